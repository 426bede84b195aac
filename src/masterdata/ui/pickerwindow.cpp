/*
 * Shows a PickerDialog's model in a read-only table where only one whole row at a time can be
 * selected, under two tool actions that forward to the controller's pressOk and pressCancel. The
 * window never settles a choice itself: a double click and Enter both end in the controller's
 * chooseRow, and Escape or closing goes to pressCancel. The grid's event filter has to be
 * installed for Enter to reach the controller before the table or the dialog act on it.
 */
#include "masterdata/ui/pickerwindow.h"

#include "app/ui/dialogclose.h"
#include "app/ui/gridcolumns.h"
#include "app/worktable.h"
#include "masterdata/pickerdialog.h"
#include "masterdata/ui/masterdatawidgets.h"

#include <QAction>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

PickerWindow::PickerWindow(PickerDialog &controller, const QString &name, const QString &gridName, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_grid(new QTableView(this))
{
    setObjectName(name);
    setWindowTitle(controller.caption());
    resize(760, 420);

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *okAction = toolbar->addAction(QStringLiteral("选定"));
    okAction->setObjectName(QStringLiteral("actok"));
    okAction->setToolTip(QStringLiteral("选定并退出"));
    QAction *cancelAction = toolbar->addAction(QStringLiteral("退出"));
    cancelAction->setObjectName(QStringLiteral("actcancel"));
    cancelAction->setToolTip(QStringLiteral("放弃并退出"));

    m_grid->setObjectName(gridName);
    bindWorkGrid(m_grid, controller.model());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees the grid's key presses before the table view does, which lets eventFilter
    // take Enter first.
    m_grid->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(m_grid, 1);

    connect(okAction, &QAction::triggered, this, [this] { m_controller.pressOk(); });
    connect(cancelAction, &QAction::triggered, this, [this] { m_controller.pressCancel(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double click below the last row gives an invalid index, and it chooses nothing.
        if (index.isValid())
            m_controller.chooseRow(index.row());
    });
    closeOnFinish(this, m_controller);
}

bool PickerWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Enter chooses the grid's current row, else the table's.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The grid has no current index until a cell has been focused or clicked, so the
            // controller's own table row is used then.
            m_controller.chooseRow(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row()
                                                                    : m_controller.table().currentRow());
            // The key is consumed, so neither the table nor the dialog's default-button handling
            // also acts on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickerWindow::reject()
{
    // Escape and the title-bar close take the same route as the cancel button.
    rejectThrough(this, m_controller, &PickerDialog::pressCancel);
}
