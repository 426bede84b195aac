// The ready-made statements: added as ordinary definitions and computed on a book with vouchers in
// every class of account and month-end transfers, the small-enterprise balance sheet balances at
// each month end and its check lines hold, 净利润 equals what the books carried to 本年利润 and
// 利润分配, the cash-flow statement's net increase equals the change of the cash accounts; the
// enterprise set balances too; books that lack what a set reads are refused; the page command and
// the command line add the sets.
#include "app/consoleprompter.h"
#include "common/guid.h"
#include "masterdata/builtincharts.h"
#include "masterdata/cashflowtemplate.h"
#include "reports/reportbook.h"
#include "reports/reportcompute.h"
#include "reports/reportdata.h"
#include "reports/standardreports.h"
#include "reports/standardreportsdialog.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/clirun.h"
#include "support/voucherrows.h"
#include "users/rights.h"

#include <QBuffer>
#include <QHash>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Builds one book through StatementBook and checks the statements that addStandardReports adds to
// it. prepare() has to run before fill(), because fill() looks up every account and cash-flow item
// code in the imported chart and item list. The fixture computes a statement for one month and
// reads its cells into a hash keyed by (line number, column). Expected figures come from the
// statement's own subtotal lines, or from debitBalance, which sums opening rows and voucher
// entries straight from the tables. The remaining tests run the same import through the
// definitions alone, a bare chart, the page command with its dialog, and the report command line
// on an Access file.
const QDate kJanuary(2025, 1, 31);
const QDate kFebruary(2025, 2, 28);
const QDate kMarch(2025, 3, 31);

// A book on the built-in chart with the cash-flow items under 07 and a quarter of vouchers:
// sales, costs, production, capital, a loan, a fixed asset, wages, tax, a 共同 account, a sales return
// and interest income entered in red, every cash and bank entry with its cash-flow item, and each
// month closed by its 期间损益结转 (revenue debited, expenses credited).
class StatementBook {
public:
    explicit StatementBook(Db &db) : m_db(db) {}

