// The "科目账" sub-page of the main window on a display: the tree, the grid with its row colours and
// saved widths, the caption, and a double click on a node opening the ledger.
#include "shell/maincontroller.h"
#include "books/bookcommands.h"
#include "app/scriptedprompter.h"
#include "shell/ui/frmmain.h"
#include "app/worktablemodel.h"
#include "books/bookfixture.h"
#include "books/bookpage.h"
#include "books/dlbookopt.h"
#include "books/ui/bookcatapage.h"
#include "books/ui/itembookdialogs.h"
#include "support/gridcheck.h"
#include "storage/bookidentity.h"
#include "storage/bookconnections.h"
#include "storage/bookschema.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// One book, controller and window are built in initTestCase and shared by every slot. Qt runs the
// slots in declaration order, so the large-font check runs before widthsAreSavedFromTheGrid stores
// any widths.
class BookCataPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void treeAndLedgerFollowTheController();
    void noFigureIsCutOffInALargeFont(); // before any widths are saved: saved widths win
    void widthsAreSavedFromTheGrid();
    void signDialogFollowsItsController();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainController> m_controller;
    // The window is built from the controller and the controller from the prompter;
    // cleanupTestCase releases them in the opposite order.
    std::unique_ptr<Tfrmmain> m_window;
};

void BookCataPageTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The variable is set before MainController is built, so its settings point into the temporary
    // directory.
    qputenv("CORVANE_INI", m_dir.filePath(QStringLiteral("mycw.ini")).toLocal8Bit());
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_controller = std::make_unique<MainController>(*m_prompter, SettingsFile());
    DbParams params = accessParams(m_dir.filePath(QStringLiteral("book.mdb")));
    params.createFile = true;
    Db &db = m_controller->dmdata().mycon();
    db.open(params);
    // creataccessdata creates the tables and bookfixture::fill adds the records the tree and
    // ledgers below show.
    creataccessdata(db);
    bookfixture::fill(db);
    // As after a login: the book open, the working tables open, the book commands enabled.
    OpenedBook opened;
    opened.params = params;
    // The build date matches the start of the period set on the pickers below.
    opened.buildbookdate = QDate(2015, 3, 1);
    m_controller->session().open(opened);
    m_controller->dmdata().activetable();
    // Every command in the "book" group is enabled, so trigger can run bkrecatatree, btxsbook,
    // dlbook and savebkwidth.
    m_controller->commands().setEnabled(m_controller->commands().names(QStringLiteral("book")), true);
    // March to April 2015 is the period that appears in the ledger caption checked below.
    m_controller->session().setPickerValue(QStringLiteral("dtpbk1"), QDate(2015, 3, 1));
    m_controller->session().setPickerValue(QStringLiteral("dtpbk2"), QDate(2015, 4, 30));

    m_window = std::make_unique<Tfrmmain>(*m_controller);
    m_window->show();
    // Waiting for exposure gives the window real geometry before widths are measured and the
    // viewport is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void BookCataPageTest::cleanupTestCase()
{
    m_window.reset();
    m_controller.reset();
    m_prompter.reset();
}

