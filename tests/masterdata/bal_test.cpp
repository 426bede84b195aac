// The opening-balance window without a display: loading and totals, the direction and its sign,
// the row check, saving in one go, the duplicate refusal, the filters' edit-mode refusal and the
// refusal after the first year-end closing.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "common/pinyin.h"
#include "masterdata/bal.h"
#include "masterdata/bal1.h"
#include "masterdata/catafilter.h"
#include "masterdata/lookitem_dialog.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"

#include <QMap>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace testbooks;

// The chart every test starts from (start date 2015-03-01):
//   1 资产: 1001 库存现金 (100101 人民币), 10011 备用金, 1122 应收账款 (item 1: 01 客户),
//           1405 库存商品 (item 1: 02 商品)
//   2 负债: 2202 应付账款
// Items 01┴0101 甲公司 (往来), 02┴0201 钢材 (存货, unit 吨).
void fillBook(Db &db)
{
    // Root ids equal their codes, so parents of level-1 accounts are passed as the bare 1 or 2.
    // Deeper parents need pathId.
    makeMinimalBook(db);
    insertAccount(db, {.code = "1", .name = "资产", .detail = false, .namePinyin = true});
    insertAccount(db, {.parent = "1", .code = "1001", .name = "库存现金", .detail = false, .namePinyin = true});
    insertAccount(db, {.parent = pathId({"1", "1001"}), .code = "100101", .name = "人民币", .namePinyin = true});
    insertAccount(db, {.parent = "1", .code = "10011", .name = "备用金", .namePinyin = true});
    // The item1 links tie 1122 to class 01 and 1405 to class 02. The item checks below depend on
    // them.
    insertAccount(db, {.parent = "1", .code = "1122", .name = "应收账款", .item1 = "01", .namePinyin = true});
    insertAccount(db, {.parent = "1", .code = "1405", .name = "库存商品", .item1 = "02", .namePinyin = true});
    insertAccount(db, {.code = "2", .name = "负债", .detail = false, .namePinyin = true});
    insertAccount(db, {.parent = "2", .code = "2202", .name = "应付账款", .namePinyin = true});
    insertItem(db, {.code = "01", .name = "客户", .attribute = 2, .detail = false, .namePinyin = true});
    insertItem(db, {.parent = "01", .code = "0101", .name = "甲公司", .attribute = 2, .namePinyin = true});
    insertItem(db, {.code = "02", .name = "商品", .attribute = 3, .detail = false, .namePinyin = true});
    // The unit on 0201 is what lookups copy into a row's unit column.
    insertItem(db, {.parent = "02", .code = "0201", .name = "钢材", .attribute = 3, .unit = "吨", .namePinyin = true});
}

// The controller is built only after the book is filled. today is pinned to 2015-04-02, so the
// a1514 stamp of saved rows can be checked.
class BalWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        DbParams params = accessParams(m_folder.file(QStringLiteral("book.mdb")));
        params.createFile = true;
        m_db.open(params);
        fillBook(m_db);
        m_window = std::make_unique<BalController>(m_db, m_prompter);
        m_window->setToday([] { return QDate(2015, 4, 2); });
    }

    // Edits made through the returned reference go straight into the rows that checkbal and
    // savebal read.
    WorkTable &vt() { return m_window->vta15(); }

    void open()
    {
        // balExecute returns false when the window refuses to open, as it does after a year-end
        // closing.
        ASSERT_TRUE(m_window->balExecute());
    }

    // The test fails here if the pid has no tree node, before any click is sent.
    void click(const QString &pid)
    {
        const int node = m_window->tree().indexOfPid(pid);
        ASSERT_GE(node, 0) << pid.toStdString();
        m_window->treea15Click(node);
    }

    // "增加" on the node: one row per detail account below it.
    void add(const QString &pid)
    {
        click(pid);
        // addbal fills one row per detail account under the clicked node. It stays out of edit
        // mode for a node with none.
        m_window->addbal();
        ASSERT_TRUE(m_window->isEditMode());
    }

    int rowOf(const QString &account)
    {
        return vt().locate(QStringLiteral("a1503"), account);
    }

    // Amounts are parsed from text, and anything unparseable becomes zero. Only dorc decides the
    // stored sign.
    void setAmounts(int row, const char *dorc, const char *opening, const char *debit = "0", const char *credit = "0")
    {
        vt().setText(row, "dorc", u8(dorc));
        vt().setMoney(row, "a1507", Money::parseOrZero(u8(opening)));
        vt().setMoney(row, "a1508", Money::parseOrZero(u8(debit)));
        vt().setMoney(row, "a1509", Money::parseOrZero(u8(credit)));
    }

    // The model's display text is where thousands separators appear and the sign is dropped,
    // unlike the raw values from vt().money.
    QString shown(int row, const char *field)
    {
        return m_window->model()->displayText(row, m_window->model()->columnOfField(u8(field)));
    }

    // Keeps only the rows of these accounts in the edited grid.
    void keepOnly(const QStringList &accounts)
    {
        // Walking backwards keeps the indices of rows not yet visited valid as rows are removed.
        for (int row = vt().rowCount() - 1; row >= 0; --row) {
            if (!accounts.contains(vt().text(row, "a1503")))
                vt().remove(row);
        }
    }

    TempFolder m_folder;
    Db m_db{QStringLiteral("bal-test")};
    ScriptedPrompter m_prompter;
    std::unique_ptr<BalController> m_window;
};

