// Account statistics: the figures and rows of accountStatistics on the embedded store and MariaDB,
// and the "科目统计" command of the statistics page (dates, filter, caption, layout, main window).
#include "app/datamodule.h"
#include "shell/maincontroller.h"
#include "books/bookcommands.h"
#include "app/scriptedprompter.h"
#include "app/session.h"
#include "books/accountbooks.h"
#include "books/accountstat.h"
#include "books/statbook.h"
#include "masterdata/catafilter.h"
#include "storage/bookidentity.h"
#include "lifecycle/opendialogs.h"
#include "storage/sqltext.h"
#include "support/tabletexts.h"
#include "support/testbooks.h"
#include "users/rights.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;
using testbooks::pathId;

// Joins each row's cells with '|' and the rows with newlines. A failing comparison can then print
// the whole grid, one account per line.
std::string show(const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines.append(row.join(QLatin1Char('|')));
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Builds the filter text that accountStatistics takes: a1203 from one code to another, both ends
// included. The codes compare as texts, so range("1002", "100299") takes in 1002, 100201 and
// 100202. range("1001", "1001") takes 1001 alone, and 10011 stays out.
QString range(const QString &from, const QString &to)
{
    return QStringLiteral("(a1203>='") + from + QStringLiteral("' and a1203<='") + to + QStringLiteral("')");
}

// The period most cases below use: the whole of April 2026.
const QDate kApril1(2026, 4, 1);
const QDate kApril30(2026, 4, 30);

// ---- the figures, on both backends

class AccountStat : public ::testing::TestWithParam<BackendKind> {
protected:
    // For the MariaDB parameter, the test is skipped when no server login is configured.
    // openEmptyBook creates the empty book either as a file in m_folder or on the server. m_server
    // holds whatever it returns for the rest of the test. The minimal chart and statbook's
    // accounts and vouchers are then added.
    void SetUp() override
    {
        std::optional<ServerLogin> server;
        if (GetParam() == BackendKind::MySql) {
            CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
            server = login;
        }
        m_server = openEmptyBook(m_db, server, m_folder, QStringLiteral("stat.mdb"));
        makeMinimalBook(m_db);
        statbook::fill(m_db);
    }

    // Members are destroyed in reverse order of declaration. So m_db is closed before m_server and
    // the temporary folder go.
    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_server;
    Db m_db{QStringLiteral("accountstat-test")};
};

TEST_P(AccountStat, LevelOneOfAPeriod)
{
    // Opening rows of a book started on 1 March count for April; the void voucher counts nowhere,
    // the unchecked one counts; an entry on the start date is in the period only; 1001 does not
    // take in 10011; 2202 is listed although its figures add up to zero; 1012 has nothing.
    const AccountStatistics stat = accountStatisticsOfLevel(m_db, kApril1, kApril30, 1);
    EXPECT_EQ(stat.accountCount, 6);
    EXPECT_EQ(stat.rows, statbook::aprilLevelOne()) << show(stat.rows);
    // c1, c2 and c3 hold the same figures as the opening, debit and credit cells of the total row
    // in EveryAccountRollsUpToItsRoot: 3,377.00, 4,030.25 and 4,030.25. Equal debits and credits
    // leave the closing at the opening.
    EXPECT_EQ(stat.c1, Money::fromUnits(3377));
    EXPECT_EQ(stat.c2, Money::parseOrZero(u"4030.25"));
    EXPECT_EQ(stat.c3, Money::parseOrZero(u"4030.25"));
}

TEST_P(AccountStat, OpeningBalanceByPeriod)
{
    struct Case {
        QDate from, to;
        QStringList row;
    };
    // Cells are number, name, side, opening, debits, credits, side, closing. April opens at
    // 1,500.00: the 1,300.00 of the year's opening rows plus the 200.00 of March debits that the
    // March case shows. It closes at 1,500.00 - 30.25 = 1,469.75.
    const QList<Case> cases = {
        // Opening rows of the start date's year, whatever their day; entries of that year before the start.
        {kApril1, kApril30, {"1", "1001_库存现金", "借", "1,500.00", "", "30.25", "借", "1,469.75"}},
        {QDate(2026, 1, 1), QDate(2026, 12, 31), {"1", "1001_库存现金", "借", "1,300.00", "250.00", "30.25", "借", "1,519.75"}},
        {QDate(2026, 3, 1), QDate(2026, 3, 31), {"1", "1001_库存现金", "借", "1,300.00", "200.00", "", "借", "1,500.00"}},
        // Another year reads that year's rows only.
        {QDate(2025, 6, 1), QDate(2025, 12, 31), {"1", "1001_库存现金", "借", "999.00", "", "", "借", "999.00"}},
    };
    for (const Case &c : cases) {
        // The filter holds 1001 alone, so the rows are that account followed by the total.
        const AccountStatistics stat = accountStatistics(m_db, c.from, c.to, range(QStringLiteral("1001"), QStringLiteral("1001")));
        ASSERT_EQ(stat.rows.size(), 2) << c.from.toString(Qt::ISODate).toStdString() << '\n' << show(stat.rows);
        EXPECT_EQ(stat.rows[0], c.row) << c.from.toString(Qt::ISODate).toStdString() << '\n' << show(stat.rows);
        // The total row repeats the account's row except for its number, 2, and the caption from
        // statTotalCaption.
        QStringList total = c.row;
        total[0] = QStringLiteral("2");
        total[1] = statTotalCaption();
        EXPECT_EQ(stat.rows[1], total);
    }
}

TEST_P(AccountStat, ParentAndChildrenAreCountedOnceInTheTotal)
{
    // 1002 and 100201 are both listed (100202 has nothing); the total is 1002's alone.
    const AccountStatistics stat = accountStatistics(m_db, kApril1, kApril30, range(QStringLiteral("1002"), QStringLiteral("100299")));
    // accountCount counts the accounts the filter matches, not the rows. Here that is 3 against
    // two account rows. For 1012 below it is 1 with no rows at all.
    EXPECT_EQ(stat.accountCount, 3);
    // The total equals 1002's figures alone. Adding the parent row and its child's row would
    // double the opening to 9,600.00.
    const QList<QStringList> expected = {
        {"1", "1002_银行存款", "借", "4,800.00", "1,000.00", "3,000.00", "借", "2,800.00"},
        {"2", "100201_银行存款/工行", "借", "4,800.00", "1,000.00", "3,000.00", "借", "2,800.00"},
        {"3", "总计：", "借", "4,800.00", "1,000.00", "3,000.00", "借", "2,800.00"},
    };
    EXPECT_EQ(stat.rows, expected) << show(stat.rows);
}

TEST_P(AccountStat, EveryAccountRollsUpToItsRoot)
{
    // Level -1 takes accounts of every depth. Rows come in code order with children after their
    // parents, and each root's row carries its children's figures.
    const AccountStatistics stat = accountStatisticsOfLevel(m_db, kApril1, kApril30, -1);
    // Eleven accounts match but nine are listed. 1012 and 100202, which have no figures (see the
    // tests above and below), are counted without a row.
    EXPECT_EQ(stat.accountCount, 11);
    QStringList names;
    for (const QStringList &row : stat.rows)
        names.append(row[1]);
    EXPECT_EQ(names, (QStringList{"1_资产", "1001_库存现金", "10011_备用金", "1002_银行存款", "100201_银行存款/工行",
                                  "2_负债", "2202_应付账款", "4_权益", "4001_实收资本", "总计："}));
    // 1_资产 opens at 6,377.00, yet the total opens at 3,377.00. The total adds roots only, the same
    // 3,377.00 as c1 at level one.
    EXPECT_EQ(stat.rows[0], (QStringList{"1", "1_资产", "借", "6,377.00", "1,030.25", "3,030.25", "借", "4,377.00"}));
    EXPECT_EQ(stat.rows.last(),
              (QStringList{"10", "总计：", "借", "3,377.00", "4,030.25", "4,030.25", "借", "3,377.00"}));
}

TEST_P(AccountStat, TotalRowFollowsEveryListing)
{
    // The payable is paid off: its figures add up to zero, yet it is listed, and so is the total.
    AccountStatistics stat = accountStatistics(m_db, kApril1, kApril30, range(QStringLiteral("2202"), QStringLiteral("2202")));
    // 平 marks a zero closing balance, and its amount cell stays empty. The total row repeats
    // 2202's opening side 贷 as well.
    const QList<QStringList> expected = {
        {"1", "2202_应付账款", "贷", "3,000.00", "3,000.00", "", "平", ""},
        {"2", "总计：", "贷", "3,000.00", "3,000.00", "", "平", ""},
    };
    EXPECT_EQ(stat.rows, expected) << show(stat.rows);

    // An account without figures gives no row and no total.
    stat = accountStatistics(m_db, kApril1, kApril30, range(QStringLiteral("1012"), QStringLiteral("1012")));
    // 1012 is still counted as a matched account. No row or total appears, and all three sums stay
    // zero.
    EXPECT_EQ(stat.accountCount, 1);
    EXPECT_TRUE(stat.rows.isEmpty()) << show(stat.rows);
    EXPECT_EQ(stat.c1 + stat.c2 + stat.c3, Money());
}

// Vouchers whose number does not follow their date: each counts by its date alone, also where its
// number lies among the numbers of the period's vouchers.
void addMisnumberedVouchers(Db &db)
{
    // The cash and capital accounts each voucher below posts to, as path ids of the chart.
    const QString cash = pathId({"1", "1001"});
    const QString capital = pathId({"4", "4001"});
    // Posts debit and credit to cash and the same amounts crossed to capital, so every voucher
    // balances.
    const auto voucher = [&](const char *no, const QDate &date, const char *debit, const char *credit) {
        statbook::voucher(db, QString::fromLatin1(no), date, false, true,
                          {{cash, debit, credit}, {capital, credit, debit}});
    };
    voucher("202603000050", QDate(2026, 4, 10), "7", "0");    // March number, April date
    voucher("202605000009", QDate(2026, 4, 12), "11", "0");   // May number, April date
    voucher("B202604", QDate(2026, 4, 20), "2", "0");         // not a number
    voucher("202603000060", QDate(2026, 5, 20), "1000", "0"); // among April's numbers, May date
    voucher("202605000010", QDate(2026, 3, 15), "0", "100");  // before April within the year
    voucher("202604000009", QDate(2027, 1, 5), "500", "0");   // next year
    voucher("202603000070", QDate(2025, 12, 31), "300", "0"); // last year
}

struct CashCase {
    QDate from, to;
    QStringList row;
};

const QList<CashCase> &misnumberedCashCases()
{
    // April: the 100.00 credit dated 03-15 lowers the opening from 1,500.00 to 1,400.00, and
    // debits are 7 + 11 + 2 = 20.00. April closes at 1,400.00 + 20.00 - 30.25 = 1,389.75. The
    // year: opening 1,300.00, debits 250.00 + 20.00 + 1,000.00 = 1,270.00, credits 30.25 + 100.00,
    // closing 2,439.75. The 2025 and 2027 vouchers count in no case.
    static const QList<CashCase> cases = {
        {kApril1, kApril30, {"1", "1001_库存现金", "借", "1,400.00", "20.00", "30.25", "借", "1,389.75"}},
        {QDate(2026, 5, 1), QDate(2026, 5, 31), {"1", "1001_库存现金", "借", "1,389.75", "1,050.00", "", "借", "2,439.75"}},
        {QDate(2026, 1, 1), QDate(2026, 12, 31), {"1", "1001_库存现金", "借", "1,300.00", "1,270.00", "130.25", "借", "2,439.75"}},
    };
    // The list is static, so BookWithTheShorterVoucherIndexGivesTheSameFigures compares with the
    // same April row.
    return cases;
}

TEST_P(AccountStat, VouchersCountByTheirDateWhateverTheirNumber)
{
    addMisnumberedVouchers(m_db);
    for (const CashCase &c : misnumberedCashCases()) {
        // Each period is filtered to 1001, so every case expects that account's row and the total.
        const AccountStatistics stat = accountStatistics(m_db, c.from, c.to, range(QStringLiteral("1001"), QStringLiteral("1001")));
        ASSERT_EQ(stat.rows.size(), 2) << c.from.toString(Qt::ISODate).toStdString() << '\n' << show(stat.rows);
        EXPECT_EQ(stat.rows[0], c.row) << c.from.toString(Qt::ISODate).toStdString() << '\n' << show(stat.rows);
    }
}

// MariaDB compares texts padded with spaces: an entry whose voucher number is stored with trailing
// spaces belongs to its voucher there, and the statistics count it as the server's own join does.
TEST_P(AccountStat, ServerEntriesWithTrailingSpacesInTheirNumberCountAsTheServerJoinsThem)
{
    // The padded number below would join to no voucher on the embedded store, so only MariaDB runs
    // this case.
    if (GetParam() != BackendKind::MySql)
        GTEST_SKIP() << "the embedded store compares texts byte by byte";
    const QString cash = pathId({"1", "1001"});
    const QString capital = pathId({"4", "4001"});
    statbook::voucher(m_db, QStringLiteral("202604000077"), QDate(2026, 4, 15), false, true,
                      {{cash, "123.45", "0"}, {capital, "0", "123.45"}});
    // Gives the first row of the April statistics for 1001, or an empty list when there is none.
    const auto cashRow = [&] {
        const AccountStatistics stat = accountStatistics(m_db, kApril1, kApril30, range(QStringLiteral("1001"), QStringLiteral("1001")));
        return stat.rows.value(0);
    };
    // The cash row before padding, with the 123.45 voucher counted, is what the padded case must
    // give again.
    const QStringList before = cashRow();
    ASSERT_FALSE(before.isEmpty());
    // Pads the entries' voucher number with two spaces while the header in a04 keeps the unpadded
    // number.
    m_db.exec(QStringLiteral("update a05 set a0503='202604000077  ' where a0503='202604000077'"));
    const std::optional<DbRow> joined = m_db.queryOne(
        QStringLiteral("select count(*) from a04,a05 where a0401=a0503 and a0401='202604000077'"));
    ASSERT_TRUE(joined);
    // Both entries of the voucher still join to its header on the server.
    ASSERT_EQ(joined->integer(0), 2) << "the server joins the entries to their voucher";
    // The statistics give the same row, so they keep the padded entries exactly as the server's
    // join does.
    EXPECT_EQ(cashRow(), before);
}

// A year of many vouchers (some void, some numbered in another month than their date): a second
// connection reads beside the first (half of the headers, then parts of the voucher-number range),
// on either store, and the figures are those of one connection reading everything (as inside a
// transaction) and of the SQL join.
TEST_P(AccountStat, ManyVouchersReadInPartsOnTwoConnectionsGiveTheSameFigures)
{
    Db &db = m_db;
    const QString cash = pathId({"1", "1001"});
    const QString capital = pathId({"4", "4001"});
    // All 14,000 vouchers are written inside one transaction, so the rows are in place before any
    // statistics are read.
    db.transaction([&] {
        for (int k = 1; k <= 14000; ++k) {
            // Dates are k % 365 days after 1 January, so k = 365 falls on 1 January again and
            // every date holds many vouchers.
            const QDate date = QDate(2026, 1, 1).addDays(k % 365);
            // Every eleventh number carries the month before its date's.
            const int month = k % 11 == 0 ? std::max(1, date.month() - 1) : date.month();
            // Four-digit year, two-digit month, six-digit k. For example, k = 44 is dated
            // 2026-02-14 and, as a multiple of 11, is numbered 202601000044.
            const QString no = QStringLiteral("2026%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(k, 6, 10, QLatin1Char('0'));
            // Amounts run from 1.5 to 97.5: k = 1 gives "2.5", k = 97 gives "1.5".
            const QByteArray amount = QByteArray::number(k % 97 + 1) + ".5";
            // The fourth argument is set on every 37th voucher, the void ones the comment above
            // speaks of.
            statbook::voucher(db, no, date, k % 37 == 0, true, {{cash, amount.constData(), "0"}, {capital, "0", amount.constData()}});
        }
    });
    // The cash account's debits (a0507) or credits (a0508) of the valid vouchers dated first … last.
    const auto cashSum = [&](const QDate &first, const QDate &last, const QString &amount) {
        // Joins headers to entries, keeps rows with a0408 = 0 for the cash account, and sums the
        // given amount column over the dates. An empty answer counts as zero.
        const std::optional<DbRow> joined = db.queryOne(
            QStringLiteral("select sum(") + amount + QStringLiteral(") as ") + amount
            + QStringLiteral(" from a04,a05 where a0401=a0503 and a0408=0 and a0505=") + sqlText(cash) + QStringLiteral(" and a0402>=")
            + db.dateLiteral(first) + QStringLiteral(" and a0402<=") + db.dateLiteral(last));
        return joined ? joined->money(0) : Money();
    };
    // Sums the three amount columns of cash's opening rows dated anywhere in 2026.
    const std::optional<DbRow> balanceRows = db.queryOne(
        QStringLiteral("select sum(a1507) as a1507,sum(a1508) as a1508,sum(a1509) as a1509 from a15 where a1503=") + sqlText(cash)
        + QStringLiteral(" and a1502>=") + db.dateLiteral(QDate(2026, 1, 1)) + QStringLiteral(" and a1502<=")
        + db.dateLiteral(QDate(2026, 12, 31)));
    ASSERT_TRUE(balanceRows);
    // The year's opening figure, taken as a1507 + a1508 - a1509 of those rows.
    const Money yearOpening = balanceRows->money(0) + balanceRows->money(1) - balanceRows->money(2);
    // The halves of the year's headers straddle the period's start, lie wholly before it, or after it.
    const QList<std::pair<QDate, QDate>> periods = {
        {QDate(2026, 4, 1), QDate(2026, 9, 30)}, {QDate(2026, 11, 1), QDate(2026, 12, 31)}, {QDate(2026, 1, 1), QDate(2026, 12, 31)}};
    for (const auto &[from, to] : periods) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        // Read outside any transaction and with an empty filter, so every account is listed.
        const AccountStatistics parts = accountStatistics(db, from, to, QString());
        AccountStatistics whole;
        // The same reading inside a transaction; both grids must match cell for cell.
        db.transaction([&] { whole = accountStatistics(db, from, to, QString()); });
        ASSERT_FALSE(parts.rows.isEmpty());
        EXPECT_EQ(parts.rows, whole.rows) << show(parts.rows) << "\n----\n" << show(whole.rows);

        // Finds cash among all the accounts by its "1001_" name prefix.
        const auto cashRow = std::find_if(parts.rows.begin(), parts.rows.end(),
                                          [](const QStringList &row) { return row.value(1).startsWith(QStringLiteral("1001_")); });
        ASSERT_NE(cashRow, parts.rows.end());
        const QDate dayBefore = from.addDays(-1);
        // Cash's movement from 1 January to the day before the period. A period starting on 1
        // January has nothing before it, so zero is used.
        const Money before = from.dayOfYear() == 1 ? Money()
                                                   : cashSum(QDate(2026, 1, 1), dayBefore, QStringLiteral("a0507"))
                                                         - cashSum(QDate(2026, 1, 1), dayBefore, QStringLiteral("a0508"));
        // The opening cell must be the year's opening plus that movement, formatted as the book
        // shows amounts.
        EXPECT_EQ(cashRow->value(3), bookAmountText(yearOpening + before));
        // The debit cell must equal the SQL sum of cash debits over the period.
        EXPECT_EQ(cashRow->value(4), bookAmountText(cashSum(from, to, QStringLiteral("a0507"))));
    }
}

// Each AccountStat test runs once per store. The suffixes are Embedded and MySql.
INSTANTIATE_TEST_SUITE_P(Backends, AccountStat, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const ::testing::TestParamInfo<BackendKind> &info) {
                             return info.param == BackendKind::MySql ? std::string("MySql") : std::string("Embedded");
                         });

