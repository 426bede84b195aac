/*
 * Sets up books for tests. It reads the test server login from environment variables, makes unique
 * server database names, and opens an empty book either on that server or as an embedded-store
 * file in a temporary folder. A ServerDatabase handle owns a server database and drops it when
 * destroyed, through its own admin connection to the system database. makeMinimalBook expects an
 * open, empty database and writes the tables, a user holding every right and the company row.
 */
#include "support/testbooks.h"

#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "users/rights.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <atomic>

namespace testbooks {

std::optional<ServerLogin> mysqlLogin()
{
    const QString host = qEnvironmentVariable("CORVANE_TEST_MYSQL_HOST");
    // With no host there are no server tests. Otherwise the port becomes 0 when its variable is
    // unset or not a number, and the user defaults to root.
    if (host.isEmpty())
        return std::nullopt;
    ServerLogin login;
    login.server = host;
    login.port = qEnvironmentVariableIntValue("CORVANE_TEST_MYSQL_PORT");
    login.user = qEnvironmentVariable("CORVANE_TEST_MYSQL_USER", QStringLiteral("root"));
    login.password = qEnvironmentVariable("CORVANE_TEST_MYSQL_PASSWORD");
    return login;
}

bool mysqlRequired()
{
    return qEnvironmentVariable("CORVANE_REQUIRE_MYSQL") == QLatin1String("1");
}

QString uniqueBookName()
{
    // The counter is atomic, so calls within one process never share a number, even from different
    // threads; the process id and the random letters keep names of different runs apart. For
    // example, process 4121 on its first call gives something like t41211qkzmaw, only lowercase
    // letters and digits.
    static std::atomic<int> counter{0};
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters[QRandomGenerator::global()->bounded(26)];
    return QStringLiteral("t%1%2%3").arg(QCoreApplication::applicationPid()).arg(++counter).arg(suffix);
}

TempFolder::TempFolder() = default;

QString TempFolder::file(const QString &name) const
{
    return m_dir.filePath(name);
}

ServerDatabase::ServerDatabase(BackendKind kind, ServerLogin login, QString database)
    : m_kind(kind), m_login(std::move(login)), m_database(std::move(database))
{
}

ServerDatabase::~ServerDatabase()
{
    // The connection name includes the database name, so it does not clash with other open
    // connections. tryOpen and tryExec are used and their results ignored, so a failed drop leaves
    // the database behind without any report.
    Db admin(QStringLiteral("testbooks-drop-") + m_database);
    if (admin.tryOpen(serverParams(m_kind, m_login, serverSystemDatabase(m_kind))))
        admin.tryExec(QStringLiteral("drop database ") + m_database);
}

std::unique_ptr<ServerDatabase> openEmptyBook(Db &db, const std::optional<ServerLogin> &login, const TempFolder &folder,
                                              const QString &fileName)
{
    if (login) {
        // The database is created before db opens it. The returned handle must outlive db's use of
        // it, because destroying the handle drops the database.
        const QString database = serverDatabaseName(uniqueBookName());
        std::unique_ptr<ServerDatabase> server = createMysqlDatabase(*login, database);
        db.open(serverParams(BackendKind::MySql, *login, database));
        return server;
    }
    DbParams params = accessParams(folder.file(fileName));
    // For the embedded store the open call creates the file itself, and there is nothing to drop,
    // so nullptr is returned.
    params.createFile = true;
    db.open(params);
    return nullptr;
}

std::unique_ptr<ServerDatabase> createMysqlDatabase(const ServerLogin &login, const QString &database)
{
    Db admin(QStringLiteral("testbooks-create-") + database);
    admin.open(serverParams(BackendKind::MySql, login, serverSystemDatabase(BackendKind::MySql)));
    // utf8mb4 lets the database hold any Unicode text, Chinese names included.
    admin.exec(QStringLiteral("create database ") + database + QStringLiteral(" character set utf8mb4"));
    return std::make_unique<ServerDatabase>(BackendKind::MySql, login, database);
}

void makeMinimalBook(Db &db, const QString &userCode, const QString &userName, const QString &password)
{
    // The tables come first, because the rights list and the a11 row are written into them.
    createBookTables(db);
    // The user holds every right, as the administrator of a new book does.
    writrightlist(db, userCode, userName, password, QString(), true);
    // All twelve a11 columns are given: a1101 takes a fixed date written by db.dateLiteral to suit
    // the open backend, a1102 the company name, and the others empty texts.
    db.exec(QStringLiteral("insert into a11 (a1101,a1102,a1103,a1104,a1105,a1106,a1107,a1108,a1109,a1110,a1111,a1112) "
                           "values(") + db.dateLiteral(QDate(2015, 3, 1))
            + QStringLiteral(",'测试公司','','','','','','','','','','')"));
}

} // namespace testbooks
