// corvane-cli report eval: a formula computed as a report cell, printed as the cell would hold it,
// agreeing with the account statistics of the same period; and its argument checks.
#include "books/accountstat.h"
#include "storage/bookidentity.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "reports/formulabook.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Each test gets a fresh book in a temp folder, holding the data formulabook::fill puts in, and
// runs the command line against it.
class ReportCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        Db db(QStringLiteral("reportcli-maker"));
        DbParams params = accessParams(m_path);
        params.createFile = true;
        db.open(params);
        makeMinimalBook(db);
        formulabook::fill(db);
    }

    // The fixed options give the second quarter of 2025. Any extra arguments go before the
    // formula, which is always the last argument.
    CliRun eval(const QString &formula, const QStringList &more = {})
    {
        const QStringList all = QStringList{QStringLiteral("report"), QStringLiteral("eval"), QStringLiteral("--book"), m_path,
                                            QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"),
                                            QStringLiteral("739"), QStringLiteral("--from"), QStringLiteral("2025-04-01"),
                                            QStringLiteral("--to"), QStringLiteral("2025-06-30")}
                                + more + QStringList{formula};
        // The ini file sits in the temp folder alongside the book.
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("reportcli.mdb"));
};

TEST_F(ReportCli, PrintsTheCellAsTheStatisticsShowIt)
{
    // The statistics of 1001 and 6001 for the same period: closing balance and period figures.
    Db db(QStringLiteral("reportcli-stat"));
    db.open(accessParams(m_path));
    const AccountStatistics stat =
        accountStatistics(db, formulabook::kFrom, formulabook::kTo, QStringLiteral("a1203 in ('1001','6001')"));
    // Two of the three statistic rows are read: row 0 for 1001 and row 1 for 6001.
    ASSERT_EQ(stat.rows.size(), 3);
    const QStringList cash = stat.rows[0];
    const QStringList revenue = stat.rows[1];
    // The statistics show 1,500.00, with a separator and two decimals, while the command prints
    // the same value as 1500.
    ASSERT_EQ(cash[7], QStringLiteral("1,500.00"));
    ASSERT_EQ(revenue[5], QStringLiteral("300.00"));

    CliRun run = eval(QStringLiteral("={QM.JF.YE,1001,,,}"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("1500\n"));
    run = eval(QStringLiteral("={BQ.DF.HJ,6001,,,}"));
    EXPECT_EQ(run.out, QStringLiteral("300\n"));
    // (1500 − 300) / 2 = 600, and 600 × x / 1000 = 1950 holds when the closing credit balance of
    // 2202 is 3250.
    run = eval(QStringLiteral("=({QM.JF.YE,1001,,,}-{BQ.DF.HJ,6001,,,})/2*{QM.DF.YE,2202,,,}/1000"));
    EXPECT_EQ(run.out, QStringLiteral("1950\n"));
}

TEST_F(ReportCli, PrintsAFailedCellWithItsErrorTexts)
{
    // One failed token leaves the whole cell as text. The good token shows in parentheses as
    // (1500), the second token as 月份范围错误 and the third as 科目码错误, and the exit code is still 0.
    const CliRun run = eval(QStringLiteral("={QM.JF.YE,1001,,,}+{QM.JF.YE,10'01,,,13}+{QM.JF.YE,9'9,,,}"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("=(1500)+*月份范围错误+*科目码错误\n"));
    // A cell without a leading = is printed unchanged.
    EXPECT_EQ(eval(QStringLiteral("标题")).out, QStringLiteral("标题\n"));
}

TEST_F(ReportCli, RefusesUnusableArguments)
{
    // A second --from of 2025-07-01, against the --to of 2025-06-30, is expected to end with exit
    // code 2.
    EXPECT_EQ(eval(QStringLiteral("=1"), {QStringLiteral("--from"), QStringLiteral("2025-07-01")}).exitCode, 2);
    const CliRun noFormula = runCli({QStringLiteral("report"), QStringLiteral("eval"), QStringLiteral("--book"), m_path,
                                     QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"),
                                     QStringLiteral("739"), QStringLiteral("--from"), QStringLiteral("2025-04-01"),
                                     QStringLiteral("--to"), QStringLiteral("2025-06-30")},
                                    m_folder.file(QStringLiteral("mycw.ini")));
    // Without a formula the command ends with exit code 2, as it does without dates below.
    EXPECT_EQ(noFormula.exitCode, 2);
    const CliRun noDates = runCli({QStringLiteral("report"), QStringLiteral("eval"), QStringLiteral("--book"), m_path,
                                   QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"),
                                   QStringLiteral("739"), QStringLiteral("=1")},
                                  m_folder.file(QStringLiteral("mycw.ini")));
    EXPECT_EQ(noDates.exitCode, 2);
    // report list, given no book options, must end with a nonzero code.
    EXPECT_NE(runCli({QStringLiteral("report"), QStringLiteral("list")}).exitCode, 0);
}

} // namespace
