// The item window without a display: opening with rights, the class tree and the column sets, adding
// classes and items, the save check, modifying and deleting, pasting, the cash-flow import, the
// filter and the picker use.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "common/pinyin.h"
#include "masterdata/addrootcata.h"
#include "masterdata/duallist.h"
#include "masterdata/itemfilter.h"
#include "masterdata/itemnew.h"
#include "masterdata/itemtype.h"
#include "masterdata/lookitem_dialog.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "users/rights.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace testbooks;

// The controller gets this date through setToday, so saved rows can be compared with an exact
// a1422 date.
const QDate kToday(2016, 5, 4);

// Classes 01 通用项目 (通用), 02 往来单位 (往来) with 0201 客户甲 (in a balance) and 0202 客户乙 (in a
// voucher entry), 021 其他往来 (往来, a code beginning like 02), 03 库存商品 (存货) with sub-class 0301
// 原料 holding 030101 钢材, 04 部门 (部门, named by account 6602), 05 员工 (员工).
void fillBook(Db &db)
{
    makeMinimalBook(db);
    // Rights rows are written for operator 0000, the operator the controller is opened for. The
    // opening test relies on delitem being enabled until setrightflag clears one right.
    writrightlist(db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    // Top-level classes have no parent and are stored under their bare code. Children are stored
    // under pathId, so 0201 under 02 is stored under pathId({"02", "0201"}).
    insertItem(db, {.code = "01", .name = "通用项目", .attribute = 0, .detail = false, .namePinyin = true});
    insertItem(db, {.code = "02", .name = "往来单位", .attribute = 2, .detail = false, .namePinyin = true});
    insertItem(db, {.parent = "02", .code = "0201", .name = "客户甲", .attribute = 2, .namePinyin = true});
    insertItem(db, {.parent = "02", .code = "0202", .name = "客户乙", .attribute = 2, .namePinyin = true});
    // Code 021 begins with 02 but is a separate top-level class, so the tests can check that 02's
    // subtree never takes in 021 or 02101.
    insertItem(db, {.code = "021", .name = "其他往来", .attribute = 2, .detail = false, .namePinyin = true});
    insertItem(db, {.parent = "021", .code = "02101", .name = "其他甲", .attribute = 2, .namePinyin = true});
    insertItem(db, {.code = "03", .name = "库存商品", .attribute = 3, .detail = false, .namePinyin = true});
    insertItem(db, {.parent = "03", .code = "0301", .name = "原料", .attribute = 3, .detail = false, .namePinyin = true});
    insertItem(db, {.parent = pathId({"03", "0301"}), .code = "030101", .name = "钢材", .attribute = 3, .unit = "吨",
                    .namePinyin = true});
    insertItem(db, {.code = "04", .name = "部门", .attribute = 4, .detail = false, .namePinyin = true});
    insertItem(db, {.code = "05", .name = "员工", .attribute = 5, .detail = false, .namePinyin = true});
    // Account 6602 names class 04 in a1208, which is what makes 04 refuse deletion.
    insertRow(db, QStringLiteral("a12"), {{"a1202", "6602"}, {"a1203", "6602"}, {"a1205", "管理费用"}, {"a1207", "1"},
                                          {"a1208", "04"}});
    // The balance row uses 0201 and the voucher row uses 0202 in a0513. The modify and delete
    // tests expect these two items to be refused with different messages.
    insertRow(db, QStringLiteral("a15"), {{"a1501", "b1"}, {"a1503", "1122"}, {"a1504", pathId({"02", "0201"})}});
    insertRow(db, QStringLiteral("a05"), {{"a0502", "e1"}, {"a0503", "201503000001"}, {"a0505", "1221"},
                                          {"a0513", pathId({"02", "0202"})}});
}

// Fixture for the item window tests. Each test gets a fresh book, a ScriptedPrompter that reports
// prompt failures as test failures, the work table vta14 behind the grid, and a controller opened
// for operator 0000 on the fixed date.
class ItemnewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = std::make_unique<Db>(QStringLiteral("itemnew-test"));
        DbParams params = accessParams(m_folder.file(QStringLiteral("itemnew.mdb")));
        params.createFile = true;
        m_db->open(params);
        fillBook(*m_db);
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        // The controller is built on m_vta14 after its activation. m_vta14 is declared before
        // m_window, so it is destroyed after the controller that refers to it.
        m_vta14.activate();
        m_window = std::make_unique<ItemnewController>(*m_db, m_prompter, QStringLiteral("0000"), m_vta14);
        m_window->setToday([] { return kToday; });
        // A false result from itemExecute fails SetUp, and the prompter's transcript shows why.
        ASSERT_TRUE(m_window->itemExecute()) << m_prompter.transcript().toStdString();
    }

    ItemnewController &w() const { return *m_window; }
    WorkTable &vt() { return m_vta14; }
    std::string transcript() const { return m_prompter.transcript().toStdString(); }

    void click(const QString &pid)
    {
        // A pid not found in the tree fails the test here instead of passing index -1 to the click
        // handler.
        const int index = w().tree().indexOfPid(pid);
        ASSERT_GE(index, 0) << pid.toStdString();
        w().treea13Click(index);
    }
    // Gives the a1402 id of every grid row in row order, which is how the tests compare what a
    // click or filter loaded.
    QStringList gridIds() const
    {
        QStringList ids;
        for (int row = 0; row < m_vta14.rowCount(); ++row)
            ids.append(m_vta14.text(row, "a1402"));
        return ids;
    }
    // The captions of the grid columns that show.
    QStringList shownCaptions() const
    {
        QStringList captions;
        for (int c = 0; c < w().model()->columnCount(); ++c) {
            if (!w().model()->isColumnHidden(c))
                captions.append(w().model()->column(c).caption);
        }
        return captions;
    }
    // Returns the a14 row with this id, quoting it through sqlText, or an empty optional when no
    // such row exists.
    std::optional<DbRow> stored(const QString &itemId) const
    {
        return m_db->queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(itemId));
    }
    void save()
    {
        // Its outcome is only seen through the prompter: the last message on success, or the
        // report text listing failed rows.
        w().itemsave();
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
    WorkTable m_vta14{QStringLiteral("vta14"), ItemnewController::vta14Fields()};
    // Declared last, so the controller is destroyed first, before the prompter and the table it
    // uses.
    std::unique_ptr<ItemnewController> m_window;
};

