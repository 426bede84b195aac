// The same statements on the embedded store and on MariaDB: the book tables are created in order and
// texts, amounts and dates come back exactly as written.
#include "common/guid.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/rowscan.h"
#include "storage/sqltext.h"
#include "support/testbooks.h"

#include <QFile>
#include <limits>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Parameterized fixture: every TEST_P below runs once on the embedded store and once on a MariaDB
// server, each time against a freshly created, empty book.
class BackendRoundTrip : public ::testing::TestWithParam<BackendKind> {
protected:
    // Both branches open a new store and run the backend's own data-creation routine before any
    // test body runs. The server branch creates a database under a unique name so that separate
    // runs never share tables.
    void SetUp() override
    {
        if (GetParam() == BackendKind::Access) {
            DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
            params.createFile = true;
            m_db.open(params);
            creataccessdata(m_db);
        } else {
            // The server branch needs a login from this macro, and `login` is used through
            // `*login` below. m_serverDb keeps the created database for as long as the fixture
            // lives.
            CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
            m_serverDb = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
            m_db.open(serverParams(BackendKind::MySql, *login, m_serverDb->name()));
            creatmysqldata(m_db);
        }
    }

    // Lists user tables in the order they were created, lowercased so they can be compared with
    // bookTables() names whatever case the server reports. The embedded store is read from
    // sqlite_master by rowid. The server is read from information_schema by create_time, with name
    // as a tie-breaker.
    QStringList tableNames()
    {
        QStringList names;
        const QString sql = GetParam() == BackendKind::Access
            ? QStringLiteral("select name from sqlite_master where type='table' order by rowid")
            : QStringLiteral("select table_name from information_schema.tables where table_schema=database() order by create_time, table_name");
        for (const DbRow &row : m_db.query(sql))
            names << row.value(0).toString().toLower();
        return names;
    }

    // Holds the embedded book file. Members are destroyed in reverse order, so m_db, declared
    // last, closes before this folder or m_serverDb goes away.
    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_serverDb;
    Db m_db{QStringLiteral("roundtrip")};
};

// Expected names come straight from bookTables(), so their order is the schema's declared order.
TEST_P(BackendRoundTrip, CreatesTheSeventeenBookTables)
{
    QStringList expected;
    for (const BookTable &table : bookTables())
        expected << table.name;
    QStringList actual = tableNames();
    if (GetParam() != BackendKind::Access) // create_time has one-second resolution
        std::sort(actual.begin(), actual.end());
    // Comparing the joined strings makes a failure print both full lists side by side.
    EXPECT_EQ(actual.join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString());
}

