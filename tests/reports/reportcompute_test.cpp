// "计算报表数据", "刷新报表数据" and "保存到存档报表" on a real book: references resolved to any depth
// in dependency order, cycles marked in every cell on them, one evaluation per distinct function
// token, the refusals, a failed write leaving the previous computation whole, and archiving.
#include "reports/formulabook.h"
#include "reports/repdate.h"
#include "reports/reportbook.h"
#include "reports/reportcompute.h"
#include "reports/reportdata.h"
#include "reports/reportcatalogue.h"
#include "reports/reportformula.h"
#include "reports/reportgrid.h"
#include "app/worktable.h"
#include "storage/bookidentity.h"
#include "storage/sqltext.h"

#include <gtest/gtest.h>

namespace {

using Cells = QMap<int, QString>; // column → text

// Adds a controller for the data commands that takes its period dialog from m_dialog. It also
// counts each function-token evaluation and each progress call.
class ReportCompute : public ReportBook {
protected:
    void SetUp() override
    {
        ReportBook::SetUp();
        formulabook::fill(db());
        addCategory(nullptr, QStringLiteral("A"), QStringLiteral("月报"), true);
        m_page.treea08Click(0);
        // The wrapper counts evaluations per token text, then hands the token to getfuncvaluenew.
        m_data.setFunctionEvaluator([this](const QString &token, const QDate &d1, const QDate &d2) {
            ++m_evaluations[token];
            return getfuncvaluenew(db(), token, d1, d2);
        });
        // Records the total given at the start, one count per step, and the end. Tests can then
        // check that the steps match the total and that the end is reported even after a failure.
        m_data.setProgress({[this](int total) { m_progressTotal = total; }, [this] { ++m_progressSteps; },
                            [this] { m_progressEnded = true; }});
        m_prompter.clear();
    }

    // A report made from tab-separated text as the paste and the command line make it.
    void newReport(const QString &text, const QString &name = QStringLiteral("资产负债表"))
    {
        ASSERT_TRUE(m_page.createReportFromText(text, QStringLiteral("01"), name, QStringLiteral("甲公司")))
            << m_prompter.transcript().toStdString();
        m_prompter.clear();
    }

    // "计算报表数据" with the period entered in the dialog.
    void compute(const QDate &from, const QDate &to)
    {
        // The answer fills in both dates and presses OK on the dialog that repdata shows.
        m_prompter.answerDialog([=](DialogController &shown) {
            auto &dialog = static_cast<RepdateDialog &>(shown);
            dialog.setStartDate(from);
            dialog.setEndDate(to);
            dialog.pressOk();
        });
        m_data.repdata();
    }

    // The stored value columns of the report's rows, non-empty cells only.
    QList<Cells> storedValues(const QString &table = QStringLiteral("a07"))
    {
        QList<Cells> rows;
        // Ordered by repid and then sn, so rows come in report order. Cells are keyed by columns 1
        // to kReportColumns, and empty ones are left out so that expectations list only filled
        // cells.
        for (const DbRow &row : db().query(QStringLiteral("select * from ") + table + QStringLiteral(" order by repid,sn"))) {
            Cells cells;
            for (int column = 1; column <= kReportColumns; ++column) {
                if (!row.text(valueField(column)).isEmpty())
                    cells.insert(column, row.text(valueField(column)));
            }
            rows.append(cells);
        }
        return rows;
    }

    std::pair<QDate, QDate> storedPeriod()
    {
        // a0608 and a0609 hold the start and end of the last computed period.
        const DbRow row = *db().queryOne(QStringLiteral("select a0608,a0609 from a06"));
        return {row.date(0), row.date(1)};
    }

