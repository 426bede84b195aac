// Aging analysis: brackets and their boundaries, first-in-first-out offsetting, per account and per
// item, both sides, both units, on the embedded store and MariaDB; the "账龄分析" dialog and the
// bookage command of the statistics page; corvane-cli stat aging.
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/session.h"
#include "books/accountstat.h"
#include "books/aging.h"
#include "books/bkageopt.h"
#include "books/itembookfixture.h"
#include "storage/bookidentity.h"
#include "support/clirun.h"
#include "support/tabletexts.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;
using itembookfixture::key;
using itembookfixture::voucher;

// The book starts on 2015-03-01 (a11), where its opening rows are dated.
//
// Items: 01 客户 with 0101 甲 … 0105 戊; 011 供应商 (a class whose code begins with 01) with 01101 庚.
// Accounts: 1122 应收账款 (items 01); 11221 应收票据 (items 01, code beginning with 1122); 1221 其他应收款
// ── 122101 职工借款, 122102 押金; 2203 预收账款 (items 01); 1001 现金; 6001 收入.
//
//   1122 甲   opening 1,000.00; 04-20 Dr 500; 06-10 Cr 1,200; 05-25 Dr 9,999 (void voucher)
//   1122 乙   03-20 Dr 500; 03-30 Dr 200; 04-05 Cr 150; 04-30 Dr 300; 05-20 Cr 250
//   1122 丙   05-01 Dr 100; 05-10 Cr 150
//   1122 丁   07-15 Dr 80; opening 999.00 dated 2016-01-01 (the next year's)
//   1122 戊   03-25 Dr 123,456
//   1122 庚   05-27 Dr 55 (an item of 011)
//   11221 甲  05-26 Dr 777
//   122101    opening 400.00;  122102 04-15 Dr 60
//   2203 甲   04-25 Cr 200; 05-28 Dr 80
//   2203 丙   opening credit 300.00; 05-12 Dr -50 (a red entry: a credit)
void fillAgingBook(Db &db)
{
    // The whole fixture is written in one transaction.
    db.transaction([&] {
        const auto item = [&](const char *parent, const char *code, const char *name, bool detail) {
            // Every item has attribute 2. Items marked detail carry postings; the class rows 01
            // and 011 do not.
            insertItem(db, {.parent = key(parent), .code = QString::fromLatin1(code), .name = QString::fromUtf8(name),
                            .attribute = 2, .detail = detail});
        };
        item("", "01", "客户", false);
        item("01", "0101", "甲公司", true);
        item("01", "0102", "乙公司", true);
        item("01", "0103", "丙公司", true);
        item("01", "0104", "丁公司", true);
        item("01", "0105", "戊公司", true);
        item("", "011", "供应商", false);
        item("011", "01101", "庚公司", true);

        const auto account = [&](const char *path, const char *name, bool detail, const char *item1 = "") {
            // The key of a slash path gives the account's parent and its code. The optional item1
            // names the item class the account uses.
            const QString id = key(path);
            insertAccount(db, {.parent = parentId(id), .code = codeOf(id), .name = QString::fromUtf8(name), .detail = detail,
                               .item1 = QString::fromLatin1(item1)});
        };
        account("1", "资产", false);
        account("1/1001", "现金", true);
        account("1/1122", "应收账款", true, "01");
        account("1/11221", "应收票据", true, "01");
        account("1/1221", "其他应收款", false);
        account("1/1221/122101", "职工借款", true);
        account("1/1221/122102", "押金", true);
        account("2", "负债", false);
        account("2/2203", "预收账款", true, "01");
        account("6", "损益", false);
        account("6/6001", "收入", true);

        const auto opening = [&](const char *account, const char *item, const char *amount, const QDate &date) {
            // Writes an opening row in a15. Its id joins the account key, '|', the item key and
            // the date text, so two rows of one account and item differ by date. A negative
            // amount, as for 2203 丙, is an opening credit.
            insertRow(db, QStringLiteral("a15"),
                      {{QStringLiteral("a1501"), key(account) + QLatin1Char('|') + key(item) + date.toString()},
                       {QStringLiteral("a1503"), key(account)},
                       {QStringLiteral("a1504"), key(item)},
                       {QStringLiteral("a1507"), QString::fromLatin1(amount)}},
                      date);
        };
        const QDate start(2015, 3, 1);
        opening("1/1122", "01/0101", "1000", start);
        opening("1/1122", "01/0104", "999", QDate(2016, 1, 1));
        opening("1/1221/122101", "", "400", start);
        opening("2/2203", "01/0103", "-300", start);

        const auto sale = [&](const char *no, const QDate &date, const char *item, const char *amount, bool voided = false) {
            // A sale debits 1122 for the item and credits 6001. A receipt debits cash and credits
            // the given account for the item.
            voucher(db, no, date, voided, "赊销", {{"1/1122", amount, "0", item}, {"6/6001", "0", amount}});
        };
        const auto receipt = [&](const char *no, const QDate &date, const char *account, const char *item, const char *amount) {
            voucher(db, no, date, false, "收款", {{"1/1001", amount, "0"}, {account, "0", amount, item}});
        };
        sale("201504000001", QDate(2015, 4, 20), "01/0101", "500");
        receipt("201506000001", QDate(2015, 6, 10), "1/1122", "01/0101", "1200");
        // The 9,999.00 sale on a void voucher, which no analysis counts.
        sale("201505000004", QDate(2015, 5, 25), "01/0101", "9999", true);
        sale("201503000001", QDate(2015, 3, 20), "01/0102", "500");
        sale("201503000002", QDate(2015, 3, 30), "01/0102", "200");
        receipt("201504000003", QDate(2015, 4, 5), "1/1122", "01/0102", "150");
        sale("201504000002", QDate(2015, 4, 30), "01/0102", "300");
        receipt("201505000001", QDate(2015, 5, 20), "1/1122", "01/0102", "250");
        sale("201505000002", QDate(2015, 5, 1), "01/0103", "100");
        receipt("201505000003", QDate(2015, 5, 10), "1/1122", "01/0103", "150");
        sale("201507000001", QDate(2015, 7, 15), "01/0104", "80");
        sale("201503000003", QDate(2015, 3, 25), "01/0105", "123456");
        sale("201505000006", QDate(2015, 5, 27), "011/01101", "55");
        voucher(db, "201505000005", QDate(2015, 5, 26), false, "票据", {{"1/11221", "777", "0", "01/0101"}, {"6/6001", "0", "777"}});
        voucher(db, "201504000004", QDate(2015, 4, 15), false, "押金", {{"1/1221/122102", "60", "0"}, {"1/1001", "0", "60"}});
        receipt("201504000005", QDate(2015, 4, 25), "2/2203", "01/0101", "200");
        voucher(db, "201505000007", QDate(2015, 5, 28), false, "退款", {{"2/2203", "80", "0", "01/0101"}, {"1/1001", "0", "80"}});
        // A red entry: both lines carry -50 as a debit, so 2203's line acts as a credit of 50.
        voucher(db, "201505000008", QDate(2015, 5, 12), false, "冲红", {{"2/2203", "-50", "0", "01/0103"}, {"1/1001", "-50", "0"}});
    });
}