TEST_P(BackendRoundTrip, KeepsTextsAmountsAndDatesExactly)
{
    // Mixes an apostrophe, a backslash, the LIKE wildcards % and _, and non-ASCII characters. Each
    // of these needs quoting or escaping to survive as a literal.
    const QString tricky = QStringLiteral("1┴1001┴100101 ┌甲┐ O'Brien's \\ 100% _x_");
    const QString sqm = m_db.sqm();
    // By position, a0507 and a0514 get the largest and smallest thirteen-digit amounts with four
    // decimals. a0508 and a0515 get plus and minus 0.0001, one tick each way, so both ends of
    // range and precision are checked.
    m_db.exec(QStringLiteral("insert into a05 values(1,'{G1}','201503000001',") + sqlText(tricky)
              + QStringLiteral(",'1┴1001','',9999999999999.9999,0.0001,'','','','','',-9999999999999.9999,-0.0001,'','','')"));
    // dateLiteral builds the backend's own date form. By position, a0409 gets 123.45.
    m_db.exec(QStringLiteral("insert into a04 values('201503000001',") + m_db.dateLiteral(QDate(2015, 3, 5))
              + QStringLiteral(",'张三','','','','',0,123.45,0)"));
    m_db.exec(QStringLiteral("insert into a03 values(1,'{T1}','v','','1┴1001','','0012','','','','','','','0012','','','','')"));

    // The quoted text is also matched in a WHERE clause, so it must compare equal to itself, not
    // only survive the insert.
    const DbRows entries = m_db.query(QStringLiteral("select * from a05 where a0504=") + sqlText(tricky));
    ASSERT_EQ(entries.size(), 1u);
    const DbRow &e = entries.front();
    EXPECT_EQ(e.text(QStringLiteral("a0504")), tricky);
    EXPECT_EQ(e.money(QStringLiteral("a0507")), Money::parse(u"9999999999999.9999"));
    // A tick is one ten-thousandth, so 0.0001 reads back as exactly one tick with no float drift.
    EXPECT_EQ(e.money(QStringLiteral("a0508")).ticks(), 1);
    EXPECT_EQ(e.money(QStringLiteral("a0514")), Money::parse(u"-9999999999999.9999"));
    EXPECT_EQ(e.money(QStringLiteral("a0515")).ticks(), -1);
    EXPECT_EQ(e.integer(QStringLiteral("a0501")), 1);

    // The date column is matched against a plain 'yyyy-MM-dd' text, so it must compare as that
    // text on both backends.
    const std::optional<DbRow> header = m_db.queryOne(QStringLiteral("select * from a04 where a0402=") + sqm
                                                      + QStringLiteral("2015-03-05") + sqm);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->date(QStringLiteral("a0402")), QDate(2015, 3, 5));
    EXPECT_EQ(header->text(QStringLiteral("a0402")), QStringLiteral("2015-03-05"));
    // 123.45 is held as 1234500 ticks but prints without the trailing zeros of the four-decimal
    // scale.
    EXPECT_EQ(header->money(QStringLiteral("a0409")).plainText(), QStringLiteral("123.45"));

    const std::optional<DbRow> formula = m_db.queryOne(QStringLiteral("select * from a03"));
    ASSERT_TRUE(formula);
    // '0012' must come back as text with its leading zeros, not as the number 12.
    EXPECT_EQ(formula->text(QStringLiteral("a0507")), QStringLiteral("0012"));
    EXPECT_EQ(formula->text(QStringLiteral("a0514")), QStringLiteral("0012"));
}

// Five rows share a0501=1 and differ by a fresh GUID. Only the amount column varies between them.
TEST_P(BackendRoundTrip, ComparesAmountsAsNumbers)
{
    for (const char *amount : {"5", "10", "100.5", "-20", "0"})
        m_db.exec(QStringLiteral("insert into a05 values(1,") + sqlText(GetGUID())
                  + QStringLiteral(",'v','','1','',") + QLatin1String(amount) + QStringLiteral(",0,'','','','','',0,0,'','','')"));
    auto count = [&](const QString &where) {
        return m_db.query(QStringLiteral("select * from a05 where ") + where).size();
    };
    // Numeric comparison is what makes these counts hold: the range 10..100.5 holds 10 and 100.5
    // (2 rows), only -20 is below 0, four rows are non-zero, and -20..5 holds -20, 0 and 5 (3
    // rows).
    EXPECT_EQ(count(QStringLiteral("a0507>=10 and a0507<=100.5")), 2u);
    EXPECT_EQ(count(QStringLiteral("a0507<0")), 1u);
    EXPECT_EQ(count(QStringLiteral("a0507<>0")), 4u);
    EXPECT_EQ(count(QStringLiteral("a0507 between -20 and 5")), 3u);
    // Ordered as numbers the rows run -20, 0, 5, 10, 100.5. Ordered as text, "5" would sort last
    // instead of 100.5.
    const DbRows ordered = m_db.query(QStringLiteral("select * from a05 order by a0507"));
    ASSERT_EQ(ordered.size(), 5u);
    EXPECT_EQ(ordered.front().money(QStringLiteral("a0507")).plainText(), QStringLiteral("-20"));
    EXPECT_EQ(ordered.back().money(QStringLiteral("a0507")).plainText(), QStringLiteral("100.5"));
}

