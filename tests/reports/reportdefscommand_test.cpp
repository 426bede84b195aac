// corvane-cli report categories, add-category and list: the catalogue's checks and messages, and the
// report list exactly as the definitions tab shows it.
#include "support/clirun.h"
#include "support/testbooks.h"
#include "users/rights.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Each test gets a new book with admin as the user and two reports written straight into a06,
// before any category exists.
class ReportDefsCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        Db db(QStringLiteral("reportcli-maker"));
        DbParams params = accessParams(m_path);
        params.createFile = true;
        db.open(params);
        makeMinimalBook(db);
        // admin holds every right, 增加报表分类 among them.
        db.exec(QStringLiteral("delete from r01"));
        writrightlist(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
        // dateLiteral gives the date in the syntax of the open backend, so the inserts need no
        // date format of their own.
        const QString date = db.dateLiteral(QDate(2026, 5, 1));
        // r1 has unit 1, no title row and category A┴01. The doubled quote is how SQL stores 甲'公司.
        db.exec(QStringLiteral("insert into a06(a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0608,a0609,a0612,a0613,a0614) values"
                               "('r1',1,0,7,'02','利润表','甲''公司',")
                + date + QLatin1Char(',') + db.dateLiteral(QDate(2026, 5, 31)) + QStringLiteral(",'',") + date
                + QStringLiteral(",'A┴01')"));
        // r2 has unit 0, a title row, the never-computed 1899 dates and category A.
        db.exec(QStringLiteral("insert into a06(a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0608,a0609,a0612,a0613,a0614) values"
                               "('r2',0,1,3,'01','资产负债表','甲公司',")
                + db.dateLiteral(QDate(1899, 1, 1)) + QLatin1Char(',') + db.dateLiteral(QDate(1899, 1, 1))
                + QStringLiteral(",'月末',") + date + QStringLiteral(",'A')"));
    }

    CliRun run(const QStringList &arguments)
    {
        const QStringList all = QStringList{QStringLiteral("report")} + arguments
                                + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                              QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")};
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("report.mdb"));
};

TEST_F(ReportDefsCli, AddsCategoriesWithTheDialogsChecks)
{
    // Category A goes in at the top level, and 01 is then added under it with --parent.
    CliRun result = run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("A"), QStringLiteral("--name"),
                         QStringLiteral("月报")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    result = run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("01"), QStringLiteral("--name"),
                  QStringLiteral("资产类"), QStringLiteral("--parent"), QStringLiteral("A")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();

    result = run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("01"), QStringLiteral("--name"),
                  QStringLiteral("又一")});
    // 01 already exists under A, so a top-level 01 is refused as a duplicate, exit code 1.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("类别编码重复！"))) << result.err.toStdString();
    result = run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("02"), QStringLiteral("--name"),
                  QStringLiteral("无"), QStringLiteral("--parent"), QStringLiteral("ZZ")});
    EXPECT_EQ(result.exitCode, 1);
    // An unknown parent is a catalogue error, exit code 1.
    EXPECT_TRUE(result.err.contains(QStringLiteral("上级分类码不正确！"))) << result.err.toStdString();
    result = run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("0-2"), QStringLiteral("--name"),
                  QStringLiteral("无")});
    // An unusable code is an argument error, exit code 2.
    EXPECT_EQ(result.exitCode, 2);

    result = run({QStringLiteral("categories")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The full code, the code and the name are followed by the level, counted from 0, and today's
    // date taken from the clock.
    EXPECT_EQ(lines[0], QStringLiteral("A\tA\tyb\t月报\t0\t0\t\t") + today);
    // A child's full code is its parent's code joined to its own with ┴.
    EXPECT_EQ(lines[1], QStringLiteral("A┴01\t01\tzcl\t资产类\t1\t0\t\t") + today);
}

TEST_F(ReportDefsCli, ListsReportsAsTheListShowsThem)
{
    CliRun result = run({QStringLiteral("list")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Rows are numbered from 1 rather than showing a0604's 3 and 7. Units 0 and 1 show as 元 and
    // 千元, title rows as 有 and 无, and the 1899 dates show as empty.
    EXPECT_EQ(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("1\t01\t资产负债表\t甲公司\t\t\t元\t有\t月末\t2026-05-01"),
                           QStringLiteral("2\t02\t利润表\t甲'公司\t2026-05-01\t2026-05-31\t千元\t无\t\t2026-05-01")}));

    run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("A"), QStringLiteral("--name"),
         QStringLiteral("月报")});
    run({QStringLiteral("add-category"), QStringLiteral("--code"), QStringLiteral("01"), QStringLiteral("--name"),
         QStringLiteral("资产类"), QStringLiteral("--parent"), QStringLiteral("A")});
    // A category is found by its own code, so 01 finds r1, stored with the full code A┴01.
    result = run({QStringLiteral("list"), QStringLiteral("--category"), QStringLiteral("01")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("1\t02\t利润表\t甲'公司\t2026-05-01\t2026-05-31\t千元\t无\t\t2026-05-01")}));
    result = run({QStringLiteral("list"), QStringLiteral("--category"), QStringLiteral("B")});
    // A category code that does not exist makes list fail with exit code 1.
    EXPECT_EQ(result.exitCode, 1);
}

} // namespace
