/*
 * Non-modal window that stays on top and shows a Bal1Controller's model in a read-only grid that
 * selects whole rows. The two toolbar actions call the controller's toexcel and exitbal1, and the
 * controller's closeRequested signal closes the window. The delegate colours rows by their
 * issumrow value: 1 gets the button colour, 2 gets light red, and any other value keeps the normal
 * style.
 */
#include "masterdata/ui/frmbal1.h"

#include "app/ui/gridcolumns.h"
#include "masterdata/bal1.h"

#include <QAction>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

class TrialGridDelegate : public QStyledItemDelegate {
public:
    TrialGridDelegate(Bal1Controller &controller, QObject *parent) : QStyledItemDelegate(parent), m_controller(controller) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const WorkTable &table = m_controller.vtbal();
        // Rows beyond vtbal keep the default style.
        if (index.row() >= table.rowCount())
            return;
        const qint64 kind = table.integer(index.row(), QStringLiteral("issumrow"));
        if (kind == 1)
            option->backgroundBrush = option->palette.button();
        else if (kind == 2)
            option->backgroundBrush = QColor(255, 204, 204);
    }

private:
    Bal1Controller &m_controller;
};

} // namespace

Tfrmbal1::Tfrmbal1(Bal1Controller &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmbal1"));
    setWindowTitle(Bal1Controller::caption());
    // The flag is set before the window is first shown.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(false);
    resize(820, 420);

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction *excel = toolbar->addAction(QStringLiteral("导出到EXCEL"));
    excel->setObjectName(QStringLiteral("toexcel"));
    QAction *quit = toolbar->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("exit"));
    connect(excel, &QAction::triggered, this, [this] { m_controller.toexcel(); });
    connect(quit, &QAction::triggered, this, [this] { m_controller.exitbal1(); });
    connect(&m_controller, &Bal1Controller::closeRequested, this, &QDialog::close);

    m_grid->setObjectName(QStringLiteral("grdbal"));
    bindWorkGrid(m_grid, m_controller.model());
    m_grid->setItemDelegate(new TrialGridDelegate(m_controller, m_grid));
    // Cells cannot be edited, and clicks select whole rows.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(m_grid, 1);
}

void Tfrmbal1::showWindow()
{
    // raise and activateWindow bring an already visible window to the front, which show alone does
    // not do.
    show();
    raise();
    activateWindow();
}
