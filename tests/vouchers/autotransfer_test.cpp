// Auto-transfer templates: validation, numbering, saving, evaluation for a period and the voucher
// generated from them; the ready-made month-end templates; corvane-cli autotransfer.
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "lifecycle/opendialogs.h"
#include "masterdata/builtincharts.h"
#include "reports/repdate.h"
#include "reports/reportcommands.h"
#include "shell/maincontroller.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/clirun.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "support/voucherrows.h"
#include "users/rights.h"
#include "vouchers/autotransfer.h"
#include "vouchers/autotransferdrafts.h"
#include "vouchers/autotransferwindow.h"

#include <QFile>
#include <gtest/gtest.h>
#include <functional>
#include <thread>

namespace {

using namespace testbooks;

// Default evaluation period for evaluate(): the four vouchers dated in March fall inside it, and
// the April voucher falls outside.
const QDate kMarch1(2025, 3, 1);
const QDate kMarch31(2025, 3, 31);

// The enterprise chart; 1403 requires item class 03 (材料, 钢材 in 吨), 1405 classes 03 and 04 (商品,
// 螺丝 in 件), 112202 class 02 (往来单位).
void fillChart(Db &db)
{
    // The minimal book comes first and the enterprise chart is imported onto it; the scripted true
    // answers the yes/no question the import asks.
    makeMinimalBook(db);
    ScriptedPrompter prompter;
    prompter.answer(true);
    // ASSERT_TRUE in a void helper returns only from fillChart, so if the import fails, none of
    // the item rows below are written and the caller carries on.
    ASSERT_TRUE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, QDate(2025, 1, 1)));
    // Inserts one row into a14 with exactly 24 values for a1401..a1424, in this order: parent, id,
    // code, an empty text, name, the literal 3, eleven empties, unit, three empties, date, a
    // root/child flag and the detail flag.
    const auto item = [&](const QString &parent, const QString &code, const QString &name, int detail, const QString &unit) {
        // The stored id comes from childId of the parent and the code; a root item has an empty
        // parent.
        const QString id = childId(parent, code);
        QStringList values = {sqlText(parent), sqlText(id), sqlText(code), sqlText(QString()), sqlText(name), QStringLiteral("3")};
        // The loop variable only counts the eleven empty values for a1407..a1417; it is not used
        // as data.
        for (int c = 1407; c <= 1417; ++c)
            values << sqlText(QString());
        values << sqlText(unit) << sqlText(QString()) << sqlText(QString()) << sqlText(QString())
               << db.dateLiteral(QDate(2025, 1, 1)) << QString::number(parent.isEmpty() ? 0 : 1) << QString::number(detail);
        db.exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1407,a1408,a1409,a1410,a1411,"
                               "a1412,a1413,a1414,a1415,a1416,a1417,a1418,a1419,a1420,a1421,a1422,a1423,a1424) values(")
                + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    };
    // Three classes, 02, 03 and 04, each with one detail item. Only 0301 and 0401 carry a unit,
    // which is what makes entries on them quantity-measured.
    item({}, QStringLiteral("02"), u8("往来单位"), 0, {});
    item(QStringLiteral("02"), QStringLiteral("0201"), u8("客户甲"), 1, {});
    item({}, QStringLiteral("03"), u8("材料"), 0, {});
    item(QStringLiteral("03"), QStringLiteral("0301"), u8("钢材"), 1, u8("吨"));
    item({}, QStringLiteral("04"), u8("商品"), 0, {});
    item(QStringLiteral("04"), QStringLiteral("0401"), u8("螺丝"), 1, u8("件"));
    // a1208 and a1209 hold the item class an account requires in its first and second slot. 1405
    // alone asks for both, which the validation cases rely on.
    db.exec(QStringLiteral("update a12 set a1208='02' where a1203='112202'"));
    db.exec(QStringLiteral("update a12 set a1208='03' where a1203='1403'"));
    db.exec(QStringLiteral("update a12 set a1208='03',a1209='04' where a1203='1405'"));
}

// Returns the a1202 id of the account whose code a1203 is `code`. Entries store this id, not the
// code, so tests translate codes through here.
QString accountId(Db &db, const char *code)
{
    return db.queryOne(QStringLiteral("select a1202 from a12 where a1203=") + sqlText(u8(code)))->text(QStringLiteral("a1202"));
}

// March 2025: steel bought (10 吨, 1,000), sales 1,000, office expenses 300, 2 吨 of steel used up (200);
// April: sales 70 (outside the period).
void fillMonth(Db &db)
{
    // Writes the header and then its entries, numbered from 1 in list order.
    const auto voucher = [&](const char *id, const QDate &date, const QList<VoucherEntry> &entries) {
        insertVoucher(db, {.id = QString::fromLatin1(id), .date = date, .preparer = QStringLiteral("admin")});
        int line = 0;
        for (const VoucherEntry &e : entries)
            insertEntry(db, QString::fromLatin1(id), ++line, e);
    };
    // The steel item path. Received 10 for 1,000 and issued 2 for 200 leave 8 吨 and 800 on
    // 1403/0301 for March, which the quantity test reads back as 800, 8 and a price of 800/8 =
    // 100.
    const QString steel = pathId({"03", "0301"});
    voucher("202503000001", QDate(2025, 3, 2),
            {{.account = accountId(db, "1403"), .debit = "1000", .item1 = steel, .received = "10"},
             {.account = accountId(db, "1002"), .credit = "1000"}});
    voucher("202503000002", QDate(2025, 3, 5),
            {{.account = accountId(db, "1002"), .debit = "1000"}, {.account = accountId(db, "600101"), .credit = "1000"}});
    voucher("202503000003", QDate(2025, 3, 10),
            {{.account = accountId(db, "660201"), .debit = "300"}, {.account = accountId(db, "1002"), .credit = "300"}});
    voucher("202503000004", QDate(2025, 3, 20),
            {{.account = accountId(db, "6401"), .debit = "200"},
             {.account = accountId(db, "1403"), .credit = "200", .item1 = steel, .issued = "2"}});
    // This April voucher takes the April serial. The four March vouchers use serials 1 to 4, so
    // the next March voucher generated is 202503000005.
    voucher("202504000001", QDate(2025, 4, 2),
            {{.account = accountId(db, "1002"), .debit = "70"}, {.account = accountId(db, "600101"), .credit = "70"}});
}

