// The user management window without a display: the list, the rights tree and its commands.
#include "app/scriptedprompter.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "users/userbooks.h"
#include "app/datamodule.h"
#include "users/userwindow.h"

#include <gtest/gtest.h>

namespace {

using namespace testbooks;
using testbooks::countRows;

// Tests UserWindow, the controller behind the user management window, with no widgets: it reads
// and writes the vtr01 work table and the book, and reports through a ScriptedPrompter. SetUp
// opens a book in which admin 0000 holds every right, adds 0001 with none, turns prompter failures
// into test failures, activates vtr01 and builds the window on it. The helpers read work table
// cells, find rights tree nodes by their key text, type a new user the way adduser expects, and
// count a user's rows in r02. The tests walk refresh, add, modify, save, delete, grant and refuse,
// checking the work table, the tree and the book after each.
class UserWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db = userbooks::openNewBook(m_folder, QStringLiteral("users"));
        writrightlist(*m_db, QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("1"), QStringLiteral("会计"),
                      false);
        m_prompter.setFailureHandler([](const QString &message) { ADD_FAILURE() << message.toStdString(); });
        m_vtr01.activate();
        m_window = std::make_unique<UserWindow>(*m_db, m_prompter, m_vtr01);
    }

    QString cell(int row, const char *field) const { return m_vtr01.text(row, field); }
    // Code of the row the work table treats as current.
    QString currentCode() const { return cell(m_vtr01.currentRow(), "r0101"); }
    int node(const QString &key) const { return findRightsNode(m_window->rightsTree(), key); }
    // The node's displayed text, which carries a trailing tick when granted.
    QString nodeText(const QString &key) const { return m_window->rightsTree().value(node(key)).text(); }

    // Adds a user through the window the way the user types it.
    void typeNewUser(const QString &code, const QString &name, const QString &password, const QString &remark = {})
    {
        // adduser starts a blank row; the fields are then set directly in the work table, as edits
        // in the grid would set them.
        m_window->adduser();
        const int row = m_vtr01.currentRow();
        m_vtr01.setText(row, "r0101", code);
        m_vtr01.setText(row, "r0102", name);
        m_vtr01.setText(row, "r0103", password);
        m_vtr01.setText(row, "r0104", remark);
    }

    // extra is appended to the where clause; for example, " and r0208=1" counts only the granted
    // rows.
    qint64 rightsOf(const QString &code, const QString &extra = {})
    {
        // sqlText quotes the code, so a code such as A'1 is counted correctly.
        return countRows(*m_db, QString(QStringLiteral("select count(*) from r02 where r0202=") + sqlText(code) + extra));
    }

    TempFolder m_folder;
    std::unique_ptr<Db> m_db;
    ScriptedPrompter m_prompter;
    // vtr01 takes the fields the data module defines for that table name.
    WorkTable m_vtr01{QStringLiteral("vtr01"), Tdmdata::workTableFields(QStringLiteral("vtr01"))};
    std::unique_ptr<UserWindow> m_window;
};

