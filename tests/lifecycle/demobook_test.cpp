// Demo books: every voucher passes the save check and carries what "保存凭证" writes, numbers run
// per month without gaps, the opening balances are balanced, the same seed gives the same book, and
// a book with data is never touched.
#include "app/datamodule.h"
#include "common/dates.h"
#include "shell/maincontroller.h"
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "lifecycle/bookcreation.h"
#include "lifecycle/demobook.h"
#include "masterdata/accounts.h"
#include "masterdata/bal1.h"
#include "masterdata/builtincharts.h"
#include "masterdata/items.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "lifecycle/opendialogs.h"
#include "storage/embeddeddialect.h"
#include "storage/settingsfile.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "vouchers/vouchsave.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace testbooks;

// Bundles the demo parameters: the voucher count, the random seed, and the span of years starting
// at fromYear. The defaults give one year from 2024.
DemoOptions options(qint64 vouchers, quint64 seed, int fromYear = 2024, int years = 1)
{
    DemoOptions o;
    o.vouchers = vouchers;
    o.seed = seed;
    o.fromYear = fromYear;
    o.years = years;
    return o;
}

// A book on the embedded store at path with nothing else set, as makeDemoBook takes its target.
NewBook embeddedBook(const QString &path)
{
    NewBook book;
    book.kind = BackendKind::Access;
    book.path = path;
    return book;
}

// Every row of the table, all columns as text (amounts in their shortest form), ordered by its key.
QStringList tableRows(Db &db, const QString &table, const QString &key)
{
    QStringList rows;
    // Ordering by the key makes the lists of two books comparable row by row. Money columns go
    // through plainText, so the same amount reads the same on both backends in
    // MakesABookOnMariaDb.
    db.forEach(QStringLiteral("select * from ") + table + QStringLiteral(" order by ") + key, [&](const DbRow &row) {
        QStringList cells;
        for (const QString &column : row.columns())
            cells.append(embeddedMoneyColumnNames().contains(column.toLower()) ? row.money(column).plainText()
                                                                               : row.text(column));
        rows.append(cells.join(QLatin1Char('|')));
    });
    return rows;
}

const QString kProfitTransferSummary = QStringLiteral("结转本月损益");

