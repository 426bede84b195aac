#pragma once
// Opening a book: the user is verified on the second connection (mycontest), the settings file
// remembers the connection, and only then is the book's connection (mycon) switched to it.

#include "storage/bookidentity.h"
#include "storage/db.h"

#include <QDate>
#include <optional>

class Prompter;
class SettingsFile;

// The two connections of the data module.
struct BookConnections {
    Db mycon{QStringLiteral("mycon")};
    Db mycontest{QStringLiteral("mycontest")};
};

// What a successful open establishes for the session.
struct OpenedBook {
    DbParams params;
    QString userid;   // r0101 of the user
    QString username; // r0102, as typed
    QString bookname;
    QString servername; // "Access" or the server as typed
    QString sqm;
    QDate buildbookdate; // a1101
    QString compname;    // a1102
};

// Each shows its failure through the prompter and returns nullopt; the open book stays as it was.
std::optional<OpenedBook> openaccessbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                         const QString &path, const QString &password, const QString &username);
std::optional<OpenedBook> openmysqlbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                        const ServerLogin &server, const QString &book, const QString &username,
                                        const QString &password);
std::optional<OpenedBook> opensqlserverbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                            const ServerLogin &server, const QString &book, const QString &username,
                                            const QString &password);
