/*
 * Widget tests that bind a QTableView to a WorkTableModel over a WorkTable with bindWorkGrid, and
 * of the column helpers dbgrdcolvisible and dbgrdcolreadonly. Grid builds a shown three-row table
 * of four columns; locked reads a cell's background to tell whether the model shades it, and
 * opensEditor tries to open an editor on a cell. The tests cover hidden columns, which cells can
 * be edited outside and inside edit mode, and hidden-column state on the model surviving a model
 * reset. They also check that the table's current row and the view's current index follow each
 * other, including across a refill under WorkTable::UpdateBlock.
 */
#include "app/ui/gridcolumns.h"
#include "app/worktablemodel.h"
#include "support/testtext.h"

#include <QBrush>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <memory>

namespace {

// Fixture: text columns sn, a1202 and a1203 plus the money column a1507, which is left unset; the
// rows hold sn 1 to 3 and the same account name.
struct Grid {
    Grid()
        : table(QStringLiteral("vta12"), {WorkField::text(QStringLiteral("sn")), WorkField::text(QStringLiteral("a1202")),
                                          WorkField::text(QStringLiteral("a1203")), WorkField::money(QStringLiteral("a1507"))}),
          model(&table)
    {
        for (int i = 0; i < 3; ++i) {
            const int r = table.append();
            table.setText(r, "sn", QString::number(i + 1));
            // arg(i + 1) gives the codes 1001, 1002 and 1003.
            table.setText(r, "a1202", QStringLiteral("100%1").arg(i + 1));
            table.setText(r, "a1203", u8("库存现金"));
        }
        // Each column spec is field, caption and width; a1507 is given no width.
        model.setColumns({{QStringLiteral("sn"), u8("序号"), 4},
                          {QStringLiteral("a1202"), u8("科目编码"), 12},
                          {QStringLiteral("a1203"), u8("科目名称"), 20},
                          {QStringLiteral("a1507"), u8("期初余额")}});
        view.resize(600, 300);
        bindWorkGrid(&view, &model);
        view.show();
    }

    bool locked(int column) const
    {
        const QBrush brush = qvariant_cast<QBrush>(model.data(model.index(0, column), Qt::BackgroundRole));
        // A cell counts as locked when its background brush has the colour (223, 231, 222); no
        // brush counts as unlocked.
        return brush.style() != Qt::NoBrush && brush.color() == QColor(223, 231, 222);
    }
    // Asks the view to edit a cell and tells whether an editor opened.
    bool opensEditor(int row, int column)
    {
        const QModelIndex index = model.index(row, column);
        if (!(model.flags(index) & Qt::ItemIsEditable))
            QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
        view.edit(index);
        QWidget *editor = view.indexWidget(index);
        if (!editor)
            return false;
        QTest::keyClick(editor, Qt::Key_Escape);
        // Escape closes the editor, which is deleted later; flushing the deferred deletes leaves
        // no editor behind for the next call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return true;
    }

    WorkTable table;
    WorkTableModel model;
    QTableView view;
};

} // namespace

class GridColumnsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void visibleListHidesColumnsAndShadesCells();
    void readOnlyListLocksColumnsInEditMode();
    void controllerStateReachesTheBoundView();
    void viewAndTableShareTheCurrentRow();
    void aReloadedListKeepsItsCurrentRowSelectedAndInView();
};

void GridColumnsTest::visibleListHidesColumnsAndShadesCells()
{
    Grid g;
    // The list names fields between slashes: sn and a1507 are hidden, and outside edit mode every
    // cell reads as locked.
    dbgrdcolvisible(&g.view, QStringLiteral("/sn/a1507/"));
    QVERIFY(g.view.isColumnHidden(0));
    QVERIFY(!g.view.isColumnHidden(1));
    QVERIFY(!g.view.isColumnHidden(2));
    QVERIFY(g.view.isColumnHidden(3));
    for (int c = 0; c < 4; ++c)
        QVERIFY2(g.locked(c), qPrintable(QString::number(c)));

    // An empty list shows all columns again.
    dbgrdcolvisible(&g.view, QString());
    for (int c = 0; c < 4; ++c)
        QVERIFY(!g.view.isColumnHidden(c));
    QCOMPARE(g.model.headerData(2, Qt::Horizontal).toString(), u8("科目名称"));
    // Widths follow the specs: the name's 20 is wider than sn's 4.
    QVERIFY(g.view.columnWidth(2) > g.view.columnWidth(0));
}