// Loads each stored voucher into vta04/vta05 the way the voucher import fills them (account and item
// texts, the classes the account asks for, units of measure), runs the save's check and its
// opposite-account routine, and compares what the demo wrote with what the save would write.
// Returns the number of vouchers checked.
int verifyEveryVoucher(Db &db)
{
    // Work tables shaped like vta04 and vta05, cleared and refilled for each voucher.
    WorkTable vta04(QStringLiteral("vta04"), Tdmdata::workTableFields(QStringLiteral("vta04")));
    WorkTable vta05(QStringLiteral("vta05"), Tdmdata::workTableFields(QStringLiteral("vta05")));
    // The book's start date from a11; no voucher may be dated before it.
    const QDate start = db.queryOne(QStringLiteral("select a1101 from a11"))->date(QStringLiteral("a1101"));
    // Entry ids must be brace-wrapped upper-case GUIDs, and entryIds checks that each is unique
    // over the whole book.
    const QRegularExpression guid(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> entryIds;
    int checked = 0;
    for (const DbRow &header : db.query(QStringLiteral("select * from a04 order by a0401"))) {
        const QString id = header.text(QStringLiteral("a0401"));
        SCOPED_TRACE(id.toStdString());
        const QDate date = header.date(QStringLiteral("a0402"));
        EXPECT_GE(date, start);
        // The id begins with the voucher's yyyyMM, e.g. 202403 for a voucher dated 2024-03-10.
        EXPECT_EQ(id.left(6), date.toString(QStringLiteral("yyyyMM")));
        EXPECT_EQ(header.text(QStringLiteral("a0403")), QStringLiteral("admin"));
        EXPECT_EQ(header.text(QStringLiteral("a0404")), QString());
        EXPECT_EQ(header.text(QStringLiteral("a0405")), QString());
        EXPECT_EQ(header.integer(QStringLiteral("a0408")), 0);

        vta04.clear();
        vta05.clear();
        vta04.setDate(vta04.append(), QStringLiteral("a0402"), date);
        // The voucher's entries in the order of a0501.
        const DbRows entries = db.query(QStringLiteral("select * from a05 where a0503=") + sqlText(id)
                                        + QStringLiteral(" order by a0501"));
        EXPECT_GE(entries.size(), 2u);
        // The month's 期间损益结转 has one entry per account and item it carries.
        if (entries.front().text(QStringLiteral("a0504")) != kProfitTransferSummary) {
            EXPECT_LE(entries.size(), 5u);
        }
        Money debits;
        Money credits;
        for (const DbRow &e : entries) {
            // Line numbers run 1, 2, 3 with no gap: vta05 holds n-1 rows before the nth entry is
            // appended, so that entry must carry n.
            EXPECT_EQ(e.integer(QStringLiteral("a0501")), vta05.rowCount() + 1);
            const QString entryId = e.text(QStringLiteral("a0502"));
            EXPECT_TRUE(guid.match(entryId).hasMatch()) << entryId.toStdString();
            EXPECT_FALSE(entryIds.contains(entryId));
            entryIds.insert(entryId);
            const int row = vta05.append();
            const QString account = e.text(QStringLiteral("a0505"));
            vta05.setText(row, QStringLiteral("a0505"), account);
            // a0505name is filled with getfullcataname, and the entry's a0517 must equal it below.
            vta05.setText(row, QStringLiteral("a0505name"), getfullcataname(db, account));
            for (const char *f : {"a0504", "a0509", "a0510", "a0511", "a0516"})
                vta05.setText(row, QString::fromLatin1(f), e.text(QString::fromLatin1(f)));
            for (const char *f : {"a0507", "a0508", "a0514", "a0515"})
                vta05.setMoney(row, QString::fromLatin1(f), e.money(QString::fromLatin1(f)));
            vta05.setInteger(row, QStringLiteral("isdel"), 0);
            QString itemNames;
            // Each item slot that is used must name an existing a14 row. Its full name and its
            // a1418 unit go into the slot's name and unit columns, and the names of both slots
            // joined must equal a0518.
            for (const char *slot : {"a0512", "a0513"}) {
                const QString item = e.text(QString::fromLatin1(slot));
                if (item.isEmpty())
                    continue;
                const std::optional<DbRow> stored = db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(item));
                EXPECT_TRUE(stored) << item.toStdString();
                const QString name = getfullitemname(db, item);
                itemNames += name;
                vta05.setText(row, QString::fromLatin1(slot), item);
                vta05.setText(row, QString(QString::fromLatin1(slot) + QStringLiteral("name")), name);
                if (stored)
                    vta05.setText(row, QString(QString::fromLatin1(slot) + QStringLiteral("unit")),
                                 stored->text(QStringLiteral("a1418")));
            }
            EXPECT_EQ(e.text(QStringLiteral("a0517")), vta05.text(row, QStringLiteral("a0505name")));
            EXPECT_EQ(e.text(QStringLiteral("a0518")), itemNames);
            debits += e.money(QStringLiteral("a0507"));
            credits += e.money(QStringLiteral("a0508"));
        }
        // An empty list from checkvouchlines means the save would accept these lines.
        EXPECT_EQ(checkvouchlines(db, vta05), QStringList());
        EXPECT_EQ(debits, credits);
        // The header's a0409 and a0410 must hold the debit and credit totals of the entries.
        EXPECT_EQ(header.money(QStringLiteral("a0409")), debits);
        EXPECT_EQ(header.money(QStringLiteral("a0410")), credits);
        // getoppositecata fills a0506 in vta05, and each stored a0506 must match it row for row.
        getoppositecata(db, vta05);
        for (int row = 0; row < vta05.rowCount(); ++row)
            EXPECT_EQ(entries[row].text(QStringLiteral("a0506")), vta05.text(row, QStringLiteral("a0506"))) << row;
        ++checked;
    }
    return checked;
}

// The sequence numbers of each month (yyyyMM → numbers in the order of the ids).
QMap<QString, QList<int>> numbersByMonth(Db &db)
{
    QMap<QString, QList<int>> months;
    QDate previous;
    db.forEach(QStringLiteral("select a0401,a0402 from a04 order by a0401"), [&](const DbRow &row) {
        const QString id = row.text(QStringLiteral("a0401"));
        // The part after the yyyyMM prefix is the sequence number, so id 202403000012 adds 12 to
        // month 202403.
        months[id.left(6)].append(id.mid(6).toInt());
        // Numbers follow the dates, as saving the vouchers one by one in date order gives them.
        const QDate date = row.date(QStringLiteral("a0402"));
        // previous starts invalid, so the first voucher is not compared with anything.
        if (previous.isValid()) {
            EXPECT_GE(date, previous) << id.toStdString();
        }
        previous = date;
    });
    return months;
}

