#pragma once
// How a book is named and found on each backend.

#include "storage/backend.h"
#include "storage/db.h"

#include <QString>
#include <QStringList>

// A server login as typed in the open dialogs.
struct ServerLogin {
    QString server;
    int port = 0; // 0: the backend's default
    QString user;
    QString password;
};

// The book name of an Access book: the file name without directory, up to its first ".".
// D:\data\corp.2015.mdb → corp.
QString accessBookName(const QString &path);

// "zqvac_" + book name.
QString serverDatabaseName(const QString &book);

// A server book name is letters a..z and digits 0..9 only.
bool isValidServerBookName(const QString &book);

// Connection parameters of an Access book file and of a server database.
DbParams accessParams(const QString &path);
DbParams serverParams(BackendKind kind, const ServerLogin &login, const QString &database);

// The system database used to list and create books: "mysql" or "master".
QString serverSystemDatabase(BackendKind kind);

// Connects db to the server's system database and lists the books: every database named "zqvac_…",
// the prefix removed, at most 255 characters shown. Throws DbError.
QStringList listServerBooks(Db &db, BackendKind kind, const ServerLogin &login);
