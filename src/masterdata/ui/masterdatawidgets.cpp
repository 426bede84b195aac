/*
 * Implements the shared master-data pieces. DataTreeMirror copies a controller's DataTree into a
 * QTreeWidget and reports user picks by node position. CommandActions turns command names into
 * QActions wired to a CommandRegistry and lays them out on a tool bar. The free functions set up
 * editable grids, pick-list cells, validated edits and OK/Cancel rows. attach must come before
 * rebuild or select, which both use the tree it stores.
 */
#include "masterdata/ui/masterdatawidgets.h"

#include "app/commandregistry.h"
#include "app/dialogcontroller.h"
#include "app/ui/gridcolumns.h"
#include "app/worktable.h"
#include "masterdata/accounts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data role that holds each tree item's position in the DataTree's node list.
constexpr int NodeIndexRole = Qt::UserRole + 1;

} // namespace

// --- DataTreeMirror ------------------------------------------------------------------------------

void DataTreeMirror::attach(QTreeWidget *tree, const QString &name, bool keepHighlight, QObject *context,
                            std::function<void(int)> onPick)
{
    // Kept for rebuild and select, which both dereference it.
    m_tree = tree;
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    // A long code and name scrolls sideways instead of being cut off.
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    if (keepHighlight) {
        // Copies the active highlight colours into the inactive group, so the picked node stays
        // visibly selected while focus is in the grid.
        QPalette palette = tree->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        tree->setPalette(palette);
    }
    // context owns the connection, so it is dropped when context is destroyed.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, context,
                     [this, onPick = std::move(onPick)](QTreeWidgetItem *current) {
                         // Changes made by rebuild or select are not reported back, nor is a null
                         // current item such as the one left after clear().
                         if (m_mirroring || !current)
                             return;
                         onPick(current->data(0, NodeIndexRole).toInt());
                     });
}

void DataTreeMirror::rebuild(const DataTree &tree, Icons icons)
{
    // clear() and the item creation below change the current item; the flag keeps those changes
    // from reaching onPick.
    m_mirroring = true;
    m_tree->clear();
    m_items.clear();
    QStyle *style = m_tree->style();
    const QIcon firstIcon =
        style->standardIcon(icons == DetailIcons ? QStyle::SP_FileIcon : QStyle::SP_DriveHDIcon);
    const QIcon groupIcon = style->standardIcon(QStyle::SP_DirIcon);
    // Nodes must be listed parents first: m_items[node.parent] must already exist, so node.parent
    // < i. For example, nodes with parents −1, 0 and 1 form a chain of three.
    for (int i = 0; i < tree.size(); ++i) {
        const DataTreeNode &node = tree.nodes[i];
        auto *item = node.parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(m_items[node.parent]);
        item->setText(0, node.text);
        // With DetailIcons, a detail node gets the file icon. With ClassIcons, a depth-0 node gets
        // the drive icon. Every other node gets the folder icon.
        const bool first = icons == DetailIcons ? node.isDetail() : node.depth == 0;
        item->setIcon(0, first ? firstIcon : groupIcon);
        item->setData(0, NodeIndexRole, i);
        m_items.append(item);
    }
    m_mirroring = false;
    // select sets the flag again itself; a selected value of −1 leaves nothing selected.
    select(tree.selected);
}

void DataTreeMirror::select(int index)
{
    m_mirroring = true;
    if (index >= 0 && index < m_items.size()) {
        QTreeWidgetItem *item = m_items[index];
        // Expanding every ancestor makes the item visible before scrollToItem.
        for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        item->setExpanded(true);
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
    } else {
        // Any position outside 0..size−1, such as −1, clears both the current item and the
        // selection.
        m_tree->setCurrentItem(nullptr);
        m_tree->clearSelection();
    }
    m_mirroring = false;
}

// --- CommandActions ------------------------------------------------------------------------------

CommandActions::CommandActions(QWidget *owner, CommandRegistry &commands, std::function<void()> beforeTrigger)
    : m_owner(owner), m_commands(commands), m_beforeTrigger(std::move(beforeTrigger))
{
}

// Makes one action per name, each parented to the owner.
void CommandActions::make(const QStringList &commands)
{
    for (const QString &command : commands) {
        // A command the registry does not know gets its own name as text and tip.
        const Command *info = m_commands.find(command);
        const QString hint = info ? info->hint : command;
        auto *action = new QAction(hint, m_owner);
        action->setObjectName(command);
        action->setToolTip(hint);
        // beforeTrigger runs first, so a cell still being typed in is committed before the command
        // reads the data.
        QObject::connect(action, &QAction::triggered, m_owner, [this, command] {
            m_beforeTrigger();
            m_commands.trigger(command);
        });
        // A repeated name replaces the earlier hash entry; the earlier action stays a child of
        // owner but is no longer refreshed.
        m_actions.insert(command, action);
    }
}

void CommandActions::refresh() const
{
    // Should be called after the registry's enabled states change; actions are not updated
    // otherwise.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(m_commands.isEnabled(it.key()));
}