    // The chart, the cash-flow items and the start date.
    void prepare()
    {
        Db &db = m_db;
        // The prompter writes into this buffer, so both imports run without printing anything.
        QBuffer quiet;
        quiet.open(QIODevice::WriteOnly);
        ConsolePrompter prompter(true, &quiet);
        EXPECT_TRUE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, QDate(2025, 1, 1)));
        EXPECT_TRUE(importCashFlowItems(db, prompter, QStringLiteral("07"), QStringLiteral("现金流量"), QDate(2025, 1, 1)));
        db.exec(QStringLiteral("update a11 set a1101=") + db.dateLiteral(QDate(2025, 1, 1)));
    }

    // Returns a1202 of the a12 row whose a1203 is the given code; openings, entries and
    // debitBalance all store or match that value. The optional is dereferenced directly, so the
    // code must already be in the chart, which means prepare() must have run.
    QString account(const char *code) const
    {
        return m_db.queryOne(QStringLiteral("select a1202 from a12 where a1203=") + sqlText(QString::fromLatin1(code)))->text(0);
    }
    // Same lookup for cash-flow items: a1402 of the a14 row whose a1403 is the code, so the item
    // must have been imported by prepare().
    QString flow(const char *code) const
    {
        return m_db.queryOne(QStringLiteral("select a1402 from a14 where a1403=") + sqlText(QString::fromLatin1(code)))->text(0);
    }

    // Writes one a15 row dated 2025-01-01, with the balance text in the column that debitBalance
    // sums as a1507. A debit balance is positive and a credit balance negative, as 4001's -150000
    // shows.
    void opening(const char *code, const char *balance)
    {
        m_db.exec(QStringLiteral("insert into a15 values(") + sqlText(GetGUID()) + QLatin1Char(',')
                  + m_db.dateLiteral(QDate(2025, 1, 1)) + QLatin1Char(',') + sqlText(account(code))
                  + QStringLiteral(",'','','',") + QString::fromLatin1(balance) + QStringLiteral(",0,0,0,0,0,'admin',")
                  + m_db.dateLiteral(QDate(2025, 1, 1)) + QLatin1Char(')'));
    }

    // One entry line: the amount goes on one side as decimal text and the other side stays empty.
    // A negative amount is a red entry on its own side, like the March sales return.
    struct Line {
        const char *account;
        const char *debit;
        const char *credit;
        const char *flow = nullptr; // cash-flow item code
    };
    void voucher(const QDate &date, const QList<Line> &lines)
    {
        // The voucher number is yyyyMM followed by a six-digit counter per month, so the first
        // January voucher is 202501000001 and the first February one is 202502000001. The counter
        // is keyed by month alone, which is enough for a book within one year.
        const QString id = date.toString(QStringLiteral("yyyyMM")) + QStringLiteral("%1").arg(++m_numbers[date.month()], 6, 10, QLatin1Char('0'));
        insertVoucher(m_db, {id, date, QStringLiteral("admin"), QStringLiteral("admin")});
        // Entry numbers restart at 1 in each voucher and follow the order of the lines.
        int n = 0;
        for (const Line &l : lines)
            insertEntry(m_db, id, ++n,
                        {account(l.account), QString::fromLatin1(l.debit), QString::fromLatin1(l.credit),
                         l.flow ? flow(l.flow) : QString()});
    }

    void fill()
    {
        // The positive openings total 210000 and the negative ones -210000, so the book starts
        // balanced. The credit balance on customer 112201 is what later moves between 预收账款 and
        // 应收账款.
        opening("100101", "5000");
        opening("1002", "100000");
        opening("112201", "-3000");
        opening("112202", "20000");
        opening("1403", "5000");
        opening("1405", "30000");
        opening("1601", "50000");
        opening("1602", "-10000");
        opening("220201", "-15000");
        opening("4001", "-150000");
        opening("410406", "-32000");

        const QDate jan(2025, 1, 15);
        // Only cash and bank lines carry a cash-flow item; their counterparts carry none.
        voucher(jan, {{"1002", "11300", "", "07111"}, {"600101", "", "10000"}, {"22210103", "", "1300"}});
        voucher(jan, {{"6401", "6000", ""}, {"1405", "", "6000"}});
        voucher(jan, {{"660203", "800", ""}, {"100101", "", "800", "07124"}});
        voucher(jan, {{"500101", "2000", ""}, {"1403", "", "2000"}});
        voucher(jan, {{"1002", "50000", "", "07311"}, {"4001", "", "50000"}});
        // Red interest income: the bank debit of 200 is matched by a debit of -200 on 660302, not
        // by a credit.
        voucher(jan, {{"1002", "200", "", "07113"}, {"660302", "-200", ""}});
        voucher(jan, {{"6801", "500", ""}, {"222105", "", "500"}});
        voucher(jan, {{"100101", "300", "", "07113"}, {"630109", "", "300"}});
        // Closing for January: revenue 10000 + 300 is credited to 4103 as 10300, and expenses 6000
        // + 800 - 200 + 500 = 7100 are debited, leaving 3200 profit. 660302 is credited -200 to
        // empty its red debit.
        voucher(kJanuary, {{"600101", "10000", ""}, {"630109", "300", ""}, {"4103", "", "10300"}, {"4103", "7100", ""},
                           {"6401", "", "6000"}, {"660203", "", "800"}, {"660302", "", "-200"}, {"6801", "", "500"}});

        const QDate feb(2025, 2, 14);
        voucher(feb, {{"1403", "4000", ""}, {"22210101", "520", ""}, {"1002", "", "4520", "07121"}});
        // This sale turns the -3000 opening of 112201 into a debit of 2650.
        voucher(feb, {{"112201", "5650", ""}, {"600101", "", "5000"}, {"22210103", "", "650"}});
        voucher(feb, {{"6401", "3000", ""}, {"1405", "", "3000"}});
        voucher(feb, {{"660201", "1500", ""}, {"221101", "", "1500"}});
        voucher(feb, {{"221101", "1500", ""}, {"1002", "", "1500", "07122"}});
        voucher(feb, {{"1601", "8000", ""}, {"1002", "", "8000", "07221"}});
        voucher(feb, {{"660207", "400", ""}, {"1602", "", "400"}});
        voucher(feb, {{"1002", "20000", "", "07312"}, {"200101", "", "20000"}});
        voucher(feb, {{"3001", "100", ""}, {"100101", "", "100", "07124"}});
        // February closing: 5000 revenue against 3000 + 1500 + 400 expenses, a profit of 100.
        voucher(kFebruary, {{"600101", "5000", ""}, {"4103", "", "5000"}, {"4103", "4900", ""}, {"6401", "", "3000"},
                            {"660201", "", "1500"}, {"660207", "", "400"}});

        const QDate mar(2025, 3, 10);
        voucher(mar, {{"1002", "2650", "", "07111"}, {"112201", "", "2650"}});
        voucher(mar, {{"220201", "5000", ""}, {"1002", "", "5000", "07121"}});
        // The sales return is entered red on every line: -565 to the bank, -500 to revenue and -65
        // to output tax.
        voucher(mar, {{"1002", "-565", "", "07111"}, {"600101", "", "-500"}, {"22210103", "", "-65"}});
        voucher(mar, {{"660206", "700", ""}, {"100101", "", "700", "07124"}});
        voucher(mar, {{"222105", "500", ""}, {"1002", "", "500", "07123"}});
        // March closing carries -500 revenue and 700 expense, a loss of 1200, so the year-to-date
        // profit is 3200 + 100 - 1200 = 2100.
        voucher(kMarch, {{"600101", "-500", ""}, {"4103", "", "-500"}, {"4103", "700", ""}, {"660206", "", "700"}});
    }

    // Debits less credits of the accounts below `codes` up to and including `date` (opening rows
    // included).
    Money debitBalance(const QStringList &codes, const QDate &date) const
    {
        Money total;
        for (const QString &code : codes) {
            // Each code is turned into its a1202 key before prefix matching, so the query reaches
            // the code and the accounts below it.
            const QString id = account(code.toLatin1().constData());
            // Sums named after their columns read as amounts on every backend.
            total += m_db.queryOne(QStringLiteral("select sum(a1507) as a1507 from a15 where a1503") + sqlLikePrefix(id))
                         ->money(0);
            // Opening rows have no date filter, so a date before January returns the openings
            // alone. Entries count only when their voucher, joined on a0401=a0503, is dated on or
            // before `date`.
            const std::optional<DbRow> entries =
                m_db.queryOne(QStringLiteral("select sum(a0507) as a0507,sum(a0508) as a0508 from a04,a05 where a0401=a0503 "
                                             "and a0402<=")
                              + m_db.dateLiteral(date) + QStringLiteral(" and a0505") + sqlLikePrefix(id));
            // Debit sum minus credit sum: a credit-side total comes out negative.
            total += entries->money(0) - entries->money(1);
        }
        return total;
    }

