// corvane-cli chart: importing a built-in chart, listing and exporting the chart of a book.
#include "support/testtext.h"
#include "support/xlsxreader.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/clirun.h"
#include "support/testbooks.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Fixture for the chart command tests. Each test gets its own book file in a temporary folder,
// created in SetUp with one admin user, and every command runs against that book.
class ChartCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // createFile is set only here, so open makes the file at m_path. Later opens of the same
        // path, here and in the CLI, find it already there.
        DbParams params = accessParams(m_path);
        params.createFile = true;
        Db db(QStringLiteral("chart-command-setup"));
        db.open(params);
        // The user name and password given here are the ones run sends by default, so every
        // command logs in unless a test passes another password.
        makeMinimalBook(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("7'39"));
    }

    // Runs "chart <arguments> --book <the book> --user admin --password 7'39" with the settings file
    // in the test's folder.
    CliRun run(const QStringList &arguments, const QString &password = QStringLiteral("7'39"))
    {
        // The subcommand and its arguments go first and the book and login options after them. A
        // case with an empty argument list therefore still sends the book and login but no
        // subcommand.
        return runCli(QStringList{QStringLiteral("chart")} + arguments
                          + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                        QStringLiteral("admin"), QStringLiteral("--password"), password},
                      m_folder.file(QStringLiteral("mycw.ini")));
    }

    // Runs "chart list", requires success and returns the output lines. Splitting "a\nb\n" gives
    // a, b and a trailing empty piece, which takeLast must remove. An empty listing splits into
    // one empty piece, so it comes back as an empty list.
    QStringList listed()
    {
        const CliRun listing = run({QStringLiteral("list")});
        EXPECT_EQ(listing.exitCode, 0) << listing.err.toStdString();
        QStringList lines = listing.out.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.takeLast(), QString()) << "every line ends with a line feed";
        return lines;
    }

    TempFolder m_folder;
    // m_path is built from m_folder, which works only because m_folder is declared first and so is
    // constructed first.
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
};

// An empty book lists nothing. The enterprise standard imports 446 accounts. Importing the
// institution standard afterwards replaces them with 88 and asks to clear the chart first.
TEST_F(ChartCommand, ImportsAndListsTheChart)
{
    EXPECT_EQ(listed(), QStringList());

    const CliRun imported = run({QStringLiteral("import"), QStringLiteral("--standard"), QStringLiteral("enterprise")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The import prints the count of written accounts on stdout, while its questions go to stderr.
    // The clearing question is asked only when the chart already holds accounts.
    EXPECT_EQ(imported.out, QStringLiteral("446\n"));
    EXPECT_TRUE(imported.err.contains(u8("确定要导入标准会计科目码？"))) << imported.err.toStdString();
    EXPECT_FALSE(imported.err.contains(u8("须清空科目表"))) << "the chart was empty";

    // The expected lines carry the day of the import, so they are built from the current date in
    // the listing's yyyy-MM-dd form.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList lines = listed();
    ASSERT_EQ(lines.size(), 446);
    // Ordered by a1202: the root first, then its subtree in code order.
    EXPECT_EQ(lines[0], u8("\t1\t1\tzc\t资产\t0\t0\t\t\t\t") + today + QStringLiteral("\t0\t"));
    // The first field is the parent's path id, empty for a root. The second is the account's own
    // path id with the codes joined by ┴, so 1001 under 1 becomes 1┴1001.
    EXPECT_EQ(lines[1], u8("1\t1┴1001\t1001\tkcxj\t库存现金\t1\t0\t\t\t按货币标准名称设置\t") + today + QStringLiteral("\t0\t"));
    EXPECT_EQ(lines[2], u8("1┴1001\t1┴1001┴100101\t100101\trmbxj\t人民币现金\t2\t1\t\t\t\t") + today + QStringLiteral("\t0\t"));
    // Twelve tabs make thirteen fields per line, counting the empty field after the last tab.
    for (const QString &line : lines)
        EXPECT_EQ(line.count(QLatin1Char('\t')), 12) << line.toStdString();

    // A second import replaces the chart (the questions are answered yes).
    const CliRun replaced = run({QStringLiteral("import"), QStringLiteral("--standard"), QStringLiteral("institution")});
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err.toStdString();
    EXPECT_EQ(replaced.out, QStringLiteral("88\n"));
    EXPECT_TRUE(replaced.err.contains(u8("确定要导入事业单位会计科目码？"))) << replaced.err.toStdString();
    // Unlike the first import, this one must clear the chart that now holds 446 accounts, so the
    // clearing question appears.
    EXPECT_TRUE(replaced.err.contains(u8("导入科目表前，须清空科目表，确定要清空吗？"))) << replaced.err.toStdString();
    const QStringList institution = listed();
    ASSERT_EQ(institution.size(), 88);
    EXPECT_TRUE(institution.contains(u8("1\t1┴1301\t1301\tch\t存 货\t1\t0\t\t\t\t") + today + QStringLiteral("\t0\t")));
}

TEST_F(ChartCommand, FindsWhatTypingInAVoucherFinds)
{
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("--standard"), QStringLiteral("enterprise")}).exitCode, 0);
    // SkipEmptyParts drops the piece after the final line feed, so a search that matches nothing
    // gives an empty list.
    const auto found = [&](const QString &text) {
        const CliRun r = run({QStringLiteral("find"), text});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    EXPECT_EQ(found(QStringLiteral("yhck")), QStringList(u8("1002\t银行存款")));
    EXPECT_EQ(found(QStringLiteral("yxck")), QStringList(u8("1002\t银行存款")));
    EXPECT_EQ(found(QStringLiteral("1002")), QStringList(u8("1002\t银行存款")));
    // A code finds the detail accounts below it.
    const QStringList expenses = found(QStringLiteral("6602"));
    ASSERT_FALSE(expenses.isEmpty());
    for (const QString &line : expenses)
        EXPECT_TRUE(line.startsWith(QStringLiteral("6602"))) << line.toStdString();
    // Names are searched when no code matches; only detail accounts are found.
    EXPECT_TRUE(found(u8("银行存款")).contains(u8("1002\t银行存款")));
    EXPECT_TRUE(found(u8("库存现金")).isEmpty()) << "1001 has sub-accounts";
    EXPECT_TRUE(found(QStringLiteral("zzzzq")).isEmpty());
    // find without a search text is refused; only a non-zero exit code is required.
    EXPECT_NE(run({QStringLiteral("find")}).exitCode, 0);
}