TEST_F(ItemnewTest, OpeningShowsTheClassTreeTheFirstClassAndTheRights)
{
    QStringList texts;
    for (const DataTreeNode &node : w().tree().nodes)
        texts.append(node.text);
    // Classification rows only; detail items never show in the tree.
    EXPECT_EQ(texts, QStringList({"01_通用项目[通用]", "02_往来单位[往来]", "021_其他往来[往来]", "03_库存商品[存货]",
                                  "0301_原料", "04_部门[部门]", "05_员工[员工]"}));
    // The first class, 01, is current right after opening, and the grid starts in browse mode, not
    // edit mode.
    EXPECT_EQ(w().currentNode()->pid, QStringLiteral("01"));
    EXPECT_EQ(gridIds(), QStringList({"01"}));
    EXPECT_FALSE(w().isEditMode());

    // A class click with ck1 off lists its children; on, the class and everything below, never
    // the class 021 whose code begins alike.
    click(QStringLiteral("02"));
    // With ck1 off, clicking 02 lists 0201 and 0202 but neither 02 itself nor 021's item 02101.
    EXPECT_EQ(gridIds(), QStringList({pathId({"02", "0201"}), pathId({"02", "0202"})}));
    w().setShowAllDescendants(true);
    click(QStringLiteral("02"));
    EXPECT_EQ(gridIds(), QStringList({"02", pathId({"02", "0201"}), pathId({"02", "0202"})}));
    EXPECT_EQ(vt().text(1, "a1406name"), QStringLiteral("往来"));
    // Model column 3 is the kind column. It reads 根类 for the class row and 明细 for a detail row.
    EXPECT_EQ(w().model()->data(w().model()->index(0, 3)).toString(), QStringLiteral("根类"));
    EXPECT_EQ(w().model()->data(w().model()->index(1, 3)).toString(), QStringLiteral("明细"));
    EXPECT_EQ(ItemnewController::ck1Caption(true), QStringLiteral("显示下级所有项目(含本级)"));
    EXPECT_EQ(ItemnewController::ck1Caption(false), QStringLiteral("显示下一级项目"));

    // The rights rows switch the commands each time the window opens.
    EXPECT_TRUE(w().commands().isEnabled(QStringLiteral("delitem")));
    // Clearing this one right and reopening disables delitem while itemsave stays enabled.
    // Triggering the disabled command returns false and shows no prompt.
    setrightflag(*m_db, QStringLiteral("0000"), QStringLiteral("101040205"), false);
    ASSERT_TRUE(w().itemExecute());
    EXPECT_FALSE(w().commands().isEnabled(QStringLiteral("delitem")));
    EXPECT_TRUE(w().commands().isEnabled(QStringLiteral("itemsave")));
    EXPECT_FALSE(w().commands().trigger(QStringLiteral("delitem")));
    EXPECT_TRUE(m_prompter.records().isEmpty()) << transcript();
}

