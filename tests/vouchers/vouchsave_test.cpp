// Validating, numbering and writing vouchers from the working tables vta04/vta05.
#include "app/datamodule.h"
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "masterdata/builtincharts.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "vouchers/vouchsave.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace testbooks;

const QDate kStart(2015, 3, 1);

// One entry as the voucher page would hold it after its lookups.
struct Entry {
    const char *account = ""; // account code; "" none, "?" an id no account has
    const char *debit = "";
    const char *credit = "";
    const char *item1 = "";   // item code
    const char *item2 = "";
    const char *received = "";
    const char *issued = "";
    int isdel = 0;
    const char *summary = "";
};

// A book with the standard chart, some item classes and accounts that require them:
// 112202 requires class 02 (往来); 1403 requires 03 (stock in 吨); 1405 requires 03 and 04 (件).
void fillBook(Db &db)
{
    // The scripted prompter is told to answer yes, so a confirmation asked during the chart import
    // does not stop it, and its transcript is printed if the import fails.
    makeMinimalBook(db);
    ScriptedPrompter prompter;
    prompter.answer(true);
    ASSERT_TRUE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, kStart)) << qPrintable(prompter.transcript());
    // Inserts one a14 row with all 24 columns in order: parent, id from childId, code, an empty
    // a1404, name and attribute. Then eleven empty texts fill a1407–a1417, followed by the unit in
    // a1418, three empties, kStart in a1422, 0 or 1 in a1423 for top-level or child, and the
    // detail flag in a1424. For example, item("02","0201",…) stores parent 02, code 0201, a1423=1,
    // a1424=1.
    const auto item = [&](const QString &parent, const QString &code, const QString &name, int attribute, int detail,
                          const QString &unit) {
        const QString id = childId(parent, code);
        QStringList values = {sqlText(parent), sqlText(id), sqlText(code), sqlText(QString()), sqlText(name),
                              QString::number(attribute)};
        // The loop bounds are column numbers, so it yields exactly the eleven values for a1407
        // through a1417.
        for (int c = 1407; c <= 1417; ++c)
            values << sqlText(QString());
        values << sqlText(unit) << sqlText(QString()) << sqlText(QString()) << sqlText(QString()) << db.dateLiteral(kStart)
               << QString::number(parent.isEmpty() ? 0 : 1) << QString::number(detail);
        db.exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1407,a1408,a1409,a1410,a1411,"
                               "a1412,a1413,a1414,a1415,a1416,a1417,a1418,a1419,a1420,a1421,a1422,a1423,a1424) values(")
                + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    };
    // Class tops have detail 0 and their children detail 1.
    item({}, QStringLiteral("02"), u8("往来单位"), 2, 0, {});
    item(QStringLiteral("02"), QStringLiteral("0201"), u8("客户甲"), 2, 1, {});
    // Class 021 and its child 02101 exist so a test can show class codes are compared whole: 02101
    // begins with "02" but belongs to 021.
    item({}, QStringLiteral("021"), u8("其他往来"), 2, 0, {});
    item(QStringLiteral("021"), QStringLiteral("02101"), u8("客户乙"), 2, 1, {});
    item({}, QStringLiteral("03"), u8("材料"), 3, 0, {});
    item(QStringLiteral("03"), QStringLiteral("0301"), u8("钢材"), 3, 1, u8("吨"));
    item({}, QStringLiteral("04"), u8("商品"), 3, 0, {});
    item(QStringLiteral("04"), QStringLiteral("0401"), u8("螺丝"), 3, 1, u8("件"));
    // a1208 and a1209 hold the class each account requires for item 1 and item 2. add() copies
    // them into a0512rootid and a0513rootid.
    db.exec(QStringLiteral("update a12 set a1208='02' where a1203='112202'"));
    db.exec(QStringLiteral("update a12 set a1208='03' where a1203='1403'"));
    db.exec(QStringLiteral("update a12 set a1208='03',a1209='04' where a1203='1405'"));
}

// Holds the two working tables the save functions take: vta04 with a single header row and vta05
// with one row per entry. Rows are filled as the voucher page would leave them after its lookups.
class VoucherBook {
public:
    explicit VoucherBook(Db &db)
        : m_db(db), vta04(QStringLiteral("vta04"), Tdmdata::workTableFields(QStringLiteral("vta04"))),
          vta05(QStringLiteral("vta05"), Tdmdata::workTableFields(QStringLiteral("vta05")))
    {
    }