class AutoTransfer : public ::testing::Test {
protected:
    // Each test gets a fresh Access book file in its own temp folder; createFile lets open() make
    // the file.
    void SetUp() override
    {
        DbParams params = accessParams(m_path);
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("autotransfer-test"));
        m_db->open(params);
        fillChart(*m_db);
        fillMonth(*m_db);
    }

    // Saves a template written by codes; its number.
    QString save(const QList<TemplateDraftEntry> &entries, const char *remark = "t")
    {
        // The remark fills both leading fields of the draft. EXPECT rather than ASSERT means a
        // refused save still returns its (empty) number and the test keeps going.
        const TemplateDraftOutcome outcome = saveTemplateDraft(*m_db, QStringLiteral("admin"), {u8(remark), u8(remark), entries});
        EXPECT_TRUE(outcome.saved()) << qPrintable(outcome.messages.join(QLatin1Char('\n')));
        return outcome.number;
    }

    // Loads template `number` into the working tables and evaluates it for March.
    void evaluate(const QString &number, const QDate &from = kMarch1, const QDate &to = kMarch31)
    {
        // Both work tables are activated before loading. The header is selected by template
        // number, so exactly one row is expected, and row 0 is then evaluated with its entries
        // over [from, to].
        vta02.activate();
        vta03.activate();
        loadTemplateHeaders(*m_db, vta02, QStringLiteral("select * from a02 where a0401=") + sqlText(number));
        ASSERT_EQ(vta02.rowCount(), 1);
        loadTemplateEntries(*m_db, vta03, number);
        evaluateTemplate(*m_db, QStringLiteral("admin"), vta02, 0, vta03, from, to);
    }

    TransferGeneration generate(bool fresh = false)
    {
        // Always works on header row 0 and the entries currently in vta03. With fresh true, the
        // later test shows a new voucher is made instead of the one generated before being
        // updated.
        return generateTransferVoucher(*m_db, QStringLiteral("admin"), vta02, 0, vta03, fresh);
    }

    qint64 count(const char *sql) { return countRows(*m_db, QString::fromUtf8(sql)); }

    // The template window on one saved template of two entries (100101 debit, 1002 credit).
    std::unique_ptr<AutoTransferController> windowOnTwoEntries(Prompter &prompter)
    {
        // The template is saved first so that reload() has exactly one header with two entries to
        // show. The window shares the fixture's work tables, so tests inspect vta02/vta03
        // directly.
        save({{{}, QStringLiteral("100101"), QStringLiteral("=1")}, {{}, QStringLiteral("1002"), {}, QStringLiteral("=1")}});
        vta02.activate();
        vta03.activate();
        auto window = std::make_unique<AutoTransferController>(*m_db, prompter, vta02, vta03);
        window->reload();
        return window;
    }

    // Debit minus credit of the account's subtree on the vouchers dated in March.
    Money marchBalance(const QString &accountId)
    {
        // Selects the entries of vouchers dated within March whose account is the given id or any
        // id beginning with it followed by kPathSeparator. Passing the id of 6 therefore covers
        // every 6xxx account. For example, after the profit-and-loss transfer, 4103 has a credit
        // of 1000 and a debit of 500, giving −500.
        const DbRows rows = m_db->query(QStringLiteral("select a05.a0507,a05.a0508 from a04,a05 where a05.a0503=a04.a0401 "
                                                       "and a04.a0402>=")
                                        + m_db->dateLiteral(kMarch1) + QStringLiteral(" and a04.a0402<=")
                                        + m_db->dateLiteral(kMarch31) + QStringLiteral(" and (a05.a0505=") + sqlText(accountId)
                                        + QStringLiteral(" or a05.a0505") + sqlLikePrefix(QString(accountId + kPathSeparator))
                                        + QLatin1Char(')'));
        Money sum;
        for (const DbRow &r : rows)
            sum = sum + r.money(QStringLiteral("a0507")) - r.money(QStringLiteral("a0508"));
        return sum;
    }

    // m_path is initialised from m_folder, so m_folder must stay declared before it.
    TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("book.mdb"));
    std::unique_ptr<Db> m_db;
    // Header (vta02) and entry (vta03) work tables, shared by the helpers and by any window the
    // test opens.
    WorkTable vta02{QStringLiteral("vta02"), Tdmdata::workTableFields(QStringLiteral("vta02"))};
    WorkTable vta03{QStringLiteral("vta03"), Tdmdata::workTableFields(QStringLiteral("vta03"))};
};

// A refused draft and the exact, ordered list of messages saveTemplateDraft must return; name only
// labels failures.
struct ValidationCase {
    const char *name;
    QList<TemplateDraftEntry> entries;
    QStringList messages;
};