// One demo book of 300 vouchers over 2024 and 2025, with seed 42, is made once for the whole
// suite, and each test opens its own connection to it. A failed build is kept in s_made and fails
// every test at SetUp, with the builder's transcript.
class DemoBookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Allocated here and deleted in TearDownTestSuite, so the folder outlives every test of
        // the suite.
        s_folder = new TempFolder;
        ScriptedPrompter prompter;
        s_path = s_folder->file(QStringLiteral("demo.mdb"));
        s_made = makeDemoBook(prompter, embeddedBook(s_path), options(300, 42, 2024, 2));
        s_transcript = prompter.transcript();
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        // ASSERT in SetUp stops the test body from running against a book that was never made.
        ASSERT_TRUE(s_made) << s_transcript.toStdString();
        m_db.open(accessParams(s_path));
    }

    static TempFolder *s_folder;
    static QString s_path;
    static bool s_made;
    static QString s_transcript;
    Db m_db{QStringLiteral("demo-test")};
};

TempFolder *DemoBookTest::s_folder = nullptr;
QString DemoBookTest::s_path;
bool DemoBookTest::s_made = false;
QString DemoBookTest::s_transcript;

TEST_F(DemoBookTest, EveryVoucherPassesTheSaveCheckAndCarriesWhatTheSaveWrites)
{
    // All 300 vouchers requested by the suite are checked.
    EXPECT_EQ(verifyEveryVoucher(m_db), 300);
    // The entries use what the accounts ask for: customers, suppliers, stock with quantities, staff
    // and departments all occur.
    for (const char *itemClass : {"01", "02", "03", "04", "05", "06"}) {
        const std::optional<DbRow> n = m_db.queryOne(QStringLiteral("select count(*) as n from a05 where a0512")
                                                     + sqlLikePrefix(QString(QString::fromLatin1(itemClass) + pathSeparator())));
        EXPECT_GT(n->integer(QStringLiteral("n")), 0) << itemClass;
    }
    const std::optional<DbRow> quantities =
        m_db.queryOne(QStringLiteral("select count(*) as n from a05 where a0514<>0 or a0515<>0"));
    EXPECT_GT(quantities->integer(QStringLiteral("n")), 0);
}

TEST_F(DemoBookTest, CarriesEnoughItemsForTheItemBooksToMeanSomething)
{
    // At least 200 customers, 100 suppliers and 50 stock items with units, each with its own name.
    struct Count {
        const char *where;
        qint64 least;
    };
    // Three filters on a14: the classes 01 and 02 by code prefix, and a1406=3 with a non-empty
    // a1418, each together with a1424=1.
    const Count counts[] = {{"a1402 like '01%' and a1424=1", 200},
                            {"a1402 like '02%' and a1424=1", 100},
                            {"a1406=3 and a1424=1 and a1418<>''", 50}};
    for (const Count &c : counts) {
        const QString where = QString::fromLatin1(c.where);
        // The count of distinct a1405 must equal the row count, so no two items under a filter
        // share a name. integer(0) reads the unaliased count by position.
        EXPECT_GE(m_db.queryOne(QStringLiteral("select count(*) from a14 where ") + where)->integer(0), c.least) << c.where;
        EXPECT_EQ(m_db.queryOne(QStringLiteral("select count(distinct a1405) from a14 where ") + where)->integer(0),
                  m_db.queryOne(QStringLiteral("select count(*) from a14 where ") + where)->integer(0))
            << c.where;
    }
    // Departments on the expense accounts, staff on the advances.
    EXPECT_GT(m_db.queryOne(QStringLiteral("select count(*) from a12 where a1203 like '6602%' and a1208='05'"))->integer(0), 0);
    EXPECT_GT(m_db.queryOne(QStringLiteral("select count(*) from a12 where a1208='06'"))->integer(0), 0);
}