    // Starts a new voucher dated `date` holding the entries.
    void start(const QDate &date, const QList<Entry> &entries)
    {
        // Clearing both tables first makes the header row always row 0, which is why the tests
        // read it as text(0, …).
        vta04.clear();
        vta05.clear();
        const int h = vta04.append();
        vta04.setDate(h, QStringLiteral("a0402"), date);
        // Preparer of a new voucher. A later save keeps the stored preparer even if this cell
        // changes.
        vta04.setText(h, QStringLiteral("a0403"), QStringLiteral("admin"));
        for (const Entry &e : entries)
            add(e);
    }

    // Appends one entry row and returns its index. An account code is looked up in a12 by a1203,
    // its id a1202 goes into a0505 and the classes it requires go into the rootid cells. "?"
    // stores an id no a12 row has, and "" leaves the account empty.
    int add(const Entry &e)
    {
        const int row = vta05.append();
        vta05.setText(row, QStringLiteral("a0504"), u8(e.summary));
        const QString code = u8(e.account);
        if (code == QLatin1String("?")) {
            vta05.setText(row, QStringLiteral("a0505"), pathId({"9", "9999"}));
        } else if (!code.isEmpty()) {
            const auto a = m_db.queryOne(QStringLiteral("select * from a12 where a1203=") + sqlText(code));
            EXPECT_TRUE(a) << e.account;
            vta05.setText(row, QStringLiteral("a0505"), a->text(QStringLiteral("a1202")));
            vta05.setText(row, QStringLiteral("a0512rootid"), a->text(QStringLiteral("a1208")));
            vta05.setText(row, QStringLiteral("a0513rootid"), a->text(QStringLiteral("a1209")));
        }
        // Items are set after the account, and each one is looked up by code in a14.
        setItem(row, QStringLiteral("a0512"), u8(e.item1));
        setItem(row, QStringLiteral("a0513"), u8(e.item2));
        // Money::parseOrZero turns an empty amount or quantity into zero, so an Entry sets only
        // the figures it needs.
        vta05.setMoney(row, QStringLiteral("a0507"), Money::parseOrZero(u8(e.debit)));
        vta05.setMoney(row, QStringLiteral("a0508"), Money::parseOrZero(u8(e.credit)));
        vta05.setMoney(row, QStringLiteral("a0514"), Money::parseOrZero(u8(e.received)));
        vta05.setMoney(row, QStringLiteral("a0515"), Money::parseOrZero(u8(e.issued)));
        // A nonzero isdel marks the row deleted. The cases below show checks and totals skip it,
        // while it still takes a line number.
        vta05.setInteger(row, QStringLiteral("isdel"), e.isdel);
        return row;
    }

    // An empty code leaves the slot untouched. Otherwise the item's id goes into the slot, its
    // code plus "_名" into <slot>name (0301 gives "0301_名", as a0518 is later expected to hold) and
    // its a1418 unit into <slot>unit.
    void setItem(int row, const QString &slot, const QString &code)
    {
        if (code.isEmpty())
            return;
        const auto item = m_db.queryOne(QStringLiteral("select * from a14 where a1403=") + sqlText(code));
        // ASSERT_TRUE inside a void helper returns from setItem only; the calling test goes on.
        ASSERT_TRUE(item) << qPrintable(code);
        vta05.setText(row, slot, item->text(QStringLiteral("a1402")));
        // Per the cases below, a quantity is required or refused depending on whether an entry
        // carries an item with a unit.
        vta05.setText(row, QString(slot + QStringLiteral("name")), item->text(QStringLiteral("a1403")) + u8("_名"));
        vta05.setText(row, QString(slot + QStringLiteral("unit")), item->text(QStringLiteral("a1418")));
    }

    Db &m_db;
    WorkTable vta04;
    WorkTable vta05;
};

class VouchSave : public ::testing::Test {
protected:
    // Every test gets a new book file in its own temporary folder, filled with the chart and items
    // but no vouchers.
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db = std::make_unique<Db>(QStringLiteral("vouchsave-test"));
        m_db->open(params);
        fillBook(*m_db);
        m_book = std::make_unique<VoucherBook>(*m_db);
    }

    // Inserts a header dated 2015-03-02 with no entries. Its only use is to occupy a voucher
    // number for getvid.
    void storeHeader(const QString &id)
    {
        m_db->exec(QStringLiteral("insert into a04 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) "
                                  "values(") + sqlText(id) + QLatin1Char(',')
                   + m_db->dateLiteral(QDate(2015, 3, 2)) + QStringLiteral(",'admin','','','','',0,0,0)"));
    }

    // Declaration order matters: members are destroyed in reverse, so m_book, which keeps a
    // reference to *m_db, goes before the Db and the folder holding the file goes last.
    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<VoucherBook> m_book;
};

struct CheckCase {
    const char *name;
    QList<Entry> entries;
    QStringList lines;
};