TEST_P(BackendRoundTrip, EmptyTextSatisfiesNotNullColumns)
{
    // Inserting '' into a NOT NULL column must not throw. It reads back as an empty QString.
    EXPECT_NO_THROW(m_db.exec(QStringLiteral("insert into a16 values(1,'')")));
    EXPECT_EQ(m_db.queryOne(QStringLiteral("select * from a16"))->text(QStringLiteral("a1602")), QString());
}

TEST_P(BackendRoundTrip, TransactionCommitsAllOrNothing)
{
    // The second insert repeats key 1, so the transaction throws DbError and the first insert must
    // be rolled back with it, leaving the table empty.
    EXPECT_THROW(m_db.transaction([&] {
        m_db.exec(QStringLiteral("insert into a16 values(1,'一')"));
        m_db.exec(QStringLiteral("insert into a16 values(1,'重复')")); // duplicate key
    }),
                 DbError);
    EXPECT_TRUE(m_db.query(QStringLiteral("select * from a16")).empty());

    // With distinct keys the same two-statement transaction commits both rows.
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("insert into a16 values(1,'一')"));
        m_db.exec(QStringLiteral("insert into a16 values(2,'二')"));
    });
    EXPECT_EQ(m_db.query(QStringLiteral("select * from a16")).size(), 2u);
}

TEST_P(BackendRoundTrip, FailingStatementReportsTheBackendMessage)
{
    try {
        // The statement fails on a missing table. The DbError message must carry the backend's own
        // text, which names that table.
        m_db.exec(QStringLiteral("select * from no_such_table"));
        FAIL() << "expected DbError";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table"))) << e.message().toStdString();
    }
}

// Every failure shown to a user starts with "数据库错误：" and what was being done; the driver's text
// follows on the next line. A NUL, which ends a statement early on the embedded store and was stored
// on MariaDB, is refused the same way on both.
TEST_P(BackendRoundTrip, ErrorsCarryAChineseLeadBeforeTheDriversText)
{
    // Each case pairs a statement with the lead its failure must start with, chosen by what kind
    // of statement it is. The UPDATE case has a leading blank and capitals, and must still get the
    // modify lead.
    const struct {
        QString sql;
        QString lead;
        QString driverText; // what the rest must contain
    } cases[] = {
        {QStringLiteral("select * from no_such_table"), QStringLiteral("数据库错误：读取数据\n"), QStringLiteral("no_such_table")},
        {QStringLiteral("insert into no_such_table values(1)"), QStringLiteral("数据库错误：写入数据\n"), QStringLiteral("no_such_table")},
        {QStringLiteral(" UPDATE no_such_table set x=1"), QStringLiteral("数据库错误：修改数据\n"), QStringLiteral("no_such_table")},
        {QStringLiteral("delete from no_such_table"), QStringLiteral("数据库错误：删除数据\n"), QStringLiteral("no_such_table")},
        {QStringLiteral("insert into a16 values(1,") + sqlText(QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))) + QLatin1Char(')'),
         QStringLiteral("数据库错误：写入数据\n"), QStringLiteral("文本中含有NUL字符")},
    };
    for (const auto &c : cases) {
        try {
            m_db.exec(c.sql);
            ADD_FAILURE() << "expected DbError: " << c.sql.toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(c.lead)) << e.message().toStdString();
            // Searching only after the lead means the driver text has to appear in the part
            // following the line break.
            EXPECT_TRUE(e.message().mid(c.lead.size()).contains(c.driverText)) << e.message().toStdString();
        }
    }
    // None of the failed statements, the NUL insert included, may leave a row in a16.
    EXPECT_EQ(m_db.query(QStringLiteral("select * from a16")).size(), 0u);
}

