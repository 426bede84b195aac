// Report formulas on a small book: the 52 balance functions against hand-computed figures, the
// checks of function and reference tokens with their error texts, the auto-transfer evaluator and
// one cell computed alone; on the embedded store and, when configured, on MariaDB.
#include "reports/balancefunctions.h"
#include "reports/formulatext.h"
#include "reports/reportformula.h"
#include "storage/bookidentity.h"
#include "support/testbooks.h"
#include "reports/formulabook.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;
using formulabook::kFrom;
using formulabook::kTo;

// Each test runs on the embedded store and on MariaDB, and the MariaDB run is skipped when no
// server login is configured.
class ReportFormula : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override
    {
        std::optional<ServerLogin> server;
        if (GetParam() == BackendKind::MySql) {
            CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
            server = login;
        }
        // The empty book gets the minimal chart and then formulabook's data.
        m_server = openEmptyBook(m_db, server, m_folder, QStringLiteral("formula.mdb"));
        makeMinimalBook(m_db);
        formulabook::fill(m_db);
    }

    // Evaluates one function token over kFrom to kTo. The result is the figure in parentheses, or
    // a text starting with '*' on error.
    QString value(const QString &token) { return getfuncvaluenew(m_db, token, kFrom, kTo); }

    TempFolder m_folder;
    std::unique_ptr<ServerDatabase> m_server;
    Db m_db{QStringLiteral("reportformula-test")};
};

// A token and the text it must evaluate to.
struct Expected {
    const char *token;
    const char *value;
};

TEST_P(ReportFormula, EveryBalanceFunctionForTheSecondQuarter)
{
    // One row per function of the table, in its order; figures computed by hand from formulabook.h.
    const Expected cases[] = {
        {"{BQ.DF.HJ,6001,,,}", "(300)"},          // the void 9,999 never counts
        {"{BQ.DF.LJ,6001,,,}", "(500)"},          // 200 in February + 300
        {"{BQ.DF.SL.HJ,1405,,,3}", "(2)"},        // March
        {"{BQ.DF.SL.LJ,1405,,,}", "(2)"},
        {"{BQ.JF.HJ,1001,,,}", "(100)"},          // 1001 never takes in 10011
        {"{BQ.JF.LJ,1001,,,}", "(600)"},          // a1508 300 + 200 + 100
        {"{BQ.JF.SL.HJ,1405,,,}", "(5)"},         // the unchecked voucher counts
        {"{BQ.JF.SL.LJ,1405,,,}", "(6)"},         // a1511 1 + 5
        {"{CFL.NC.DF.YE,1122,,,}", "(40)"},
        {"{CFL.NC.JF.YE,1122,,,}", "(100)"},
        {"{CFL.QC.DF.YE,1122,,,}", "(40)"},
        {"{CFL.QC.JF.YE,1122,,,}", "(100)"},
        {"{CFL.QM.DF.YE,1122,,,}", "(140)"},      // 112202: -40 - 100
        {"{CFL.QM.JF.YE,1122,,,}", "(400)"},      // 112201: 100 + 300
        {"{CFL.SNTQ.NC.DF.YE,1122,,,}", "(25)"},
        {"{CFL.SNTQ.NC.JF.YE,1122,,,}", "(60)"},
        {"{CFL.SNTQ.QC.DF.YE,1122,,,}", "(35)"},  // -25 - 10 in March 2024
        {"{CFL.SNTQ.QC.JF.YE,1122,,,}", "(60)"},
        {"{CFL.SNTQ.QM.DF.YE,1122,,,}", "(35)"},
        {"{CFL.SNTQ.QM.JF.YE,1122,,,}", "(60)"},
        {"{NC.DF.SL.YE,1405,,,}", "(-10)"},
        {"{NC.DF.YE,1001,,,}", "(-1000)"},        // a1507 alone
        {"{NC.JF.SL.YE,1405,,,}", "(10)"},
        {"{NC.JF.YE,1001,,,}", "(1000)"},
        {"{QC.DF.SL.YE,1405,,,}", "(-9)"},
        {"{QC.DF.YE,1001,,,}", "(-1400)"},
        {"{QC.JF.SL.YE,1405,,,}", "(9)"},         // 10 + 1 - 2
        {"{QC.JF.YE,1001,,,}", "(1400)"},         // 1000 + 300 - 100 + 200
        {"{QM.DF.SL.YE,1405,,,}", "(-14)"},
        {"{QM.DF.YE,2202,,,}", "(3250)"},         // a credit balance read on the credit side
        {"{QM.JF.SL.YE,1405,,,}", "(14)"},
        {"{QM.JF.YE,1001,,,}", "(1500)"},
        {"{SNTQ.DF.HJ,6001,,,}", "(50)"},
        {"{SNTQ.DF.LJ,6001,,,}", "(50)"},
        {"{SNTQ.DF.SL.HJ,1405,,,}", "(1)"},
        {"{SNTQ.DF.SL.LJ,1405,,,}", "(1.5)"},     // a1512 0.5 + 1
        {"{SNTQ.JF.HJ,6001,,,}", "(60)"},
        {"{SNTQ.JF.LJ,1001,,,}", "(60)"},
        {"{SNTQ.JF.SL.HJ,1405,,,}", "(0)"},
        {"{SNTQ.JF.SL.LJ,1405,,,}", "(0)"},
        {"{SNTQ.NC.DF.SL.YE,1405,,,}", "(-6)"},
        {"{SNTQ.NC.DF.YE,1001,,,}", "(-800)"},
        {"{SNTQ.NC.JF.SL.YE,1405,,,}", "(6)"},
        {"{SNTQ.NC.JF.YE,1001,,,}", "(800)"},
        {"{SNTQ.QC.DF.SL.YE,1405,,,}", "(-5.5)"},
        {"{SNTQ.QC.DF.YE,1001,,,}", "(-810)"},
        {"{SNTQ.QC.JF.SL.YE,1405,,,}", "(5.5)"},
        {"{SNTQ.QC.JF.YE,1001,,,}", "(810)"},
        {"{SNTQ.QM.DF.SL.YE,1405,,,}", "(-4.5)"},
        {"{SNTQ.QM.DF.YE,1001,,,}", "(-860)"},
        {"{SNTQ.QM.JF.SL.YE,1405,,,}", "(4.5)"},
        {"{SNTQ.QM.JF.YE,1001,,,}", "(860)"},
    };
    // There must be exactly one case per balance function, 52 in all.
    ASSERT_EQ(std::size(cases), balanceFunctionNames().size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString token = QString::fromUtf8(cases[i].token);
        // Case i must name function i of the table, so a missing, extra or misplaced function
        // fails at once.
        EXPECT_TRUE(token.startsWith(QLatin1Char('{') + balanceFunctionNames()[int(i)].name + QLatin1Char(','))) << cases[i].token;
        EXPECT_EQ(value(token), QString::fromUtf8(cases[i].value)) << cases[i].token;
    }
}