TEST_F(VouchSave, CheckvouchReportsEveryFailedRuleInOrder)
{
    // Expected lines come in order. Each entry's failures appear in line order, the voucher-wide
    // balance message comes last, and an empty voucher reports both "no entries" and "fewer than
    // two". In "one entry left after marking", the marked credit of 100 is ignored, so one entry
    // remains and debit 100 ≠ credit 0.
    const QList<CheckCase> cases = {
        {"no entries", {}, {u8("凭证没有分录！"), u8("凭证不能少于二条分录！")}},
        {"one entry left after marking",
         {{.account = "1002", .debit = "100"}, {.account = "100101", .credit = "100", .isdel = 1}},
         {u8("凭证不能少于二条分录！"), u8("借贷不相等！")}},
        {"unbalanced", {{.account = "100101", .debit = "100"}, {.account = "1002", .credit = "90"}}, {u8("借贷不相等！")}},
        {"both amounts on one entry",
         {{.account = "100101", .debit = "50", .credit = "50"}, {.account = "1002", .credit = "50"}},
         {u8("分录1:借贷方不能全录入了金额！"), u8("借贷不相等！")}},
        {"missing account and missing amount",
         {{.debit = "100"}, {.account = "1002"}},
         {u8("分录1:会计科目没有录入或不正确！"), u8("分录2:借贷方没有录入金额！"), u8("借贷不相等！")}},
        {"account that is not a detail account",
         {{.account = "1122", .debit = "100"}, {.account = "1002", .credit = "100"}},
         {u8("分录1:会计科目没有录入或不正确！")}},
        {"account id no account has",
         {{.account = "1002", .debit = "100"}, {.account = "?", .credit = "100"}},
         {u8("分录2:会计科目没有录入或不正确！")}},
        {"item the account requires is missing",
         {{.account = "112202", .debit = "100"}, {.account = "1002", .credit = "100"}},
         {u8("分录1:辅助1录入错误或没有录入！")}},
        {"second item missing, items the accounts do not ask for",
         {{.account = "1405", .debit = "100", .item1 = "0301", .received = "2"},
          {.account = "1002", .credit = "100", .item1 = "0201", .item2 = "0201"}},
         {u8("分录1:辅助2录入错误或没有录入！"), u8("分录2:不要求辅助1核算！"), u8("分录2:不要求辅助2核算！")}},
        {"item of another class",
         {{.account = "112202", .debit = "100", .item1 = "0301", .received = "1"}, {.account = "1002", .credit = "100"}},
         {u8("分录1:辅助1录入不符合科目的要求！辅助项目应是：02")}},
        {"item of a class whose code merely begins with the required one",
         {{.account = "112202", .debit = "100", .item1 = "02101"}, {.account = "1002", .credit = "100"}},
         {u8("分录1:辅助1录入不符合科目的要求！辅助项目应是：02")}},
        {"inventory item without quantity",
         {{.account = "1403", .debit = "100", .item1 = "0301"}, {.account = "1002", .credit = "100"}},
         {u8("分录1:要求数量核算！")}},
        {"quantity without a unit of measure",
         {{.account = "1002", .debit = "100", .issued = "3"}, {.account = "100101", .credit = "100"}},
         {u8("分录1:不要求数量核算！")}},
        {"both items with a unit of measure",
         {{.account = "1405", .debit = "100", .item1 = "0301", .item2 = "0401", .received = "5"},
          {.account = "1002", .credit = "100"}},
         {u8("分录1:辅助项目不能同时进行数量核算！")}},
        {"several rules of one entry in their order",
         {{.account = "112202", .debit = "5", .credit = "5", .item1 = "0301"}, {.account = "1002", .credit = "10"}},
         {u8("分录1:借贷方不能全录入了金额！"), u8("分录1:辅助1录入不符合科目的要求！辅助项目应是：02"),
          u8("分录1:要求数量核算！"), u8("借贷不相等！")}},
        {"marked entries are ignored, line numbers count every row",
         {{.account = "1403", .debit = "100", .item1 = "0301", .received = "2.5"},
          {.debit = "7", .credit = "7", .isdel = 1},
          {.account = "1002", .credit = "100"}},
         {}},
    };
    // Each case restarts the same book, and the report must match exactly, order included.
    for (const CheckCase &c : cases) {
        m_book->start(QDate(2015, 3, 5), c.entries);
        const QStringList lines = checkvouchlines(*m_db, m_book->vta05);
        EXPECT_EQ(lines, c.lines) << c.name << ": " << qPrintable(lines.join(QStringLiteral(" | ")));
    }
    // Every row, marked or not, is renumbered in row order; the report counts every row.
    for (int row = 0; row < m_book->vta05.rowCount(); ++row)
        EXPECT_EQ(m_book->vta05.integer(row, "a0501"), row + 1);
}

