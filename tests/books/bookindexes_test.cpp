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

// Checks the secondary indexes of a book: the statements each backend gets, that a new book
// carries every index bookIndexes names, that a book without them still gives the same ledger, and
// that adding the missing ones is repeatable and leaves the data alone. indexNames reads the
// existing names from the catalog of whichever store the Db is on, so they can be compared with
// the names bookIndexes reports for that kind. The parameterised fixture opens an empty book on
// the embedded file or on a server login, with the server case guarded by
// CORVANE_REQUIRE_MYSQL_OR_SKIP. The last test reads the embedded store's query plans to show
// which index the sums and row statements use once the wide index is added later.
QStringList indexNames(Db &db)
{
    QStringList names;
    // The Access kind reads sqlite_master, leaving out the store's automatic indexes whose names
    // start with sqlite. The other kinds read information_schema.statistics for the current
    // database, which has one row per indexed column, hence distinct, and skip the primary key.
    const QString sql = db.kind() == BackendKind::Access
        ? QStringLiteral("select name from sqlite_master where type='index' and name not like 'sqlite%'")
        : QStringLiteral("select distinct index_name from information_schema.statistics where table_schema=database() "
                         "and index_name<>'PRIMARY'");
    for (const DbRow &row : db.query(sql))
        names << row.value(0).toString().toLower();
    names.sort();
    return names;
}

TEST(BookIndexes, StatementsOfEachBackend)
{
    const QStringList servers = {QStringLiteral("CREATE INDEX a04_a0402 ON a04 (a0402,a0401,a0408)"),
                                 QStringLiteral("CREATE INDEX a04_a0401 ON a04 (a0401,a0402,a0408)"),
                                 QStringLiteral("CREATE INDEX a05_a0503 ON a05 (a0503,a0501,a0505,a0507,a0508)"),
                                 QStringLiteral("CREATE INDEX a05_a0505_sums ON a05 (a0505,a0503,a0501,a0507,a0508,a0514,a0515)"),
                                 QStringLiteral("CREATE INDEX a15_a1503 ON a15 (a1503,a1502)")};
    EXPECT_EQ(createIndexStatements(BackendKind::MySql), servers);
    EXPECT_EQ(createIndexStatements(BackendKind::SqlServer), servers);
    // The embedded store also keeps every column a book shows in the entries index by account,
    // made before the narrower one so that sums still read the narrower.
    QStringList embedded = servers;
    // Inserting at position 3 puts the wide rows index after a05_a0503 and right before
    // a05_a0505_sums, so the embedded list is six statements against five for the servers.
    embedded.insert(3, QStringLiteral("CREATE INDEX a05_a0505_rows ON a05 (a0505,a0503,a0501,a0507,a0508,a0514,a0515,"
                                      "a0504,a0506,a0509,a0510,a0512,a0513,a0516)"));
    EXPECT_EQ(createIndexStatements(BackendKind::Access), embedded);
    // The table statements stay as they were: no index inside them.
    for (BackendKind kind : {BackendKind::Access, BackendKind::MySql, BackendKind::SqlServer}) {
        // Every table statement of every kind is checked case-insensitively, and a failure prints
        // the offending statement.
        for (const QString &sql : createTableStatements(kind))
            EXPECT_FALSE(sql.contains(QStringLiteral("INDEX"), Qt::CaseInsensitive)) << sql.toStdString();
    }
}

