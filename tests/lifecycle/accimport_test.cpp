// Importing a backup of the earlier version (.acc): the written fixture becomes exactly the expected
// book rows; lines that are no single INSERT into an earlier table stop the import with the book
// untouched; the temporary database never outlives the import.
#include "app/scriptedprompter.h"
#include "common/dates.h"
#include "common/pinyin.h"
#include "lifecycle/accimport.h"
#include "lifecycle/bookcreation.h"
#include "storage/bookschema.h"
#include "support/clirun.h"
#include "support/testbooks.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// A fixed today: the import stamps it into the date columns of the rows it creates, where the
// expected rows show 2024-05-06.
const QDate kToday(2024, 5, 6);

// CORVANE_TEST_DATA is a string literal placed next to the file name, so the whole path is fixed
// at compile time.
QString fixturePath()
{
    return QStringLiteral(CORVANE_TEST_DATA "/oldbook.acc");
}

// The rows of a book table, ordered, each as its chosen columns joined by "|": amounts as plain
// decimals, dates as yyyy-mm-dd.
QStringList rowsOf(Db &db, const QString &table, const QString &columns, const QString &orderBy)
{
    // The table definition gives each column's declared type, and its first word picks the format.
    // A column missing from the definition keeps an empty type and is read as text.
    const BookTable *definition = findBookTable(table);
    QStringList result;
    // Rows come in the order the caller names, so comparisons do not depend on the order in
    // storage.
    for (const DbRow &row : db.query(QStringLiteral("select * from %1 order by %2").arg(table, orderBy))) {
        QStringList cells;
        for (const QString &column : columns.split(QLatin1Char(','))) {
            QString type;
            for (const BookColumn &c : definition->columns)
                if (c.name == column)
                    type = c.access.section(QLatin1Char(' '), 0, 0);
            // MONEY columns use plainText, the shortest exact form such as 1200.5. DATETIME
            // columns use yyyy-mm-dd, and anything else is raw text.
            if (type == QLatin1String("MONEY"))
                cells.append(row.money(column).plainText());
            else if (type == QLatin1String("DATETIME"))
                cells.append(zqvdatetostr(row.date(column)));
            else
                cells.append(row.text(column));
        }
        result.append(cells.join(QLatin1Char('|')));
    }
    return result;
}

// Rows as readable text for comparisons.
std::string text(const QStringList &rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}


// Each test gets a fresh empty book, created in its own temporary folder and opened on m_db.
// TMPDIR is pointed at a tmp subfolder so the import's temporary files can be inspected.
class AccImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        NewBook book;
        book.path = m_folder.file(QStringLiteral("book.mdb"));
        book.start = QDate(2024, 1, 1);
        book.company = QStringLiteral("新账簿");
        // Book creation uses its own connection and a silent prompter; if it fails, the prompter's
        // transcript is printed.
        Db mycontest(QStringLiteral("mycontest"));
        ScriptedPrompter quiet;
        ASSERT_TRUE(createBook(quiet, mycontest, book)) << quiet.transcript().toStdString();
        m_bookPath = book.path;
        m_db.open(accessParams(book.path));
        // Failures reported through the scripted prompter become test failures that carry their
        // message.
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        // A temporary folder of this test's own, to see what the import leaves there.
        m_savedTmpdir = qgetenv("TMPDIR");
        QDir().mkpath(m_folder.file(QStringLiteral("tmp")));
        // TMPDIR is replaced for the whole test, and TearDown puts the saved value back.
        qputenv("TMPDIR", m_folder.file(QStringLiteral("tmp")).toLocal8Bit());
    }

    void TearDown() override
    {
        // A null saved value means TMPDIR was not set, so it is unset again rather than set to
        // empty.
        if (m_savedTmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmpdir);
    }

    // What the imports left in the temporary folder.
    QStringList leftoverTemporaryFiles() const
    {
        // Hidden files count too, so a dot-named leftover would still be seen.
        return QDir(m_folder.file(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // A backup file with the given lines (UTF-8).
    QString backupWith(const QStringList &lines, const QString &name = QStringLiteral("case.acc"))
    {
        // Lines are joined by LF with no final newline and written as UTF-8. If the file cannot be
        // opened, the test fails but the path is still returned.
        const QString path = m_folder.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QStringLiteral("\n")).toUtf8());
        return path;
    }

    int rowCount(const QString &table) { return int(m_db.query(QStringLiteral("select * from ") + table).size()); }

    // Declared first, so it is destroyed last, after the database connection and the prompter.
    TempFolder m_folder;
    QString m_bookPath;
    QByteArray m_savedTmpdir;
    Db m_db{QStringLiteral("mycon")};
    ScriptedPrompter m_prompter;
};