// Turns UTF-8 literals into a row of cells.
QStringList row(std::initializer_list<const char *> cells)
{
    QStringList list;
    for (const char *cell : cells)
        list.append(QString::fromUtf8(cell));
    return list;
}

std::string show(const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &r : rows)
        lines.append(r.join(QLatin1Char('|')));
    return lines.join(QLatin1Char('\n')).toStdString();
}

const QDate kJune30(2015, 6, 30);
const QDate kMay31(2015, 5, 31);

// ---- pure parts

TEST(AgingBrackets, CaptionsOfEachInterval)
{
    // Bracket captions for the seven intervals, in the order of the interval index 0 to 6.
    const QList<QStringList> captions = {
        row({"1月以内", "1月~2月", "2月~3月", "3月~4月", "4月~5月", "5月~6月", "6月以上"}),
        row({"2月以内", "2月~4月", "4月~6月", "6月~8月", "8月~10月", "10月~1年", "1年以上"}),
        row({"3月以内", "3月~6月", "6月~9月", "9月~1年", "1年~1年3月", "1年3月~1年半", "1年半以上"}),
        row({"4月以内", "4月~8月", "8月~1年", "1年~1年4月", "1年4月~1年8月", "1年8月~2年", "2年以上"}),
        row({"5月以内", "5月~10月", "10月~1年3月", "1年3月~1年8月", "1年8月~2年1月", "2年1月~2年半", "2年半以上"}),
        row({"6月以内", "6月~1年", "1年~1年半", "1年半~2年", "2年~2年半", "2年半~3年", "3年以上"}),
        row({"1年以内", "1年~2年", "2年~3年", "3年~4年", "4年~5年", "5年~6年", "6年以上"}),
    };
    ASSERT_EQ(agingIntervalNames(), row({"1月", "2月", "3月", "4月", "5月", "6月", "1年"}));
    for (int i = 0; i < captions.size(); ++i) {
        const BookLayout layout = bkagestatLayout(i);
        EXPECT_EQ(layout.key, QStringLiteral("bkagestat"));
        QStringList names;
        QList<int> widths;
        for (const BookLayoutColumn &column : layout.columns) {
            names.append(column.caption);
            widths.append(column.width);
        }
        // Ten columns: number, name, the seven brackets, then the total.
        EXPECT_EQ(names, row({"序号", "名称及编码"}) + captions[i] + row({"合计"})) << i;
        EXPECT_EQ(widths, (QList<int>{34, 188, 89, 89, 89, 89, 89, 89, 89, 89}));
        EXPECT_EQ(layout.columns[0].align, BookAlign::Center);
        EXPECT_EQ(layout.columns[1].align, BookAlign::Left);
        EXPECT_EQ(layout.columns[9].align, BookAlign::Right);
    }
}