TEST_F(UserWindowTest, RefreshLoadsEveryUserReadOnlyWithTheRightsOfTheCurrentOne)
{
    // Nothing is loaded before the first refresh.
    EXPECT_TRUE(m_window->rightsTree().isEmpty());
    m_window->refreshuser();
    ASSERT_EQ(m_vtr01.rowCount(), 2);
    EXPECT_EQ(cell(0, "r0101"), QStringLiteral("0000"));
    EXPECT_EQ(cell(1, "r0102"), QStringLiteral("张三"));
    EXPECT_EQ(cell(1, "r0103"), QStringLiteral("1"));
    EXPECT_EQ(cell(1, "r0104"), QStringLiteral("会计"));
    // The r0101old and r0102old columns hold the code and name as loaded, next to the editable
    // ones.
    EXPECT_EQ(cell(1, "r0101old"), QStringLiteral("0001"));
    EXPECT_EQ(cell(1, "r0102old"), QStringLiteral("张三"));
    // After a refresh nothing is editable until add or modify is chosen.
    EXPECT_FALSE(m_window->isEditing());
    EXPECT_FALSE(m_window->model()->flags(m_window->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(m_window->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("备注"));

    // The tree follows the current row, which is row 0 after a refresh.
    EXPECT_EQ(m_window->treeUser(), QStringLiteral("0000"));
    // 146 nodes; each user has one r02 row per node, as the add and delete tests count.
    ASSERT_EQ(m_window->rightsTree().size(), 146);
    EXPECT_EQ(nodeText(QStringLiteral("10206_保存凭证")), QStringLiteral("10206_保存凭证 √"));

    // Moving to another user shows his tree and keeps the same node selected, granted or not.
    m_window->selectNode(node(QStringLiteral("10206_保存凭证")));
    // Switching the row to 0001 rebuilds the tree from his rows: the same node is now unticked but
    // stays selected.
    m_vtr01.setCurrentRow(1);
    EXPECT_EQ(m_window->treeUser(), QStringLiteral("0001"));
    EXPECT_EQ(nodeText(QStringLiteral("10206_保存凭证")), QStringLiteral("10206_保存凭证"));
    ASSERT_GE(m_window->selectedNode(), 0);
    EXPECT_EQ(m_window->rightsTree()[m_window->selectedNode()].id, QStringLiteral("10206"));

    // Refreshing keeps the current user and the selected node.
    m_window->refreshuser();
    EXPECT_EQ(currentCode(), QStringLiteral("0001"));
    EXPECT_EQ(m_window->rightsTree()[m_window->selectedNode()].id, QStringLiteral("10206"));
    // A refresh with nothing being edited asks no question.
    EXPECT_TRUE(m_prompter.records().isEmpty()) << m_prompter.transcript().toStdString();
}

TEST_F(UserWindowTest, AddedUserIsSavedWithoutAnyRight)
{
    m_window->refreshuser();
    typeNewUser(QStringLiteral("0002"), QStringLiteral("O'Brien"), QStringLiteral("p w"), QStringLiteral("新"));
    // While adding, only the new row is shown and the tree is empty; modify and delete stay off
    // until the row is saved.
    EXPECT_TRUE(m_window->isAdding());
    EXPECT_TRUE(m_window->rightsTree().isEmpty());
    EXPECT_EQ(m_vtr01.rowCount(), 1);
    EXPECT_TRUE(m_window->model()->flags(m_window->model()->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m_window->canModify());
    EXPECT_FALSE(m_window->canDelete());

    m_window->saveuser();
    ASSERT_EQ(m_prompter.records().size(), 1) << m_prompter.transcript().toStdString();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("保存完毕！"));
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("信息提示"));

    const auto user = m_db->queryOne(QStringLiteral("select * from r01 where r0101='0002'"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->text(QStringLiteral("r0102")), QStringLiteral("O'Brien"));
    EXPECT_EQ(user->text(QStringLiteral("r0103")), QStringLiteral("p w"));
    // The new user gets one r02 row for each of the 146 nodes, none of them granted.
    EXPECT_EQ(rightsOf(QStringLiteral("0002")), 146);
    EXPECT_EQ(rightsOf(QStringLiteral("0002"), QStringLiteral(" and r0208=1")), 0);

    EXPECT_FALSE(m_window->isEditing());
    // Saving ends editing, stores the saved code as the old code and shows the new user's tree as
    // read back from the book.
    EXPECT_EQ(cell(0, "r0101old"), QStringLiteral("0002"));
    EXPECT_EQ(m_window->treeUser(), QStringLiteral("0002"));
    EXPECT_EQ(m_window->rightsTree().size(), 146);
    EXPECT_EQ(nodeText(QStringLiteral("1010101_登录账簿")), QStringLiteral("1010101_登录账簿"));
}

TEST_F(UserWindowTest, SaveRefusesDuplicatesAndAnEmptyPassword)
{
    // Each case refreshes, then adds a user or modifies 0001, and saves. A message means the save
    // was refused and editing goes on.
    const struct {
        bool modify; // modify user 0001 instead of adding one
        const char16_t *code;
        const char16_t *name;
        const char16_t *password;
        const char16_t *message; // nullptr: saved
    } cases[] = {
        {false, u"0000", u"新人", u"x", u"用户编码重复！"},
        {false, u"0009", u"admin", u"x", u"用户名重复！"},
        {false, u"0000", u"admin", u"", u"用户编码重复！"},
        {false, u"0009", u"新人", u"", u"口令不能为空！"},
        {true, u"0000", u"张三", u"1", u"用户编码重复！"},
        {true, u"0001", u"admin", u"1", u"用户名重复！"},
        {true, u"0001", u"张三", u"", u"口令不能为空！"},
        {true, u"0001", u"张三", u"new", nullptr}, // its own code and name are no duplicates
        // Blank code or name: refused before anything else is looked at.
        {false, u"", u"admin", u"", u"用户编码不能为空！"},
        {false, u" \t", u"新人", u"x", u"用户编码不能为空！"},
        {false, u"0000", u"  ", u"x", u"用户名称不能为空！"},
        {false, u"0009", u"", u"", u"用户名称不能为空！"},
        {true, u" ", u"张三", u"new", u"用户编码不能为空！"},
        {true, u"0001", u" ", u"new", u"用户名称不能为空！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.code).toStdString() + " " + QString::fromUtf16(c.name).toStdString());
        m_prompter.clear();
        // A refused case leaves the window editing, so the refresh below asks whether to give the
        // edit up; answer(true) agrees.
        if (m_window->isEditing())
            m_prompter.answer(true);
        m_window->refreshuser();
        if (c.modify) {
            m_vtr01.setCurrentRow(m_vtr01.locate("r0101", QStringLiteral("0001")));
            m_window->moduser();
            ASSERT_EQ(m_vtr01.rowCount(), 1);
            m_vtr01.setText(0, "r0101", QString::fromUtf16(c.code));
            m_vtr01.setText(0, "r0102", QString::fromUtf16(c.name));
            m_vtr01.setText(0, "r0103", QString::fromUtf16(c.password));
        } else {
            typeNewUser(QString::fromUtf16(c.code), QString::fromUtf16(c.name), QString::fromUtf16(c.password));
        }
        m_window->saveuser();
        const QString expected = c.message ? QString::fromUtf16(c.message) : QStringLiteral("保存完毕！");
        EXPECT_EQ(m_prompter.last().text, expected) << m_prompter.transcript().toStdString();
        // Refusals carry one title and the success message another.
        EXPECT_EQ(m_prompter.last().title, c.message ? QStringLiteral("提示信息") : QStringLiteral("信息提示"));
        EXPECT_EQ(m_window->isEditing(), c.message != nullptr);
    }
    // Only the last modify case saved, and it changed 0001 in place, so the book still has 2 users
    // and 2 × 146 = 292 rights rows.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r01")), 2);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r02")), 292);
    EXPECT_EQ(m_db->queryOne(QStringLiteral("select r0103 from r01 where r0101='0001'"))->text(QStringLiteral("r0103")),
              QStringLiteral("new"));
}

TEST_F(UserWindowTest, RenamingACodeMovesTheUsersRights)
{
    // Granting node 102 to 0001 flags 24 rows, the count checked after the rename.
    setrightflag(*m_db, QStringLiteral("0001"), QStringLiteral("102"), true);
    m_window->refreshuser();
    m_vtr01.setCurrentRow(1);
    m_window->moduser();
    EXPECT_EQ(m_vtr01.rowCount(), 1);
    EXPECT_EQ(m_window->treeUser(), QStringLiteral("0001"));
    // While modifying, modify itself is off.
    EXPECT_FALSE(m_window->canModify());
    // A code containing a quote must survive the statements that move the rights.
    m_vtr01.setText(0, "r0101", QStringLiteral("A'1"));
    m_vtr01.setText(0, "r0102", QStringLiteral("张三丰"));
    m_window->saveuser();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("保存完毕！"));

    // All 146 rows move to A'1 with their 24 granted flags; admin's rows are untouched.
    EXPECT_EQ(rightsOf(QStringLiteral("0001")), 0);
    EXPECT_EQ(rightsOf(QStringLiteral("A'1")), 146);
    EXPECT_EQ(rightsOf(QStringLiteral("A'1"), QStringLiteral(" and r0208=1")), 24);
    EXPECT_EQ(rightsOf(QStringLiteral("0000"), QStringLiteral(" and r0208=1")), 146);
    // The literal doubles the quote, as SQL requires.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r01 where r0101='A''1' and r0102='张三丰'")), 1);
    EXPECT_EQ(m_window->treeUser(), QStringLiteral("A'1"));
    EXPECT_EQ(nodeText(QStringLiteral("10201_增加凭证")), QStringLiteral("10201_增加凭证 √"));
}

TEST_F(UserWindowTest, DeleteRemovesTheUserAndHisRightsAfterConfirmation)
{
    m_window->refreshuser();
    m_vtr01.setCurrentRow(0);
    // Declining the question leaves both users in place.
    m_prompter.answer(false);
    m_window->deluser();
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Confirm);
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("删除后不能恢复，确定删除吗？"));
    EXPECT_EQ(m_vtr01.rowCount(), 2);

    m_prompter.answer(true);
    m_window->deluser();
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r01")), 1);
    // Row 0, user 0000, is gone with all his rights; the list and the tree fall to 0001.
    EXPECT_EQ(rightsOf(QStringLiteral("0000")), 0);
    EXPECT_EQ(rightsOf(QStringLiteral("0001")), 146);
    ASSERT_EQ(m_vtr01.rowCount(), 1);
    EXPECT_EQ(m_window->treeUser(), QStringLiteral("0001"));

    // The book keeps at least one user: the last one is refused without a question.
    m_prompter.clear();
    m_window->deluser();
    ASSERT_EQ(m_prompter.records().size(), 1) << m_prompter.transcript().toStdString();
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Info);
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("不能删除最后一个用户！"));
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(rightsOf(QStringLiteral("0001")), 146);
    EXPECT_EQ(m_vtr01.rowCount(), 1);
    EXPECT_EQ(m_window->treeUser(), QStringLiteral("0001"));
}