TEST_F(ItemnewTest, EachAttributeShowsItsOwnColumns)
{
    // The fixed columns come first and the tail last, with each attribute's extra columns between
    // them.
    const QStringList always = {"序号", "编码", "名称", "类别", "属性"};
    const QStringList tail = {"备注", "日期"};
    const struct {
        const char *classId;
        QStringList extra;
    } cases[] = {
        {"01", {}},
        {"02", {"地址", "电话", "EMAIL", "邮编", "联系人", "负责人", "传真", "开户行", "银行账号", "税号", "网址"}},
        {"03", {"计量", "规格型号"}},
        {"04", {"地址", "电话", "EMAIL", "邮编", "联系人", "负责人", "传真"}},
        {"05", {"地址", "电话", "EMAIL", "邮编"}},
    };
    // The loop covers classes of attributes 0, 2, 3, 4 and 5. For each one the shown captions must
    // be exactly the fixed columns, the extras and the tail.
    for (const auto &c : cases) {
        click(QString::fromLatin1(c.classId));
        EXPECT_EQ(shownCaptions(), always + c.extra + tail) << c.classId;
    }
    // A sub-class shows its class's set; adding a sub-class shows the plain set, a detail item the
    // node's set.
    click(pathId({"03", "0301"}));
    // 0301 has no attribute text of its own in the tree, yet it reports attribute 3 from its class
    // 03.
    EXPECT_EQ(w().shownAttribute(), 3);
    w().addcata();
    EXPECT_EQ(shownCaptions(), always + tail);
    // While the new sub-class row is still unsaved, additem asks first. The queued yes lets it go
    // on to the detail row and its inventory columns.
    m_prompter.answer(true);
    w().additem();
    EXPECT_EQ(shownCaptions(), always + QStringList({"计量", "规格型号"}) + tail) << transcript();
}

TEST_F(ItemnewTest, NewClassesTakeTheChosenAttribute)
{
    // Each pass adds a root through the ItemtypeDialog, which must open on attribute 0, then picks
    // the pass's attribute. The code is 9 followed by the attribute, so attribute 2 gives 92.
    for (int attribute = 0; attribute < 6; ++attribute) {
        m_prompter.answerDialog([attribute](DialogController &shown) {
            auto &d = dynamic_cast<ItemtypeDialog &>(shown);
            EXPECT_EQ(d.attribute(), 0);
            d.setAttribute(attribute);
            d.pressOk();
        });
        w().addroot();
        ASSERT_TRUE(w().isEditMode()) << transcript();
        // Adding a root locks the serial number, a1422, a1423 and a1424, but leaves the attribute
        // name editable.
        EXPECT_EQ(w().lockedColumns(), QStringLiteral("/sn/a1422/a1423/a1424/"));
        EXPECT_EQ(w().shownAttribute(), 0);
        const QString code = QStringLiteral("9%1").arg(attribute);
        // The code is typed with spaces around it. Save trims it, so the row is found under
        // exactly 92 for attribute 2.
        vt().setText(0, "a1403", QStringLiteral(" ") + code + QStringLiteral(" "));
        vt().setText(0, "a1405", QStringLiteral("类%1").arg(attribute));
        save();
        ASSERT_EQ(m_prompter.last().text, QStringLiteral("保存完毕！")) << transcript();
        const std::optional<DbRow> row = stored(code);
        ASSERT_TRUE(row) << attribute;
        // A root is stored with a1423 0 and an empty parent in a1401.
        EXPECT_EQ(row->integer("a1406"), attribute);
        EXPECT_EQ(row->integer("a1423"), 0);
        EXPECT_EQ(row->text("a1401"), QString());
        EXPECT_EQ(row->text("a1403"), code);
        // Tree node text is the code, _, the name and the attribute name in brackets, so attribute
        // 2 is found by the prefix 92_类2[.
        EXPECT_GE(w().tree().findText(code + QStringLiteral("_类%1[").arg(attribute)), 0);
    }
    // The dialog's Cancel adds nothing.
    m_prompter.answerDialog([](DialogController &shown) { dynamic_cast<ItemtypeDialog &>(shown).pressCancel(); });
    w().addroot();
    EXPECT_FALSE(w().isEditMode());
}