TEST(AgingBrackets, BoundariesAreCalendarMonthsBackClippedToTheMonth)
{
    struct Case {
        QDate base;
        int interval;
        std::array<QDate, 6> t;
    };
    // Each boundary lies a whole number of intervals back. When that month is shorter, the day is
    // clipped to the month's last day: 05-31 gives 04-30, and 2016-02-29 gives 2015-02-28 but
    // 2012-02-29.
    const QList<Case> cases = {
        {QDate(2015, 5, 31), 0,
         {QDate(2015, 4, 30), QDate(2015, 3, 31), QDate(2015, 2, 28), QDate(2015, 1, 31), QDate(2014, 12, 31), QDate(2014, 11, 30)}},
        {QDate(2015, 8, 31), 1,
         {QDate(2015, 6, 30), QDate(2015, 4, 30), QDate(2015, 2, 28), QDate(2014, 12, 31), QDate(2014, 10, 31), QDate(2014, 8, 31)}},
        {QDate(2016, 2, 29), 6,
         {QDate(2015, 2, 28), QDate(2014, 2, 28), QDate(2013, 2, 28), QDate(2012, 2, 29), QDate(2011, 2, 28), QDate(2010, 2, 28)}},
        {QDate(2015, 6, 15), 5,
         {QDate(2014, 12, 15), QDate(2014, 6, 15), QDate(2013, 12, 15), QDate(2013, 6, 15), QDate(2012, 12, 15), QDate(2012, 6, 15)}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(agingBoundaries(c.base, c.interval), c.t) << c.base.toString(Qt::ISODate).toStdString() << ' ' << c.interval;

    // A date on a boundary is in the younger bracket; dates after the base date in the first.
    const std::array<QDate, 6> t = agingBoundaries(QDate(2016, 3, 1), 6);
    EXPECT_EQ(agingBracket(t, QDate(2017, 1, 1)), 0);
    EXPECT_EQ(agingBracket(t, QDate(2015, 3, 1)), 0);
    EXPECT_EQ(agingBracket(t, QDate(2015, 2, 28)), 1);
    EXPECT_EQ(agingBracket(t, QDate(2010, 3, 1)), 5);
    EXPECT_EQ(agingBracket(t, QDate(2010, 2, 28)), 6);
}

TEST(AgingBrackets, LinesAreNormalisedThenOffsetOldestFirst)
{
    // A one-month interval from 06-30: t runs 05-30, 04-30, 03-30, and so on.
    const std::array<QDate, 6> t = agingBoundaries(QDate(2015, 6, 30), 0); // 05-30, 04-30, 03-30, …
    const auto money = [](const char *text) { return Money::parseOrZero(QString::fromLatin1(text)); };
    struct Case {
        const char *what;
        std::vector<AgingLine> lines;
        bool debitSide;
        std::array<const char *, 7> brackets;
    };
    // First case: the 120 credit takes all 100 of January and 20 of 06-01. The 20 left at 06-01,
    // after 05-30, fall in bracket 0. Second case: the 30 debit takes 30 of the oldest credit,
    // leaving 70 at 04-01, between 03-30 and 04-30, so bracket 2. Fourth case: -30 / -50 becomes
    // debit 50 and credit 30; with the 5 credit, 15 are left.
    const QList<Case> cases = {
        {"credit consumes the oldest debits",
         {{QDate(2015, 6, 1), money("40"), money("0")}, {QDate(2015, 1, 1), money("100"), money("0")},
          {QDate(2015, 4, 10), money("0"), money("120")}},
         true, {"20", "", "", "", "", "", ""}},
        {"the credit side alike",
         {{QDate(2015, 6, 1), money("0"), money("40")}, {QDate(2015, 4, 1), money("0"), money("100")},
          {QDate(2015, 1, 1), money("30"), money("0")}},
         false, {"40", "", "70", "", "", "", ""}},
        {"a negative credit is a debit, a negative debit a credit",
         {{QDate(2015, 6, 1), money("10"), money("-5")}, {QDate(2015, 5, 1), money("-20"), money("0")}},
         true, {"", "", "", "", "", "", ""}},
        {"both negative: exchanged",
         {{QDate(2015, 6, 1), money("-30"), money("-50")}, {QDate(2015, 3, 1), money("0"), money("5")}},
         true, {"15", "", "", "", "", "", ""}},
        {"more credit than debit leaves nothing",
         {{QDate(2015, 6, 1), money("10"), money("0")}, {QDate(2015, 6, 2), money("0"), money("10.01")}},
         true, {"", "", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        // The total must equal the sum of the seven brackets.
        const AgingFigures f = ageLines(c.lines, t, c.debitSide);
        Money total;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(f.brackets[size_t(i)], money(c.brackets[size_t(i)])) << c.what << " bracket " << i;
            total += money(c.brackets[size_t(i)]);
        }
        EXPECT_EQ(f.total, total) << c.what;
    }
}

TEST(AgingBrackets, AmountsInYuanOrTenThousands)
{
    const auto text = [](const char *amount, int factor) {
        return agingAmountText(Money::parseOrZero(QString::fromLatin1(amount)), factor).toStdString();
    };
    // 123,456 / 10,000 = 12.3456 shows as 12.35.
    EXPECT_EQ(text("123456", 10000), "12.35");
    EXPECT_EQ(text("123456", 1), "123,456.00");
    EXPECT_EQ(text("0", 10000), "");
    EXPECT_EQ(text("0", 1), "");
    // 0.00499999 in ten thousands rounds to 0.00 but is still shown, since only zero gives an
    // empty cell.
    EXPECT_EQ(text("49.9999", 10000), "0.00"); // not zero, below half a hundredth
    EXPECT_EQ(text("50", 10000), "0.01");      // half away from zero, rounded once
    EXPECT_EQ(text("-50", 10000), "-0.01");
    // 1,234,567.890123 rounds to 1,234,567.89 with thousands separators.
    EXPECT_EQ(text("12345678901.23", 10000), "1,234,567.89");
}

// ---- the analysis on a book

class Aging : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override
    {
        std::optional<ServerLogin> server;
        if (GetParam() == BackendKind::MySql) {
            CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
            server = login;
        }
        m_server = openEmptyBook(m_db, server, m_folder, QStringLiteral("aging.mdb"));
        makeMinimalBook(m_db);
        fillAgingBook(m_db);
    }

    AgingAnalysis analyse(const char *account, const QDate &base, std::function<void(AgingOptions &)> more = {})
    {
        // Amounts in yuan unless more changes them. Other options keep their defaults, such as the
        // one-month interval.
        AgingOptions options;
        options.cataid = key(account);
        options.base = base;
        options.unitFactor = 1;
        if (more)
            more(options);
        return agingAnalysis(m_db, options);
    }

    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_server;
    Db m_db{QStringLiteral("aging-test")};
};

TEST_P(Aging, PerCustomerAtAMonthEnd)
{
    // 甲: the credit of 1,200.00 takes the opening 1,000.00 and 200.00 of the debit of 04-20.
    // 乙: 400.00 of credits take 03-20 down to 100.00; 03-30 and 04-30 lie on t3 and t2.
    // 丙: more credit than debit; 丁: a debit after the base date, its next-year opening row left
    // out; 戊 in 元 and in 万元. The void voucher, the other class's item and 11221 count nowhere.
    const QList<QStringList> yuan = {
        row({"1", "0101_客户/甲公司", "", "", "300.00", "", "", "", "", "300.00"}),
        row({"2", "0102_客户/乙公司", "", "300.00", "200.00", "100.00", "", "", "", "600.00"}),
        row({"3", "0103_客户/丙公司", "", "", "", "", "", "", "", ""}),
        row({"4", "0104_客户/丁公司", "80.00", "", "", "", "", "", "", "80.00"}),
        row({"5", "0105_客户/戊公司", "", "", "", "123,456.00", "", "", "", "123,456.00"}),
        row({"6", "总计：", "80.00", "300.00", "500.00", "123,556.00", "", "", "", "124,436.00"}),
    };
    // Five combinations: items 0101 to 0105 of 1122. 庚 of class 011 is not among them. Column 4
    // holds the third bracket, 2月~3月.
    const AgingAnalysis result = analyse("1/1122", kJune30, [](AgingOptions &o) { o.item1 = true; });
    EXPECT_EQ(result.rows, yuan) << show(result.rows);
    EXPECT_EQ(result.combinations, 5);
    EXPECT_EQ(result.layout.columns[4].caption, QStringLiteral("2月~3月"));

    const QList<QStringList> tenThousands = {
        row({"1", "0101_客户/甲公司", "", "", "0.03", "", "", "", "", "0.03"}),
        row({"2", "0102_客户/乙公司", "", "0.03", "0.02", "0.01", "", "", "", "0.06"}),
        row({"3", "0103_客户/丙公司", "", "", "", "", "", "", "", ""}),
        row({"4", "0104_客户/丁公司", "0.01", "", "", "", "", "", "", "0.01"}),
        row({"5", "0105_客户/戊公司", "", "", "", "12.35", "", "", "", "12.35"}),
        row({"6", "总计：", "0.01", "0.03", "0.05", "12.36", "", "", "", "12.44"}),
    };
    // Cells are converted from yuan on their own. The total cell is 124,436.00 / 10,000 = 12.44,
    // not the 12.45 the rounded row totals would add up to.
    const AgingAnalysis inTenThousands = analyse("1/1122", kJune30, [](AgingOptions &o) {
        o.item1 = true;
        o.unitFactor = 10000;
    });
    EXPECT_EQ(inTenThousands.rows, tenThousands) << show(inTenThousands.rows);
}

TEST_P(Aging, ThirtyFirstAfterShorterMonthsAndLinesAfterTheBase)
{
    // t1 = 04-30 (April has no 31st), t2 = 03-31, t3 = 02-28: 乙's 04-30 is a month old at most,
    // 03-30 falls before t2. The credit of 06-10 after the base date still offsets 甲.
    const AgingAnalysis result = analyse("1/1122", kMay31, [](AgingOptions &o) { o.item1 = true; });
    ASSERT_EQ(result.rows.size(), 6) << show(result.rows);
    EXPECT_EQ(result.rows[0], row({"1", "0101_客户/甲公司", "", "300.00", "", "", "", "", "", "300.00"}));
    EXPECT_EQ(result.rows[1], row({"2", "0102_客户/乙公司", "300.00", "", "300.00", "", "", "", "", "600.00"}));
    EXPECT_EQ(result.rows[3], row({"4", "0104_客户/丁公司", "80.00", "", "", "", "", "", "", "80.00"}));
    EXPECT_EQ(result.rows[4], row({"5", "0105_客户/戊公司", "", "", "123,456.00", "", "", "", "", "123,456.00"}));
}

TEST_P(Aging, WholeAccountOffsetsAcrossItsItems)
{
    // Without items every line of 1122 (the other class's item too) is one stream: 1,750.00 of
    // credits take the opening, 03-20 and 250.00 of 03-25. 11221 is a sibling, not a child.
    const QList<QStringList> expected = {
        row({"1", "1122_应收账款", "80.00", "455.00", "700.00", "123,206.00", "", "", "", "124,441.00"}),
        row({"2", "总计：", "80.00", "455.00", "700.00", "123,206.00", "", "", "", "124,441.00"}),
    };
    // The 1,750.00 of credits take the 1,000.00 opening, 500.00 of 03-20 and 250.00 of 03-25.
    // Bracket 3 keeps 123,206.00. Bracket 2 has 200.00 + 500.00, bracket 1 has 300.00 + 100.00 +
    // 55.00 = 455.00, and bracket 0 has the 80.00 of 07-15.
    const AgingAnalysis result = analyse("1/1122", kJune30);
    EXPECT_EQ(result.rows, expected) << show(result.rows);

    // A parent: a row per sub-account in code order, with its opening row.
    const QList<QStringList> parent = {
        row({"1", "122101_其他应收款/职工借款", "", "", "", "400.00", "", "", "", "400.00"}),
        row({"2", "122102_其他应收款/押金", "", "", "60.00", "", "", "", "", "60.00"}),
        row({"3", "总计：", "", "", "60.00", "400.00", "", "", "", "460.00"}),
    };
    // 122101's opening of 03-01 lies before 03-30, so bracket 3. 122102's 60.00 of 04-15 is in
    // bracket 2. Ticking item1 on an account without classes changes nothing here.
    const AgingAnalysis subAccounts = analyse("1/1221", kJune30, [](AgingOptions &o) { o.item1 = true; });
    EXPECT_EQ(subAccounts.rows, parent) << show(subAccounts.rows);

    // Nothing posted: no rows, not even the total.
    EXPECT_TRUE(analyse("1/1122/999", kJune30).rows.isEmpty());
}

TEST_P(Aging, CreditSide)
{
    // 2203 甲: 80.00 of debit takes 80.00 of the credit of 04-25. 丙: the opening credit and the red
    // debit of 05-12, which is a credit.
    const QList<QStringList> credit = {
        row({"1", "0101_客户/甲公司", "", "120.00", "", "", "", "", "", "120.00"}),
        row({"2", "0103_客户/丙公司", "50.00", "", "300.00", "", "", "", "", "350.00"}),
        row({"3", "总计：", "50.00", "120.00", "300.00", "", "", "", "", "470.00"}),
    };
    // 甲: the 80.00 debit leaves 120.00 of the 04-25 credit, between 03-31 and 04-30. 丙: the 300.00
    // opening of 03-01 is in bracket 2 and the red 50.00 of 05-12 in bracket 0.
    const AgingAnalysis result = analyse("2/2203", kMay31, [](AgingOptions &o) {
        o.item1 = true;
        o.debitSide = false;
    });
    EXPECT_EQ(result.rows, credit) << show(result.rows);

    // The debit side of the same account: rows without figures and the total row.
    const QList<QStringList> debit = {
        row({"1", "0101_客户/甲公司", "", "", "", "", "", "", "", ""}),
        row({"2", "0103_客户/丙公司", "", "", "", "", "", "", "", ""}),
        row({"3", "总计：", "", "", "", "", "", "", "", ""}),
    };
    // The debit side is the default. Here both items keep their rows with empty cells, and the
    // total row stays too.
    EXPECT_EQ(analyse("2/2203", kMay31, [](AgingOptions &o) { o.item1 = true; }).rows, debit);
}

TEST_P(Aging, OpeningRowsOfTheStartYear)
{
    // The start date from a11 (2015-03-01) or given: the opening rows dated in that year, whatever
    // the day. Another year's start takes that year's rows instead.
    const auto first = [&](const QDate &start) -> QString {
        // Reads the total cell of the first and fourth rows, 甲's and 丁's, in a single text.
        const AgingAnalysis result = analyse("1/1122", kJune30, [&](AgingOptions &o) {
            o.item1 = true;
            o.startDate = start;
        });
        return result.rows.value(0).value(9) + QLatin1Char('/') + result.rows.value(3).value(9);
    };
    // No start date given takes the book's start, with the same result as 2015-03-01.
    EXPECT_EQ(first(QDate()), QStringLiteral("300.00/80.00"));
    EXPECT_EQ(first(QDate(2015, 3, 1)), QStringLiteral("300.00/80.00"));
    // In 2016 甲's opening row is gone (the credit exceeds its debit) and 丁's 999.00 of 2016-01-01 counts.
    EXPECT_EQ(first(QDate(2016, 1, 1)), QStringLiteral("/1,079.00"));
}

// Each Aging test runs once per store. The suffixes are Embedded and MariaDB.
INSTANTIATE_TEST_SUITE_P(Backends, Aging, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const ::testing::TestParamInfo<BackendKind> &info) {
                             return info.param == BackendKind::MySql ? std::string("MariaDB") : std::string("Embedded");
                         });

// ---- the dialog and the command

class AgingCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("aging.mdb")));
        params.createFile = true;
        m_dmdata.mycon().open(params);
        makeMinimalBook(m_dmdata.mycon());
        fillAgingBook(m_dmdata.mycon());
        m_dmdata.activetable();
        // Unexpected prompts, as handed to the failure handler, fail the test.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    }

    QList<QStringList> vtstatRows() const { return tableTexts(m_dmdata.vtstat()); }

    TempFolder m_folder;
    Tdmdata m_dmdata;
    // The session is given a date function fixed at 2015-06-30, which the dialog shows as its base
    // date.
    Session m_session{[] { return QDate(2015, 6, 30); }};
    ScriptedPrompter m_prompter;
    StatController m_stat{m_dmdata, m_session, m_prompter};
};

