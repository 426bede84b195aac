// The account window without a display: opening, the add/modify/delete/save commands with their
// checks, the filter, refresh, sorting, pasting, importing, exporting and the picker uses.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "output/spreadsheet.h"
#include "common/pinyin.h"
#include "masterdata/accountpaste.h"
#include "masterdata/catafilter.h"
#include "masterdata/catanew.h"
#include "masterdata/duallist.h"
#include "masterdata/findcata.h"
#include "masterdata/lookcata.h"
#include "storage/bookschema.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "users/rights.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace testbooks;

// The window's clock is replaced by this fixed day, so dates written into rows can be compared
// exactly.
const QDate kToday(2016, 5, 4);

// Writes an a14 row whose id equals its code, i.e. a class at the top of the item tree; the
// attribute lands in a1406 and picks the bracketed label the pick lists show (2 and 3 are used
// here).
void itemClass(Db &db, const QString &code, const QString &name, int attribute)
{
    insertRow(db, QStringLiteral("a14"),
              {{"a1402", code}, {"a1403", code}, {"a1405", name}, {"a1406", QString::number(attribute)}});
}

// The chart every test starts from:
//   1 资产: 1001 库存现金 (100101 人民币现金), 10011 备用金, 1002 银行存款 (items 01, 02),
//           1122 应收账款 (has an opening balance), 1221 其他应收款 (has a voucher entry)
//   6 损益: 6602 管理费用
// Item classes 01 客户 (往来), 02 材料甲 and 03 材料乙 (both 存货).
void fillBook(Db &db)
{
    // The rights list for user "0000" has to exist before the window opens, because the fixture
    // always opens as that user and the rights decide which commands are enabled.
    makeMinimalBook(db);
    writrightlist(db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    insertAccount(db, {.code = "1", .name = "资产", .detail = false, .namePinyin = true});
    insertAccount(db, {.parent = "1", .code = "1001", .name = "库存现金", .detail = false, .namePinyin = true});
    insertAccount(db, {.parent = pathId({"1", "1001"}), .code = "100101", .name = "人民币现金", .namePinyin = true});
    insertAccount(db, {.parent = "1", .code = "10011", .name = "备用金", .namePinyin = true});
    insertAccount(db, {.parent = "1", .code = "1002", .name = "银行存款", .item1 = "01", .item2 = "02",
                       .namePinyin = true});
    insertAccount(db, {.parent = "1", .code = "1122", .name = "应收账款", .namePinyin = true});
    insertAccount(db, {.parent = "1", .code = "1221", .name = "其他应收款", .namePinyin = true});
    insertAccount(db, {.code = "6", .name = "损益", .detail = false, .namePinyin = true});
    insertAccount(db, {.parent = "6", .code = "6602", .name = "管理费用", .detail = false, .namePinyin = true});
    itemClass(db, "01", "客户", 2);
    itemClass(db, "02", "材料甲", 3);
    itemClass(db, "03", "材料乙", 3);
    // This a15 row makes 1┴1122 an account with an opening balance, and the a05 row below makes
    // 1┴1221 an account with a voucher entry; the save and delete checks rely on both.
    insertRow(db, QStringLiteral("a15"), {{"a1501", "b1"}, {"a1503", pathId({"1", "1122"})}, {"a1507", "100"}});
    insertRow(db, QStringLiteral("a05"), {{"a0502", "e1"}, {"a0503", "201503000001"}, {"a0505", pathId({"1", "1221"})}});
}

// Bundles the controller with its scripted prompter and the vta12 work table. It is a plain class
// rather than a gtest fixture, so the SQLite-style fixture, the import test and the MySQL test can
// all drive it against any Db.
class CatanewFixture {
public:
    explicit CatanewFixture(Db &db) : m_dbRef(db)
    {
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        // The table is activated before the first controller is built; deactivating it empties the
        // window, as the close test shows.
        m_vta12.activate();
        makeWindow();
    }
    virtual ~CatanewFixture() = default;

    // Destroys the old controller before clearing the table, so the new one starts with an empty
    // grid and no selected node; the tests that check the "no node" refusals depend on that.
    void makeWindow()
    {
        m_window.reset();
        m_vta12.clear();
        m_window = std::make_unique<CatanewController>(m_dbRef, m_prompter, QStringLiteral("0000"), m_vta12);
        // The clock is injected again for each new controller, because the old one is gone.
        m_window->setToday([] { return kToday; });
    }

    void open()
    {
        // cataExecute loads the tree and the grid; on failure the transcript shows which prompt
        // stopped it.
        ASSERT_TRUE(m_window->cataExecute()) << m_prompter.transcript().toStdString();
    }

    // Returns -1 when the id is not in the tree, which the tests use to check that nodes appear
    // and disappear.
    int node(const QString &pid) const { return m_window->tree().indexOfPid(pid); }
    void click(const QString &pid)
    {
        const int index = node(pid);
        // An ASSERT in a void helper only returns from the helper, so the calling test carries on
        // after a failure here.
        ASSERT_GE(index, 0) << pid.toStdString();
        m_window->treea12Click(index);
    }
    // The grid rows' ids in order.
    QStringList gridIds() const
    {
        QStringList ids;
        for (int row = 0; row < m_vta12.rowCount(); ++row)
            ids.append(m_vta12.text(row, "a1202"));
        return ids;
    }
    // Makes the account of that id the current grid row (it must be listed).
    void current(const QString &accountId)
    {
        // locate returns -1 for an id that is not listed, which fails here rather than selecting a
        // wrong row.
        const int row = m_vta12.locate(QStringLiteral("a1202"), accountId);
        ASSERT_GE(row, 0) << accountId.toStdString();
        m_vta12.setCurrentRow(row);
    }
    // Writes straight into the table, bypassing the model's locks and its cleaning of typed text,
    // like pasted rows.
    void set(int row, const char *field, const QString &text) { m_vta12.setText(row, field, text); }
    std::optional<DbRow> stored(const QString &accountId)
    {
        // Empty when no account has that id, so tests can check deletions and recodes.
        return m_dbRef.queryOne(QStringLiteral("select * from a12 where a1202=") + sqlText(accountId));
    }
    qint64 accounts() { return countRows(m_dbRef, QStringLiteral("select count(*) from a12")); }

    Db &m_dbRef;
    ScriptedPrompter m_prompter;
    // The columns come from the controller's own field list, so the test and the window read the
    // same fields.
    WorkTable m_vta12{QStringLiteral("vta12"), CatanewController::vta12Fields()};
    std::unique_ptr<CatanewController> m_window;
};

class CatanewTest : public ::testing::Test {
protected:
    // Each test gets its own book file, filled with the chart described above, and the window is
    // already open on its first node.
    void SetUp() override
    {
        m_db = std::make_unique<Db>(QStringLiteral("catanew-test"));
        DbParams params = accessParams(m_folder.file(QStringLiteral("catanew.mdb")));
        params.createFile = true;
        m_db->open(params);
        fillBook(*m_db);
        m_f = std::make_unique<CatanewFixture>(*m_db);
        m_f->open();
    }

    WorkTable &vt() const { return m_f->m_vta12; }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<CatanewFixture> m_f;
};

TEST_F(CatanewTest, OpeningBuildsTheTreeSelectsTheFirstNodeAndAppliesRights)
{
    CatanewController &w = *m_f->m_window;
    // Opening selects a node, so selectedNode is never -1 here.
    ASSERT_GE(w.selectedNode(), 0);
    EXPECT_EQ(w.currentNode()->text, QStringLiteral("1_资产"));
    // Everything below the first node, never the node itself.
    EXPECT_EQ(m_f->gridIds(), QStringList({pathId({"1", "1001"}), pathId({"1", "10011"}), pathId({"1", "1001", "100101"}),
                                           pathId({"1", "1002"}), pathId({"1", "1122"}), pathId({"1", "1221"})}));
    // Opening leaves the window in browse mode, not edit mode.
    EXPECT_FALSE(w.isEditMode());
    // Only classes with attribute 3 carry a bracket in the pick list, while the grid cell of
    // 1┴1002 (row 3) shows class 01 with its own bracket.
    EXPECT_EQ(w.itemPickList(),
              QStringList({QStringLiteral("01_客户"), QStringLiteral("02_材料甲[存货]"), QStringLiteral("03_材料乙[存货]")}));
    EXPECT_EQ(vt().text(3, "item1"), QStringLiteral("01_客户[往来]"));
    // Column 4 shows the label only for detail rows: row 3 is 1┴1002, a detail account, and row 0
    // is 1┴1001, which is not.
    EXPECT_EQ(w.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("末级"));
    EXPECT_EQ(w.model()->data(w.model()->index(3, 4)).toString(), QStringLiteral("末级"));
    EXPECT_EQ(w.model()->data(w.model()->index(0, 4)).toString(), QString());
    // Outside edit mode the cells cannot be edited.
    EXPECT_FALSE(w.model()->flags(w.model()->index(0, 2)) & Qt::ItemIsEditable);

    // The rights rows switch the window's commands each time it opens.
    EXPECT_TRUE(w.commands().isEnabled(QStringLiteral("delcata")));
    // Clearing the two rights flags changes nothing until the window opens again; afterwards
    // delcata and toexcel are disabled, while savecata stays enabled.
    setrightflag(*m_db, QStringLiteral("0000"), QStringLiteral("101040105"), false);
    setrightflag(*m_db, QStringLiteral("0000"), QStringLiteral("101040108"), false);
    m_f->open();
    EXPECT_FALSE(w.commands().isEnabled(QStringLiteral("delcata")));
    EXPECT_FALSE(w.commands().isEnabled(QStringLiteral("toexcel")));
    EXPECT_TRUE(w.commands().isEnabled(QStringLiteral("savecata")));
    // Triggering a disabled command reports false rather than running it.
    EXPECT_FALSE(w.commands().trigger(QStringLiteral("delcata")));
    EXPECT_EQ(w.commands().find(QStringLiteral("pastecata"))->hint, QStringLiteral("从EXCEL复制粘贴"));
    // Opening and reopening must not have shown a single prompt.
    EXPECT_TRUE(m_f->m_prompter.records().isEmpty()) << m_f->m_prompter.transcript().toStdString();
}

TEST_F(CatanewTest, TreeClickListsChildrenOrTheWholeSubtreeButNoPrefixSibling)
{
    CatanewController &w = *m_f->m_window;
    // A plain click lists only the direct children, and a1201fid shows the parent's code, not its
    // path id.
    m_f->click(pathId({"1", "1001"}));
    EXPECT_EQ(m_f->gridIds(), QStringList({pathId({"1", "1001", "100101"})}));
    EXPECT_EQ(vt().text(0, "a1201fid"), QStringLiteral("1001"));

    w.setShowAllDescendants(true);
    EXPECT_EQ(CatanewController::ck1Caption(true), QStringLiteral("显示所有下级科目"));
    EXPECT_EQ(m_f->gridIds(), QStringList({pathId({"1", "1001", "100101"})})); // the next click reloads
    m_f->click(pathId({"1", "1001"}));
    // With all descendants shown, the grid also holds the clicked node itself, unlike the opening
    // view.
    EXPECT_EQ(m_f->gridIds(), QStringList({pathId({"1", "1001"}), pathId({"1", "1001", "100101"})}));

    // Leaving unsaved rows needs the user's word; refused, the tree stays on the grid's node.
    m_f->click(QStringLiteral("6"));
    w.addmxcata();
    m_f->set(0, "a1203", QStringLiteral("660201"));
    // The answer is queued before the click that asks for it; "No" keeps edit mode, the grid's
    // node 6 and the typed code.
    m_f->m_prompter.answer(false);
    m_f->click(pathId({"1", "1001"}));
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("当前项目还没有保存，离开会丢失，你确定离开吗?"));
    EXPECT_EQ(m_f->m_prompter.last().title, QStringLiteral("信息提示"));
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(w.currentNode()->pid, QStringLiteral("6"));
    EXPECT_EQ(vt().text(0, "a1203"), QStringLiteral("660201"));
    // Accepted, the click drops the unsaved row and reloads 1┴1001 with all descendants, still two
    // rows.
    m_f->m_prompter.answer(true);
    m_f->click(pathId({"1", "1001"}));
    EXPECT_FALSE(w.isEditMode());
    EXPECT_EQ(m_f->gridIds().size(), 2);
}