TEST_P(ReportFormula, MonthsItemsSubtreesAndSigns)
{
    const Expected cases[] = {
        // A month stands for that month of the end date's year; 0 is the period.
        {"{QM.JF.YE,1001,,,0}", "(1500)"},
        {"{QM.JF.YE,1001,,,3}", "(1400)"},       // every voucher up to 31 March
        {"{QC.JF.YE,1001,,,3}", "(1400)"},       // before 1 March: February's 200
        {"{QC.JF.YE,1001,,,2}", "(1200)"},
        {"{QC.JF.YE,1001,,,1}", "(1200)"},       // the opening part alone
        {"{BQ.JF.HJ,1001,,,2}", "(200)"},
        {"{QM.JF.YE,1001,,,12}", "(1470)"},      // the credit of 2 July
        {"{NC.JF.YE,1001,,,7}", "(1000)"},       // the year opening ignores the month
        // A parent takes in its subtree; signs follow the side read, not the account's direction.
        {"{QM.JF.YE,1122,,,}", "(260)"},
        {"{QM.DF.YE,1122,,,}", "(-260)"},
        {"{QM.JF.YE,6001,,,}", "(-400)"},
        {"{QM.JF.YE,1405,,,}", "(650)"},
        {"{QM.JF.YE,10011,,,}", "(77)"},
        {"{QM.JF.YE,1,,,}", "(2487)"},           // the asset class: 1500 + 77 + 260 + 650
        // Items filter the first and the second item column; a class takes in its items.
        {"{QM.JF.YE,,0201,,}", "(400)"},
        {"{QM.JF.YE,,0202,,}", "(-140)"},
        {"{QM.JF.YE,,02,,}", "(260)"},
        {"{QM.JF.YE,,,0301,}", "(400)"},
        {"{QM.JF.YE,1122,0202,,}", "(-140)"},
        {"{QM.JF.YE,1001,0201,,}", "(0)"},
        {"{CFL.QM.DF.YE,,02,,}", "(140)"},       // reclassified per item
        {"{CFL.QM.JF.YE,6001,,,}", "(0)"},
        {"{CFL.QM.DF.YE,6001,,,}", "(400)"},
    };
    for (const Expected &c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.token)), QString::fromUtf8(c.value)) << c.token;
}