TEST_F(AgingCommand, DialogFollowsTheAccountAndKeepsItsChoices)
{
    // The dialog opens on one-month intervals, ten thousands and the debit side. Its captions
    // follow each choice.
    BkageoptDialog &dialog = m_stat.agingDialog();
    EXPECT_EQ(dialog.dialogName(), QStringLiteral("Tfrmaging"));
    EXPECT_EQ(dialog.caption(), QStringLiteral("账龄分析"));
    EXPECT_EQ(dialog.baseDate(), QDate(2015, 6, 30));
    EXPECT_EQ(dialog.intervalText(), QStringLiteral("1月"));
    EXPECT_EQ(dialog.unitCaption(), QStringLiteral("货币:万元"));
    EXPECT_EQ(dialog.sideCaption(), QStringLiteral("分析借方"));
    dialog.setTenThousands(false);
    dialog.setDebitSide(false);
    EXPECT_EQ(dialog.unitCaption(), QStringLiteral("货币:元"));
    EXPECT_EQ(dialog.sideCaption(), QStringLiteral("分析贷方"));

    // Item box 1 is off until an account with a class is picked. 1122 has class 01 but no second
    // class, so box 2 stays off and ignores ticks.
    EXPECT_FALSE(dialog.isItemEnabled(1));
    ASSERT_TRUE(dialog.pickAccount(QStringLiteral("1122")));
    EXPECT_EQ(dialog.accountName(), QStringLiteral("1122_应收账款"));
    EXPECT_EQ(dialog.className1(), QStringLiteral("01_客户"));
    EXPECT_TRUE(dialog.isItemEnabled(1));
    EXPECT_FALSE(dialog.isItemEnabled(2));
    dialog.setItemChecked(1, true);
    dialog.setItemChecked(2, true);
    EXPECT_TRUE(dialog.isItemChecked(1));
    EXPECT_FALSE(dialog.isItemChecked(2));

    // A parent account without classes: the box goes off and its name empty. An unknown code
    // (with a quote) changes nothing.
    ASSERT_TRUE(dialog.pickAccount(QStringLiteral("1221")));
    // 1221 has no class, so box 1 goes off and unticked.
    EXPECT_FALSE(dialog.isItemEnabled(1));
    EXPECT_FALSE(dialog.isItemChecked(1));
    EXPECT_TRUE(dialog.className1().isEmpty());
    // An unknown code with a quote is refused with the prompt below. The account picked before
    // stays.
    EXPECT_FALSE(dialog.pickAccount(QStringLiteral("99'9")));
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("没有这个会计科目：99'9"));
    EXPECT_EQ(dialog.cataid(), key("1/1221"));
    ASSERT_TRUE(dialog.pickAccount(QStringLiteral("1122")));
    EXPECT_FALSE(dialog.isItemChecked(1)); // unticked when it was disabled

    // The options carry the yuan unit and credit side chosen above.
    const AgingOptions options = dialog.options();
    EXPECT_EQ(options.unitFactor, 1);
    EXPECT_FALSE(options.debitSide);
    EXPECT_EQ(&m_stat.agingDialog(), &dialog);
}