TEST_F(CatanewTest, AddCommandsStartFromATemplateRowWithTheirLockedColumns)
{
    CatanewController &w = *m_f->m_window;
    WorkTableModel &model = *w.model();
    // Columns are looked up by field name, so the tests don't depend on the column order.
    const int item1 = model.columnOfField(QStringLiteral("item1"));
    const int code = model.columnOfField(QStringLiteral("a1203"));

    // addroot starts a single template row at level 0, not a detail account, dated today.
    w.addroot();
    ASSERT_EQ(vt().rowCount(), 1);
    EXPECT_EQ(vt().integer(0, "a1206"), 0);
    EXPECT_EQ(vt().integer(0, "a1207"), 0);
    EXPECT_EQ(vt().date(0, "a1211"), kToday);
    // Locked columns are listed as field names between slashes.
    EXPECT_EQ(w.lockedColumns(), QStringLiteral("/sn/a1201fid/a1211/a1207/"));
    EXPECT_TRUE(model.flags(model.index(0, code)) & Qt::ItemIsEditable);

    // Another add in edit mode asks first; "No" keeps the rows.
    m_f->set(0, "a1203", QStringLiteral("8"));
    m_f->m_prompter.answer(false);
    w.addcata();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("科目处于编缉状态，没有保存，确定新增吗？"));
    EXPECT_EQ(m_f->m_prompter.last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(vt().text(0, "a1203"), QStringLiteral("8"));

    m_f->m_prompter.answer(true);
    w.addcata();
    // Under the root "1" the parent id and the parent code are both "1", because a root's id
    // equals its code.
    EXPECT_EQ(vt().text(0, "a1201"), QStringLiteral("1"));
    EXPECT_EQ(vt().text(0, "a1201fid"), QStringLiteral("1"));
    EXPECT_EQ(vt().integer(0, "a1206"), 1);
    EXPECT_EQ(vt().integer(0, "a1207"), 0);
    // addcata makes a classification account (a1207 0), whose item cells stay locked.
    EXPECT_FALSE(model.flags(model.index(0, item1)) & Qt::ItemIsEditable);

    // The "yes" answers the prompt about leaving the unsaved row when the tree is clicked.
    m_f->m_prompter.answer(true);
    m_f->click(pathId({"1", "1001"}));
    w.addmxcata();
    EXPECT_EQ(vt().text(0, "a1201"), pathId({"1", "1001"}));
    EXPECT_EQ(vt().text(0, "a1201fid"), QStringLiteral("1001"));
    EXPECT_EQ(vt().integer(0, "a1206"), 2);
    EXPECT_EQ(vt().integer(0, "a1207"), 1);
    // addmxcata makes a detail account one level below the node, and only detail rows get editable
    // item cells.
    EXPECT_TRUE(model.flags(model.index(0, item1)) & Qt::ItemIsEditable);
    // Typed quotes and separators never reach the row.
    EXPECT_TRUE(model.setData(model.index(0, code), QString(QStringLiteral("10'01") + kPathSeparator + QStringLiteral("02"))));
    EXPECT_EQ(vt().text(0, "a1203"), QStringLiteral("100102"));

    // Rows the user adds copy the row before.
    vt().setCurrentRow(0);
    const int added = w.appendRow();
    ASSERT_EQ(added, 1);
    EXPECT_EQ(vt().text(1, "a1201"), pathId({"1", "1001"}));
    EXPECT_EQ(vt().text(1, "a1201fid"), QStringLiteral("1001"));
    EXPECT_EQ(vt().integer(1, "a1206"), 2);
    EXPECT_EQ(vt().integer(1, "a1207"), 1);
    // The copied row gets the next sn and today's date in a1211.
    EXPECT_EQ(vt().integer(1, "sn"), 2);
    EXPECT_EQ(vt().date(1, "a1211"), kToday);

    // Without a selected node the child commands refuse.
    m_f->makeWindow();
    m_f->m_window->addmxcata();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("请选择左边的上级科目！"));
    EXPECT_TRUE(vt().isEmpty());
    // appendRow returns -1 when there is no node to copy from.
    EXPECT_EQ(m_f->m_window->appendRow(), -1);
}

