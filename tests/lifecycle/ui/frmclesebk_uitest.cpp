// The closing window on a real (offscreen) display: it mirrors the controller's view, its buttons
// run the controller's commands, and it does not block the main window.
#include "app/scriptedprompter.h"
#include "lifecycle/ui/frmclesebk.h"
#include "lifecycle/yearclose.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "support/bookrows.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {

// Returns a cell's display text read through the grid's model, so each check sees what the view
// shows rather than the controller's raw values.
QString cell(QTableView *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

} // namespace

class FrmclesebkUiTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every test slot, so each slot gets a new book with two first-level
    // accounts, each holding one detail account. The openings are 100 on 1001 and -100 on 4001, so
    // the opening balances balance. The controller's view is built for that book before the window
    // is made.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The counter gives each slot its own file and Db name (close1, close2, …), because all of
        // them share one temporary directory.
        const QString name = QStringLiteral("close%1").arg(++m_books);
        m_db = std::make_unique<Db>(name);
        DbParams params = accessParams(m_dir.filePath(name + QStringLiteral(".mdb")));
        params.createFile = true;
        m_db->open(params);
        creataccessdata(*m_db);
        const QString start = m_db->dateLiteral(QDate(2015, 3, 1));
        m_db->exec(QStringLiteral("insert into a11 (a1101,a1102,a1103,a1104,a1105,a1106,a1107,a1108,a1109,a1110,a1111,"
                                  "a1112) values(")
                   + start + QStringLiteral(",'测试公司','','','','','','','','','','')"));
        // Only the leaf accounts are detail accounts, so the grid shows 1001 and 4001 plus the
        // total row: three rows in all.
        for (const auto &[path, name, detail] : {std::tuple{"1", "资产", false}, std::tuple{"1/1001", "库存现金", true},
                                                 std::tuple{"4", "权益", false}, std::tuple{"4/4001", "实收资本", true}}) {
            const QString id = testbooks::pathOf(path);
            testbooks::insertAccount(*m_db, {.parent = testbooks::parentId(id),
                                             .code = testbooks::codeOf(id),
                                             .name = QString::fromUtf8(name),
                                             .detail = detail});
        }
        // The sign gives the side: 100 shows as 100.00 on the debit side, and -100 shows as 贷 on
        // the 4001 row.
        for (const auto &[account, amount] : {std::pair{"1/1001", "100"}, std::pair{"4/4001", "-100"}}) {
            const QString id = testbooks::pathOf(account);
            m_db->exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,a1508,a1509,a1510,a1511,"
                                      "a1512,a1513,a1514) values('2015-03-01┌%1┐┌┐┌┐',%2,'%1','','','',%3,0,0,0,0,0,'',%2)")
                           .arg(id, start, QString::fromLatin1(amount)));
        }

        // The view is built first, so the window binds to a controller whose rows already exist.
        m_controller = std::make_unique<ClesebkController>(*m_db, m_prompter);
        QVERIFY(m_controller->closebkExecute(QDate(2015, 3, 1)));
        m_window = std::make_unique<Tfrmclesebk>(*m_controller);
        m_window->showWindow();
        // Waits until the offscreen window is laid out and shown, so the later mouse click lands
        // on a real viewport position.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Destroys the objects in reverse order of dependency: the window holds the controller, and
    // the controller holds the Db. The prompter is a member that lives across every slot, so its
    // records are cleared here.
    void cleanup()
    {
        m_window.reset();
        m_controller.reset();
        m_db.reset();
        m_prompter.clear();
    }

    void windowMirrorsTheViewWithoutBlocking()
    {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("年末结账"));
        // The window is not modal and no modal widget is active, so the main window stays usable
        // while this one is open.
        QVERIFY(!m_window->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        QTableView *grid = m_window->grid();
        const QStringList captions = {"年度", "科目编码", "科目名称", "借/贷", "年初余额", "借方金额",
                                      "贷方金额", "借/贷", "年末余额", "是否结转余额", "年末结账"};
        QCOMPARE(grid->model()->columnCount(), captions.size());
        for (int c = 0; c < captions.size(); ++c)
            QCOMPARE(grid->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(cell(grid, 0, 1), QStringLiteral("1001"));
        QCOMPARE(cell(grid, 0, 4), QStringLiteral("100.00"));
        QCOMPARE(cell(grid, 1, 3), QStringLiteral("贷"));
        // A new book has no carry marks, so every account row starts at ×. The total row has no
        // mark at all.
        QCOMPARE(cell(grid, 1, 9), QStringLiteral("×"));
        QCOMPARE(cell(grid, 2, 2), QStringLiteral("合计"));
        QCOMPARE(cell(grid, 2, 9), QString());
        // The grid cannot be edited; marks change only through the actions.
        QVERIFY(grid->editTriggers() == QAbstractItemView::NoEditTriggers);

        // "全部结转余额" sits in the drop-down menu of the carry button.
        QAction *carry = m_window->action(QStringLiteral("carry"));
        QAction *carryall = m_window->action(QStringLiteral("carryall"));
        QVERIFY(carry && carryall);
        // Finds the tool button that shows the carry action. With MenuButtonPopup a click runs
        // carry, and the arrow opens the menu holding carryall.
        QToolButton *button = nullptr;
        for (QToolButton *b : m_window->findChildren<QToolButton *>()) {
            if (b->defaultAction() == carry)
                button = b;
        }
        QVERIFY(button);
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        QVERIFY(carry->menu() && carry->menu()->actions().contains(carryall));
    }

    void buttonsMarkCloseAndExit()
    {
        QTableView *grid = m_window->grid();
        // carryall marks both account rows √ and leaves the total row unmarked.
        m_window->action(QStringLiteral("carryall"))->trigger();
        QCOMPARE(cell(grid, 0, 9), QStringLiteral("√"));
        QCOMPARE(cell(grid, 1, 9), QStringLiteral("√"));

        // A click on the second row makes it current; the do-not-carry button clears its mark.
        const QRect rect = grid->visualRect(grid->model()->index(1, 2));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
        // The click moves the controller's current row, which is the row that nocarry and carry
        // act on.
        QCOMPARE(m_controller->vtjz().currentRow(), 1);
        m_window->action(QStringLiteral("nocarry"))->trigger();
        QCOMPARE(cell(grid, 1, 9), QStringLiteral("×"));
        m_window->action(QStringLiteral("carry"))->trigger();
        QCOMPARE(cell(grid, 1, 9), QStringLiteral("√"));

        // Scripts a yes for the confirmation that closeyear asks before it carries anything.
        m_prompter.answer(true);
        m_window->action(QStringLiteral("closeyear"))->trigger();
        QCOMPARE(m_prompter.last().text, ClesebkController::closedMessage());
        // Column 10 shows "1" on each closed account and stays empty on the total row.
        QCOMPARE(cell(grid, 0, 10), QStringLiteral("1"));
        QCOMPARE(cell(grid, 1, 10), QStringLiteral("1"));
        QCOMPARE(cell(grid, 2, 10), QString());

        // exitclose hides the window and does not destroy it, so cleanup still owns and deletes
        // it.
        m_window->action(QStringLiteral("exitclose"))->trigger();
        QVERIFY(!m_window->isVisible());
    }

private:
    // One temporary directory serves the whole test object and is removed when the object is
    // destroyed.
    QTemporaryDir m_dir;
    int m_books = 0;
    ScriptedPrompter m_prompter;
    std::unique_ptr<Db> m_db;
    std::unique_ptr<ClesebkController> m_controller;
    std::unique_ptr<Tfrmclesebk> m_window;
};

// Creates the QApplication and runs every private slot, each one framed by init and cleanup.
QTEST_MAIN(FrmclesebkUiTest)
#include "frmclesebk_uitest.moc"