// The direct reading gives what Db reads: texts as their UTF-8 bytes, amounts and their sums in
// 1/10000, counts and whole numbers as they are, NULL as empty and 0.
TEST_P(BackendRoundTrip, ScansRowsAsDbReadsThem)
{
    // The emoji lies outside the Basic Multilingual Plane. It is four bytes in UTF-8 and a
    // surrogate pair in QString, so the comparison checks the byte conversion both ways.
    const QString tricky = QStringLiteral("摘要 O'Brien's \\ 100% \U0001F600");
    m_db.exec(QStringLiteral("insert into a05 values(1,'{G1}','202401000001',") + sqlText(tricky)
              + QStringLiteral(",'1┴1002','',9999999999999.9999,0.0001,'','','','','',-1234.56,0,'','','')"));
    // The second row has a NULL summary text and 17.5 in a0508.
    m_db.exec(QStringLiteral("insert into a05 values(2,'{G2}','202401000001',null,'1┴1002','',0,17.5,'','','','','',0,0,'','','')"));
    m_db.exec(QStringLiteral("insert into a04 values('202401000001',") + m_db.dateLiteral(QDate(2024, 1, 31))
              + QStringLiteral(",'张三','','','','',0,0,0)"));
    // Both a05 rows point at the one a04 voucher, so the join gives two rows. Columns: 0 date, 1
    // voucher, 2 text, 3 row number, 4 to 6 amounts, 7 a computed whole number.
    const QString select = QStringLiteral(
        "select a0402,a0503,a0504,a0501,a0507,a0508,a0514,case when a0501=1 then 0 else 1 end as part from a04,a05 "
        "where a0401=a0503 order by a0501");
    const DbRows expected = m_db.query(select);
    ASSERT_EQ(expected.size(), 2u);
    size_t at = 0;
    ASSERT_TRUE(scanRows(m_db, select, [&](const ScanRow &row) {
        const DbRow &want = expected[at++];
        // The direct reading may give the date with a time part, so only its first ten characters
        // are compared to the ISO date.
        EXPECT_EQ(QString::fromUtf8(row.text(0)).left(10), want.date(0).toString(Qt::ISODate));
        EXPECT_EQ(QString::fromUtf8(row.text(1)), want.text(1));
        EXPECT_EQ(QString::fromUtf8(row.text(2)), want.text(2));
        EXPECT_EQ(row.integer(3), want.integer(3));
        for (int amount = 4; amount <= 6; ++amount)
            EXPECT_EQ(row.integer(amount), want.money(amount).ticks()) << amount;
        // The computed column is not an amount, so it is compared unscaled.
        EXPECT_EQ(row.integer(7), want.integer(7));
    }));
    EXPECT_EQ(at, 2u);

    // Sums of amounts stay in 1/10000; counts and sums of whole numbers do not.
    ASSERT_TRUE(scanRows(m_db, QStringLiteral("select sum(a0507),sum(a0508),count(*),sum(a0501),sum(a0514) from a05"),
                         [&](const ScanRow &row) {
                             // Worked sums: 9999999999999.9999 plus 0 gives 99999999999999999
                             // ticks. 0.0001 plus 17.5 gives 175001 ticks. count(*) is 2 and
                             // sum(a0501) is 1+2=3, both unscaled. -1234.56 plus 0 gives -12345600
                             // ticks.
                             EXPECT_EQ(row.integer(0), 99999999999999999LL);
                             EXPECT_EQ(row.integer(1), 175001);
                             EXPECT_EQ(row.integer(2), 2);
                             EXPECT_EQ(row.integer(3), 3);
                             EXPECT_EQ(row.integer(4), -12345600);
                         }));
    // An empty sum is NULL: empty text, zero.
    ASSERT_TRUE(scanRows(m_db, QStringLiteral("select sum(a0507),max(a0504) from a05 where a0501>2"), [&](const ScanRow &row) {
        // No row has a0501 above 2, so both aggregates are NULL and must read as zero and empty
        // text.
        EXPECT_EQ(row.integer(0), 0);
        EXPECT_TRUE(row.text(1).isEmpty());
    }));
}