TEST_F(UserWindowTest, DeleteRefusesTheLoggedInUserWithoutAQuestion)
{
    // 0001 becomes the logged-in user, so deleting him is refused with an Info message and no
    // Confirm.
    m_window->setLoginUser(QStringLiteral("0001"));
    m_window->refreshuser();
    m_vtr01.setCurrentRow(1);
    m_window->deluser();
    ASSERT_EQ(m_prompter.records().size(), 1) << m_prompter.transcript().toStdString();
    EXPECT_EQ(m_prompter.last().kind, PromptKind::Info);
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("不能删除当前登录用户！"));
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r01")), 2);
    EXPECT_EQ(rightsOf(QStringLiteral("0001")), 146);
    EXPECT_EQ(m_vtr01.rowCount(), 2);

    // Renamed in this window, he is still the logged-in user.
    m_window->moduser();
    m_vtr01.setText(0, "r0101", QStringLiteral("0007"));
    m_window->saveuser();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("保存完毕！"));
    // loginUser follows the rename to 0007.
    EXPECT_EQ(m_window->loginUser(), QStringLiteral("0007"));
    m_prompter.clear();
    m_window->deluser();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("不能删除当前登录用户！"));
    EXPECT_EQ(rightsOf(QStringLiteral("0007")), 146);

    // Renaming someone else leaves the logged-in user alone.
    m_window->refreshuser();
    // locate finds 0000's row in the reloaded list.
    m_vtr01.setCurrentRow(m_vtr01.locate("r0101", QStringLiteral("0000")));
    m_window->moduser();
    m_vtr01.setText(0, "r0101", QStringLiteral("0008"));
    m_window->saveuser();
    EXPECT_EQ(m_window->loginUser(), QStringLiteral("0007"));

    // The list shows the modified user alone, but the book still has another: he can go.
    m_prompter.clear();
    m_prompter.answer(true);
    m_window->deluser();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("删除后不能恢复，确定删除吗？"));
    // The renamed 0008 is deleted together with his rights.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r01 where r0101='0008'")), 0);
    EXPECT_EQ(rightsOf(QStringLiteral("0008")), 0);
}