    // Declared before m_data, whose factory returns this same dialog each time, so the dialog
    // keeps its values between commands.
    RepdateDialog m_dialog{QDate(2020, 1, 1), QDate(2026, 5, 20)};
    ReportDataController m_data{m_page, m_dmdata, m_prompter, [this]() -> RepdateDialog & { return m_dialog; }};
    QMap<QString, int> m_evaluations;
    int m_progressTotal = -1;
    int m_progressSteps = 0;
    bool m_progressEnded = false;
};

const QString kCycle = QStringLiteral("*循环调用");

TEST_F(ReportCompute, ResolvesReferencesToAnyDepthAndMarksEveryCellOfACycle)
{
    // Column 1: a chain of four levels, a two-cell cycle, a missing row read as 0.
    // Column 2: a three-cell cycle (one of them with a function), a self-reference, cells reading them.
    // Column 3: plain text, a duplicate function token, arithmetic the evaluator rejects.
    newReport(QStringLiteral("={QM.JF.YE,1001,,,}\t=[2,2]\t货币资金\n"
                             "=[1,1]*2\t=[3,2]\t=1/0\n"
                             "=[2,1]+[1,1]\t=[1,2]+{BQ.DF.HJ,6001,,,}\t={QM.JF.YE,1001,,,}/{QM.JF.YE,1001,,,}\n"
                             "=[3,1]\t=[4,2]+1\t=[4,1]-[3,3]\n"
                             "=[6,1]+1\t=[1,2]+[1,1]\n"
                             "=[5,1]\t=[2,3]\n"
                             "=[1,1]+[9,1]\t =  2*(3+4) \n"));
    compute(formulabook::kFrom, formulabook::kTo);
    // The dialog is the last prompt, so no message followed the computation.
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Dialog) << m_prompter.transcript().toStdString();

    // Column 1 gives 1500, then 1500×2 = 3000, 3000+1500 = 4500, and 4500 again. Rows 5 and 6
    // refer to each other, and row 7 reads the missing row 9 as 0, giving 1500. In column 2, rows
    // 1→2→3→1 form a cycle and row 4 refers to itself, so all are marked. Row 5 keeps its text
    // with the cycle mark and (1500), and row 6 takes row 2's rejected =1/0. In column 3,
    // 1500/1500 = 1, 4500 − 1 = 4499, and the padded 2*(3+4) gives 14.
    const QList<Cells> expected{
        {{1, QStringLiteral("1500")}, {2, kCycle}, {3, QStringLiteral("货币资金")}},
        {{1, QStringLiteral("3000")}, {2, kCycle}, {3, QStringLiteral("=1/0")}},
        {{1, QStringLiteral("4500")}, {2, kCycle}, {3, QStringLiteral("1")}},
        {{1, QStringLiteral("4500")}, {2, kCycle}, {3, QStringLiteral("4499")}},
        {{1, kCycle}, {2, QStringLiteral("=(*循环调用)+(1500)")}},
        {{1, kCycle}, {2, QStringLiteral("=(=1/0)")}},
        {{1, QStringLiteral("1500")}, {2, QStringLiteral("14")}},
    };
    EXPECT_EQ(storedValues(), expected);
    EXPECT_EQ(storedPeriod(), std::make_pair(formulabook::kFrom, formulabook::kTo));
    // The formulas stay; the list and the data tab show the computation at once.
    EXPECT_EQ(db().queryOne(QStringLiteral("select a0701 from a07 where sn=4"))->text(0), QStringLiteral("=[3,1]"));
    EXPECT_EQ(m_page.vta06().date(0, QStringLiteral("a0609")), formulabook::kTo);
    // The report has a title row: row 1 gives the column titles, the data starts with row 2.
    ASSERT_EQ(m_data.valuesModel()->rowCount(), 6);
    EXPECT_EQ(m_data.valuesModel()->data(m_data.valuesModel()->index(2, 1)).toString(), QStringLiteral("4500"));
    EXPECT_EQ(m_data.valuesModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("行"));
    EXPECT_EQ(m_data.valuesModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("1500"));

    // Each distinct token once, however often it occurs.
    EXPECT_EQ(m_evaluations, (QMap<QString, int>{{QStringLiteral("{BQ.DF.HJ,6001,,,}"), 1},
                                                 {QStringLiteral("{QM.JF.YE,1001,,,}"), 1}}));
    EXPECT_GT(m_progressTotal, 0);
    EXPECT_EQ(m_progressSteps, m_progressTotal);
    EXPECT_TRUE(m_progressEnded);
}