TEST_P(ReportFormula, ReclassifiedBalancesOfAnEmptyBookAreZero)
{
    // With a15 and a05 emptied, each reclassified function finds no balance and gives (0) instead
    // of an error.
    m_db.exec(QStringLiteral("delete from a15"));
    m_db.exec(QStringLiteral("delete from a05"));
    for (const char *token : {"{CFL.NC.JF.YE,1122,,,}", "{CFL.QC.DF.YE,1122,,,}", "{CFL.QM.JF.YE,1122,,,}", "{CFL.SNTQ.QM.DF.YE,1122,,,}"})
        EXPECT_EQ(value(QString::fromLatin1(token)), QStringLiteral("(0)")) << token;
}

TEST_P(ReportFormula, LastYearOfAPeriodEndingOnTheLeapDay)
{
    // 2024-02-29 moves to 2023-02-28: the voucher of 1 March 2023 is outside, that of 28 February in.
    formulabook::voucher(m_db, QStringLiteral("202302000001"), QDate(2023, 2, 28),
                         {formulabook::debit(formulabook::cash(), "7"), formulabook::credit(formulabook::revenue(), "7")});
    formulabook::voucher(m_db, QStringLiteral("202303000001"), QDate(2023, 3, 1),
                         {formulabook::debit(formulabook::cash(), "9"), formulabook::credit(formulabook::revenue(), "9")});
    // Only the 7 of 28 February 2023 counts; counting the voucher of 1 March as well would give
    // (16).
    EXPECT_EQ(getfuncvaluenew(m_db, QStringLiteral("{SNTQ.JF.HJ,1001,,,}"), QDate(2024, 2, 1), QDate(2024, 2, 29)),
              QStringLiteral("(7)"));
    EXPECT_EQ(getfuncvaluenew(m_db, QStringLiteral("{SNTQ.QM.JF.YE,1001,,,}"), QDate(2024, 2, 1), QDate(2024, 2, 29)),
              QStringLiteral("(7)"));
}

// Each token fails the first check it breaks, so the cases pin the order of the checks. The order
// is braces, commas, a missing name, empty codes, a non-numeric month, the month range, the name,
// then the account and both item codes against the book.
TEST_P(ReportFormula, FunctionTokenErrorsInTheirOrder)
{
    const Expected cases[] = {
        {"QM.JF.YE,1001,,,}", "*缺少{"},
        {"x{QM.JF.YE,1001,,,}", "*{不在首位"},
        {"{QM.JF.YE,1001,,,", "*缺少}"},
        {"{QM.JF.YE,1001,,,}x", "*}不在末位"},
        {"{QM.JF.YE}x", "*}不在末位"},
        {"{QM.JF.YE,1001,,}", "*,分隔符缺少"},
        {"{,1001,,,}", "*缺少函数名"},
        {"{,,,,x}", "*缺少函数名"},
        {"{QM.JF.YE,,,,}", "*科目码或项目码为空"},
        {"{QM.JF.YE,,,,x}", "*科目码或项目码为空"},
        {"{QM.JF.YE,1001,,,x}", "*月份不是数值"},
        {"{QM.JF.YE,1001,,,,}", "*月份不是数值"},  // a fifth comma lands in the month
        {"{QM.JF.YE,1001,,, 3}", "*月份不是数值"},
        {"{QM.JF.YE,1001,,,13}", "*月份范围错误"},
        {"{QM.JF.YE,1001,,,-1}", "*月份范围错误"},
        {"{qm.jf.ye,1001,,,}", "*函数名错误"},
        {"{QM.JF.YE ,1001,,,}", "*函数名错误"},
        {"{QM.JF.YE, 1001,,,}", "*科目码错误"},   // the leading blank belongs to the code
        {"{QM.JF.YE,1001 ,,,}", "*科目码错误"},
        {"{QM.JF.YE,9999,,,}", "*科目码错误"},
        {"{QM.JF.YE,10'01,,,}", "*科目码错误"},   // a quote is part of the code, never of the statement
        {"{QM.JF.YE,1001,0299,,}", "*辅助1码错误"},
        {"{QM.JF.YE,1001,,0'1,}", "*辅助2码错误"},
    };
    for (const Expected &c : cases)
        EXPECT_EQ(value(QString::fromUtf8(c.token)), QString::fromUtf8(c.value)) << c.token;
}