TEST_F(AutoTransfer, ValidationReportsEachRuleByEntry)
{
    // Fields in order: summary (left empty), account code, debit formula, credit formula, item 1,
    // item 2, quantity formula, then two empty fields.
    const auto e = [](const char *account, const char *debit, const char *credit, const char *item1 = "",
                      const char *item2 = "", const char *received = "") {
        return TemplateDraftEntry{{}, u8(account), u8(debit), u8(credit), u8(item1), u8(item2), u8(received), {}, {}};
    };
    const TemplateDraftEntry cash = e("1002", "", "=1");
    // Each message is prefixed with the 1-based entry position. The checks go on past the first
    // failing entry and can give several messages for one entry: in "second item of another
    // class", 0301 in both slots breaks the class rule and also makes both items measured. With
    // unknown codes, the missing account and item are reported before the general account message.
    const QList<ValidationCase> cases = {
        {"no entries", {}, {u8("凭证模板没有分录！")}},
        {"one entry", {cash}, {u8("凭证不能少于二条分录！")}},
        {"no account", {e("", "=1", ""), cash}, {u8("分录1:会计科目没有录入或不正确！")}},
        {"not a detail account", {e("1122", "=1", ""), cash}, {u8("分录1:会计科目没有录入或不正确！")}},
        {"no formula", {e("100101", "", ""), cash}, {u8("分录1:借贷方取值公式不能为空！")}},
        {"both formulas", {e("100101", "=1", "=2"), cash}, {u8("分录1:借贷方取值公式只能一方不为空！")}},
        {"required item missing", {e("1403", "=1", ""), cash}, {u8("分录1:辅助1录入错误或没有录入！")}},
        {"item not asked for", {e("100101", "=1", "", "0201"), cash}, {u8("分录1:不要求辅助1核算！")}},
        {"item of another class", {e("112202", "=1", "", "0301"), cash}, {u8("分录1:辅助1录入不符合科目的要求！辅助项目应是：02")}},
        {"second item missing", {e("1405", "=1", "", "0301", "", "=1"), cash}, {u8("分录1:辅助2录入错误或没有录入！")}},
        {"second item not asked for", {e("100101", "=1", "", "", "0201"), cash}, {u8("分录1:不要求辅助2核算！")}},
        {"second item of another class",
         {e("1405", "=1", "", "0301", "0301", "=1"), cash},
         {u8("分录1:辅助2录入不符合科目的要求！辅助项目应是：04"), u8("分录1:辅助项目不能同时进行数量核算！")}},
        {"quantity without a unit", {e("100101", "=1", "", "", "", "=2"), cash}, {u8("分录1:不要求数量取值公式！")}},
        {"both items measured", {e("1405", "=1", "", "0301", "0401", "=1"), cash}, {u8("分录1:辅助项目不能同时进行数量核算！")}},
        {"every entry named", {e("", "", ""), e("100101", "=1", "=1")},
         {u8("分录1:会计科目没有录入或不正确！"), u8("分录1:借贷方取值公式不能为空！"), u8("分录2:借贷方取值公式只能一方不为空！")}},
        {"unknown codes", {e("9999", "=1", "", "77"), cash},
         {u8("分录1:会计科目9999不存在！"), u8("分录1:辅助项目77不存在！"), u8("分录1:会计科目没有录入或不正确！")}},
    };
    // Every case must be refused with its messages, and after all of them neither template table
    // may hold a row.
    for (const ValidationCase &c : cases) {
        const TemplateDraftOutcome outcome = saveTemplateDraft(*m_db, QStringLiteral("admin"), {u8("k"), u8("r"), c.entries});
        EXPECT_FALSE(outcome.saved()) << c.name;
        EXPECT_EQ(outcome.messages, c.messages) << c.name;
    }
    EXPECT_EQ(count("select count(*) from a02"), 0);
    EXPECT_EQ(count("select count(*) from a03"), 0);
}

TEST_F(AutoTransfer, NewTemplatesFillTheFirstGapInTheNumbers)
{
    // Headers are written directly, leaving 000003 as the only gap below 000004.
    for (const char *number : {"000001", "000002", "000004"})
        m_db->exec(QStringLiteral("insert into a02 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) values('")
                   + QString::fromLatin1(number) + QStringLiteral("',") + m_db->dateLiteral(kMarch1)
                   + QStringLiteral(",'admin','','','','',0,0,0)"));
    EXPECT_EQ(nextTemplateNumber(*m_db), QStringLiteral("000003"));
    // The extra list marks 3 as taken, so the next free number past 000004 is 000005.
    EXPECT_EQ(nextTemplateNumber(*m_db, {3}), QStringLiteral("000005"));
    const QList<TemplateDraftEntry> entries = {{{}, QStringLiteral("100101"), QStringLiteral("=1")},
                                               {{}, QStringLiteral("1002"), {}, QStringLiteral("=1")}};
    // Saving uses the same numbering: the first save fills 000003, and once that is stored the
    // second save gets 000005.
    EXPECT_EQ(save(entries), QStringLiteral("000003"));
    EXPECT_EQ(save(entries), QStringLiteral("000005"));
}

