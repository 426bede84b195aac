/*
 * Opens a book in two phases. First the second connection (mycontest) proves the database is a
 * book, finds the user by an exact name-and-password match and reads the company row. Then the
 * settings file is written, mycontest is closed, and only then is mycon opened on the same
 * parameters. The three public entry points only build the DbParams, the display name and the
 * values to remember, and hand them to openBook. Each failure before mycon is opened closes
 * mycontest, shows a message and returns nullopt.
 */
#include "lifecycle/bookopen.h"

#include "app/prompter.h"
#include "app/settingswrite.h"
#include "storage/bookschema.h"
#include "storage/settingsfile.h"
#include "storage/sqltext.h"
#include "users/rights.h"

namespace {

const QString kCheckTitle = QStringLiteral("提示信息");

// Maps the backend to its connection-failure text; the empty return after the switch only covers a
// value outside the three enumerators.
QString connectFailureMessage(BackendKind kind)
{
    switch (kind) {
    case BackendKind::Access:
        return QStringLiteral("Access数据库连接不成功！");
    case BackendKind::MySql:
        return QStringLiteral("MySQL数据库连接不成功！");
    case BackendKind::SqlServer:
        return QStringLiteral("SQLServer数据库连接不成功！");
    }
    return {};
}

// On success userid, start date and company name come from mycontest and the rest from the
// arguments; when a11 has no row, buildbookdate and compname keep their defaults.
std::optional<OpenedBook> openBook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                   const DbParams &params, const QString &bookname, const QString &servername,
                                   const SettingsValues &remembered, const QString &username,
                                   const QString &password)
{
    Db &test = connections.mycontest;
    if (!test.tryOpen(params)) {
        prompter.info(connectFailureMessage(params.kind), kCheckTitle);
        return std::nullopt;
    }
    // Any failure of this query on r01 (no such table, no right to read it) is taken to mean the
    // database is not a book.
    if (!test.tryExec(QStringLiteral("select * from r01"))) {
        test.close();
        prompter.info(QStringLiteral("不是财务账簿！"), kCheckTitle);
        return std::nullopt;
    }
    OpenedBook opened;
    try {
        // The statement may match without regard to case on some backends; the match must be exact.
        const DbRows users = test.query(QStringLiteral("select * from r01 where r0102=") + sqlText(username)
                                        + QStringLiteral(" and r0103=") + sqlText(password));
        // Each returned row is compared again in C++, so a typed "Admin" cannot log in as "admin"
        // on a backend whose comparison ignores case.
        const auto user = std::find_if(users.begin(), users.end(), [&](const DbRow &row) {
            return row.text(QStringLiteral("r0102")) == username && row.text(QStringLiteral("r0103")) == password;
        });
        if (user == users.end()) {
            test.close();
            prompter.info(QStringLiteral("口令错误！"), kCheckTitle);
            return std::nullopt;
        }
        opened.userid = user->text(QStringLiteral("r0101"));
        if (const std::optional<DbRow> company = test.queryOne(QStringLiteral("select * from a11"))) {
            opened.buildbookdate = company->date(QStringLiteral("a1101"));
            opened.compname = company->text(QStringLiteral("a1102"));
        }
    } catch (const DbError &e) {
        test.close();
        prompter.info(e.message(), kCheckTitle);
        return std::nullopt;
    }
    // The settings are written while mycontest is still open and before mycon is touched;
    // writeSettings gets the prompter, and on false the open is abandoned.
    if (!writeSettings(settings, prompter, remembered)) {
        test.close();
        return std::nullopt;
    }
    test.close();

    opened.params = params;
    opened.username = username;
    opened.bookname = bookname;
    opened.servername = servername;
    opened.sqm = sqmFor(params.kind);
    // mycon is reopened only here, after every check has passed; a failure at this point shows the
    // same connection text as the first attempt.
    if (!connections.mycon.tryOpen(params)) {
        prompter.info(connectFailureMessage(params.kind), kCheckTitle);
        return std::nullopt;
    }
    // Books made before an index of the books existed get it now; a book that cannot take it (read
    // only, busy, a user without the right) works the same without it, only slower. Likewise the
    // rights of commands added since the book was made.
    try {
        // Each upgrade has its own try block, so a DbError from the indexes does not skip the
        // right rows, and neither stops the open.
        addMissingBookIndexes(connections.mycon);
    } catch (const DbError &) {
    }
    try {
        addMissingRightRows(connections.mycon);
    } catch (const DbError &) {
    }
    return opened;
}

std::optional<OpenedBook> openServerBook(BackendKind kind, BookConnections &connections, Prompter &prompter,
                                         SettingsFile &settings, const ServerLogin &server, const QString &book,
                                         const QString &username, const QString &password)
{
    // Remembered as it was typed: a port given with the server comes back with it.
    const QString serverText = server.port > 0 ? server.server + QLatin1Char(':') + QString::number(server.port) : server.server;
    // Example: server "db1" with port 3307 is remembered as "db1:3307", while
    // OpenedBook.servername receives only "db1".
    const SettingsValues remembered = serverLoginSettings(kind, serverText, server.user, server.password);
    // The connection uses the database name from serverDatabaseName, while OpenedBook.bookname
    // keeps the book name as given.
    return openBook(connections, prompter, settings, serverParams(kind, server, serverDatabaseName(book)), book,
                    server.server, remembered, username, password);
}

} // namespace

std::optional<OpenedBook> openaccessbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                         const QString &path, const QString &password, const QString &username)
{
    // The Access group remembers only the file path and the user; unlike the server groups it
    // holds no password.
    const SettingsValues remembered = {
        {QStringLiteral("accessbook"), {{QStringLiteral("bookname"), path}, {QStringLiteral("username"), username}}}};
    // The shown book name is derived from the path by accessBookName, and the server name is the
    // fixed text "Access".
    return openBook(connections, prompter, settings, accessParams(path), accessBookName(path), QStringLiteral("Access"),
                    remembered, username, password);
}

std::optional<OpenedBook> openmysqlbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                        const ServerLogin &server, const QString &book, const QString &username,
                                        const QString &password)
{
    // Same flow as openaccessbook, with the server login remembered through openServerBook.
    return openServerBook(BackendKind::MySql, connections, prompter, settings, server, book, username, password);
}

std::optional<OpenedBook> opensqlserverbook(BookConnections &connections, Prompter &prompter, SettingsFile &settings,
                                            const ServerLogin &server, const QString &book, const QString &username,
                                            const QString &password)
{
    // Identical to openmysqlbook except for the backend kind.
    return openServerBook(BackendKind::SqlServer, connections, prompter, settings, server, book, username, password);
}