// A new embedded book in folder with the statistics fixture.
void openStatBook(Db &db, const TempFolder &folder)
{
    // createFile makes a new stat.mdb inside the given folder.
    DbParams params = accessParams(folder.file(QStringLiteral("stat.mdb")));
    params.createFile = true;
    db.open(params);
    makeMinimalBook(db);
    statbook::fill(db);
}

TEST(AccountStatChart, EntriesOfAnAccountMissingFromTheChartCountForItsNearestAncestor)
{
    TempFolder folder;
    Db db(QStringLiteral("accountstat-orphan"));
    openStatBook(db, folder);
    // 100299 is posted to under 1002 although the chart has no such account.
    statbook::voucher(db, QStringLiteral("202604000009"), QDate(2026, 4, 9), false, true,
                      {{pathId({"1", "1002", "100299"}), "5", "0"}, {pathId({"4", "4001"}), "0", "5"}});
    const AccountStatistics stat = accountStatistics(db, kApril1, kApril30, range(QStringLiteral("1002"), QStringLiteral("1002")));
    ASSERT_FALSE(stat.rows.isEmpty());
    // 1002's debits rise from 1,000.00 to 1,005.00 and its closing from 2,800.00 to 2,805.00. The
    // orphan entry counts for its nearest listed ancestor.
    EXPECT_EQ(stat.rows[0], (QStringList{"1", "1002_银行存款", "借", "4,800.00", "1,005.00", "3,000.00", "借", "2,805.00"}));
}