TEST_F(AgingCommand, TheButtonPicksFromTheChartWhenOneIsSetAndTakesTheTypedCodeOtherwise)
{
    // Without the chart window the button takes the code typed, also as shown ("code_name").
    BkageoptDialog &typed = m_stat.agingDialog();
    // With no chart picker set, the button reads the typed text, also in the shown "code_name"
    // form.
    typed.browseAccount(QStringLiteral("1122_应收账款"));
    EXPECT_EQ(typed.cataid(), key("1/1122"));

    // A second controller with a picker that answers "1221" first, then nothing.
    StatController withChart{m_dmdata, m_session, m_prompter};
    QStringList answers{QStringLiteral("1221"), QString()};
    int asked = 0;
    withChart.setAccountWindowPicker([&]() -> std::optional<QString> {
        const QString answer = answers.value(asked++);
        return answer.isEmpty() ? std::nullopt : std::optional<QString>(answer);
    });
    BkageoptDialog &dialog = withChart.agingDialog();
    // The chart's answer wins over the typed "1122".
    dialog.browseAccount(QStringLiteral("1122"));
    EXPECT_EQ(dialog.cataid(), key("1/1221")); // the chart's choice, not the text
    dialog.browseAccount(QString());             // closed without a choice: nothing changes
    EXPECT_EQ(dialog.cataid(), key("1/1221"));
    // Each press asked the picker once.
    EXPECT_EQ(asked, 2);
}