TEST_F(CatanewTest, SaveReportsEveryFailedRowAndWritesNothing)
{
    using Setup = std::function<void(CatanewFixture &, CatanewController &)>;
    // Builds a setup step that selects the parent node and starts one detail row under it.
    const auto under = [](const QString &parent) {
        return [parent](CatanewFixture &f, CatanewController &w) {
            f.click(parent);
            w.addmxcata();
        };
    };
    // Clicks root "1" first, because the fresh window must list the account before it can be made
    // current.
    const auto modify = [](const QString &accountId) {
        return [accountId](CatanewFixture &f, CatanewController &w) {
            f.click(QStringLiteral("1"));
            f.current(accountId);
            w.modcata();
            ASSERT_TRUE(w.isEditMode());
        };
    };
    struct Case {
        const char *what;
        Setup setup;
        // The expected report has one line per failing row: "序号:" with its number, then each
        // failed check, separated by "/".
        const char16_t *report;
    };
    const Case cases[] = {
        {"stored code and blank name",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"1", "1001"}))(f, w);
             // " 1002 " is trimmed to "1002", the code of 1┴1002 under a different parent, so
             // codes must be unique across all accounts, not just among siblings.
             f.set(0, "a1203", QStringLiteral(" 1002 "));
             f.set(0, "a1205", QStringLiteral("  "));
         },
         u"序号:1/科目编码重复！/名称不能为空！"},
        {"rows renumbered, only the failing ones listed",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"1", "1001"}))(f, w);
             f.set(0, "a1203", QStringLiteral("1221"));
             f.set(0, "a1205", QStringLiteral("甲"));
             w.appendRow();
             f.set(1, "a1203", QStringLiteral("100102"));
             f.set(1, "a1205", QStringLiteral("乙"));
             w.appendRow();
             // All sn cells are set to 7, yet the report says 1 and 3: rows are numbered by
             // position, and the passing row 2 is left out.
             for (int row = 0; row < 3; ++row)
                 f.m_vta12.setInteger(row, "sn", 7);
         },
         u"序号:1/科目编码重复！\n序号:3/科目编码不能为空！/名称不能为空！"},
        {"the same code twice in one save",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"1", "1001"}))(f, w);
             f.set(0, "a1203", QStringLiteral("100102"));
             f.set(0, "a1205", QStringLiteral("美元"));
             w.appendRow();
             // A duplicate within the same save is reported on the later row only.
             f.set(1, "a1203", QStringLiteral("100102"));
             f.set(1, "a1205", QStringLiteral("港币"));
         },
         u"序号:2/科目编码重复！"},
        {"parent deleted meanwhile",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"6", "6602"}))(f, w);
             f.set(0, "a1203", QStringLiteral("660201"));
             f.set(0, "a1205", QStringLiteral("工资"));
             // The parent vanishes after the row was added, so the check has to read the book at
             // save time.
             f.m_dbRef.exec(QStringLiteral("delete from a12 where a1202=") + sqlText(pathId({"6", "6602"})));
         },
         u"序号:1/上级科目不存在！"},
        {"detail parent with an opening balance",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"1", "1122"}))(f, w);
             f.set(0, "a1203", QStringLiteral("112201"));
             f.set(0, "a1205", QStringLiteral("甲"));
         },
         u"序号:1/上一级科目已在余额表中使用，不能在其在面增加科目！"},
        {"detail parent with voucher entries",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"1", "1221"}))(f, w);
             f.set(0, "a1203", QStringLiteral("122101"));
             f.set(0, "a1205", QStringLiteral("甲"));
         },
         u"序号:1/上一级科目已在凭证中使用！不能在其在面增加科目！"},
        {"detail parent in a transfer template",
         [&](CatanewFixture &f, CatanewController &w) {
             // The a03 row is inserted inside the case, so the rollback removes it before the next
             // case.
             insertRow(f.m_dbRef, QStringLiteral("a03"), {{"a0502", "t1"}, {"a0503", "000001"}, {"a0505", pathId({"1", "10011"})}});
             under(pathId({"1", "10011"}))(f, w);
             f.set(0, "a1203", QStringLiteral("1001101"));
             f.set(0, "a1205", QStringLiteral("甲"));
         },
         u"序号:1/上一级科目已在自动转账凭证模板中使用！不能在其下面增加科目！"},
        {"classification account with an item class",
         [&](CatanewFixture &f, CatanewController &w) {
             w.addroot();
             f.set(0, "a1203", QStringLiteral("8"));
             f.set(0, "a1205", QStringLiteral("其他"));
             // The item cell is locked in the model for a root row, so it is set through the
             // table; the save still checks it.
             f.set(0, "item1", QStringLiteral("01_客户[往来]"));
         },
         u"序号:1/分类科目不能设置辅助核算！"},
        {"unknown item classes",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"6", "6602"}))(f, w);
             f.set(0, "a1203", QStringLiteral("660201"));
             f.set(0, "a1205", QStringLiteral("工资"));
             f.set(0, "item1", QStringLiteral("99_无此类"));
             // Only top-level classes exist, so both 99 and 0101 are unknown, and both failures
             // are listed on the same row.
             f.set(0, "item2", QStringLiteral("0101_子类"));
         },
         u"序号:1/辅助项目1选择不正确！/辅助项目2选择不正确！"},
        {"one item class twice",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"6", "6602"}))(f, w);
             f.set(0, "a1203", QStringLiteral("660201"));
             f.set(0, "a1205", QStringLiteral("工资"));
             f.set(0, "item1", QStringLiteral("01_客户[往来]"));
             // The label with or without its bracket names the same class 01.
             f.set(0, "item2", QStringLiteral("01_客户"));
         },
         u"序号:1/辅助1与辅助2不能是同一个项目！"},
        {"two inventory classes",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"6", "6602"}))(f, w);
             f.set(0, "a1203", QStringLiteral("660201"));
             f.set(0, "a1205", QStringLiteral("工资"));
             f.set(0, "item1", QStringLiteral("02_材料甲[存货]"));
             // Both classes have attribute 3.
             f.set(0, "item2", QStringLiteral("03_材料乙[存货]"));
         },
         u"序号:1/辅助1与辅助2不能同时为存货项目！"},
        {"renaming an account with children",
         [&](CatanewFixture &f, CatanewController &w) {
             // 1┴1001 still has the child 100101.
             modify(pathId({"1", "1001"}))(f, w);
             f.set(0, "a1205", QStringLiteral("现金"));
         },
         u"序号:1/有子科目不能修改！"},
        {"renaming a detail account with voucher entries",
         [&](CatanewFixture &f, CatanewController &w) {
             modify(pathId({"1", "1221"}))(f, w);
             f.set(0, "a1205", QStringLiteral("其他应收"));
         },
         u"序号:1/科目已在凭证中使用！不能修改！"},
        {"renaming a detail account in a transfer template",
         [&](CatanewFixture &f, CatanewController &w) {
             insertRow(f.m_dbRef, QStringLiteral("a03"), {{"a0502", "t1"}, {"a0503", "000001"}, {"a0505", pathId({"1", "10011"})}});
             modify(pathId({"1", "10011"}))(f, w);
             // Changing only the code counts as a modification too.
             f.set(0, "a1203", QStringLiteral("10012"));
         },
         u"序号:1/科目已在自动转账凭证模板中使用！不能修改！"},
        {"renaming a detail account with an opening balance",
         [&](CatanewFixture &f, CatanewController &w) {
             modify(pathId({"1", "1122"}))(f, w);
             f.set(0, "a1205", QStringLiteral("应收"));
         },
         u"序号:1/科目已在余额表中使用，不能修改！"},
        {"recoding to a stored code",
         [&](CatanewFixture &f, CatanewController &w) {
             modify(pathId({"1", "1002"}))(f, w);
             f.set(0, "a1203", QStringLiteral("10011"));
         },
         u"序号:1/科目编码重复！"},
        {"modified account deleted meanwhile",
         [&](CatanewFixture &f, CatanewController &w) {
             modify(pathId({"1", "1002"}))(f, w);
             // Deleted after modcata loaded it into the grid.
             f.m_dbRef.exec(QStringLiteral("delete from a12 where a1202=") + sqlText(pathId({"1", "1002"})));
         },
         u"序号:1/科目已不存在！"},
        {"a code holding the tree's separator, a NUL in a remark (pasted rows are kept as copied)",
         [&](CatanewFixture &f, CatanewController &w) {
             under(pathId({"6", "6602"}))(f, w);
             // Unlike typing through the model, as at the setData check above, a separator written
             // straight into the table reaches the save check. Row 2's name with a quote is
             // accepted; the NUL at index 1 is reported as the 2nd character.
             f.set(0, "a1203", QStringLiteral("07┴07"));
             f.set(0, "a1205", QStringLiteral("螺栓"));
             w.appendRow();
             f.set(1, "a1203", QStringLiteral("660250"));
             f.set(1, "a1205", QStringLiteral("O'Brien公司"));
             f.set(1, "a1210", QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
         },
         u"序号:1/科目编码不能含有“┴”！\n序号:2/备注含有控制字符（第2个字符）！"},
    };

    // An empty type thrown only to leave the transaction lambda; catching just this type lets any
    // other exception still propagate.
    struct Undo {};
    const auto run = [&](const Case &c) {
            // A fresh window and prompter for each case, so no case sees another's rows or
            // prompts.
            m_f->makeWindow();
            m_f->open();
            m_f->m_prompter.clear();
            m_f->m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
            CatanewController &w = *m_f->m_window;
            c.setup(*m_f, w);
            // The count and the grid ids are taken after the setup, so the save must leave both
            // untouched; with no Info prompt, not even "saved" was shown.
            const qint64 before = m_f->accounts();
            const QString snapshot = m_f->gridIds().join(',');
            w.savecata();
            EXPECT_EQ(m_f->m_prompter.reportText(), QString::fromUtf16(c.report));
            EXPECT_EQ(m_f->m_prompter.records(PromptKind::Info).size(), 0) << m_f->m_prompter.transcript().toStdString();
            EXPECT_TRUE(w.isEditMode());
            EXPECT_EQ(m_f->accounts(), before);
            EXPECT_EQ(m_f->gridIds().join(','), snapshot);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in a transaction that is rolled back, so every case starts from the same book.
        try {
            m_db->transaction([&] {
                run(c);
                throw Undo();
            });
        } catch (const Undo &) {
        }
    }
}