TEST(AccountStatChart, BookWithTheShorterVoucherIndexGivesTheSameFigures)
{
    // Books made before the entry amounts joined the voucher index read every entry instead.
    TempFolder folder;
    Db db(QStringLiteral("accountstat-oldindex"));
    openStatBook(db, folder);
    addMisnumberedVouchers(db);
    // April, May, the year, the year before and a month of the next year. The last two reach
    // vouchers only addMisnumberedVouchers adds.
    const QList<std::pair<QDate, QDate>> periods = {
        {kApril1, kApril30}, {QDate(2026, 5, 1), QDate(2026, 5, 31)}, {QDate(2026, 1, 1), QDate(2026, 12, 31)},
        {QDate(2025, 1, 1), QDate(2025, 12, 31)}, {QDate(2027, 1, 1), QDate(2027, 1, 31)}};
    QList<QList<QStringList>> withIndex;
    for (const auto &[from, to] : periods)
        withIndex.append(accountStatisticsOfLevel(db, from, to, -1).rows);

    // Rebuilds a05_a0503 over the number, a0501 and account columns only. The same readings then
    // run on the shorter index.
    db.exec(QStringLiteral("DROP INDEX a05_a0503"));
    db.exec(QStringLiteral("CREATE INDEX a05_a0503 ON a05 (a0503,a0501,a0505)"));
    for (int i = 0; i < periods.size(); ++i) {
        const QList<QStringList> rows = accountStatisticsOfLevel(db, periods[i].first, periods[i].second, -1).rows;
        EXPECT_FALSE(rows.isEmpty()) << i;
        EXPECT_EQ(rows, withIndex[i]) << i << '\n' << show(rows) << "\n--\n" << show(withIndex[i]);
    }
    const AccountStatistics april = accountStatistics(db, kApril1, kApril30, range(QStringLiteral("1001"), QStringLiteral("1001")));
    ASSERT_FALSE(april.rows.isEmpty());
    // The April cash row must still match the first misnumbered case.
    EXPECT_EQ(april.rows[0], misnumberedCashCases()[0].row);
}