TEST_F(BalWindow, OpensOnTheFirstNodeWithTheStartDate)
{
    open();
    EXPECT_TRUE(m_window->caption().startsWith(u8("初始化建账余额，建账日期：")));
    EXPECT_EQ(m_window->startDate(), QDate(2015, 3, 1));
    EXPECT_EQ(m_window->selectedNode(), 0);
    EXPECT_FALSE(m_window->isEditMode());
}

TEST_F(BalWindow, DebitBalanceIsStoredPositiveAndCreditNegative)
{
    open();
    add(pathId({"1", "10011"}));
    ASSERT_EQ(vt().rowCount(), 1);
    // An end balance of 5000 + 1200 − 700 = 5500 shows as 5,500.00 借 once the row is reloaded.
    setAmounts(0, "借", "5000", "1200", "700");
    // The padding is trimmed on save, as the stored a1506 shows.
    vt().setText(0, "a1506", QStringLiteral("  B7  "));
    m_window->savebal();
    EXPECT_EQ(m_prompter.last().text, u8("保存完毕！"));
    EXPECT_FALSE(m_window->isEditMode());

    const QString key = u8("2015-03-01┌") + pathId({"1", "10011"}) + u8("┐┌┐┌┐");
    std::optional<DbRow> stored = m_db.queryOne(QStringLiteral("select * from a15"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text("a1501"), key);
    EXPECT_EQ(stored->money("a1507"), Money::fromUnits(5000));
    EXPECT_EQ(stored->money("a1508"), Money::fromUnits(1200));
    EXPECT_EQ(stored->money("a1509"), Money::fromUnits(700));
    EXPECT_EQ(stored->text("a1506"), QStringLiteral("B7"));
    EXPECT_EQ(stored->date("a1502"), QDate(2015, 3, 1));
    // a1502 takes the book's start date and a1514 takes today from setToday.
    EXPECT_EQ(stored->date("a1514"), QDate(2015, 4, 2));

    click(pathId({"1", "10011"}));
    ASSERT_EQ(vt().rowCount(), 1);
    EXPECT_EQ(vt().text(0, "dorc"), u8("借"));
    EXPECT_EQ(shown(0, "monbal"), u8("5,500.00"));
    EXPECT_EQ(vt().text(0, "enddorc"), u8("借"));

    // Modified to 贷: stored negative, shown positive with 贷.
    m_window->modbal();
    ASSERT_TRUE(m_window->isEditMode());
    // Switching to 贷 stores −5000 and keeps the single row. Reloaded, it shows 5,000.00, and the
    // end is −5000 + 1200 − 700 = −4500, shown as 4,500.00 贷.
    vt().setText(0, "dorc", u8("贷"));
    m_window->savebal();
    stored = m_db.queryOne(QStringLiteral("select * from a15"));
    EXPECT_EQ(stored->money("a1507"), Money::fromUnits(-5000));
    EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a15")), 1);

    click(pathId({"1", "10011"}));
    EXPECT_EQ(vt().text(0, "dorc"), u8("贷"));
    EXPECT_EQ(shown(0, "a1507"), u8("5,000.00"));
    EXPECT_EQ(shown(0, "monbal"), u8("4,500.00"));
    EXPECT_EQ(vt().text(0, "enddorc"), u8("贷"));
}

TEST_F(BalWindow, RowCheckNamesEveryFailureAndWritesNothing)
{
    open();
    struct Case {
        const char *account; // code path below 1
        const char *item1;   // item id put into a1504
        const char *dorc;
        const char *opening;
        const char *debit;
        const char *quantity;
        const char *expected; // the report line after "序号:1"; empty: passes
    };
    // checkbal puts every failure of the row after 序号:1. Quantity is allowed only with an
    // inventory item, a direction is needed only for a nonzero opening, and the item must be a
    // detail item of the account's own class. A lone debit of 30 with no opening passes without a
    // direction.
    const Case cases[] = {
        {"10011", "", "借", "0", "0", "5", "/没有录入金额！/ 不是存货项目不能录入数量！"},
        {"1405", "02┴0201", "借", "0", "0", "5", "/没有录入金额！"},
        {"10011", "", "借", "100", "0", "5", "/ 不是存货项目不能录入数量！"},
        {"10011", "", "", "100", "0", "0", "/请选择年初余额的借贷方向！"},
        {"10011", "", "平", "100", "0", "0", "/请选择年初余额的借贷方向！"},
        {"10011", "", "", "0", "30", "0", ""},
        {"1122", "", "借", "100", "0", "0", "/辅助1不能为空或录入不正确！"},
        {"1122", "02┴0201", "借", "100", "0", "0", "/辅助1不能为空或录入不正确！"},
        {"1122", "01", "借", "100", "0", "0", "/辅助1不能为空或录入不正确！"}, // the class itself
        {"1122", "01┴0101", "借", "100", "0", "0", ""},
        {"10011", "01┴0101", "借", "100", "0", "0", "/不要求进行辅助1核算！"},
        {"1405", "02┴0201", "借", "100", "0", "5", ""},
        {"1405", "", "", "0", "0", "5", "/辅助1不能为空或录入不正确！/没有录入金额！/ 不是存货项目不能录入数量！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.account) + " " + c.item1 + " " + c.expected);
        const QString account = pathId({"1", c.account});
        add(account);
        // Adding on a detail account can still yield several rows, so everything but that account
        // is dropped.
        keepOnly({account});
        ASSERT_EQ(vt().rowCount(), 1);
        setAmounts(0, c.dorc, c.opening, c.debit);
        vt().setMoney(0, "a1510", Money::parseOrZero(u8(c.quantity)));
        if (*c.item1) {
            // In the case table, ┴ stands for kPathSeparator.
            vt().setText(0, "a1504", u8(c.item1).replace(QStringLiteral("┴"), kPathSeparator));
            // What the lookup would have filled: the unit of the item.
            vt().setText(0, "a1504unit", QString::fromUtf8(c.item1).endsWith(QStringLiteral("0201")) ? u8("吨") : QString());
        }
        const QStringList report = m_window->checkbal();
        if (*c.expected)
            EXPECT_EQ(report, QStringList{QString(u8("序号:1") + u8(c.expected))});
        else
            EXPECT_TRUE(report.isEmpty()) << report.join(QLatin1Char('|')).toStdString();
        // Clearing makes last() refer to the prompt raised by this save.
        m_prompter.clear();
        if (*c.expected) {
            m_window->savebal();
            EXPECT_EQ(m_prompter.last().kind, PromptKind::ValidationReport);
            EXPECT_TRUE(m_prompter.last().text.contains(u8(c.expected)));
            EXPECT_TRUE(m_window->isEditMode());
        }
        EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a15")), 0);
        m_prompter.answer(true); // leaving the unsaved rows
        // Clicking the root leaves edit mode and discards the rows, so the next case starts from
        // an empty grid.
        click(pathId({"1"}));
    }
}

TEST_F(BalWindow, TypedItemIsResolvedWithinTheAccountsClass)
{
    open();
    add(pathId({"1", "1405"}));
    keepOnly({pathId({"1", "1405"})});
    EXPECT_EQ(vt().text(0, "a1504name"), u8("02_商品[存货]"));
    vt().setText(0, "a1504name", QStringLiteral("0201"));
    // Slot 1 resolves the typed code within the account's item-1 class, 02, to the full id and
    // fills the unit.
    EXPECT_TRUE(m_window->enterItem(0, 1));
    EXPECT_EQ(vt().text(0, "a1504"), pathId({"02", "0201"}));
    EXPECT_EQ(vt().text(0, "unit"), u8("吨"));
    // The other class's item is not offered.
    vt().setText(0, "a1504name", QStringLiteral("0101"));
    m_window->enterItem(0, 1);
    EXPECT_EQ(vt().text(0, "a1504"), pathId({"02", "0201"}));

    // An opening of 3000 over a quantity of 10 gives the price of 300.00 shown after the reload.
    setAmounts(0, "借", "3000");
    vt().setMoney(0, "a1510", Money::fromUnits(10));
    m_window->savebal();
    EXPECT_EQ(m_prompter.last().text, u8("保存完毕！"));
    click(pathId({"1", "1405"}));
    EXPECT_EQ(shown(0, "price"), QStringLiteral("300.00"));
    EXPECT_EQ(vt().text(0, "a1504name"), u8("0201_商品/钢材"));
}

TEST_F(BalWindow, EllipsisPicksADetailItemOfTheClass)
{
    open();
    add(pathId({"1"}));
    const int petty = rowOf(pathId({"1", "10011"}));
    m_window->pickItem(petty, 1);
    EXPECT_EQ(m_prompter.last().text, u8("不要求进行辅助1核算！"));
    m_window->pickItem(petty, 2);
    EXPECT_EQ(m_prompter.last().text, u8("不要求进行辅助2核算！"));

    const int goods = rowOf(pathId({"1", "1405"}));
    int offered = -1;
    // The scripted dialog records how many items the picker offers, then chooses the first.
    m_prompter.answerDialog([&offered](DialogController &dialog) {
        auto &picker = static_cast<LookitemDialog &>(dialog);
        offered = picker.table().rowCount();
        picker.chooseRow(0);
    });
    m_window->pickItem(goods, 1);
    EXPECT_EQ(offered, 1) << "only the detail items of class 02";
    EXPECT_EQ(vt().text(goods, "a1504"), pathId({"02", "0201"}));
    EXPECT_EQ(vt().text(goods, "a1504name"), u8("0201_商品/钢材"));
    EXPECT_EQ(vt().text(goods, "unit"), u8("吨"));
}

// With the range 1122..1405, the two 1122 rows are followed by a total of 10 + 20 = 30, then the
// 1405 row. 1405 has a single row and gets no total, and 2202 lies outside the range.
TEST_F(BalWindow, AccountFilterListsEachAccountWithItsOwnTotal)
{
    insertRow(m_db, "a15", {{"a1501", "k1"}, {"a1503", pathId({"1", "1122"})}, {"a1504", pathId({"01", "0101"})}, {"a1507", "10"}});
    insertItem(m_db, {.parent = "01", .code = "0102", .name = "乙公司", .attribute = 2, .namePinyin = true});
    insertRow(m_db, "a15", {{"a1501", "k2"}, {"a1503", pathId({"1", "1122"})}, {"a1504", pathId({"01", "0102"})}, {"a1507", "20"}});
    insertRow(m_db, "a15", {{"a1501", "k3"}, {"a1503", pathId({"1", "1405"})}, {"a1504", pathId({"02", "0201"})}, {"a1507", "5"}});
    insertRow(m_db, "a15", {{"a1501", "k4"}, {"a1503", pathId({"2", "2202"})}, {"a1507", "-5"}});
    open();
    m_prompter.answerDialog([](DialogController &dialog) {
        auto &filter = static_cast<CatafilterDialog &>(dialog);
        filter.setChecked(CatafilterDialog::CodeRange, true);
        filter.setCodeFrom(QStringLiteral("1122"));
        filter.setCodeTo(QStringLiteral("1405"));
        filter.pressOk();
    });
    m_window->balfilter();
    ASSERT_EQ(vt().rowCount(), 4);
    EXPECT_EQ(vt().text(2, "a1503name"), u8("合计："));
    EXPECT_EQ(vt().money(2, "a1507"), Money::fromUnits(30));
    EXPECT_EQ(vt().text(3, "a1503"), pathId({"1", "1405"}));
    // sn numbers every row, the total row included.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(vt().integer(row, "sn"), row + 1);
}

TEST_F(BalWindow, SameAccountAndItemsTwiceIsRefusedBeforeAnythingIsWritten)
{
    open();
    add(pathId({"1", "10011"}));
    setAmounts(0, "借", "100");
    // appendRow returns the index of the new row.
    ASSERT_EQ(m_window->appendRow(), 1);
    setAmounts(1, "借", "200");
    m_window->savebal();
    ASSERT_EQ(m_prompter.last().kind, PromptKind::ValidationReport);
    EXPECT_TRUE(m_prompter.last().text.contains(u8("序号:2/与序号1的科目和辅助项目重复！"))) << m_prompter.last().text.toStdString();
    EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a15")), 0);

    // A single row saves; adding the same account again later collides with the stored row.
    vt().remove(1);
    m_window->savebal();
    EXPECT_EQ(m_prompter.last().text, u8("保存完毕！"));
    // The new row for 10011 collides with the stored one, and the stored 100 is left untouched.
    add(pathId({"1", "10011"}));
    setAmounts(0, "借", "300");
    m_window->savebal();
    ASSERT_EQ(m_prompter.last().kind, PromptKind::ValidationReport);
    EXPECT_TRUE(m_prompter.last().text.contains(u8("该科目和辅助项目已录入余额！")));
    EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a15")), 1);
    EXPECT_EQ(m_db.queryOne(QStringLiteral("select a1507 from a15"))->money("a1507"), Money::fromUnits(100));

    // Items make the rows different.
    m_prompter.answer(true);
    add(pathId({"1", "1122"}));
    keepOnly({pathId({"1", "1122"})});
    // A second detail item of class 01 lets the two 1122 rows differ only by item.
    insertItem(m_db, {.parent = "01", .code = "0102", .name = "乙公司", .attribute = 2, .namePinyin = true});
    vt().setText(0, "a1504", pathId({"01", "0101"}));
    setAmounts(0, "借", "10");
    m_window->appendRow();
    vt().setText(1, "a1504", pathId({"01", "0102"}));
    setAmounts(1, "借", "20");
    m_window->savebal();
    EXPECT_EQ(m_prompter.last().text, u8("保存完毕！"));
    // The earlier 10011 row plus the two 1122 rows.
    EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a15")), 3);
}

TEST_F(BalWindow, SubtreeShowsATotalRowOnlyForSeveralRows)
{
    // Under 1, these give a total opening of 100 − 300 = −200, shown as 200.00. The end is −200 +
    // 50 − 20 = −170, shown as 170.00 贷, and the total row's own dorc stays blank. The 2202 row is
    // outside 1's subtree.
    insertRow(m_db, "a15", {{"a1501", "k1"}, {"a1503", pathId({"1", "1001", "100101"})}, {"a1507", "100"}, {"a1508", "50"}});
    insertRow(m_db, "a15", {{"a1501", "k2"}, {"a1503", pathId({"1", "10011"})}, {"a1507", "-300"}, {"a1509", "20"}});
    insertRow(m_db, "a15", {{"a1501", "k3"}, {"a1503", pathId({"2", "2202"})}, {"a1507", "-7"}});
    open();
    m_window->setShowAllDescendants(true);
    click(pathId({"1"}));
    ASSERT_EQ(vt().rowCount(), 3);
    const int total = 2;
    EXPECT_EQ(vt().integer(total, "issumrow"), 1);
    EXPECT_EQ(vt().text(total, "a1503name"), u8("合计："));
    EXPECT_EQ(vt().money(total, "a1507"), Money::fromUnits(-200));
    EXPECT_EQ(shown(total, "a1507"), QStringLiteral("200.00"));
    EXPECT_EQ(vt().money(total, "a1508"), Money::fromUnits(50));
    EXPECT_EQ(vt().money(total, "a1509"), Money::fromUnits(20));
    EXPECT_EQ(shown(total, "monbal"), QStringLiteral("170.00"));
    EXPECT_EQ(vt().text(total, "enddorc"), u8("贷"));
    EXPECT_EQ(vt().text(total, "dorc"), QString());

    // 1001's subtree never takes in 10011, whose code merely begins the same.
    click(pathId({"1", "1001"}));
    ASSERT_EQ(vt().rowCount(), 1);
    EXPECT_EQ(vt().text(0, "a1503name"), u8("100101_库存现金/人民币"));

    // Not ticked: only the node's own rows.
    m_window->setShowAllDescendants(false);
    click(pathId({"1"}));
    // Unticked, the root shows nothing, because no balance is stored on 1 itself.
    EXPECT_EQ(vt().rowCount(), 0);
    click(pathId({"1", "10011"}));
    ASSERT_EQ(vt().rowCount(), 1);
    EXPECT_EQ(vt().text(0, "dorc"), u8("贷"));
    // The stored −300 is loaded as 300 with 贷, so account rows carry the sign in dorc. The total
    // row above keeps its signed value.
    EXPECT_EQ(vt().money(0, "a1507"), Money::fromUnits(300));

    // "刷新" rereads the node's rows and stays on the row that was current, as a click does.
    m_window->setShowAllDescendants(true);
    click(pathId({"1"}));
    // Row 1 is made current so the test can see that refreshbal follows the row's key, not its
    // index, after the extra k0 row arrives.
    vt().setCurrentRow(1);
    const QString current = vt().text(1, "a1501");
    insertRow(m_db, "a15", {{"a1501", "k0"}, {"a1503", pathId({"1", "1001", "100101"})}, {"a1507", "1"}});
    m_window->refreshbal();
    ASSERT_EQ(vt().rowCount(), 4);
    EXPECT_NE(vt().currentRow(), 0);
    EXPECT_EQ(vt().text(vt().currentRow(), "a1501"), current);

    // Total rows are neither modified nor deleted.
    m_db.exec(QStringLiteral("delete from a15 where a1501='k0'"));
    click(pathId({"1"}));
    vt().setCurrentRow(total);
    // On the total row, modbal does not enter edit mode and delbal removes nothing.
    m_window->modbal();
    EXPECT_FALSE(m_window->isEditMode());
    m_window->delbal();
    EXPECT_EQ(vt().rowCount(), 3);
}

// Another user changes the balance being modified here: the save refuses instead of undoing it.
TEST_F(BalWindow, ABalanceChangedByAnotherUserIsNotOverwritten)
{
    insertRow(m_db, "a15", {{"a1501", "k1"}, {"a1503", pathId({"1", "10011"})}, {"a1507", "100"}});
    open();
    click(pathId({"1", "10011"}));
    m_window->modbal();
    ASSERT_TRUE(m_window->isEditMode());
    vt().setMoney(0, "a1508", Money::fromUnits(5));
    // The stored opening changes after the row was loaded. savebal has to notice this and keep
    // edit mode, leaving the stored 200 and the stored zero debit as they are.
    m_db.exec(QStringLiteral("update a15 set a1507=200 where a1501='k1'"));
    m_window->savebal();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("数据已被其他用户修改或删除，请刷新后再修改！"));
    EXPECT_TRUE(m_window->isEditMode());
    const auto stored = m_db.queryOne(QStringLiteral("select a1507,a1508 from a15 where a1501='k1'"));
    EXPECT_EQ(stored->money(0), Money::fromUnits(200));
    EXPECT_TRUE(stored->money(1).isZero());
}

TEST_F(BalWindow, DeleteRemovesTheStoredRowAtOnce)
{
    // A key holding a quote checks that the delete quotes the key it matches.
    insertRow(m_db, "a15", {{"a1501", "k'1"}, {"a1503", pathId({"1", "10011"})}, {"a1507", "100"}});
    open();
    click(pathId({"1", "10011"}));
    // Declining the confirmation leaves the stored row in place.
    m_prompter.answer(false);
    m_window->delbal();
    EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a15")), 1);
    m_prompter.answer(true);
    m_window->delbal();
    EXPECT_EQ(m_prompter.last().text, u8("确定要删除当前余额码？"));
    EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a15")), 0);
    EXPECT_EQ(vt().rowCount(), 0);
}

TEST_F(BalWindow, FiltersAndModifyRefuseInEditMode)
{
    open();
    add(pathId({"1"}));
    const int rows = vt().rowCount();
    // Both filters refuse while editing, and the edited rows stay as they were.
    m_window->balfilter();
    EXPECT_EQ(m_prompter.last().text, u8("余额表处于编辑状态！"));
    m_prompter.clear();
    m_window->balitemfilter();
    EXPECT_EQ(m_prompter.last().text, u8("余额表处于编辑状态！"));
    EXPECT_EQ(vt().rowCount(), rows);
    EXPECT_TRUE(m_window->isEditMode());

    // A tree click asks first; Cancel keeps the edited rows.
    m_prompter.answer(false);
    click(pathId({"2"}));
    EXPECT_TRUE(m_window->isEditMode());
    EXPECT_EQ(vt().rowCount(), rows);
}

TEST_F(BalWindow, AddNeedsANodeWithDetailAccounts)
{
    insertAccount(m_db, {.code = "3", .name = "空类", .detail = false, .namePinyin = true});
    open();
    // Node 3 has no detail accounts beneath it, so addbal has no rows to offer.
    click(QStringLiteral("3"));
    m_window->addbal();
    EXPECT_EQ(m_prompter.last().text, u8("所选的会计科目下没有明细科目！"));
    EXPECT_FALSE(m_window->isEditMode());
}

TEST_F(BalWindow, RefusesToOpenOnceAYearIsClosed)
{
    // Rows of the start date itself do not freeze anything.
    insertRow(m_db, "a15", {{"a1501", "k1"}, {"a1503", pathId({"1", "10011"})}, {"a1507", "100"}});
    EXPECT_TRUE(m_window->balExecute());

    // A row dated at either closing date, both after the start date, makes balExecute refuse with
    // an information prompt.
    for (const QDate closing : {QDate(2016, 1, 1), QDate(2017, 1, 1)}) {
        SCOPED_TRACE(closing.toString().toStdString());
        // Deleting k2 first leaves only one later-dated row per iteration.
        m_db.exec(QStringLiteral("delete from a15 where a1501='k2'"));
        insertRow(m_db, "a15", {{"a1501", "k2"}, {"a1503", pathId({"1", "10011"})}, {"a1507", "100"}}, closing);
        m_prompter.clear();
        EXPECT_FALSE(m_window->balExecute());
        EXPECT_EQ(m_prompter.last().text, u8("已结账不能修改初始化余额！"));
        EXPECT_EQ(m_prompter.last().title, u8("信息提示"));
    }
}

TEST_F(BalWindow, SaveRunsInOneTransaction)
{
    open();
    add(pathId({"1", "10011"}));
    setAmounts(0, "借", "100");
    const int second = m_window->appendRow();
    ASSERT_EQ(second, 1);
    vt().setText(second, "a1503", pathId({"2", "2202"}));
    setAmounts(second, "贷", "100");
    // The check passes here because the clashing row has not been written yet.
    ASSERT_TRUE(m_window->checkbal().isEmpty());
    // Someone else writes the second row's balance between the check and the write: the second
    // statement fails, and the first is not left behind.
    const QString clash = balanceKey(QDate(2015, 3, 1), pathId({"2", "2202"}), QString(), QString());
    insertRow(m_db, "a15", {{"a1501", clash}, {"a1503", pathId({"2", "2202"})}, {"a1507", "-1"}});
    // The second insert fails on the clashing key, and the whole save is rolled back. a15 holds
    // only the clash row, the grid rows get no keys, and edit mode stays on.
    EXPECT_THROW(m_window->writebal(), DbError);
    EXPECT_EQ(countRows(m_db, QStringLiteral("select count(*) from a15")), 1);
    EXPECT_EQ(vt().text(0, "a1501"), QString()) << "rows take their keys only after the commit";
    EXPECT_TRUE(m_window->isEditMode());
}

} // namespace