TEST_P(ReportFormula, CellReferences)
{
    // Report R: row 2 holds a number in column 3, row 3 a failed formula in column 10, row 4
    // column 1 refers to itself, row 5 is empty.
    const auto row = [&](int sn, const QString &column, const QString &text) {
        m_db.exec(QStringLiteral("insert into a07 (id,repid,sn,") + column + QStringLiteral(") values(") + sqlText(GetGUID())
                  + QStringLiteral(",'R',") + QString::number(sn) + QLatin1Char(',') + sqlText(text) + QLatin1Char(')'));
    };
    // Rows go in out of sn order (5 before 3), so a lookup must go by sn.
    row(2, QStringLiteral("a0803"), QStringLiteral("12.5"));
    row(4, QStringLiteral("a0801"), QStringLiteral("=[4,1]+1"));
    row(5, QStringLiteral("a0830"), QString());
    row(3, QStringLiteral("a0810"), QStringLiteral("=(1)+*科目码错误"));
    const Expected cases[] = {
        {"[2,3]", "12.5"},
        {"[4,1]", "*循环调用"},
        {"[5,30]", "0"},
        {"[99,1]", "0"},
        {"[3,10]", "=(1)+*科目码错误"},
        {"2,3]", "*缺少["},
        {"x[2,3]", "*[不在首位"},
        {"[2,3", "*缺少]"},
        {"[2,3]x", "*]不在末位"},
        {"[23]", "*,分隔符缺少"},
        {"[,3]", "*缺少行数"},
        {"[2,]", "*缺少列数"},
        {"[a,3]", "*行不是数值"},
        {"[2,b]", "*列不是数值"},
        {"[0,2]", "*行范围错误"},
        {"[2,0]", "*列范围错误"},
        {"[2,31]", "*列范围错误"},
    };
    // [4,1] refers to itself, so it reports a loop. A missing row or an empty cell reads as 0, and
    // a stored failed formula comes back as stored.
    for (const Expected &c : cases)
        EXPECT_EQ(getcellvaluenew(m_db, QStringLiteral("R"), QString::fromUtf8(c.token)), QString::fromUtf8(c.value)) << c.token;
    // A report key containing quotes matches no report, so the reference reads 0, as for a missing
    // row.
    EXPECT_EQ(getcellvaluenew(m_db, QStringLiteral("R' or '1'='1"), QStringLiteral("[2,3]")), QStringLiteral("0"));
}

TEST_P(ReportFormula, AutoTransferFormulas)
{
    const Expected cases[] = {
        {"= {QM.JF.YE, 1001, , ,}", "1500"},                               // blanks removed
        {"={QM.JF.YE,1001,,,}+{QM.JF.YE,1001,,,}*2", "4500"},
        {"={QM.DF.YE,1001,,,}/3", "-500"},
        {"={BQ.DF.HJ,6001,,,}*0.17", "51"},
        {"={QM.JF.YE,9999,,,}", "={QM.JF.YE,9999错误:科目码,,,}"},
        {"={QM.XX,1001,,,3}+{QM.JF.YE,1001,99,98,}", "={QM.XX错误:函数名,1001,,,3}+{QM.JF.YE,1001,99错误:辅助1码,98错误:辅助2码,}"},
        {"={QM.JF.YE,1001,,,0}+{QM.JF.YE,x,,,}", "={QM.JF.YE,1001,,,}+{QM.JF.YE,x错误:科目码,,,}"},
        {"={QM.JF.YE,1001,,,x}", "={QM.JF.YE,1001,,,x错误:月份}"},
        // Neither account nor item: not the whole book's total, an error.
        {"={BQ.JF.HJ,,,,}", "={BQ.JF.HJ,错误:科目码,,,}"},
        {"={QM.JF.YE}+{QM.JF.YE,1001,,,}", "={QM.JF.YE,错误:科目码,,,}+{QM.JF.YE,1001,,,}"},
        {"={QM.JF.YE,1001,,,}+[1,1]", "=(1500)+[1,1]"},
        {"={QM.JF.YE,1001,,,}/0", "=(1500)/0"},
    };
    // Valid tokens are replaced by their figures and the expression is evaluated, e.g. 300 × 0.17
    // = 51. If any token fails, "错误:" and the failing part follow that part, and good tokens stay
    // tokens with a month of 0 dropped. When only a cell reference or /0 stops evaluation, the
    // figures are substituted in parentheses.
    for (const Expected &c : cases)
        EXPECT_EQ(getfuncvalue(m_db, QString::fromUtf8(c.token), kFrom, kTo), QString::fromUtf8(c.value)) << c.token;
}

