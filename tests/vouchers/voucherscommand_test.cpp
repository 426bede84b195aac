// Importing vouchers from a tab-separated file (each voucher checked and saved on its own) and
// corvane-cli vouchers import/list.
#include "app/scriptedprompter.h"
#include "masterdata/builtincharts.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "vouchers/voucherimport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace testbooks;

// Start date 2015-03-01. 112202 requires item class 02, 1403 requires class 03 (stock in 吨).
void fillBook(Db &db)
{
    // The chart import is given a prompter with a yes answer queued, so any confirmation it asks
    // for is answered. An ASSERT failure here returns only from fillBook, so the calling SetUp or
    // test goes on with a half-filled book.
    makeMinimalBook(db);
    ScriptedPrompter prompter;
    prompter.answer(true);
    ASSERT_TRUE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, QDate(2015, 3, 1)));
    // Every column written: the server's strict mode has no default for a1422.
    const auto item = [&](const QString &parent, const QString &code, const QString &name, int attribute, int detail,
                          const QString &unit) {
        // The row's id comes from childId(parent, code), and a top-level class passes an empty
        // parent. Rows 0201 and 0301 are what typed item codes resolve to; compare pathId({"03",
        // "0301"}) in the first test.
        const QString id = childId(parent, code);
        // Values follow the column list in order: a1401 parent, a1402 id, a1403 code, an empty
        // a1404, a1405 name and a1406 attribute.
        QStringList values = {sqlText(parent), sqlText(id), sqlText(code), sqlText(QString()), sqlText(name),
                              QString::number(attribute)};
        // c only counts: 1407 through 1417 inclusive adds eleven empty texts, one for each of
        // a1407 … a1417.
        for (int c = 1407; c <= 1417; ++c)
            values << sqlText(QString());
        // The tail fills a1418 with the unit, a1419–a1421 with empty texts, a1422 with the start
        // date, a1423 with 1 for a child and 0 for a top-level row, and a1424 with the detail
        // flag. That makes 24 values for the 24 columns listed.
        values << sqlText(unit) << sqlText(QString()) << sqlText(QString()) << sqlText(QString())
               << db.dateLiteral(QDate(2015, 3, 1)) << QString::number(parent.isEmpty() ? 0 : 1) << QString::number(detail);
        db.exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1407,a1408,a1409,a1410,a1411,"
                               "a1412,a1413,a1414,a1415,a1416,a1417,a1418,a1419,a1420,a1421,a1422,a1423,a1424) values(")
                + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    };
    // Two classes (02, 03) that are not detail items, each with one detail item below it; only 钢材
    // carries a unit. Each item's attribute number matches its class code.
    item({}, QStringLiteral("02"), u8("往来单位"), 2, 0, {});
    item(QStringLiteral("02"), QStringLiteral("0201"), u8("客户甲"), 2, 1, {});
    item({}, QStringLiteral("03"), u8("材料"), 3, 0, {});
    item(QStringLiteral("03"), QStringLiteral("0301"), u8("钢材"), 3, 1, u8("吨"));
    // a1208 names the item class an account requires. The import checks the item column of 112202
    // and 1403 entries against these classes, and the expected messages quote the class code.
    db.exec(QStringLiteral("update a12 set a1208='02' where a1203='112202'"));
    db.exec(QStringLiteral("update a12 set a1208='03' where a1203='1403'"));
}

