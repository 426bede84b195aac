// The statistics page on a display: the grid mirrors vtstat with the layout's captions, widths and
// alignments, the total row is grey, the caption label follows lbstat, and the main window's
// "统计分析" page carries it; the "账龄分析" dialog follows its controller and its grid has the
// interval's captions.
#include "app/datamodule.h"
#include "shell/maincontroller.h"
#include "books/bookcommands.h"
#include "app/scriptedprompter.h"
#include "app/session.h"
#include "shell/ui/frmmain.h"
#include "app/worktablemodel.h"
#include "books/accountstat.h"
#include "books/bkageopt.h"
#include "books/itembookfixture.h"
#include "books/statbook.h"
#include "books/ui/itembookdialogs.h"
#include "books/ui/statpage.h"
#include "support/gridcheck.h"
#include "masterdata/catafilter.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the statistics book once, through its own named connection; every slot then opens this
// file again.
void makeBook(const QString &path)
{
    Db db(QStringLiteral("statpage-maker"));
    DbParams params = accessParams(path);
    params.createFile = true;
    db.open(params);
    createBookTables(db);
    statbook::fill(db);
}

// Queues the answer to the next filter dialog: the account code range from..to, then OK.
void queueFilter(ScriptedPrompter &prompter, const QString &from, const QString &to)
{
    prompter.answerDialog([from, to](DialogController &d) {
        auto &dialog = static_cast<CatafilterDialog &>(d);
        dialog.setCodeFrom(from);
        dialog.setCodeTo(to);
        dialog.pressOk();
    });
}

// Sets the statistics period pickers to April 2026.
void setApril(Session &session)
{
    session.setPickerValue(QStringLiteral("dtpstat1"), QDate(2026, 4, 1));
    session.setPickerValue(QStringLiteral("dtpstat2"), QDate(2026, 4, 30));
}

} // namespace

// The slots share only the book file; each builds its own data module, session, controller and
// page.
class StatPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void gridMirrorsTheStatistics();
    void figuresFitALargeFont();
    void mainWindowCarriesThePage();
    void agingDialogAndGrid();

private:
    QTemporaryDir m_dir;
    QString m_book;
};

void StatPageTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_book = m_dir.filePath(QStringLiteral("stat.mdb"));
    makeBook(m_book);
}