TEST_F(VouchSave, CheckvouchTextPutsACarriageReturnBeforeEachMessage)
{
    // checkvouch puts "\r" before each line of the report and returns an empty string when every
    // rule passes.
    m_book->start(QDate(2015, 3, 5), {{.account = "1002", .debit = "100"}, {.account = "100101"}});
    EXPECT_EQ(checkvouch(*m_db, m_book->vta05), u8("\r分录2:借贷方没有录入金额！\r借贷不相等！"));
    m_book->start(QDate(2015, 3, 5), {{.account = "1002", .debit = "100"}, {.account = "100101", .credit = "100"}});
    EXPECT_EQ(checkvouch(*m_db, m_book->vta05), QString());
}

TEST_F(VouchSave, GetvidTakesTheLowestFreeNumberOfTheMonth)
{
    // An id is yyyyMM followed by a six-digit number, the lowest free one in that month, and only
    // the month of the date counts. The day does not: 31 March still gives 201503000001.
    EXPECT_EQ(getvid(*m_db, QDate(2015, 3, 31)), QStringLiteral("201503000001"));
    storeHeader(QStringLiteral("201503000001"));
    storeHeader(QStringLiteral("201503000002"));
    storeHeader(QStringLiteral("201503000004"));
    storeHeader(QStringLiteral("201504000001"));
    storeHeader(QStringLiteral("201502000007"));
    // March has 1, 2 and 4, so 3 is taken. Headers from February and April do not count for March.
    EXPECT_EQ(getvid(*m_db, QDate(2015, 3, 1)), QStringLiteral("201503000003"));
    storeHeader(QStringLiteral("201503000003"));
    // With 1–4 now taken the next is 5. April has only 1 and gets 2. February has only 7, so 1 is
    // still free.
    EXPECT_EQ(getvid(*m_db, QDate(2015, 3, 15)), QStringLiteral("201503000005"));
    EXPECT_EQ(getvid(*m_db, QDate(2015, 4, 30)), QStringLiteral("201504000002"));
    EXPECT_EQ(getvid(*m_db, QDate(2015, 2, 1)), QStringLiteral("201502000001"));
    EXPECT_EQ(getvid(*m_db, QDate(2015, 12, 1)), QStringLiteral("201512000001"));
    // A month whose first number is free starts there, however many follow.
    storeHeader(QStringLiteral("201512000002"));
    EXPECT_EQ(getvid(*m_db, QDate(2015, 12, 1)), QStringLiteral("201512000001"));
    // Numbers another user took meanwhile are passed over.
    EXPECT_EQ(getvid(*m_db, QDate(2015, 3, 1), {5, 6}), QStringLiteral("201503000007"));
}

// Stored ids are counted only when their last six characters are digits and the id has the usual
// length. Here only 201503000001 counts: "0A", the space, the plus and the thirteen-character id
// do not, so 2 is the lowest free number.
TEST_F(VouchSave, IdsOfConvertedBooksWithoutADigitSequenceNeverBreakNumbering)
{
    storeHeader(QStringLiteral("201503000001"));
    storeHeader(QStringLiteral("20150300000A"));
    storeHeader(QStringLiteral("201503 00002"));
    storeHeader(QStringLiteral("201503+00003"));
    storeHeader(QStringLiteral("2015030000021"));
    EXPECT_EQ(getvid(*m_db, QDate(2015, 3, 1)), QStringLiteral("201503000002"));

    // A voucher saved into such a month gets that number and lands whole.
    m_book->start(QDate(2015, 3, 9), {{.account = "100101", .debit = "5"}, {.account = "1002", .credit = "5"}});
    ScriptedPrompter prompter;
    // savevoucher checks, numbers and writes the voucher, then stores the new id in the header
    // row's a0401.
    ASSERT_TRUE(savevoucher(*m_db, prompter, QStringLiteral("admin"), m_book->vta04, m_book->vta05))
        << qPrintable(prompter.transcript());
    EXPECT_EQ(m_book->vta04.text(0, "a0401"), QStringLiteral("201503000002"));
    // Both entries are written under the header id.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05 where a0503='201503000002'")), 2);
}

