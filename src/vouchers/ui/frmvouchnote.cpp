/*
 * Builds the common summaries dialog over a VouchnoteController. A search line edit feeds the
 * controller's search text, tool bar actions each commit the grid's open cell and then call their
 * controller command, and grid grd1 shows the controller's model. Action enabled states follow the
 * controller's edit mode through modeChanged. Grid key presses that reach eventFilter may append a
 * row or choose the current row with Enter, and closing through reject goes through the
 * controller's closenote.
 */
#include "vouchers/ui/frmvouchnote.h"

#include "app/ui/dialogclose.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "vouchers/vouchnote.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

Tfrmvouchnote::Tfrmvouchnote(VouchnoteController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_search(new QLineEdit(this)), m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmvouchnote"));
    setWindowTitle(controller.caption());
    resize(560, 420);

    QToolBar *toolbar = makeCommandToolBar(this);
    m_search->setObjectName(QStringLiteral("Edit1"));
    m_search->setText(controller.searchText());
    m_search->setMaximumWidth(160);
    // textChanged also fires on programmatic changes; the initial text is set before this
    // connection exists, so it is not sent back.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) { m_controller.setSearchText(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_controller.search(); });
    toolbar->addWidget(m_search);
    // runs pairs with commandNames() by index, so that list must hold at most these eight names,
    // in this order.
    const QList<std::function<void()>> runs = {
        [this] { m_controller.search(); },   [this] { m_controller.newnote(); },  [this] { m_controller.delnote(); },
        [this] { m_controller.modnote(); },  [this] { m_controller.savenote(); }, [this] { m_controller.refresh(); },
        [this] { m_controller.ok(); },       [this] { m_controller.closenote(); }};
    const QStringList names = VouchnoteController::commandNames();
    for (int i = 0; i < names.size(); ++i) {
        auto *action = new QAction(VouchnoteController::commandCaption(names[i]), this);
        action->setObjectName(names[i]);
        // The function is copied out of the list so each connection holds its own copy.
        const std::function<void()> run = runs[i];
        connect(action, &QAction::triggered, this, [this, run] {
            // The open cell is committed first so the command sees the typed text.
            commitGridEdit(m_grid);
            run();
        });
        toolbar->addAction(action);
        m_actions << action;
    }

    setUpEditGrid(m_grid, QStringLiteral("grd1"), m_controller.model(), new QStyledItemDelegate(m_grid), true, this);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // In browse mode a double click chooses the row, as Enter does.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // In edit mode a double click is left to the grid's editing; in browse mode the clicked
        // row becomes vta16's current row before gridEnter, so that row is the one chosen.
        if (index.isValid() && !m_controller.isEditMode()) {
            m_controller.vta16().setCurrentRow(index.row());
            m_controller.gridEnter();
        }
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolbar);
    layout->addWidget(m_grid, 1);

    connect(&m_controller, &VouchnoteController::modeChanged, this, &Tfrmvouchnote::refreshButtons);
    refreshButtons();
}

void Tfrmvouchnote::refreshButtons()
{
    // Only delnote, modnote and search (browse only) and savenote (edit only) are toggled; every
    // other action stays enabled in both modes.
    const bool edit = m_controller.isEditMode();
    for (QAction *action : m_actions) {
        const QString name = action->objectName();
        if (name == QLatin1String("delnote") || name == QLatin1String("modnote") || name == QLatin1String("search"))
            action->setEnabled(!edit);
        else if (name == QLatin1String("savenote"))
            action->setEnabled(edit);
    }
}

bool Tfrmvouchnote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // appendRowOnKey gets the key first; when it takes it, Enter handling is skipped.
        if (appendRowOnKey(watched, event, m_grid, m_controller, m_controller.vta16().rowCount()))
            return true;
        // Enter on the grid (not in a cell being typed in) closes with OK.
        if (isEnterKey(key)) {
            m_controller.gridEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmvouchnote::reject()
{
    // Escape and the close button go through the controller's closenote rather than closing
    // directly.
    rejectThrough(this, m_controller, &VouchnoteController::closenote);
}