// The smallest backup that imports: the company row with the start date.
const QString kCompanyLine =
    QStringLiteral(R"(INSERT INTO a10 VALUES ("2015-01-01","远航","","","","","","","","","",""))");

TEST_F(AccImport, FixtureConvertsToTheExpectedRows)
{
    // The temporary database is there while the import converts it, and gone afterwards.
    QStringList duringConversion;
    ImportProgress progress;
    // The stage callback runs as the import reports its progress. At the account-table stage, the
    // temporary database must already exist in the tmp folder.
    progress.stage = [&](const QString &stage, int) {
        if (stage == QStringLiteral("导入科目表"))
            duringConversion = leftoverTemporaryFiles();
    };
    const ImportSummary summary = importOldBackup(m_db, fixturePath(), kToday, progress);
    // Exactly one temporary file, named corvane-old-…, exists during conversion, and none is left
    // once importOldBackup returns.
    ASSERT_EQ(duringConversion.size(), 1);
    EXPECT_TRUE(duringConversion.front().startsWith(QStringLiteral("corvane-old-")));
    EXPECT_EQ(text(leftoverTemporaryFiles()), "");
    EXPECT_EQ(summary.lines(), (QStringList{QStringLiteral("科目：8"), QStringLiteral("辅助项目：6"),
                                            QStringLiteral("期初余额：3"), QStringLiteral("凭证：12（分录：24）"),
                                            QStringLiteral("报表：1")}));

    // Account rows are ordered by full code. Parent and full codes join their levels with ┴, so
    // 22210101 sits under 2221┴222101 at level 2.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a12"), QStringLiteral("a1201,a1202,a1203,a1205,a1206,a1207,a1208,a1209,a1210,a1211,a1212,a1213"),
                     QStringLiteral("a1202"))), text((QStringList{
                  QStringLiteral("|1001|1001|库存现金|0|1|||O'Neil \"现金\" 备注**|2024-05-06|1|"),
                  QStringLiteral("|1002|1002|银行存款|0|0|||**|2024-05-06|1|"),
                  QStringLiteral("1002|1002┴100201|100201|工商银行|1|1|||*2|2024-05-06|1|"),
                  QStringLiteral("|1122|1122|应收账款|0|1|02||**|2024-05-06|1|"),
                  QStringLiteral("|2221|2221|应交税费|0|0|||**|2024-05-06|1|"),
                  QStringLiteral("2221|2221┴222101|222101|应交增值税|1|0|||**|2024-05-06|1|"),
                  QStringLiteral("2221┴222101|2221┴222101┴22210101|22210101|销项税额|2|1|||**|2024-05-06|1|"),
                  QStringLiteral("|6001|6001|主营业务收入|0|1|04|02|**|2024-05-06|0|"),
              })));
    // The code column must equal getpym applied to the account name.
    const std::optional<DbRow> cash = m_db.queryOne(QStringLiteral("select * from a12 where a1203='1001'"));
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->text(QStringLiteral("a1204")), getpym(QStringLiteral("库存现金")));

    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a14"), QStringLiteral("a1401,a1402,a1403,a1405,a1406,a1421,a1422,a1423,a1424"),
                     QStringLiteral("a1402"))), text((QStringList{
                  QStringLiteral("|02|02|往来单位|0||2024-05-06|0|0"),
                  QStringLiteral("02|02┴0201|0201|客户甲|0|华北|2024-05-06|1|0"),
                  QStringLiteral("02┴0201|02┴0201┴020101|020101|北京客户|0||2024-05-06|2|1"),
                  QStringLiteral("02┴0201|02┴0201┴020102|020102|天津客户|0||2024-05-06|2|1"),
                  QStringLiteral("|04|04|部门|0||2024-05-06|0|0"),
                  QStringLiteral("04|04┴0401|0401|销售部|0||2024-05-06|1|1"),
              })));

    // A balance of the start year is dated with the start date, a later year's with its 1 January.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a15"),
                     QStringLiteral("a1501,a1502,a1503,a1504,a1505,a1507,a1508,a1509,a1510,a1511,a1512,a1514"),
                     QStringLiteral("a1501"))), text((QStringList{
                  QStringLiteral("2015-01-01┌1001┐┌┐┌┐|2015-01-01|1001|||5000.1234|0|0|0|0|0|2024-05-06"),
                  QStringLiteral("2015-01-01┌1122┐┌02┴0201┴020101┐┌┐|2015-01-01|1122|02┴0201┴020101||1200.5|300|100|12|3|1.5|2024-05-06"),
                  QStringLiteral("2016-01-01┌1002┴100201┐┌┐┌┐|2016-01-01|1002┴100201|||88000|0|0|0|0|0|2024-05-06"),
              })));

    // One voucher a month; the June voucher was not valid and is voided; totals from the entries.
    QStringList vouchers;
    QStringList entries;
    Money debitOfValid;
    // The expected voucher and entry rows are rebuilt from the fixture's pattern. Month m has one
    // voucher numbered 2015mm000001 for 100.25 × m, with two entries.
    for (int month = 1; month <= 12; ++month) {
        const QString number = QStringLiteral("2015%1").arg(month, 2, 10, QLatin1Char('0')) + QStringLiteral("000001");
        // Formatting to two decimals before parse keeps the amount exact in ticks; month 7, for
        // example, gives 701.75, or 7017500 ticks.
        const Money amount = *Money::parse(QString::number(100.25 * month, 'f', 2));
        // Odd months carry a second name, the next column is the month mod 3, and only June has
        // the void flag set.
        vouchers.append(QStringLiteral("%1|2015-%2-15|张三|%3||%4||%5|%6|%6")
                            .arg(number, QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')),
                                 month % 2 ? QStringLiteral("李四") : QString(), QString::number(month % 3),
                                 QString::number(month == 6 ? 1 : 0), amount.plainText()));
        // The entry with the smaller debit comes first, whatever the file's order.
        entries.append(QStringLiteral("1|%1|销售%2月|6001||0|%3||||04┴0401|02┴0201┴020102|0|0||6001_主营业务收入|销售部天津客户")
                           .arg(number, QString::number(month), amount.plainText()));
        entries.append(QStringLiteral("2|%1|销售%2月|1122|主营业务收入|%3|0|支票|ZP%4|北京客户|02┴0201┴020101||%2|0||1122_应收账款|北京客户")
                           .arg(number, QString::number(month), amount.plainText(),
                                QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))));
        // Only valid vouchers add to the debit: 100.25 × (78 − 6) = 100.25 × 72 = 7218.
        if (month != 6)
            debitOfValid += amount;
    }
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a04"), QStringLiteral("a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410"),
                     QStringLiteral("a0401"))), text(vouchers));
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a05"),
                     QStringLiteral("a0501,a0503,a0504,a0505,a0506,a0507,a0508,a0509,a0510,a0511,a0512,a0513,a0514,a0515,a0516,a0517,a0518"),
                     QStringLiteral("a0503,a0501"))), text(entries));
    EXPECT_EQ(debitOfValid.plainText(), QStringLiteral("7218"));

    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a11"), QStringLiteral("a1101,a1102,a1103,a1104,a1105,a1106,a1107,a1108,a1109,a1110,a1111,a1112"),
                     QStringLiteral("a1102"))), text(QStringList{QStringLiteral("2015-01-01|远航贸易有限公司|张三|北京市海淀区中关村大街1号|100080|010-12345678|李四|"
                                         "工商银行 6222 0000 1111|91110000X|info@yuanhang.cn|www.yuanhang.cn|老账簿")}));
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a08"), QStringLiteral("a0801,a0802,a0803,a0804,a0805,a0806,a0807,a0808"),
                     QStringLiteral("a0801"))), text(QStringList{QStringLiteral("01|01|cwbb|财务报表|0|0||2024-05-06")}));
    // The report id is generated, so it is split off here and reused to build the expected a07
    // rows.
    const QStringList reports = rowsOf(m_db, QStringLiteral("a06"),
                                       QStringLiteral("a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0608,a0609,a0610,a0611,a0612,a0613,a0614"),
                                       QStringLiteral("a0604"));
    ASSERT_EQ(reports.size(), 1);
    const QString reportId = reports.front().section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(reports.front().section(QLatin1Char('|'), 1),
              QStringLiteral("0|1|1|zcfzb|资产负债表|远航贸易有限公司|2015-01-01|2015-12-31|||月报|2024-05-06|01"));
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a07"), QStringLiteral("repid,sn,format,a0701,a0702,a0703,a0730,a0801"), QStringLiteral("sn"))), text((QStringList{reportId + QStringLiteral("|1||项目|期末数|||"),
                           reportId + QStringLiteral("|2||货币资金|={QM.JF.YE,1001,,,}+{QM.JF.YE,1002,,,}|||")})));
}