// ---- the command

class StatCommandPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets a new embedded book with the statistics fixture, opened on the data
        // module's connection.
        DbParams params = accessParams(m_folder.file(QStringLiteral("stat.mdb")));
        params.createFile = true;
        m_dmdata.mycon().open(params);
        makeMinimalBook(m_dmdata.mycon());
        statbook::fill(m_dmdata.mycon());
        m_dmdata.activetable();
        // Any message the prompter hands to its failure handler becomes a test failure instead of
        // passing silently.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        setPeriod(kApril1, kApril30);
    }

    void setPeriod(const QDate &from, const QDate &to)
    {
        // The two date pickers of the statistics page that the command reads the period from.
        m_session.setPickerValue(QStringLiteral("dtpstat1"), from);
        m_session.setPickerValue(QStringLiteral("dtpstat2"), to);
    }

    void queueFilter(std::function<void(CatafilterDialog &)> fill)
    {
        // Queues an answer for the next dialog: the test's fill step runs, then OK is pressed.
        m_prompter.answerDialog([fill](DialogController &d) {
            auto &dialog = static_cast<CatafilterDialog &>(d);
            fill(dialog);
            dialog.pressOk();
        });
    }

    // The cell texts of the work table the command fills.
    QList<QStringList> vtstatRows() const { return tableTexts(m_dmdata.vtstat()); }

    TempFolder m_folder;
    Tdmdata m_dmdata;
    Session m_session;
    ScriptedPrompter m_prompter;
    // Declared last, so it is built after the data module, session and prompter it is given.
    StatController m_stat{m_dmdata, m_session, m_prompter};
};