TEST_F(DemoBookTest, NumbersRunPerMonthFromOneWithoutGapsOverBothYears)
{
    const QMap<QString, QList<int>> months = numbersByMonth(m_db);
    EXPECT_EQ(months.size(), 24); // 300 vouchers spread over every month of 2024 and 2025
    int total = 0;
    for (auto it = months.cbegin(); it != months.cend(); ++it) {
        QList<int> expected;
        // A month's numbers must be exactly 1 to n in id order, with no gap and no repeat.
        for (int i = 1; i <= it.value().size(); ++i)
            expected.append(i);
        EXPECT_EQ(it.value(), expected) << it.key().toStdString();
        total += int(it.value().size());
        // The next voucher saved into the month continues the sequence.
        const QDate day = QDate::fromString(it.key() + QStringLiteral("15"), QStringLiteral("yyyyMMdd"));
        // getvid for the 15th of the month must give the next number padded to six digits, e.g. a
        // month with 12 vouchers gives 202403000013.
        EXPECT_EQ(getvid(m_db, day), it.key() + QStringLiteral("%1").arg(it.value().size() + 1, 6, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(total, 300);
}

TEST_F(DemoBookTest, OpeningBalancesAreBalancedOnTheStartDate)
{
    const std::optional<DbRow> company = m_db.queryOne(QStringLiteral("select * from a11"));
    // The book starts on the first day of fromYear and carries the demo company's name.
    EXPECT_EQ(company->date(QStringLiteral("a1101")), QDate(2024, 1, 1));
    EXPECT_EQ(company->text(QStringLiteral("a1102")), demoCompanyName());

    ScriptedPrompter prompter;
    WorkTable vtbal(QStringLiteral("vtbal"), Tdmdata::workTableFields(QStringLiteral("vtbal")));
    // Bal1Controller fills a trial balance into vtbal. If it is not balanced, its lines are
    // printed.
    Bal1Controller trial(m_db, prompter, vtbal);
    trial.fill();
    EXPECT_TRUE(trial.isBalanced()) << trial.lines().join(QLatin1Char('\n')).toStdString();

    // Rows on accounts that ask for an item carry one of that class; stock rows carry quantities.
    int rows = 0;
    // Every a15 row is dated on the start date and sits on an account with a1207=1. Its item
    // matches the account's a1208 class, and only the stock classes 03 and 04 have a positive
    // a1510.
    m_db.forEach(QStringLiteral("select * from a15"), [&](const DbRow &row) {
        ++rows;
        EXPECT_EQ(row.date(QStringLiteral("a1502")), QDate(2024, 1, 1));
        const std::optional<DbRow> account = m_db.queryOne(QStringLiteral("select * from a12 where a1202=")
                                                           + sqlText(row.text(QStringLiteral("a1503"))));
        ASSERT_TRUE(account);
        EXPECT_EQ(account->integer(QStringLiteral("a1207")), 1);
        const QString itemClass = account->text(QStringLiteral("a1208"));
        const QString item = row.text(QStringLiteral("a1504"));
        if (itemClass.isEmpty()) {
            EXPECT_EQ(item, QString());
        } else {
            EXPECT_TRUE(item.startsWith(itemClass + pathSeparator())) << item.toStdString();
        }
        const bool stock = itemClass == QLatin1String("03") || itemClass == QLatin1String("04");
        EXPECT_EQ(row.money(QStringLiteral("a1510")) > Money(), stock) << item.toStdString();
    });
    EXPECT_GT(rows, 15);
}

TEST_F(DemoBookTest, EachMonthEndsWithOneTransferThatLeavesRevenueAndExpensesAtZero)
{
    int months = 0;
    // Steps a month at a time and snaps to the month's last day. Without the snap, 2024-01-31 plus
    // one month gives 2024-02-29, the next step would give 2024-03-29, and the 31st would be
    // missed.
    for (QDate monthEnd(2024, 1, 31); monthEnd <= QDate(2025, 12, 31); monthEnd = monthEnd.addMonths(1)) {
        monthEnd = QDate(monthEnd.year(), monthEnd.month(), monthEnd.daysInMonth());
        SCOPED_TRACE(zqvdatetostr(monthEnd).toStdString());
        // The month's last voucher, dated its last day, is the only transfer of the month.
        const DbRows vouchers = m_db.query(QStringLiteral("select a0401,a0402 from a04 where a0401")
                                           + sqlLikePrefix(monthEnd.toString(QStringLiteral("yyyyMM")))
                                           + QStringLiteral(" order by a0401 desc"));
        // Each month has at least the transfer and one voucher before it.
        ASSERT_GE(vouchers.size(), 2u);
        const QString last = vouchers.front().text(QStringLiteral("a0401"));
        EXPECT_EQ(vouchers.front().date(QStringLiteral("a0402")), monthEnd);
        // Counts the distinct voucher ids, within this month, among entries whose summary is the
        // transfer text. There must be exactly one, and it must be the month's last id.
        const std::optional<DbRow> transfers = m_db.queryOne(
            QStringLiteral("select count(distinct a0503) as n, min(a0503) as v from a05 where a0504=") + sqlText(kProfitTransferSummary)
            + QStringLiteral(" and a0503") + sqlLikePrefix(monthEnd.toString(QStringLiteral("yyyyMM"))));
        EXPECT_EQ(transfers->integer(QStringLiteral("n")), 1);
        EXPECT_EQ(transfers->text(QStringLiteral("v")), last);
        // Every revenue and expense account and item stands at zero after it.
        const DbRows balances = m_db.query(
            QStringLiteral("select a0505,a0512,sum(a0507) as a0507,sum(a0508) as a0508 from a04,a05 where a0401=a0503 and a0402<=")
            + m_db.dateLiteral(monthEnd) + QStringLiteral(" and a0505") + sqlLikePrefix(QString(QStringLiteral("6") + pathSeparator()))
            + QStringLiteral(" group by a0505,a0512"));
        EXPECT_FALSE(balances.empty());
        for (const DbRow &row : balances)
            EXPECT_EQ(row.money(QStringLiteral("a0507")), row.money(QStringLiteral("a0508"))) << row.text(QStringLiteral("a0505")).toStdString();
        ++months;
    }
    EXPECT_EQ(months, 24);
}

TEST_F(DemoBookTest, EmptyTextsAreStoredAsEmptyTextsNotNull)
{
    // As the voucher page writes them: a statement testing a0404='' finds every demo voucher.
    for (const char *column : {"a0404", "a0405", "a0407"})
        EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a04 where ") + QString::fromLatin1(column) + QStringLiteral(" is null")), 0)
            << column;
    // All 300 vouchers pass a test for empty strings on the three columns at once.
    EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a04 where ") + QStringLiteral("a0404='' and a0405='' and a0407=''")), 300);
    for (const char *column : {"a0509", "a0510", "a0511", "a0512", "a0513", "a0516"})
        EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a05 where ") + QString::fromLatin1(column) + QStringLiteral(" is null")), 0)
            << column;
}

TEST(DemoBook, TheYearOfADemoBookCloses)
{
    TempFolder folder;
    ScriptedPrompter prompter;
    const QString path = folder.file(QStringLiteral("close.mdb"));
    // A one-year demo book of 150 vouchers is made, then its year is closed through the
    // command-line tool.
    ASSERT_TRUE(makeDemoBook(prompter, embeddedBook(path), options(150, 9, 2024))) << prompter.transcript().toStdString();
    QStringList balanceSheetAccounts;
    Money profit;
    {
        Db db(QStringLiteral("demo-close"));
        db.open(accessParams(path));
        // Closing wants every voucher of the year reviewed.
        db.exec(QStringLiteral("update a04 set a0404='admin'"));
        // Accounts with a1206=1 whose code does not start with 6 form the --carry list.
        for (const DbRow &row : db.query(QStringLiteral("select a1203 from a12 where a1206=1 order by a1203"))) {
            if (!row.text(0).startsWith(QLatin1Char('6')))
                balanceSheetAccounts << row.text(0);
        }
        // Sums named after their columns read as amounts on every backend.
        const std::optional<DbRow> sums = db.queryOne(QStringLiteral("select sum(a0507) as a0507,sum(a0508) as a0508 from a05 where a0505")
                                                      + sqlLikePrefix(QStringLiteral("4┴4103")));
        // Profit is the credit sum minus the debit sum under that prefix; money(1) reads a0508 and
        // money(0) reads a0507 by position.
        profit = sums->money(1) - sums->money(0);
    }
    EXPECT_FALSE(profit.isZero());
    // Revenue and expenses are carried month by month, so the balance-sheet accounts close on their own.
    const CliRun run = runCli({QStringLiteral("year"), QStringLiteral("close"), QStringLiteral("--book"), path,
                               QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"),
                               QStringLiteral("739"), QStringLiteral("--carry"), balanceSheetAccounts.join(QLatin1Char(','))},
                              folder.file(QStringLiteral("mycw.ini")));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 4103 must appear with the negated profit followed by a 0 column. No output line may start
    // with 6, since every revenue and expense account already stands at zero.
    EXPECT_TRUE(run.out.contains(QStringLiteral("4103\t\t\t") + (-profit).plainText() + QStringLiteral("\t0\n")))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("\n6"))) << run.out.toStdString();
}

TEST(DemoBook, TheSameSeedGivesTheSameBookAndAnotherSeedAnother)
{
    TempFolder folder;
    const auto make = [&](const QString &name, quint64 seed) {
        ScriptedPrompter prompter;
        const QString path = folder.file(name);
        EXPECT_TRUE(makeDemoBook(prompter, embeddedBook(path), options(120, seed, 2023)))
            << prompter.transcript().toStdString();
        return path;
    };
    // a and b share seed 5 and c uses seed 6, each with 120 vouchers from 2023.
    const QString paths[] = {make(QStringLiteral("a.mdb"), 5), make(QStringLiteral("b.mdb"), 5),
                             make(QStringLiteral("c.mdb"), 6)};
    const struct {
        const char *table, *key;
    } tables[] = {{"a04", "a0401"}, {"a05", "a0502"}, {"a11", "a1101"}, {"a12", "a1202"}, {"a14", "a1402"}, {"a15", "a1501"}};
    QList<QMap<QString, QStringList>> books;
    for (const QString &path : paths) {
        Db db(QStringLiteral("seed-book"));
        db.open(accessParams(path));
        QMap<QString, QStringList> content;
        for (const auto &t : tables)
            content.insert(QString::fromLatin1(t.table), tableRows(db, QString::fromLatin1(t.table), QString::fromLatin1(t.key)));
        books.append(content);
    }
    // With the same seed, every listed table is equal row for row, keys included.
    for (const auto &t : tables)
        EXPECT_EQ(books[0][QString::fromLatin1(t.table)], books[1][QString::fromLatin1(t.table)]) << t.table;
    EXPECT_EQ(books[0][QStringLiteral("a05")].size(), books[1][QStringLiteral("a05")].size());
    // Another seed changes vouchers, entries and opening balances but leaves a12 equal.
    EXPECT_NE(books[0][QStringLiteral("a04")], books[2][QStringLiteral("a04")]);
    EXPECT_NE(books[0][QStringLiteral("a05")], books[2][QStringLiteral("a05")]);
    EXPECT_NE(books[0][QStringLiteral("a15")], books[2][QStringLiteral("a15")]);
    EXPECT_EQ(books[0][QStringLiteral("a12")], books[2][QStringLiteral("a12")]);
}

TEST(DemoBook, ANewDemoBookHasItsNameOnlyOnceItsVouchersAreIn)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("demo.mdb"));
    ScriptedPrompter prompter;
    QStringList stagesWithTheName;
    // Records each reported stage at which the target file already exists. An empty list means the
    // file appears under its name only after the last reported stage.
    const DemoProgress watch = [&](const QString &stage, qint64, qint64) {
        if (QFileInfo::exists(path))
            stagesWithTheName << stage;
    };
    ASSERT_TRUE(makeDemoBook(prompter, embeddedBook(path), options(60, 3, 2023), watch)) << prompter.transcript().toStdString();
    EXPECT_EQ(stagesWithTheName, QStringList());
    Db db(QStringLiteral("demo-named"));
    db.open(accessParams(path));
    EXPECT_EQ(db.query(QStringLiteral("select a0401 from a04")).size(), 60u);
    db.close();
    // Afterwards the folder holds demo.mdb alone, hidden files included, so no working file
    // remains beside it.
    EXPECT_EQ(QDir(folder.file(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("demo.mdb")});
}