TEST_F(ReportCompute, RefusesWithoutAReportWhileEditingAndForAStartAfterTheEnd)
{
    // With no report in the list, both computing and archiving are refused.
    m_data.repdata();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|列表中没有报表！"));
    m_data.savereplist();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|列表中没有报表！"));

    newReport(QStringLiteral("={QM.JF.YE,1001,,,}\n"));
    // modrep puts the report into editing, which blocks computing; the yes answers the question
    // that refreshrep01 asks.
    m_page.modrep();
    m_data.repdata();
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|报表在编辑状态不能计算报表数据！"));
    m_prompter.answer(true);
    m_page.refreshrep01();

    // The dates are swapped, so after the refusal the period, the empty values and the evaluation
    // counts all remain as they were when the report was created.
    compute(QDate(2025, 6, 30), QDate(2025, 4, 1));
    EXPECT_EQ(lastMessage(), QStringLiteral("提示信息|开始日期不能大于截止日期！"));
    EXPECT_EQ(storedPeriod(), std::make_pair(QDate(1899, 1, 1), QDate(1899, 1, 1)));
    EXPECT_EQ(storedValues(), QList<Cells>{Cells{}});
    EXPECT_TRUE(m_evaluations.isEmpty());

    // Nothing has been computed, so archiving is refused and a09 stays empty.
    m_data.savereplist();
    EXPECT_EQ(lastMessage(), QStringLiteral("信息提示|没有计算数据不能存档！"));
    EXPECT_FALSE(db().queryOne(QStringLiteral("select * from a09")));
}

TEST_F(ReportCompute, AFailedWriteLeavesThePreviousComputationWhole)
{
    newReport(QStringLiteral("={QM.JF.YE,1001,,,}\n=[1,1]+1\n"));
    compute(formulabook::kFrom, formulabook::kTo);
    const QList<Cells> first{{{1, QStringLiteral("1500")}}, {{1, QStringLiteral("1501")}}};
    ASSERT_EQ(storedValues(), first);

    // The first quarter gives other values, but the second row's write fails.
    db().exec(QStringLiteral("create trigger refuse before update on a07 when new.sn=2 "
                             "begin select raise(abort, '拒绝写入'); end"));
    // Reset so that the next computation shows the end is reported even when the write fails.
    m_progressEnded = false;
    // Row 1 would get a new value, but the trigger aborts row 2's write. The values, the period
    // and the list all keep the first computation.
    compute(QDate(2025, 1, 1), QDate(2025, 3, 31));
    EXPECT_TRUE(m_prompter.last().text.contains(QStringLiteral("拒绝写入"))) << m_prompter.transcript().toStdString();
    EXPECT_EQ(storedValues(), first);
    EXPECT_EQ(storedPeriod(), std::make_pair(formulabook::kFrom, formulabook::kTo));
    EXPECT_EQ(m_page.vta06().date(0, QStringLiteral("a0608")), formulabook::kFrom);
    EXPECT_TRUE(m_progressEnded);

    db().exec(QStringLiteral("drop trigger refuse"));
    // With the trigger gone, the first quarter gives 1400, and row 2 gives 1400 + 1 = 1401.
    compute(QDate(2025, 1, 1), QDate(2025, 3, 31));
    EXPECT_EQ(storedValues(), (QList<Cells>{{{1, QStringLiteral("1400")}}, {{1, QStringLiteral("1401")}}}));
    EXPECT_EQ(storedPeriod(), std::make_pair(QDate(2025, 1, 1), QDate(2025, 3, 31)));
}