void GridColumnsTest::readOnlyListLocksColumnsInEditMode()
{
    Grid g;
    // Outside edit mode every column is locked and none opens an editor, whatever the list says.
    dbgrdcolreadonly(&g.view, QStringLiteral("/sn/"));
    for (int c = 0; c < 4; ++c) {
        QVERIFY(g.locked(c));
        QVERIFY(!g.opensEditor(0, c));
    }

    // In edit mode only the listed column sn stays locked, and a1202 becomes editable.
    g.model.setEditMode(true);
    dbgrdcolreadonly(&g.view, QStringLiteral("/sn/"));
    QVERIFY(g.locked(0));
    QVERIFY(!g.opensEditor(0, 0));
    QVERIFY(!g.locked(1));
    QVERIFY(g.opensEditor(0, 1));

    // an edit made in the grid reaches the working table
    g.view.edit(g.model.index(1, 2));
    auto *editor = qobject_cast<QLineEdit *>(g.view.indexWidget(g.model.index(1, 2)));
    QVERIFY(editor);
    // The apostrophe must reach the table unchanged.
    editor->setText(u8("银行存款'"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(g.table.text(1, "a1203"), u8("银行存款'")); // the delegate commits from its event loop turn
}

void GridColumnsTest::controllerStateReachesTheBoundView()
{
    Grid g;
    g.model.setHiddenColumns(QStringLiteral("/a1203/")); // no widget call: the controller's own state
    QVERIFY(g.view.isColumnHidden(2));
    g.table.sort("a1202", Qt::DescendingOrder); // a model reset keeps the grid's columns hidden
    QVERIFY(g.view.isColumnHidden(2));
    QVERIFY(!g.view.isColumnHidden(1));
    g.model.setHiddenColumns(QString());
    QVERIFY(!g.view.isColumnHidden(2));
}

void GridColumnsTest::viewAndTableShareTheCurrentRow()
{
    Grid g;
    g.table.setCurrentRow(1);
    QCOMPARE(g.view.currentIndex().row(), 1);
    g.view.setCurrentIndex(g.model.index(2, 1));
    QCOMPARE(g.table.currentRow(), 2);
    // Removing the current last row makes the new last row, 1, current in both the table and the
    // view; clearing leaves no current index.
    g.table.remove(2);
    QCOMPARE(g.table.currentRow(), 1);
    QCOMPARE(g.view.currentIndex().row(), 1);
    g.table.clear();
    QVERIFY(!g.view.currentIndex().isValid());
}

void GridColumnsTest::aReloadedListKeepsItsCurrentRowSelectedAndInView()
{
    Grid g;
    g.view.setSelectionBehavior(QAbstractItemView::SelectRows);
    const auto fill = [&g](int rows) {
        // The block groups the clear and the refill; the current row is saved first and restored
        // afterwards, since clear leaves none.
        WorkTable::UpdateBlock block(g.table);
        const int keep = g.table.currentRow();
        g.table.clear();
        for (int i = 0; i < rows; ++i)
            g.table.setText(g.table.append(), "sn", QString::number(i + 1));
        g.table.setCurrentRow(keep);
    };
    fill(200);
    g.table.setCurrentRow(150);
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    // A refresh empties and refills the table, keeping the current row.
    fill(200);
    // After the refill, row 150 is still current, it is the only selected row, and it lies inside
    // the viewport.
    QCOMPARE(g.view.currentIndex().row(), 150);
    QVERIFY(g.view.selectionModel()->isRowSelected(150, QModelIndex()));
    QCOMPARE(g.view.selectionModel()->selectedRows().size(), 1);
    QVERIFY(g.view.viewport()->rect().intersects(g.view.visualRect(g.view.currentIndex())));
}

QTEST_MAIN(GridColumnsTest)
#include "gridcolumns_uitest.moc"