TEST(DemoBook, ABookWithDataIsRefusedAndLeftAsItWas)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("firm.mdb"));
    {
        Db db(QStringLiteral("firm"));
        DbParams params = accessParams(path);
        params.createFile = true;
        db.open(params);
        makeMinimalBook(db);
    }
    const struct {
        const char *statement;
        const char *message;
    } cases[] = {
        {"insert into a16 (a1601,a1602) values(1,'提现')", "账簿中已有常用摘要，不能生成演示账簿！演示数据只写入新账簿或空账簿。"},
        {"insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1422,a1423,a1424) values('','01','01','kh','客户',2,#2024-01-01#,0,0)",
         "账簿中已有辅助项目，不能生成演示账簿！演示数据只写入新账簿或空账簿。"},
        {"insert into a12 (a1201,a1202,a1203,a1204,a1205,a1206,a1207,a1208,a1209,a1210,a1211,a1212,a1213) "
         "values('','1','1','zc','资产',0,0,'','','',#2024-01-01#,0,'')",
         "账簿中已有会计科目，不能生成演示账簿！演示数据只写入新账簿或空账簿。"},
    };
    // The statements add up from case to case. The a14 case therefore also has an a16 row, and the
    // a12 case has both, so the messages show the a12 check coming before a14, and a14 before a16.
    for (const auto &c : cases) {
        {
            Db db(QStringLiteral("firm"));
            db.open(accessParams(path));
            db.exec(QString::fromUtf8(c.statement));
        }
        // The file's bytes are read before the attempt, so the refusal can be shown to leave the
        // file byte for byte unchanged.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        ScriptedPrompter prompter;
        EXPECT_FALSE(makeDemoBook(prompter, embeddedBook(path), options(20, 1)));
        EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(c.message)});
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), before) << c.message;
    }

    // A file that is no book.
    const QString other = folder.file(QStringLiteral("notes.mdb"));
    {
        Db db(QStringLiteral("notes"));
        DbParams params = accessParams(other);
        params.createFile = true;
        db.open(params);
        db.exec(QStringLiteral("create table notes (x int)"));
    }
    ScriptedPrompter prompter;
    EXPECT_FALSE(makeDemoBook(prompter, embeddedBook(other), options(20, 1)));
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("不是财务账簿！")});
}