TEST_F(StatCommandPage, FillsTheGridWithCaptionLayoutAndSavedWidths)
{
    Db &db = m_dmdata.mycon();
    // Saved widths for 'catastat': column 1 at 250 and column 9, which the eight-column grid
    // lacks. The third row belongs to another layout, 'monbook'.
    db.exec(QStringLiteral("insert into a13 (a1301,a1302,a1303,a1304,a1305,a1306,a1307,a1308) "
                           "values('w1','catastat',1,250,0,0,0,0)"));
    db.exec(QStringLiteral("insert into a13 (a1301,a1302,a1303,a1304,a1305,a1306,a1307,a1308) "
                           "values('w2','catastat',9,99,0,0,0,0)"));
    db.exec(QStringLiteral("insert into a13 (a1301,a1302,a1303,a1304,a1305,a1306,a1307,a1308) "
                           "values('w3','monbook',0,77,0,0,0,0)"));
    QString caption;
    queueFilter([&caption](CatafilterDialog &dialog) {
        caption = dialog.caption();
        dialog.setLevel(QStringLiteral("1"));
    });
    int layouts = 0;
    // Counts layoutChanged signals; one run of the command must emit exactly one.
    QObject::connect(&m_stat, &StatController::layoutChanged, [&layouts] { ++layouts; });

    m_stat.catastatExecute();

    EXPECT_EQ(caption, QStringLiteral("科目筛选"));
    EXPECT_TRUE(m_prompter.records(PromptKind::Info).isEmpty()) << m_prompter.transcript().toStdString();
    EXPECT_EQ(vtstatRows(), statbook::aprilLevelOne()) << show(vtstatRows());
    // The period in the pickers' form, whatever the desktop's locale.
    EXPECT_EQ(m_stat.lbstat(), QStringLiteral("科目统计[") + kApril1.toString(Qt::ISODate) + QStringLiteral("]-[")
                                   + kApril30.toString(Qt::ISODate) + QStringLiteral("]"));
    EXPECT_EQ(m_session.booktype, QStringLiteral("catastat"));
    EXPECT_EQ(layouts, 1);
    QList<int> widths;
    QStringList fields;
    for (const StatColumn &column : m_stat.columns())
        widths.append(column.width);
    for (const WorkField &field : m_dmdata.vtstat().fields())
        fields.append(field.name);
    // Only column 1 takes its saved 250. Column 0 keeps 34 although 'monbook' saved 77, and the
    // saved column 9 has no column.
    EXPECT_EQ(widths, (QList<int>{34, 250, 38, 108, 108, 108, 38, 108}));
    EXPECT_EQ(fields, (QStringList{"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"}));
    // Row 5, the sixth and last, is the total row; row 4 is an account row.
    EXPECT_TRUE(StatController::isTotalRow(m_dmdata.vtstat(), 5));
    EXPECT_FALSE(StatController::isTotalRow(m_dmdata.vtstat(), 4));
}