TEST_F(AccImport, QuotesAndBracesInTextsAreKeptAndOtherLinesSkipped)
{
    // Only lines that start exactly with INSERT INTO count: the comment, the DROP, the lower-case
    // insert and the indented one are all skipped, as the single expected a12 row shows. Doubled
    // single quotes, double quotes, braces and statement text inside a value stay plain
    // characters.
    const QString path = backupWith({
        QStringLiteral("-- a comment, then lines that are not INSERT statements and are never run"),
        QStringLiteral("DROP TABLE a12"),
        QStringLiteral("insert into a13 values (0,\"\",\"9999\",\"lower case\",\"\",0,1,0,0,0,0,\"\",\"\",\"\",\"\",\"\",#2015-01-01#,0,0,0,0,0,0)"),
        QStringLiteral(" INSERT INTO a13 VALUES (0,\"\",\"9998\",\"indented\",\"\",0,1,0,0,0,0,\"\",\"\",\"\",\"\",\"\",#2015-01-01#,0,0,0,0,0,0)"),
        kCompanyLine,
        QStringLiteral("INSERT INTO a13 VALUES (0,'','1001','O''Brien''s \"现金\" {x}','',0,1,0,0,0,0,'','','','',"
                       "'x'');DROP TABLE a12;--',NULL,0,0,0,0,0,0);"),
        // A second row of the same key: the earlier layout refuses it, the import tells and goes on.
        QStringLiteral("INSERT INTO a13 VALUES (0,'','1001','again','',0,1,0,0,0,0,'','','','','',NULL,0,0,0,0,0,0)"),
    });
    QStringList warnings;
    importOldBackup(m_db, path, kToday, {}, [&](const QString &warning) { warnings.append(warning); });
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("备份有错误：第7行："))) << warnings.front().toStdString();
    // The statement text inside the quoted value arrives in a1210 as data, and the row is still
    // read back from a12.
    EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a12"), QStringLiteral("a1203,a1205,a1210"), QStringLiteral("a1202"))), text(QStringList{QStringLiteral("1001|O'Brien's \"现金\" {x}|x');DROP TABLE a12;--**")}));
}

