/*
 * Builds the user-management window as a view over a UserWindow controller: tool-bar actions call
 * the controller's commands, the grid is bound to its model, and the tree mirrors its rights tree.
 * Each action first commits any open grid edit so the controller sees the typed value. The tree is
 * rebuilt wholesale on treeChanged and reselected on selectionChanged or revealNode. m_mirroring
 * marks those programmatic changes so they are not fed back into selectNode, while user clicks
 * pass the node's position on. Button enabling is reread on changed.
 */
#include "users/ui/frmuser.h"

#include "app/ui/gridcolumns.h"
#include "users/userwindow.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Item data roles hold two values. The node's position in the controller's tree is used to select
// it. Its key is used to remember expanded nodes across rebuilds, where positions may shift.
constexpr int NodeIndexRole = Qt::UserRole + 1;
constexpr int NodeKeyRole = Qt::UserRole + 2;

// Edits the password cell without showing what is typed.
class PasswordDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Reuses the default editor and switches it to password echo only when it is a line edit; any
    // other editor is returned unchanged.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setEchoMode(QLineEdit::Password);
        return editor;
    }
};

} // namespace

Tfrmuser::Tfrmuser(UserWindow &controller, QWidget *parent)
    : QWidget(parent, Qt::Window), m_controller(controller), m_grid(new QTableView(this)),
      m_tree(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmuser"));
    setWindowTitle(UserWindow::caption());
    resize(900, 560);

    auto *toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Plain calls, not member-function pointers: GCC 12's UBSan check of a call through such a
    // pointer reads a stale register on the non-virtual path, which AddressSanitizer then reports
    // as a stack-buffer-underflow (a fault of the instrumentation, not of this code).
    addButton(QStringLiteral("刷新用户"), [this] { m_controller.refreshuser(); });
    addButton(QStringLiteral("增加用户"), [this] { m_controller.adduser(); });
    addButton(QStringLiteral("修改用户"), [this] { m_controller.moduser(); });
    addButton(QStringLiteral("删除用户"), [this] { m_controller.deluser(); });
    addButton(QStringLiteral("保存用户"), [this] { m_controller.saveuser(); });
    addButton(QStringLiteral("赋予权限"), [this] { m_controller.grantright(); });
    addButton(QStringLiteral("取消权限"), [this] { m_controller.refuseright(); });
    // Actions are looked up by hint in m_actions, so these strings must match the ones given to
    // addButton exactly, or the lookup finds nothing.
    for (const QString &hint : {QStringLiteral("刷新用户"), QStringLiteral("增加用户"), QStringLiteral("修改用户"),
                                QStringLiteral("删除用户"), QStringLiteral("保存用户")})
        toolbar->addAction(m_actions.value(hint));
    toolbar->addSeparator();
    toolbar->addAction(m_actions.value(QStringLiteral("赋予权限")));
    toolbar->addAction(m_actions.value(QStringLiteral("取消权限")));

    bindWorkGrid(m_grid, m_controller.model());
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The model shows the password masked; its editor is masked too.
    const int passwordColumn = m_controller.model()->columnOfField(QStringLiteral("r0103"));
    // A negative column means the model does not show r0103, and the default delegate stays.
    if (passwordColumn >= 0)
        m_grid->setItemDelegateForColumn(passwordColumn, new PasswordDelegate(m_grid));

    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selected node in white on the selection colour, also when the tree has no focus.
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    m_tree->setPalette(palette);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_grid);
    splitter->addWidget(m_tree);
    // The grid gets three parts of any extra width for every two the tree gets.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);

    // currentItemChanged also fires while this window clears or selects items itself; m_mirroring
    // drops those, so only user choices reach selectNode, and a null item becomes -1.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_mirroring)
            return;
        m_controller.selectNode(current ? current->data(0, NodeIndexRole).toInt() : -1);
    });
    connect(&m_controller, &UserWindow::changed, this, &Tfrmuser::refreshButtons);
    connect(&m_controller, &UserWindow::treeChanged, this, &Tfrmuser::rebuildTree);
    connect(&m_controller, &UserWindow::selectionChanged, this,
            [this] { selectTreeNode(m_controller.selectedNode(), false); });
    connect(&m_controller, &UserWindow::revealNode, this, [this](int index) { selectTreeNode(index, true); });

    rebuildTree();
    refreshButtons();
}