TEST_F(CatanewTest, SavedAccountsGetPathIdsAndTheirStoredColumns)
{
    CatanewController &w = *m_f->m_window;
    w.addroot();
    // Code and name are trimmed before they are stored.
    m_f->set(0, "a1203", QStringLiteral(" 7 "));
    m_f->set(0, "a1205", QStringLiteral(" 其他 "));
    w.savecata();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("保存完毕！"));
    EXPECT_EQ(m_f->m_prompter.last().title, QStringLiteral("信息提示"));
    EXPECT_FALSE(w.isEditMode());
    const auto root = m_f->stored(QStringLiteral("7"));
    ASSERT_TRUE(root);
    // A root gets an empty a1201 and an id equal to its code.
    EXPECT_EQ(root->text("a1201"), QString());
    EXPECT_EQ(root->text("a1203"), QStringLiteral("7"));
    EXPECT_EQ(root->text("a1205"), QStringLiteral("其他"));
    // a1204 follows getpym of the trimmed name, as the recode test checks as well.
    EXPECT_EQ(root->text("a1204"), QStringLiteral("qt"));
    EXPECT_EQ(root->integer("a1206"), 0);
    EXPECT_EQ(root->integer("a1207"), 0);
    EXPECT_EQ(root->date("a1211"), kToday);
    EXPECT_EQ(root->integer("a1212"), 0);
    EXPECT_EQ(root->text("a1213"), QString());
    // The saved root appears in the tree at once.
    EXPECT_GE(m_f->node(QStringLiteral("7")), 0);

    // Two detail accounts under 6┴6602 in one save; a quote in a name is stored as typed.
    m_f->click(pathId({"6", "6602"}));
    w.addmxcata();
    m_f->set(0, "a1203", QStringLiteral("660232"));
    m_f->set(0, "a1205", QStringLiteral("O'Neil 咨询费"));
    m_f->set(0, "item1", QStringLiteral("01_客户[往来]"));
    m_f->set(0, "item2", QStringLiteral("02_材料甲[存货]"));
    w.appendRow();
    m_f->set(1, "a1203", QStringLiteral("660233"));
    m_f->set(1, "a1205", QStringLiteral("差旅费"));
    m_f->set(1, "a1210", QStringLiteral("备注'"));
    w.savecata();
    ASSERT_EQ(m_f->m_prompter.last().text, QStringLiteral("保存完毕！")) << m_f->m_prompter.transcript().toStdString();
    const auto fee = m_f->stored(pathId({"6", "6602", "660232"}));
    ASSERT_TRUE(fee);
    EXPECT_EQ(fee->text("a1201"), pathId({"6", "6602"}));
    EXPECT_EQ(fee->text("a1205"), QStringLiteral("O'Neil 咨询费"));
    EXPECT_EQ(fee->integer("a1206"), 2);
    EXPECT_EQ(fee->integer("a1207"), 1);
    // Item cells are stored as the class codes alone, without their labels.
    EXPECT_EQ(fee->text("a1208"), QStringLiteral("01"));
    EXPECT_EQ(fee->text("a1209"), QStringLiteral("02"));
    EXPECT_EQ(m_f->stored(pathId({"6", "6602", "660233"}))->text("a1210"), QStringLiteral("备注'"));
    // After saving, the grid rows carry their new path ids and the parent's code.
    EXPECT_EQ(vt().text(0, "a1202"), pathId({"6", "6602", "660232"}));
    EXPECT_EQ(vt().text(0, "a1201fid"), QStringLiteral("6602"));
    // The tree keeps its node and shows the new ones below it.
    EXPECT_EQ(w.currentNode()->pid, pathId({"6", "6602"}));
    EXPECT_EQ(w.tree().children(w.selectedNode()).size(), 2);
}

TEST_F(CatanewTest, AChildTurnsAnUnusedDetailAccountIntoAClassification)
{
    CatanewController &w = *m_f->m_window;
    // 1┴1002 is a detail account with items 01 and 02 but no balance, voucher or template use, so
    // it may get children.
    m_f->click(pathId({"1", "1002"}));
    w.addmxcata();
    m_f->set(0, "a1203", QStringLiteral("100201"));
    m_f->set(0, "a1205", QStringLiteral("工行"));
    w.savecata();
    ASSERT_EQ(m_f->m_prompter.last().text, QStringLiteral("保存完毕！")) << m_f->m_prompter.transcript().toStdString();
    const auto bank = m_f->stored(pathId({"1", "1002"}));
    // Saving the child turns the parent into a classification account and clears both of its item
    // codes.
    EXPECT_EQ(bank->integer("a1207"), 0);
    EXPECT_EQ(bank->text("a1208"), QString());
    EXPECT_EQ(bank->text("a1209"), QString());
    EXPECT_FALSE(w.tree().at(m_f->node(pathId({"1", "1002"}))).isDetail());
    EXPECT_TRUE(w.tree().at(m_f->node(pathId({"1", "1002", "100201"}))).isDetail());
}

