#pragma once
// Command-line arguments of corvane-cli: a command word, positional words and --option value pairs.

#include "storage/bookidentity.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct CliArgs {
    QString command;
    QStringList positionals;
    QMap<QString, QString> options; // without the leading "--"

    static CliArgs parse(const QStringList &arguments); // arguments without the program name
    bool has(const QString &option) const { return options.contains(option); }
    QString value(const QString &option) const { return options.value(option); }
};

// Which book a command works on: --book FILE (embedded store), or --backend mysql|sqlserver
// --server HOST [--port N] --server-user U --server-password P --book NAME.
struct BookLocation {
    BackendKind kind = BackendKind::Access;
    QString file;        // embedded store
    ServerLogin login;   // servers
    QString book;        // servers: the book name without "zqvac_"
};

// Reads --backend (access|mysql|sqlserver; default access). Error text in *error when unknown.
std::optional<BackendKind> backendOption(const CliArgs &args, QString *error);
// The server login options; error text when --server is missing.
std::optional<ServerLogin> serverLoginOptions(const CliArgs &args, QString *error);
std::optional<BookLocation> bookLocation(const CliArgs &args, QString *error);

// The options naming a book and its user, as the usage lines write them.
QString bookUserUsage();

// --from YYYY-MM-DD --to YYYY-MM-DD; false, with the usage message in *error, when either is missing or
// not a date.
bool periodOptions(const CliArgs &args, QDate *from, QDate *to, QString *error);
