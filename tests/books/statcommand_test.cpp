// corvane-cli stat accounts: the grid's rows as tab-separated lines, and its argument checks.
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/session.h"
#include "books/accountstat.h"
#include "books/statbook.h"
#include "masterdata/catafilter.h"
#include "storage/bookidentity.h"
#include "support/clirun.h"
#include "support/tabletexts.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Each test gets a new temporary folder and a new book file built in SetUp, so the command runs
// and gridLines below always read the same figures.
class StatCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection is local to SetUp and lives only while the book is built; the command run
        // and gridLines each open the file again with plain accessParams.
        Db db(QStringLiteral("statcli-maker"));
        DbParams params = accessParams(m_path);
        // createFile is set only here; every later open of m_path uses the parameters unchanged.
        params.createFile = true;
        db.open(params);
        // The statistics data from statbook::fill is added on top of the minimal book, on the same
        // connection.
        makeMinimalBook(db);
        statbook::fill(db);
    }

    CliRun run(const QStringList &arguments)
    {
        // "stat" goes first and the book and login options go last, so a test passes only what
        // follows "stat"; for example {"accounts", "--level", "1"} runs as stat accounts --level 1
        // --book <path> --user admin --password 739.
        const QStringList all = QStringList{QStringLiteral("stat")} + arguments
                                + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                              QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")};
        // The settings file sits in the temporary folder, so each run reads and writes only that
        // folder's mycw.ini.
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    // The rows the statistics page shows for the same period and level, as lines.
    QStringList gridLines(int level)
    {
        // The page side opens the same file the command reads and opens its working tables before
        // the controller is built.
        Tdmdata dmdata;
        dmdata.mycon().open(accessParams(m_path));
        dmdata.activetable();
        Session session;
        // These are the same April 2026 bounds the tests pass as --from and --to.
        session.setPickerValue(QStringLiteral("dtpstat1"), QDate(2026, 4, 1));
        session.setPickerValue(QStringLiteral("dtpstat2"), QDate(2026, 4, 30));
        ScriptedPrompter prompter;
        // The scripted answer fills the filter dialog that catastatExecute opens; it sets only the
        // level, then presses OK.
        prompter.answerDialog([level](DialogController &d) {
            auto &dialog = static_cast<CatafilterDialog &>(d);
            dialog.setLevel(QString::number(level));
            dialog.pressOk();
        });
        StatController stat(dmdata, session, prompter);
        stat.catastatExecute();
        QStringList lines;
        QStringList titles;
        for (const StatColumn &column : stat.columns())
            titles.append(column.caption);
        // The first line is the column captions joined by tabs, which the command prints as its
        // header line.
        lines.append(titles.join(QLatin1Char('\t')));
        // Each vtstat row becomes its cell texts joined by tabs; an empty cell leaves two tabs
        // side by side, as in "3,000.00\t\t平".
        for (const QStringList &cells : tableTexts(dmdata.vtstat()))
            lines.append(cells.join(QLatin1Char('\t')));
        return lines;
    }

    TempFolder m_folder;
    // m_path is initialised from m_folder, which works because m_folder is declared first and so
    // is constructed first.
    QString m_path = m_folder.file(QStringLiteral("stat.mdb"));
};

TEST_F(StatCli, PrintsTheRowsOfTheGrid)
{
    const CliRun result = run({QStringLiteral("accounts"), QStringLiteral("--from"), QStringLiteral("2026-04-01"),
                               QStringLiteral("--to"), QStringLiteral("2026-04-30"), QStringLiteral("--level"),
                               QStringLiteral("1")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // SkipEmptyParts drops the empty piece after the final newline, so only real lines are
    // compared.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The command's output must equal the page's grid line for line, so both must produce the same
    // rows and the same number formatting.
    EXPECT_EQ(lines, gridLines(1)) << result.out.toStdString();
    EXPECT_EQ(lines.value(0), QStringLiteral("序号\t科目编码及名称\t借/贷\t期初余额\t借方金额\t贷方金额\t借/贷\t余额"));
    // Seven lines: the title row and six grid rows at level 1.
    EXPECT_EQ(lines.size(), 7);
    // Amounts carry thousands separators and two decimals; an empty credit amount and an empty
    // balance after 平 leave empty fields between the tabs.
    EXPECT_EQ(lines.value(4), QStringLiteral("4\t2202_应付账款\t贷\t3,000.00\t3,000.00\t\t平\t"));

    // Without a level: every account with figures, roots included.
    const CliRun all = run({QStringLiteral("accounts"), QStringLiteral("--from"), QStringLiteral("2026-04-01"),
                            QStringLiteral("--to"), QStringLiteral("2026-04-30")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QStringList allLines = all.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Without --level the output is the title row and ten grid rows.
    EXPECT_EQ(allLines.size(), 11);
    EXPECT_EQ(allLines.value(1), QStringLiteral("1\t1_资产\t借\t6,377.00\t1,030.25\t3,030.25\t借\t4,377.00"));

    // A level without accounts: the title row and the message.
    const CliRun none = run({QStringLiteral("accounts"), QStringLiteral("--from"), QStringLiteral("2026-04-01"),
                             QStringLiteral("--to"), QStringLiteral("2026-04-30"), QStringLiteral("--level"),
                             QStringLiteral("7")});
    EXPECT_EQ(none.exitCode, 0);
    // An empty result is not an error: exit code 0, only the title line on stdout, and the message
    // on stderr.
    EXPECT_EQ(none.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), QStringList{lines.value(0)});
    EXPECT_EQ(none.err, QStringLiteral("没有符合条件的统计数据！"));
}

TEST_F(StatCli, RefusesUnusableArguments)
{
    struct Case {
        QStringList arguments;
        QString message; // empty: only the exit code is checked
    };
    // Each case must end with exit code 2 and nothing on stdout. The cases are: dates reversed,
    // --to missing, a date that does not exist (April 31), a level with a stray quote, a negative
    // level, and an unknown subcommand.
    const QList<Case> cases = {
        {{"accounts", "--from", "2026-05-01", "--to", "2026-04-30"}, QStringLiteral("开始日期不能大于截止日期！")},
        {{"accounts", "--from", "2026-04-01"}, {}},
        {{"accounts", "--from", "2026-04-01", "--to", "2026-04-31"}, {}},
        {{"accounts", "--from", "2026-04-01", "--to", "2026-04-30", "--level", "1'"}, {}},
        {{"accounts", "--from", "2026-04-01", "--to", "2026-04-30", "--level", "-1"}, {}},
        {{"sums", "--from", "2026-04-01", "--to", "2026-04-30"}, {}},
    };
    for (const Case &c : cases) {
        const CliRun result = run(c.arguments);
        // The arguments are attached to each failure so the failing case can be told apart.
        EXPECT_EQ(result.exitCode, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.out.isEmpty()) << c.arguments.join(' ').toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(result.err, c.message);
        }
    }
}

} // namespace
