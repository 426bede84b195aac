// The data and archive tabs on a display: the grid takes the report's widths and alignments, a
// column resized by the user is an unsaved change that leaving the tab asks about, the archive tab
// lists the month's archives when shown, and the dialogs Tfrmrepformatopt, Tfrmprtrepopt and
// Tfrmrepnote work their controllers.
#include "app/scriptedprompter.h"
#include "reports/reportarchive.h"
#include "reports/reportcommands.h"
#include "reports/reportcompute.h"
#include "reports/reportdata.h"
#include "reports/reportpage.h"
#include "reports/reportdialogs.h"
#include "reports/ui/reportdatapage.h"
#include "reports/ui/reportdialogs.h"
#include "shell/maincontroller.h"
#include "shell/ui/frmmain.h"
#include "storage/bookconnections.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// All tests share one window and one book made in initTestCase and run in declaration order. The
// archive test depends on the column width of 200 that the grid test stores.
class ReportDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void gridShowsTheLayoutAndLeavingTheTabAsksAboutChanges();
    void archiveTabListsTheMonthWhenShown();
    void dialogsWorkTheirControllers();

private:
    // The tab widget is found by its object name "pcrep" on each call. The tests use index 1 for
    // the values grid and index 2 for the archive page.
    QTabWidget *reportTabs() const { return m_window->findChild<QTabWidget *>(QStringLiteral("pcrep")); }

    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<Tfrmmain> m_window;
};

void ReportDataTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // CORVANE_INI is set before the controller is built, so any read of it at construction already
    // sees the temporary path.
    qputenv("CORVANE_INI", m_dir.filePath(QStringLiteral("mycw.ini")).toLocal8Bit());
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_controller = std::make_unique<MainController>(*m_prompter, SettingsFile());
    DbParams params = accessParams(m_dir.filePath(QStringLiteral("book.mdb")));
    params.createFile = true;
    Db &db = m_controller->dmdata().mycon();
    db.open(params);
    creataccessdata(db);
    const QString date = db.dateLiteral(QDate(2026, 5, 1));
    // Report category 'A' (月报) is created; the report r1 below names it in its last column.
    db.exec(QStringLiteral("insert into a08(a0801,a0802,a0803,a0804,a0805,a0806,a0807,a0808) values('A','A','yb','月报',0,0,'',")
            + date + QLatin1Char(')'));
    // a0610 holds 30 alignment letters and a0611 the widths. Letter i is for grid column i+1, so
    // 'L' goes to column 1 and 'R' right-aligns column 2. "/90/150/" gives column 1 a width of 90
    // and column 2 a width of 150.
    db.exec(QStringLiteral("insert into a06(a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0608,a0609,a0610,a0611,a0613,a0614)"
                           " values('r1',0,1,1,'01','资产负债表','甲公司',")
            + db.dateLiteral(QDate(1899, 1, 1)) + QLatin1Char(',') + db.dateLiteral(QDate(1899, 1, 1))
            + QStringLiteral(",'LR") + QString(28, QLatin1Char('L')) + QStringLiteral("','/90/150/',") + date
            + QStringLiteral(",'A')"));
    // Row 1 holds the texts that title the value columns, so the grid below shows one data row,
    // with "金额" as the header of column 2.
    db.exec(QStringLiteral("insert into a07(id,repid,sn,a0701,a0702) values('row1','r1',1,'项目','金额')"));
    db.exec(QStringLiteral("insert into a07(id,repid,sn,format,a0701,a0702) values('row2','r1',2,'*7','现金','=1234.5')"));
    // Values are computed for April 2026 before the window exists. The archive test later picks a
    // date in April to find them.
    computeReport(db, QStringLiteral("r1"), QDate(2026, 4, 1), QDate(2026, 4, 30));
    OpenedBook opened;
    opened.params = params;
    opened.buildbookdate = QDate(2026, 1, 1);
    m_controller->session().open(opened);
    m_controller->dmdata().activetable();
    // Every registered command is enabled, so the triggers below run without going through user
    // rights.
    m_controller->commands().setEnabled(m_controller->commands().names(), true);

    m_window = std::make_unique<Tfrmmain>(*m_controller);
    m_window->show();
    // The window must be exposed before column widths, header resizing and focus behave as they do
    // on a display.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The report page is loaded only once the window is shown, so the window's views are present
    // when the controller fills them.
    m_controller->reports().reportPage().load();
}

void ReportDataTest::cleanupTestCase()
{
    // The window was built from *m_controller and the controller from *m_prompter, so they are
    // released in reverse order of creation.
    m_window.reset();
    m_controller.reset();
    m_prompter.reset();
}

