/*
 * Builds the item tree and book grid of ItemBookPage and keeps them in step with the controller in
 * both directions. User actions go to the controller: a tree selection goes to selectNode, a grid
 * double click to openCurrentVoucher, a column resize to setColumnWidth and a current-row change
 * to setCurrentLine. Controller signals come back to the widgets: the tree is rebuilt or
 * reselected, the caption is reset, and the grid is detached before a layout change and rebound
 * after it. The constructor ends by building the tree and grid once, so the page matches the
 * controller before any signal arrives.
 */
#include "books/ui/itembookpagewidget.h"

#include "app/commandregistry.h"
#include "app/ui/gridcolumns.h"
#include "app/worktablemodel.h"
#include "books/itembookpage.h"
#include "books/ui/bookcatapage.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QTableView>
#include <QTreeWidget>

ItemBookPage::ItemBookPage(ItemBookPageController &controller, CommandRegistry &commands, QWidget *treeParent,
                           QWidget *gridParent, QLabel *caption, QObject *parent)
    : QObject(parent), m_controller(controller), m_caption(caption)
{
    m_tree = new QTreeWidget(treeParent);
    // The tree joins the parent's layout only if the parent has one; otherwise it is just a child
    // widget of treeParent.
    if (treeParent->layout())
        treeParent->layout()->addWidget(m_tree);
    // The mirror hands the selected node's index to the controller, which answers through
    // selectionChanged and treeChanged.
    m_mirror.attach(m_tree, QStringLiteral("tvbkitem"), true, this, [this](int index) { m_controller.selectNode(index); });
    // The lambda captures commands by reference, so the CommandRegistry must outlive this page.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [&commands] { commands.trigger(QStringLiteral("lookitembk")); });
    connect(&m_controller, &ItemBookPageController::treeChanged, this,
            [this] { m_mirror.rebuild(m_controller.tree(), DataTreeMirror::DetailIcons); });
    connect(&m_controller, &ItemBookPageController::selectionChanged, this, [this] { m_mirror.select(m_controller.selectedNode()); });

    // The grid asks for each row's paint kind through this callback, which converts the
    // controller's rowMark to an int.
    m_grid = makeBookGrid(gridParent, QStringLiteral("dbgrdbkitem"), [this](int row) { return int(m_controller.rowMark(row)); });
    m_fitter = new GridColumnFitter(m_grid);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { m_controller.openCurrentVoucher(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { m_controller.setColumnWidth(column, width); });
    // The model is removed before the controller reshapes its data, so the grid never reads rows
    // or columns that are changing; layoutChanged then rebinds through rebuildGrid.
    connect(&m_controller, &ItemBookPageController::layoutAboutToChange, this, [this] { m_grid->setModel(nullptr); });
    connect(&m_controller, &ItemBookPageController::layoutChanged, this, &ItemBookPage::rebuildGrid);
    connect(&m_controller, &ItemBookPageController::captionChanged, this, [this] {
        // The caption label is optional, so it is checked on every change.
        if (m_caption)
            m_caption->setText(m_controller.caption());
    });
    m_mirror.rebuild(m_controller.tree(), DataTreeMirror::DetailIcons);
    rebuildGrid();
}

void ItemBookPage::rebuildGrid()
{
    showBookGrid(m_grid, m_fitter, m_controller.model(), m_controller.layout(), m_controller.columnWidths());
    // A selection model exists only after a model is set, so the connection is made only when the
    // controller has a model; each rebuild connects the selection model the grid has at that
    // moment.
    if (m_controller.model())
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) { m_controller.setCurrentLine(current.row()); });
}
