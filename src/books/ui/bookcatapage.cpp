/*
 * Builds the widgets of the books account sub-page and keeps them in step with a
 * BookPageController. BookRowDelegate paints each row by asking a callback for that row's
 * BookRowMark and mapping the mark to a colour through rowColor. makeBookGrid and showBookGrid are
 * shared helpers that create the read-only grid and bind a model while keeping the widths the user
 * saved. BookCataPage mirrors the controller's tree through DataTreeMirror and forwards clicks and
 * double clicks. It also drops the grid's model before a layout change and binds it again
 * afterwards.
 */
#include "books/ui/bookcatapage.h"

#include "app/commandregistry.h"
#include "app/ui/gridcolumns.h"
#include "app/worktablemodel.h"
#include "books/booklayout.h"
#include "books/bookpage.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTableView>
#include <QTreeWidget>

BookRowDelegate::BookRowDelegate(std::function<int(int)> rowMark, QObject *parent)
    : QStyledItemDelegate(parent), m_rowMark(std::move(rowMark))
{
}

void BookRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The mark is fetched for every cell painted; an invalid colour leaves the background the
    // style gives.
    const QColor color = BookCataPage::rowColor(m_rowMark(index.row()));
    if (color.isValid())
        option->backgroundBrush = color;
}

QTableView *makeBookGrid(QWidget *gridParent, const QString &name, std::function<int(int)> rowMark)
{
    auto *grid = new QTableView(gridParent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The delegate is parented to the grid and is destroyed with it.
    grid->setItemDelegate(new BookRowDelegate(std::move(rowMark), grid));
    grid->verticalHeader()->hide();
    // Without a layout the grid is only parented, and placing it is left to the caller.
    if (gridParent->layout())
        gridParent->layout()->addWidget(grid);
    return grid;
}

void showBookGrid(QTableView *grid, GridColumnFitter *fitter, WorkTableModel *model, const BookLayout *layout,
                  const QList<int> &widths)
{
    if (!model) {
        grid->setModel(nullptr);
        return;
    }
    bindWorkGrid(grid, model);
    // A column counts as kept only when its width differs from the layout's default. Example: a
    // layout width of 68 and a saved width of 90 mark the column as kept. Columns past the
    // layout's count stay unmarked and are fitted.
    QList<bool> kept(widths.size(), false);
    if (layout)
        for (int column = 0; column < widths.size() && column < layout->columnCount(); ++column)
            kept[column] = widths[column] != layout->columns[column].width;
    fitter->setLayoutWidths(widths, kept);
}

QColor BookCataPage::rowColor(int mark)
{
    // A mark value outside the enum falls out of the switch and gets the invalid colour.
    switch (BookRowMark(mark)) {
    case BookRowMark::Opening:
        return QColor(227, 191, 155);
    case BookRowMark::MonthTotal:
        return QColor(203, 221, 162);
    case BookRowMark::GrandTotal:
        return QColor(192, 192, 192);
    case BookRowMark::None:
        break;
    }
    return QColor();
}

BookCataPage::BookCataPage(BookPageController &controller, CommandRegistry &commands, QWidget *treeParent,
                           QWidget *gridParent, QLabel *caption, QObject *parent)
    : QObject(parent), m_controller(controller), m_caption(caption)
{
    m_tree = new QTreeWidget(treeParent);
    if (treeParent->layout())
        treeParent->layout()->addWidget(m_tree);
    // Clicking a node in tvbk selects that node index in the controller.
    m_mirror.attach(m_tree, QStringLiteral("tvbk"), true, this, [this](int index) { m_controller.selectNode(index); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [&commands] { commands.trigger(QStringLiteral("lookbk")); });
    connect(&m_controller, &BookPageController::treeChanged, this,
            [this] { m_mirror.rebuild(m_controller.tree(), DataTreeMirror::DetailIcons); });
    connect(&m_controller, &BookPageController::selectionChanged, this,
            [this] { m_mirror.select(m_controller.selectedNode()); });

    m_grid = makeBookGrid(gridParent, QStringLiteral("dbgrdbk"), [this](int row) { return int(m_controller.rowMark(row)); });
    m_fitter = new GridColumnFitter(m_grid);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { m_controller.setColumnWidth(column, width); });
    // A double click shows the row's voucher whatever the user's rights (the command "查看凭证" follows them).
    connect(m_grid, &QTableView::doubleClicked, this, [this] { m_controller.openCurrentVoucher(); });
    // The view is left with no model while the controller changes layout; layoutChanged then binds
    // the model again through rebuildGrid.
    connect(&m_controller, &BookPageController::layoutAboutToChange, this, [this] { m_grid->setModel(nullptr); });
    connect(&m_controller, &BookPageController::layoutChanged, this, &BookCataPage::rebuildGrid);
    connect(&m_controller, &BookPageController::captionChanged, this, [this] {
        if (m_caption)
            m_caption->setText(m_controller.caption());
    });
    // The first rebuild shows any tree and book the controller already holds, because no signal
    // has fired yet.
    m_mirror.rebuild(m_controller.tree(), DataTreeMirror::DetailIcons);
    rebuildGrid();
}

void BookCataPage::rebuildGrid()
{
    // The widths set are reported back to the controller (sectionResized).
    showBookGrid(m_grid, m_fitter, m_controller.model(), m_controller.layout(), m_controller.columnWidths());
}
