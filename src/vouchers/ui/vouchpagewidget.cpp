/*
 * Shows the voucher page's three grids for whichever VouchController is set, building fresh grids
 * each time the controller changes. VouchCellDelegate gives the entry cells with an ellipsis field
 * an EllipsisEditor, paints voided list rows and marked entries light red, and queues changed
 * entry cells for cellCommitted until the editor has closed. The page filters key presses on the
 * grids and on the line edits of their editors, and listKey and entryKey treat Tab, quotes, Down
 * and Enter differently for the list and the entries. Connections to controller tables are kept in
 * m_connections and cut by release before each rebind and in the destructor.
 */
#include "vouchers/ui/vouchpagewidget.h"

#include "app/ui/gridcolumns.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/ui/masterdatawidgets.h"
#include "vouchers/ui/ellipsiseditor.h"
#include "vouchers/vouchpage.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Entry grids swallow this character as typed input, along with the single quote.
const QChar kSeparator(0x2534);

// The same four names choose the ellipsis editor, the Enter handling in entryKey and the picker in
// ellipsis.
bool hasEllipsis(const QString &field)
{
    return field == QLatin1String("a0504") || field == QLatin1String("a0505name") || field == QLatin1String("a0512name")
        || field == QLatin1String("a0513name");
}

} // namespace

// Paints marked rows light red, gives the ellipsis cells their button, and reports committed cells.
class VouchCellDelegate : public QStyledItemDelegate {
public:
    VouchCellDelegate(VouchPageWidget *page, QTableView *grid, bool header)
        : QStyledItemDelegate(grid), m_page(page), m_grid(grid), m_header(header)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString field = gridFieldAt(m_grid, index);
        QWidget *editor = nullptr;
        QLineEdit *edit = nullptr;
        if (!m_header && hasEllipsis(field)) {
            const int row = index.row();
            // Field and row are captured by value, and the click is posted with a zero-delay timer
            // on the page, so ellipsis runs after the button's own handling returns, and not at
            // all if the page is gone.
            auto *e = new EllipsisEditor(parent, [this, field, row] {
                QTimer::singleShot(0, m_page, [page = m_page, field, row] { page->ellipsis(field, row); });
            });
            e->setObjectName(QStringLiteral("editor_") + field);
            editor = e;
            edit = e->edit;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            edit = qobject_cast<QLineEdit *>(editor);
        }
        // The page filters the line edit so keys typed inside a cell reach listKey or entryKey;
        // editors that are not line edits are not filtered.
        if (edit)
            edit->installEventFilter(m_page);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *e = dynamic_cast<EllipsisEditor *>(editor))
            e->edit->setText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The text before the write is kept so an unchanged commit produces no report.
        const QString before = index.data(Qt::EditRole).toString();
        if (auto *e = dynamic_cast<EllipsisEditor *>(editor))
            model->setData(index, e->edit->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        // List commits and unchanged entry cells stop here.
        if (m_header || index.data(Qt::EditRole).toString() == before)
            return;
        // Lookups may open pickers: they run once the editor is gone.
        const QString field = gridFieldAt(m_grid, index);
        const int row = index.row();
        QTimer::singleShot(0, m_page, [page = m_page, field, row] { page->cellCommitted(field, row); });
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // With no controller nothing is coloured.
        VouchController *c = m_page->controller();
        if (!c)
            return;
        // List rows are marked by a0408 in vta04 and entry rows by isdel in vta05; rows past the
        // table's row count stay plain.
        const WorkTable &t = m_header ? c->vta04() : c->vta05();
        const int row = index.row();
        if (row >= t.rowCount())
            return;
        const bool marked = m_header ? t.integer(row, QStringLiteral("a0408")) == 1 : t.integer(row, QStringLiteral("isdel")) == 1;
        if (marked)
            option->backgroundBrush = VouchPageWidget::markedColor();
    }

private:
    VouchPageWidget *m_page;
    QTableView *m_grid;
    bool m_header;
};