TEST_F(VouchSave, OppositeAccountsAreTheOtherSidesLevelOneNamesInLineOrder)
{
    // getoppositecata fills each row's a0506 with the level-one names of the other side's
    // accounts. Names are joined by "/" in line order, with each name listed once. The marked
    // fourth row does not count. The debit rows therefore get 银行存款, and the credit row gets 6602's
    // name before 6601's because 660201 comes first.
    m_book->start(QDate(2015, 3, 5), {{.account = "660201", .debit = "60"},
                                      {.account = "660101", .debit = "40"},
                                      {.account = "1002", .credit = "100"},
                                      {.account = "660201", .debit = "1", .isdel = 1}});
    getoppositecata(*m_db, m_book->vta05);
    EXPECT_EQ(m_book->vta05.text(0, "a0506"), u8("银行存款"));
    EXPECT_EQ(m_book->vta05.text(1, "a0506"), u8("银行存款"));
    EXPECT_EQ(m_book->vta05.text(2, "a0506"), u8("管理费用/销售费用"));

    // Each name once, compared whole: 应收账款 is listed even after 其他应收账款.
    m_db->exec(QStringLiteral("update a12 set a1205=") + sqlText(u8("其他应收账款")) + QStringLiteral(" where a1203='1221'"));
    m_book->start(QDate(2015, 3, 5), {{.account = "1002", .debit = "100"},
                                      {.account = "122101", .credit = "30"},
                                      {.account = "112201", .credit = "30"},
                                      {.account = "112201", .credit = "40"}});
    getoppositecata(*m_db, m_book->vta05);
    EXPECT_EQ(m_book->vta05.text(0, "a0506"), u8("其他应收账款/应收账款"));
    EXPECT_EQ(m_book->vta05.text(1, "a0506"), u8("银行存款"));
}

TEST_F(VouchSave, SavingANewVoucherNumbersItAndWritesHeaderAndEntries)
{
    // Number 1 is taken, so the new voucher becomes 201503000002. The apostrophes in the summary
    // and the note check quoting in the SQL.
    storeHeader(QStringLiteral("201503000001"));
    m_book->start(QDate(2015, 3, 5), {{.account = "1403", .debit = "1234.5678", .item1 = "0301", .received = "2.5", .summary = "买O'Neil的钢材"},
                                      {.account = "1002", .credit = "1234.5678", .summary = "付款"}});
    m_book->vta04.setText(0, "a0406", QStringLiteral("3"));
    m_book->vta04.setText(0, "a0407", u8("备注'x"));
    // A name the page set is written as a0517. Row 1 leaves it empty and gets "code_name" resolved
    // from a12, as checked further down.
    m_book->vta05.setText(0, "a0505name", u8("1403_原材料"));
    m_book->vta05.setText(1, "a0509", u8("支票"));
    ScriptedPrompter prompter;
    ASSERT_TRUE(savevoucher(*m_db, prompter, QStringLiteral("admin"), m_book->vta04, m_book->vta05))
        << qPrintable(prompter.transcript());
    // A successful save shows exactly one prompt, an Info.
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_EQ(prompter.last().kind, PromptKind::Info);
    EXPECT_EQ(prompter.last().text, u8("凭证保存完毕！"));
    EXPECT_EQ(prompter.last().title, u8("信息提示"));

    const QString id = QStringLiteral("201503000002");
    EXPECT_EQ(m_book->vta04.text(0, "a0401"), id);
    // a0401o receives the same id as a0401.
    EXPECT_EQ(m_book->vta04.text(0, "a0401o"), id);
    const auto h = m_db->queryOne(QStringLiteral("select * from a04 where a0401=") + sqlText(id));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->date("a0402"), QDate(2015, 3, 5));
    EXPECT_EQ(h->text("a0403"), QStringLiteral("admin"));
    EXPECT_EQ(h->text("a0404"), QString());
    EXPECT_EQ(h->text("a0406"), QStringLiteral("3"));
    EXPECT_EQ(h->text("a0407"), u8("备注'x"));
    EXPECT_EQ(h->integer("a0408"), 0);
    // a0409 and a0410 hold the debit and credit totals of the unmarked entries. Money keeps four
    // decimals.
    EXPECT_EQ(h->money("a0409"), Money::parse(u8("1234.5678")));
    EXPECT_EQ(h->money("a0410"), Money::parse(u8("1234.5678")));

    const DbRows rows = m_db->query(QStringLiteral("select * from a05 where a0503=") + sqlText(id)
                                    + QStringLiteral(" order by a0501"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer("a0501"), 1);
    EXPECT_EQ(rows[0].text("a0504"), u8("买O'Neil的钢材"));
    EXPECT_EQ(rows[0].text("a0505"), pathId({"1", "1403"}));
    // savevoucher fills a0506 itself, without getoppositecata being called: row 0 gets the credit
    // side's 银行存款 and row 1 the level-one name of 1403.
    EXPECT_EQ(rows[0].text("a0506"), u8("银行存款"));
    EXPECT_EQ(rows[0].money("a0507"), Money::parse(u8("1234.5678")));
    EXPECT_EQ(rows[0].money("a0514"), Money::parse(u8("2.5")));
    EXPECT_EQ(rows[0].text("a0512"), pathId({"03", "0301"}));
    EXPECT_EQ(rows[0].text("a0517"), u8("1403_原材料"));
    EXPECT_EQ(rows[0].text("a0518"), u8("0301_名"));
    EXPECT_EQ(rows[1].integer("a0501"), 2);
    EXPECT_EQ(rows[1].text("a0506"), u8("原材料"));
    EXPECT_EQ(rows[1].text("a0509"), u8("支票"));
    EXPECT_EQ(rows[1].text("a0517"), u8("1002_银行存款")); // resolved when the page left it empty
    // Each entry gets its own 38-character id. It is written back to the working rows together
    // with the header id in a0503.
    EXPECT_EQ(rows[0].text("a0502").size(), 38);
    EXPECT_NE(rows[0].text("a0502"), rows[1].text("a0502"));
    EXPECT_EQ(m_book->vta05.text(0, "a0502"), rows[0].text("a0502"));
    EXPECT_EQ(m_book->vta05.text(1, "a0502"), rows[1].text("a0502"));
    EXPECT_EQ(m_book->vta05.text(1, "a0503"), id);
}

