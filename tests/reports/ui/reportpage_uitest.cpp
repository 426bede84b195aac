// The reports page of the main window on a display: the catalogue tree and the definition grids
// in their areas, a click on a category listing its reports, Tab between the grids, Down appending
// a row while editing, a cell still being typed in saved by "保存报表公式", and the data tab showing
// a computation at once.
#include "app/scriptedprompter.h"
#include "reports/repdate.h"
#include "reports/reportcommands.h"
#include "reports/reportgrid.h"
#include "reports/reportpage.h"
#include "reports/ui/reportdatapage.h"
#include "reports/ui/reportformulapage.h"
#include "shell/maincontroller.h"
#include "shell/ui/frmmain.h"
#include "storage/bookconnections.h"
#include "storage/bookidentity.h"
#include "storage/bookschema.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

// The two tests share one window and book and run in order. The data test expects the second row,
// with "=[1,1]", that the first test appends and saves.
class ReportPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void catalogueAndGridsFollowTheController();
    void theDataTabShowsAComputationAtOnce();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainController> m_controller;
    std::unique_ptr<Tfrmmain> m_window;
};

void ReportPageTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The settings path is pointed at the temporary folder before the controller is made.
    qputenv("CORVANE_INI", m_dir.filePath(QStringLiteral("mycw.ini")).toLocal8Bit());
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_controller = std::make_unique<MainController>(*m_prompter, SettingsFile());
    DbParams params = accessParams(m_dir.filePath(QStringLiteral("book.mdb")));
    params.createFile = true;
    Db &db = m_controller->dmdata().mycon();
    db.open(params);
    creataccessdata(db);
    const QString date = db.dateLiteral(QDate(2026, 5, 1));
    db.exec(QStringLiteral("insert into a08(a0801,a0802,a0803,a0804,a0805,a0806,a0807,a0808) values('A','A','yb','月报',0,0,'',")
            + date + QLatin1Char(')'));
    // Category 'B' gets no report, so selecting it empties both grids.
    db.exec(QStringLiteral("insert into a08(a0801,a0802,a0803,a0804,a0805,a0806,a0807,a0808) values('B','B','nb','年报',0,0,'',")
            + date + QLatin1Char(')'));
    // Report r1 belongs to category 'A', named in its last column. Its only row (sn 1) holds "项目"
    // in a0701.
    db.exec(QStringLiteral("insert into a06(a0601,a0602,a0603,a0604,a0605,a0606,a0607,a0608,a0609,a0613,a0614) values"
                           "('r1',0,1,1,'01','资产负债表','甲公司',")
            + db.dateLiteral(QDate(1899, 1, 1)) + QLatin1Char(',') + db.dateLiteral(QDate(1899, 1, 1)) + QLatin1Char(',')
            + date + QStringLiteral(",'A')"));
    db.exec(QStringLiteral("insert into a07(id,repid,sn,a0701) values('row1','r1',1,'项目')"));
    OpenedBook opened;
    opened.params = params;
    opened.buildbookdate = QDate(2026, 1, 1);
    m_controller->session().open(opened);
    m_controller->dmdata().activetable();
    // Only the commands returned by names("report") are enabled; modrep, saverep and repdata must
    // be among them.
    m_controller->commands().setEnabled(m_controller->commands().names(QStringLiteral("report")), true);

    m_window = std::make_unique<Tfrmmain>(*m_controller);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void ReportPageTest::cleanupTestCase()
{
    m_window.reset();
    m_controller.reset();
    m_prompter.reset();
}

