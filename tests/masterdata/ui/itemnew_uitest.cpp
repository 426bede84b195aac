// The item window and its dialogs on a real (offscreen) display.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "masterdata/addrootcata.h"
#include "masterdata/itemfilter.h"
#include "masterdata/itemnew.h"
#include "masterdata/itemtype.h"
#include "masterdata/ui/frmaddrootcata.h"
#include "masterdata/ui/frmitemfilter.h"
#include "masterdata/ui/frmitemnew.h"
#include "masterdata/ui/frmitemtype.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/widgetlookup.h"
#include "users/rights.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// Builds a fresh book for one test: it creates the .mdb under the shared temp folder, lays down
// the schema, gives user "0000" (the user the controller is later built with) a rights entry, and
// inserts two top-level classes and two children of class 02. Class 01 has attribute 0 and class
// 02 has attribute 2, so the grid hides different columns for them. Under 02, 0201 is a detail
// item and 0202 a sub-class (detail false), which lets the tests tell tree nodes from grid rows.
std::unique_ptr<Db> makeBook(const QTemporaryDir &dir, const QString &name)
{
    auto db = std::make_unique<Db>(name);
    DbParams params = accessParams(dir.filePath(name + QStringLiteral(".mdb")));
    // createFile is set because the path is new for every test and open has to make the file.
    params.createFile = true;
    db->open(params);
    creataccessdata(*db);
    writrightlist(*db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    testbooks::insertItem(*db, {.code = QStringLiteral("01"), .name = QStringLiteral("通用项目"), .attribute = 0,
                                .detail = false});
    testbooks::insertItem(*db, {.code = QStringLiteral("02"), .name = QStringLiteral("往来单位"), .attribute = 2,
                                .detail = false});
    testbooks::insertItem(*db, {.parent = QStringLiteral("02"), .code = QStringLiteral("0201"),
                                .name = QStringLiteral("客户甲"), .attribute = 2});
    testbooks::insertItem(*db, {.parent = QStringLiteral("02"), .code = QStringLiteral("0202"),
                                .name = QStringLiteral("分公司"), .attribute = 2, .detail = false});
    return db;
}

} // namespace

class ItemnewUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test slot. The counter gives each book its own name (itemnew1, itemnew2,
    // ...), so each test gets a separate file inside the one temp folder the test object holds.
    // The prompter and the vta14 work table are made before the controller, because it takes
    // references to both. itemExecute must succeed before the window is built on the controller,
    // and the wait for exposure makes every slot work on a window that is actually shown.
    void init()
    {
        m_db = makeBook(m_dir, QStringLiteral("itemnew%1").arg(++m_books));
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_vta14 = std::make_unique<WorkTable>(QStringLiteral("vta14"), ItemnewController::vta14Fields());
        // The work table is activated before the controller receives it.
        m_vta14->activate();
        m_controller = std::make_unique<ItemnewController>(*m_db, *m_prompter, QStringLiteral("0000"), *m_vta14);
        QVERIFY(m_controller->itemExecute());
        m_window = std::make_unique<Tfrmitemnew>(*m_controller);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Tears down in dependency order: the window uses the controller, and the controller holds
    // references to the book and to vta14, so each goes before what it uses. The prompter stays
    // until the next init replaces it.
    void cleanup()
    {
        m_window.reset();
        m_controller.reset();
        m_vta14.reset();
        m_db.reset();
    }

    // Starts on class 01 and checks that the check box caption changes with its state. Selecting
    // class 02 makes it the controller's current node and fills the grid with its two children,
    // 0201 and the sub-class 0202, which column 3 marks as 子类. It also swaps which columns are
    // hidden: 地址 is hidden for attribute 0 but shown for attribute 2, while 计量 is hidden for
    // attribute 2.
    void theTreeAndTheColumnsFollowTheClickedClass()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("项目管理"));
        QTreeWidget *tree = m_window->tree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("01_通用项目[通用]"));
        QCOMPARE(m_window->ck1()->text(), QStringLiteral("显示下一级项目"));
        m_window->ck1()->setChecked(true);
        QCOMPARE(m_window->ck1()->text(), QStringLiteral("显示下级所有项目(含本级)"));
        // Unchecked again, so the row count below is taken with the check box in its starting
        // state.
        m_window->ck1()->setChecked(false);

        QTableView *grid = m_window->grid();
        const int address = columnOf(grid->model(), QStringLiteral("地址"));
        // A positive index means the column exists and is not the first one, so the hidden check
        // has a real column to test.
        QVERIFY(address > 0);
        QVERIFY(grid->isColumnHidden(address));
        QTreeWidgetItem *partners = findItem(tree, QStringLiteral("02_往来单位[往来]"));
        QVERIFY(partners);
        QCOMPARE(partners->childCount(), 1); // the sub-class; detail items stay out of the tree
        tree->setCurrentItem(partners);
        QCOMPARE(m_controller->currentNode()->pid, QStringLiteral("02"));
        QCOMPARE(grid->model()->rowCount(), 2);
        QVERIFY(!grid->isColumnHidden(address));
        QVERIFY(grid->isColumnHidden(columnOf(grid->model(), QStringLiteral("计量"))));
        QCOMPARE(grid->model()->data(grid->model()->index(1, 3)).toString(), QStringLiteral("子类"));
    }

    // Adds a detail item under class 02 through the tool bar actions, as a user would. In edit
    // mode the grid shows only the new row: its code column is editable and its attribute column
    // is not. The code 0203 and a name containing an apostrophe go in through the model. Saving
    // must then report through the prompter, leave edit mode and store the row in a14 under the
    // path id of 02 and 0203.
    void addingADetailItemThroughTheToolBar()
    {
        m_window->tree()->setCurrentItem(findItem(m_window->tree(), QStringLiteral("02_往来单位[往来]")));
        m_window->action(QStringLiteral("additem"))->trigger();
        QVERIFY(m_controller->isEditMode());
        QAbstractItemModel *model = m_window->grid()->model();
        QCOMPARE(model->rowCount(), 1);
        QVERIFY(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(0, 4)) & Qt::ItemIsEditable)); // 属性 is the class's
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("0203")));
        QVERIFY(model->setData(model->index(0, 2), QStringLiteral("客户'丙")));
        m_window->action(QStringLiteral("itemsave"))->trigger();
        QCOMPARE(m_prompter->last().text, QStringLiteral("保存完毕！"));
        QVERIFY(!m_controller->isEditMode());
        // The key is built from the parent and the new code, then quoted with sqlText before it
        // joins the SQL text.
        const std::optional<DbRow> row =
            m_db->queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(testbooks::pathId({"02", "0203"})));
        QVERIFY(row);
        QCOMPARE(row->text(QStringLiteral("a1405")), QStringLiteral("客户丙")); // the grid drops "'"
        QCOMPARE(m_window->action(QStringLiteral("pasteitem"))->text(), QStringLiteral("从EXCEL粘贴明细项目"));
    }

    // Each dialog window is built on its own controller object with no book, so the test can drive
    // the widget and read the controller. Clicking button 3 sets attribute 3, whose caption 存货项目
    // matches the [存货] tag the filter list gives a class with attribute 3. In the filter window
    // the TypeModel check starts disabled and is enabled once class row 1 is selected and the kind
    // index is set to 2.
    void theDialogsFollowTheirControllers()
    {
        ItemtypeDialog type;
        Tfrmitemtype typeWindow(type);
        QCOMPARE(typeWindow.windowTitle(), QStringLiteral("分类项目属性选择"));
        QVERIFY(typeWindow.group()->button(0)->isChecked());
        typeWindow.group()->button(3)->click();
        QCOMPARE(type.attribute(), 3);
        QCOMPARE(typeWindow.group()->button(3)->text(), QStringLiteral("存货项目"));

        AddrootcataDialog root;
        Tfrmaddrootcata rootWindow(root);
        QCOMPARE(rootWindow.nameEdit()->text(), QStringLiteral("现金流量"));
        // The window is shown and the code edit focused before typing, so the key events arrive as
        // they would from a user; of "9a8" only the digits reach the code.
        rootWindow.show();
        rootWindow.codeEdit()->setFocus();
        QTest::keyClicks(rootWindow.codeEdit(), QStringLiteral("9a8"));
        QCOMPARE(root.code(), QStringLiteral("98"));

        ItemfilterDialog filter;
        // The second class, with attribute 3, is the one whose list text is checked below.
        filter.setClasses({{QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("通用项目"), 0},
                           {QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("商品"), 3}});
        Tfrmitemfilter filterWindow(filter);
        QCOMPARE(filterWindow.windowTitle(), QStringLiteral("辅助项目筛选"));
        QCOMPARE(filterWindow.classList()->count(), 2);
        QCOMPARE(filterWindow.classList()->item(1)->text(), QStringLiteral("03_商品[存货]"));
        QVERIFY(!filterWindow.check(ItemfilterDialog::TypeModel)->isEnabled());
        filterWindow.classList()->setCurrentRow(1);
        filter.setKindIndex(2);
        QVERIFY(filterWindow.check(ItemfilterDialog::TypeModel)->isEnabled());
        QVERIFY(filterWindow.check(ItemfilterDialog::Kind)->isChecked());
    }

private:
    // Lives as long as the test object, so every book of the run is created in this one folder.
    QTemporaryDir m_dir;
    // Counts the books made so far; init bumps it before naming the next one.
    int m_books = 0;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<WorkTable> m_vta14;
    std::unique_ptr<ItemnewController> m_controller;
    std::unique_ptr<Tfrmitemnew> m_window;
};

QTEST_MAIN(ItemnewUiTest)
#include "itemnew_uitest.moc"