TEST_F(AgingCommand, FillsTheGridWithCaptionAndLayout)
{
    // The book's start date for the opening rows.
    m_session.buildbookdate = QDate(2015, 3, 1);
    m_prompter.answerDialog([](DialogController &d) {
        auto &dialog = static_cast<BkageoptDialog &>(d);
        dialog.setBaseDate(QDate(2015, 5, 31));
        dialog.setInterval(0);
        dialog.pickAccount(QStringLiteral("1122"));
        dialog.setItemChecked(1, true);
        dialog.pressOk();
    });
    m_stat.bookageExecute();
    // The caption names account and class, base date, interval and unit.
    EXPECT_EQ(m_stat.lbstat(), QStringLiteral("账龄分析：1122_应收账款(01_客户)[基准日:2015-05-31][间隔天数:1月][货币单位:万元]"));
    EXPECT_EQ(m_stat.layoutKey(), QStringLiteral("bkagestat"));
    EXPECT_EQ(m_session.booktype, QStringLiteral("bkagestat"));
    EXPECT_EQ(m_dmdata.vtstat().fieldCount(), 10);
    const QList<QStringList> rows = vtstatRows();
    ASSERT_EQ(rows.size(), 6) << show(rows);
    // 乙 at 05-31 in ten thousands: 300.00 gives 0.03 in brackets 0 and 2, totalling 0.06.
    EXPECT_EQ(rows[1], row({"2", "0102_客户/乙公司", "0.03", "", "0.03", "", "", "", "", "0.06"}));
    EXPECT_TRUE(StatController::isTotalRow(m_dmdata.vtstat(), 5));

    // The dialog kept its choices; 元, 2月 and the whole account this time.
    m_prompter.answerDialog([](DialogController &d) {
        // The second run finds the account and tick of the first.
        auto &dialog = static_cast<BkageoptDialog &>(d);
        EXPECT_EQ(dialog.cataid(), key("1/1122"));
        EXPECT_TRUE(dialog.isItemChecked(1));
        dialog.setItemChecked(1, false);
        dialog.setInterval(1);
        dialog.setTenThousands(false);
        dialog.pressOk();
    });
    m_stat.bookageExecute();
    // With the item unticked, the caption drops the class part and the grid has the account row
    // and the total.
    EXPECT_EQ(m_stat.lbstat(), QStringLiteral("账龄分析：1122_应收账款[基准日:2015-05-31][间隔天数:2月][货币单位:元]"));
    // Column 3 holds the second bracket of the two-month interval.
    EXPECT_EQ(m_stat.columns()[3].caption, QStringLiteral("2月~4月"));
    ASSERT_EQ(vtstatRows().size(), 2);
    EXPECT_EQ(vtstatRows()[0][1], QStringLiteral("1122_应收账款"));
}