TEST_F(AccImport, UnusableLinesStopTheImportNamingTheLineAndWriteNothing)
{
    const QString account =
        QStringLiteral(R"(INSERT INTO a13 VALUES (0,"","1001","现金","",0,1,0,0,0,0,"","","","","",#2015-01-01#,0,0,0,0,0,0))");
    struct Case {
        const char *what;
        QString line;
        QString reason;
    };
    const Case cases[] = {
        {"a second statement after the insert", account + QStringLiteral(";DROP TABLE a12"), QStringLiteral("语句之后还有其他内容")},
        {"an update glued to the insert", account + QStringLiteral(" UPDATE a11 SET a1102='x'"), QStringLiteral("语句之后还有其他内容")},
        {"an update written as an insert line", QStringLiteral("INSERTUPDATE a11 SET a1102='x'"), QStringLiteral("不是INSERT INTO语句")},
        {"a select in place of values",
         QStringLiteral("INSERT INTO a11 SELECT * FROM a10"), QStringLiteral("缺少VALUES(…)")},
        {"a table of the current layout only", QStringLiteral("INSERT INTO r01 VALUES ('9','x','')"),
         QStringLiteral("表“r01”不是旧版账簿的表")},
        {"an expression as a value", QStringLiteral("INSERT INTO a11 VALUES ('1',(SELECT 1),'')"),
         QStringLiteral("第29个字符起不是一个值")},
        {"too few values", QStringLiteral("INSERT INTO a11 VALUES ('1','x')"), QStringLiteral("有2个值，表a11要3个")},
        {"a line cut short (truncated file)", account.left(60), QStringLiteral("文本缺少结束的引号")},
        {"a line cut after a comma", account.left(account.indexOf(QLatin1String("#2015"))), QStringLiteral("语句不完整")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // replace works in place, so it runs on a copy of account, and the second line becomes a
        // valid account 1002.
        const QString path = backupWith({kCompanyLine, QString(account).replace(QLatin1String("1001"), QLatin1String("1002")), c.line});
        m_prompter.answerFile(path);
        EXPECT_FALSE(inputoldbk(m_prompter, m_db, kToday));
        // Two records are expected, and the last one holds the error.
        ASSERT_EQ(m_prompter.records().size(), 2) << m_prompter.transcript().toStdString();
        EXPECT_TRUE(m_prompter.last().text.startsWith(QStringLiteral("备份有错误：第3行") + c.reason))
            << m_prompter.last().text.toStdString();
        EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));
        // No account rows: the valid 1002 line before the bad one was not kept.
        EXPECT_EQ(rowCount(QStringLiteral("a12")), 0);
        // Clearing the records lets the next case count from zero on the same book.
        m_prompter.clear();
    }
}

