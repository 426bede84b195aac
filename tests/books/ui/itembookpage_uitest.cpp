// The "辅助账" sub-page of the main window on a display: the item tree, a double click opening the
// item detail ledger, "辅助科目账" through its dialog, the current line's voucher, and the widths
// saved for the item grid's own layout.
#include "app/scriptedprompter.h"
#include "app/worktablemodel.h"
#include "books/bookcommands.h"
#include "books/bookpage.h"
#include "books/itembookfixture.h"
#include "books/itembookpage.h"
#include "books/itemcatabookopt.h"
#include "shell/maincontroller.h"
#include "shell/ui/frmmain.h"
#include "storage/bookconnections.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// As in the account page test, one book, controller and window serve both slots; the item page is
// made current once in initTestCase.
class ItemBookPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void treeLedgerAndAccountLedger();
    void widthsAreSavedForTheItemGrid();

private:
    // Both widgets are looked up by object name inside the window on every call, rather than kept
    // in members.
    QTreeWidget *tree() const { return m_window->findChild<QTreeWidget *>(QStringLiteral("tvbkitem")); }
    QTableView *grid() const { return m_window->findChild<QTableView *>(QStringLiteral("dbgrdbkitem")); }

    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<Tfrmmain> m_window;
};

void ItemBookPageTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("CORVANE_INI", m_dir.filePath(QStringLiteral("mycw.ini")).toLocal8Bit());
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_controller = std::make_unique<MainController>(*m_prompter, SettingsFile());
    DbParams params = accessParams(m_dir.filePath(QStringLiteral("book.mdb")));
    params.createFile = true;
    Db &db = m_controller->dmdata().mycon();
    db.open(params);
    creataccessdata(db);
    itembookfixture::fill(db);
    OpenedBook opened;
    opened.params = params;
    opened.buildbookdate = QDate(2015, 3, 1);
    m_controller->session().open(opened);
    m_controller->dmdata().activetable();
    m_controller->commands().setEnabled(m_controller->commands().names(QStringLiteral("book")), true);
    m_controller->session().setPickerValue(QStringLiteral("dtpbkitem1"), itembookfixture::kFrom);
    m_controller->session().setPickerValue(QStringLiteral("dtpbkitem2"), itembookfixture::kTo);

    m_window = std::make_unique<Tfrmmain>(*m_controller);
    // The window is sized before it is shown, so the grid has room when it is first laid out.
    m_window->resize(1400, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Main page 1, then tab 1 of pcbook, shows the item page. isItemPageShown must be true,
    // because the width test below relies on the item page being the one shown.
    m_window->pages()->setCurrentIndex(1);
    auto *books = m_window->findChild<QTabWidget *>(QStringLiteral("pcbook"));
    QVERIFY(books);
    books->setCurrentIndex(1);
    QVERIFY(m_controller->books().isItemPageShown());
}

void ItemBookPageTest::cleanupTestCase()
{
    m_window.reset();
    m_controller.reset();
    m_prompter.reset();
}

void ItemBookPageTest::treeLedgerAndAccountLedger()
{
    QVERIFY(tree());
    QCOMPARE(tree()->parentWidget(), m_window->pageArea(QStringLiteral("bkitemtree")));
    // bkreitemtree fills the tree with three classes. An item shows code_name and [class]; the
    // steel item also shows its unit and its specification.
    QVERIFY(m_controller->commands().trigger(QStringLiteral("bkreitemtree")));
    QCOMPARE(tree()->topLevelItemCount(), 3);
    QCOMPARE(tree()->topLevelItem(0)->text(0), QStringLiteral("01_客户[往来]"));
    QTreeWidgetItem *steel = tree()->topLevelItem(1)->child(0);
    QCOMPARE(steel->text(0), QStringLiteral("0301_钢板[存货][吨][Q235]"));

    // A class is no detail item.
    tree()->setCurrentItem(tree()->topLevelItem(0));
    QVERIFY(m_controller->commands().trigger(QStringLiteral("lookitembk")));
    QCOMPARE(m_prompter->texts().last(), QStringLiteral("请选择左边的辅助明细项目！"));

    // A double click on a detail item opens its ledger.
    QTreeWidgetItem *customer = tree()->topLevelItem(0)->child(0);
    tree()->setCurrentItem(customer);
    Q_EMIT tree()->itemDoubleClicked(customer, 0);
    QCOMPARE(m_window->captionLabel(QStringLiteral("lbbkitem"))->text(),
             QStringLiteral("0101_客户/甲公司[往来][2015-03-15至2015-04-30]"));
    QVERIFY(grid()->model());
    // Thirteen rows, the last of which (row 12) holds the total in column 3.
    QCOMPARE(grid()->model()->rowCount(), 13);
    QCOMPARE(grid()->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("会计科目"));
    QCOMPARE(grid()->model()->index(12, 3).data().toString(), QStringLiteral("总计："));
    // Making row 1 current makes its voucher the page's current voucher number.
    grid()->setCurrentIndex(grid()->model()->index(1, 0));
    QCOMPARE(m_controller->books().itemPage().currentVoucherNumber(), QStringLiteral("201504000001"));

    // 辅助科目账: the dialog lists the accounts of the item's class; the second is 2203.
    m_prompter->answerDialog([](DialogController &d) {
        auto &dialog = static_cast<ItemcatabookoptDialog &>(d);
        QCOMPARE(dialog.accountTexts().size(), 3);
        dialog.pressOk(); // nothing chosen: refused, the dialog stays
        dialog.select(1);
        dialog.pressOk();
    });
    QVERIFY(m_controller->commands().trigger(QStringLiteral("itemcatabk")));
    // contains is used instead of last because the refusal is not the last text the prompter
    // records.
    QVERIFY(m_prompter->texts().contains(QStringLiteral("请选择明细科目！")));
    // The caption is the account, then the item with its class in parentheses, then the period.
    QCOMPARE(m_window->captionLabel(QStringLiteral("lbbkitem"))->text(),
             QStringLiteral("2203_预收账款(0101_甲公司[往来])[2015-03-15至2015-04-30]"));
    QCOMPARE(grid()->model()->rowCount(), 4);
    QCOMPARE(grid()->model()->index(1, 7).data().toString(), QStringLiteral("500.00"));
}

void ItemBookPageTest::widthsAreSavedForTheItemGrid()
{
    // The account page shows a book of its own; saving on the item page stores the item layout.
    m_controller->books().bookPage().buildLayout(QStringLiteral("daybook"));
    // Resizing section 3 reaches the item page's widths, not the account page's.
    grid()->horizontalHeader()->resizeSection(3, 211);
    QCOMPARE(m_controller->books().itemPage().columnWidths().at(3), 211);
    QVERIFY(m_controller->commands().trigger(QStringLiteral("savebkwidth")));
    QCOMPARE(m_prompter->texts().last(), QStringLiteral("保存完毕！"));
    Db &db = m_controller->dmdata().mycon();
    // The a13 row for layout 'itemcatabook' and column 3 holds 211.
    QCOMPARE(db.queryOne(QStringLiteral("select a1304 from a13 where a1302='itemcatabook' and a1303=3"))->integer(0), 211);
    // No row is stored for the day book, so the save wrote only the item page's layout.
    QVERIFY(!db.queryOne(QStringLiteral("select a1304 from a13 where a1302='daybook'")));
}

QTEST_MAIN(ItemBookPageTest)
#include "itembookpage_uitest.moc"