TEST_F(AgingCommand, CancelOrNoAccountLeavesTheGridAlone)
{
    // OK with no account picked and Exit after picking both leave the page as it was, with no
    // information prompt.
    m_prompter.answerDialog([](DialogController &d) { static_cast<BkageoptDialog &>(d).pressOk(); });
    m_stat.bookageExecute();
    m_prompter.answerDialog([](DialogController &d) {
        auto &dialog = static_cast<BkageoptDialog &>(d);
        dialog.pickAccount(QStringLiteral("1122"));
        dialog.pressExit();
    });
    m_stat.bookageExecute();
    EXPECT_TRUE(m_stat.lbstat().isEmpty());
    EXPECT_TRUE(m_stat.layoutKey().isEmpty());
    EXPECT_TRUE(m_prompter.records(PromptKind::Info).isEmpty());
}

// ---- corvane-cli stat aging

class AgingCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The book file is made and closed before each test, so the command line can open it.
        Db db(QStringLiteral("agingcli-maker"));
        DbParams params = accessParams(m_path);
        params.createFile = true;
        db.open(params);
        makeMinimalBook(db);
        fillAgingBook(db);
    }

    CliRun run(const QStringList &arguments)
    {
        // Every run adds the book, user admin and password 739 after the test's own arguments. The
        // settings file is kept in the temporary folder.
        const QStringList all = QStringList{QStringLiteral("stat"), QStringLiteral("aging")} + arguments
                                + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                              QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")};
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    TempFolder m_folder;
    // Declared after m_folder, so the folder exists when the path is taken from it.
    QString m_path = m_folder.file(QStringLiteral("aging.mdb"));
};

