// corvane-cli report import, compute and archive: a report made from tab-separated text, computed
// and printed as stored, and archived; the same values the data tab shows.
#include "reports/formulabook.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "users/rights.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Each test gets a fresh book file in its own temporary folder. The CLI runs write to that file,
// and the test reads it back through the separate reader connection m_db.
class ReportComputeCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The maker connection is local to SetUp, so it is closed before any test starts the CLI
        // on the same file. createFile makes it create the file instead of expecting one.
        Db db(QStringLiteral("reportcomputecli-maker"));
        DbParams params = accessParams(m_path);
        params.createFile = true;
        db.open(params);
        makeMinimalBook(db);
        formulabook::fill(db);
        // r01 is emptied before writrightlist writes the admin entry, so the user and password
        // that run() passes are what the command checks against.
        db.exec(QStringLiteral("delete from r01"));
        writrightlist(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    }

    CliRun run(const QStringList &arguments)
    {
        // Every call runs the "report" command. Tests pass only the subcommand and its options;
        // the book path and admin's credentials are always appended after them.
        const QStringList all = QStringList{QStringLiteral("report")} + arguments
                                + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                              QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")};
        // The ini file named here sits in the temporary folder, so each run gets its own settings
        // file rather than one shared between tests.
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    QString textFile(const QString &text)
    {
        const QString path = m_folder.file(QStringLiteral("report.txt"));
        QFile file(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncate makes each call replace report.txt, and the text is written as UTF-8, so the
        // Chinese row names reach the importer unchanged.
        file.write(text.toUtf8());
        return path;
    }

    CliRun compute(const QString &from, const QString &to)
    {
        // The report number is fixed as BS01, so this only succeeds once a test has imported a
        // report under that number.
        return run({QStringLiteral("compute"), QStringLiteral("--report"), QStringLiteral("BS01"), QStringLiteral("--from"), from,
                    QStringLiteral("--to"), to});
    }

    Db &book()
    {
        // The reader is opened on first use, after the CLI runs before it have written the file,
        // and stays open for later queries in the same test.
        if (!m_db.isOpen())
            m_db.open(accessParams(m_path));
        return m_db;
    }

    TempFolder m_folder;
    // This initializer uses m_folder, which works only because m_folder is declared, and therefore
    // constructed, first.
    QString m_path = m_folder.file(QStringLiteral("reportcompute.mdb"));
    Db m_db{QStringLiteral("reportcomputecli-reader")};
};

TEST_F(ReportComputeCli, ImportsComputesAndArchivesAReport)
{
    // Category A has to exist before the import names it with --category A.
    ASSERT_EQ(run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("A"), QStringLiteral("--name"),
                   QStringLiteral("月报")})
                  .exitCode,
              0);
    // The lines are tab-separated, and a blank field leaves a column empty. The third line puts
    // =[3,2] in column 4, which is why its printed row ends "\t\t4500". The CRLF line ends and the
    // apostrophe are part of the input under test.
    const QString file = textFile(QStringLiteral("货币资金\t={QM.JF.YE,1001,,,}\r\n"
                                                 "合计\t=[1,2]*2\r\n"
                                                 "O'Brien\t=[2,2]+[1,2]\t\t=[3,2]\r\n"));
    CliRun result = run({QStringLiteral("import"), QStringLiteral("--category"), QStringLiteral("A"), QStringLiteral("--number"),
                         QStringLiteral("BS01"), QStringLiteral("--name"), QStringLiteral("资产'表"), file});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const DbRow header = *book().queryOne(QStringLiteral("select a0606,a0607,a0614 from a06"));
    EXPECT_EQ(header.text(0), QStringLiteral("资产'表"));
    // a0607 gets no value on the command line, so the import must take it from a11's a1102.
    EXPECT_EQ(header.text(1), book().queryOne(QStringLiteral("select a1102 from a11"))->text(0));
    EXPECT_EQ(header.text(2), QStringLiteral("A"));
    EXPECT_EQ(book().queryOne(QStringLiteral("select a0701 from a07 where sn=3"))->text(0), QStringLiteral("O'Brien"));

    result = run({QStringLiteral("archive"), QStringLiteral("--report"), QStringLiteral("BS01")});
    // Archiving a report that has never been computed fails with exit code 1 and a message, not
    // with an argument error.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("没有计算数据不能存档！"))) << result.err.toStdString();

    result = compute(QStringLiteral("2025-04-01"), QStringLiteral("2025-06-30"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Row 1 evaluates to 1500 for this period. [1,2]*2 gives 3000, [2,2]+[1,2] gives 4500, and
    // [3,2] copies that 4500 into column 4.
    EXPECT_EQ(result.out, QStringLiteral("1\t货币资金\t1500\t\t\n"
                                         "2\t合计\t3000\t\t\n"
                                         "3\tO'Brien\t4500\t\t4500\n"));
    // The earlier period traces the same way: 1400, 2800, 4200 and 4200.
    EXPECT_EQ(compute(QStringLiteral("2025-01-01"), QStringLiteral("2025-03-31")).out,
              QStringLiteral("1\t货币资金\t1400\t\t\n2\t合计\t2800\t\t\n3\tO'Brien\t4200\t\t4200\n"));

    for (int i = 0; i < 2; ++i) {
        // Archiving twice succeeds both times and stores two snapshots, not one.
        result = run({QStringLiteral("archive"), QStringLiteral("--report"), QStringLiteral("BS01")});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("历史报表保存完毕！")));
    }
    EXPECT_EQ(book().query(QStringLiteral("select * from a09")).size(), 2u);
    // The archived values are the last computation's, so the earlier period's 4200 is found once
    // per archive.
    EXPECT_EQ(book().query(QStringLiteral("select * from a10 where a0802='4200'")).size(), 2u);
}

TEST_F(ReportComputeCli, RefusesUnknownReportsAndUnusableArguments)
{
    // A from date after the to date is an argument error, exit code 2. It is reported even though
    // BS01 does not exist in this test.
    EXPECT_EQ(compute(QStringLiteral("2025-06-30"), QStringLiteral("2025-04-01")).exitCode, 2);
    const CliRun missing = compute(QStringLiteral("2025-04-01"), QStringLiteral("2025-06-30"));
    // Unknown reports exit with 1, the code used for failures; 2 is kept for unusable arguments.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("报表不存在：BS01"))) << missing.err.toStdString();
    EXPECT_EQ(run({QStringLiteral("archive")}).exitCode, 2);
    // import without --number, --name or a file is rejected as an argument error.
    EXPECT_EQ(run({QStringLiteral("import"), QStringLiteral("--category"), QStringLiteral("A")}).exitCode, 2);
}

} // namespace