void CommandActions::fill(QToolBar *toolbar, std::initializer_list<const char *> layout) const
{
    for (const char *entry : layout) {
        const QString name = QString::fromLatin1(entry);
        if (name == QLatin1String("|")) {
            toolbar->addSeparator();
            continue;
        }
        // For example, "a>b" gives arrow 1: the button runs "a" and its menu holds "b".
        const qsizetype arrow = name.indexOf(QLatin1Char('>'));
        if (arrow < 0) {
            toolbar->addAction(value(name));
            continue;
        }
        QAction *main = value(name.left(arrow));
        auto *menu = new QMenu(m_owner);
        menu->addAction(value(name.mid(arrow + 1)));
        main->setMenu(menu);
        toolbar->addAction(main);
        // The widget exists only after addAction. MenuButtonPopup lets a click run the main
        // command while the arrow opens the menu.
        if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(main)))
            button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

QToolBar *makeCommandToolBar(QWidget *parent)
{
    auto *toolbar = new QToolBar(parent);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return toolbar;
}

// --- Grid ----------------------------------------------------------------------------------------

void setUpEditGrid(QTableView *grid, const QString &name, WorkTableModel *model, QAbstractItemDelegate *delegate,
                   bool wholeRows, QObject *keyFilter)
{
    grid->setObjectName(name);
    bindWorkGrid(grid, model);
    grid->setItemDelegate(delegate);
    if (wholeRows)
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed starts an edit as soon as the user types in a cell.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    grid->horizontalHeader()->setSectionsClickable(true);
    // keyFilter sees the grid's keys before the grid, as appendRowOnKey expects.
    grid->installEventFilter(keyFilter);
}

void commitGridEdit(QTableView *grid)
{
    // The cell being typed in belongs to the rows about to be saved.
    if (QWidget *editor = grid->indexWidget(grid->currentIndex())) {
        // commitData writes the editor's value into the model before closeEditor removes it;
        // reversing the order would lose the typed text.
        Q_EMIT grid->itemDelegate()->commitData(editor);
        Q_EMIT grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool isAppendRowKey(const QEvent *event, const QTableView *grid, int rowCount)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    const int row = grid->currentIndex().row();
    // For example, with rowCount 5, row 4 is the last row. With no current cell the row is −1, so
    // Down never appends.
    const bool lastRow = row >= 0 && row == rowCount - 1;
    // Insert appends from any row; Down appends only from the last.
    return key == Qt::Key_Insert || (key == Qt::Key_Down && lastRow);
}

bool isEnterKey(const QKeyEvent *event)
{
    // Accepts both the main Return key and the keypad Enter.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// --- PickListDelegate ----------------------------------------------------------------------------

PickListDelegate::PickListDelegate(std::function<std::optional<QStringList>(const QModelIndex &)> pickList,
                                   std::function<bool(int row)> shaded, QObject *parent)
    : QStyledItemDelegate(parent), m_pickList(std::move(pickList)), m_shaded(std::move(shaded))
{
}

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // pickList decides per cell; std::nullopt keeps the default editor.
    const std::optional<QStringList> choices = m_pickList(index);
    if (!choices)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    // Editable, so a value outside the list can still be typed.
    combo->setEditable(true);
    combo->addItems(*choices);
    return combo;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Uses setEditText rather than picking an item, so a current value that is not in the list
        // is kept.
        combo->setEditText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // currentText carries typed text as well as a chosen item.
        model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void PickListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Runs after the base initialisation, so the button-face brush overrides any background from
    // the model.
    if (m_shaded(index.row()))
        option->backgroundBrush = option->palette.button();
}

// --- Pickers and dialogs -------------------------------------------------------------------------

void closeOnFinish(QDialog *dialog, DialogController &controller)
{
    // The dialog is the context, so the connection ends when the dialog is destroyed;
    // finished(true) maps to Accepted and false to Rejected.
    QObject::connect(&controller, &DialogController::finished, dialog,
                     [dialog](bool accepted) { dialog->done(accepted ? QDialog::Accepted : QDialog::Rejected); });
}

QLineEdit *makeQuoteFreeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The validator matches the whole input, so any text holding "'" is refused, typed or pasted;
    // an empty text is accepted.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^']*")), edit));
    return edit;
}

QLineEdit *makeDigitsEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Digits only: no sign, decimal point or spaces; an empty text is accepted.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QHBoxLayout *makeRangeRow(QWidget *parent, QLineEdit *from, QLineEdit *to)
{
    auto *range = new QHBoxLayout;
    range->addWidget(from);
    range->addWidget(new QLabel(QStringLiteral("—"), parent));
    range->addWidget(to);
    return range;
}

QHBoxLayout *makeOkCancelRow(QWidget *parent, std::function<void()> ok, std::function<void()> cancel)
{
    auto *okButton = new QPushButton(QStringLiteral("确定"), parent);
    okButton->setObjectName(QStringLiteral("btnok"));
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("取消"), parent);
    cancelButton->setObjectName(QStringLiteral("btncancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    // Each lambda owns its moved std::function; parent is the connection context.
    QObject::connect(okButton, &QPushButton::clicked, parent, [ok = std::move(ok)] { ok(); });
    QObject::connect(cancelButton, &QPushButton::clicked, parent, [cancel = std::move(cancel)] { cancel(); });
    return buttons;
}

void syncText(QLineEdit *edit, const QString &text)
{
    // Equal text is left alone, so setText does not move the cursor during a refresh.
    if (edit->text() != text)
        edit->setText(text);
}