VouchPageWidget::VouchPageWidget(QWidget *parent) : QWidget(parent), m_splitter(new QSplitter(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("vouchpage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter->setObjectName(QStringLiteral("vouchpanes"));
    layout->addWidget(m_splitter);
    buildGrids();
}

VouchPageWidget::~VouchPageWidget()
{
    release();
}

void VouchPageWidget::release()
{
    // Only the connections recorded in setController are cut; the double-click connection made in
    // buildGrids goes with its grid.
    for (const QMetaObject::Connection &connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    // m_controller is a QPointer, so a controller already destroyed is skipped.
    if (m_controller)
        m_controller->setPendingEditsHook({});
}

void VouchPageWidget::buildGrids()
{
    // Views bound to a controller's models are not reused for the next one: their bindings to the
    // data module's tables end with them.
    for (QTableView *grid : {m_list, m_entriesA, m_entriesB})
        delete grid;
    m_list = new QTableView(m_splitter);
    m_entriesA = new QTableView(m_splitter);
    m_entriesB = new QTableView(m_splitter);
    m_list->setObjectName(QStringLiteral("dbgrda04"));
    m_entriesA->setObjectName(QStringLiteral("dbgrda05a"));
    m_entriesB->setObjectName(QStringLiteral("dbgrda05b"));
    for (QTableView *grid : {m_list, m_entriesA, m_entriesB}) {
        // The list is passed as the header: no ellipsis editors, a0408 colouring and no commit
        // reports.
        grid->setItemDelegate(new VouchCellDelegate(this, grid, grid == m_list));
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
        // Tab is not used to move between cells; entryKey and listKey turn it into focus moves
        // between the grids.
        grid->setTabKeyNavigation(false);
        grid->verticalHeader()->setDefaultSectionSize(22);
        grid->installEventFilter(this);
        m_splitter->addWidget(grid);
    }
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In browse mode a double click on an entry shows its account's ledger.
    connect(m_entriesA, &QTableView::doubleClicked, this, [this] {
        if (m_controller && !m_controller->isEditing())
            m_controller->requestLedger();
    });
    m_splitter->setStretchFactor(0, 2);
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setStretchFactor(2, 2);
    setTabOrder(m_list, m_entriesA);
    setTabOrder(m_entriesA, m_entriesB);
}

QColor VouchPageWidget::markedColor()
{
    return QColor(255, 128, 128);
}

void VouchPageWidget::setController(VouchController *controller)
{
    // Setting the same controller again leaves the grids and any open edit untouched; any other
    // value, nullptr included, rebuilds the grids, and nullptr leaves them empty.
    if (controller == m_controller)
        return;
    release();
    m_controller = controller;
    buildGrids();
    if (!controller)
        return;
    // Delivering events posted to this page makes the cellCommitted calls the delegate has queued
    // run before the controller acts.
    controller->setPendingEditsHook([this] {
        commitEdits();
        QCoreApplication::sendPostedEvents(this);
    });
    bindWorkGrid(m_list, controller->listModel());
    bindWorkGrid(m_entriesA, controller->entryModelA());
    bindWorkGrid(m_entriesB, controller->entryModelB());
    // Marks repaint both entry grids; totals and voids repaint the list.
    m_connections << connect(&controller->vta05(), &WorkTable::cellChanged, this, [this] {
        m_entriesA->viewport()->update();
        m_entriesB->viewport()->update();
    });
    m_connections << connect(&controller->vta04(), &WorkTable::cellChanged, this, [this] { m_list->viewport()->update(); });
}

void VouchPageWidget::commitEdits()
{
    for (QTableView *grid : {m_list, m_entriesA, m_entriesB})
        commitGridEdit(grid);
}

void VouchPageWidget::cellCommitted(const QString &field, int row)
{
    if (m_controller)
        m_controller->entryEdited(row, field);
}

void VouchPageWidget::ellipsis(const QString &field, int row)
{
    if (!m_controller)
        return;
    commitEdits();
    // A typed account or item is resolved before its picker opens.
    QCoreApplication::sendPostedEvents(this);
    // a0504 opens the summary picker; a0512name and a0513name open item slots 1 and 2.
    if (field == QLatin1String("a0504"))
        m_controller->pickSummary(row);
    else if (field == QLatin1String("a0505name"))
        m_controller->pickAccount(row);
    else if (field == QLatin1String("a0512name"))
        m_controller->pickItem(row, 1);
    else if (field == QLatin1String("a0513name"))
        m_controller->pickItem(row, 2);
}

QTableView *VouchPageWidget::gridOfEditor(QObject *editor) const
{
    // Walks up the editor's parent chain until it reaches one of the three grids; a widget outside
    // them yields nullptr.
    for (QTableView *grid : {m_list, m_entriesA, m_entriesB}) {
        for (QObject *o = editor; o; o = o->parent()) {
            if (o == grid)
                return grid;
        }
    }
    return nullptr;
}

bool VouchPageWidget::listKey(QKeyEvent *key, bool inEditor)
{
    // A typed single quote is swallowed in the list, whether or not a cell is open.
    if (key->text() == QLatin1String("'"))
        return true;
    // Tab commits the list's open cell and moves focus to dbgrda05a.
    if (key->key() == Qt::Key_Tab) {
        commitGridEdit(m_list);
        m_entriesA->setFocus(Qt::TabFocusReason);
        return true;
    }
    const bool editing = m_controller && m_controller->isEditing();
    // While editing, Down on the list grid is swallowed so it cannot move to another voucher;
    // inside a cell editor the key passes.
    if (!inEditor && editing && key->key() == Qt::Key_Down)
        return true;
    if (isEnterKey(key) && editing) {
        // After the delegate has posted the cell being typed in.
        QTimer::singleShot(0, this, [this] {
            if (!m_controller)
                return;
            m_controller->listEnter();
            m_entriesA->setFocus(Qt::OtherFocusReason);
        });
        // On the grid itself Enter is consumed; inside an editor it goes on, so the delegate
        // commits the cell before the timer runs listEnter.
        return !inEditor;
    }
    return false;
}

bool VouchPageWidget::entryKey(QTableView *grid, QKeyEvent *key, bool inEditor)
{
    if (key->text() == QLatin1String("'") || key->text() == QString(kSeparator))
        return true;
    if (key->key() == Qt::Key_Tab) {
        commitGridEdit(grid);
        (grid == m_entriesA ? static_cast<QWidget *>(m_entriesB) : m_list)->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (!m_controller || !m_controller->isEditing())
        return false;
    const int rows = m_controller->vta05().rowCount();
    // Down on the last vta05 row adds an entry: with 5 rows and current row 4, the cell is
    // committed, queued reports are delivered, and appendEntryDown runs.
    if (key->key() == Qt::Key_Down && grid->currentIndex().row() == rows - 1) {
        commitGridEdit(grid);
        QCoreApplication::sendPostedEvents(this);
        m_controller->appendEntryDown();
        return true;
    }
    if (isEnterKey(key)) {
        // Plain cells are posted by their delegate; the cells with an ellipsis are posted here.
        const QModelIndex index = grid->currentIndex();
        const QString field = gridFieldAt(grid, index);
        if (!hasEllipsis(field))
            return false;
        // Inside an editor Enter on an ellipsis cell commits that cell here and is consumed.
        if (inEditor)
            commitGridEdit(grid);
        // On a0504 Enter also runs enterSummary and is consumed even on the grid, while Enter on
        // the grid over the other three fields reaches the grid.
        if (field == QLatin1String("a0504"))
            m_controller->enterSummary(index.row());
        return inEditor || field == QLatin1String("a0504");
    }
    return false;
}

bool VouchPageWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A watched object that is not a QTableView is an editor's line edit, and its grid is
        // found through its parents.
        QTableView *grid = qobject_cast<QTableView *>(watched);
        const bool inEditor = !grid;
        if (!grid)
            grid = gridOfEditor(watched);
        if (grid == m_list)
            return listKey(key, inEditor);
        if (grid == m_entriesA || grid == m_entriesB)
            return entryKey(grid, key, inEditor);
    }
    // Other events, and keys outside the three grids, go to the base class.
    return QWidget::eventFilter(watched, event);
}
