// corvane-cli balances: importing opening balances through the window's row check, and the trial
// balance as its window shows it.
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "support/xlsxreader.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Each test gets a fresh book file in its own temporary folder, seeded by SetUp and then driven
// through the command line with run().
class BalancesCommand : public ::testing::Test {
protected:
    // SetUp writes two top-level a12 rows, "1" and "2", and three children whose a1202 is the
    // parent, then kPathSeparator, then the code. It also writes an a14 group "01" with its child
    // "0101". Only 1122 sets a1208 ("01"). In the failing-lines test, a 1122 line without its
    // first item column is refused, while 1002 and 2202 lines without items pass.
    void SetUp() override
    {
        DbParams params = accessParams(m_path);
        // createFile makes this first open build the file at m_path; stored() and the command line
        // later open it without the flag.
        params.createFile = true;
        Db db(QStringLiteral("balances-command-setup"));
        db.open(params);
        // The user "admin" and password "739" here must match the credentials run() passes to the
        // command line.
        makeMinimalBook(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"));
        insert(db, "a12", {{"a1202", "1"}, {"a1203", "1"}, {"a1205", u8("资产")}, {"a1206", "0"}, {"a1207", "0"}});
        insert(db, "a12", {{"a1201", "1"}, {"a1202", "1" + kPathSeparator + "1122"}, {"a1203", "1122"}, {"a1205", u8("应收账款")},
                           {"a1206", "1"}, {"a1207", "1"}, {"a1208", "01"}});
        insert(db, "a12", {{"a1201", "1"}, {"a1202", "1" + kPathSeparator + "1002"}, {"a1203", "1002"}, {"a1205", u8("银行存款")},
                           {"a1206", "1"}, {"a1207", "1"}});
        insert(db, "a12", {{"a1202", "2"}, {"a1203", "2"}, {"a1205", u8("负债")}, {"a1206", "0"}, {"a1207", "0"}});
        insert(db, "a12", {{"a1201", "2"}, {"a1202", "2" + kPathSeparator + "2202"}, {"a1203", "2202"}, {"a1205", u8("应付账款")},
                           {"a1206", "1"}, {"a1207", "1"}});
        insert(db, "a14", {{"a1402", "01"}, {"a1403", "01"}, {"a1405", u8("客户")}, {"a1406", "2"}});
        insert(db, "a14", {{"a1401", "01"}, {"a1402", "01" + kPathSeparator + "0101"}, {"a1403", "0101"}, {"a1405", u8("甲公司")},
                           {"a1406", "2"}, {"a1423", "1"}, {"a1424", "1"}});
    }

    // Builds one insert with a literal for every column, in the schema's order. Columns not named
    // in values get a default: 0 for INT and MONEY, a fixed date literal for DATETIME, and quoted
    // text for the rest (empty when not given).
    static void insert(Db &db, const char *table, const QMap<QString, QString> &values)
    {
        QStringList literals;
        // findBookTable's result is used without a check, so table must be a table the schema
        // knows.
        for (const BookColumn &c : findBookTable(QString::fromLatin1(table))->columns) {
            // Only the first space-separated word of the column's access type decides the literal
            // form, compared in upper case.
            const QString type = c.access.section(QLatin1Char(' '), 0, 0).toUpper();
            const QString value = values.value(c.name);
            // A given numeric value goes into the SQL unquoted and as written, so it must already
            // be a valid SQL number.
            if (type == QLatin1String("INT") || type == QLatin1String("MONEY"))
                literals.append(value.isEmpty() ? QStringLiteral("0") : value);
            else if (type == QLatin1String("DATETIME"))
                literals.append(db.dateLiteral(QDate(2015, 3, 1)));
            else
                literals.append(sqlText(value));
        }
        db.exec(QStringLiteral("insert into ") + QString::fromLatin1(table) + QStringLiteral(" values(")
                + literals.join(QLatin1Char(',')) + ')');
    }

    // For example, {"import", path} becomes "balances import path --book m_path --user admin
    // --password 739". The book options are added only when arguments is not empty.
    CliRun run(const QStringList &arguments)
    {
        QStringList all = QStringList{QStringLiteral("balances")} + arguments;
        if (!arguments.isEmpty())
            all += QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"), QStringLiteral("admin"),
                               QStringLiteral("--password"), QStringLiteral("739")};
        // Settings go to mycw.ini inside the test's temporary folder.
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    QString file(const QString &content)
    {
        // Every call rewrites the same balances.txt, truncating it, so an import reads only the
        // latest content.
        const QString path = m_folder.file(QStringLiteral("balances.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content.toUtf8());
        return path;
    }

    qint64 stored()
    {
        // A separate connection per call, so the count reflects what the command line wrote to the
        // file.
        Db db(QStringLiteral("balances-command-check"));
        db.open(accessParams(m_path));
        // count(*) always yields one row, so queryOne's result can be dereferenced.
        return db.queryOne(QStringLiteral("select count(*) from a15"))->value(0).toLongLong();
    }

    TempFolder m_folder;
    // This initialiser can use m_folder because members are built in declaration order and
    // m_folder comes first.
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
};

TEST_F(BalancesCommand, ImportsCheckedLinesAndShowsTheTrialBalance)
{
    // The blank second line is skipped, not counted, so three rows are imported. "1,000.50" shows
    // that thousands separators are accepted in amounts.
    const QString path = file(u8("1122\t0101\t\t借\t1,000.50\t200\t0\t\t\t\tA1\n"
                                  "\n"
                                  "2202\t\t\t贷\t1000.50\t0\t\t0\t0\t0\n"
                                  "1002\t\t\t借\t0\t0\t200\n"));
    const CliRun imported = run({QStringLiteral("import"), path});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The command prints only the number of rows it imported.
    EXPECT_EQ(imported.out, QStringLiteral("3\n"));
    EXPECT_EQ(stored(), 3);

    const CliRun trial = run({QStringLiteral("trial")});
    ASSERT_EQ(trial.exitCode, 0) << trial.err.toStdString();
    const QStringList lines = trial.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Header, then the three accounts ordered by code, then the total row.
    ASSERT_EQ(lines.size(), 5) << trial.out.toStdString();
    EXPECT_EQ(lines[0], u8("序号\t科目编码\t科目名称\t借/贷\t年初余额\t借方累计\t贷方累计\t借/贷\t期末余额"));
    // 1002 has no opening amount and a credit cumulative of 200 (the seventh column of its line),
    // so its opening side and amount are blank and it closes on the credit side at 200.00.
    EXPECT_EQ(lines[1], u8("1\t1002\t银行存款\t\t\t\t200.00\t贷\t200.00"));
    // Opening 借 1,000.50 plus debit cumulative 200 gives the closing 借 1,200.50.
    EXPECT_EQ(lines[2], u8("2\t1122\t应收账款\t借\t1,000.50\t200.00\t\t借\t1,200.50"));
    EXPECT_EQ(lines[3], u8("3\t2202\t应付账款\t贷\t1,000.50\t\t\t贷\t1,000.50"));
    // Debit and credit cumulative totals are both 200.00, and the closing side and amount columns
    // of the total row are empty.
    EXPECT_EQ(lines[4], u8("4\t合计：\t试算平衡\t\t\t200.00\t200.00\t\t"));

    // The workbook of the window's "导出到EXCEL": amounts as numbers shown as in the window.
    const QString xlsx = m_folder.file(QStringLiteral("trial.xlsx"));
    const CliRun exported = run({QStringLiteral("trial"), QStringLiteral("--xlsx"), xlsx});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, xlsx + QLatin1Char('\n'));
    xlsxtest::Workbook book;
    // load returns an error text, which is empty on success.
    ASSERT_TRUE(book.load(xlsx).isEmpty());
    EXPECT_EQ(book.text(QStringLiteral("A1")), u8("试算平衡表"));
    EXPECT_EQ(book.text(QStringLiteral("C2")), u8("科目名称"));
    // Row 1 holds the title and row 2 the header, so row 3 is 1002 and row 4 is 1122.
    EXPECT_EQ(book.text(QStringLiteral("B4")), QStringLiteral("1122"));
    ASSERT_TRUE(book.cell(QStringLiteral("E4")).has_value());
    EXPECT_TRUE(book.cell(QStringLiteral("E4"))->isNumber());
    // E4 holds the opening balance as the number 1000.5; the #,##0.00 format makes it display as
    // 1,000.50.
    EXPECT_DOUBLE_EQ(book.cell(QStringLiteral("E4"))->number(), 1000.5);
    EXPECT_EQ(book.style(QStringLiteral("E4")).numberFormat, QStringLiteral("#,##0.00"));
}

TEST_F(BalancesCommand, AnyFailingLineWritesNothing)
{
    const QString path = file(u8("1002\t\t\t借\t100\n"
                                  "1122\t\t\t借\t100\n"           // item 1 missing
                                  "9999\t\t\t借\t100\n"           // no such account
                                  "1002\t\t\t借\t0\t0\t0\t5\n"    // nothing but a quantity
                                  "2202\t\t\t贷\tabc\n"           // no number
                                  "1002\t\t\t借\t7\n"));          // the first line's account again
    const CliRun imported = run({QStringLiteral("import"), path});
    // Every bad line is reported in one run, and the exit code is 1.
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(imported.out, QString());
    // The line-4 message shows that one line can carry several row-check messages joined into a
    // single report.
    for (const char *message : {"行2:序号:2/辅助1不能为空或录入不正确！", "行3:会计科目不存在！", "行4:序号:4/没有录入金额！/ 不是存货项目不能录入数量！",
                                "行5:第5列不是数字！", "行6:序号:5/与序号1的科目和辅助项目重复！"})
        EXPECT_TRUE(imported.err.contains(u8(message))) << message << "\n" << imported.err.toStdString();
    // Each failure once: the unknown account is not told again by the row check.
    EXPECT_EQ(imported.err.count(u8("会计科目不存在！")), 1) << imported.err.toStdString();
    EXPECT_EQ(stored(), 0);
}

TEST_F(BalancesCommand, RefusesAfterTheFirstClosing)
{
    {
        Db db(QStringLiteral("balances-command-close"));
        db.open(accessParams(m_path));
        // One a15 row (key 'x', account 1 + separator + 1002, a1507 1) is written directly, before
        // the import runs.
        db.exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                               "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                               "values('x',") + db.dateLiteral(QDate(2016, 1, 1)) + QStringLiteral(",'1")
                + kPathSeparator + QStringLiteral("1002','','','',1,0,0,0,0,0,'',") + db.dateLiteral(QDate(2016, 1, 1)) + ')');
    }
    const CliRun imported = run({QStringLiteral("import"), file(u8("1002\t\t\t借\t100\n"))});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_TRUE(imported.err.contains(u8("已结账不能修改初始化余额！")));
    // The count is still 1: the directly written row remains and nothing was added.
    EXPECT_EQ(stored(), 1);
}

// Balances outside the amount range, or whose totals would leave it, are refused before anything is
// written (two rows of 900000000000000 used to give a trial balance of 贷 44,674,407,144,526.33).
TEST_F(BalancesCommand, RefusesAmountsOutOfRangeAndTotalsThatWouldLeaveIt)
{
    const QString limit = u8("（绝对值不超过9,999,999,999,999.99）");
    const struct {
        const char *what;
        const char *file;
        QStringList messages;
    } cases[] = {
        {"two rows of 900000000000000", "1122\t0101\t\t借\t900000000000000\n1002\t\t\t借\t900000000000000\n",
         {u8("行1:年初余额超出金额范围") + limit + u8("：900000000000000"),
          u8("行2:年初余额超出金额范围") + limit + u8("：900000000000000")}},
        {"more than four decimals", "1002\t\t\t借\t0.00005\n", {u8("行1:年初余额最多四位小数：0.00005")}},
        {"a quantity out of range", "1002\t\t\t借\t1\t\t\t1e14\n", {u8("行1:年初数量超出金额范围") + limit + u8("：1e14")}},
        {"each in range, the debit total not",
         "1122\t0101\t\t借\t0\t9999999999999.99\n1002\t\t\t借\t0\t9999999999999.99\n",
         {u8("行2:序号:2/借方累计合计超出金额范围") + limit + u8("！")}},
    };
    for (const auto &c : cases) {
        // file() overwrites balances.txt each time and a refused import writes nothing, so the
        // cases do not affect one another.
        const CliRun imported = run({QStringLiteral("import"), file(u8(c.file))});
        EXPECT_EQ(imported.exitCode, 1) << c.what;
        // Comparing the whole split list means err must hold exactly these messages, with no extra
        // or trailing lines.
        EXPECT_EQ(imported.err.split(QLatin1Char('\n')), c.messages) << c.what;
        EXPECT_EQ(stored(), 0) << c.what;
    }
}

// A first-level account is listed when any of its figures is non-zero, even when they add up to zero:
// 2202 with 贷 100 and 借方累计 100 is the account that makes errors 2 and 3.
TEST_F(BalancesCommand, TrialBalanceListsAccountsWhoseFiguresAddUpToZero)
{
    // 1002 opens at 借 100; 2202 opens at 贷 100 with a debit cumulative of 100.
    const CliRun imported = run({QStringLiteral("import"), file(u8("1002\t\t\t借\t100\n2202\t\t\t贷\t100\t100\n"))});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const CliRun trial = run({QStringLiteral("trial")});
    ASSERT_EQ(trial.exitCode, 0) << trial.err.toStdString();
    const QStringList lines = trial.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Header, two accounts, the total row and two error lines.
    ASSERT_EQ(lines.size(), 6) << trial.out.toStdString();
    EXPECT_EQ(lines[1], u8("1\t1002\t银行存款\t借\t100.00\t\t\t借\t100.00"));
    // Only the first columns of 2202 are checked; its closing columns are left open.
    EXPECT_TRUE(lines[2].startsWith(u8("2\t2202\t应付账款\t贷\t100.00\t100.00\t\t"))) << lines[2].toStdString();
    // The debit cumulative total of 100.00 has no credit counterpart, so the total row is
    // unbalanced and shows 借 100.00 in its last columns.
    EXPECT_EQ(lines[3], u8("3\t合计：\t试算不平衡\t\t\t100.00\t\t借\t100.00"));
    EXPECT_TRUE(lines[4].startsWith(u8("4\t错误2："))) << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith(u8("5\t错误3："))) << lines[5].toStdString();
}

} // namespace
