// The user management window and the password window on a real (offscreen) display.
#include "users/ui/userswindows.h"
#include "app/scriptedprompter.h"
#include "app/ui/qtprompter.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "support/widgetlookup.h"
#include "users/modpw.h"
#include "users/rights.h"
#include "users/ui/frmmodpw.h"
#include "users/ui/frmuser.h"
#include "app/datamodule.h"
#include "users/userwindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace {

// Drives the Tfrmuser user management window and the Tfrmmodpw password window on a shown display,
// checking that the widgets follow the UserWindow controller and that saves reach the book. Each
// test gets a fresh book from makeBook, holding user 0000 with every right and 0001 with none. It
// also gets a ScriptedPrompter, a vtr01 WorkTable, a controller and the window, built in that
// order because each later one is handed references to the earlier ones. cleanup tears them down
// in reverse. The password tests check masking in both the grid editor and the dialog, and that a
// quote typed into an editor never reaches the book.
std::unique_ptr<Db> makeBook(const QTemporaryDir &dir, const QString &name)
{
    auto db = std::make_unique<Db>(name);
    DbParams params = accessParams(dir.filePath(name + QStringLiteral(".mdb")));
    params.createFile = true;
    db->open(params);
    creataccessdata(*db);
    writrightlist(*db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    writrightlist(*db, QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("1"), QString(), false);
    return db;
}

// Walks the tree depth-first with QTreeWidgetItemIterator, so children and grandchildren are
// counted as well as top-level items; an empty tree gives 0.
int itemCount(QTreeWidget *tree)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++count;
    return count;
}

} // namespace

class FrmuserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The counter is bumped before use, giving frmuser1, frmuser2 and so on, so no two tests
        // share a connection name or a book file inside the one temporary folder.
        m_db = makeBook(m_dir, QStringLiteral("frmuser%1").arg(++m_books));
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_vtr01 = std::make_unique<WorkTable>(QStringLiteral("vtr01"), Tdmdata::workTableFields(QStringLiteral("vtr01")));
        // The work table is activated before the controller is built on it, the same order the
        // controller tests use.
        m_vtr01->activate();
        m_controller = std::make_unique<UserWindow>(*m_db, *m_prompter, *m_vtr01);
        m_window = std::make_unique<Tfrmuser>(*m_controller);
        m_window->showWindow();
        // Lookups, editors and key clicks need a mapped window; init fails here if the offscreen
        // platform never exposes it.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // Reverse order of construction: the window refers to the controller, and the controller
        // refers to the book, the prompter and the work table.
        m_window.reset();
        m_controller.reset();
        m_vtr01.reset();
        m_db.reset();
    }

    void treeMirrorsTheRightsOfTheCurrentUser()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("用户管理"));
        // Nothing is loaded until a refresh, so the tree starts empty and save is off.
        QCOMPARE(itemCount(m_window->tree()), 0);
        QVERIFY(!m_window->action(QStringLiteral("保存用户"))->isEnabled());
        m_window->action(QStringLiteral("刷新用户"))->trigger();
        QCOMPARE(m_window->grid()->model()->rowCount(), 2);
        // 146 items: the full rights tree of user 0000, who is the current row right after a
        // refresh.
        QCOMPARE(itemCount(m_window->tree()), 146);
        QTreeWidgetItem *top = m_window->tree()->topLevelItem(0);
        QCOMPARE(top->text(0), QStringLiteral("1_权限表"));
        QVERIFY(top->isExpanded());
        QTreeWidgetItem *group = findItem(m_window->tree(), QStringLiteral("102_"), Qt::MatchStartsWith);
        QTreeWidgetItem *command = findItem(m_window->tree(), QStringLiteral("10206_"), Qt::MatchStartsWith);
        // A granted command shows a trailing tick; 0000 was written with every right.
        QCOMPARE(command->text(0), QStringLiteral("10206_保存凭证 √"));
        QCOMPARE(command->parent(), group);
        // Groups and commands are told apart by icon, compared through the pixmap cache key.
        QVERIFY(group->icon(0).cacheKey() != command->icon(0).cacheKey());
        QVERIFY(m_window->action(QStringLiteral("修改用户"))->isEnabled());
        QVERIFY(!m_window->action(QStringLiteral("保存用户"))->isEnabled());
    }

    void grantingRedrawsTheTreeAndKeepsTheNodeSelectedAndOpen()
    {
        m_window->action(QStringLiteral("刷新用户"))->trigger();
        // Moving the grid's current row to 0001 switches the tree to his rights.
        m_window->grid()->setCurrentIndex(m_window->grid()->model()->index(1, 0));
        QCOMPARE(m_controller->treeUser(), QStringLiteral("0001"));
        QTreeWidgetItem *group = findItem(m_window->tree(), QStringLiteral("102_"), Qt::MatchStartsWith);
        m_window->tree()->setCurrentItem(group);
        QCOMPARE(m_controller->rightsTree()[m_controller->selectedNode()].id, QStringLiteral("102"));

        // Granting rebuilds the tree; the test requires the same group to be current again and
        // still expanded, its first child now ticked, and no prompt at all.
        m_window->action(QStringLiteral("赋予权限"))->trigger();
        QTreeWidgetItem *current = m_window->tree()->currentItem();
        QVERIFY(current);
        QCOMPARE(current->text(0), QStringLiteral("102_记账凭证"));
        QVERIFY(current->isExpanded());
        QCOMPARE(current->child(0)->text(0), QStringLiteral("10201_增加凭证 √"));
        QVERIFY(m_prompter->records().isEmpty());
    }

    void saveTakesTheCellStillBeingTyped()
    {
        m_window->action(QStringLiteral("增加用户"))->trigger();
        QVERIFY(m_window->action(QStringLiteral("保存用户"))->isEnabled());
        QVERIFY(!m_window->action(QStringLiteral("修改用户"))->isEnabled());
        QAbstractItemModel *model = m_window->grid()->model();
        // Code and name are written straight into the model; only the password goes through a live
        // editor.
        model->setData(model->index(0, 0), QStringLiteral("0009"));
        model->setData(model->index(0, 1), QStringLiteral("wang"));

        // The window is made active so the editor opened below behaves as it would for a typing
        // user.
        QApplication::setActiveWindow(m_window.get());
        const QModelIndex password = model->index(0, 2);
        m_window->grid()->setCurrentIndex(password);
        m_window->grid()->edit(password);
        QWidget *editor = m_window->grid()->indexWidget(password);
        QVERIFY(editor);
        // The quote is dropped on typing, so the book receives pw.
        QTest::keyClicks(editor, QStringLiteral("p'w"));
        // Save is triggered while the editor is still open and has not committed; the saved row
        // proves the uncommitted text was taken.
        m_window->action(QStringLiteral("保存用户"))->trigger();

        QCOMPARE(m_prompter->last().text, QStringLiteral("保存完毕！"));
        const auto saved = m_db->queryOne(QStringLiteral("select * from r01 where r0101='0009'"));
        QVERIFY(saved);
        QCOMPARE(saved->text(QStringLiteral("r0103")), QStringLiteral("pw"));
        // After saving, the new user's tree is shown with all 146 nodes.
        QCOMPARE(itemCount(m_window->tree()), 146);
    }

    void passwordsAreShownAndEditedMasked()
    {
        m_window->action(QStringLiteral("刷新用户"))->trigger();
        QTableView *grid = m_window->grid();
        QAbstractItemModel *model = grid->model();
        const QModelIndex password = model->index(1, 2);
        // The displayed text is a mask: not empty, and without the stored password 1.
        QVERIFY(!model->data(password).toString().isEmpty());
        QVERIFY(!model->data(password).toString().contains(QStringLiteral("1")));

        grid->setCurrentIndex(password);
        m_window->action(QStringLiteral("修改用户"))->trigger();
        // Modifying narrows the grid to the one user being edited, now row 0.
        QCOMPARE(model->rowCount(), 1);
        QApplication::setActiveWindow(m_window.get());

        // Other columns edit in the clear.
        const QModelIndex name = model->index(0, 1);
        grid->setCurrentIndex(name);
        grid->edit(name);
        auto *nameEditor = qobject_cast<QLineEdit *>(grid->indexWidget(name));
        QVERIFY(nameEditor);
        QCOMPARE(nameEditor->echoMode(), QLineEdit::Normal);

        const QModelIndex edited = model->index(0, 2);
        grid->setCurrentIndex(edited);
        grid->edit(edited);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(edited));
        QVERIFY(editor);
        QCOMPARE(editor->echoMode(), QLineEdit::Password);
        QCOMPARE(editor->text(), QStringLiteral("1")); // the stored text, masked by the editor
        editor->selectAll();
        // selectAll makes the typed text replace the old; the quote is dropped but both spaces are
        // kept, as the saved value shows.
        QTest::keyClicks(editor, QStringLiteral(" N'ew "));
        m_window->action(QStringLiteral("保存用户"))->trigger();

        QCOMPARE(m_prompter->last().text, QStringLiteral("保存完毕！"));
        const auto saved = m_db->queryOne(QStringLiteral("select * from r01 where r0101='0001'"));
        QVERIFY(saved);
        QCOMPARE(saved->text(QStringLiteral("r0103")), QStringLiteral(" New "));
        // After saving, the cell shows the mask again and the editor has been closed.
        QVERIFY(!model->data(model->index(0, 2)).toString().contains(QStringLiteral("New")));
        QVERIFY(!grid->indexWidget(edited));
    }

    void passwordWindowMasksAndEnablesConfirm()
    {
        ScriptedPrompter messages;
        // The dialog gets its own prompter, so its messages are checked apart from the fixture's.
        ModpwDialog dialog(*m_db, messages, QStringLiteral("0001"));
        Tfrmmodpw window(dialog);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.oldPasswordEdit()->echoMode(), QLineEdit::Password);
        // The new-password field sets its mask character through a style sheet property.
        QVERIFY(window.newPasswordEdit()->styleSheet().contains(QStringLiteral("lineedit-password-character: 35")));
        QVERIFY(!window.okButton()->isEnabled());

        QTest::keyClicks(window.oldPasswordEdit(), QStringLiteral("1"));
        QTest::keyClicks(window.newPasswordEdit(), QStringLiteral("a'b"));
        // The quote is dropped as it is typed.
        QCOMPARE(window.newPasswordEdit()->text(), QStringLiteral("ab"));
        QVERIFY(!window.okButton()->isEnabled());
        // Confirmation "ab " against new password "ab" is enough to enable OK.
        QTest::keyClicks(window.confirmationEdit(), QStringLiteral("ab "));
        QVERIFY(window.okButton()->isEnabled());
        QTest::mouseClick(window.okButton(), Qt::LeftButton);
        // With the right old password 1, OK saves, accepts the dialog and hides the window.
        QCOMPARE(messages.last().text, QStringLiteral("修改完毕！"));
        QVERIFY(dialog.isAccepted());
        QVERIFY(!window.isVisible());
    }

    void passwordWindowRunsThroughTheDesktopPrompter()
    {
        // Called before execDialog, which here is expected to put up a Tfrmmodpw as the active
        // modal widget.
        registerUsersWindows();
        QtPrompter desktop;
        ScriptedPrompter messages;
        ModpwDialog dialog(*m_db, messages, QStringLiteral("0001"));
        bool seen = false;
        // execDialog blocks in a modal loop, so the window is driven from a zero-delay timer that
        // fires inside that loop.
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<Tfrmmodpw *>(QApplication::activeModalWidget());
            QVERIFY(window);
            seen = true;
            QCOMPARE(window->windowTitle(), QStringLiteral("修改口令"));
            window->oldPasswordEdit()->setText(QStringLiteral("wrong"));
            // setText does not emit textEdited, so the signal is emitted by hand to run the same
            // slots as typing.
            Q_EMIT window->oldPasswordEdit()->textEdited(QStringLiteral("wrong"));
            window->close(); // the window's own close button
        });
        // Closing without OK makes execDialog return false; the wrong old password is never
        // checked, so no message is shown.
        QVERIFY(!desktop.execDialog(dialog));
        QVERIFY(seen);
        QVERIFY(messages.records().isEmpty());
    }

private:
    // One temporary folder serves every test; each book is its own file in it.
    QTemporaryDir m_dir;
    int m_books = 0;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<WorkTable> m_vtr01;
    std::unique_ptr<UserWindow> m_controller;
    std::unique_ptr<Tfrmuser> m_window;
};

QTEST_MAIN(FrmuserTest)
#include "frmuser_uitest.moc"
