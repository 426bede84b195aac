#include "masterdata/ui/frmitemnew.h"

#include "app/ui/gridcolumns.h"
#include "masterdata/itemnew.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int NodeIndexRole = Qt::UserRole + 1;

// Cells of the item grid: classification rows on the button-face colour, and the attribute pick
// list in "属性".
class ItemGridDelegate : public QStyledItemDelegate {
public:
    ItemGridDelegate(ItemnewController &controller, QObject *parent)
        : QStyledItemDelegate(parent), m_controller(controller)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!isItemColumn(index))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
                combo->addItems(ItemnewController::attributeNames());
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setEditText(index.data(Qt::EditRole).toString());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const WorkTable &table = m_controller.vta14();
        if (index.row() < table.rowCount() && table.integer(index.row(), QStringLiteral("a1424")) == 0)
            option->backgroundBrush = option->palette.button();
    }

private:
    bool isItemColumn(const QModelIndex &index) const
    {
        const QString field = m_controller.model()->column(index.column()).field;
        return field == QLatin1String("a1406name");
    }

    ItemnewController &m_controller;
};

} // namespace

Tfrmitemnew::Tfrmitemnew(ItemnewController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_ck1(new QCheckBox(this)), m_tree(new QTreeWidget(this)),
      m_grid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmitemnew"));
    setWindowTitle(ItemnewController::caption());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 600);

    m_controller.setClipboardText([] { return QGuiApplication::clipboard()->text(); });

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const QString &command : ItemnewController::commandNames())
        makeAction(command);
    const auto add = [&](const char *name) { toolbar->addAction(m_actions.value(QString::fromLatin1(name))); };
    add("addroot");
    add("addcata");
    add("additem");
    add("moditem");
    add("delitem");
    add("itemsave");
    toolbar->addSeparator();
    add("itemfilter");
    add("inputcash");
    add("toexcel");
    add("pasteitem");
    add("refreshitem");
    toolbar->addSeparator();
    add("ok");
    add("cacel");

    m_grid->setObjectName(QStringLiteral("grda14"));
    bindWorkGrid(m_grid, m_controller.model());
    m_grid->setItemDelegate(new ItemGridDelegate(m_controller, m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->installEventFilter(this);

    m_ck1->setObjectName(QStringLiteral("ck1"));
    m_ck1->setChecked(m_controller.showAllDescendants());
    m_ck1->setText(ItemnewController::ck1Caption(m_ck1->isChecked()));
    m_tree->setObjectName(QStringLiteral("treea13"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    m_tree->setPalette(palette);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_ck1);
    leftLayout->addWidget(m_tree, 1);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(toolbar);
    rightLayout->addWidget(m_grid, 1);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 740});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter);

    connect(m_ck1, &QCheckBox::toggled, this, [this](bool on) {
        m_ck1->setText(ItemnewController::ck1Caption(on));
        m_controller.setShowAllDescendants(on);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_mirroring || !current)
            return;
        m_controller.treea13Click(current->data(0, NodeIndexRole).toInt());
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        commitGridEdit();
        m_controller.sortByColumn(section);
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_controller.gridDoubleClick(index.row());
    });
    connect(&m_controller, &ItemnewController::treeChanged, this, &Tfrmitemnew::rebuildTree);
    connect(&m_controller, &ItemnewController::selectionChanged, this,
            [this] { selectTreeNode(m_controller.selectedNode()); });
    connect(&m_controller, &ItemnewController::closeRequested, this,
            [this](bool ok) { done(ok ? QDialog::Accepted : QDialog::Rejected); });
    connect(&m_controller.commands(), &CommandRegistry::commandChanged, this, &Tfrmitemnew::refreshActions);
    connect(&m_controller, &ItemnewController::changed, this, &Tfrmitemnew::refreshActions);

    rebuildTree();
    refreshActions();
}

QAction *Tfrmitemnew::makeAction(const QString &command)
{
    const Command *info = m_controller.commands().find(command);
    const QString hint = info ? info->hint : command;
    auto *action = new QAction(hint, this);
    action->setObjectName(command);
    action->setToolTip(hint);
    connect(action, &QAction::triggered, this, [this, command] {
        commitGridEdit();
        m_controller.commands().trigger(command);
    });
    m_actions.insert(command, action);
    return action;
}

bool Tfrmitemnew::showWindow()
{
    return exec() == QDialog::Accepted;
}

void Tfrmitemnew::commitGridEdit()
{
    // The cell being typed in belongs to the rows about to be saved.
    if (QWidget *editor = m_grid->indexWidget(m_grid->currentIndex())) {
        Q_EMIT m_grid->itemDelegate()->commitData(editor);
        Q_EMIT m_grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Tfrmitemnew::refreshActions()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(m_controller.commands().isEnabled(it.key()));
}

void Tfrmitemnew::rebuildTree()
{
    m_mirroring = true;
    m_tree->clear();
    m_items.clear();
    const DataTree &tree = m_controller.tree();
    const QIcon classIcon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (int i = 0; i < tree.size(); ++i) {
        const DataTreeNode &node = tree.nodes[i];
        auto *item = node.parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(m_items[node.parent]);
        item->setText(0, node.text);
        item->setIcon(0, node.depth == 0 ? classIcon : groupIcon);
        item->setData(0, NodeIndexRole, i);
        m_items.append(item);
    }
    m_mirroring = false;
    selectTreeNode(tree.selected);
}

void Tfrmitemnew::selectTreeNode(int index)
{
    m_mirroring = true;
    if (index >= 0 && index < m_items.size()) {
        QTreeWidgetItem *item = m_items[index];
        for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
            up->setExpanded(true);
        item->setExpanded(true);
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
    } else {
        m_tree->setCurrentItem(nullptr);
        m_tree->clearSelection();
    }
    m_mirroring = false;
}

void Tfrmitemnew::keyPressEvent(QKeyEvent *event)
{
    // Enter must not close the window; Escape closes it as "放弃并退出".
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool Tfrmitemnew::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_controller.isEditMode()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_grid->currentIndex().row();
        const bool lastRow = row >= 0 && row == m_controller.vta14().rowCount() - 1;
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && lastRow)) {
            commitGridEdit();
            m_controller.appendRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