TEST_F(CatanewTest, ModifyingRecodesAndClearsAnEmptiedItemCell)
{
    CatanewController &w = *m_f->m_window;
    // A classification account keeps its item cells locked.
    m_f->click(QStringLiteral("6"));
    m_f->current(pathId({"6", "6602"}));
    w.modcata();
    // For a classification account both item columns are locked as well.
    EXPECT_EQ(w.lockedColumns(), QStringLiteral("/sn/a1201fid/a1211/a1207/item1/item2/"));

    // "Yes" lets the click leave the unsaved modification of 6┴6602.
    m_f->m_prompter.answer(true);
    m_f->click(QStringLiteral("1"));
    m_f->current(pathId({"1", "1002"}));
    w.modcata();
    ASSERT_EQ(vt().rowCount(), 1);
    EXPECT_EQ(w.lockedColumns(), QStringLiteral("/sn/a1201fid/a1211/a1207/"));
    // The stored item code 01 is shown as its full label while modifying.
    EXPECT_EQ(vt().text(0, "item1"), QStringLiteral("01_客户[往来]"));
    m_f->set(0, "a1203", QStringLiteral("1003"));
    m_f->set(0, "a1205", QStringLiteral("存放中央银行款项"));
    m_f->set(0, "item1", QString());
    w.savecata();
    ASSERT_EQ(m_f->m_prompter.last().text, QStringLiteral("保存完毕！")) << m_f->m_prompter.transcript().toStdString();
    // Recoding changes the path id, so the old id no longer exists.
    EXPECT_FALSE(m_f->stored(pathId({"1", "1002"})));
    const auto recoded = m_f->stored(pathId({"1", "1003"}));
    ASSERT_TRUE(recoded);
    // a1204 is computed again from the new name.
    EXPECT_EQ(recoded->text("a1204"), getpym(QStringLiteral("存放中央银行款项")));
    // Emptying item1 clears a1208, while the untouched item2 keeps 02.
    EXPECT_EQ(recoded->text("a1208"), QString());
    EXPECT_EQ(recoded->text("a1209"), QStringLiteral("02"));
    EXPECT_EQ(recoded->integer("a1207"), 1);
    EXPECT_GE(m_f->node(pathId({"1", "1003"})), 0);
    EXPECT_LT(m_f->node(pathId({"1", "1002"})), 0);
}

TEST_F(CatanewTest, AFailingStatementLeavesTheBookAsItWas)
{
    // A trigger refuses the second insert after the parent was already switched to classification.
    m_db->exec(QStringLiteral("create trigger refuse_boom before insert on a12 when new.a1203='boom' "
                              "begin select raise(abort, 'boom refused'); end"));
    CatanewController &w = *m_f->m_window;
    // 1┴10011 is an unused detail account, so the first row would switch it to classification
    // before the trigger stops the second insert.
    m_f->click(pathId({"1", "10011"}));
    w.addmxcata();
    m_f->set(0, "a1203", QStringLiteral("1001101"));
    m_f->set(0, "a1205", QStringLiteral("甲"));
    w.appendRow();
    m_f->set(1, "a1203", QStringLiteral("boom"));
    m_f->set(1, "a1205", QStringLiteral("乙"));
    const qint64 before = m_f->accounts();
    w.savecata();
    // The database's error text comes back as exactly one Info prompt.
    ASSERT_EQ(m_f->m_prompter.records(PromptKind::Info).size(), 1) << m_f->m_prompter.transcript().toStdString();
    EXPECT_TRUE(m_f->m_prompter.last().text.contains(QStringLiteral("boom refused")));
    EXPECT_EQ(m_f->accounts(), before);
    // The parent is a detail account again, so its switch was undone together with the inserts.
    EXPECT_EQ(m_f->stored(pathId({"1", "10011"}))->integer("a1207"), 1);
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(vt().text(0, "a1202"), QString()); // the rows were not taken as saved
}

// Two users modify the same account: the second save refuses instead of undoing the first one's
// change (one deleted meanwhile the row check refuses already).
TEST_F(CatanewTest, AnAccountChangedByAnotherUserIsNotOverwritten)
{
    CatanewController &w = *m_f->m_window;
    m_f->click(QStringLiteral("1"));
    m_f->current(pathId({"1", "10011"}));
    w.modcata();
    ASSERT_TRUE(w.isEditMode());
    // The user changes only the remark.
    m_f->set(0, "a1210", QStringLiteral("我的备注"));
    // Another user's change is simulated by updating the stored row directly.
    m_db->exec(u8("update a12 set a1205='别人改的名称',a1208='01' where a1203='10011'"));
    m_f->m_prompter.clear();
    w.savecata();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("数据已被其他用户修改或删除，请刷新后再修改！"));
    EXPECT_TRUE(w.isEditMode());
    const auto stored = m_f->stored(pathId({"1", "10011"}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text("a1205"), QStringLiteral("别人改的名称"));
    EXPECT_EQ(stored->text("a1208"), QStringLiteral("01"));
    // The remark was not written either, so the whole update was refused rather than merged.
    EXPECT_EQ(stored->text("a1210"), QString());
}

// The auxiliary cells name the class the user picked: a class recoded onto another class's first
// code (its id), and a code holding "_".
TEST_F(CatanewTest, AuxiliaryCellsTakeThePickedClass)
{
    // Class 01 is recoded to 17 and class 02 takes code 01, so the label "01_材料甲" names the class
    // whose id is 02.
    m_db->exec(QStringLiteral("update a14 set a1403='17' where a1402='01'"));
    m_db->exec(QStringLiteral("update a14 set a1403='01' where a1402='02'"));
    // Attribute 0 shows as a "[通用]" label below, and the underscore in A_1 must survive parsing
    // the label.
    itemClass(*m_db, "A_1", "下划线类", 0);
    CatanewController &w = *m_f->m_window;
    m_f->click(QStringLiteral("1"));
    m_f->current(pathId({"1", "10011"}));
    w.modcata();
    ASSERT_TRUE(w.isEditMode());
    m_f->set(0, "item1", u8("01_材料甲[存货]"));
    m_f->set(0, "item2", u8("A_1_下划线类[通用]"));
    w.savecata();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("保存完毕！")) << m_f->m_prompter.transcript().toStdString();
    const auto stored = m_f->stored(pathId({"1", "10011"}));
    // The stored item is the class id 02, not the code 01 shown in the label.
    EXPECT_EQ(stored->text("a1208"), QStringLiteral("02"));
    EXPECT_EQ(stored->text("a1209"), QStringLiteral("A_1"));
}

TEST_F(CatanewTest, DeleteRefusesUsedAccountsAndRemovesTheOthers)
{
    CatanewController &w = *m_f->m_window;
    const struct {
        const char *account;
        const char16_t *message;
    } refused[] = {
        {"1001", u"有子类或明细科目不能删除！"},
        {"1122", u"已在余额表中使用不能删除！"},
        {"1221", u"已在凭证中使用不能删除！"},
        {"1002", u"已在自动转账凭证模板中使用不能删除！"}, // an entry of a transfer template
    };
    // A transfer template entry for 1┴1002 makes it refuse deletion.
    insertRow(*m_db, QStringLiteral("a03"),
              {{"a0502", "t1"}, {"a0503", "000001"}, {"a0505", pathId({"1", "1002"})}});
    const qint64 before = m_f->accounts();
    for (const auto &r : refused) {
        SCOPED_TRACE(r.account);
        m_f->current(pathId({"1", r.account}));
        // Every delete asks for confirmation first; the refusal comes after the "yes".
        m_f->m_prompter.answer(true);
        w.delcata();
        EXPECT_EQ(m_f->m_prompter.records()[m_f->m_prompter.records().size() - 2].text,
                  QStringLiteral("确定要删除当前科目码？"));
        EXPECT_EQ(m_f->m_prompter.last().text, QString::fromUtf16(r.message));
        EXPECT_EQ(m_f->m_prompter.last().title, QStringLiteral("信息提示"));
    }
    // None of the four refused accounts was removed.
    EXPECT_EQ(m_f->accounts(), before);

    // "No" keeps the account.
    m_f->current(pathId({"1", "10011"}));
    m_f->m_prompter.answer(false);
    w.delcata();
    EXPECT_TRUE(m_f->stored(pathId({"1", "10011"})));

    m_f->m_prompter.answer(true);
    w.delcata();
    EXPECT_FALSE(m_f->stored(pathId({"1", "10011"})));
    // 1┴1001 is a prefix of 1┴10011 and keeps its node.
    EXPECT_LT(m_f->node(pathId({"1", "10011"})), 0);
    EXPECT_GE(m_f->node(pathId({"1", "1001"})), 0);
    EXPECT_EQ(vt().locate(QStringLiteral("a1202"), pathId({"1", "10011"})), -1);

    // The last child goes; its parent stays a classification account.
    m_f->click(pathId({"1", "1001"}));
    m_f->current(pathId({"1", "1001", "100101"}));
    m_f->m_prompter.answer(true);
    w.delcata();
    EXPECT_FALSE(m_f->stored(pathId({"1", "1001", "100101"})));
    // Deleting the last child leaves the parent as a classification account.
    EXPECT_EQ(m_f->stored(pathId({"1", "1001"}))->integer("a1207"), 0);
    // The grid listed only 1┴1001's child, so it is empty now.
    EXPECT_TRUE(vt().isEmpty());

    // A row not saved yet just leaves the grid.
    w.addroot();
    // Two unsaved rows; deleting one leaves the other.
    w.appendRow();
    m_f->m_prompter.answer(true);
    w.delcata();
    EXPECT_EQ(vt().rowCount(), 1);
    // Two accounts were deleted from the book: 1┴10011 and 1┴1001┴100101.
    EXPECT_EQ(m_f->accounts(), before - 2);
}