// Lines 1 … 12 of a file with a good voucher (V1, its lines apart), an unbalanced one (V2), one with
// an unreadable number and two dates (V3), one before the start date (V4) and a good one whose
// account is typed as pinyin, with Windows line ends (V5).
const char *const kFile =
    "# vouchers of March\n"
    "V1\t2015-03-05\t购钢材\t1403\t1000\t\t0301\t\t2.5\t\t\t\n"
    "V2\t2015-03-06\t收款\t1002\t100\n"
    "V1\t2015-03-05\t付款\t1002\t\t1000\t\t\t\t\t支票\t0012\n"
    "V2\t2015-03-06\t收款\t112202\t\t90\t0201\n"
    "\n"
    "V3\t2015-03-07\tx\t1002\tabc\n"
    "V3\t2015-03-08\tx\t100101\t\t10\n"
    "V4\t2015-02-28\told\t1002\t5\n"
    "V4\t2015-02-28\told\t100101\t\t5\n"
    "V5\t2015-03-31\t转账\tyxck\t7\r\n"
    "V5\t2015-03-31\t转账\t100101\t\t7\r\n";

// Each test gets a fresh Access book in its own temporary folder. The path stays in m_path so
// tests and the VouchersCommand subclass can reopen the book or hand it to the command line.
class VoucherImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // createFile makes open create the .mdb file rather than expect an existing one.
        DbParams params = accessParams(m_path);
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("voucher-import-test"));
        m_db->open(params);
        fillBook(*m_db);
    }

    // Declared before m_path and m_db: members initialise in declaration order, so m_path can ask
    // m_folder for a file name. They are destroyed in reverse, so the Db goes before the folder
    // that holds its file.
    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    std::unique_ptr<Db> m_db;
};