class BookIndexesOnBackend : public ::testing::TestWithParam<BackendKind> {
protected:
    void open()
    {
        // Only the MySql parameter passes a login; the embedded case gets std::nullopt and uses
        // book.mdb in the temp folder, and m_server holds whatever openEmptyBook returns for the
        // rest of the test.
        m_server = openEmptyBook(m_db, GetParam() == BackendKind::MySql ? mysqlLogin() : std::nullopt, m_folder,
                                 QStringLiteral("book.mdb"));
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
    // The expected names are not lowercased here while indexNames lowercases, so this holds only
    // while bookIndexes already gives lower-case names.
    for (const BookIndex &index : bookIndexes(m_db.kind()))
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
    // Only the table statements run, so the book starts with no secondary index, which the
    // assertion below confirms after filling.
    for (const QString &sql : createTableStatements(m_db.kind()))
        m_db.exec(sql);
    bookfixture::fill(m_db);
    ASSERT_TRUE(indexNames(m_db).isEmpty());
    const BookLayout *layout = findBookLayout(QStringLiteral("monbook"));
    WorkTable vt(QStringLiteral("vtbk"), layout->fields());
    // The ledger must still come out as nine rows with the same month caption and figures when
    // every query runs without the indexes.
    lookcatabook(m_db, testbooks::pathId({"1", "1002"}), QString(), QString(), QDate(2015, 3, 1), QDate(2015, 4, 30), vt);
    ASSERT_EQ(vt.rowCount(), 9);
    EXPECT_EQ(vt.text(8, 3), QStringLiteral("本月累计"));
    EXPECT_EQ(vt.text(8, 5), QStringLiteral("3,200.00"));
    EXPECT_EQ(vt.text(6, 8), QStringLiteral("11,900.00"));
}

// A book made before the current indexes (here with the older entries index only) gets the missing
// ones once, its data unchanged, and shows the same ledger.
TEST_P(BookIndexesOnBackend, MissingIndexesAreAddedOnceAndChangeNoData)
{
    if (GetParam() == BackendKind::MySql) {
        CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    }
    open();
    for (const QString &sql : createTableStatements(m_db.kind()))
        m_db.exec(sql);
    // An older, narrower index under a name bookIndexes does not use; it must survive and must not
    // stop any of the current ones from being added.
    m_db.exec(QStringLiteral("CREATE INDEX a05_a0505 ON a05 (a0505,a0503)"));
    bookfixture::fill(m_db);
    // Rebuilds the ledger on each call, so the before and after lines both come from fresh reads
    // of the book.
    const auto ledgerLines = [&] {
        const BookLayout *layout = findBookLayout(QStringLiteral("monbook"));
        WorkTable vt(QStringLiteral("vtbk"), layout->fields());
        lookcatabook(m_db, testbooks::pathId({"1", "1002"}), QString(), QString(), QDate(2015, 3, 20), QDate(2015, 4, 30), vt);
        return bookGridLines(*layout, vt);
    };
    // Joins the chosen a05 columns of each row into one string, ordered by a0502, so any changed
    // or reordered entry makes the lists differ.
    const auto entries = [&] {
        QStringList rows;
        for (const DbRow &row : m_db.query(QStringLiteral("select a0502,a0503,a0505,a0507,a0508 from a05 order by a0502")))
            rows << row.text(0) + row.text(1) + row.text(2) + row.money(3).plainText() + row.money(4).plainText();
        return rows;
    };
    const QStringList ledgerBefore = ledgerLines();
    const QStringList entriesBefore = entries();

    QStringList all;
    for (const BookIndex &index : bookIndexes(m_db.kind()))
        all << index.name;
    // The first call adds and returns every current name, since a05_a0505 matches none of them;
    // the second finds nothing missing and returns an empty list.
    EXPECT_EQ(addMissingBookIndexes(m_db), all);
    EXPECT_EQ(addMissingBookIndexes(m_db), QStringList());
    QStringList expected = all;
    for (QString &name : expected)
        name = name.toLower();
    // The old index stays next to the added ones, so it joins the expected names.
    expected << QStringLiteral("a05_a0505");
    expected.sort();
    EXPECT_EQ(indexNames(m_db), expected);
    EXPECT_EQ(entries(), entriesBefore);
    EXPECT_EQ(ledgerLines(), ledgerBefore);
    EXPECT_EQ(ledgerBefore.size(), 9); // the captions and eight rows
}

// Only the embedded and MySql kinds run against a real store; SqlServer is checked through its
// statements alone. The generator gives each case a readable suffix.
INSTANTIATE_TEST_SUITE_P(Backends, BookIndexesOnBackend, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const auto &info) { return info.param == BackendKind::Access ? "Embedded" : "MariaDB"; });

} // namespace

namespace {

// An embedded book made before the wide entries index gets it, and its sums still read the narrower
// index (the store prefers the index made last when two serve a statement equally).
TEST(BookIndexes, EmbeddedSumsKeepTheNarrowerIndexAfterTheWideOneIsAdded)
{
    TempFolder folder;
    Db db(QStringLiteral("bookindexes-order"));
    // No login is passed, so there is no server object to keep.
    openEmptyBook(db, std::nullopt, folder, QStringLiteral("book.mdb"));
    for (const QString &sql : createTableStatements(BackendKind::Access))
        db.exec(sql);
    // Every embedded index but the wide rows index is created, in list order, as in a book made
    // before that index existed.
    for (const BookIndex &index : bookIndexes(BackendKind::Access)) {
        if (index.name != QLatin1String("a05_a0505_rows"))
            db.exec(createIndexStatement(index));
    }
    bookfixture::fill(db);
    EXPECT_EQ(addMissingBookIndexes(db), QStringList{QStringLiteral("a05_a0505_rows")});

    // Collects column 3 of each explain query plan row, the detail text naming the index a step
    // uses.
    const auto plan = [&](const QString &select) {
        QString text;
        for (const DbRow &row : db.query(QStringLiteral("explain query plan ") + select))
            text += row.text(3) + QLatin1Char('\n');
        return text;
    };
    // Both statements below share this filter on one a0505 value and a lower bound on a0503, which
    // the indexes serve equally.
    const QString where = QStringLiteral(" from a05 where a0505='1") + QChar(0x2534) + QStringLiteral("1002' and a0503>='2015'");
    // The sums must still go through a05_a0505_sums even though the rows index, made later, also
    // holds every summed column.
    EXPECT_TRUE(plan(QStringLiteral("select sum(a0507),sum(a0508),sum(a0514),sum(a0515)") + where).contains(QStringLiteral("a05_a0505_sums")));
    // The row query must read only the rows index, which holds every selected and ordered column.
    EXPECT_TRUE(plan(QStringLiteral("select a0503,a0504,a0506,a0507,a0508") + where + QStringLiteral(" order by a0503,a0501"))
                    .contains(QStringLiteral("COVERING INDEX a05_a0505_rows")));
}

} // namespace