TEST_F(ItemnewTest, ADetailItemInheritsTheClassAndGetsAPathId)
{
    click(QStringLiteral("02"));
    w().additem();
    ASSERT_TRUE(w().isEditMode());
    // Unlike adding a root, the attribute name is also locked here, because a detail item takes it
    // from its class.
    EXPECT_EQ(w().lockedColumns(), QStringLiteral("/sn/a1406name/a1422/a1423/a1424/"));
    EXPECT_EQ(vt().text(0, "a1406name"), QStringLiteral("往来"));
    EXPECT_EQ(vt().integer(0, "a1423"), 1);
    EXPECT_EQ(vt().integer(0, "a1424"), 1);
    // The item is stored under pathId 02/0203. Its name and address are trimmed, and its pinyin
    // a1404 comes from getpym on the trimmed name.
    vt().setText(0, "a1403", QStringLiteral("0203"));
    vt().setText(0, "a1405", QStringLiteral(" 客户丙 "));
    vt().setText(0, "a1407", QStringLiteral(" 北京 "));
    vt().setText(0, "a1416", QStringLiteral("9111"));
    // A second row the user adds copies the parent, attribute, level and kind.
    ASSERT_EQ(w().appendRow(), 1);
    EXPECT_EQ(vt().text(1, "a1401"), QStringLiteral("02"));
    EXPECT_EQ(vt().text(1, "a1406name"), QStringLiteral("往来"));
    EXPECT_EQ(vt().integer(1, "sn"), 2);
    vt().setText(1, "a1403", QStringLiteral("0204"));
    vt().setText(1, "a1405", QStringLiteral("客户丁"));
    save();
    ASSERT_EQ(m_prompter.last().text, QStringLiteral("保存完毕！")) << transcript();
    EXPECT_FALSE(w().isEditMode());
    const std::optional<DbRow> row = stored(pathId({"02", "0203"}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("a1405"), QStringLiteral("客户丙"));
    EXPECT_EQ(row->text("a1404"), getpym(QStringLiteral("客户丙")));
    EXPECT_EQ(row->text("a1407"), QStringLiteral("北京"));
    EXPECT_EQ(row->integer("a1406"), 2);
    EXPECT_EQ(row->integer("a1423"), 1);
    EXPECT_EQ(row->integer("a1424"), 1);
    EXPECT_EQ(row->date("a1422"), kToday);
    EXPECT_TRUE(stored(pathId({"02", "0204"})));
    // After saving, the grid row carries the new path id in a1402.
    EXPECT_EQ(vt().text(0, "a1402"), pathId({"02", "0203"}));

    // Without a node the add commands only say so.
    ItemnewController bare(*m_db, m_prompter, QStringLiteral("0000"));
    bare.additem();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("请选择左边的分类项目！"));
}

