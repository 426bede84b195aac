#include "masterdata/ui/frmlookitem.h"

#include "app/ui/gridcolumns.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/lookitem_dialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

Tfrmlookitem::Tfrmlookitem(LookitemDialog &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmlookitem"));
    setWindowTitle(controller.caption());
    resize(760, 420);

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *ok = toolbar->addAction(QStringLiteral("选定"));
    ok->setObjectName(QStringLiteral("actok"));
    ok->setToolTip(QStringLiteral("选定并退出"));
    QAction *cancel = toolbar->addAction(QStringLiteral("退出"));
    cancel->setObjectName(QStringLiteral("actcancel"));
    cancel->setToolTip(QStringLiteral("放弃并退出"));

    m_grid->setObjectName(QStringLiteral("grdlookitem"));
    bindWorkGrid(m_grid, m_controller.model());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(m_grid, 1);

    connect(ok, &QAction::triggered, this, [this] { m_controller.pressOk(); });
    connect(cancel, &QAction::triggered, this, [this] { m_controller.pressCancel(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_controller.chooseRow(index.row());
    });
    connect(&m_controller, &DialogController::finished, this,
            [this](bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); });
}

bool Tfrmlookitem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_controller.chooseRow(m_grid->currentIndex().isValid() ? m_grid->currentIndex().row()
                                                                    : m_controller.table().currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmlookitem::reject()
{
    if (m_controller.isFinished())
        QDialog::reject();
    else
        m_controller.pressCancel();
}