TEST_F(ChartCommand, ExportsTheWorkbookOfTheAccountWindow)
{
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("--standard"), QStringLiteral("enterprise")}).exitCode, 0);
    const QString path = m_folder.file(QStringLiteral("会计科目.xlsx"));
    const CliRun exported = run({QStringLiteral("export"), QStringLiteral("--xlsx"), path});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    // The command prints the path it wrote, which is compared after trimming the line feed.
    EXPECT_EQ(exported.out.trimmed(), path);

    xlsxtest::Workbook book;
    ASSERT_EQ(book.load(path), QString());
    EXPECT_EQ(book.text(QStringLiteral("A1")), u8("会计科目明细表"));
    EXPECT_EQ(book.text(QStringLiteral("A2")), u8("序号"));
    EXPECT_EQ(book.text(QStringLiteral("C2")), u8("编码"));
    EXPECT_EQ(book.text(QStringLiteral("D2")), u8("名称"));
    // Every account below the title and header rows, in a1202 order; codes stay texts.
    EXPECT_EQ(book.text(QStringLiteral("C3")), QStringLiteral("1"));
    EXPECT_EQ(book.text(QStringLiteral("D4")), u8("库存现金"));
    ASSERT_TRUE(book.cell(QStringLiteral("C4")));
    EXPECT_TRUE(book.cell(QStringLiteral("C4"))->isText());
    EXPECT_EQ(book.text(QStringLiteral("C4")), QStringLiteral("1001"));
    // The 446 accounts start at row 3, so the last one is on row 448 (3 + 446 − 1) and row 449
    // stays empty.
    EXPECT_TRUE(book.cell(QStringLiteral("A448")).has_value());
    EXPECT_FALSE(book.cell(QStringLiteral("A449")).has_value());
}

// A voucher row in a05 that uses account 1┴1002 blocks the next import, because the import must
// clear the chart first. The command fails with exit code 1, writes nothing to stdout and leaves
// the 88 accounts in place.
TEST_F(ChartCommand, RefusesAChartInUse)
{
    ASSERT_EQ(run({QStringLiteral("import"), QStringLiteral("--standard"), QStringLiteral("institution")}).exitCode, 0);
    {
        Db db(QStringLiteral("chart-command-use"));
        db.open(accessParams(m_path));
        db.exec(u8("insert into a05 (a0501,a0502,a0503,a0505,a0507,a0508,a0514,a0515) "
                   "values(1,'e1','v','1┴1002',0,0,0,0)"));
    }
    const CliRun refused = run({QStringLiteral("import"), QStringLiteral("--standard"), QStringLiteral("enterprise")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.endsWith(u8("已在凭证中使用不能清空科目！"))) << refused.err.toStdString();
    EXPECT_EQ(refused.out, QString());
    EXPECT_EQ(listed().size(), 88);
}

// Argument errors exit with 2 and a message on stderr. These are a missing --standard, an unknown
// standard, export without --xlsx, and no subcommand. A wrong password exits with 1 and prints
// only its message.
TEST_F(ChartCommand, UnusableArgumentsAndAWrongPassword)
{
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("import")}, 2},
        {{QStringLiteral("import"), QStringLiteral("--standard"), QStringLiteral("bank")}, 2},
        {{QStringLiteral("export")}, 2},
        {{}, 2},
    };
    for (const auto &c : cases) {
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        EXPECT_FALSE(result.err.isEmpty());
    }
    // Only the password differs from the default that run sends.
    const CliRun wrong = run({QStringLiteral("list")}, QStringLiteral("739"));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, u8("口令错误！"));
    EXPECT_EQ(wrong.out, QString());
}

} // namespace
