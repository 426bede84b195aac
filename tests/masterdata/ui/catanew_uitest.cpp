// The account window and its dialogs on a real (offscreen) display.
#include "app/scriptedprompter.h"
#include "app/worktable.h"
#include "masterdata/catafilter.h"
#include "masterdata/catanew.h"
#include "masterdata/findcata.h"
#include "masterdata/lookcata.h"
#include "masterdata/ui/frmcatafilter.h"
#include "masterdata/ui/frmcatanew.h"
#include "masterdata/ui/frmfindcata.h"
#include "masterdata/ui/frmlookcata.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/widgetlookup.h"
#include "users/rights.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

using namespace testbooks;

// Builds a book file named after the connection, with the schema, user 0000 and six accounts.
// Roots 1 and 6 and the class 1001 are not detail. 100101, 10011 and 6602 take the default.
std::unique_ptr<Db> makeBook(const QTemporaryDir &dir, const QString &name)
{
    auto db = std::make_unique<Db>(name);
    DbParams params = accessParams(dir.filePath(name + QStringLiteral(".mdb")));
    params.createFile = true;
    db->open(params);
    creataccessdata(*db);
    writrightlist(*db, QStringLiteral("0000"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    insertAccount(*db, {.code = QStringLiteral("1"), .name = QStringLiteral("资产"), .detail = false});
    insertAccount(*db, {.parent = QStringLiteral("1"), .code = QStringLiteral("1001"), .name = QStringLiteral("库存现金"),
                        .detail = false});
    // A grandchild's parent is given as the full path from the root, not just the code 1001.
    insertAccount(*db, {.parent = pathId({"1", "1001"}), .code = QStringLiteral("100101"),
                        .name = QStringLiteral("人民币现金")});
    insertAccount(*db, {.parent = QStringLiteral("1"), .code = QStringLiteral("10011"), .name = QStringLiteral("备用金")});
    insertAccount(*db, {.code = QStringLiteral("6"), .name = QStringLiteral("损益"), .detail = false});
    insertAccount(*db, {.parent = QStringLiteral("6"), .code = QStringLiteral("6602"), .name = QStringLiteral("管理费用"),
                        .detail = false});
    return db;
}

} // namespace

// Runs widget tests on a live window. Qt Test calls init before each slot and cleanup after it.
class CatanewUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Objects are built in dependency order. The work table is activated before the controller
    // uses it. cataExecute must succeed before the window is made from the controller.
    void init()
    {
        // The counter gives each test its own file and database connection name.
        m_db = makeBook(m_dir, QStringLiteral("catanew%1").arg(++m_books));
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_vta12 = std::make_unique<WorkTable>(QStringLiteral("vta12"), CatanewController::vta12Fields());
        m_vta12->activate();
        m_controller = std::make_unique<CatanewController>(*m_db, *m_prompter, QStringLiteral("0000"), *m_vta12);
        QVERIFY(m_controller->cataExecute());
        m_window = std::make_unique<Tfrmcatanew>(*m_controller);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Tear-down runs in reverse of construction: the window holds the controller, and the
    // controller holds the database and work table.
    void cleanup()
    {
        m_window.reset();
        m_controller.reset();
        m_vta12.reset();
        m_db.reset();
    }

    void openWindowShowsTheTreeAndTheFirstNodesAccounts()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("会计科目"));
        QTreeWidget *tree = m_window->tree();
        // The two roots are 1 and 6. The first is selected when the window opens.
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("1_资产"));
        QTreeWidgetItem *cash = findItem(tree, QStringLiteral("1001_库存现金"));
        QVERIFY(cash);
        // 10011 sorts between 1001 and its child, and still hides nothing.
        QCOMPARE(cash->childCount(), 1);
        QCOMPARE(cash->child(0)->text(0), QStringLiteral("100101_人民币现金"));
        // A node with children and a detail leaf get different icons, so their cache keys differ.
        QVERIFY(cash->icon(0).cacheKey() != cash->child(0)->icon(0).cacheKey());
        QCOMPARE(m_window->grid()->model()->rowCount(), 3);
        QCOMPARE(m_window->grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("上级编码"));
        QCOMPARE(m_window->ck1()->text(), QStringLiteral("只显示下一级科目"));
        // Ticking the box changes its caption and switches the controller to listing all
        // descendants.
        m_window->ck1()->setChecked(true);
        QCOMPARE(m_window->ck1()->text(), QStringLiteral("显示所有下级科目"));
        QVERIFY(m_controller->showAllDescendants());

        // A click on a node lists its accounts.
        tree->setCurrentItem(cash);
        QCOMPARE(m_controller->currentNode()->pid, testbooks::pathId({"1", "1001"}));
        // With all descendants shown, selecting 1001 gives two rows, against three for node 1.
        QCOMPARE(m_window->grid()->model()->rowCount(), 2);
    }

    void addingADetailAccountShowsItInTheTree()
    {
        m_window->tree()->setCurrentItem(findItem(m_window->tree(), QStringLiteral("6602_管理费用")));
        // Adding a detail account enters edit mode with one new row. The parent code in column 1
        // is filled in and read-only; the code cell stays editable.
        m_window->action(QStringLiteral("addmxcata"))->trigger();
        QVERIFY(m_controller->isEditMode());
        QAbstractItemModel *model = m_window->grid()->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("6602"));
        QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));

        // The code through the grid's model, the name still in its editor when saving.
        QVERIFY(model->setData(model->index(0, 2), QStringLiteral("660232")));
        QApplication::setActiveWindow(m_window.get());
        const QModelIndex name = model->index(0, 3);
        m_window->grid()->setCurrentIndex(name);
        m_window->grid()->edit(name);
        auto *editor = qobject_cast<QLineEdit *>(m_window->grid()->indexWidget(name));
        QVERIFY(editor);
        editor->setText(QStringLiteral("咨询费"));
        m_window->action(QStringLiteral("savecata"))->trigger();

        QCOMPARE(m_prompter->last().text, QStringLiteral("保存完毕！"));
        QVERIFY(!m_controller->isEditMode());
        QTreeWidgetItem *added = findItem(m_window->tree(), QStringLiteral("660232_咨询费"));
        QVERIFY(added);
        QCOMPARE(added->parent()->text(0), QStringLiteral("6602_管理费用"));
        // After the save the tree keeps the parent selected rather than the new node.
        QCOMPARE(m_window->tree()->currentItem()->text(0), QStringLiteral("6602_管理费用"));
        const auto saved = m_db->queryOne(QStringLiteral("select * from a12 where a1202=")
                                          + sqlText(testbooks::pathId({"6", "6602", "660232"})));
        QVERIFY(saved);
        // a1207 is the column the lookup test filters on to get the two detail accounts, so the
        // new account is stored with that flag set.
        QCOMPARE(saved->integer(QStringLiteral("a1207")), 1);
    }

    void itemCellsOfferTheClassPickList()
    {
        // Adds a second item class, 01, directly in the table. The refresh is needed so the window
        // reloads classes before the new row is added.
        m_db->exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1404,a1405,a1406,a1407,a1408,a1409,a1410,a1411,a1412,"
                                  "a1413,a1414,a1415,a1416,a1417,a1418,a1419,a1420,a1421,a1422,a1423,a1424) "
                                  "values('','01','01','kh','客户',2,'','','','','','','','','','','','','','','',")
                   + m_db->dateLiteral(QDate(2015, 3, 1)) + QStringLiteral(",0,0)"));
        m_window->action(QStringLiteral("refeshcata"))->trigger();
        m_window->tree()->setCurrentItem(findItem(m_window->tree(), QStringLiteral("6602_管理费用")));
        m_window->action(QStringLiteral("addmxcata"))->trigger();
        QAbstractItemModel *model = m_window->grid()->model();
        QApplication::setActiveWindow(m_window.get());
        const QModelIndex item1 = model->index(0, 5);
        m_window->grid()->setCurrentIndex(item1);
        m_window->grid()->edit(item1);
        auto *combo = qobject_cast<QComboBox *>(m_window->grid()->indexWidget(item1));
        QVERIFY(combo);
        // The pick list has one entry before the class, so 01_客户 is at index 1.
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(1), QStringLiteral("01_客户"));
    }

    void rightsDisableButtonsAndTitlesSort()
    {
        // Clearing one right and re-running cataExecute reapplies the user's rights to the
        // toolbar. Delete is disabled; save stays enabled.
        setrightflag(*m_db, QStringLiteral("0000"), QStringLiteral("101040105"), false);
        QVERIFY(m_controller->cataExecute());
        QVERIFY(!m_window->action(QStringLiteral("delcata"))->isEnabled());
        QVERIFY(m_window->action(QStringLiteral("savecata"))->isEnabled());
        QVERIFY(m_window->action(QStringLiteral("inputcata"))->menu());
        QCOMPARE(m_window->action(QStringLiteral("pastecata"))->toolTip(), QStringLiteral("从EXCEL复制粘贴"));

        QHeaderView *header = m_window->grid()->horizontalHeader();
        // Clicks five pixels into header section 3. Sorting by that column marks its title with an
        // arrow.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
        QCOMPARE(m_window->grid()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("名称↓"));
    }

    void pickerDoubleClickClosesWithOk()
    {
        // Setting a field name makes a double click on a grid row close the window as accepted.
        // The chosen account is then row 1 of the work table.
        m_controller->setFldname(QStringLiteral("a0505name"));
        QTableView *grid = m_window->grid();
        const QModelIndex cell = grid->model()->index(1, 2);
        const QRect rect = grid->visualRect(cell);
        // An item view takes a double click only on the cell the press before it hit.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(m_window->result(), int(QDialog::Accepted));
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_controller->currentAccount()->code, m_vta12->text(1, "a1203"));
    }

    void filterDialogTicksItsBoxes()
    {
        CatafilterDialog dialog;
        Tfrmcatafilter window(dialog);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *from = window.findChild<QLineEdit *>(QStringLiteral("edtfrom"));
        auto *to = window.findChild<QLineEdit *>(QStringLiteral("edtto"));
        auto *range = window.findChild<QCheckBox *>(QStringLiteral("ck1"));
        auto *level = window.findChild<QLineEdit *>(QStringLiteral("edtlevel"));
        // The from box drops the quote, and typing into the to box ticks the range box. The level
        // box keeps only the digit, so "a3" becomes "3".
        QTest::keyClicks(from, QStringLiteral("1'0"));
        QCOMPARE(from->text(), QStringLiteral("10"));
        QVERIFY(!range->isChecked());
        QTest::keyClicks(to, QStringLiteral("2"));
        QVERIFY(range->isChecked());
        QTest::keyClicks(level, QStringLiteral("a3"));
        QCOMPARE(dialog.level(), QStringLiteral("3"));
        // ck4 is ticked by this point, after the level was typed.
        QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("ck4"))->isChecked());
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btnok")), Qt::LeftButton);
        QVERIFY(dialog.isAccepted());
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    // Both dialogs are built on their own and shown through their windows, apart from the main
    // account window.
    void lookcataAndFindcataWindows()
    {
        WorkTable vtlookcata(QStringLiteral("vtlookcata"), CatanewController::vta12Fields());
        LookcataDialog look(vtlookcata);
        // The query selects the two detail accounts ordered by a1202. Row 1 holds 100101, whose
        // a1205 joins the parent and own names.
        look.fill(*m_db, QStringLiteral("select * from a12 where a1207=1 order by a1202"));
        Tfrmlookcata lookWindow(look);
        lookWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lookWindow));
        QCOMPARE(lookWindow.grid()->model()->rowCount(), 2);
        lookWindow.grid()->setCurrentIndex(lookWindow.grid()->model()->index(1, 1));
        // Return on the grid accepts the dialog with the current row as the choice.
        QTest::keyClick(lookWindow.grid(), Qt::Key_Return);
        QVERIFY(look.isAccepted());
        QCOMPARE(look.chosenRow(), 1);
        QCOMPARE(vtlookcata.text(1, "a1205"), QStringLiteral("100101_库存现金/人民币现金"));

        ScriptedPrompter prompter;
        FindcataDialog find(prompter);
        find.setTree(m_controller->tree());
        QList<int> found;
        connect(&find, &FindcataDialog::found, this, [&found](int index) { found.append(index); });
        Tfrmfindcata findWindow(find);
        findWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&findWindow));
        // Three Next clicks give three hits, each one an index into the controller's tree list.
        // The first is the 1001 node.
        QTest::keyClicks(findWindow.findChild<QLineEdit *>(QStringLiteral("edtkey")), QStringLiteral("1001"));
        auto *next = findWindow.findChild<QPushButton *>(QStringLiteral("btnnext"));
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(found.size(), 3);
        QCOMPARE(m_controller->tree().at(found[0]).text, QStringLiteral("1001_库存现金"));
    }

private:
    // One temporary folder holds every book of the run, and m_books keeps their file names apart.
    QTemporaryDir m_dir;
    int m_books = 0;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<WorkTable> m_vta12;
    std::unique_ptr<CatanewController> m_controller;
    std::unique_ptr<Tfrmcatanew> m_window;
};

// Creates the application object the widgets need and runs the private slots as tests. The moc
// include builds the Q_OBJECT class declared in this file.
QTEST_MAIN(CatanewUiTest)
#include "catanew_uitest.moc"