TEST_F(StatCommandPage, StopsBeforeTouchingTheGrid)
{
    queueFilter([](CatafilterDialog &dialog) { dialog.setLevel(QStringLiteral("1")); });
    m_stat.catastatExecute();
    const QList<QStringList> before = vtstatRows();
    const QString caption = m_stat.lbstat();
    // The first run leaves six rows to compare the later runs with.
    ASSERT_EQ(before.size(), 6);

    // The start after the end: the message, no filter.
    setPeriod(QDate(2026, 5, 1), kApril30);
    m_stat.catastatExecute();
    // A start after the end is refused with this message before any dialog.
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("开始日期不能大于截止日期！"));
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));
    // Only the dialog of the first run has been shown.
    EXPECT_TRUE(m_prompter.records(PromptKind::Dialog).size() == 1);

    // A cancelled filter, and a filter without any condition.
    setPeriod(kApril1, kApril30);
    // Cancelling the filter must leave grid and caption as they were.
    m_prompter.answerDialog([](DialogController &d) { static_cast<CatafilterDialog &>(d).pressCancel(); });
    m_stat.catastatExecute();
    // An empty level with no other condition is refused with the message below.
    queueFilter([](CatafilterDialog &dialog) { dialog.setLevel(QString()); });
    m_stat.catastatExecute();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("没有录入或选择筛选条件！"));

    // None of the three refused runs touched the grid or the caption.
    EXPECT_EQ(vtstatRows(), before);
    EXPECT_EQ(m_stat.lbstat(), caption);
}