TEST_P(ReportFormula, OneCellComputedAlone)
{
    const Expected cases[] = {
        {"={QM.JF.YE,1001,,,}-{QM.DF.YE,2202,,,}", "-1750"},
        {"  ={QM.DF.YE,1001,,,}*-1 ", "1500"},                 // a negative value stays right in parentheses
        {"={QM.JF.YE,1001,,,}+{QM.JF.YE, 1001,,,}", "=(1500)+*科目码错误"},
        {"=1/3", "0.3333"},
        {"=({BQ.JF.HJ,1001,,,}+1)/0", "=((100)+1)/0"},
        {"资产合计", "资产合计"},
        {"", ""},
    };
    // The first case is 1500 − 3250 = −1750. Blanks around the cell are ignored and 1/3 shows as
    // 0.3333. A failed token keeps the expression with the good figures substituted, and text
    // without '=' comes back unchanged.
    for (const Expected &c : cases)
        EXPECT_EQ(evaluateFormulaCell(m_db, QString::fromUtf8(c.token), kFrom, kTo), QString::fromUtf8(c.value)) << c.token;
}

// Names the two runs Embedded and MariaDB in the test output.
INSTANTIATE_TEST_SUITE_P(Backends, ReportFormula, ::testing::Values(BackendKind::Access, BackendKind::MySql),
                         [](const ::testing::TestParamInfo<BackendKind> &info) {
                             return info.param == BackendKind::MySql ? "MariaDB" : "Embedded";
                         });

TEST(BalanceFunctionTable, DispatchFollowsTheNamesAndTheirOrder)
{
    QStringList names;
    for (const BalanceFunctionName &f : balanceFunctionNames())
        names.append(f.name);
    // The dispatch list must match the name table entry for entry, and the names must be sorted.
    EXPECT_EQ(balanceFunctionDispatchNames(), names);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(sorted, names);
    // Lookup needs the full name: the first entry is 0, the last is 51, and the prefix "QM.JF" is
    // not found.
    EXPECT_EQ(balanceFunctionIndex(u"BQ.DF.HJ"), 0);
    EXPECT_EQ(balanceFunctionIndex(u"SNTQ.QM.JF.YE"), 51);
    EXPECT_EQ(balanceFunctionIndex(u"QM.JF"), -1);
}

TEST(FormulaTokens, CollectedLeftToRight)
{
    // collectTokens keeps duplicates in order of appearance and drops an opening brace that is
    // never closed.
    EXPECT_EQ(collectTokens(u"={A,1,,,}+{B}*{A,1,,,}-{open", u'{', u'}'),
              (QStringList{QStringLiteral("{A,1,,,}"), QStringLiteral("{B}"), QStringLiteral("{A,1,,,}")}));
    // distinctTokens drops duplicates and returns the rest sorted, so [1,1] comes before [2,1].
    EXPECT_EQ(distinctTokens(u"=[2,1]+[1,1]+[2,1]", u'[', u']'), (QStringList{QStringLiteral("[1,1]"), QStringLiteral("[2,1]")}));
    // getpos gives the 1-based position of the nth separator: the second comma of "a,b,c" is
    // character 4, and a third comma, which does not exist, gives 0.
    EXPECT_EQ(getpos(u',', u"a,b,c", 2), 4);
    EXPECT_EQ(getpos(u',', u"a,b,c", 3), 0);
}

} // namespace