TEST(CatafilterDialogTest, ConditionsFromTheTickedCriteria)
{
    struct Case {
        std::function<void(CatafilterDialog &)> fill;
        const char16_t *condition; // nullptr: refused with the message
        const char16_t *message;
    };
    using D = CatafilterDialog;
    const Case cases[] = {
        {[](D &d) { d.setCodeFrom("2"), d.setCodeTo("1"); }, u"(a1203>='1' and a1203<='2')", nullptr},
        {[](D &d) { d.setCodeTo("1"), d.setChecked(D::CodeRange, true); }, u"(a1203>='' and a1203<='1')", nullptr},
        {[](D &d) { d.setName(QStringLiteral("现金")), d.setKindIndex(2); },
         u"(a1205 like '%现金%' escape '!')and(a1207=1)", nullptr},
        {[](D &d) { d.setPinyin("kc"), d.setLevel("2"); }, u"(a1204 like '%kc%' escape '!')and(a1206=2)", nullptr},
        {[](D &d) { d.setName("50%_"), d.setKindIndex(1); }, u"(a1205 like '%50!%!_%' escape '!')and(a1207=0)", nullptr},
        {[](D &d) { d.setCodeFrom(" 1 "), d.setCodeTo("1"), d.setLevel("1"); },
         u"(a1203>='1' and a1203<='1')and(a1206=1)", nullptr},
        {[](D &d) { d.setChecked(D::CodeRange, true); }, nullptr, u"没有录入起止编码！"},
        {[](D &d) { d.setChecked(D::Name, true); }, nullptr, u"没有录入科目名称！"},
        {[](D &d) { d.setLevel("1"), d.setChecked(D::Pinyin, true); }, nullptr, u"拼音首字母没有录入！"},
        {[](D &d) { d.setChecked(D::Level, true); }, nullptr, u"没有录入科目级别！"},
        {[](D &) {}, nullptr, u"没有录入或选择筛选条件！"},
    };
    for (const Case &c : cases) {
        ScriptedPrompter prompter;
        // A fresh dialog and prompter per case, so no field carries over.
        CatafilterDialog dialog;
        c.fill(dialog);
        const std::optional<QString> condition = dialog.condition(prompter);
        if (c.condition) {
            ASSERT_TRUE(condition) << prompter.transcript().toStdString();
            EXPECT_EQ(*condition, QString::fromUtf16(c.condition));
            EXPECT_TRUE(prompter.records().isEmpty());
        } else {
            EXPECT_FALSE(condition);
            EXPECT_EQ(prompter.last().text, QString::fromUtf16(c.message));
            EXPECT_EQ(prompter.last().title, QStringLiteral("提示信息"));
        }
    }
}

TEST(CatafilterDialogTest, BoxesTickThemselvesAndEditsRefuseQuotes)
{
    CatafilterDialog d;
    EXPECT_EQ(d.caption(), QStringLiteral("科目筛选"));
    d.setCodeFrom("1");
    // The range ticks itself only when both ends are filled, and unticks when one is cleared.
    EXPECT_FALSE(d.isChecked(CatafilterDialog::CodeRange)); // both ends are needed
    d.setCodeTo("2");
    EXPECT_TRUE(d.isChecked(CatafilterDialog::CodeRange));
    d.setCodeFrom("");
    EXPECT_FALSE(d.isChecked(CatafilterDialog::CodeRange));
    d.setName("a'b");
    // The quote is dropped from the name.
    EXPECT_EQ(d.name(), QStringLiteral("ab"));
    EXPECT_TRUE(d.isChecked(CatafilterDialog::Name));
    d.setName("");
    EXPECT_FALSE(d.isChecked(CatafilterDialog::Name));
    d.setLevel("1x2");
    // Non-digits are dropped from the level.
    EXPECT_EQ(d.level(), QStringLiteral("12"));
    d.setKindIndex(2);
    EXPECT_TRUE(d.isChecked(CatafilterDialog::Kind));
    // Index 0 is the blank option, so it unticks the kind box.
    d.setKindIndex(0);
    EXPECT_FALSE(d.isChecked(CatafilterDialog::Kind));
    EXPECT_EQ(CatafilterDialog::kindOptions(), QStringList({QString(), QStringLiteral("分类"), QStringLiteral("未级")}));
}

TEST_F(CatanewTest, FilterLoadsTheMatchingAccounts)
{
    CatanewController &w = *m_f->m_window;
    // answerDialog scripts how the next dialog shown is filled and closed.
    m_f->m_prompter.answerDialog([](DialogController &shown) {
        auto &d = dynamic_cast<CatafilterDialog &>(shown);
        d.setName(QStringLiteral("现金"));
        d.pressOk();
    });
    w.catafilter();
    EXPECT_EQ(m_f->m_prompter.records(PromptKind::Dialog).value(0).title, QStringLiteral("科目筛选"));
    // The filter ignores the tree node and matches every name containing the word, here 库存现金 and
    // 人民币现金.
    EXPECT_EQ(m_f->gridIds(), QStringList({pathId({"1", "1001"}), pathId({"1", "1001", "100101"})}));

    // The dialog keeps its fields; cancelled, the grid stays.
    m_f->m_prompter.answerDialog([](DialogController &shown) {
        auto &d = dynamic_cast<CatafilterDialog &>(shown);
        EXPECT_EQ(d.name(), QStringLiteral("现金"));
        d.setCodeFrom("6602");
        d.setCodeTo("6");
        d.setName("");
        d.pressCancel();
    });
    // Cancelled edits are still in the dialog next time, so pressing OK below uses the range 6 to
    // 6602 with no name.
    w.catafilter();
    EXPECT_EQ(m_f->gridIds().size(), 2);
    m_f->m_prompter.answerDialog([](DialogController &shown) { dynamic_cast<CatafilterDialog &>(shown).pressOk(); });
    w.catafilter();
    // The ends are swapped to "6" up to "6602", which as strings covers both "6" and "6602".
    EXPECT_EQ(m_f->gridIds(), QStringList({QStringLiteral("6"), pathId({"6", "6602"})}));

    w.addroot();
    // In edit mode the filter refuses before showing the dialog.
    w.catafilter();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("科目处于编辑状态！"));
    EXPECT_EQ(m_f->m_prompter.last().title, QStringLiteral("提示信息"));

    m_db->exec(QStringLiteral("delete from a12"));
    m_f->makeWindow();
    // With no accounts at all, the filter refuses.
    m_f->m_window->catafilter();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("还没有设置科目！"));
}

TEST_F(CatanewTest, RefreshRereadsTheTreeAndTheNodesAccounts)
{
    CatanewController &w = *m_f->m_window;
    m_f->click(QStringLiteral("6"));
    // An account added behind the window's back appears only after the refresh.
    insertAccount(*m_db, {.parent = "6", .code = "6601", .name = "销售费用", .namePinyin = true});
    w.refeshcata();
    EXPECT_GE(m_f->node(pathId({"6", "6601"})), 0);
    EXPECT_EQ(w.currentNode()->pid, QStringLiteral("6"));
    // The refresh keeps the selected node and lists its children again.
    EXPECT_EQ(m_f->gridIds(), QStringList({pathId({"6", "6601"}), pathId({"6", "6602"})}));

    // In edit mode only after the user's word; the grid keeps its mode.
    w.addmxcata();
    m_f->m_prompter.answer(false);
    w.refeshcata();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("当前科目还没有保存，离开会丢失，你确定离开吗?"));
    // Refused, the unsaved row stays.
    EXPECT_EQ(vt().rowCount(), 1);
    m_f->m_prompter.answer(true);
    w.refeshcata();
    EXPECT_EQ(m_f->gridIds().size(), 2);
    // Accepted, the node's accounts are reloaded, yet the window stays in edit mode.
    EXPECT_TRUE(w.isEditMode());
}