TEST_F(StatCommandPage, FilterWithoutAccountsLeavesAnEmptyGrid)
{
    queueFilter([](CatafilterDialog &dialog) { dialog.setLevel(QStringLiteral("1")); });
    m_stat.catastatExecute();
    ASSERT_FALSE(vtstatRows().isEmpty());

    // A quote typed into the name reaches no statement.
    queueFilter([](CatafilterDialog &dialog) { dialog.setName(QStringLiteral("无此'科目")); });
    m_stat.catastatExecute();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("没有符合条件的统计数据！")) << m_prompter.transcript().toStdString();
    EXPECT_TRUE(vtstatRows().isEmpty());
    // The grid is emptied but keeps its eight columns.
    EXPECT_EQ(m_dmdata.vtstat().fieldCount(), 8);
    // The caption is set to the new period even though nothing was found.
    EXPECT_TRUE(m_stat.lbstat().startsWith(QStringLiteral("科目统计[")));
}

// ---- the main window

TEST(StatMainWindow, CatastatRunsFromTheCommandTable)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("stat.mdb"));
    {
        Db db(QStringLiteral("stat-main-maker"));
        DbParams params = accessParams(path);
        params.createFile = true;
        db.open(params);
        makeMinimalBook(db);
        // Replaces every rights row with one for admin, password 739.
        db.exec(QStringLiteral("delete from r01"));
        writrightlist(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
        statbook::fill(db);
    }
    ScriptedPrompter prompter;
    prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    MainController main(prompter, SettingsFile(folder.file(QStringLiteral("mycw.ini"))));
    // The command exists from the start but stays disabled until a book is open.
    EXPECT_TRUE(main.commands().find(QStringLiteral("catastat"))->built);
    EXPECT_FALSE(main.commands().isEnabled(QStringLiteral("catastat")));

    // Answers the first choice with 0, then fills the open-book dialog. Browse asks for a file,
    // which answerFile below answers with the book's path.
    prompter.answerChoice(0).answerDialog([](DialogController &d) {
        auto &dialog = static_cast<OpenAccessBookDialog &>(d);
        dialog.pressBrowse();
        dialog.setUserName(QStringLiteral("admin"));
        dialog.setPassword(QStringLiteral("739"));
        dialog.pressOpen();
    });
    prompter.answerFile(path);
    main.loginExecute();
    ASSERT_TRUE(main.isBookOpen()) << prompter.transcript().toStdString();
    ASSERT_TRUE(main.commands().isEnabled(QStringLiteral("catastat")));

    // The main window's session holds the pickers the command reads.
    main.session().setPickerValue(QStringLiteral("dtpstat1"), kApril1);
    main.session().setPickerValue(QStringLiteral("dtpstat2"), kApril30);
    prompter.answerDialog([](DialogController &d) {
        auto &dialog = static_cast<CatafilterDialog &>(d);
        dialog.setCodeFrom(QStringLiteral("2202"));
        dialog.setCodeTo(QStringLiteral("2202"));
        dialog.pressOk();
    });
    // Runs the command through the command table, as a menu click would.
    ASSERT_TRUE(main.commands().trigger(QStringLiteral("catastat")));
    const WorkTable &vt = main.dmdata().vtstat();
    ASSERT_EQ(vt.rowCount(), 2);
    EXPECT_EQ(vt.text(0, 1), QStringLiteral("2202_应付账款"));
    EXPECT_EQ(vt.text(1, 1), QStringLiteral("总计："));
    // The statistics page shows the same work table the data module holds, not a copy.
    EXPECT_EQ(&main.books().statPage().vtstat(), &vt);
}

} // namespace