TEST_F(AccImport, ChecksBeforeWritingAndLeavesTheBookEmptyAfterAFailure)
{
    // No start date: nothing is written, although the accounts came first in the file.
    const QString noCompany = backupWith(
        {QStringLiteral(R"(INSERT INTO a13 VALUES (0,"","1001","现金","",0,1,0,0,0,0,"","","","","",NULL,0,0,0,0,0,0))")},
        QStringLiteral("nocompany.acc"));
    const QString badDate = backupWith({QStringLiteral(R"(INSERT INTO a10 VALUES ("不是日期","x","","","","","","","","","",""))")},
                                       QStringLiteral("baddate.acc"));
    // A book refusing a row (two accounts of one identifier) rolls back what was written before it.
    const QString duplicate = backupWith(
        {kCompanyLine,
         QStringLiteral(R"(INSERT INTO a14 VALUES ("","02","往来",0,0,0,"",NULL,0,0))"),
         QStringLiteral(R"(INSERT INTO a15 VALUES ("k1",2015,"1001","",0,"","","","","",1,0,0,0,0,0,NULL,"",""))"),
         QStringLiteral(R"(INSERT INTO a15 VALUES ("k2",2015,"1001","",0,"","","","","",2,0,0,0,0,0,NULL,"",""))")},
        QStringLiteral("duplicate.acc"));
    struct Case {
        QString path;
        QString message;
    };
    // Each case must leave every data table empty and the company row as SetUp created it. The
    // duplicate case fails only while writing, so the rows written before it must be rolled back.
    const Case cases[] = {
        {noCompany, QStringLiteral("备份文件中没有单位信息，读不出建账日期！")},
        {badDate, QStringLiteral("备份文件中的建账日期无效：不是日期")},
        {duplicate, QStringLiteral("数据库错误：写入数据")},
    };
    for (const Case &c : cases) {
        m_prompter.answerFile(c.path);
        EXPECT_FALSE(inputoldbk(m_prompter, m_db, kToday));
        EXPECT_TRUE(m_prompter.last().text.startsWith(c.message)) << m_prompter.last().text.toStdString();
        for (const char *table : {"a12", "a14", "a15", "a04", "a05", "a06"})
            EXPECT_EQ(rowCount(QString::fromLatin1(table)), 0) << table;
        // The company name is still the one from SetUp, so the backup's a10 row did not replace
        // it.
        EXPECT_EQ(text(rowsOf(m_db, QStringLiteral("a11"), QStringLiteral("a1102"), QStringLiteral("a1102"))), text(QStringList{QStringLiteral("新账簿")}));
        m_prompter.clear();
    }
    // None of the failures left a temporary database behind.
    EXPECT_EQ(text(leftoverTemporaryFiles()), "");

    // A book with accounts is refused before the file is asked for.
    importOldBackup(m_db, fixturePath(), kToday);
    // After a successful import the book holds accounts, so inputoldbk refuses with a single
    // message before it asks for a file.
    EXPECT_FALSE(inputoldbk(m_prompter, m_db, kToday));
    EXPECT_EQ(m_prompter.records().size(), 1) << m_prompter.transcript().toStdString();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("不是空账簿，须新建一个空账簿并打开，才能恢复！"));
    // The refusal leaves the 8 imported accounts in place.
    EXPECT_EQ(rowCount(QStringLiteral("a12")), 8);
}

TEST_F(AccImport, CommandLinePrintsTheSummary)
{
    // The command line opens the book itself, so the fixture's connection is closed first.
    m_db.close();
    // The arguments are the command, the format, the book, user and password options, and then the
    // backup path.
    const CliRun run = runCli({QStringLiteral("import"), QStringLiteral("acc"), QStringLiteral("--book"), m_bookPath,
                               QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"),
                               QStringLiteral("739"), fixturePath()});
    // Exit code 0 means the import succeeded; on failure the error output is printed.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), QStringLiteral("科目：8\n辅助项目：6\n期初余额：3\n凭证：12（分录：24）\n报表：1"));
    // The imported book passes the book check: header totals equal their entries, every voucher balances.
    const CliRun check = runCli({QStringLiteral("check"), QStringLiteral("--book"), m_bookPath, QStringLiteral("--user"),
                                 QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("739")});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();

    const CliRun again = runCli({QStringLiteral("import"), QStringLiteral("acc"), QStringLiteral("--book"), m_bookPath,
                                 QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"),
                                 QStringLiteral("739"), fixturePath()});
    // A second import into the book, which is no longer empty, exits with 1 and writes the refusal
    // to the error output.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.err, QStringLiteral("不是空账簿，须新建一个空账簿并打开，才能恢复！"));
}

} // namespace
