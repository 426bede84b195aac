// The secondary indexes of a new book on every backend, and books made before them.
#include "app/worktable.h"
#include "books/accountbooks.h"
#include "books/booklayout.h"
#include "books/bookfixture.h"
#include "storage/bookschema.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

QStringList indexNames(Db &db)
{
    QStringList names;
    const QString sql = db.kind() == BackendKind::Access
        ? QStringLiteral("select name from sqlite_master where type='index' and name not like 'sqlite%'")
        : QStringLiteral("select distinct index_name from information_schema.statistics where table_schema=database() "
                         "and index_name<>'PRIMARY'");
    for (const DbRow &row : db.query(sql))
        names << row.value(0).toString().toLower();
    names.sort();
    return names;
}

TEST(BookIndexes, StatementsAreTheSameOnEveryBackend)
{
    EXPECT_EQ(createIndexStatements(),
              QStringList({QStringLiteral("CREATE INDEX a04_a0402 ON a04 (a0402,a0401,a0408)"),
                           QStringLiteral("CREATE INDEX a04_a0401 ON a04 (a0401,a0402,a0408)"),
                           QStringLiteral("CREATE INDEX a05_a0503 ON a05 (a0503,a0501,a0505,a0507,a0508)"),
                           QStringLiteral("CREATE INDEX a05_a0505 ON a05 (a0505,a0503)"),
                           QStringLiteral("CREATE INDEX a15_a1503 ON a15 (a1503,a1502)")}));
    // The table statements stay as they were: no index inside them.
    for (BackendKind kind : {BackendKind::Access, BackendKind::MySql, BackendKind::SqlServer}) {
        for (const QString &sql : createTableStatements(kind))
            EXPECT_FALSE(sql.contains(QStringLiteral("INDEX"), Qt::CaseInsensitive)) << sql.toStdString();
    }
}

class BookIndexesOnBackend : public ::testing::TestWithParam<BackendKind> {
protected:
    void open()
    {
        if (GetParam() == BackendKind::Access) {
            DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
            params.createFile = true;
            m_db.open(params);
        } else {
            const std::optional<ServerLogin> login = mysqlLogin();
            m_server = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
            m_db.open(serverParams(BackendKind::MySql, *login, m_server->name()));
        }
    }

    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_server;
    Db m_db{QStringLiteral("bookindexes")};
};

TEST_P(BookIndexesOnBackend, NewBookHasTheIndexes)
{
    if (GetParam() == BackendKind::MySql) {
        CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    }
    open();
    createBookTables(m_db);
    QStringList expected;
    for (const BookIndex &index : bookIndexes())
        expected << index.name;
    expected.sort();
    EXPECT_EQ(indexNames(m_db), expected);
}

// A book made before the indexes existed gives the same books.
TEST_P(BookIndexesOnBackend, BookWithoutIndexesGivesTheSameLedger)
{
    if (GetParam() == BackendKind::MySql) {
        CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    }
    open();
    for (const QString &sql : createTableStatements(m_db.kind()))
        m_db.exec(sql);
    bookfixture::fill(m_db);
    ASSERT_TRUE(indexNames(m_db).isEmpty());
    const BookLayout *layout = findBookLayout(QStringLiteral("monbook"));
    WorkTable vt(QStringLiteral("vtbk"), layout->fields());
    lookcatabook(m_db, testbooks::pathId({"1", "1002"}), QString(), QString(), QDate(2015, 3, 1), QDate(2015, 4, 30), vt);
    ASSERT_EQ(vt.rowCount(), 9);
    EXPECT_EQ(vt.text(8, 3), QStringLiteral("本月累计"));
    EXPECT_EQ(vt.text(8, 5), QStringLiteral("3,200.00"));
    EXPECT_EQ(vt.text(6, 8), QStringLiteral("11,900.00"));
}

INSTANTIATE_TEST_SUITE_P(Backends, BookIndexesOnBackend, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const auto &info) { return info.param == BackendKind::Access ? "Embedded" : "MariaDB"; });

} // namespace
