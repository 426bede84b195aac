// corvane-cli items: listing the items of a book, importing the cash-flow template and item files.
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/testtext.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Each test gets a fresh book in its own temporary folder, holding a minimal book plus one
// inventory class with code 03, which the import test files go under.
class ItemsCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // createFile makes the driver create the database file, which does not exist yet in the
        // new temporary folder.
        DbParams params = accessParams(m_path);
        params.createFile = true;
        Db db(QStringLiteral("items-command-setup"));
        db.open(params);
        // The user and password given here must match the ones run() passes to every command.
        makeMinimalBook(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("7'39"));
        // An inventory class to import into.
        db.exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1407,a1408,a1409,a1410,a1411,a1412,"
                               "a1413,a1414,a1415,a1416,a1417,a1418,a1419,a1420,a1421,a1422,a1423,a1424) "
                               "values('','03','03','ch',") + sqlText(u8("存货")) + QStringLiteral(",3")
                + QString(",''").repeated(15) + ',' + db.dateLiteral(QDate(2015, 3, 1)) + QStringLiteral(",0,0)"));
    }

    // Puts the subcommand and its arguments first, then the book, user and password, and points
    // the tool at a settings file inside the temporary folder.
    CliRun run(const QStringList &arguments)
    {
        return runCli(QStringList{QStringLiteral("items")} + arguments
                          + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"),
                                        QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("7'39")},
                      m_folder.file(QStringLiteral("mycw.ini")));
    }

    // Runs "items list" and returns one entry per row. Each row is tab-separated with the 24 a14
    // columns in the order a1401..a1424.
    QStringList listed()
    {
        const CliRun listing = run({QStringLiteral("list")});
        EXPECT_EQ(listing.exitCode, 0) << listing.err.toStdString();
        QStringList lines = listing.out.split(QLatin1Char('\n'));
        // Output ending in a line feed leaves an empty string after the split. Removing it means
        // size() counts rows, so a book holding only the 03 class gives 1.
        EXPECT_EQ(lines.takeLast(), QString()) << "every line ends with a line feed";
        return lines;
    }

    // The counter is pre-incremented, so the first file is items1.txt and the next items2.txt. A
    // later file never overwrites one a test still uses.
    QString writeFile(const QString &text)
    {
        const QString name = m_folder.file(QStringLiteral("items%1.txt").arg(++m_files));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return name;
    }

    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    int m_files = 0;
};

// The template adds 31 rows under the root code given by --code. A second import with the same
// root is refused and adds no rows.
TEST_F(ItemsCommand, ImportsTheCashFlowTemplateOnce)
{
    const CliRun imported = run({QStringLiteral("cashflow"), QStringLiteral("--code"), QStringLiteral("9")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("31\n"));

    // Imported rows are stamped with the current date, written as yyyy-MM-dd in the listing.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList lines = listed();
    // 32 rows: the 03 class from SetUp plus the 31 imported ones. The class comes first because
    // "03" sorts before "9".
    ASSERT_EQ(lines.size(), 32);
    EXPECT_EQ(lines[0].section('\t', 1, 1), QStringLiteral("03")) << "ordered by a1402";
    // The root has an empty parent field and its own code as its path. Six fields plus 16 tabs
    // give 15 empty columns, the date at index 21 and two zeros.
    const QString root = QStringList({QString(), QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("xjll"),
                                      u8("现金流量"), QStringLiteral("1")})
                             .join('\t')
                         + QString('\t').repeated(16) + today + QStringLiteral("\t0\t0");
    EXPECT_EQ(lines[1], root);
    // A child's first field is its parent's code. Its second field is the parent path, then ┴,
    // then its own code.
    EXPECT_EQ(lines[2].split('\t').mid(0, 6),
              (QStringList{QStringLiteral("9"), u8("9┴91"), QStringLiteral("91"), QStringLiteral("jyhdcsdxjll"),
                           u8("经营活动产生的现金流量"), QStringLiteral("1")}));
    // Unlike the root's 0,0, the last two columns of a template leaf are 1,1.
    EXPECT_EQ(lines.last().split('\t').mid(22), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));

    const CliRun again = run({QStringLiteral("cashflow"), QStringLiteral("--code"), QStringLiteral("9"),
                              QStringLiteral("--name"), u8("现金")});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(u8("根编码重复！"))) << again.err.toStdString();
    EXPECT_EQ(listed().size(), 32);

    // Leaving out --code is a usage error (exit 2), not the refusal exit 1.
    EXPECT_EQ(run({QStringLiteral("cashflow")}).exitCode, 2);
}