TEST_F(ReportCompute, EveryArchivingCopiesTheHeaderAndTheComputedRows)
{
    // Apostrophes in a cell and in the report name must pass into both archive tables.
    newReport(QStringLiteral("O'Brien 表\t={QM.JF.YE,1001,,,}\n合计\t=[1,2]*2\n"), QStringLiteral("O'Brien's 报表"));
    compute(formulabook::kFrom, formulabook::kTo);
    m_data.savereplist();
    EXPECT_EQ(lastMessage(), QStringLiteral("信息提示|历史报表保存完毕！"));
    // Archiving again adds a second archive rather than replacing the first.
    m_data.savereplist();

    const DbRows archives = db().query(QStringLiteral("select a0601,a0606,a0607,a0608,a0609 from a09"));
    ASSERT_EQ(archives.size(), 2u);
    // Each archive gets its own key, different from the other archive's key and from the report's.
    EXPECT_NE(archives[0].text(0), archives[1].text(0));
    const QString reportKey = m_page.vta06().text(0, QStringLiteral("a0601"));
    for (const DbRow &archive : archives) {
        EXPECT_NE(archive.text(0), reportKey);
        EXPECT_EQ(archive.text(1), QStringLiteral("O'Brien's 报表"));
        EXPECT_EQ(archive.date(3), formulabook::kFrom);
        EXPECT_EQ(archive.date(4), formulabook::kTo);
        EXPECT_EQ(db().query(QStringLiteral("select * from a10 where repid=") + sqlText(archive.text(0))).size(), 2u);
    }
    // The values, not the formulas, twice over.
    const QList<Cells> values{{{1, QStringLiteral("O'Brien 表")}, {2, QStringLiteral("1500")}},
                              {{1, QStringLiteral("合计")}, {2, QStringLiteral("3000")}}};
    // Each archive holds the computed values, not the formulas; the ids are counted to confirm
    // that all four rows were stored.
    EXPECT_EQ(storedValues(QStringLiteral("a10")), values + values);
    EXPECT_EQ(db().query(QStringLiteral("select id from a10")).size(), 4u);
}

TEST(ReportComputeMysql, ComputesAndArchivesTheSameWay)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = testbooks::createMysqlDatabase(*login, serverDatabaseName(testbooks::uniqueBookName()));
    Tdmdata dmdata;
    dmdata.mycon().open(serverParams(BackendKind::MySql, *login, database->name()));
    Db &db = dmdata.mycon();
    testbooks::makeMinimalBook(db);
    formulabook::fill(db);
    dmdata.activetable();
    ScriptedPrompter prompter;
    ReportPageController page(dmdata, prompter);
    // The category is added directly rather than through the page, so page.load must read it
    // before the tree can be clicked.
    ASSERT_TRUE(addReportCategory(db, prompter, {QStringLiteral("A"), QStringLiteral("月报"), {}, true}, QDate(2026, 5, 20)));
    page.load();
    page.treea08Click(0);
    ASSERT_TRUE(page.createReportFromText(QStringLiteral("O'Brien\t={QM.JF.YE,1001,,,}\n\t=[1,2]*2\n\t=[2,2]+[1,2]\n\t=[3,2]\n"),
                                          QStringLiteral("01"), QStringLiteral("表"), QStringLiteral("甲公司")))
        << prompter.transcript().toStdString();
    const QString key = page.vta06().text(0, QStringLiteral("a0601"));
    // computeReport and archiveReport are called directly with the period, without the dialog.
    ASSERT_TRUE(computeReport(db, key, formulabook::kFrom, formulabook::kTo));
    QStringList values;
    for (const ComputedRow &row : loadReportValues(db, key))
        values << row.values[0] + QLatin1Char('|') + row.values[1];
    // The values run 1500, then 1500×2 = 3000, then 3000 + 1500 = 4500, and then 4500 again.
    EXPECT_EQ(values, (QStringList{QStringLiteral("O'Brien|1500"), QStringLiteral("|3000"), QStringLiteral("|4500"),
                                   QStringLiteral("|4500")}));
    EXPECT_EQ(db.queryOne(QStringLiteral("select a0609 from a06"))->date(0), formulabook::kTo);
    ASSERT_TRUE(archiveReport(db, key));
    ASSERT_TRUE(archiveReport(db, key));
    // The first row's O'Brien, with its quote doubled in the SQL literal, is found once in each of
    // the two archives.
    EXPECT_EQ(db.query(QStringLiteral("select * from a10 where a0801='O''Brien'")).size(), 2u);
}

} // namespace