TEST_F(CatanewTest, ColumnTitlesSortAndMarkTheGrid)
{
    CatanewController &w = *m_f->m_window;
    WorkTableModel &model = *w.model();
    const int name = model.columnOfField(QStringLiteral("a1205"));
    const int code = model.columnOfField(QStringLiteral("a1203"));
    // Codes sort as strings: "100101" comes before "10011".
    w.sortByColumn(code);
    EXPECT_EQ(model.headerData(code, Qt::Horizontal).toString(), QStringLiteral("编码↓"));
    EXPECT_EQ(vt().text(0, "a1203"), QStringLiteral("1001"));
    EXPECT_EQ(vt().text(1, "a1203"), QStringLiteral("100101"));
    EXPECT_EQ(vt().text(2, "a1203"), QStringLiteral("10011"));
    w.sortByColumn(name);
    // Sorting by another column removes the first column's arrow.
    EXPECT_EQ(model.headerData(code, Qt::Horizontal).toString(), QStringLiteral("编码"));
    EXPECT_EQ(model.headerData(name, Qt::Horizontal).toString(), QStringLiteral("名称↓"));
    // A second sort by the same column drops its arrow and restores the order the grid had at
    // opening.
    w.sortByColumn(name);
    EXPECT_EQ(model.headerData(name, Qt::Horizontal).toString(), QStringLiteral("名称"));
    EXPECT_EQ(m_f->gridIds(), QStringList({pathId({"1", "1001"}), pathId({"1", "10011"}), pathId({"1", "1001", "100101"}),
                                           pathId({"1", "1002"}), pathId({"1", "1122"}), pathId({"1", "1221"})}));
}

TEST_F(CatanewTest, UsedAsAPickerADoubleClickChoosesTheAccount)
{
    CatanewController &w = *m_f->m_window;
    QList<bool> closes;
    QObject::connect(&w, &CatanewController::closeRequested, [&closes](bool ok) { closes.append(ok); });

    // setFldname decides whether a double-click chooses: with "other" it does nothing.
    w.setFldname(QStringLiteral("other"));
    EXPECT_FALSE(w.gridDoubleClick(1));
    EXPECT_TRUE(closes.isEmpty());

    w.setFldname(QStringLiteral("a0505name"));
    // Row 1 is 1┴10011; choosing emits closeRequested(true) and clears fldname.
    EXPECT_TRUE(w.gridDoubleClick(1));
    EXPECT_EQ(closes, QList<bool>({true}));
    EXPECT_TRUE(w.result());
    EXPECT_EQ(w.fldname(), QString());
    const auto chosen = w.currentAccount();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, pathId({"1", "10011"}));
    EXPECT_EQ(chosen->code, QStringLiteral("10011"));
    EXPECT_TRUE(chosen->detail);

    // catacecal emits false, then okcata with "a07a" emits true.
    w.catacecal();
    w.setFldname(QStringLiteral("a07a"));
    EXPECT_TRUE(w.commands().trigger(QStringLiteral("okcata")));
    EXPECT_EQ(closes, QList<bool>({true, false, true}));
}

TEST_F(CatanewTest, LookcataPickerReturnsTheChosenRowWithFullNames)
{
    WorkTable vtlookcata(QStringLiteral("vtlookcata"), CatanewController::vta12Fields());
    // Detail accounts whose code starts with 1, in a1202 order: 10011 at row 0, then 100101.
    const DbRows rows = m_db->query(QStringLiteral("select * from a12 where a1207=1 and a1203 like '1%' order by a1202"));
    m_f->m_prompter.answerDialog([](DialogController &shown) {
        auto &d = dynamic_cast<LookcataDialog &>(shown);
        EXPECT_EQ(d.caption(), QStringLiteral("查找科目"));
        EXPECT_EQ(d.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("科目编码及名称"));
        EXPECT_FALSE(d.model()->flags(d.model()->index(0, 1)) & Qt::ItemIsEditable);
        d.chooseRow(1);
    });
    // Returns the chosen row of vtlookcata, or -1 when cancelled.
    const int chosen = lookcataPick(*m_db, m_f->m_prompter, vtlookcata, rows);
    ASSERT_EQ(chosen, 1);
    EXPECT_EQ(vtlookcata.text(chosen, "a1202"), pathId({"1", "1001", "100101"}));
    // The name cell shows the code, then the names of every ancestor below the root, separated by
    // "/".
    EXPECT_EQ(vtlookcata.text(chosen, "a1205"), QStringLiteral("100101_库存现金/人民币现金"));
    EXPECT_EQ(vtlookcata.text(0, "a1205"), QStringLiteral("10011_备用金"));

    m_f->m_prompter.answerDialog([](DialogController &shown) { dynamic_cast<LookcataDialog &>(shown).pressCancel(); });
    EXPECT_EQ(lookcataPick(*m_db, m_f->m_prompter, vtlookcata, rows), -1);
}

