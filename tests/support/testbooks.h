#pragma once
// Books for tests: a fresh embedded-store file in a temporary folder, and a private database on the
// test MariaDB server (CORVANE_TEST_MYSQL_*; with CORVANE_REQUIRE_MYSQL=1 a missing server fails
// the test instead of skipping it).

#include "storage/bookidentity.h"
#include "storage/db.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace testbooks {

// The test server's login, or nullopt when none is configured.
std::optional<ServerLogin> mysqlLogin();
// True when tests must fail rather than skip without MariaDB.
bool mysqlRequired();

// A unique name for a server book made by this process ("t" + digits + letters).
QString uniqueBookName();

// A folder removed with the object, for embedded-store files.
class TempFolder {
public:
    TempFolder();
    QString file(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

// Drops the server database on destruction.
class ServerDatabase {
public:
    ServerDatabase(BackendKind kind, ServerLogin login, QString database);
    ~ServerDatabase();
    const QString &name() const { return m_database; }

private:
    BackendKind m_kind;
    ServerLogin m_login;
    QString m_database;
};

// Creates the MySQL database (utf8mb4) named `database` on the test server.
std::unique_ptr<ServerDatabase> createMysqlDatabase(const ServerLogin &login, const QString &database);

// Opens db on a new, empty database: on the test server when `login` is given (the returned handle
// drops it), else the embedded-store file `fileName` in folder (and nullptr is returned).
std::unique_ptr<ServerDatabase> openEmptyBook(Db &db, const std::optional<ServerLogin> &login, const TempFolder &folder,
                                              const QString &fileName);

// Fills an opened, empty database with the book tables, one user holding every right and the company row.
void makeMinimalBook(Db &db, const QString &userCode = QStringLiteral("1"), const QString &userName = QStringLiteral("admin"),
                     const QString &password = QStringLiteral("739"));

} // namespace testbooks

// Skips (or fails, when MariaDB is required) the current test when no test server is configured.
#define CORVANE_REQUIRE_MYSQL_OR_SKIP(login)                                                     \
    const std::optional<ServerLogin> login = testbooks::mysqlLogin();                            \
    if (!login) {                                                                                \
        if (testbooks::mysqlRequired())                                                          \
            FAIL() << "CORVANE_REQUIRE_MYSQL is set but no test MariaDB is configured";          \
        GTEST_SKIP() << "no test MariaDB configured (CORVANE_TEST_MYSQL_HOST)";                  \
    }