private:
    Db &m_db;
    // Counter per month used for voucher numbers; starts empty, so the first voucher of a month
    // gets 1.
    QHash<int, int> m_numbers;
};

class StandardReports : public ReportBook {
protected:
    // The base fixture's setup must come first, because m_book writes through db(). prepare() must
    // precede fill().
    void SetUp() override
    {
        ReportBook::SetUp();
        m_book.prepare();
        m_book.fill();
    }

    // Adds the set without any question; the numbers added.
    QStringList add(StandardReportSet set)
    {
        // The set is added with a fixed date of 2025-04-02. On failure the prompter's transcript
        // is printed and an empty list is returned, so the caller's comparison fails too.
        const std::optional<QStringList> numbers = addStandardReports(db(), m_prompter, set, QDate(2025, 4, 2));
        EXPECT_TRUE(numbers) << m_prompter.transcript().toStdString();
        return numbers.value_or(QStringList());
    }

    // Maps a report number such as 会小企01表 to its a0601 key.
    QString key(const QString &number)
    {
        return db().queryOne(QStringLiteral("select a0601 from a06 where a0605=") + sqlText(number))->text(0);
    }

    // The report computed for the month ending `end`: value text by (line number, amount column 0/1),
    // the amounts of the right half of a balance sheet under their own line numbers.
    QHash<std::pair<int, int>, QString> compute(const QString &number, const QDate &end)
    {
        const QString report = key(number);
        // Computes from the first day of the end date's month up to that date. So column 1 holds
        // the month and column 0 the year to date for the income and cash-flow statements.
        EXPECT_TRUE(computeReport(db(), report, QDate(end.year(), end.month(), 1), end));
        QHash<std::pair<int, int>, QString> values;
        for (const ComputedRow &row : loadReportValues(db(), report)) {
            // A row holds one or two blocks of four cells: caption, line number and two amounts.
            // An 8-cell balance-sheet row gives half 0 and half 1, and the right half's line
            // numbers (31–53) do not clash with the left's.
            for (int half = 0; half * 4 + 3 < row.values.size(); ++half) {
                bool numbered = false;
                const int line = row.values.value(half * 4 + 1).toInt(&numbered);
                // sn 1 is the title row; cells whose line number is blank or not a number, such as
                // section headings, are skipped.
                if (row.sn > 1 && numbered) {
                    values.insert({line, 0}, row.values.value(half * 4 + 2));
                    values.insert({line, 1}, row.values.value(half * 4 + 3));
                }
            }
        }
        return values;
    }

    // An empty or absent cell counts as zero. Text that does not parse fails the test and also
    // yields zero, so the comparison goes on.
    static Money amount(const QHash<std::pair<int, int>, QString> &values, int line, int column = 0)
    {
        const QString text = values.value({line, column});
        const std::optional<Money> money = text.isEmpty() ? Money() : Money::parse(text);
        EXPECT_TRUE(money) << "line " << line << ": " << text.toStdString();
        return money.value_or(Money());
    }

    static Money sum(const QHash<std::pair<int, int>, QString> &values, std::initializer_list<int> lines, int column = 0)
    {
        Money total;
        for (const int line : lines)
            total += amount(values, line, column);
        return total;
    }

