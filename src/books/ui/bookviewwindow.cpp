/*
 * Builds the ledger viewing dialog around a BookViewWindow. The menu item and the tool button both
 * call the controller's exportToExcel, and the two close buttons both accept the dialog. The grid
 * is bound once to the controller's model. The label is set at construction and again on every
 * labelChanged.
 */
#include "books/ui/bookviewwindow.h"

#include "app/ui/gridcolumns.h"
#include "books/bookview.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

Tfrmbookview::Tfrmbookview(BookViewWindow &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_label(new QLabel(this)), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmbookview"));
    setWindowTitle(BookViewWindow::caption());
    resize(960, 560);
    auto *layout = new QVBoxLayout(this);
    auto *menuBar = new QMenuBar(this);
    QMenu *exportMenu = menuBar->addMenu(QStringLiteral("导出"));
    QAction *exportItem = exportMenu->addAction(QStringLiteral("导出到EXCEL"));
    layout->setMenuBar(menuBar);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("ToolBar1"));
    QAction *exportButton = tools->addAction(QStringLiteral("导出到EXCEL"));
    exportButton->setObjectName(QStringLiteral("toexcel"));
    // Both closing buttons call accept, not reject.
    tools->addAction(QStringLiteral("退出"), this, &QDialog::accept)->setObjectName(QStringLiteral("close1"));
    tools->addAction(QStringLiteral("关闭"), this, &QDialog::accept)->setObjectName(QStringLiteral("close2"));
    m_label->setObjectName(QStringLiteral("lbbook"));
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    layout->addWidget(tools);
    m_grid->setObjectName(QStringLiteral("dbgrdbook"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->verticalHeader()->hide();
    // The model is bound only here, so the grid follows changes to that model's contents rather
    // than being bound again.
    bindWorkGrid(m_grid, controller.model());
    layout->addWidget(m_grid);
    for (QAction *action : {exportItem, exportButton})
        connect(action, &QAction::triggered, this, [this] { m_controller.exportToExcel(); });
    const auto showLabel = [this] { m_label->setText(m_controller.label()); };
    connect(&controller, &BookViewWindow::labelChanged, this, showLabel);
    // This call shows the label's current text before any labelChanged arrives.
    showLabel();
}