TEST_F(UserWindowTest, ThePasswordColumnNeverShowsThePassword)
{
    m_window->refreshuser();
    WorkTableModel *model = m_window->model();
    // The password column is found by field name; column 2 is also the one the widget test uses.
    const int column = model->columnOfField(QStringLiteral("r0103"));
    ASSERT_EQ(column, 2);
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), QStringLiteral("口令"));
    const QString shownAdmin = model->data(model->index(0, column)).toString();
    const QString shownOther = model->data(model->index(1, column)).toString();
    EXPECT_FALSE(shownAdmin.isEmpty());
    EXPECT_FALSE(shownAdmin.contains(QStringLiteral("739")));
    EXPECT_FALSE(shownOther.contains(QStringLiteral("1")));
    // The three-character 739 and the one-character 1 show the same mask.
    EXPECT_EQ(shownAdmin, shownOther) << "the mask gives away the length";
    EXPECT_EQ(model->data(model->index(1, 1)).toString(), QStringLiteral("张三"));

    // Adding: the empty password shows empty; typed, it shows masked while the row keeps the text.
    m_window->adduser();
    EXPECT_EQ(model->data(model->index(0, column)).toString(), QString());
    // setData stores the text as typed, spaces included; EditRole returns that text while the
    // display role returns the mask.
    ASSERT_TRUE(model->setData(model->index(0, column), QStringLiteral(" Pass 9 ")));
    EXPECT_EQ(model->data(model->index(0, column)).toString(), shownAdmin);
    EXPECT_EQ(model->data(model->index(0, column), Qt::EditRole).toString(), QStringLiteral(" Pass 9 "));
    model->setData(model->index(0, 0), QStringLiteral("0003"));
    model->setData(model->index(0, 1), QStringLiteral("李四"));
    m_window->saveuser();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("保存完毕！"));
    EXPECT_EQ(m_db->queryOne(QStringLiteral("select r0103 from r01 where r0101='0003'"))->text(QStringLiteral("r0103")),
              QStringLiteral(" Pass 9 "));
    EXPECT_EQ(model->data(model->index(0, column)).toString(), shownAdmin);
}

