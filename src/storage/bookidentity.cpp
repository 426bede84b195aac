/*
 * Derives a book's name and its connection parameters on each backend. An Access book is named
 * after its file, and a server book lives in the database "zqvac_" + name. listServerBooks reuses
 * the caller's Db: Db::open closes whatever it had open, and the Db is left closed after the list
 * is read.
 */
#include "storage/bookidentity.h"

#include <QRegularExpression>

QString accessBookName(const QString &path)
{
    QString name = path;
    // Either separator counts and the later one wins, so "C:/a\b.mdb" is cut after the backslash
    // to "b.mdb"; with no separator the whole text is kept.
    const qsizetype slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A file name that starts with a dot, such as ".mdb", gives an empty book name.
    return dot >= 0 ? name.left(dot) : name;
}

QString serverDatabaseName(const QString &book)
{
    return QLatin1String(kServerBookPrefix) + book;
}

bool isValidServerBookName(const QString &book)
{
    // Upper case, "_" and the empty text all fail the match.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+$"));
    return pattern.match(book).hasMatch();
}

DbParams accessParams(const QString &path)
{
    DbParams params;
    params.kind = BackendKind::Access;
    params.database = path;
    return params;
}

DbParams serverParams(BackendKind kind, const ServerLogin &login, const QString &database)
{
    DbParams params;
    params.kind = kind;
    params.server = login.server;
    params.port = login.port;
    params.user = login.user;
    params.password = login.password;
    params.database = database;
    return params;
}

QString serverSystemDatabase(BackendKind kind)
{
    return kind == BackendKind::SqlServer ? QStringLiteral("master") : QStringLiteral("mysql");
}

QStringList listServerBooks(Db &db, BackendKind kind, const ServerLogin &login)
{
    db.open(serverParams(kind, login, serverSystemDatabase(kind)));
    const QString prefix = QLatin1String(kServerBookPrefix);
    // "_" is a LIKE wildcard: the prefix is checked again exactly.
    const QString sql = kind == BackendKind::SqlServer
        ? QStringLiteral("select * from sysdatabases where name like 'zqvac!_%' escape '!'")
        : QStringLiteral("show databases");
    QStringList books;
    db.forEach(sql, [&](const DbRow &row) {
        const QString name = kind == BackendKind::SqlServer ? row.text(QStringLiteral("name")) : row.value(0).toString();
        // The length test drops a database named just "zqvac_", and the case-insensitive test
        // keeps "ZQVAC_Ab" as the book "Ab".
        if (name.startsWith(prefix, Qt::CaseInsensitive) && name.size() > prefix.size())
            books << name.mid(prefix.size()).left(255);
    });
    db.close();
    return books;
}