QAction *Tfrmuser::addButton(const QString &hint, const std::function<void()> &command)
{
    auto *action = new QAction(hint, this);
    action->setToolTip(hint);
    // command is captured by value, so the function passed in need not outlive this call.
    connect(action, &QAction::triggered, this, [this, command] {
        commitGridEdit();
        command();
    });
    m_actions.insert(hint, action);
    return action;
}

void Tfrmuser::showWindow()
{
    show();
    raise();
    activateWindow();
}

void Tfrmuser::commitGridEdit()
{
    // A cell still being typed in belongs to the row that is about to be saved.
    const QModelIndex current = m_grid->currentIndex();
    // An editor open on the current cell is committed to the model and then closed, as the
    // delegate does on Enter; with no editor open nothing happens.
    if (QWidget *editor = m_grid->indexWidget(current)) {
        QAbstractItemDelegate *delegate = m_grid->itemDelegateForIndex(current);
        Q_EMIT delegate->commitData(editor);
        Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Tfrmuser::refreshButtons()
{
    // Both rights buttons follow canGrant; a hint with no action is skipped.
    const std::pair<const char16_t *, bool> states[] = {
        {u"刷新用户", m_controller.canRefresh()}, {u"增加用户", m_controller.canAdd()},
        {u"修改用户", m_controller.canModify()},  {u"删除用户", m_controller.canDelete()},
        {u"保存用户", m_controller.canSave()},    {u"赋予权限", m_controller.canGrant()},
        {u"取消权限", m_controller.canGrant()}};
    for (const auto &[hint, enabled] : states) {
        if (QAction *action = m_actions.value(QString::fromUtf16(hint)))
            action->setEnabled(enabled);
    }
}

void Tfrmuser::rebuildTree()
{
    // Expanded state is recorded by node key before the items are destroyed, because the new tree
    // may put the same node at another position.
    QSet<QString> expanded;
    for (QTreeWidgetItem *item : std::as_const(m_items)) {
        if (item->isExpanded())
            expanded.insert(item->data(0, NodeKeyRole).toString());
    }
    const bool firstFill = m_items.isEmpty();

    // Without this, clearing and refilling would send currentItemChanged to the controller and
    // reset its selection.
    m_mirroring = true;
    m_tree->clear();
    m_items.clear();
    const RightsTree &nodes = m_controller.rightsTree();
    const QIcon commandIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (int i = 0; i < nodes.size(); ++i) {
        const RightsTreeNode &node = nodes[i];
        // This relies on each parent preceding its children in the controller's tree: then
        // m_items[parentIndex] already exists, and m_items ends up indexed exactly like the tree.
        auto *item = node.parentIndex < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(m_items[node.parentIndex]);
        item->setText(0, node.text());
        item->setIcon(0, node.isCommand() ? commandIcon : groupIcon);
        item->setData(0, NodeIndexRole, i);
        item->setData(0, NodeKeyRole, node.key());
        m_items.append(item);
    }
    for (QTreeWidgetItem *item : std::as_const(m_items)) {
        // A fresh tree opens its top levels; a rebuilt one keeps what the user had open.
        const bool open = firstFill ? item->parent() == nullptr
                                    : expanded.contains(item->data(0, NodeKeyRole).toString());
        item->setExpanded(open);
    }
    m_mirroring = false;
    // The controller may have remapped its selection by key during its rebuild; this mirrors it
    // without expanding anything.
    selectTreeNode(m_controller.selectedNode(), false);
}

void Tfrmuser::selectTreeNode(int index, bool expand)
{
    m_mirroring = true;
    // Any index out of range, -1 included, clears the current item and the selection instead.
    if (index >= 0 && index < m_items.size()) {
        QTreeWidgetItem *item = m_items[index];
        m_tree->setCurrentItem(item);
        if (expand)
            item->setExpanded(true);
        m_tree->scrollToItem(item);
    } else {
        m_tree->setCurrentItem(nullptr);
        m_tree->clearSelection();
    }
    m_mirroring = false;
}