TEST(DemoBook, AnEmptyExistingBookIsFilledFromItsStartDate)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("empty.mdb"));
    {
        ScriptedPrompter prompter;
        Db mycontest(QStringLiteral("mycontest"));
        NewBook book = embeddedBook(path);
        book.start = QDate(2023, 3, 15);
        book.company = QStringLiteral("甲公司");
        // A book made by createBook with start 2023-03-15 and no data, to be filled by
        // makeDemoBook.
        ASSERT_TRUE(createBook(prompter, mycontest, book)) << prompter.transcript().toStdString();
    }
    ScriptedPrompter prompter;
    qint64 vouchers = 0;
    qint64 entries = 0;
    // The last two arguments receive the numbers of vouchers and entries written; the entry count
    // must equal the rows in a05.
    ASSERT_TRUE(makeDemoBook(prompter, embeddedBook(path), options(40, 9, 2023), {}, &vouchers, &entries))
        << prompter.transcript().toStdString();
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_EQ(vouchers, 40);

    Db db(QStringLiteral("empty"));
    db.open(accessParams(path));
    // The company name already in the book is kept.
    EXPECT_EQ(db.queryOne(QStringLiteral("select a1102 from a11"))->text(QStringLiteral("a1102")), QStringLiteral("甲公司"));
    EXPECT_EQ(db.queryOne(QStringLiteral("select count(*) as n from a05"))->integer(QStringLiteral("n")), entries);
    EXPECT_EQ(db.queryOne(QStringLiteral("select min(a0402) as d from a04"))->date(QStringLiteral("d")) >= QDate(2023, 3, 15), true);
    EXPECT_EQ(db.queryOne(QStringLiteral("select count(*) as n from a15 where a1502<>#2023-03-15#"))->integer(QStringLiteral("n")), 0);
    const QMap<QString, QList<int>> months = numbersByMonth(db);
    EXPECT_EQ(months.firstKey(), QStringLiteral("202303"));
    // March to December 2023 is ten months, starting at the book's start month.
    EXPECT_EQ(months.size(), 10);

    // A start date after the last day asked for leaves no day for vouchers.
    const QString late = folder.file(QStringLiteral("late.mdb"));
    {
        ScriptedPrompter p;
        Db mycontest(QStringLiteral("mycontest"));
        NewBook book = embeddedBook(late);
        book.start = QDate(2025, 1, 1);
        book.company = QStringLiteral("乙公司");
        ASSERT_TRUE(createBook(p, mycontest, book));
    }
    ScriptedPrompter p;
    // The demo year 2024 ends on 2024-12-31, before the 2025-01-01 start, so the run is refused.
    EXPECT_FALSE(makeDemoBook(p, embeddedBook(late), options(10, 1, 2024)));
    EXPECT_EQ(p.texts(), QStringList{QStringLiteral("建账日期晚于演示凭证的最后一天（2024-12-31），请指定较晚的年份！")});
    Db lateDb(QStringLiteral("late"));
    lateDb.open(accessParams(late));
    // An empty message from demoBookRefusal means the book still has no data.
    EXPECT_EQ(demoBookRefusal(lateDb), QString()); // nothing was written
}