// Import is all-or-nothing: one failing line rejects the whole file. Errors name the 1-based line
// number.
TEST_F(ItemsCommand, ImportsAFileUnderAClassOnlyWhenEveryLinePasses)
{
    // code, name, a1407 .. a1417, a1418, a1419, a1421.
    const auto line = [](const QString &code, const QString &name, const QString &unit, const QString &remark) -> QString {
        // Twelve tabs after the name leave 11 empty fields (a1407..a1417) before the unit, so the
        // unit lands at index 17, "M-8" at 18 and the remark at 20.
        return code + '\t' + name + QString('\t').repeated(11) + '\t' + unit + QStringLiteral("\tM-8\t") + remark;
    };
    const QString bad = writeFile(line(QStringLiteral("0301"), u8("螺丝"), u8("个"), u8("备注")) + QStringLiteral("\r\n")
                                  + line(QStringLiteral("0302"), u8("螺母"), QString(), QString()) + QStringLiteral("\r\n"));
    const CliRun refused = run({QStringLiteral("import"), QStringLiteral("--parent"), QStringLiteral("03"), bad});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(u8("序号:2/存货明细应录入计量单位！"))) << refused.err.toStdString();
    EXPECT_EQ(listed().size(), 1) << "nothing written";

    // Plain LF endings and a last line with no terminator are accepted too. The quote in the name
    // must survive the SQL insert.
    const QString good = writeFile(line(QStringLiteral("0301"), u8("O'螺丝"), u8("个"), u8("备注")) + QStringLiteral("\n")
                                   + line(QStringLiteral("0302"), u8("螺母"), u8("只"), QString()));
    const CliRun imported = run({QStringLiteral("import"), QStringLiteral("--parent"), QStringLiteral("03"), good});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("2\n"));
    const QStringList lines = listed();
    ASSERT_EQ(lines.size(), 3);
    const QStringList first = lines[1].split('\t');
    ASSERT_EQ(first.size(), 24);
    // The fourth field is derived by the tool from the name: "O'螺丝" gives "ols".
    EXPECT_EQ(first.mid(0, 6), (QStringList{QStringLiteral("03"), u8("03┴0301"), QStringLiteral("0301"),
                                            QStringLiteral("ols"), u8("O'螺丝"), QStringLiteral("3")}))
        << "names are stored as written, a quote included";
    EXPECT_EQ(first[17], u8("个"));
    EXPECT_EQ(first[18], QStringLiteral("M-8"));
    EXPECT_EQ(first[20], u8("备注"));
    EXPECT_EQ(first.mid(22), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));

    // The same codes again: refused as duplicates.
    const CliRun twice = run({QStringLiteral("import"), QStringLiteral("--parent"), QStringLiteral("03"), good});
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_TRUE(twice.err.contains(u8("序号:1/编码不能重复！"))) << twice.err.toStdString();

    // A parent code absent from the book is refused before any line is written.
    const CliRun noParent = run({QStringLiteral("import"), QStringLiteral("--parent"), QStringLiteral("77"), good});
    EXPECT_EQ(noParent.exitCode, 1);
    EXPECT_TRUE(noParent.err.contains(u8("上级分类项目不存在！"))) << noParent.err.toStdString();
    // Without a file argument the command fails as a usage error.
    EXPECT_EQ(run({QStringLiteral("import"), QStringLiteral("--parent"), QStringLiteral("03")}).exitCode, 2);
    EXPECT_EQ(listed().size(), 3);
}

} // namespace