// Every scanned row triggers a queryOne on the same connection while the scan is still open.
TEST_P(BackendRoundTrip, ScanLetsTheCallbackRunStatementsAndReportsFailures)
{
    for (int i = 1; i <= 3; ++i)
        m_db.exec(QStringLiteral("insert into a16 values(") + QString::number(i) + QStringLiteral(",'t")
                  + QString::number(i) + QStringLiteral("')"));
    QStringList seen;
    ASSERT_TRUE(scanRows(m_db, QStringLiteral("select a1601 from a16 order by a1601"), [&](const ScanRow &row) {
        const std::optional<DbRow> text = m_db.queryOne(QStringLiteral("select a1602 from a16 where a1601=")
                                                        + QString::number(row.integer(0)));
        // An ASSERT inside the callback only returns from the lambda, so a missing row shows up as
        // a failure and a shorter seen list.
        ASSERT_TRUE(text);
        seen << text->text(0);
    }));
    EXPECT_EQ(seen.join(QLatin1Char(',')), QStringLiteral("t1,t2,t3"));
    try {
        // A failing statement is reported by throwing DbError, not by the bool that scanRows
        // returns elsewhere.
        scanRows(m_db, QStringLiteral("select nosuchcolumn from a16"), [](const ScanRow &) {});
        ADD_FAILURE() << "a failing statement must throw";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn"))) << e.message().toStdString();
    }
    // The connection still answers after the failure.
    EXPECT_EQ(m_db.query(QStringLiteral("select * from a16")).size(), 3u);
}

// A second connection to the same book, read on another thread: the user's texts in its literals
// and its rows come through as on the book's own connection; it is not had inside a transaction.
TEST_P(BackendRoundTrip, SideReaderReadsTheCommittedBookAsDbDoes)
{
    const QString tricky = QStringLiteral("摘要 O'Brien's \\ 100% \U0001F600");
    m_db.exec(QStringLiteral("insert into a05 values(1,'{G1}','202401000001',") + sqlText(tricky)
              + QStringLiteral(",'1┴1002','',12.3456,0,'','','','','',0,0,'','','')"));
    const std::unique_ptr<SideReader> reader = SideReader::open(m_db);
    ASSERT_TRUE(reader);
    QStringList texts;
    qint64 debit = 0;
    // The first lambda does nothing; the side reader's scan runs in the second.
    runBeside([] {},
              [&] {
                  reader->scan(QStringLiteral("select a0504,a0507 from a05 where a0504=") + sqlText(tricky), [&](const ScanRow &row) {
                      texts << QString::fromUtf8(row.text(0));
                      debit = row.integer(1);
                  });
              });
    EXPECT_EQ(texts, QStringList{tricky});
    EXPECT_EQ(debit, 123456);
    // The side reader reports a bad column through DbError carrying the backend's text, just as
    // the book's own connection does.
    try {
        reader->scan(QStringLiteral("select nosuchcolumn from a05"), [](const ScanRow &) {});
        ADD_FAILURE() << "a failing statement must throw";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nosuchcolumn"))) << e.message().toStdString();
    }
    // Checked from inside the transaction's lambda, while it is still open: no side reader may be
    // opened there.
    m_db.transaction([&] { EXPECT_FALSE(SideReader::open(m_db)); });
}

// The name generator gives the test names readable suffixes instead of parameter indexes.
INSTANTIATE_TEST_SUITE_P(Backends, BackendRoundTrip, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const ::testing::TestParamInfo<BackendKind> &info) {
                             return info.param == BackendKind::Access ? std::string("EmbeddedStore") : std::string("MariaDB");
                         });