TEST_F(VoucherImport, SavesTheGoodVouchersAndRefusesTheOthersWhole)
{
    // The start date makes V4's 2015-02-28 too early. There is one outcome per voucher key, in the
    // order each key first appears; the comment line and the blank line yield none.
    const QList<VoucherImportOutcome> outcomes =
        importVouchers(*m_db, QStringLiteral("admin"), u8(kFile), QDate(2015, 3, 1));
    ASSERT_EQ(outcomes.size(), 5);
    const QStringList keys = {"V1", "V2", "V3", "V4", "V5"};
    // Only saved vouchers get a number, made of year, month and a six-digit count. V2–V4 are
    // refused and take none, so V5 follows V1 as 000002.
    const QStringList ids = {"201503000001", "", "", "", "201503000002"};
    // Every problem of a voucher is reported, not just the first. V3's "abc" in column 5 and its
    // second date come with their file line; then entry 1 is left without an amount and the sides
    // differ. V2 is 100 against 90.
    const QList<QStringList> messages = {
        {},
        {u8("借贷不相等！")},
        {u8("行7:第5列不是数字！"), u8("行8:同一凭证的日期不一致！"), u8("分录1:借贷方没有录入金额！"), u8("借贷不相等！")},
        {u8("凭证日期不能早于建账日期2015-03-01！")},
        {},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(outcomes[i].key, keys[i]);
        EXPECT_EQ(outcomes[i].id, ids[i]) << i;
        EXPECT_EQ(outcomes[i].messages, messages[i]) << i;
    }
    // Refused vouchers write nothing: there are two headers and their 2 + 2 entries.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a04")), 2);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05")), 4);

    // The header takes the importing user as preparer, the voucher's date, and 1000, the amount on
    // each side.
    const auto h = m_db->queryOne(QStringLiteral("select * from a04 where a0401='201503000001'"));
    EXPECT_EQ(h->text("a0403"), QStringLiteral("admin"));
    EXPECT_EQ(h->date("a0402"), QDate(2015, 3, 5));
    EXPECT_EQ(h->money("a0409"), Money::fromUnits(1000));
    const DbRows rows = m_db->query(QStringLiteral("select * from a05 where a0503='201503000001' order by a0501"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("a0504"), u8("购钢材"));
    // The item code 0301 from column 7 is stored as the item's path id, and the 2.5 from column 9
    // as a0514.
    EXPECT_EQ(rows[0].text("a0512"), pathId({"03", "0301"}));
    EXPECT_EQ(rows[0].money("a0514"), Money::parse(u8("2.5")));
    // The test expects each entry's a0506 to hold the account name of the other entry: 银行存款 (1002)
    // on the 1403 entry, and 原材料 (1403) on the 1002 entry.
    EXPECT_EQ(rows[0].text("a0506"), u8("银行存款"));
    // a0517 and a0518 hold display texts of the form code_path-of-names, for the account and for
    // the item.
    EXPECT_EQ(rows[0].text("a0517"), u8("1403_原材料"));
    EXPECT_EQ(rows[0].text("a0518"), u8("0301_材料/钢材"));
    EXPECT_EQ(rows[1].text("a0505"), pathId({"1", "1002"}));
    // Columns 11 and 12 of the 1002 line (支票, 0012) end up in a0509 and a0510.
    EXPECT_EQ(rows[1].text("a0509"), u8("支票"));
    EXPECT_EQ(rows[1].text("a0510"), QStringLiteral("0012"));
    EXPECT_EQ(rows[1].text("a0506"), u8("原材料"));
}

TEST_F(VoucherImport, ResolvesItemsAgainstTheAccountsClasses)
{
    // Voucher A has a wrong item on each entry, and B has a wrong item and a wrong account. Both
    // are refused whole, and each message names its entry as 分录n.
    const QString file = u8("A\t2015-03-05\ts\t112202\t10\t\t0301\t\t1\n"  // an item of another class
                            "A\t2015-03-05\ts\t1002\t\t10\t0201\n"          // an item the account does not ask for
                            "B\t2015-03-05\ts\t112202\t10\t\t9999\n"        // no such item
                            "B\t2015-03-05\ts\tnope\t\t10\n");              // no such account
    // No start date is passed, so only the account and item rules are checked here.
    const QList<VoucherImportOutcome> outcomes = importVouchers(*m_db, QStringLiteral("admin"), file);
    ASSERT_EQ(outcomes.size(), 2);
    // 112202 requires class 02 and 0301 lies in 03, so the first message names the required class.
    // 1002 requires no class, so any item on it is refused.
    EXPECT_EQ(outcomes[0].messages, (QStringList{u8("分录1:辅助1录入不符合科目的要求！辅助项目应是：02"),
                                                 u8("分录2:不要求辅助1核算！")}));
    EXPECT_EQ(outcomes[1].messages,
              (QStringList{u8("分录1:辅助1录入错误或没有录入！"), u8("分录2:会计科目没有录入或不正确！")}));
    // Neither voucher is saved, so a04 stays empty.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a04")), 0);
}

// Four vouchers whose lines interleave: A (lines 1, 3), B (2, 5), C (4, 6), D (7, 8).
const char *const kInterleaved = "A\t2015-03-05\ta\t1002\t10\n"
                                 "B\t2015-03-05\tb\t1002\t20\n"
                                 "A\t2015-03-05\ta\t100101\t\t10\n"
                                 "C\t2015-03-05\tc\t1002\t30\n"
                                 "B\t2015-03-05\tb\t100101\t\t20\n"
                                 "C\t2015-03-05\tc\t100101\t\t30\n"
                                 "D\t2015-03-05\td\t1002\t40\n"
                                 "D\t2015-03-05\td\t100101\t\t40\n";

// Tags each key with "+" when saved and "-" otherwise, so one comparison checks both the order and
// the outcome of every voucher.
QStringList keysOf(const QList<VoucherImportOutcome> &outcomes)
{
    QStringList keys;
    for (const VoucherImportOutcome &outcome : outcomes)
        keys << outcome.key + (outcome.saved() ? QStringLiteral("+") : QStringLiteral("-"));
    return keys;
}

TEST_F(VoucherImport, StopsAtALostConnectionAndResumesFromTheLineWhereTheFirstUnsavedVoucherBegins)
{
    // The connection goes away once two vouchers are saved.
    QList<VoucherImportOutcome> heard;
    // fromLine 1 reads the whole file. The callback sees each outcome as it is made, and closing
    // the Db after the second one makes the third save fail.
    const QList<VoucherImportOutcome> stopped =
        importVouchers(*m_db, QStringLiteral("admin"), u8(kInterleaved), QDate(), 1, [&](const VoucherImportOutcome &o) {
            heard.append(o);
            if (heard.size() == 2)
                m_db->close();
        });
    // The import stops at the first lost connection: C is reported unsaved and D is never tried.
    EXPECT_EQ(keysOf(stopped), (QStringList{"A+", "B+", "C-"}));
    // The callback heard exactly the outcomes returned, in the same order.
    EXPECT_EQ(keysOf(heard), keysOf(stopped));
    ASSERT_EQ(stopped.size(), 3);
    EXPECT_FALSE(stopped[1].connectionLost);
    EXPECT_TRUE(stopped[2].connectionLost);
    // firstLine is the file line where the unsaved voucher begins; C's lines are 4 and 6.
    EXPECT_EQ(stopped[2].firstLine, 4);
    EXPECT_EQ(stopped[2].messages, QStringList{u8("数据库未连接")});
    // The message quotes the resume line twice: once as the place where the import stopped and
    // once in the --from-line option.
    EXPECT_EQ(voucherImportStoppedMessage(4),
              u8("与数据库的连接已断开，导入已停止！从第4行开始的凭证没有导入，连接恢复后用 --from-line 4 继续导入。"));

    // From line 4: C and D; B's line 5 belongs to a voucher begun (and saved) before.
    m_db->open(accessParams(m_path));
    const QList<VoucherImportOutcome> resumed = importVouchers(*m_db, QStringLiteral("admin"), u8(kInterleaved), QDate(), 4);
    EXPECT_EQ(keysOf(resumed), (QStringList{"C+", "D+"}));
    // Four headers and eight entries, with the four distinct summaries a, b, c and d: each voucher
    // was saved exactly once.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a04")), 4);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05")), 8);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(distinct a0504) from a05")), 4);
}

TEST(VoucherFile, LeavesOutTheVouchersThatBeginBeforeTheResumeLine)
{
    // A voucher is kept only when its first line is at or after fromLine, and then with all its
    // lines. Traced on kInterleaved: from 3, A (1) and B (2) go while C (4) and D (7) stay. From 5
    // only D is left; from 8, D began too early and nothing is left.
    const struct {
        int fromLine;
        QStringList keys;
        QList<int> lineCounts;
    } cases[] = {
        {1, {"A", "B", "C", "D"}, {2, 2, 2, 2}},
        {2, {"B", "C", "D"}, {2, 2, 2}},
        {3, {"C", "D"}, {2, 2}}, // line 3 is A's second line
        {5, {"D"}, {2}},
        {8, {}, {}},
        {100, {}, {}},
    };
    for (const auto &c : cases) {
        const QList<VoucherFileVoucher> vouchers = readVoucherFile(u8(kInterleaved), c.fromLine);
        QStringList keys;
        QList<int> lineCounts;
        for (const VoucherFileVoucher &v : vouchers) {
            keys << v.key;
            lineCounts << int(v.lines.size());
        }
        // Streaming fromLine into the failure tells which case broke.
        EXPECT_EQ(keys, c.keys) << c.fromLine;
        EXPECT_EQ(lineCounts, c.lineCounts) << c.fromLine;
    }
}

class VouchersCommand : public VoucherImport {
protected:
    // Prefixes the vouchers subcommand and, unless withBook is false, the book path and the admin
    // login. Every run shares one settings file in the test folder.
    CliRun run(const QStringList &arguments, bool withBook = true)
    {
        QStringList all = QStringList{QStringLiteral("vouchers")} + arguments;
        if (withBook)
            all += QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"), QStringLiteral("admin"),
                               QStringLiteral("--password"), QStringLiteral("739")};
        return runCli(all, m_folder.file(QStringLiteral("mycw.ini")));
    }

    // Always writes the same vouchers.txt and truncates it, so each call replaces the previous
    // content and returns the same path.
    QString file(const QString &content)
    {
        const QString path = m_folder.file(QStringLiteral("vouchers.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content.toUtf8());
        return path;
    }

    // The base SetUp still creates and fills the book. The Db object stays in the fixture, closed,
    // so a test can reopen it to inspect what the processes wrote.
    void SetUp() override
    {
        VoucherImport::SetUp();
        // The command line opens the book itself.
        m_db->close();
    }
};

TEST_F(VouchersCommand, ImportsReportsAndLists)
{
    // Exit code 1 reports that some vouchers were refused; the good ones are saved all the same.
    const CliRun imported = run({QStringLiteral("import"), file(u8(kFile))});
    EXPECT_EQ(imported.exitCode, 1) << qPrintable(imported.err);
    // Each saved voucher: its number, its key and the line where it begins.
    EXPECT_EQ(imported.out, QStringLiteral("201503000001\tV1\t2\n201503000002\tV5\t11\n"));
    // Each message is prefixed with 凭证 and its key, one per line, with no newline after the last.
    EXPECT_EQ(imported.err, u8("凭证V2:借贷不相等！\n"
                               "凭证V3:行7:第5列不是数字！\n"
                               "凭证V3:行8:同一凭证的日期不一致！\n"
                               "凭证V3:分录1:借贷方没有录入金额！\n"
                               "凭证V3:借贷不相等！\n"
                               "凭证V4:凭证日期不能早于建账日期2015-03-01！"));

    {
        // A separate connection in its own block voids voucher 000002 (a0408=1). It is destroyed,
        // closing the book, before the command line runs again.
        Db db(QStringLiteral("vouchers-command-void"));
        db.open(accessParams(m_path));
        db.exec(QStringLiteral("update a04 set a0408=1 where a0401='201503000002'"));
    }
    const CliRun listed =
        run({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("2015-03-01"), QStringLiteral("--to"),
             QStringLiteral("2015-03-31")});
    EXPECT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    // Each entry is one line that starts with the voucher number, its date and a mark that shows √
    // for the voided voucher. Voided vouchers are still listed, and V5's pinyin yxck came out as
    // account 1002.
    EXPECT_EQ(listed.out, u8("201503000001\t2015-03-05\t\t1\t1403\t购钢材\t1000\t\t0301\t\t2.5\t\n"
                             "201503000001\t2015-03-05\t\t2\t1002\t付款\t\t1000\t\t\t\t\n"
                             "201503000002\t2015-03-31\t√\t1\t1002\t转账\t7\t\t\t\t\t\n"
                             "201503000002\t2015-03-31\t√\t2\t100101\t转账\t\t7\t\t\t\t\n"));
    // Only V1's two entries fall between the 5th and the 30th; V5 is dated the 31st.
    const CliRun early = run({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("2015-03-05"),
                              QStringLiteral("--to"), QStringLiteral("2015-03-30")});
    EXPECT_EQ(early.out.count(QLatin1Char('\n')), 2) << qPrintable(early.out);

    // A file in which nothing is refused exits with 0.
    const CliRun good = run({QStringLiteral("import"),
                             file(u8("X\t2015-03-09\tok\t1002\t1\nX\t2015-03-09\tok\t100101\t\t1\n"))});
    EXPECT_EQ(good.exitCode, 0) << qPrintable(good.err);
    // The new voucher takes 000003: voiding 000002 did not free its number.
    EXPECT_EQ(good.out, QStringLiteral("201503000003\tX\t1\n"));
}

TEST_F(VouchersCommand, FromLineResumesAnInterruptedImport)
{
    const QString path = file(u8(kInterleaved));
    // The fixture's book is empty, so C and D take 000001 and 000002. The third column is the file
    // line each voucher began on, 4 and 7.
    const CliRun resumed = run({QStringLiteral("import"), path, QStringLiteral("--from-line"), QStringLiteral("4")});
    EXPECT_EQ(resumed.exitCode, 0) << qPrintable(resumed.err);
    EXPECT_EQ(resumed.out, QStringLiteral("201503000001\tC\t4\n201503000002\tD\t7\n"));
    // Zero, negative, non-numeric and empty line numbers are usage errors, with exit code 2.
    for (const char *bad : {"0", "-3", "x", ""})
        EXPECT_EQ(run({QStringLiteral("import"), path, QStringLiteral("--from-line"), QString::fromLatin1(bad)}).exitCode, 2)
            << bad;
    const CliRun pastTheEnd = run({QStringLiteral("import"), path, QStringLiteral("--from-line"), QStringLiteral("9")});
    EXPECT_EQ(pastTheEnd.exitCode, 1);
    EXPECT_EQ(pastTheEnd.err, u8("文件中没有凭证！"));
}

TEST_F(VouchersCommand, RefusesUnusableArguments)
{
    // Exit code 2 for arguments the command cannot use: no file, --from without --to, month 13, or
    // an unknown subcommand. Exit code 1 for a file that cannot be read or that holds only
    // comments and blank lines.
    EXPECT_EQ(run({QStringLiteral("import")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("2015-03-01")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("list"), QStringLiteral("--from"), QStringLiteral("2015-13-01"), QStringLiteral("--to"),
                   QStringLiteral("2015-03-31")})
                  .exitCode,
              2);
    EXPECT_EQ(run({QStringLiteral("erase")}).exitCode, 2);
    const CliRun missing = run({QStringLiteral("import"), m_folder.file(QStringLiteral("none.txt"))});
    EXPECT_EQ(missing.exitCode, 1);
    const CliRun empty = run({QStringLiteral("import"), file(u8("# nothing\n\n"))});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, u8("文件中没有凭证！"));
}

// Several corvane-cli processes import into one book at once, `writers` files of `perWriter` vouchers
// each. Every process succeeds, and every voucher is saved once, whole, under its own number: the
// numbers of March run from 1 without a gap.
void expectConcurrentImportsSaveEverything(TempFolder &folder, const QStringList &bookArguments, Db &check, int writers,
                                           int perWriter)
{
    // One argument list per writer; all of them run together against one book.
    QList<QStringList> runs;
    for (int w = 0; w < writers; ++w) {
        QString content;
        for (int n = 0; n < perWriter; ++n) {
            // Keys such as W0N0 are unique across writers and also serve as the summary, so
            // distinct summaries count distinct vouchers.
            const QString key = QStringLiteral("W%1N%2").arg(w).arg(n);
            // Day 1 + n % 28 keeps every date within 2015-03-01 … 2015-03-28 whatever perWriter
            // is; for example, n = 30 gives day 03.
            const QString date = QStringLiteral("2015-03-%1").arg(1 + n % 28, 2, 10, QLatin1Char('0'));
            // Each voucher balances: 10 on the debit side of 1002 and 10 on the credit side of
            // 100101.
            content += key + QLatin1Char('\t') + date + QLatin1Char('\t') + key + QStringLiteral("\t1002\t10\n");
            content += key + QLatin1Char('\t') + date + QLatin1Char('\t') + key + QStringLiteral("\t100101\t\t10\n");
        }
        const QString path = folder.file(QStringLiteral("writer%1.txt").arg(w));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toUtf8());
        file.close();
        runs.append(QStringList{QStringLiteral("vouchers"), QStringLiteral("import"), path} + bookArguments);
    }
    // Every process gets the same settings file.
    const std::vector<CliRun> results = runCliTogether(runs, folder.file(QStringLiteral("mycw.ini")));
    for (int w = 0; w < writers; ++w) {
        EXPECT_EQ(results[w].exitCode, 0) << "writer " << w << ": " << qPrintable(results[w].err);
        // Each process prints one line per saved voucher.
        EXPECT_EQ(results[w].out.count(QLatin1Char('\n')), perWriter) << "writer " << w;
    }
    const int total = writers * perWriter;
    // Sorted by number, the headers must read 201503000001, 201503000002 … up to the total, so a
    // gap or a duplicate number shows here.
    const DbRows headers = check.query(QStringLiteral("select a0401 from a04 order by a0401"));
    ASSERT_EQ(headers.size(), size_t(total));
    for (int i = 0; i < total; ++i)
        EXPECT_EQ(headers[i].text("a0401"), QStringLiteral("201503%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    // Every voucher number has exactly two entries, so none was saved twice or split.
    EXPECT_EQ(check.query(QStringLiteral("select a0503 from a05 group by a0503 having count(*)=2")).size(), size_t(total));
    EXPECT_EQ(check.query(QStringLiteral("select distinct a0504 from a05")).size(), size_t(total));
}

// Reopens the fixture's Db, which VouchersCommand::SetUp closed, to check what the four processes
// wrote: 4 × 40 = 160 vouchers.
TEST_F(VouchersCommand, FourProcessesImportingIntoOneBookFileAtOnceAllSucceed)
{
    m_db->open(accessParams(m_path));
    expectConcurrentImportsSaveEverything(
        m_folder,
        {QStringLiteral("--book"), m_path, QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"),
         QStringLiteral("739")},
        *m_db, 4, 40);
}

TEST(VouchersCommandMysql, EightProcessesImportingIntoOneServerBookAtOnceAllSucceed)
{
    // The test is skipped without a server; otherwise login supplies the server, user, password
    // and port for both the test's Db and the processes.
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    TempFolder folder;
    const QString name = uniqueBookName();
    const auto database = createMysqlDatabase(*login, serverDatabaseName(name));
    Db db(QStringLiteral("vouchers-command-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    // Same book contents as the Access tests; 8 × 20 = 160 vouchers.
    fillBook(db);
    QStringList book = {QStringLiteral("--backend"), QStringLiteral("mysql"), QStringLiteral("--server"), login->server,
                        QStringLiteral("--server-user"), login->user, QStringLiteral("--server-password"), login->password,
                        QStringLiteral("--book"), name, QStringLiteral("--user"), QStringLiteral("admin"),
                        QStringLiteral("--password"), QStringLiteral("739")};
    // The port option is passed only when one is set, that is, non-zero.
    if (login->port)
        book << QStringLiteral("--port") << QString::number(login->port);
    expectConcurrentImportsSaveEverything(folder, book, db, 8, 20);
}

TEST(VoucherImportMysql, StopsWhenTheServerDropsTheConnection)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    Db db(QStringLiteral("voucher-import-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    fillBook(db);
    // The server's id for this connection, so that a second connection can end it.
    const QString connection = db.queryOne(QStringLiteral("select connection_id() as id"))->text("id");
    Db admin(QStringLiteral("voucher-import-mysql-admin"));
    admin.open(serverParams(BackendKind::MySql, *login, database->name()));

    // The server ends the import's connection once the first voucher is saved.
    const QList<VoucherImportOutcome> stopped =
        importVouchers(db, QStringLiteral("admin"), u8(kInterleaved), QDate(), 1, [&](const VoucherImportOutcome &o) {
            // Once A is saved, the admin connection kills the import's connection, so B's save
            // fails.
            if (o.saved())
                admin.exec(QStringLiteral("kill connection ") + connection);
        });
    ASSERT_EQ(stopped.size(), 2);
    EXPECT_TRUE(stopped[0].saved());
    EXPECT_TRUE(stopped[1].connectionLost) << qPrintable(stopped[1].messages.join(QLatin1Char('\n')));
    EXPECT_EQ(stopped[1].firstLine, 2);
    // Counted through the admin connection, since the import's connection is gone: only A is
    // stored.
    EXPECT_EQ(countRows(admin, QStringLiteral("select count(*) from a04")), 1);
}

} // namespace