TEST_F(UserWindowTest, UnsavedEditsAreGivenUpOnlyOnYes)
{
    m_window->refreshuser();
    typeNewUser(QStringLiteral("0005"), QStringLiteral("王五"), QStringLiteral("5"));

    // answer(false) declines the question the next call asks, so the unsaved 0005 row stays.
    m_prompter.answer(false);
    m_window->refreshuser();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("用户处于编缉状态，没有保存，确定刷新吗？"));
    EXPECT_TRUE(m_window->isEditing());
    EXPECT_EQ(currentCode(), QStringLiteral("0005"));

    m_prompter.answer(false);
    m_window->adduser();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("用户处于编缉状态，没有保存，确定新增吗？"));
    EXPECT_EQ(currentCode(), QStringLiteral("0005"));

    m_prompter.answer(true);
    m_window->adduser();
    // Yes gives up 0005 and starts another blank row.
    EXPECT_EQ(currentCode(), QString());

    m_prompter.answer(true);
    m_window->refreshuser();
    EXPECT_FALSE(m_window->isEditing());
    EXPECT_EQ(m_vtr01.rowCount(), 2);
    // 0005 was never saved, so the book still has its two users.
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r01")), 2);
}

TEST_F(UserWindowTest, GrantingAndRefusingChangeTheSelectedSubtreeOfTheShownUser)
{
    m_window->refreshuser();
    m_vtr01.setCurrentRow(1);
    // With no node selected, granting only shows a hint.
    m_window->grantright();
    EXPECT_EQ(m_prompter.last().text, QStringLiteral("请选择右边的权限列表！"));
    EXPECT_EQ(m_prompter.last().title, QStringLiteral("提示信息"));

    int revealed = -1;
    // revealNode carries the index of the node to bring into view once the tree has been rebuilt.
    QObject::connect(m_window.get(), &UserWindow::revealNode, [&](int index) { revealed = index; });
    m_window->selectNode(node(QStringLiteral("102_记账凭证")));
    m_window->grantright();
    // Node 102 and its subtree give 24 granted rows for 0001; 0000 keeps all 146.
    EXPECT_EQ(rightsOf(QStringLiteral("0001"), QStringLiteral(" and r0208=1")), 24);
    EXPECT_EQ(rightsOf(QStringLiteral("0000"), QStringLiteral(" and r0208=1")), 146);
    EXPECT_EQ(nodeText(QStringLiteral("10222_刷新凭证")), QStringLiteral("10222_刷新凭证 √"));
    // The group node shows no tick, even after the grant.
    EXPECT_EQ(nodeText(QStringLiteral("102_记账凭证")), QStringLiteral("102_记账凭证"));
    EXPECT_EQ(revealed, node(QStringLiteral("102_记账凭证")));
    EXPECT_EQ(m_window->selectedNode(), revealed);

    m_window->selectNode(node(QStringLiteral("10213_凭证审核")));
    // Refusing the leaf 10213 clears one row, 24 - 1 = 23, and the selection stays on 10213.
    m_window->refuseright();
    EXPECT_EQ(rightsOf(QStringLiteral("0001"), QStringLiteral(" and r0208=1")), 23);
    EXPECT_EQ(nodeText(QStringLiteral("10213_凭证审核")), QStringLiteral("10213_凭证审核"));
    EXPECT_EQ(m_window->rightsTree()[m_window->selectedNode()].id, QStringLiteral("10213"));
}