// Save checks every row and names each failing one by serial number, as 序号:n/ followed by the
// message. If any row fails, nothing is written, not even row 5, which passes.
TEST_F(ItemnewTest, SaveReportsEveryFailedRowAndWritesNothing)
{
    click(QStringLiteral("03"));
    w().additem();
    const struct {
        const char *code;
        const char *name;
        const char *unit;
    } rows[] = {
        {"0302", "螺丝", ""},      // inventory without a unit
        {"客户01", "螺母", "个"},   // a Chinese code
        {"0303", "", "个"},        // no name
        {"030101", "垫片", "个"},  // code of a stored item
        {"0304", "钉子", "个"},    // passes
        {"0304", "钉子二", "个"},  // code typed twice in this save
    };
    for (int i = 0; i < 6; ++i) {
        // Rows after the first are added with appendRow, so the loop index is also the row index.
        if (i > 0)
            w().appendRow();
        vt().setText(i, "a1403", QString::fromUtf8(rows[i].code));
        vt().setText(i, "a1405", QString::fromUtf8(rows[i].name));
        vt().setText(i, "a1418", QString::fromUtf8(rows[i].unit));
    }
    const qint64 before = countRows(*m_db, QStringLiteral("select count(*) from a14"));
    save();
    EXPECT_TRUE(w().isEditMode());
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a14")), before);
    const QString report = m_prompter.reportText();
    EXPECT_TRUE(report.contains(QStringLiteral("序号:1/存货明细应录入计量单位！"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("序号:2/编码不能为汉字！"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("序号:3/名称不能为空！"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("序号:4/编码不能重复！"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("序号:5"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("序号:6/编码不能重复！"))) << report.toStdString();

    // A class typed with an unknown attribute name is refused too.
    m_prompter.answer(true);
    m_prompter.answerDialog([](DialogController &shown) { dynamic_cast<ItemtypeDialog &>(shown).pressOk(); });
    w().addroot();
    vt().setText(0, "a1403", QStringLiteral("06"));
    vt().setText(0, "a1405", QStringLiteral("项目"));
    vt().setText(0, "a1406name", QStringLiteral("其他"));
    save();
    EXPECT_TRUE(m_prompter.reportText().contains(QStringLiteral("属性只能录入"))) << transcript();
    EXPECT_FALSE(stored(QStringLiteral("06")));
}

TEST_F(ItemnewTest, ModifyingKeepsTheIdAndRefusesUsedItems)
{
    // A stock item with its unit, recoded: the row is updated by its old id.
    w().setShowAllDescendants(true);
    // With all descendants shown, the stored item 030101 appears in the grid under 0301, so locate
    // can find its row.
    click(pathId({"03", "0301"}));
    const int row = vt().locate("a1402", pathId({"03", "0301", "030101"}));
    ASSERT_GE(row, 0);
    vt().setCurrentRow(row);
    w().moditem();
    ASSERT_TRUE(w().isEditMode());
    ASSERT_EQ(vt().rowCount(), 1);
    // When modifying a detail item, a1423 is not locked, unlike when adding one.
    EXPECT_EQ(w().lockedColumns(), QStringLiteral("/sn/a1406name/a1422/a1424/"));
    vt().setText(0, "a1403", QStringLiteral("030109"));
    vt().setText(0, "a1419", QStringLiteral("Φ12"));
    save();
    ASSERT_EQ(m_prompter.last().text, QStringLiteral("保存完毕！")) << transcript();
    const std::optional<DbRow> steel = stored(pathId({"03", "0301", "030101"}));
    ASSERT_TRUE(steel);
    EXPECT_EQ(steel->text("a1403"), QStringLiteral("030109"));
    // The row keeps its old path id although its code is now 030109. The unit a1418 was not
    // touched and stays as stored.
    EXPECT_EQ(steel->text("a1418"), QStringLiteral("吨"));
    EXPECT_EQ(steel->text("a1419"), QStringLiteral("Φ12"));

    // Children, an opening balance or a voucher entry keep an item as it is.
    const struct {
        QString node;
        QString itemId;
        const char *message;
    } refused[] = {
        {QStringLiteral("02"), QStringLiteral("02"), "有子类或明细项不能修改！"},
        {QStringLiteral("02"), pathId({"02", "0201"}), "已在余额表中使用不能修改！"},
        {QStringLiteral("02"), pathId({"02", "0202"}), "已在凭证中使用不能修改！"},
    };
    // Each refusal leaves edit mode on and the stored name unchanged. The queued yes answers the
    // leave question that the next tree click asks.
    for (const auto &c : refused) {
        click(c.node);
        vt().setCurrentRow(vt().locate("a1402", c.itemId));
        w().moditem();
        ASSERT_TRUE(w().isEditMode());
        vt().setText(0, "a1405", QStringLiteral("新名称"));
        save();
        EXPECT_TRUE(m_prompter.reportText().contains(QString::fromUtf8(c.message))) << transcript();
        EXPECT_TRUE(w().isEditMode());
        EXPECT_NE(stored(c.itemId)->text("a1405"), QStringLiteral("新名称"));
        m_prompter.answer(true); // leave the edit without saving
    }
    click(QStringLiteral("01"));
    // A class without children may take another attribute.
    vt().setCurrentRow(0);
    w().moditem();
    // For a class without children only the serial number, a1422 and a1424 are locked. The
    // attribute name can change, and 部门 is stored as 4.
    EXPECT_EQ(w().lockedColumns(), QStringLiteral("/sn/a1422/a1424/"));
    vt().setText(0, "a1406name", QStringLiteral("部门"));
    save();
    EXPECT_EQ(stored(QStringLiteral("01"))->integer("a1406"), 4) << transcript();
}

TEST_F(ItemnewTest, DeleteRefusesUsedItemsAndRemovesTheOthers)
{
    const struct {
        QString node;
        QString itemId;
        const char *message;
    } refused[] = {
        {QStringLiteral("03"), pathId({"03", "0301"}), "有子类或明细项不能删除！"},
        {QStringLiteral("02"), pathId({"02", "0201"}), "已在余额表中使用不能删除！"},
        {QStringLiteral("02"), pathId({"02", "0202"}), "已在凭证中使用不能删除！"},
        {QStringLiteral("04"), QStringLiteral("04"), "已在会计科目中使用不能删除！"},
    };
    w().setShowAllDescendants(true);
    // A yes is queued for any confirmation. Still, the last message must be the refusal and the
    // row must stay.
    for (const auto &c : refused) {
        click(c.node);
        vt().setCurrentRow(vt().locate("a1402", c.itemId));
        m_prompter.answer(true);
        w().delitem();
        EXPECT_EQ(m_prompter.last().text, QString::fromUtf8(c.message)) << transcript();
        EXPECT_TRUE(stored(c.itemId));
    }
    // An unused class goes from the book, the grid and the tree; its look-alike stays.
    click(QStringLiteral("05"));
    // A no to the confirmation keeps 05; the next yes removes it from the book, empties the grid
    // and drops its tree node.
    m_prompter.answer(false);
    w().delitem();
    EXPECT_TRUE(stored(QStringLiteral("05")));
    m_prompter.answer(true);
    w().delitem();
    EXPECT_FALSE(stored(QStringLiteral("05")));
    EXPECT_TRUE(vt().isEmpty());
    EXPECT_LT(w().tree().indexOfPid(QStringLiteral("05")), 0);
    EXPECT_GE(w().tree().indexOfPid(QStringLiteral("04")), 0);
}

TEST_F(ItemnewTest, TenPastedCustomersBecomeDetailItemsOfTheClass)
{
    QString clipboard;
    // Ten lines of code, name and phone, each ending in CRLF. arg pads i to two digits, so i = 3
    // gives C03, 客户03 and 010-03.
    for (int i = 1; i <= 10; ++i)
        clipboard += QStringLiteral("C%1\t客户%1\t010-%1\r\n").arg(i, 2, 10, QLatin1Char('0'));
    w().setClipboardText([&clipboard] { return clipboard; });
    // For a class of attribute 2 the list offers the bank account field but not the unit. The
    // choices are picked in reverse order, yet the clipboard columns still land in code, name and
    // phone, so the pasted order follows the field numbers.
    const auto chooseColumns = [](DialogController &shown) {
        auto &d = dynamic_cast<DualListDialog &>(shown);
        EXPECT_EQ(d.caption(), QStringLiteral("从EXCEL粘贴明细项目"));
        EXPECT_EQ(d.sourceLabel(), QStringLiteral("所有项目:"));
        EXPECT_EQ(d.destinationLabel(), QStringLiteral("要粘贴项目:"));
        EXPECT_TRUE(d.sourceItems().contains(QStringLiteral("13_银行帐号")));
        EXPECT_FALSE(d.sourceItems().contains(QStringLiteral("03_计量")));
        d.setSourceSelection({QStringLiteral("06_电话"), QStringLiteral("02_名称"), QStringLiteral("01_编码")});
        d.pressInclude();
        d.pressOk();
    };
    click(QStringLiteral("02"));
    m_prompter.answerDialog(chooseColumns);
    w().pasteitem();
    ASSERT_EQ(vt().rowCount(), 10) << transcript();
    EXPECT_TRUE(w().isEditMode());
    EXPECT_EQ(vt().text(9, "a1403"), QStringLiteral("C10"));
    EXPECT_EQ(vt().text(9, "a1405"), QStringLiteral("客户10"));
    EXPECT_EQ(vt().text(9, "a1408"), QStringLiteral("010-10"));
    EXPECT_EQ(vt().text(0, "a1406name"), QStringLiteral("往来"));
    save();
    ASSERT_EQ(m_prompter.last().text, QStringLiteral("保存完毕！")) << transcript();
    // 12 is the two detail items already under 02 plus the ten pasted ones.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a14 where a1401='02' and a1424=1 and a1406=2")), 12);
    EXPECT_EQ(stored(pathId({"02", "C03"}))->text("a1408"), QStringLiteral("010-03"));

    // An empty choice or an empty clipboard stops before anything changes.
    m_prompter.answerDialog([](DialogController &shown) { dynamic_cast<DualListDialog &>(shown).pressOk(); });
    w().pasteitem();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("没有选择要粘贴的项目！"));
    // A clipboard holding only a space and a line break counts as empty.
    clipboard = QStringLiteral(" \r\n");
    m_prompter.answerDialog(chooseColumns);
    w().pasteitem();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("没有从EXCEL复制内容！"));
    EXPECT_FALSE(w().isEditMode());
}

TEST_F(ItemnewTest, CashFlowImportWritesTheTemplateUnderTheTypedRoot)
{
    // Builds a dialog answer that checks the proposed root name, types the given root code and
    // confirms.
    const auto typeRoot = [](const QString &code) {
        return [code](DialogController &shown) {
            auto &d = dynamic_cast<AddrootcataDialog &>(shown);
            EXPECT_EQ(d.name(), QStringLiteral("现金流量"));
            d.setCode(code);
            d.pressOk();
        };
    };
    m_prompter.answerDialog(typeRoot(QStringLiteral("9")));
    w().inputcash();
    // 31 rows of attribute 1 are written, root 9 included. Their path ids grow from the typed
    // root, as in 9/91/911/9111.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a14 where a1406=1")), 31) << transcript();
    EXPECT_TRUE(stored(QStringLiteral("9")));
    EXPECT_EQ(stored(pathId({"9", "91", "911", "9111"}))->text("a1405"), QStringLiteral("销售商品、提供劳务收到的现金："));
    // Row 94 is stored with a1424 1.
    EXPECT_EQ(stored(pathId({"9", "94"}))->integer("a1424"), 1);
    ASSERT_TRUE(w().currentNode());
    EXPECT_EQ(w().currentNode()->text, QStringLiteral("9_现金流量[现金]"));
    EXPECT_EQ(vt().rowCount(), 31);
    EXPECT_EQ(w().shownAttribute(), 1);

    m_prompter.answerDialog(typeRoot(QStringLiteral("9")));
    // Typing the same root code again is refused, and the count of attribute 1 rows stays at 31.
    w().inputcash();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("根编码重复！"));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from a14 where a1406=1")), 31);
}

TEST_F(ItemnewTest, FilterSearchesTheChosenClassOnly)
{
    // Only the name: the class subtree is appended and 021's items stay out.
    click(QStringLiteral("02"));
    m_prompter.answerDialog([](DialogController &shown) {
        auto &d = dynamic_cast<ItemfilterDialog &>(shown);
        EXPECT_EQ(d.classEntries().value(d.classIndex()), QStringLiteral("02_往来单位[往来]"));
        d.setName(QStringLiteral("甲"));
        d.pressOk();
    });
    w().itemfilter();
    EXPECT_EQ(gridIds(), QStringList({pathId({"02", "0201"})})) << transcript();
    ScriptedPrompter quiet;
    // condition builds the where-clause from the dialog's current state. Messages go to the
    // separate quiet prompter, so the window's transcript is untouched.
    const std::optional<QString> condition = w().filterDialog().condition(quiet);
    ASSERT_TRUE(condition);
    EXPECT_TRUE(condition->startsWith(QStringLiteral("(a1405 like '%甲%'"))) << condition->toStdString();
    // The class part matches the class id itself or a like pattern on a1402, and with it 02101 is
    // not returned.
    EXPECT_TRUE(condition->contains(QStringLiteral(")and(a1402='02' or a1402 like"))) << condition->toStdString();

    // The 规格型号 criterion belongs to inventory classes with the kind "未级".
    ItemfilterDialog &d = w().filterDialog();
    d.setSpec(QStringLiteral("x"));
    EXPECT_FALSE(d.isChecked(ItemfilterDialog::TypeModel));
    d.setClassIndex(3); // 03_库存商品[存货]
    // The spec criterion can be ticked only for an inventory class with kind index 2. Setting a
    // spec ticks it there, and switching to kind 1 unticks it.
    d.setKindIndex(2);
    EXPECT_TRUE(d.isTypeModelEnabled());
    d.setSpec(QStringLiteral("Φ"));
    EXPECT_TRUE(d.isChecked(ItemfilterDialog::TypeModel));
    d.setKindIndex(1);
    EXPECT_FALSE(d.isChecked(ItemfilterDialog::TypeModel));

    // A ticked criterion without its text is told and loads nothing.
    d.setName(QString());
    d.setChecked(ItemfilterDialog::Name, true);
    // With Name ticked and no name typed, condition returns an empty optional and shows its
    // message instead.
    EXPECT_FALSE(d.condition(quiet));
    EXPECT_EQ(quiet.last().text, QStringLiteral("没有录入项目名称！"));

    // In edit mode the filter refuses.
    w().additem();
    w().itemfilter();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("项目处于编辑状态！"));
}

TEST_F(ItemnewTest, PickerDoubleClickAndEditModeLeaving)
{
    click(QStringLiteral("02"));
    // Without a field name the double click does nothing. Once a field name is set, the click on
    // row 1 picks item 0202, sets the result and clears the field name.
    EXPECT_FALSE(w().gridDoubleClick(1));
    w().setFldname(QStringLiteral("a0513name"));
    EXPECT_TRUE(w().gridDoubleClick(1));
    EXPECT_TRUE(w().result());
    EXPECT_EQ(w().fldname(), QString());
    EXPECT_EQ(vt().text(vt().currentRow(), "a1402"), pathId({"02", "0202"}));

    // In edit mode a tree click asks first; Cancel keeps the rows.
    w().additem();
    // The no keeps the edit rows and the current node 02. The yes that follows lets the next click
    // leave edit mode.
    m_prompter.answer(false);
    click(QStringLiteral("03"));
    EXPECT_TRUE(w().isEditMode());
    EXPECT_EQ(w().currentNode()->pid, QStringLiteral("02"));
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("当前项目还没有保存，离开会丢失，你确定离开吗?"));
    m_prompter.answer(true);
    click(QStringLiteral("03"));
    EXPECT_FALSE(w().isEditMode());

    // The item picker dialog lists full names and returns the chosen row.
    WorkTable vtlookitem(QStringLiteral("vtlookitem"), ItemnewController::vta14Fields());
    vtlookitem.activate();
    m_prompter.answerDialog([](DialogController &shown) { dynamic_cast<LookitemDialog &>(shown).chooseRow(1); });
    // lookitemPick fills vtlookitem from the query. The name column gets code, parent name and
    // name, so row 1 reads 0202_往来单位/客户乙, and the call returns the chosen row.
    const int chosen = lookitemPick(*m_db, m_prompter, vtlookitem,
                                    m_db->query(QStringLiteral("select * from a14 where a1401='02' order by a1402")), true);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(vtlookitem.text(1, "a1405"), QStringLiteral("0202_往来单位/客户乙"));
}

} // namespace