TEST_F(AgingCli, PrintsTheGrid)
{
    // The same analysis as CreditSide. It is printed as tab-separated lines with the header row
    // first.
    const CliRun result = run({"--item1", "--yuan", "--credit", "--account", "2203", "--base", "2015-05-31"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("序号\t名称及编码\t1月以内\t1月~2月\t2月~3月\t3月~4月\t4月~5月\t5月~6月\t6月以上\t合计"),
                           QStringLiteral("1\t0101_客户/甲公司\t\t120.00\t\t\t\t\t\t120.00"),
                           QStringLiteral("2\t0103_客户/丙公司\t50.00\t\t300.00\t\t\t\t\t350.00"),
                           QStringLiteral("3\t总计：\t50.00\t120.00\t300.00\t\t\t\t\t470.00")}))
        << result.out.toStdString();

    // With a one-year interval from 2015-06-30, every 1122 line falls after 2014-06-30. 124,441.00
    // then shows as 12.44 in bracket 0 in the default ten thousands.
    const CliRun year = run({"--account", "1122", "--base", "2015-06-30", "--interval", "1年"});
    ASSERT_EQ(year.exitCode, 0) << year.err.toStdString();
    EXPECT_EQ(year.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(1),
              QStringLiteral("1\t1122_应收账款\t12.44\t\t\t\t\t\t\t12.44"));
}

TEST_F(AgingCli, RefusesUnusableArguments)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // Exit code 2 for missing or malformed arguments, including an interval not among the names.
    // Exit code 1 when the book refuses the request.
    const QList<Case> cases = {
        {{"--base", "2015-05-31"}, 2, QStringLiteral("请用 --account 指定科目编码")},
        {{"--account", "1122", "--base", "2015-05-32"}, 2, QStringLiteral("请用 --base YYYY-MM-DD 指定基准日")},
        {{"--account", "1122", "--base", "2015-05-31", "--interval", "7月"}, 2, {}},
        {{"--account", "9'9", "--base", "2015-05-31"}, 1, QStringLiteral("没有这个会计科目：9'9")},
        {{"--item2", "--account", "1122", "--base", "2015-05-31"}, 1, QStringLiteral("会计科目没有要求辅助2核算！")},
    };
    for (const Case &c : cases) {
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // No case prints anything on standard output.
        EXPECT_TRUE(result.out.isEmpty()) << c.arguments.join(' ').toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(result.err, c.message);
        }
    }
}

} // namespace