TEST(EmbeddedStore, RefusesMissingFilesAndFilesOfAnotherKind)
{
    TempFolder folder;
    Db db(QStringLiteral("kinds"));
    // Without createFile, opening a missing file must fail and must not leave an empty file
    // behind.
    EXPECT_FALSE(db.tryOpen(accessParams(folder.file(QStringLiteral("missing.mdb")))));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("missing.mdb"))));

    QFile junk(folder.file(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that exists but is not a store. Opening it must fail and set
    // lastError.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_FALSE(db.tryOpen(accessParams(junk.fileName())));
    EXPECT_FALSE(db.lastError().isEmpty());
}

// A page size applies only while a file has no pages yet, so the size a file was made with stays
// for good.
TEST(EmbeddedStore, NewFilesHaveLargePagesAndOlderFilesKeepTheirs)
{
    TempFolder folder;
    const auto pageSize = [](Db &db) { return db.queryOne(QStringLiteral("PRAGMA page_size"))->integer(0); };
    {
        Db older(QStringLiteral("older"));
        DbParams params = accessParams(folder.file(QStringLiteral("older.mdb")));
        params.createFile = true;
        older.open(params);
        older.exec(QStringLiteral("PRAGMA page_size=4096"));
        older.exec(QStringLiteral("create table t (a int)"));
        older.exec(QStringLiteral("PRAGMA page_size=8192")); // set after the file has pages: changes nothing
        EXPECT_EQ(pageSize(older), 4096);
    }
    Db db(QStringLiteral("pages"));
    // Reopening the older file keeps 4096, and an insert still works on it.
    db.open(accessParams(folder.file(QStringLiteral("older.mdb"))));
    EXPECT_EQ(pageSize(db), 4096);
    db.exec(QStringLiteral("insert into t values (1)"));

    DbParams fresh = accessParams(folder.file(QStringLiteral("new.mdb")));
    fresh.createFile = true;
    db.open(fresh);
    for (const QString &statement : createTableStatements(BackendKind::Access))
        db.exec(statement);
    // A file created here and given the book tables ends up with 16384-byte pages, and it keeps
    // them when reopened.
    EXPECT_EQ(pageSize(db), 16384);
    db.open(accessParams(fresh.database));
    EXPECT_EQ(pageSize(db), 16384);
}

// A new, empty embedded store in the folder.
void openNewFile(Db &db, const TempFolder &folder)
{
    // The file is named after the connection, so each Db passed in gets its own file in the
    // folder.
    DbParams params = accessParams(folder.file(db.connectionName() + QStringLiteral(".mdb")));
    params.createFile = true;
    db.open(params);
}

// Rows read on a second thread and handed over in batches read exactly as rows read in place:
// integers, reals, texts that start with a number or with blanks, other texts, blobs and NULLs,
// over more rows than one batch holds.
TEST(EmbeddedStore, OverlappedScanReadsEveryValueAsTheStatementDoes)
{
    TempFolder folder;
    Db db(QStringLiteral("overlapped"));
    openNewFile(db, folder);
    // The CTE yields 1500 rows of nine columns each. They hold the row number, a real, text led by
    // digits, text led by a blank and a tab, other text, a blob literal, the largest 64-bit
    // integer or NULL on every third row, signed text with an exponent, and empty text.
    const QString select = QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<1500) "
        "select i, i*-7.25, '00' || i || '.9x', ' \t12' || i, '摘要' || i, x'41420043', "
        "case when i%3=0 then null else 9223372036854775807 end, '-' || i || 'e3', '' from n");
    struct Read {
        QList<QByteArray> texts;
        QList<qint64> integers;
    };
    // Reads every column both as raw text bytes and as an integer, so the two delivery modes are
    // compared on identical views.
    const auto readAll = [&](ScanDelivery delivery) {
        QList<Read> rows;
        EXPECT_TRUE(scanRows(db, select, [&](const ScanRow &row) {
            Read read;
            for (int column = 0; column < 9; ++column) {
                read.texts.append(row.text(column).toByteArray());
                read.integers.append(row.integer(column));
            }
            rows.append(read);
        }, delivery));
        return rows;
    };
    const QList<Read> inPlace = readAll(ScanDelivery::Buffered);
    const QList<Read> overlapped = readAll(ScanDelivery::Overlapped);
    ASSERT_EQ(inPlace.size(), 1500);
    ASSERT_EQ(overlapped.size(), inPlace.size());
    for (qsizetype i = 0; i < inPlace.size(); ++i) {
        // ASSERT stops at the first differing row instead of reporting all 1500.
        ASSERT_EQ(overlapped[i].texts, inPlace[i].texts) << "row " << i;
        ASSERT_EQ(overlapped[i].integers, inPlace[i].integers) << "row " << i;
    }
    EXPECT_EQ(inPlace[1].integers[2], 2);           // '002.9x'
    EXPECT_EQ(inPlace[1].integers[3], 122);         // ' \t122'
    EXPECT_EQ(inPlace[1].integers[4], 0);           // '摘要2'
    EXPECT_EQ(inPlace[1].integers[1], -15);         // -14.5 rounded away from zero
    EXPECT_TRUE(inPlace[2].texts[6].isEmpty());     // NULL
    // The blob must come back through text() with all four of its bytes, including the zero byte
    // inside it.
    EXPECT_EQ(inPlace[0].texts[5], QByteArray("AB\0C", 4));
}