// Users saving templates at the same time on their own connections: every template is saved, each
// under its own number.
void saveTemplatesAtOnce(const DbParams &params)
{
    // 3 users × 5 saves must give 15 templates numbered 000001..000015, with 2 entries each, so 30
    // rows in a03.
    const int users = 3;
    const int perUser = 5;
    std::vector<QStringList> failures(users);
    std::vector<std::thread> threads;
    for (int u = 0; u < users; ++u) {
        // Each thread opens its own Db under a distinct connection name and collects refusals in
        // its own slot of `failures`. The results are checked on the main thread after every
        // thread has joined.
        threads.emplace_back([&, u] {
            Db db(QStringLiteral("autotransfer-user%1").arg(u));
            db.open(params);
            for (int n = 0; n < perUser; ++n) {
                const TemplateDraftOutcome outcome = saveTemplateDraft(
                    db, QStringLiteral("user%1").arg(u),
                    {{}, QStringLiteral("u%1-%2").arg(u).arg(n),
                     {{{}, QStringLiteral("100101"), QStringLiteral("=1")}, {{}, QStringLiteral("1002"), {}, QStringLiteral("=1")}}});
                if (!outcome.saved())
                    failures[u] << outcome.messages;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int u = 0; u < users; ++u)
        EXPECT_TRUE(failures[u].isEmpty()) << qPrintable(failures[u].join(QLatin1Char('\n')));
    // A separate connection reads the outcome once all writers are done.
    Db db(QStringLiteral("autotransfer-users-check"));
    db.open(params);
    QStringList numbers;
    for (const DbRow &row : db.query(QStringLiteral("select a0401 from a02 order by a0401")))
        numbers << row.text("a0401");
    QStringList expected;
    for (int i = 1; i <= users * perUser; ++i)
        expected << QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(countRows(db, QStringLiteral("select count(*) from a03")), users * perUser * 2);
}

TEST_F(AutoTransfer, UsersSavingAtOnceGetDistinctNumbers)
{
    // The fixture's connection is closed before the threads open the same file; the chart and
    // March vouchers it wrote stay in the file.
    m_db->close();
    saveTemplatesAtOnce(accessParams(m_path));
}

TEST(AutoTransferMysql, UsersSavingAtOnceGetDistinctNumbers)
{
    // Skips the test when no MySQL login is configured; `login` is used below.
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    // A uniquely named server database is created. Its setup connection lives only in the inner
    // scope, so it is closed before the threads start. Only the chart is filled here, without the
    // March vouchers.
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    {
        Db db(QStringLiteral("autotransfer-mysql-setup"));
        db.open(serverParams(BackendKind::MySql, *login, database->name()));
        fillChart(db);
    }
    saveTemplatesAtOnce(serverParams(BackendKind::MySql, *login, database->name()));
}

TEST_F(AutoTransfer, SavingKeepsFormulasAndTextsAndRemovesDeletedEntries)
{
    // The apostrophes in the summary and remark, and the braces and commas in the formula, check
    // that texts and formulas come back from a02/a03 unchanged.
    const QString number = save({{u8("O'Neil's 转账"), QStringLiteral("100101"), QStringLiteral("={QM.JF.YE,1001,,,}*2")},
                                 {u8("x"), QStringLiteral("1002"), {}, QStringLiteral("=1")},
                                 {u8("y"), QStringLiteral("600101"), {}, QStringLiteral("=2")}},
                                "remark 'q'");
    vta02.activate();
    vta03.activate();
    loadTemplateHeaders(*m_db, vta02, QStringLiteral("select * from a02 order by a0401"));
    loadTemplateEntries(*m_db, vta03, number);
    ASSERT_EQ(vta03.rowCount(), 3);
    EXPECT_EQ(vta02.text(0, "a0407"), u8("remark 'q'"));
    EXPECT_EQ(vta03.text(0, "a0504"), u8("O'Neil's 转账"));
    EXPECT_EQ(vta03.text(0, "a0507"), QStringLiteral("={QM.JF.YE,1001,,,}*2"));
    // a0506 holds the opposite accounts: the names of the accounts on the other side, joined by
    // '/'. For the 100101 debit those are 1002 and 600101. a0505name is the code, '_' and the
    // account's name path.
    EXPECT_EQ(vta03.text(0, "a0506"), u8("银行存款/主营业务收入"));
    EXPECT_EQ(vta03.text(2, "a0505name"), u8("600101_主营业务收入/自营收入"));

    // The revenue entry marked deleted goes, and with it its account from the opposite accounts.
    vta03.setInteger(2, "isdel", 1);
    EXPECT_TRUE(checkTemplateLines(*m_db, vta03).isEmpty());
    templateOppositeAccounts(*m_db, vta03);
    saveTemplate(*m_db, QStringLiteral("admin"), vta02, 0, vta03);
    EXPECT_EQ(vta03.rowCount(), 2);
    const DbRows rows = m_db->query(QStringLiteral("select * from a03 order by a0501"));
    ASSERT_EQ(rows.size(), 2u);
    // With 600101 gone, each of the two remaining entries names only the other: 100101's opposite
    // is 银行存款 (1002), and 1002's is 库存现金.
    EXPECT_EQ(rows[0].text("a0506"), u8("银行存款"));
    EXPECT_EQ(rows[1].text("a0506"), u8("库存现金"));

    // Deleting by number removes the header and all its entries.
    deleteTemplate(*m_db, number);
    EXPECT_EQ(count("select count(*) from a02"), 0);
    EXPECT_EQ(count("select count(*) from a03"), 0);
}

TEST_F(AutoTransfer, ProfitAndLossTransferZeroesTheMonthsRevenueAndExpenses)
{
    QStringList notes;
    // One outcome is returned per template imported. On an empty a02 the four come in this order
    // and take numbers 000001..000004.
    const QList<TemplateDraftOutcome> imported = importStandardTemplates(*m_db, QStringLiteral("admin"), &notes);
    QStringList keys;
    for (const TemplateDraftOutcome &o : imported) {
        EXPECT_TRUE(o.saved()) << qPrintable(o.key + o.messages.join(QLatin1Char(' ')));
        keys.append(o.key);
    }
    EXPECT_EQ(keys, QStringList({u8("期间损益结转"), u8("结转本年利润"), u8("结转未交增值税"), u8("计提城建税及教育费附加")}));
    EXPECT_TRUE(notes.isEmpty()) << qPrintable(notes.join(QLatin1Char('\n')));
    // Imported again: nothing doubles.
    EXPECT_TRUE(importStandardTemplates(*m_db, QStringLiteral("admin"), &notes).isEmpty());
    EXPECT_EQ(notes.size(), 4);

    // 000001 is 期间损益结转, the first template imported.
    evaluate(QStringLiteral("000001"));
    // Evaluation puts the header in kDataState and dates it at the end of the period.
    EXPECT_EQ(vta02.integer(0, "a0408"), kDataState);
    EXPECT_EQ(vta02.date(0, "a0402"), kMarch31);
    QMap<QString, QString> values; // account code and side: the value
    // Builds "code D/C" → value for each entry that has a value. Rows where either side evaluated
    // to exactly "0" are skipped, which drops accounts with no March movement. The side is the
    // column that is not empty.
    for (int row = 0; row < vta03.rowCount(); ++row) {
        const QString code = vta03.text(row, "a0505name").section(QLatin1Char('_'), 0, 0);
        const QString debit = vta03.text(row, "a0507");
        const QString credit = vta03.text(row, "a0508");
        if (debit != QLatin1String("0") && credit != QLatin1String("0"))
            values.insert(code + (debit.isEmpty() ? QStringLiteral(" C") : QStringLiteral(" D")), debit + credit);
    }
    // Worked from fillMonth: the 600101 credit of 1000 is reversed by a debit of 1000 against a
    // 4103 credit. The expenses 6401 200 and 660201 300 are credited and total 500 on the 4103
    // debit. The April 70 is outside the period.
    const QMap<QString, QString> expected = {{u8("600101 D"), QStringLiteral("1000")},
                                             {u8("4103 C"), QStringLiteral("1000")},
                                             {u8("4103 D"), QStringLiteral("500")},
                                             {u8("6401 C"), QStringLiteral("200")},
                                             {u8("660201 C"), QStringLiteral("300")}};
    EXPECT_EQ(values, expected);

    // The generated voucher takes the next March serial after the four fixture vouchers and
    // carries one line per valued entry, 5 in all.
    const TransferGeneration first = generate();
    ASSERT_EQ(first.outcome, TransferGeneration::Outcome::Generated) << qPrintable(first.messages.join(QLatin1Char('\n')));
    EXPECT_EQ(first.voucherId, QStringLiteral("202503000005"));
    EXPECT_EQ(count("select count(*) from a05 where a0503='202503000005'"), 5);
    // The id of 6 covers every account below it through the prefix match, so the whole
    // profit-and-loss side nets to zero for March.
    for (const char *code : {"600101", "6401", "660201", "6"})
        EXPECT_TRUE(marchBalance(accountId(*m_db, code)).isZero()) << code;
    EXPECT_EQ(marchBalance(accountId(*m_db, "4103")), Money::fromUnits(-500));
    const auto header = m_db->queryOne(QStringLiteral("select * from a04 where a0401='202503000005'"));
    EXPECT_EQ(header->date("a0402"), kMarch31);
    // 1500 is the debit total, 1000 + 500, which equals the credits 1000 + 200 + 300. a0404 stays
    // empty; the next test shows that a value there locks the voucher.
    EXPECT_EQ(header->money("a0409"), Money::fromUnits(1500));
    EXPECT_TRUE(header->text("a0404").isEmpty());

    // Generated again in the same data state: the same voucher, its entries updated, not doubled.
    const TransferGeneration second = generate();
    EXPECT_EQ(second.outcome, TransferGeneration::Outcome::Generated);
    EXPECT_EQ(second.voucherId, first.voucherId);
    EXPECT_EQ(count("select count(*) from a04"), 6);
    EXPECT_EQ(count("select count(*) from a05 where a0503='202503000005'"), 5);
}

TEST_F(AutoTransfer, ACheckedVoucherIsNeverChangedAndAFreshOneIsMadeOnRequest)
{
    // Credits 6401 by its March debit balance (200) and debits 4103 by the same amount.
    const QString number = save({{u8("费用"), QStringLiteral("6401"), {}, QStringLiteral("={QM.JF.YE,6401,,,}")},
                                 {u8("费用"), QStringLiteral("4103"), QStringLiteral("={QM.JF.YE,6401,,,}")}});
    evaluate(number);
    ASSERT_EQ(generate().outcome, TransferGeneration::Outcome::Generated);
    // A value in a0404 locks the voucher. The differing a0407 in the table and in the work header
    // shows whether a refused generation writes anything.
    m_db->exec(QStringLiteral("update a04 set a0404='checker' where a0401='202503000005'"));
    m_db->exec(QStringLiteral("update a04 set a0407='kept' where a0401='202503000005'"));
    vta02.setText(0, "a0407", QStringLiteral("changed"));

    // Refused with the locked-voucher question naming the voucher; the header keeps "kept" and no
    // voucher is added.
    const TransferGeneration refused = generate();
    EXPECT_EQ(refused.outcome, TransferGeneration::Outcome::VoucherLocked);
    EXPECT_EQ(refused.messages, QStringList{lockedVoucherQuestion(QStringLiteral("202503000005"))});
    EXPECT_EQ(m_db->queryOne(QStringLiteral("select a0407 from a04 where a0401='202503000005'"))->text("a0407"), QStringLiteral("kept"));
    EXPECT_EQ(count("select count(*) from a04"), 6);

    // A fresh request makes a new voucher, 202503000006, and leaves the locked one's two entries
    // as they were.
    const TransferGeneration fresh = generate(true);
    EXPECT_EQ(fresh.outcome, TransferGeneration::Outcome::Generated);
    EXPECT_EQ(fresh.voucherId, QStringLiteral("202503000006"));
    EXPECT_EQ(count("select count(*) from a05 where a0503='202503000005'"), 2);
    EXPECT_EQ(count("select count(*) from a05 where a0503='202503000006'"), 2);
}

TEST_F(AutoTransfer, AnUnevaluatedOrUnbalancedTemplateGeneratesNothing)
{
    struct Case {
        const char *name;
        QList<TemplateDraftEntry> entries;
        QStringList messages;
    };
    // Formula errors quote the formula with an error marker inserted after the bad part, the
    // account code or the function name. "debits only" totals 100 + 1 = 101 against 0. The 1403
    // entry carries item 0301 but no quantity formula: saving accepts it, but the voucher check
    // refuses it.
    const QList<Case> cases = {
        {"unknown account in a formula",
         {{{}, QStringLiteral("100101"), QStringLiteral("=100")},
          {{}, QStringLiteral("1002"), {}, QStringLiteral("={QM.JF.YE,9999,,,}")},
          {{}, QStringLiteral("1002"), {}, QStringLiteral("={QM.XX,1002,,,}")}},
         {u8("分录2:贷方金额不是数值！={QM.JF.YE,9999错误:科目码,,,}"), u8("分录3:贷方金额不是数值！={QM.XX错误:函数名,1002,,,}")}},
        {"debits only", {{{}, QStringLiteral("100101"), QStringLiteral("=100")}, {{}, QStringLiteral("1002"), QStringLiteral("=1")}},
         {u8("借贷合计不相等！借方合计：101，贷方合计：0")}},
        {"an entry the voucher refuses",
         {{{}, QStringLiteral("1403"), QStringLiteral("=100"), {}, QStringLiteral("0301")},
          {{}, QStringLiteral("1002"), {}, QStringLiteral("=100")}},
         {u8("分录1:要求数量核算！")}},
    };
    // Each case is saved under its own name as remark, then evaluated and generated. A refusal
    // leaves a0401 of header row 0 empty.
    for (const Case &c : cases) {
        evaluate(save(c.entries, c.name));
        const TransferGeneration result = generate();
        EXPECT_EQ(result.outcome, TransferGeneration::Outcome::Refused) << c.name;
        EXPECT_EQ(result.messages, c.messages) << c.name;
        EXPECT_TRUE(vta02.text(0, "a0401").isEmpty()) << c.name;
    }
    // Only the fixture's five vouchers remain, so no refused case wrote a header.
    EXPECT_EQ(count("select count(*) from a04"), 5);

    // Only the data state generates.
    loadTemplateHeaders(*m_db, vta02, QStringLiteral("select * from a02"));
    EXPECT_EQ(generate().messages, QStringList{notDataStateMessage()});
}

TEST_F(AutoTransfer, QuantityFormulasCarryQuantitiesAndThePriceFollowsTheAmount)
{
    // Debits 6401 and credits 1403/0301 by that item's March debit balance. The credit also
    // carries the item's quantity balance: 1000 − 200 = 800 and 10 − 2 = 8, so the price is 800 /
    // 8 = 100 and the unit 吨 comes from item 0301.
    const QString number = save({{u8("领用"), QStringLiteral("6401"), QStringLiteral("={QM.JF.YE,1403,0301,,}")},
                                 {u8("领用"), QStringLiteral("1403"), {}, QStringLiteral("={QM.JF.YE,1403,0301,,}"),
                                  QStringLiteral("0301"), {}, {}, QStringLiteral("={QM.JF.SL.YE,1403,0301,,}")}});
    evaluate(number);
    EXPECT_EQ(vta03.text(1, "a0508"), QStringLiteral("800"));
    EXPECT_EQ(vta03.text(1, "a0515"), QStringLiteral("8"));
    EXPECT_EQ(vta03.money(1, "price"), Money::fromUnits(100));
    EXPECT_EQ(vta03.text(1, "unit"), u8("吨"));
    const TransferGeneration result = generate();
    ASSERT_EQ(result.outcome, TransferGeneration::Outcome::Generated) << qPrintable(result.messages.join(QLatin1Char('\n')));
    const auto entry = m_db->queryOne(QStringLiteral("select * from a05 where a0503=") + sqlText(result.voucherId)
                                      + QStringLiteral(" and a0501=2"));
    EXPECT_EQ(entry->money("a0508"), Money::fromUnits(800));
    EXPECT_EQ(entry->money("a0515"), Money::fromUnits(8));
    EXPECT_EQ(entry->text("a0512"), pathId({"03", "0301"}));
}

TEST_F(AutoTransfer, WindowRefusesWhatItsModeDoesNotAllow)
{
    // The prompter records every message shown. Each step is judged by the last recorded text.
    ScriptedPrompter prompter;
    const std::unique_ptr<AutoTransferController> opened = windowOnTwoEntries(prompter);
    AutoTransferController &window = *opened;
    ASSERT_EQ(vta03.rowCount(), 2);
    struct Step {
        const char *name;
        std::function<void()> run;
        const char *message;
    };
    // In browse mode every editing command is refused, and makevoucher is refused because nothing
    // has been evaluated.
    const QList<Step> browse = {
        {"addrow", [&] { window.addrow(); }, "凭证不在编辑状态不能增加分录！"},
        {"delrow", [&] { window.delrow(); }, "凭证不在编辑状态不能删除分录！"},
        {"undelrow", [&] { window.undelrow(); }, "凭证不在编辑状态不能取消删除分录！"},
        {"editformula", [&] { window.editformula(); }, "自动转账凭不在编缉状态！"},
        {"makevoucher", [&] { window.makevoucher(); }, "不在数据状态，不能生成凭证！"},
    };
    // While editing: a second modtemplate is refused, editformula needs the current column to be a
    // formula column (a0504 is not), getdata is refused, and row 0's account 100101 asks for
    // neither item slot.
    const QList<Step> edit = {
        {"modtemplate", [&] { window.modtemplate(); }, "已处于编缉状态！"},
        {"editformula", [&] { window.setFldname(QStringLiteral("a0504")); window.editformula(); }, "请选择金额或数量取值公式所在的行！"},
        {"getdata", [&] { window.getdata(); }, "在编辑状态不能计算数据！"},
        {"pickItem 1", [&] { window.pickItem(0, 1); }, "不要求进行辅助1核算，或会计科目录入不正！"},
        {"pickItem 2", [&] { window.pickItem(0, 2); }, "不要求进行辅助2核算，或会计科目录入不正！"},
    };
    for (const Step &step : browse) {
        step.run();
        // value() on an out-of-range index yields an empty record, so a step that showed nothing
        // fails the comparison instead of crashing.
        EXPECT_EQ(prompter.records().value(prompter.records().size() - 1).text, u8(step.message)) << step.name;
    }
    window.modtemplate();
    ASSERT_TRUE(window.isEditing());
    for (const Step &step : edit) {
        step.run();
        EXPECT_EQ(prompter.records().value(prompter.records().size() - 1).text, u8(step.message)) << step.name;
    }
    // Refreshing while editing asks first; deleting asks always.
    prompter.answer(false);
    window.refreshtemplate();
    EXPECT_EQ(prompter.records().last().text, AutoTransferController::refreshQuestion());
    EXPECT_TRUE(window.isEditing());
    prompter.answer(true);
    window.refreshtemplate();
    EXPECT_FALSE(window.isEditing());
    prompter.answer(false);
    window.deltemplate();
    EXPECT_EQ(prompter.records().last().text, AutoTransferController::deleteQuestion());
    EXPECT_EQ(count("select count(*) from a02"), 1);
}

// The pickers of the template window fill an entry as the voucher page does: the account brings
// its item classes (the class's name as the prompt), an item must be a detail item of the class.
TEST_F(AutoTransfer, WindowPickersFillTheAccountAndItsItems)
{
    ScriptedPrompter prompter;
    const std::unique_ptr<AutoTransferController> opened = windowOnTwoEntries(prompter);
    AutoTransferController &window = *opened;
    // The pickers return whatever `account` and `item` hold at call time, so each case sets them
    // before picking.
    std::optional<CatanewController::Account> account;
    window.setAccountWindowPicker([&] { return account; });
    std::optional<QString> item;
    window.setItemWindowPicker([&](const QString &, const QString &) { return item; });
    window.modtemplate();
    ASSERT_TRUE(window.isEditing());

    // Picking 1405 stores its id and fills both root ids from the account's classes. The first
    // slot's name shows the class, 03_材料, as a prompt, while the slot's value stays empty until an
    // item is picked.
    account = CatanewController::Account{accountId(*m_db, "1405"), QStringLiteral("1405"), u8("库存商品"), true, {}, {}};
    window.pickAccount(0);
    EXPECT_EQ(vta03.text(0, "a0505"), accountId(*m_db, "1405"));
    EXPECT_EQ(vta03.text(0, "a0505name"), vta03.text(0, "a0505nameold"));
    EXPECT_EQ(vta03.text(0, "a0512rootid"), QStringLiteral("03"));
    EXPECT_EQ(vta03.text(0, "a0513rootid"), QStringLiteral("04"));
    EXPECT_EQ(vta03.text(0, "a0512name"), u8("03_材料"));
    EXPECT_EQ(vta03.text(0, "a0512"), QString());

    const struct {
        const char *id;
        const char *message;
    } cases[] = {{"04┴0401", "项目选择与会计科目要求不符！"}, {"03", "请选择明细项目！"}, {"03┴0301", nullptr}};
    for (const auto &c : cases) {
        prompter.clear();
        item = QString::fromUtf8(c.id);
        window.pickItem(0, 1);
        EXPECT_EQ(prompter.texts(), c.message ? QStringList{u8(c.message)} : QStringList()) << c.id;
    }
    EXPECT_EQ(vta03.text(0, "a0512"), pathId({"03", "0301"}));
    EXPECT_EQ(vta03.text(0, "a0512name"), u8("0301_材料/钢材"));
    EXPECT_EQ(vta03.text(0, "a0512unit"), u8("吨"));

    // Another account without classes empties both slots.
    account = CatanewController::Account{accountId(*m_db, "1002"), QStringLiteral("1002"), u8("银行存款"), true, {}, {}};
    window.pickAccount(0);
    EXPECT_EQ(vta03.text(0, "a0512"), QString());
    EXPECT_EQ(vta03.text(0, "a0512name"), QString());
    EXPECT_EQ(vta03.text(0, "a0512rootid"), QString());
    EXPECT_EQ(vta03.text(0, "a0513rootid"), QString());
}

// Through the main window's commands: "导入常用结转模板", then "自动结转凭证" with its period dialog.
TEST_F(AutoTransfer, CommandsImportTemplatesAndTheWindowGeneratesForThePeriodChosen)
{
    // The rights table is rebuilt for admin with every right. The connection is then closed so
    // that MainController opens the file itself.
    m_db->exec(QStringLiteral("delete from r01"));
    writrightlist(*m_db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    m_db->close();
    ScriptedPrompter prompter;
    // Any prompt the script has not answered fails the test.
    prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
    MainController main(prompter, SettingsFile(m_folder.file(QStringLiteral("mycw.ini"))));
    // Today is fixed at 10 April 2025, so the LastMonth choice below means March 2025.
    main.session().setToday([] { return QDate(2025, 4, 10); });
    // Scripted in the order the login asks: the first choice, then the open dialog with user and
    // password, then the file path returned for Browse.
    prompter.answerChoice(0).answerDialog([](DialogController &d) {
        auto &dialog = static_cast<OpenAccessBookDialog &>(d);
        dialog.pressBrowse();
        dialog.setUserName(QStringLiteral("admin"));
        dialog.setPassword(QStringLiteral("739"));
        dialog.pressOpen();
    });
    prompter.answerFile(m_path);
    main.loginExecute();
    ASSERT_TRUE(main.isBookOpen()) << qPrintable(prompter.transcript());

    prompter.clear();
    // Yes to the import question. The single info message then lists all four templates with
    // numbers 000001..000004.
    prompter.answer(true);
    ASSERT_TRUE(main.commands().trigger(QStringLiteral("autvstandard")));
    EXPECT_EQ(prompter.records(PromptKind::Info).value(0).text,
              u8("凭证模板“期间损益结转”已导入，编号000001。\n凭证模板“结转本年利润”已导入，编号000002。\n"
                 "凭证模板“结转未交增值税”已导入，编号000003。\n凭证模板“计提城建税及教育费附加”已导入，编号000004。"));

    QString caption;
    // In the shown window, template 0 (期间损益结转) is selected, evaluated and generated.
    prompter.answerWindow([&](QObject &shown) {
        auto &window = static_cast<AutoTransferController &>(shown);
        EXPECT_EQ(window.vta02().rowCount(), 4);
        window.setCurrentTemplate(0);
        window.getdata();
        window.makevoucher();
        return true;
    });
    // The period dialog's caption is recorded and last month is chosen, giving 1–31 March.
    prompter.answerDialog([&](DialogController &d) {
        auto &dialog = static_cast<RepdateDialog &>(d);
        caption = dialog.caption();
        dialog.setChoice(RepdateDialog::LastMonth);
        dialog.pressOk();
    });
    ASSERT_TRUE(main.commands().trigger(QStringLiteral("autv")));
    EXPECT_EQ(caption, u8("设置取值日期"));
    // The reports' own period dialog still has its caption after the transfer dialog was shown.
    EXPECT_EQ(main.reports().periodDialog().caption(), u8("设置报表日期"));
    EXPECT_EQ(prompter.records().last().text, transferGeneratedMessage()) << qPrintable(prompter.transcript());
    // A new connection after the command reads back the same voucher the direct test produced:
    // 1500, dated 31 March.
    Db db(QStringLiteral("autotransfer-commands-check"));
    db.open(accessParams(m_path));
    const auto voucher = db.queryOne(QStringLiteral("select * from a04 where a0401='202503000005'"));
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucher->money("a0409"), Money::fromUnits(1500));
    EXPECT_EQ(voucher->date("a0402"), kMarch31);
}

class AutotransferCommand : public AutoTransfer {
protected:
    // All rights are granted, then the connection is closed so that the CLI run opens the book
    // file on its own.
    void SetUp() override
    {
        AutoTransfer::SetUp();
        // Every right, those of the auto-transfer commands included.
        m_db->exec(QStringLiteral("delete from r01"));
        writrightlist(*m_db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
        m_db->close();
    }

    CliRun run(const QStringList &arguments)
    {
        // Every call is the autotransfer subcommand with the given arguments, followed by the
        // book, user and password, using a settings file in the temp folder.
        return runCli(QStringList{QStringLiteral("autotransfer")} + arguments
                          + QStringList{QStringLiteral("--book"), m_path, QStringLiteral("--user"), QStringLiteral("admin"),
                                        QStringLiteral("--password"), QStringLiteral("739")},
                      m_folder.file(QStringLiteral("mycw.ini")));
    }
};

// Tab-separated lines with '#' comments: key, remark (given on a template's first line), summary,
// account, debit formula, credit formula. Consecutive lines with the same key form one template.
TEST_F(AutotransferCommand, ImportsListsAndRunsTemplates)
{
    const QString path = m_folder.file(QStringLiteral("templates.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(u8("# two templates\n"
                   "A\t结转成本\t结转\t6401\t={BQ.JF.HJ,1403,,,}\n"
                   "A\t\t结转\t1002\t\t={BQ.DF.HJ,9999,,,}\n"
                   "B\t坏\t结转\t100101\t=1\t=1\n"
                   "B\t\t结转\t1002\t\t=1\n")
                    .toUtf8());
    }
    // A is saved even though its formula names 9999, because formulas are not checked at save. B
    // is refused. Any refusal gives exit code 1; stdout lists saved keys with their numbers, and
    // stderr lists refusals prefixed by the template key.
    const CliRun imported = run({QStringLiteral("import"), path});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(imported.out, QStringLiteral("A\t000001\n"));
    EXPECT_EQ(imported.err, u8("模板B:分录1:借贷方取值公式只能一方不为空！"));

    // One line per entry: number, remark, summary, account, debit and credit formulas, then empty
    // trailing columns.
    const CliRun listed = run({QStringLiteral("list")});
    EXPECT_EQ(listed.exitCode, 0) << qPrintable(listed.err);
    EXPECT_EQ(listed.out, u8("000001\t结转成本\t结转\t6401\t={BQ.JF.HJ,1403,,,}\t\t\t\t\t\t\n"
                             "000001\t结转成本\t结转\t1002\t\t={BQ.DF.HJ,9999,,,}\t\t\t\t\t\n"));

    // A formula naming an unknown account: nothing is written.
    const CliRun refused = run({QStringLiteral("run"), QStringLiteral("--template"), QStringLiteral("000001"), QStringLiteral("--from"),
                                QStringLiteral("2025-03-01"), QStringLiteral("--to"), QStringLiteral("2025-03-31")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, u8("分录2:贷方金额不是数值！={BQ.DF.HJ,9999错误:科目码,,,}"));

    const CliRun standard = run({QStringLiteral("standard")});
    EXPECT_EQ(standard.exitCode, 0) << qPrintable(standard.err);
    // A already holds 000001, so the standard templates take 000002..000005.
    EXPECT_EQ(standard.out, u8("期间损益结转\t000002\n结转本年利润\t000003\n结转未交增值税\t000004\n计提城建税及教育费附加\t000005\n"));
    // --date overrides the voucher date (30 March instead of the period end). The output is the
    // voucher id followed by each entry's line, account code, summary, debit and credit.
    const CliRun ran = run({QStringLiteral("run"), QStringLiteral("--template"), QStringLiteral("000002"), QStringLiteral("--from"),
                            QStringLiteral("2025-03-01"), QStringLiteral("--to"), QStringLiteral("2025-03-31"),
                            QStringLiteral("--date"), QStringLiteral("2025-03-30")});
    EXPECT_EQ(ran.exitCode, 0) << qPrintable(ran.err);
    EXPECT_EQ(ran.out, u8("202503000005\n"
                          "1\t600101\t结转本月损益\t1000\t\t\t\t\t\n"
                          "2\t4103\t结转本月损益\t\t1000\t\t\t\t\n"
                          "3\t4103\t结转本月损益\t500\t\t\t\t\t\n"
                          "4\t6401\t结转本月损益\t\t200\t\t\t\t\n"
                          "5\t660201\t结转本月损益\t\t300\t\t\t\t\n"));
    Db db(QStringLiteral("autotransfer-command-check"));
    db.open(accessParams(m_path));
    EXPECT_EQ(db.queryOne(QStringLiteral("select a0402 from a04 where a0401='202503000005'"))->date("a0402"), QDate(2025, 3, 30));
}

} // namespace