void StatPageTest::gridMirrorsTheStatistics()
{
    Tdmdata dmdata;
    dmdata.mycon().open(accessParams(m_book));
    dmdata.activetable();
    Session session;
    setApril(session);
    ScriptedPrompter prompter;
    StatController controller(dmdata, session, prompter);
    QLabel lbstat;
    // The page is given the label and keeps its text equal to controller.lbstat(), as checked
    // below.
    StatPage page(controller, &lbstat);
    page.resize(900, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // A code range of 1 to 4999 takes in every account from 1_资产 to 4001_实收资本.
    queueFilter(prompter, QStringLiteral("1"), QStringLiteral("4999"));
    controller.catastatExecute();
    QTableView *grid = page.dbgrdstat();
    QCOMPARE(grid->objectName(), QStringLiteral("dbgrdstat"));
    QAbstractItemModel *model = grid->model();
    QVERIFY(model);
    // 1_资产 … 4001_实收资本 with figures (nine) and the total.
    QCOMPARE(model->rowCount(), 10);
    QCOMPARE(model->columnCount(), 8);
    const QStringList captions = {"序号", "科目编码及名称", "借/贷", "期初余额", "借方金额", "贷方金额", "借/贷", "余额"};
    // The layout's widths are the least a column gets; figures are never cut off.
    const QList<int> widths = {34, 180, 38, 108, 108, 108, 38, 108};
    for (int c = 0; c < 8; ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), captions[c]);
        // The column index is put in the failure message.
        QVERIFY2(grid->columnWidth(c) >= widths[c], qPrintable(QString::number(c)));
    }
    // The short wait lets the widths settle before cutFigures measures them.
    QTest::qWait(20);
    QCOMPARE(cutFigures(grid), QStringList());
    // Headers are centred. In the cells, the serial number is centred, the name is left-aligned
    // and amounts are right-aligned.
    QCOMPARE(grid->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const auto align = [model](int row, int column) {
        return Qt::Alignment(model->data(model->index(row, column), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(align(0, 0), Qt::AlignHCenter);
    QCOMPARE(align(0, 1), Qt::AlignLeft);
    QCOMPARE(align(0, 3), Qt::AlignRight);
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("1_资产"));
    QCOMPARE(model->data(model->index(9, 1)).toString(), QStringLiteral("总计："));
    const auto background = [model](int row, int column) {
        return model->data(model->index(row, column), Qt::BackgroundRole).value<QColor>();
    };
    // The total row is grey (192,192,192) in every column checked; an ordinary amount cell is
    // (223,231,222).
    QCOMPARE(background(9, 0), QColor(192, 192, 192));
    QCOMPARE(background(9, 7), QColor(192, 192, 192));
    QCOMPARE(background(0, 3), QColor(223, 231, 222));
    QVERIFY(!(model->flags(model->index(0, 3)) & Qt::ItemIsEditable));
    QCOMPARE(lbstat.text(), controller.lbstat());
    QVERIFY(lbstat.text().startsWith(QStringLiteral("科目统计[")));

    // A second run replaces vtstat; the grid follows it.
    queueFilter(prompter, QStringLiteral("2202"), QStringLiteral("2202"));
    controller.catastatExecute();
    QVERIFY(grid->model());
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->data(grid->model()->index(0, 1)).toString(), QStringLiteral("2202_应付账款"));
    QTest::qWait(20);

    // The widths shown are the ones "保存统计表宽" stores; a saved width is kept on the next run.
    for (int c = 0; c < 8; ++c)
        QCOMPARE(controller.columnWidths().value(c), grid->columnWidth(c));
    // Resizing a header section reaches the controller straight away, before any save.
    grid->horizontalHeader()->resizeSection(1, 321);
    QCOMPARE(controller.columnWidths().value(1), 321);
    controller.savestatwidthExecute();
    QCOMPARE(prompter.last().text, QStringLiteral("保存完毕！"));
    queueFilter(prompter, QStringLiteral("1"), QStringLiteral("4999"));
    // Running the full range again keeps column 1 at 321: the saved width wins over the default
    // one.
    controller.catastatExecute();
    QTest::qWait(20);
    QCOMPARE(grid->columnWidth(1), 321);
    QVERIFY(prompter.failures().isEmpty());
}

void StatPageTest::figuresFitALargeFont()
{
    Tdmdata dmdata;
    dmdata.mycon().open(accessParams(m_book));
    dmdata.activetable();
    Session session;
    setApril(session);
    ScriptedPrompter prompter;
    StatController controller(dmdata, session, prompter);
    // With no caption label the page still builds and fills its grid.
    StatPage page(controller, nullptr);
    QFont large = page.font();
    large.setPixelSize(22);
    page.setFont(large);
    page.resize(900, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    queueFilter(prompter, QStringLiteral("1"), QStringLiteral("4999"));
    controller.catastatExecute();
    QTest::qWait(20);
    QCOMPARE(cutFigures(page.dbgrdstat()), QStringList());
    // The layout's 108 pixels were made for a 9-point font: the amounts grow with the font.
    QVERIFY(page.dbgrdstat()->columnWidth(3) > 108);
}

void StatPageTest::mainWindowCarriesThePage()
{
    ScriptedPrompter prompter;
    // The main window's settings go to the temporary directory's mycw.ini.
    MainController main(prompter, SettingsFile(m_dir.filePath(QStringLiteral("mycw.ini"))));
    Tfrmmain window(main);
    // The statistics page is a child of the "stat" page area, created with the window.
    auto *page = window.pageArea(QStringLiteral("stat"))->findChild<StatPage *>();
    QVERIFY(page);
    QVERIFY(page->dbgrdstat());

    // The book is opened after the window exists, and the page still follows the controller's
    // later runs.
    main.dmdata().mycon().open(accessParams(m_book));
    main.dmdata().activetable();
    setApril(main.session());
    // A range of 1001 to 1001 gives one account row plus the total row.
    queueFilter(prompter, QStringLiteral("1001"), QStringLiteral("1001"));
    main.books().statPage().catastatExecute();
    QCOMPARE(page->dbgrdstat()->model()->rowCount(), 2);
    QCOMPARE(window.captionLabel(QStringLiteral("lbstat"))->text(), main.books().statPage().lbstat());
}

void StatPageTest::agingDialogAndGrid()
{
    const QString path = m_dir.filePath(QStringLiteral("aging.mdb"));
    {
        Db db(QStringLiteral("aging-maker"));
        DbParams params = accessParams(path);
        params.createFile = true;
        db.open(params);
        createBookTables(db);
        itembookfixture::fill(db);
    }
    Tdmdata dmdata;
    dmdata.mycon().open(accessParams(path));
    dmdata.activetable();
    // The session is given a function returning the fixed date 2015-04-30, and the book start is
    // set to 2015-03-01.
    Session session([] { return QDate(2015, 4, 30); });
    session.buildbookdate = QDate(2015, 3, 1);
    ScriptedPrompter prompter;
    StatController controller(dmdata, session, prompter);
    // The options dialog belongs to the controller, so the choices made in the window below (item
    // 1 checked, unit 元, interval 1年) are still in force when bookageExecute runs.
    BkageoptDialog &options = controller.agingDialog();
    {
        Tfrmaging dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("账龄分析"));
        auto *account = dialog.findChild<QLineEdit *>(QStringLiteral("edt1"));
        auto *item1 = dialog.findChild<QCheckBox *>(QStringLiteral("ck1"));
        auto *item2 = dialog.findChild<QCheckBox *>(QStringLiteral("ck2"));
        auto *unit = dialog.findChild<QCheckBox *>(QStringLiteral("ck3"));
        auto *interval = dialog.findChild<QComboBox *>(QStringLiteral("cbb1"));
        QVERIFY(account && item1 && item2 && unit && interval);
        // The interval box holds seven entries and starts on 1月.
        QCOMPARE(interval->count(), 7);
        QCOMPARE(interval->currentText(), QStringLiteral("1月"));
        QVERIFY(!item1->isEnabled());
        account->setText(QStringLiteral("1122"));
        // Return completes the account code to its full text, fills edt2 with the account's item
        // class, and enables only the first item box.
        QTest::keyClick(account, Qt::Key_Return);
        QVERIFY(item1->isEnabled());
        QVERIFY(!item2->isEnabled());
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edt2"))->text(), QStringLiteral("01_客户"));
        QCOMPARE(account->text(), QStringLiteral("1122_应收账款"));
        item1->click();
        QVERIFY(options.isItemChecked(1));
        // The unit box's text switches from 万元 to 元 on a click, and isTenThousands then reads
        // false.
        QCOMPARE(unit->text(), QStringLiteral("货币:万元"));
        unit->click();
        QCOMPARE(unit->text(), QStringLiteral("货币:元"));
        QVERIFY(!options.isTenThousands());
        // Entry 6 is the 1年 interval, which names column 2 of the grid as 1年以内.
        interval->setCurrentIndex(6);
        QCOMPARE(options.intervalText(), QStringLiteral("1年"));
    }

    StatPage page(controller, nullptr);
    page.resize(900, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The queued answer accepts the dialog with the choices already set in the window.
    prompter.answerDialog([](DialogController &d) { static_cast<BkageoptDialog &>(d).pressOk(); });
    controller.bookageExecute();
    QAbstractItemModel *model = page.dbgrdstat()->model();
    QVERIFY(model);
    // Ten columns, from the interval columns up to 合计 in column 9.
    QCOMPARE(model->columnCount(), 10);
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("1年以内"));
    QCOMPARE(model->headerData(9, Qt::Horizontal).toString(), QStringLiteral("合计"));
    // 甲公司 and 乙公司, then the total.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->data(model->index(2, 1)).toString(), QStringLiteral("总计："));
    // The prompter recorded no failures during the aging run.
    QVERIFY(prompter.failures().isEmpty());
}

QTEST_MAIN(StatPageTest)
#include "statpage_uitest.moc"
