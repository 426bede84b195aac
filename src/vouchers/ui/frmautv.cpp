/*
 * Builds the modal auto-transfer window over an AutoTransferController. Each tool bar action calls
 * one controller command, and three grids are bound to the controller's header model and its two
 * entry models. AutvCellDelegate gives the three picker fields of the entry grids an
 * EllipsisEditor, whose button is deferred to ellipsis, and reports every committed entry cell
 * through cellCommitted. The two entry grids sit in m_entryPanel, which has no layout and is laid
 * out by the event filter on each resize. The controller's pending-edits hook points at
 * commitEdits from construction until destruction, and it is cleared only while m_controllerAlive
 * still tracks the controller.
 */
#include "vouchers/ui/frmautv.h"

#include "app/ui/gridcolumns.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "vouchers/autotransferwindow.h"
#include "vouchers/ui/ellipsiseditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// True only for the three entry fields that get a pick button; ellipsis dispatches on the same
// three names, so a field added here also needs a branch there.
bool hasPicker(const QString &field)
{
    return field == QLatin1String("a0505name") || field == QLatin1String("a0512name") || field == QLatin1String("a0513name");
}

} // namespace

// Paints entries marked deleted light red, gives the account and item cells their pick button, and
// reports committed entry cells.
class AutvCellDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to its grid and goes with it; with entries false (the template
    // list) it keeps plain editors, paints no red and reports no commits.
    AutvCellDelegate(Tfrmautv *window, QTableView *grid, bool entries)
        : QStyledItemDelegate(grid), m_window(window), m_grid(grid), m_entries(entries)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString field = gridFieldAt(m_grid, index);
        if (!m_entries || !hasPicker(field))
            return QStyledItemDelegate::createEditor(parent, option, index);
        const int row = index.row();
        // Field and row are captured by value when the editor is made, and the button's call is
        // posted through a zero-delay timer on the window, so ellipsis runs from the event loop
        // after the click handling returns, and not at all if the window is gone.
        auto *editor = new EllipsisEditor(parent, [this, field, row] {
            QTimer::singleShot(0, m_window, [window = m_window, field, row] { window->ellipsis(field, row); });
        });
        editor->setObjectName(QStringLiteral("editor_") + field);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The edit-role text goes straight into the inner line edit of an EllipsisEditor; any
        // other editor uses the base class's handling.
        if (auto *e = dynamic_cast<EllipsisEditor *>(editor))
            e->edit->setText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *e = dynamic_cast<EllipsisEditor *>(editor))
            model->setData(index, e->edit->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        // Each commit in an entry grid is reported, even when the text did not change.
        if (m_entries)
            m_window->cellCommitted(gridFieldAt(m_grid, index), index.row());
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The QPointer is checked before vta03 is read, because the controller may be destroyed
        // before the window repaints.
        if (!m_entries || !m_window->m_controllerAlive)
            return;
        const WorkTable &t = m_window->m_controller.vta03();
        // Each entry grid checks vta03 at its own view row; rows past vta03's row count stay
        // uncoloured, and isdel equal to 1 gets markedColor.
        if (index.row() < t.rowCount() && t.integer(index.row(), QStringLiteral("isdel")) == 1)
            option->backgroundBrush = Tfrmautv::markedColor();
    }

private:
    Tfrmautv *m_window;
    QTableView *m_grid;
    bool m_entries;
};