TEST(DemoBook, MakesABookOnMariaDb)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const QString name = uniqueBookName();
    NewBook book;
    book.kind = BackendKind::MySql;
    book.login = *login;
    book.book = name;
    ScriptedPrompter prompter;
    const bool made = makeDemoBook(prompter, book, options(60, 11, 2024));
    // Made before the ASSERT, so the server database is held even when creation fails.
    ServerDatabase cleanup(BackendKind::MySql, *login, serverDatabaseName(name));
    ASSERT_TRUE(made) << prompter.transcript().toStdString();
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("账簿创建成功！可以用户名：admin；口令：739，打开账簿。")});

    Db db(QStringLiteral("demo-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, serverDatabaseName(name)));
    EXPECT_EQ(verifyEveryVoucher(db), 60);
    ScriptedPrompter trialPrompter;
    WorkTable vtbal(QStringLiteral("vtbal"), Tdmdata::workTableFields(QStringLiteral("vtbal")));
    Bal1Controller trial(db, trialPrompter, vtbal);
    trial.fill();
    EXPECT_TRUE(trial.isBalanced());

    // The same seed on the embedded store gives the same vouchers.
    TempFolder folder;
    ScriptedPrompter embeddedPrompter;
    const QString path = folder.file(QStringLiteral("same.mdb"));
    ASSERT_TRUE(makeDemoBook(embeddedPrompter, embeddedBook(path), options(60, 11, 2024)));
    Db embedded(QStringLiteral("demo-same"));
    embedded.open(accessParams(path));
    // The same seed on both backends gives identical entries, compared through tableRows.
    EXPECT_EQ(tableRows(db, QStringLiteral("a05"), QStringLiteral("a0502")),
              tableRows(embedded, QStringLiteral("a05"), QStringLiteral("a0502")));

    // Now it has data: a second run is refused.
    db.close();
    ScriptedPrompter again;
    // The filled server book is refused with the a12 message.
    EXPECT_FALSE(makeDemoBook(again, book, options(10, 1, 2024)));
    EXPECT_EQ(again.texts(),
              QStringList{QStringLiteral("账簿中已有会计科目，不能生成演示账簿！演示数据只写入新账簿或空账簿。")});
}

TEST(DemoCommand, MakesTheBookAndRemembersItOnlyWhenNoBookIsRemembered)
{
    TempFolder folder;
    const QString ini = folder.file(QStringLiteral("mycw.ini"));
    const QString path = folder.file(QStringLiteral("演示账套.mdb"));
    // The demo command with 30 vouchers, seed 3, starting in 2022, and --remember.
    CliRun run = runCli({QStringLiteral("demo"), QStringLiteral("--book"), path, QStringLiteral("--vouchers"),
                         QStringLiteral("30"), QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--from-year"),
                         QStringLiteral("2022"), QStringLiteral("--remember")},
                        ini);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // stdout is just the book's path; the summary goes to stderr.
    EXPECT_EQ(run.out.trimmed(), path);
    EXPECT_TRUE(run.err.contains(QStringLiteral("演示账簿已生成：凭证30张"))) << run.err.toStdString();
    SettingsFile settings(ini);
    // With no book recorded in the ini yet, --remember writes the path and admin under accessbook.
    EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), path);
    EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("username")), QStringLiteral("admin"));

    // A newcomer's login: the dialog offers the demo book and admin; the password 739 opens it.
    {
        ScriptedPrompter prompter;
        MainController shell(prompter, SettingsFile(ini));
        // Choice 0 picks the embedded store, and the open dialog must come prefilled from the
        // settings just written.
        prompter.answerChoice(0).answerDialog([&](DialogController &d) {
            auto &dialog = static_cast<OpenAccessBookDialog &>(d);
            EXPECT_EQ(dialog.path(), path);
            EXPECT_EQ(dialog.userName(), QStringLiteral("admin"));
            dialog.setPassword(QStringLiteral("739"));
            dialog.pressOpen();
        });
        shell.loginExecute();
        ASSERT_TRUE(shell.isBookOpen()) << prompter.transcript().toStdString();
        EXPECT_EQ(shell.session().compname, demoCompanyName());
        // The start date is the first day of --from-year.
        EXPECT_EQ(shell.session().buildbookdate, QDate(2022, 1, 1));
    }

    // A second demo book does not replace the book the settings name.
    const QString second = folder.file(QStringLiteral("second.mdb"));
    run = runCli({QStringLiteral("demo"), QStringLiteral("--book"), second, QStringLiteral("--vouchers"), QStringLiteral("5"),
                  QStringLiteral("--remember")},
                 ini);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The second --remember leaves the recorded book as it was.
    EXPECT_EQ(settings.read(QStringLiteral("accessbook"), QStringLiteral("bookname")), path);

    // The filled book is refused, and unusable numbers are usage errors.
    run = runCli({QStringLiteral("demo"), QStringLiteral("--book"), path, QStringLiteral("--vouchers"), QStringLiteral("5")}, ini);
    // A refused book exits with 1, and stderr holds exactly the refusal message.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("账簿中已有会计科目，不能生成演示账簿！演示数据只写入新账簿或空账簿。"));
    // Non-numeric or out-of-range values exit with 2 and never create the file.
    for (const QStringList &bad : {QStringList{QStringLiteral("--vouchers"), QStringLiteral("many")},
                                   QStringList{QStringLiteral("--vouchers"), QStringLiteral("-1")},
                                   QStringList{QStringLiteral("--years"), QStringLiteral("0")},
                                   QStringList{QStringLiteral("--seed"), QStringLiteral("x")}}) {
        run = runCli(QStringList{QStringLiteral("demo"), QStringLiteral("--book"), folder.file(QStringLiteral("bad.mdb"))} + bad, ini);
        EXPECT_EQ(run.exitCode, 2) << bad.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("bad.mdb"))));
    }
}

} // namespace