TEST_F(VouchSave, AFailedCheckWritesNothingAndShowsTheReport)
{
    // The voucher is unbalanced (100 against 90), so the check fails.
    m_book->start(QDate(2015, 3, 5), {{.account = "1002", .debit = "100"}, {.account = "100101", .credit = "90"}});
    ScriptedPrompter prompter;
    EXPECT_FALSE(savevoucher(*m_db, prompter, QStringLiteral("admin"), m_book->vta04, m_book->vta05));
    ASSERT_EQ(prompter.records().size(), 1);
    // The prompt shows the checkvouch text as a ValidationReport. No header or entry is written,
    // and the header id stays empty.
    EXPECT_EQ(prompter.last().kind, PromptKind::ValidationReport);
    EXPECT_EQ(prompter.last().text, u8("\r借贷不相等！"));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a04")), 0);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05")), 0);
    EXPECT_EQ(m_book->vta04.text(0, "a0401"), QString());
}

TEST_F(VouchSave, SavingAModifiedVoucherUpdatesDeletesAndInserts)
{
    // The first save goes through savevouch directly, which shows no prompt. getoppositecata is
    // called before it because savevouch is given the opposite names rather than working them out.
    m_book->start(QDate(2015, 3, 5), {{.account = "100101", .debit = "100", .summary = "a"},
                                      {.account = "1002", .credit = "60", .summary = "b"},
                                      {.account = "1002", .credit = "40", .summary = "c"}});
    getoppositecata(*m_db, m_book->vta05);
    savevouch(*m_db, QStringLiteral("admin"), m_book->vta04, m_book->vta05);
    const QString id = m_book->vta04.text(0, "a0401");
    const QString first = m_book->vta05.text(0, "a0502");
    const QString second = m_book->vta05.text(1, "a0502");
    const QString third = m_book->vta05.text(2, "a0502");

    // Modify: mark line 2, change line 3, add a line; the header keeps its date and preparer.
    m_book->vta05.setInteger(1, "isdel", 1);
    m_book->vta05.setMoney(2, "a0508", Money::fromUnits(70));
    m_book->vta05.setText(2, "a0504", u8("改'过"));
    m_book->add({.account = "1403", .credit = "30", .item1 = "0301", .issued = "1", .summary = "d"});
    // The changed preparer and the user "other" must not reach the stored header, which keeps
    // admin.
    m_book->vta04.setText(0, "a0403", QStringLiteral("someone else"));
    ASSERT_EQ(checkvouch(*m_db, m_book->vta05), QString());
    getoppositecata(*m_db, m_book->vta05);
    savevouch(*m_db, QStringLiteral("other"), m_book->vta04, m_book->vta05);

    EXPECT_EQ(m_book->vta04.text(0, "a0401"), id);
    const auto h = m_db->queryOne(QStringLiteral("select * from a04"));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a04")), 1);
    EXPECT_EQ(h->text("a0403"), QStringLiteral("admin"));
    EXPECT_EQ(h->money("a0409"), Money::fromUnits(100));
    EXPECT_EQ(h->money("a0410"), Money::fromUnits(100));

    const DbRows rows = m_db->query(QStringLiteral("select * from a05 order by a0501"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text("a0502"), first);
    EXPECT_EQ(rows[1].text("a0502"), third);
    EXPECT_EQ(rows[1].integer("a0501"), 2);
    EXPECT_EQ(rows[1].text("a0504"), u8("改'过"));
    EXPECT_EQ(rows[1].money("a0508"), Money::fromUnits(70));
    EXPECT_EQ(rows[2].integer("a0501"), 3);
    EXPECT_EQ(rows[2].text("a0503"), id);
    EXPECT_EQ(rows[0].text("a0506"), u8("银行存款/原材料"));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05 where a0502=") + sqlText(second)), 0);

    // The working rows follow: the marked row is gone, the others carry their ids and lines.
    ASSERT_EQ(m_book->vta05.rowCount(), 3);
    EXPECT_EQ(m_book->vta05.text(1, "a0502"), third);
    EXPECT_EQ(m_book->vta05.integer(1, "a0501"), 2);
    EXPECT_EQ(m_book->vta05.text(2, "a0502"), rows[2].text("a0502"));

    // A voucher removed meanwhile is not brought back as entries without a header.
    m_db->exec(QStringLiteral("delete from a04"));
    m_book->add({.account = "1002", .credit = "1", .summary = "late"});
    EXPECT_THROW(savevouch(*m_db, QStringLiteral("admin"), m_book->vta04, m_book->vta05), DbError);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05")), 3);
}

TEST_F(VouchSave, AFailingStatementLeavesBookAndWorkingRowsAsTheyWere)
{
    m_book->start(QDate(2015, 3, 5), {{.account = "100101", .debit = "100"},
                                      {.account = "1002", .credit = "60"},
                                      {.account = "1002", .credit = "40"}});
    savevouch(*m_db, QStringLiteral("admin"), m_book->vta04, m_book->vta05);
    // A SQLite trigger that aborts any insert into a05 whose summary is 'boom'. It makes the last
    // statement of a save fail after the deletes and updates have run.
    m_db->exec(QStringLiteral("create trigger vouchfail before insert on a05 when new.a0504='boom' "
                               "begin select raise(abort, 'boom refused'); end"));

    // A modification whose last statement fails: the deletion and updates before it roll back.
    m_book->vta05.setInteger(1, "isdel", 1);
    m_book->vta05.setMoney(2, "a0508", Money::fromUnits(50));
    m_book->add({.account = "1002", .credit = "50", .summary = "boom"});
    m_book->vta05.setMoney(0, "a0507", Money::fromUnits(100));
    ScriptedPrompter prompter;
    // Failure is reported as an Info prompt carrying the database's message, and savevoucher
    // returns false.
    EXPECT_FALSE(savevoucher(*m_db, prompter, QStringLiteral("admin"), m_book->vta04, m_book->vta05));
    EXPECT_EQ(prompter.last().kind, PromptKind::Info);
    EXPECT_TRUE(prompter.last().text.contains(QStringLiteral("boom refused"))) << qPrintable(prompter.transcript());
    // Rollback: three rows with the old credit of 40 remain.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05")), 3);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a05 where a0508=40")), 1);
    // The working rows are untouched too: four rows, the mark kept, and no id on the new row.
    EXPECT_EQ(m_book->vta05.rowCount(), 4);
    EXPECT_EQ(m_book->vta05.integer(1, "isdel"), 1);
    EXPECT_EQ(m_book->vta05.text(3, "a0502"), QString());

    // A new voucher whose entry fails leaves no header behind and keeps no number.
    m_book->start(QDate(2015, 4, 5), {{.account = "100101", .debit = "9"}, {.account = "1002", .credit = "9", .summary = "boom"}});
    // savevouch lets the DbError through. Only the March header remains, and the ids it had set on
    // the working rows are cleared again.
    EXPECT_THROW(savevouch(*m_db, QStringLiteral("admin"), m_book->vta04, m_book->vta05), DbError);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a04")), 1);
    EXPECT_EQ(m_book->vta04.text(0, "a0401"), QString());
    EXPECT_EQ(m_book->vta05.text(0, "a0502"), QString());
}

TEST(VouchSaveMysql, SavesAndModifiesOnTheServer)
{
    // The test is skipped without a MySQL login and runs in a newly created server database.
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    Db db(QStringLiteral("vouchsave-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    fillBook(db);
    VoucherBook book(db);
    // The largest amount with four decimals, and a summary with a quote and a backslash, test
    // storage and quoting on MySQL, where a backslash in a string literal is by default an escape.
    book.start(QDate(2015, 3, 5), {{.account = "100101", .debit = "9999999999.9999", .summary = "O'Brien \\ x"},
                                   {.account = "1002", .credit = "9999999999.9999"}});
    ScriptedPrompter prompter;
    ASSERT_TRUE(savevoucher(db, prompter, QStringLiteral("admin"), book.vta04, book.vta05)) << qPrintable(prompter.transcript());
    EXPECT_EQ(book.vta04.text(0, "a0401"), QStringLiteral("201503000001"));
    const auto e = db.queryOne(QStringLiteral("select * from a05 where a0501=1"));
    EXPECT_EQ(e->text("a0504"), u8("O'Brien \\ x"));
    EXPECT_EQ(e->money("a0507"), Money::parse(u8("9999999999.9999")));
    EXPECT_EQ(db.queryOne(QStringLiteral("select a0402 from a04"))->date("a0402"), QDate(2015, 3, 5));

    book.vta05.setInteger(0, "isdel", 1);
    book.add({.account = "1403", .debit = "9999999999.9999", .item1 = "0301", .received = "1"});
    ASSERT_TRUE(savevoucher(db, prompter, QStringLiteral("admin"), book.vta04, book.vta05)) << qPrintable(prompter.transcript());
    const DbRows rows = db.query(QStringLiteral("select * from a05 order by a0501"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text("a0505"), pathId({"1", "1002"}));
    EXPECT_EQ(rows[1].integer("a0501"), 2);
    EXPECT_EQ(rows[1].text("a0506"), u8("银行存款"));
    EXPECT_EQ(getvid(db, QDate(2015, 3, 9)), QStringLiteral("201503000002"));

    // A statement failing part way rolls the whole save back on the server too.
    db.exec(QStringLiteral("create trigger vouchfail before insert on a05 for each row if new.a0504='boom' then "
                           "signal sqlstate '45000' set message_text='boom refused'; end if"));
    book.vta05.setInteger(0, "isdel", 1);
    book.add({.account = "1002", .credit = "9999999999.9999", .summary = "boom"});
    EXPECT_FALSE(savevoucher(db, prompter, QStringLiteral("admin"), book.vta04, book.vta05));
    EXPECT_TRUE(prompter.last().text.contains(QStringLiteral("boom refused"))) << qPrintable(prompter.transcript());
    EXPECT_EQ(db.query(QStringLiteral("select * from a05")).size(), 2u);
    EXPECT_EQ(book.vta05.rowCount(), 3);
}

TEST(VouchSaveMysql, UsersSavingTheSameMonthAtOnceGetDistinctNumbersAndLoseNothing)
{
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    {
        Db db(QStringLiteral("vouchsave-mysql-setup"));
        db.open(serverParams(BackendKind::MySql, *login, database->name()));
        fillBook(db);
    }

    // Each user saves its vouchers of March 2015 on its own connection, all at the same time.
    const int users = 3;
    const int perUser = 20;
    // Each thread writes only its own element, so failures needs no lock. Both it and login
    // outlive the threads, which are joined below.
    std::vector<QStringList> failures(users);
    std::vector<std::thread> threads;
    for (int u = 0; u < users; ++u) {
        // u is captured by value because the loop variable changes before the thread reads it.
        threads.emplace_back([&, u] {
            Db db(QStringLiteral("vouchsave-mysql-user%1").arg(u));
            db.open(serverParams(BackendKind::MySql, *login, database->name()));
            VoucherBook book(db);
            for (int n = 0; n < perUser; ++n) {
                // The QByteArray keeps the text the Entry points to alive until add() has
                // converted it.
                const QByteArray summary = QStringLiteral("用户%1第%2张").arg(u).arg(n).toUtf8();
                book.start(QDate(2015, 3, 1 + n), {{.account = "100101", .debit = "10", .summary = summary.constData()},
                                                   {.account = "1002", .credit = "10", .summary = summary.constData()}});
                try {
                    getoppositecata(db, book.vta05);
                    savevouch(db, QStringLiteral("user%1").arg(u), book.vta04, book.vta05);
                } catch (const DbError &e) {
                    failures[u] << e.message();
                }
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int u = 0; u < users; ++u)
        EXPECT_TRUE(failures[u].isEmpty()) << qPrintable(failures[u].join(QLatin1Char('\n')));

    Db db(QStringLiteral("vouchsave-mysql-check"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    const DbRows headers = db.query(QStringLiteral("select a0401 from a04 order by a0401"));
    ASSERT_EQ(headers.size(), size_t(users * perUser));
    for (int i = 0; i < users * perUser; ++i)
        EXPECT_EQ(headers[i].text("a0401"), QStringLiteral("201503%1").arg(i + 1, 6, 10, QLatin1Char('0')));
    // Every voucher holds its own two entries, and every summary was saved once.
    EXPECT_EQ(db.query(QStringLiteral("select a0503 from a05 group by a0503 having count(*)=2")).size(),
              size_t(users * perUser));
    EXPECT_EQ(db.query(QStringLiteral("select distinct a0504 from a05")).size(), size_t(users * perUser));
}

} // namespace