TEST(FindcataDialogTest, NextWalksTheTreeAndStartsAgainAtTheTop)
{
    ScriptedPrompter prompter;
    FindcataDialog find(prompter);
    QList<int> found;
    QObject::connect(&find, &FindcataDialog::found, [&found](int index) { found.append(index); });

    find.setLookopt(QStringLiteral("lookbkitem1"));
    find.setKeyword(QStringLiteral("现金"));
    // Searching the item tree without any nodes refuses.
    EXPECT_EQ(find.pressNext(), -1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("辅助项目1树为空！"));

    find.setLookopt(QStringLiteral("lookbkcata"));
    find.setNodeTexts({QStringLiteral("1_资产"), QStringLiteral("1001_库存现金"), QStringLiteral("100101_人民币现金"),
                       QStringLiteral("1002_银行存款"), QStringLiteral("6_现金流")});
    // A keyword of only spaces counts as empty.
    find.setKeyword(QStringLiteral("  "));
    EXPECT_EQ(find.pressNext(), -1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("没有录入关键字！"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("提示信息"));

    find.setKeyword(QStringLiteral(" 现金 "));
    EXPECT_EQ(find.pressNext(), 1);
    // position is where the next search starts, one past the match.
    EXPECT_EQ(find.position(), 2);
    EXPECT_EQ(find.pressNext(), 2);
    EXPECT_EQ(find.pressNext(), 4);
    EXPECT_EQ(find.position(), 0); // the last node matched
    EXPECT_EQ(find.pressNext(), 1);
    find.setKeyword(QStringLiteral("银行"));
    EXPECT_EQ(find.pressNext(), 3);
    // From position 4 nothing below matches, so it returns -1 and starts again at 0.
    EXPECT_EQ(find.pressNext(), -1); // nothing more below: back to the top
    EXPECT_EQ(find.position(), 0);
    EXPECT_EQ(find.pressNext(), 3);
    find.setPosition(9);
    // A position past the last node finds nothing.
    EXPECT_EQ(find.pressNext(), -1);
    // found is emitted only for matches, never for the -1 results.
    EXPECT_EQ(found, QList<int>({1, 2, 4, 1, 3, 3}));
}

TEST_F(CatanewTest, PastedRowsBecomeUnsavedDetailAccountsOfTheSelectedNode)
{
    CatanewController &w = *m_f->m_window;
    // Two CRLF lines; the third column of the first line and the quote in the second name are part
    // of the test.
    QString clipboard = QStringLiteral("660240\t水电费\t忽略\r\n660241\t电话'费\r\n");
    w.setClipboardText([&clipboard] { return clipboard; });
    const auto chooseCodeAndName = [](DialogController &shown) {
        auto &d = dynamic_cast<DualListDialog &>(shown);
        // Only the code and name columns are chosen, so the extra column is ignored.
        d.setSourceSelection({QStringLiteral("02_名称"), QStringLiteral("01_编码")});
        d.pressInclude();
        d.pressOk();
    };
    m_f->click(pathId({"6", "6602"}));
    m_f->m_prompter.answerDialog(chooseCodeAndName);
    w.pastecata();
    ASSERT_EQ(vt().rowCount(), 2) << m_f->m_prompter.transcript().toStdString();
    EXPECT_TRUE(w.isEditMode());
    EXPECT_EQ(w.lockedColumns(), QStringLiteral("/sn/a1201fid/a1211/a1207/"));
    EXPECT_EQ(vt().text(0, "a1201"), pathId({"6", "6602"}));
    EXPECT_EQ(vt().text(0, "a1201fid"), QStringLiteral("6602"));
    EXPECT_EQ(vt().integer(0, "a1206"), 2);
    EXPECT_EQ(vt().integer(0, "a1207"), 1);
    EXPECT_EQ(vt().text(0, "a1203"), QStringLiteral("660240"));
    EXPECT_EQ(vt().text(0, "a1205"), QStringLiteral("水电费"));
    // Columns that were not chosen stay empty.
    EXPECT_EQ(vt().text(0, "a1210"), QString());

    // In edit mode a second paste adds to the rows; the save writes them all.
    clipboard = QStringLiteral("660242\t邮费");
    m_f->m_prompter.answerDialog(chooseCodeAndName);
    w.pastecata();
    ASSERT_EQ(vt().rowCount(), 3);
    // The save writes all three pasted rows, including the name with a quote.
    w.savecata();
    ASSERT_EQ(m_f->m_prompter.last().text, QStringLiteral("保存完毕！")) << m_f->m_prompter.transcript().toStdString();
    EXPECT_TRUE(m_f->stored(pathId({"6", "6602", "660241"})));
    EXPECT_TRUE(m_f->stored(pathId({"6", "6602", "660242"})));

    // Without a node nothing is asked.
    m_f->makeWindow();
    m_f->m_window->pastecata();
    EXPECT_EQ(m_f->m_prompter.last().text, QStringLiteral("请选择左边的分类科目！"));
}

TEST_F(CatanewTest, ExportWritesTheGridIntoAWorkbook)
{
    // The folder and the opener are injected, so no real spreadsheet program starts.
    QTemporaryDir exportDir;
    setSpreadsheetFolder(exportDir.path());
    QStringList opened;
    setSpreadsheetOpener([&opened](const QString &path) {
        opened.append(path);
        return true;
    });
    m_f->m_window->toexcel();
    // Both hooks are reset before the ASSERT, so a failure can't leave them set for later tests.
    setSpreadsheetOpener({});
    setSpreadsheetFolder(QString());
    ASSERT_EQ(opened.size(), 1) << m_f->m_prompter.transcript().toStdString();
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(QFileInfo::exists(opened[0]));
}

TEST_F(CatanewTest, ClosingTheBookEmptiesTheWindowUntilItOpensAgain)
{
    CatanewController &w = *m_f->m_window;
    vt().deactivate();
    // Deactivating the table empties both the grid and the tree.
    EXPECT_FALSE(w.isFilled());
    EXPECT_TRUE(w.tree().isEmpty());
    vt().activate();
    m_f->open();
    EXPECT_TRUE(w.isFilled());
    EXPECT_FALSE(w.tree().isEmpty());
    // Opening again reloads the first node's six accounts.
    EXPECT_EQ(m_f->gridIds().size(), 6);
}

TEST(CatanewImportTest, ImportingAChartRebuildsTheTree)
{
    TempFolder folder;
    Db db(QStringLiteral("catanew-import"));
    DbParams params = accessParams(folder.file(QStringLiteral("import.mdb")));
    params.createFile = true;
    db.open(params);
    makeMinimalBook(db);
    writrightlist(db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    CatanewFixture f(db);
    // A book without accounts opens with an empty tree.
    f.open();
    EXPECT_TRUE(f.m_window->tree().isEmpty());
    // "Yes" confirms the import.
    f.m_prompter.answer(true);
    f.m_window->inputsycata();
    // The book and the tree must hold the same number of accounts.
    EXPECT_EQ(f.accounts(), 88);
    EXPECT_EQ(f.m_window->tree().size(), 88);
    EXPECT_EQ(f.m_window->tree().at(0).text, QStringLiteral("1_资产"));
    // The import rebuilds the tree but leaves the grid empty and the window out of edit mode.
    EXPECT_TRUE(f.m_vta12.isEmpty());
    EXPECT_FALSE(f.m_window->isEditMode());
}

// ---- MariaDB

class CatanewMysqlTest : public ::testing::Test {};

TEST_F(CatanewMysqlTest, SavePathOnTheServer)
{
    // Skips the test unless a MySQL login is configured.
    CORVANE_REQUIRE_MYSQL_OR_SKIP(login);
    const auto database = createMysqlDatabase(*login, serverDatabaseName(uniqueBookName()));
    Db db(QStringLiteral("catanew-mysql"));
    db.open(serverParams(BackendKind::MySql, *login, database->name()));
    fillBook(db);
    CatanewFixture f(db);
    f.open();
    CatanewController &w = *f.m_window;

    // The same code twice in one save is refused before anything is written.
    f.click(pathId({"1", "1002"}));
    w.addmxcata();
    f.set(0, "a1203", QStringLiteral("100201"));
    f.set(0, "a1205", QStringLiteral("O'Brien 账户"));
    w.appendRow();
    f.set(1, "a1203", QStringLiteral("100201"));
    f.set(1, "a1205", QStringLiteral("农行"));
    const qint64 before = f.accounts();
    w.savecata();
    EXPECT_EQ(f.m_prompter.reportText(), QStringLiteral("序号:2/科目编码重复！"));
    EXPECT_EQ(f.accounts(), before);

    // Fixing the second code lets the same rows save.
    f.set(1, "a1203", QStringLiteral("100202"));
    w.savecata();
    ASSERT_EQ(f.m_prompter.last().text, QStringLiteral("保存完毕！")) << f.m_prompter.transcript().toStdString();
    EXPECT_TRUE(f.m_prompter.reportText().isEmpty()) << "the report of the refused save goes with the save that succeeds";
    EXPECT_EQ(f.stored(pathId({"1", "1002", "100201"}))->text("a1205"), QStringLiteral("O'Brien 账户"));
    EXPECT_EQ(f.stored(pathId({"1", "1002", "100202"}))->date("a1211"), kToday);
    // The parent 1┴1002 becomes a classification account and loses its item codes, as on the other
    // backend.
    EXPECT_EQ(f.stored(pathId({"1", "1002"}))->integer("a1207"), 0);
    EXPECT_EQ(f.stored(pathId({"1", "1002"}))->text("a1208"), QString());

    // A statement that fails part way leaves nothing of the save.
    db.exec(QStringLiteral("create trigger refuse_boom before insert on a12 for each row "
                           "if new.a1203='boom' then signal sqlstate '45000' set message_text='boom refused'; end if"));
    f.click(pathId({"1", "10011"}));
    w.addmxcata();
    f.set(0, "a1203", QStringLiteral("1001101"));
    f.set(0, "a1205", QStringLiteral("甲"));
    w.appendRow();
    f.set(1, "a1203", QStringLiteral("boom"));
    f.set(1, "a1205", QStringLiteral("乙"));
    const qint64 beforeFailure = f.accounts();
    w.savecata();
    EXPECT_TRUE(f.m_prompter.last().text.contains(QStringLiteral("boom refused"))) << f.m_prompter.transcript().toStdString();
    EXPECT_EQ(f.accounts(), beforeFailure);
    EXPECT_EQ(f.stored(pathId({"1", "10011"}))->integer("a1207"), 1);
    EXPECT_TRUE(w.isEditMode());

    // Deleting and the tree read the same on the server.
    f.m_prompter.answer(true);
    f.click(QStringLiteral("1"));
    f.current(pathId({"1", "1122"}));
    f.m_prompter.answer(true);
    w.delcata();
    EXPECT_EQ(f.m_prompter.last().text, QStringLiteral("已在余额表中使用不能删除！"));
    // 1┴1001 still has its single child 100101.
    EXPECT_EQ(w.tree().children(f.node(pathId({"1", "1001"}))).size(), 1);
}

} // namespace