void BookCataPageTest::treeAndLedgerFollowTheController()
{
    BookCataPage *page = m_window->bookCataPage();
    QVERIFY(page);
    QTreeWidget *tree = page->tree();
    QCOMPARE(tree->objectName(), QStringLiteral("tvbk"));
    QCOMPARE(tree->parentWidget(), m_window->pageArea(QStringLiteral("bktree")));
    QCOMPARE(page->grid()->parentWidget(), m_window->pageArea(QStringLiteral("bk")));
    // The tree stays empty until bkrecatatree fills it.
    QCOMPARE(tree->topLevelItemCount(), 0);

    // The tree gets three roots. The second child of 1_资产 is 1002, and 1002's child shows its item
    // class in parentheses.
    QVERIFY(m_controller->commands().trigger(QStringLiteral("bkrecatatree")));
    QCOMPARE(tree->topLevelItemCount(), 3);
    QTreeWidgetItem *assets = tree->topLevelItem(0);
    QCOMPARE(assets->text(0), QStringLiteral("1_资产"));
    QTreeWidgetItem *bank = assets->child(1);
    QCOMPARE(bank->text(0), QStringLiteral("1002_银行存款"));
    QCOMPARE(bank->child(0)->text(0), QStringLiteral("100201_工行(02_往来单位)"));

    // Picking a node and double-clicking it opens its ledger.
    tree->setCurrentItem(bank);
    // Setting the widget's current item moves the controller's current node to the same account.
    QCOMPARE(m_controller->books().bookPage().currentNode()->id, QStringLiteral("1002"));
    // Emitting the signal runs the page's double-click handling without any mouse events.
    Q_EMIT tree->itemDoubleClicked(bank, 0);
    QCOMPARE(m_window->captionLabel(QStringLiteral("lbbk"))->text(),
             QStringLiteral("1002_银行存款[总分类][2015-03-01至2015-04-30]"));
    QTableView *grid = page->grid();
    QVERIFY(grid->model());
    QCOMPARE(grid->model()->rowCount(), 9);
    QCOMPARE(grid->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("余额"));
    // In row 6, column 8 is the balance column whose header is checked just above.
    QCOMPARE(grid->model()->index(6, 8).data().toString(), QStringLiteral("11,900.00"));
    QVERIFY(grid->columnWidth(4) >= 130); // the layout's width at least
    QVERIFY(grid->editTriggers() == QAbstractItemView::NoEditTriggers);

    // Row colours: the opening row, the month rows, and an entry in the column colour.
    BookPageController &controller = m_controller->books().bookPage();
    // The controller marks each row, and rowColor turns the mark into a colour: row 0 is the
    // opening row, row 3 is a month row, and row 1, a plain entry, gets an invalid colour, meaning
    // no background of its own.
    QCOMPARE(BookCataPage::rowColor(int(controller.rowMark(0))), QColor(227, 191, 155));
    QCOMPARE(BookCataPage::rowColor(int(controller.rowMark(3))), QColor(203, 221, 162));
    QVERIFY(!BookCataPage::rowColor(int(controller.rowMark(1))).isValid());
    // The window is enlarged and page 1 made current so the grid is visible and laid out before
    // the grab; qWait gives it time to paint.
    m_window->resize(1400, 900);
    m_window->pages()->setCurrentIndex(1);
    QTest::qWait(50);
    QVERIFY(grid->isVisible());
    // The current row shows selected; the coloured rows are looked at while another row is current.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QVERIFY(grid->selectionModel()->isRowSelected(1, QModelIndex()));
    QImage shot = grid->viewport()->grab().toImage();
    const QRect opening = grid->visualRect(grid->model()->index(0, 3));
    // The pixel is taken at the cell's centre, one pixel above its bottom edge, where the row
    // colour shows rather than the text.
    QCOMPARE(QColor(shot.pixel(opening.center().x(), opening.bottom() - 1)), QColor(227, 191, 155));
    const QRect month = grid->visualRect(grid->model()->index(3, 2));
    QCOMPARE(QColor(shot.pixel(month.center().x(), month.bottom() - 1)), QColor(203, 221, 162));

    // The day book needs no node.
    QVERIFY(m_controller->commands().trigger(QStringLiteral("btxsbook")));
    QCOMPARE(grid->model()->rowCount(), 10);
    QCOMPARE(grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("会计科目"));
    QVERIFY(grid->columnWidth(4) >= 238);

    // The multi-column ledger: the ledger's columns, then one per sub-account.
    tree->setCurrentItem(bank);
    m_prompter->answerDialog([](DialogController &dialog) { static_cast<DlbookoptDialog &>(dialog).pressOk(); });
    QVERIFY(m_controller->commands().trigger(QStringLiteral("dlbook")));
    QCOMPARE(m_prompter->pendingAnswers(), 0);
    // Ten columns: the ledger's nine, then one for 1002's single sub-account, 100201.
    QCOMPARE(grid->model()->columnCount(), 10);
    QCOMPARE(grid->model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("100201_工行"));
    QCOMPARE(grid->model()->index(1, 9).data().toString(), QStringLiteral("1,000.00"));
    QVERIFY(grid->columnWidth(9) >= 68);
}