void ReportDataTest::gridShowsTheLayoutAndLeavingTheTabAsksAboutChanges()
{
    QTabWidget *tabs = reportTabs();
    QVERIFY(tabs);
    tabs->setCurrentIndex(1);
    QTableView *values = m_window->reportDataPage()->valuesGrid();
    QCOMPARE(values->model()->rowCount(), 1);
    QCOMPARE(values->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("金额"));
    // 1234.5 from row 2's formula is shown with a thousands separator and two decimals.
    QCOMPARE(values->model()->index(0, 2).data().toString(), QStringLiteral("1,234.50"));
    QCOMPARE(values->columnWidth(1), 90);
    QCOMPARE(values->columnWidth(2), 150);
    // The alignment value is masked with AlignRight because the role can also carry vertical
    // flags.
    QCOMPARE(values->model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    // Showing the stored layout is no change of it.
    QVERIFY(!m_controller->reports().reportData().valuesModel()->isModified());

    // The user selects column 1 and centres it, and widens column 2.
    values->setCurrentIndex(values->model()->index(0, 1));
    // centerjustify acts on the current cell's column, column 1. This turns the first alignment
    // letter from L to C.
    QVERIFY(m_controller->commands().trigger(QStringLiteral("centerjustify")));
    // Resizing a header section marks the model modified, just as the command does.
    values->horizontalHeader()->resizeSection(2, 200);
    ReportDataController &data = m_controller->reports().reportData();
    // Both edits together make the model modified. This is what makes leaving the tab ask the
    // question.
    QVERIFY(data.valuesModel()->isModified());

    // Leaving the tab asks; Yes stores the layout.
    m_prompter->answer(true);
    // The Yes answer is queued before the tab changes, because the question is asked during
    // setCurrentIndex.
    tabs->setCurrentIndex(0);
    QCOMPARE(m_prompter->last().text, ReportDataController::unsavedLayoutQuestion());
    const DbRow stored = *m_controller->dmdata().mycon().queryOne(QStringLiteral("select a0610,a0611 from a06"));
    // Worked example: "LR"+28×L becomes "CR"+28×L after column 1 was centred.
    QCOMPARE(stored.text(0), QStringLiteral("CR") + QString(28, QLatin1Char('L')));
    // Only the start is compared, because more width slots may follow the first two: 90 kept and
    // 200 from the resize.
    QVERIFY(stored.text(1).startsWith(QStringLiteral("/90/200/")));
    QVERIFY(!data.valuesModel()->isModified());
}

void ReportDataTest::archiveTabListsTheMonthWhenShown()
{
    Db &db = m_controller->dmdata().mycon();
    // The archive is taken from r1's computed April values.
    QVERIFY(archiveReport(db, QStringLiteral("r1")));
    // The dtprep picker set to 2026-04-10 selects April, the month just archived.
    QVERIFY(m_controller->session().setPickerValue(QStringLiteral("dtprep"), QDate(2026, 4, 10)));
    QTabWidget *tabs = reportTabs();
    tabs->setCurrentIndex(2);
    ReportArchivePage *page = m_window->reportArchivePage();
    // The archive list is placed inside the "replist" page area of the main window.
    QVERIFY(m_window->pageArea(QStringLiteral("replist"))->isAncestorOf(page->listGrid()));
    QCOMPARE(page->listGrid()->objectName(), QStringLiteral("dbgrdrepo1"));
    QCOMPARE(page->listGrid()->model()->rowCount(), 1);
    QCOMPARE(page->rowsGrid()->model()->index(0, 2).data().toString(), QStringLiteral("1,234.50"));
    // The archive rows carry the width of 200 saved by the previous test, not the 150 first
    // stored.
    QCOMPARE(page->rowsGrid()->columnWidth(2), 200);

    QVERIFY(m_controller->session().setPickerValue(QStringLiteral("dtprep"), QDate(2026, 5, 10)));
    // May has no archive, so the month list and the rows grid both empty when the picker moves.
    QCOMPARE(page->listGrid()->model()->rowCount(), 0);
    QCOMPARE(page->rowsGrid()->model()->rowCount(), 0);
    // The tab widget is left on index 0, where the data test had moved it.
    tabs->setCurrentIndex(0);
}

void ReportDataTest::dialogsWorkTheirControllers()
{
    RepformatoptDialog format;
    format.open();
    Tfrmrepformatopt formatWidget(format);
    QCOMPARE(formatWidget.windowTitle(), QStringLiteral("数据格式设置选项"));
    QList<QRadioButton *> radios = formatWidget.findChildren<QRadioButton *>();
    // The widget has seven radios. Index 0 (current cell) and index 4 (2 decimals) start checked.
    QCOMPARE(radios.size(), 7);
    QVERIFY(radios[0]->isChecked()); // 当前单元格
    QVERIFY(radios[4]->isChecked()); // 2位
    // The clicks reach the controller directly: index 1 sets wholeColumn and index 6 gives 4
    // decimals.
    radios[1]->click();
    radios[6]->click();
    QVERIFY(format.wholeColumn());
    QCOMPARE(format.decimals(), 4);

    PrtrepoptDialog print;
    // The print widget is built on an unopened controller, and index 1, "A4横项", is checked at
    // once.
    Tfrmprtrepopt printWidget(print);
    QCOMPARE(printWidget.windowTitle(), QStringLiteral("报表打印选项"));
    radios = printWidget.findChildren<QRadioButton *>();
    QCOMPARE(radios.size(), 4);
    QCOMPARE(radios[1]->text(), QStringLiteral("A4横项"));
    QVERIFY(radios[1]->isChecked());
    // The last of the four radios selects A3Landscape.
    radios[3]->click();
    QCOMPARE(print.paper(), PaperLayout::A3Landscape);

    RepnoteDialog note;
    note.setText(QStringLiteral("旧备注"));
    // The widget reads the note from the controller when it is constructed, so setText must come
    // first.
    Tfrmrepnote noteWidget(note);
    QCOMPARE(noteWidget.windowTitle(), QStringLiteral("信息提示"));
    auto *edit = noteWidget.findChild<QPlainTextEdit *>();
    QCOMPARE(edit->toPlainText(), QStringLiteral("旧备注"));
    edit->setPlainText(QStringLiteral("新备注\n第二行"));
    // OK copies the edited text, line break included, back into the controller and accepts it.
    noteWidget.findChild<QPushButton *>(QStringLiteral("btnok"))->click();
    QVERIFY(note.isAccepted());
    QCOMPARE(note.text(), QStringLiteral("新备注\n第二行"));
}

QTEST_MAIN(ReportDataTest)
#include "reportdata_uitest.moc"