Tfrmautv::Tfrmautv(AutoTransferController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_controllerAlive(&controller), m_toolBar(makeCommandToolBar(this)),
      m_headers(new QTableView(this)), m_entryPanel(new QWidget(this)), m_entriesA(new QTableView(m_entryPanel)),
      m_entriesB(new QTableView(m_entryPanel))
{
    setObjectName(QStringLiteral("frmautv"));
    setWindowTitle(QStringLiteral("自动结转凭证"));
    resize(900, 600);

    // Each caption is also the tooltip and the key that action() searches, so renaming a caption
    // changes what action() finds.
    const QList<std::pair<const char *, void (AutoTransferController::*)()>> buttons = {
        {"增加凭证模板", &AutoTransferController::addtemplate},  {"修改凭证模板", &AutoTransferController::modtemplate},
        {"增加分录", &AutoTransferController::addrow},           {"删除分录", &AutoTransferController::delrow},
        {"编辑取值公式", &AutoTransferController::editformula},  {"保存凭证模板", &AutoTransferController::savetemplate},
        {"删除结转凭证模板", &AutoTransferController::deltemplate}, {"取数据", &AutoTransferController::getdata},
        {"生成转账凭证", &AutoTransferController::makevoucher},  {"查看账簿", &AutoTransferController::lookbook},
        {"刷新凭证模板", &AutoTransferController::refreshtemplate},
    };
    for (const auto &[hint, command] : buttons) {
        auto *action = new QAction(QString::fromUtf8(hint), this);
        action->setToolTip(action->text());
        // The structured binding is copied into an init-capture because C++17 lambdas cannot
        // capture structured bindings directly.
        connect(action, &QAction::triggered, this, [this, command = command] { (m_controller.*command)(); });
        m_toolBar->addAction(action);
        m_actions << action;
    }

    m_headers->setObjectName(QStringLiteral("dbgrda04"));
    m_entriesA->setObjectName(QStringLiteral("dbgrda05a"));
    m_entriesB->setObjectName(QStringLiteral("dbgrda05b"));
    for (QTableView *grid : {m_headers, m_entriesA, m_entriesB}) {
        grid->setItemDelegate(new AutvCellDelegate(this, grid, grid != m_headers));
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // Any typed key starts an edit, as do a double click, the edit key and a click on the
        // already selected cell.
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        grid->verticalHeader()->setDefaultSectionSize(22);
    }
    // Only the template list selects whole rows; the entry grids keep cell selection so the
    // current column can be tracked.
    m_headers->setSelectionBehavior(QAbstractItemView::SelectRows);
    bindWorkGrid(m_headers, controller.headerModel());
    bindWorkGrid(m_entriesA, controller.entryModelA());
    bindWorkGrid(m_entriesB, controller.entryModelB());

    // A click in an entry grid remembers its column for "编辑取值公式".
    for (QTableView *grid : {m_entriesA, m_entriesB}) {
        // An invalid current index leaves the last field name in place.
        connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, grid](const QModelIndex &current) {
            if (current.isValid())
                m_controller.setFldname(gridFieldAt(grid, current));
        });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &at) {
            // The click position only places the menu; undelrow is given no row, so it acts on
            // whatever entry the controller treats as current.
            QMenu menu(this);
            menu.addAction(QStringLiteral("取消删除分录"), this, [this] { m_controller.undelrow(); });
            menu.exec(grid->viewport()->mapToGlobal(at));
        });
    }
    // Any vta03 cell change repaints both entry grids, so a changed isdel shows at once through
    // initStyleOption.
    connect(&controller.vta03(), &WorkTable::cellChanged, this, [this] {
        m_entriesA->viewport()->update();
        m_entriesB->viewport()->update();
    });
    controller.setPendingEditsHook([this] { commitEdits(); });

    m_entryPanel->setObjectName(QStringLiteral("entrypanel"));
    m_entryPanel->installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_headers, 2);
    layout->addWidget(m_entryPanel, 3);
}

Tfrmautv::~Tfrmautv()
{
    // If the controller went first, m_controller is a dangling reference and is not touched.
    if (m_controllerAlive)
        m_controller.setPendingEditsHook({});
}

QColor Tfrmautv::markedColor()
{
    return QColor(255, 128, 128);
}

QAction *Tfrmautv::action(const QString &hint) const
{
    // Linear search by exact caption; the first match wins, and nullptr is returned when none
    // matches.
    for (QAction *a : m_actions)
        if (a->text() == hint)
            return a;
    return nullptr;
}

void Tfrmautv::commitEdits()
{
    for (QTableView *grid : {m_headers, m_entriesA, m_entriesB})
        commitGridEdit(grid);
}

void Tfrmautv::layOutEntryGrids()
{
    // dbgrda05b takes half the panel's height less 10 pixels; dbgrda05a the rest.
    const int height = m_entryPanel->height();
    // Example: a panel 401 high gives qRound(200.5) = 201, less 10 is 191 for dbgrda05b, and
    // dbgrda05a gets 210. A panel 10 high gives 5 − 10 = −5, which qMax turns into 0, so dbgrda05a
    // takes all of it.
    const int lower = qMax(0, qRound(height / 2.0) - 10);
    m_entriesA->setGeometry(0, 0, m_entryPanel->width(), height - lower);
    m_entriesB->setGeometry(0, height - lower, m_entryPanel->width(), lower);
}

bool Tfrmautv::eventFilter(QObject *watched, QEvent *event)
{
    // Only the entry panel's resize is acted on, and the event still goes on to
    // QDialog::eventFilter.
    if (watched == m_entryPanel && event->type() == QEvent::Resize)
        layOutEntryGrids();
    return QDialog::eventFilter(watched, event);
}

void Tfrmautv::cellCommitted(const QString &field, int row)
{
    m_controller.entryEdited(row, field);
}

void Tfrmautv::ellipsis(const QString &field, int row)
{
    // The open editor is committed and the events already posted to this window are delivered
    // first, so the controller has the typed text before a picker opens.
    commitEdits();
    QCoreApplication::sendPostedEvents(this);
    // a0512name picks into item slot 1 and a0513name into slot 2; any other field does nothing.
    if (field == QLatin1String("a0505name"))
        m_controller.pickAccount(row);
    else if (field == QLatin1String("a0512name"))
        m_controller.pickItem(row, 1);
    else if (field == QLatin1String("a0513name"))
        m_controller.pickItem(row, 2);
}