void BookCataPageTest::widthsAreSavedFromTheGrid()
{
    BookCataPage *page = m_window->bookCataPage();
    QVERIFY(m_controller->commands().trigger(QStringLiteral("btxsbook")));
    // Resizing the header section reaches the controller's columnWidths straight away, without any
    // save.
    page->grid()->horizontalHeader()->resizeSection(5, 222);
    QCOMPARE(m_controller->books().bookPage().columnWidths().at(5), 222);
    QVERIFY(m_controller->commands().trigger(QStringLiteral("savebkwidth")));
    QCOMPARE(m_prompter->texts().last(), QStringLiteral("保存完毕！"));
    // Building another layout and then the day book again makes the width come back from what was
    // saved, not from the grid's current state.
    m_controller->books().bookPage().buildLayout(QStringLiteral("monbook"));
    m_controller->books().bookPage().buildLayout(QStringLiteral("daybook"));
    QCOMPARE(page->grid()->columnWidth(5), 222);
}

void BookCataPageTest::noFigureIsCutOffInALargeFont()
{
    BookCataPage *page = m_window->bookCataPage();
    QTableView *grid = page->grid();
    const QFont normal = grid->font();
    QFont large = normal;
    // At 22 pixels the figures are wider than the layout widths were made for.
    large.setPixelSize(22);
    grid->setFont(large);
    BookPageController &controller = m_controller->books().bookPage();
    QVERIFY(m_controller->commands().trigger(QStringLiteral("bkrecatatree")));
    const struct {
        const char *command;
        const char *account;
    } books[] = {{"lookbk", "1002"}, {"zzbook", "1002"}, {"btxsbook", ""}, {"cashxsbook", "1001"}, {"bankxsbook", "100201"}};
    for (const auto &book : books) {
        if (*book.account)
            controller.selectNode(controller.tree().findText(QString::fromLatin1(book.account) + QLatin1Char('_')));
        QVERIFY2(m_controller->commands().trigger(QString::fromLatin1(book.command)), book.command);
        // The short wait lets the grid settle its column widths before they are measured.
        QTest::qWait(20);
        QVERIFY2(grid->model() && grid->model()->rowCount() > 0, book.command);
        const QStringList cut = cutFigures(grid);
        // Whatever cutFigures reports goes into the failure message, together with the command's
        // name.
        QVERIFY2(cut.isEmpty(), qPrintable(QString::fromLatin1(book.command) + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
    }
    // The normal font is restored so the slots that follow measure with it.
    grid->setFont(normal);
}

void BookCataPageTest::signDialogFollowsItsController()
{
    DlbookoptDialog controller;
    // The choice is set before the window is built, so the window opens with the credit button
    // checked.
    controller.setChoice(1);
    Tfrmdlbookopt window(controller);
    QCOMPARE(window.windowTitle(), QStringLiteral("多栏账选项"));
    auto *debit = window.findChild<QRadioButton *>(QStringLiteral("rbjf0"));
    auto *credit = window.findChild<QRadioButton *>(QStringLiteral("rbjf1"));
    QVERIFY(debit && credit);
    QCOMPARE(debit->text(), QStringLiteral("多栏借方金额按正数显示，贷方按负数显示"));
    QVERIFY(credit->isChecked());
    // A click on the debit button writes back to the controller: choice becomes 0 and jf reads 1.
    debit->click();
    QCOMPARE(controller.choice(), 0);
    QCOMPARE(controller.jf(), 1);
    // The other way round: changing the controller checks the matching button in the window.
    controller.setChoice(1);
    QVERIFY(credit->isChecked());
    window.findChild<QPushButton *>(QStringLiteral("btnok"))->click();
    QVERIFY(controller.isAccepted());
}

QTEST_MAIN(BookCataPageTest)
#include "bookcatapage_uitest.moc"