void ReportPageTest::catalogueAndGridsFollowTheController()
{
    ReportFormulaPage *page = m_window->reportFormulaPage();
    QVERIFY(page);
    ReportPageController &controller = m_controller->reports().reportPage();
    QTreeWidget *tree = page->tree();
    QCOMPARE(tree->objectName(), QStringLiteral("treea08"));
    // The tree is a direct child of the "reptree" area, while the cell grid only has to sit
    // somewhere under "repformula".
    QCOMPARE(tree->parentWidget(), m_window->pageArea(QStringLiteral("reptree")));
    QVERIFY(m_window->pageArea(QStringLiteral("repformula"))->isAncestorOf(page->cellGrid()));

    // load fills the catalogue with one top-level item per category, here A and B.
    controller.load();
    QCOMPARE(tree->topLevelItemCount(), 2);
    // The tree label is made from the code, the name and a bracketed tag, here "A_月报[通用]".
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("A_月报[通用]"));
    QTableView *list = page->listGrid();
    QTableView *cells = page->cellGrid();
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("序号"));
    // The cell grid has 31 columns: "行" for the row, then columns headed 1 to 30.
    QCOMPARE(cells->model()->columnCount(), 31);
    QCOMPARE(cells->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("行"));
    QCOMPARE(cells->model()->headerData(30, Qt::Horizontal).toString(), QStringLiteral("30"));

    // A click on 年报 lists no report; back on 月报 its report and rows.
    tree->setCurrentItem(tree->topLevelItem(1));
    // Changing the tree selection refills both grids: 年报 has no report and so no rows.
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(cells->model()->rowCount(), 0);
    tree->setCurrentItem(tree->topLevelItem(0));
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(cells->model()->rowCount(), 1);

    // Tab moves between the grids.
    list->setFocus();
    // Tab moves focus from one grid to the other in both directions instead of moving between
    // cells.
    QTest::keyClick(list, Qt::Key_Tab);
    QVERIFY(cells->hasFocus());
    QTest::keyClick(cells, Qt::Key_Tab);
    QVERIFY(list->hasFocus());

    // Editing: Down on the last row appends row 2; a cell being typed in is saved.
    QVERIFY(m_controller->commands().trigger(QStringLiteral("modrep")));
    QVERIFY(controller.isEditMode());
    cells->setFocus();
    cells->setCurrentIndex(cells->model()->index(0, 2));
    // On the last row, Down appends row 2, numbered sn 2 in vta07.
    QTest::keyClick(cells, Qt::Key_Down);
    QCOMPARE(cells->model()->rowCount(), 2);
    QCOMPARE(controller.vta07().integer(1, "sn"), 2);
    cells->setCurrentIndex(cells->model()->index(1, 2));
    // The editor is opened and typed into but never committed before the save.
    cells->edit(cells->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(cells->indexWidget(cells->currentIndex()));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("=[1,1]"));
    // saverep must commit the open editor first. The query below proves the typed "=[1,1]" reached
    // a0702 of row 2.
    QVERIFY(m_controller->commands().trigger(QStringLiteral("saverep")));
    QCOMPARE(m_prompter->last().text, QStringLiteral("报表保存完毕！"));
    QCOMPARE(m_controller->dmdata().mycon().queryOne(QStringLiteral("select a0702 from a07 where sn=2"))->text(0),
             QStringLiteral("=[1,1]"));
}

void ReportPageTest::theDataTabShowsAComputationAtOnce()
{
    QTableView *values = m_window->reportDataPage()->valuesGrid();
    // The values grid has the object name "dbgrdrepd2" and sits in the "repdata" area; it allows
    // no editing.
    QCOMPARE(values->objectName(), QStringLiteral("dbgrdrepd2"));
    QVERIFY(m_window->pageArea(QStringLiteral("repdata"))->isAncestorOf(values));
    QCOMPARE(values->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The formula is written straight to the table, bypassing the page, so the values shown must
    // come from a fresh computation.
    m_controller->dmdata().mycon().exec(QStringLiteral("update a07 set a0703='=2*3' where sn=1"));

    // repdata opens a RepdateDialog. The queued handler presses OK on it, accepting the dates it
    // offers.
    m_prompter->answerDialog([](DialogController &dialog) { static_cast<RepdateDialog &>(dialog).pressOk(); });
    QVERIFY(m_controller->commands().trigger(QStringLiteral("repdata")));
    // The report has a title row: row 1's computed texts title the columns, row 2 is the data.
    QCOMPARE(values->model()->rowCount(), 1);
    // Row 1's computed texts become column headers: "项目" from a0701, and "6" from a0703's "=2*3".
    QCOMPARE(values->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("项目"));
    QCOMPARE(values->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("6"));
    // Row 2's "=[1,1]", saved by the previous test, refers to row 1's first column and is shown as
    // "=(项目)".
    QCOMPARE(values->model()->index(0, 2).data().toString(), QStringLiteral("=(项目)"));
}

QTEST_MAIN(ReportPageTest)
#include "reportpage_uitest.moc"