    // Built on the fixture's db() during member initialisation; it is filled only in SetUp.
    StatementBook m_book{db()};
};

TEST_F(StandardReports, TheSmallEnterpriseBalanceSheetBalancesAtEveryMonthEndAndItsChecksHold)
{
    // The three numbers come back in statement order: balance sheet, income statement, cash flow.
    EXPECT_EQ(add(StandardReportSet::SmallEnterprise),
              (QStringList{QStringLiteral("会小企01表"), QStringLiteral("会小企02表"), QStringLiteral("会小企03表")}));
    for (const QDate &end : {kJanuary, kFebruary, kMarch}) {
        SCOPED_TRACE(end.toString(Qt::ISODate).toStdString());
        const auto v = compute(QStringLiteral("会小企01表"), end);
        for (int column : {0, 1}) {
            SCOPED_TRACE(column);
            // Total assets (30) equal total liabilities and equity (53) in both the period-end and
            // the year-start columns.
            EXPECT_EQ(amount(v, 30, column), amount(v, 53, column));
            // The remaining checks recompute each subtotal of the sheet from its component lines,
            // for both columns.
            EXPECT_EQ(amount(v, 15, column), sum(v, {1, 2, 3, 4, 5, 6, 7, 8, 9, 14}, column));
            EXPECT_EQ(amount(v, 20, column), amount(v, 18, column) - amount(v, 19, column));
            EXPECT_EQ(amount(v, 29, column), sum(v, {16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 28}, column));
            EXPECT_EQ(amount(v, 30, column), sum(v, {15, 29}, column));
            EXPECT_EQ(amount(v, 41, column), sum(v, {31, 32, 33, 34, 35, 36, 37, 38, 39, 40}, column));
            EXPECT_EQ(amount(v, 46, column), sum(v, {42, 43, 44, 45}, column));
            EXPECT_EQ(amount(v, 47, column), sum(v, {41, 46}, column));
            EXPECT_EQ(amount(v, 52, column), sum(v, {48, 49, 50, 51}, column));
            EXPECT_EQ(amount(v, 53, column), sum(v, {47, 52}, column));
        }
        EXPECT_GT(amount(v, 30), Money());
        // Year-start total assets: 210000 of debit openings less 10000 accumulated depreciation.
        // The -3000 on 112201 sits on the right side, so it is not subtracted here.
        EXPECT_EQ(amount(v, 30, 1), Money::fromUnits(210000 - 10000)); // 年初: the opening balances
        EXPECT_EQ(amount(v, 1), m_book.debitBalance({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")}, end));
        EXPECT_EQ(amount(v, 51), -m_book.debitBalance({QStringLiteral("4103"), QStringLiteral("4104")}, end));
    }
    // A customer account standing on the credit side is shown under 预收账款, and moves back once it
    // turns to the debit side.
    const auto january = compute(QStringLiteral("会小企01表"), kJanuary);
    EXPECT_EQ(amount(january, 4), Money::fromUnits(20000));
    EXPECT_EQ(amount(january, 34), Money::fromUnits(3000));
    const auto february = compute(QStringLiteral("会小企01表"), kFebruary);
    EXPECT_EQ(amount(february, 4), Money::fromUnits(22650));
    EXPECT_EQ(amount(february, 34), Money());
    EXPECT_EQ(amount(february, 19), Money::fromUnits(10400));
}

TEST_F(StandardReports, NetProfitEqualsWhatTheBooksCarriedToRetainedProfit)
{
    add(StandardReportSet::SmallEnterprise);
    // debitBalance at this date returns the openings alone, which gives the year-start base.
    const QDate before(2024, 12, 31);
    QDate previous = before;
    for (const QDate &end : {kJanuary, kFebruary, kMarch}) {
        SCOPED_TRACE(end.toString(Qt::ISODate).toStdString());
        const auto v = compute(QStringLiteral("会小企02表"), end);
        const QStringList retained = {QStringLiteral("4103"), QStringLiteral("4104")};
        // 本月 and 本年累计: the credit-side change of 本年利润 + 利润分配.
        EXPECT_EQ(amount(v, 32, 1), m_book.debitBalance(retained, previous) - m_book.debitBalance(retained, end));
        EXPECT_EQ(amount(v, 32, 0), m_book.debitBalance(retained, before) - m_book.debitBalance(retained, end));
        for (int column : {0, 1}) {
            // Operating profit, total profit and net profit are each rebuilt from their component
            // lines.
            EXPECT_EQ(amount(v, 21, column), amount(v, 1, column) - sum(v, {2, 3, 11, 14, 18}, column) + amount(v, 20, column));
            EXPECT_EQ(amount(v, 30, column), amount(v, 21, column) + amount(v, 22, column) - amount(v, 24, column));
            EXPECT_EQ(amount(v, 32, column), amount(v, 30, column) - amount(v, 31, column));
        }
        previous = end;
    }
    // Red entries count against their own side: the March sales return lowers 营业收入, January's
    // interest income lowers 财务费用 and shows as a negative 利息费用.
    const auto march = compute(QStringLiteral("会小企02表"), kMarch);
    EXPECT_EQ(amount(march, 1, 1), Money::fromUnits(-500));
    // Year-to-date revenue is 10000 + 5000 - 500.
    EXPECT_EQ(amount(march, 1, 0), Money::fromUnits(14500));
    EXPECT_EQ(amount(march, 18, 0), Money::fromUnits(-200));
    EXPECT_EQ(amount(march, 19, 0), Money::fromUnits(-200));
    EXPECT_EQ(amount(march, 16, 0), Money::fromUnits(700));
    EXPECT_EQ(amount(march, 23, 0), Money::fromUnits(300));
    // Year-to-date net profit is 3200 + 100 - 1200.
    EXPECT_EQ(amount(march, 32, 0), Money::fromUnits(2100));
}

TEST_F(StandardReports, TheCashFlowStatementsNetIncreaseIsTheChangeOfTheCashAccounts)
{
    add(StandardReportSet::SmallEnterprise);
    const QStringList cash = {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1012")};
    const QDate before(2024, 12, 31);
    QDate previous = before;
    for (const QDate &end : {kJanuary, kFebruary, kMarch}) {
        SCOPED_TRACE(end.toString(Qt::ISODate).toStdString());
        const auto v = compute(QStringLiteral("会小企03表"), end);
        // January: cash goes from 105000 to 4500 + 161500 = 166000, so the month's net increase is
        // 61000.
        EXPECT_EQ(amount(v, 20, 1), m_book.debitBalance(cash, end) - m_book.debitBalance(cash, previous));
        EXPECT_EQ(amount(v, 20, 0), m_book.debitBalance(cash, end) - m_book.debitBalance(cash, before));
        for (int column : {0, 1}) {
            EXPECT_EQ(amount(v, 7, column), sum(v, {1, 2}, column) - sum(v, {3, 4, 5, 6}, column));
            EXPECT_EQ(amount(v, 13, column), sum(v, {8, 9, 10}, column) - sum(v, {11, 12}, column));
            EXPECT_EQ(amount(v, 19, column), sum(v, {14, 15}, column) - sum(v, {16, 17, 18}, column));
            EXPECT_EQ(amount(v, 20, column), sum(v, {7, 13, 19}, column));
            EXPECT_EQ(amount(v, 22, column), m_book.debitBalance(cash, end));
        }
        previous = end;
    }
    const auto march = compute(QStringLiteral("会小企03表"), kMarch);
    // Cash received from sales is the sum of the 07111 entries: January 11300, March 2650 and the
    // red -565.
    EXPECT_EQ(amount(march, 1, 0), Money::fromUnits(11300 + 2650 - 565));
    EXPECT_EQ(amount(march, 12, 0), Money::fromUnits(8000));
    EXPECT_EQ(amount(march, 14, 0), Money::fromUnits(20000));
    EXPECT_EQ(amount(march, 21, 0), Money::fromUnits(105000));
}

TEST_F(StandardReports, TheEnterpriseBalanceSheetBalancesAndItsIncomeStatementAgrees)
{
    // The enterprise set has no cash-flow statement, so it adds two reports.
    EXPECT_EQ(add(StandardReportSet::Enterprise), (QStringList{QStringLiteral("会企01表"), QStringLiteral("会企02表")}));
    for (const QDate &end : {kJanuary, kFebruary, kMarch}) {
        SCOPED_TRACE(end.toString(Qt::ISODate).toStdString());
        const auto v = compute(QStringLiteral("会企01表"), end);
        // Total assets (29) equal the right-side total (65) in both columns. Each total is also
        // the sum of its two subtotals.
        EXPECT_EQ(amount(v, 29), amount(v, 65));
        EXPECT_EQ(amount(v, 29, 1), amount(v, 65, 1));
        EXPECT_EQ(amount(v, 29), sum(v, {12, 28}));
        EXPECT_EQ(amount(v, 65), sum(v, {53, 64}));
    }
    const auto income = compute(QStringLiteral("会企02表"), kJanuary);
    // January net profit matches the 3200 that the closing voucher carried to 4103.
    EXPECT_EQ(amount(income, 21), Money::fromUnits(3200));
    // The red -200 on 660302 shows as positive interest income.
    EXPECT_EQ(amount(income, 9), Money::fromUnits(200)); // 利息收入
    EXPECT_EQ(amount(income, 21, 1), Money());         // nothing a year before
}

TEST(StandardReportDefinitions, EveryBalanceAccountOfTheChartLandsOnTheBalanceSheet)
{
    // Accounts outside 损益 that no line reads would leave the sheet unbalanced.
    for (const StandardReportSet set : standardReportSets()) {
        // The first report of each set is its balance sheet; the collected codes are the accounts
        // its formulas read.
        const QStringList read = standardReportAccountCodes({standardReports(set, QStringLiteral("07")).first()});
        for (const ChartRow &row : builtinChartRows(BuiltinChart::Enterprise)) {
            // Only chart rows whose a1206 is 1 and whose code does not start with 6 are checked.
            if (row.a1206 == 1 && !row.a1203.startsWith(QLatin1Char('6'))) {
                EXPECT_TRUE(read.contains(row.a1203)) << standardReportSetName(set).toStdString() << ' ' << row.a1203.toStdString();
            }
        }
    }
    // Layout: a title row, unit 元 columns formatted with thousands separators and two decimals.
    const StandardReport sheet = standardReports(StandardReportSet::SmallEnterprise, QStringLiteral("07")).first();
    // The first row holds the headers of the left half.
    EXPECT_EQ(sheet.rows.first().cells.mid(0, 4),
              (QStringList{QStringLiteral("资产"), QStringLiteral("行次"), QStringLiteral("期末余额"), QStringLiteral("年初余额")}));
    EXPECT_EQ(sheet.rows.value(1).format, QStringLiteral("**77**77"));
    EXPECT_EQ(sheet.alignments.size(), 30);
    EXPECT_TRUE(sheet.alignments.startsWith(QStringLiteral("LCRRLCRR")));
    EXPECT_EQ(sheet.widths.count(QLatin1Char('/')), 31);
    // The first data row's 期末 cell sums the three cash accounts; the 年初 cell is the same formula
    // with NC in place of QM.
    EXPECT_EQ(sheet.rows.value(2).cells.value(2), QStringLiteral("={QM.JF.YE,1001,,,}+{QM.JF.YE,1002,,,}+{QM.JF.YE,1012,,,}"));
    EXPECT_EQ(sheet.rows.value(2).cells.value(3), QStringLiteral("={NC.JF.YE,1001,,,}+{NC.JF.YE,1002,,,}+{NC.JF.YE,1012,,,}"));
    // 资产总计 and 负债和所有者权益总计 share the last row.
    EXPECT_EQ(sheet.rows.last().cells.value(0), QStringLiteral("资产总计"));
    EXPECT_EQ(sheet.rows.last().cells.value(4), QStringLiteral("负债和所有者权益（或股东权益）总计"));
}

TEST_F(StandardReports, AddsOrdinaryDefinitionsInACategoryOfTheirOwn)
{
    add(StandardReportSet::SmallEnterprise);
    // The set goes into one new a08 category, whose code is stored as a0614 on each report.
    const std::optional<DbRow> category = db().queryOne(QStringLiteral("select * from a08"));
    ASSERT_TRUE(category);
    EXPECT_EQ(category->text(QStringLiteral("a0801")), QStringLiteral("XQYBB"));
    EXPECT_EQ(category->text(QStringLiteral("a0804")), QStringLiteral("小企业会计准则报表"));
    // Ordered by a0604, the three reports come out in statement order; reports[2] is the cash-flow
    // statement.
    const DbRows reports = db().query(QStringLiteral("select * from a06 order by a0604"));
    ASSERT_EQ(reports.size(), 3u);
    for (const DbRow &report : reports) {
        EXPECT_EQ(report.integer(QStringLiteral("a0602")), 0);
        EXPECT_EQ(report.integer(QStringLiteral("a0603")), 1);
        EXPECT_EQ(report.text(QStringLiteral("a0607")), QStringLiteral("测试公司"));
        EXPECT_EQ(report.text(QStringLiteral("a0614")), QStringLiteral("XQYBB"));
        EXPECT_EQ(report.text(QStringLiteral("a0610")).size(), 30);
        EXPECT_EQ(report.date(QStringLiteral("a0609")).year(), 1899);
    }
    EXPECT_EQ(reports[1].text(QStringLiteral("a0606")), QStringLiteral("利润表"));
    // The cash-flow statement reads the book's own cash-flow items, in either item slot.
    const QString cashFlow = reports[2].text(QStringLiteral("a0601"));
    // In the cash-flow statement, the sn 2 row's a0703 cell is empty, while the sn 3 row's a0704
    // cell holds the sales formula.
    const std::optional<DbRow> first = db().queryOne(QStringLiteral("select a0703 from a07 where sn=2 and repid=")
                                                     + sqlText(reports[2].text(QStringLiteral("a0601"))));
    ASSERT_TRUE(first) << cashFlow.toStdString();
    EXPECT_EQ(first->text(0), QString());
    const std::optional<DbRow> sales = db().queryOne(QStringLiteral("select a0704 from a07 where sn=3 and repid=") + sqlText(cashFlow));
    EXPECT_EQ(sales->text(0), QStringLiteral("=({BQ.JF.HJ,,07111,,}-{BQ.DF.HJ,,07111,,}+{BQ.JF.HJ,,,07111,}-{BQ.DF.HJ,,,07111,})"));

    // A second import finds the numbers taken and writes nothing.
    const std::optional<QStringList> again = addStandardReports(db(), m_prompter, StandardReportSet::SmallEnterprise, QDate(2025, 4, 2));
    EXPECT_FALSE(again);
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|账簿中已有报表编号为会小企01表、会小企02表、会小企03表的报表，请先删除或修改其编号后再导入！"));
    EXPECT_EQ(countRows(db(), QStringLiteral("select count(*) from a06")), 3);
    EXPECT_EQ(countRows(db(), QStringLiteral("select count(*) from a08")), 1);
}

TEST_F(ReportBook, BooksLackingWhatASetReadsAreRefusedNamingTheMissingCodes)
{
    struct Case {
        StandardReportSet set;
        bool cashFlowItems;
        const char *removed;
        const char *message;
    };
    // The first case has no cash-flow items at all. The second has the items but lacks 07122. The
    // third is the enterprise set, which reads no cash-flow items and is refused for missing
    // accounts 1012 and 4104.
    const Case cases[] = {
        {StandardReportSet::SmallEnterprise, false, "",
         "提示信息|账簿中没有现金流量项目，现金流量表无从取数！请先在辅助项目中“导入现金流量项目”。"},
        {StandardReportSet::SmallEnterprise, true, "'07122'",
         "提示信息|现金流量项目中缺少现金流量表取数的项目编码：07122。请补充这些项目后再导入！"},
        {StandardReportSet::Enterprise, false, "'1012','4104'",
         "提示信息|会计科目中缺少标准报表取数的科目编码：1012、4104。请使用“导入科目”的标准科目表，或补充这些科目后再导入！"},
    };
    // Every case's book also has a customer class 01 numbered past 111 (customer 01111): it is
    // never taken for the cash-flow class.
    const auto addCustomers = [&] {
        // Inserts the customer class 01 and one customer under it, coded 01111, with fixed values
        // in the trailing columns.
        for (const char *row : {"'','01','01','kh','客户'", "'01','01┴01111','01111','khz','某客户'"})
            db().exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1423,a1424) values(")
                      + QString::fromUtf8(row) + QStringLiteral(",2,0,0)"));
    };
    QBuffer quiet;
    quiet.open(QIODevice::WriteOnly);
    ConsolePrompter console(true, &quiet);
    ASSERT_TRUE(importBuiltinChart(db(), console, BuiltinChart::Enterprise, QDate(2025, 1, 1)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // a14 is cleared for each case, so every case starts without the previous case's items.
        // The a12 deletions are not undone between cases.
        db().exec(QStringLiteral("delete from a14"));
        addCustomers();
        if (c.cashFlowItems) {
            ASSERT_TRUE(importCashFlowItems(db(), console, QStringLiteral("07"), QStringLiteral("现金流量"), QDate(2025, 1, 1)));
        }
        // The removed codes are deleted from both the chart and the items; each entry is quoted
        // SQL text.
        if (*c.removed) {
            db().exec(QStringLiteral("delete from a12 where a1203 in (") + QString::fromLatin1(c.removed) + QLatin1Char(')'));
            db().exec(QStringLiteral("delete from a14 where a1403 in (") + QString::fromLatin1(c.removed) + QLatin1Char(')'));
        }
        // A refused import leaves no report, report row or category behind.
        EXPECT_FALSE(addStandardReports(db(), m_prompter, c.set, QDate(2025, 4, 2)));
        EXPECT_EQ(lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(countRows(db(), QStringLiteral("select count(*) from a06")), 0);
        EXPECT_EQ(countRows(db(), QStringLiteral("select count(*) from a07")), 0);
        EXPECT_EQ(countRows(db(), QStringLiteral("select count(*) from a08")), 0);
    }
}

TEST_F(StandardReports, ThePageCommandAsksForTheSetAndShowsItsCategory)
{
    // The page must be loaded before its commands run. The dialog answer below is used by the next
    // importstdrep() call.
    m_page.load();
    m_prompter.answerDialog([](DialogController &shown) {
        auto &dialog = static_cast<StandardReportsDialog &>(shown);
        EXPECT_EQ(dialog.caption(), QStringLiteral("导入标准报表"));
        // The dialog opens on the small-enterprise set; switching to Enterprise decides what is
        // added.
        EXPECT_EQ(dialog.set(), StandardReportSet::SmallEnterprise);
        dialog.setSet(StandardReportSet::Enterprise);
        dialog.pressOk();
    });
    m_page.importstdrep();
    EXPECT_EQ(lastMessage(), QStringLiteral("信息提示|") + standardReportsAddedMessage(StandardReportSet::Enterprise,
                                                                                  {QStringLiteral("会企01表"), QStringLiteral("会企02表")}));
    // After the import the page selects the set's category node, QYBB, and shows its two reports.
    // The first report's first row starts with 资产.
    ASSERT_NE(m_page.currentNode(), nullptr);
    EXPECT_EQ(m_page.currentNode()->id, QStringLiteral("QYBB"));
    ASSERT_EQ(m_page.vta06().rowCount(), 2);
    EXPECT_EQ(m_page.vta06().text(0, QStringLiteral("a0605")), QStringLiteral("会企01表"));
    EXPECT_EQ(m_page.vta07().text(0, QStringLiteral("a0701")), QStringLiteral("资产"));

    // Cancelled, nothing is added; while editing, the command is refused.
    m_prompter.answerDialog([](DialogController &shown) { static_cast<StandardReportsDialog &>(shown).pressCancel(); });
    m_page.importstdrep();
    EXPECT_EQ(countRows(db(), QStringLiteral("select count(*) from a06")), 2);
    // modrep() puts the page into editing, and importstdrep() is then refused with the message
    // below.
    m_page.modrep();
    m_page.importstdrep();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|报表在编辑状态，请先保存报表公式！"));
}

TEST(StandardReportsCommand, AddsTheSetAndTheComputedSheetBalances)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("statements.mdb"));
    {
        Db db(QStringLiteral("standard-cli"));
        DbParams params = accessParams(path);
        params.createFile = true;
        db.open(params);
        makeMinimalBook(db);
        db.exec(QStringLiteral("delete from r01"));
        // The user table is cleared and admin is written back with the password 739, which each
        // run passes.
        writrightlist(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
        StatementBook book(db);
        book.prepare();
        book.fill();
    }
    const auto run = [&](const QStringList &arguments) {
        return runCli(QStringList{QStringLiteral("report")} + arguments
                          + QStringList{QStringLiteral("--book"), path, QStringLiteral("--user"), QStringLiteral("admin"),
                                        QStringLiteral("--password"), QStringLiteral("739")},
                      folder.file(QStringLiteral("mycw.ini")));
    };
    // An unknown set name exits with code 2.
    EXPECT_EQ(run({QStringLiteral("standard"), QStringLiteral("--set"), QStringLiteral("medium")}).exitCode, 2);
    const CliRun added = run({QStringLiteral("standard"), QStringLiteral("--set"), QStringLiteral("small-enterprise")});
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    // On success stdout lists the added numbers one per line, and the summary goes to stderr.
    EXPECT_EQ(added.out, QStringLiteral("会小企01表\n会小企02表\n会小企03表\n"));
    EXPECT_TRUE(added.err.startsWith(QStringLiteral("已导入标准报表："))) << added.err.toStdString();

    const CliRun computed = run({QStringLiteral("compute"), QStringLiteral("--report"), QStringLiteral("会小企01表"),
                                 QStringLiteral("--from"), QStringLiteral("2025-02-01"), QStringLiteral("--to"),
                                 QStringLiteral("2025-02-28")});
    ASSERT_EQ(computed.exitCode, 0) << computed.err.toStdString();
    const QStringList lines = computed.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The computed sheet is printed one row per line, tab-separated, sn first, so the title row
    // starts with 1.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("1\t资产\t行次\t期末余额")));
    const QStringList total = lines.last().split(QLatin1Char('\t'));
    // The total row is sn plus eight cells: total[3] is the left period-end total and total[7] the
    // right one.
    ASSERT_EQ(total.size(), 9) << lines.last().toStdString();
    EXPECT_EQ(total[1], QStringLiteral("资产总计"));
    EXPECT_EQ(total[5], QStringLiteral("负债和所有者权益（或股东权益）总计"));
    EXPECT_EQ(total[3], total[7]);
    EXPECT_EQ(Money::parse(total[3]), Money::fromUnits(272230));

    const CliRun again = run({QStringLiteral("standard"), QStringLiteral("--set"), QStringLiteral("small-enterprise")});
    // A repeated import is refused with exit code 1 and prints no numbers.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.out.isEmpty());
}

} // namespace
