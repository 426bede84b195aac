/*
 * Qt views of the year-end closing window: the Tfrmclesebk dialog lays out a command tool bar over
 * a grid bound to the ClesebkController's model. A delegate paints the total row by reading the
 * controller's vtjz table. Command changes and close requests from the controller come back
 * through signals, so the window keeps no closing state of its own.
 */
#include "lifecycle/ui/frmclesebk.h"

#include "app/ui/gridcolumns.h"
#include "lifecycle/yearclose.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The total row on the button-face colour.
class ClosingGridDelegate : public QStyledItemDelegate {
public:
    // Keeps the controller rather than the table, so each paint reads the current vtjz rows.
    ClosingGridDelegate(ClesebkController &controller, QObject *parent)
        : QStyledItemDelegate(parent), m_controller(controller)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base options come first, so only the background is overridden on the row that
        // qualifies.
        QStyledItemDelegate::initStyleOption(option, index);
        const WorkTable &table = m_controller.vtjz();
        // Guards against grid rows past the table's count; a row whose "id" text is empty counts
        // as the total row and takes the palette's button brush.
        if (index.row() < table.rowCount() && table.text(index.row(), QStringLiteral("id")).isEmpty())
            option->backgroundBrush = option->palette.button();
    }

private:
    ClesebkController &m_controller;
};

} // namespace

// The command actions are bound to the controller's registry with an empty callback.
Tfrmclesebk::Tfrmclesebk(ClesebkController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_grid(new QTableView(this)),
      m_actions(this, controller.commands(), [] {})
{
    setObjectName(QStringLiteral("frmclesebk"));
    setWindowTitle(ClesebkController::caption());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // Non-modal, so the main window stays usable while closing is open.
    setModal(false);
    resize(1000, 520);

    QToolBar *toolbar = makeCommandToolBar(this);
    m_actions.make(ClesebkController::commandNames());
    // "carry>carryall" puts carryall in the drop-down of carry.
    m_actions.fill(toolbar, {"carry>carryall", "nocarry", "|", "closeyear", "|", "exitclose"});

    m_grid->setObjectName(QStringLiteral("dbgrdjz"));
    bindWorkGrid(m_grid, m_controller.model());
    // The delegate is parented to the grid and is deleted with it.
    m_grid->setItemDelegate(new ClosingGridDelegate(m_controller, m_grid));
    // Read-only: cells are never edited in place, and a whole row is selected at a time.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(m_grid, 1);

    // The controller asks for the close; the window does not decide it.
    connect(&m_controller, &ClesebkController::closeRequested, this, &QDialog::close);
    connect(&m_controller.commands(), &CommandRegistry::commandChanged, this, [this] { m_actions.refresh(); });
    // The first refresh sets the enabled states before the window is first shown.
    m_actions.refresh();
}

// The window is made once and reused, so this also lifts an already open window to the front.
void Tfrmclesebk::showWindow()
{
    show();
    raise();
    activateWindow();
}