// A callback that fails stops the reading thread; a statement that fails while it is being read
// reports the store's message. The connection answers afterwards either way.
TEST(EmbeddedStore, OverlappedScanStopsOnFailures)
{
    TempFolder folder;
    Db db(QStringLiteral("overlapped-failures"));
    openNewFile(db, folder);
    const QString counting = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<100000) select i from n");
    int seen = 0;
    // The callback throws on row 700, and the DbError must reach the caller.
    EXPECT_THROW(scanRows(db, counting, [&](const ScanRow &row) {
        seen = int(row.integer(0));
        if (seen == 700)
            throw DbError(QStringLiteral("停止"));
    }, ScanDelivery::Overlapped), DbError);
    // seen staying at 700 means no later row was handed to the callback after it threw.
    EXPECT_EQ(seen, 700);

    // Row 2000 overflows: the rows before it are handed over, then the failure.
    seen = 0;
    try {
        // abs() of the smallest 64-bit integer overflows in SQLite, so the statement fails only
        // when it reaches row 2000.
        scanRows(db, QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<3000) "
                                    "select case when i=2000 then abs(-9223372036854775807-1) else i end from n"),
                 [&](const ScanRow &row) { seen = int(row.integer(0)); }, ScanDelivery::Overlapped);
        ADD_FAILURE() << "a statement failing while read must throw";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("overflow"))) << e.message().toStdString();
    }
    // Every row before the failing one, up to 1999, was delivered before the error was raised.
    EXPECT_EQ(seen, 1999);
    // The connection still runs a statement after both failures.
    EXPECT_EQ(db.queryOne(QStringLiteral("select 41+1 as n"))->integer(0), 42);
}

} // namespace

// decimalTicks parses server decimal text into ten-thousandths, rounding a fifth digit half away
// from zero. Worked cases: 1.23456 gives 12346, -1.23455 gives -12346, and 1.23454999 gives 12345.
// The qint64 maximum, 922337203685477.5807, fits exactly; one tick more fails. Empty text, a bare
// sign, exponents, trailing junk and leading blanks are all refused.
TEST(DecimalTicks, ReadsServerDecimalsInTenThousandths)
{
    const struct {
        const char *text;
        bool ok;
        qint64 ticks;
    } cases[] = {
        {"12", true, 120000},          {"-1234.5600", true, -12345600}, {"0.0001", true, 1},
        {"+7.5", true, 75000},         {".5", true, 5000},              {"-0", true, 0},
        {"1.23456", true, 12346},      {"-1.23455", true, -12346},      {"1.23454999", true, 12345},
        {"922337203685477.5807", true, std::numeric_limits<qint64>::max()},
        {"922337203685477.5808", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0},                {"-", false, 0},                 {"1e5", false, 0},
        {"12.5x", false, 0},           {" 12", false, 0},
    };
    for (const auto &c : cases) {
        qint64 ticks = 0;
        // ticks is compared only when parsing succeeds; its value after a refusal is not checked.
        EXPECT_EQ(decimalTicks(QByteArrayView(c.text), ticks), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(ticks, c.ticks) << c.text;
        }
    }
}