TEST_F(UserWindowTest, TheGridRefusesAQuoteWhileEditing)
{
    m_window->refreshuser();
    m_window->moduser();
    WorkTableModel *model = m_window->model();
    // setData reports success but stores the name with the quote dropped.
    ASSERT_TRUE(model->setData(model->index(0, 1), QStringLiteral("ad'min")));
    EXPECT_EQ(cell(0, "r0102"), QStringLiteral("admin"));
}

TEST_F(UserWindowTest, LogoutEndsEditingAndEmptiesTheWindow)
{
    m_window->refreshuser();
    m_window->moduser();
    EXPECT_TRUE(m_window->canSave());
    // Deactivating the work table, as a logout does, ends editing, clears the tree and turns
    // refresh and save off.
    m_vtr01.deactivate();
    EXPECT_FALSE(m_window->isEditing());
    EXPECT_TRUE(m_window->rightsTree().isEmpty());
    EXPECT_FALSE(m_window->canRefresh());
    EXPECT_FALSE(m_window->canSave());

    // Next login: the window starts empty and works again.
    m_vtr01.activate();
    // After activation the table stays empty until the next refresh.
    EXPECT_TRUE(m_vtr01.isEmpty());
    m_window->refreshuser();
    EXPECT_EQ(m_vtr01.rowCount(), 2);
}

TEST_F(UserWindowTest, ADatabaseFailureIsShownAndChangesNothing)
{
    m_window->refreshuser();
    // Dropping r02 makes the delete's statements fail after the user has confirmed.
    m_db->exec(QStringLiteral("drop table r02"));
    m_prompter.answer(true);
    m_window->deluser();
    // Exactly one Info message reports the failure; r01 and the list still hold both users, so the
    // delete left nothing half done.
    EXPECT_EQ(m_prompter.records(PromptKind::Info).size(), 1);
    EXPECT_EQ(countRows(*m_db, QStringLiteral("select count(*) from r01")), 2);
    EXPECT_EQ(m_vtr01.rowCount(), 2);
}

} // namespace
