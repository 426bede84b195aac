#include "masterdata/ui/frmbal.h"

#include "app/ui/gridcolumns.h"
#include "masterdata/bal.h"
#include "masterdata/bal1.h"
#include "masterdata/ui/frmbal1.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int NodeIndexRole = Qt::UserRole + 1;

// Cells of the balance grid: total rows on the button-face colour, the direction as a pick list,
// and the item cells with an ellipsis button; a typed item is resolved when the cell is left.
class BalGridDelegate : public QStyledItemDelegate {
public:
    BalGridDelegate(BalController &controller, QObject *parent) : QStyledItemDelegate(parent), m_controller(controller) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString field = fieldOf(index);
        if (field == QLatin1String("dorc")) {
            auto *combo = new QComboBox(parent);
            combo->addItems({QString(), QStringLiteral("借"), QStringLiteral("贷"), QStringLiteral("平")});
            return combo;
        }
        const int which = itemColumn(field);
        if (which == 0)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *edit = new QLineEdit(parent);
        QAction *pick = edit->addAction(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        pick->setToolTip(QStringLiteral("..."));
        const int row = index.row();
        BalController *controller = &m_controller;
        QObject::connect(pick, &QAction::triggered, edit, [controller, row, which] {
            // After the editor has gone: the pick writes the row itself.
            QTimer::singleShot(0, controller, [controller, row, which] { controller->pickItem(row, which); });
        });
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentText(index.data(Qt::EditRole).toString());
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
        if (const int which = itemColumn(fieldOf(index)); which != 0) {
            BalController *controller = &m_controller;
            const int row = index.row();
            QTimer::singleShot(0, controller, [controller, row, which] { controller->enterItem(row, which); });
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const WorkTable &table = m_controller.vta15();
        if (index.row() < table.rowCount() && table.integer(index.row(), QStringLiteral("issumrow")) != 0)
            option->backgroundBrush = option->palette.button();
    }

private:
    QString fieldOf(const QModelIndex &index) const { return m_controller.model()->column(index.column()).field; }
    static int itemColumn(const QString &field)
    {
        if (field == QLatin1String("a1504name"))
            return 1;
        if (field == QLatin1String("a1505name"))
            return 2;
        return 0;
    }

    BalController &m_controller;
};

} // namespace

Tfrmbal::Tfrmbal(BalController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_ck1(new QCheckBox(this)), m_tree(new QTreeWidget(this)),
      m_grid(new QTableView(this)), m_note(new QLabel(this))
{
    setObjectName(QStringLiteral("frmbal"));
    setWindowTitle(m_controller.caption());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1100, 620);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const QString &command : BalController::commandNames())
        makeAction(command);
    const auto add = [&](const char *name) { toolbar->addAction(m_actions.value(QString::fromLatin1(name))); };
    add("addbal");
    add("delbal");
    add("modbal");
    QAction *filter = m_actions.value(QStringLiteral("balfilter"));
    auto *filterMenu = new QMenu(this);
    filterMenu->addAction(m_actions.value(QStringLiteral("balitemfilter")));
    filter->setMenu(filterMenu);
    toolbar->addAction(filter);
    if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(filter)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    add("baltoexcel");
    add("refreshbal");
    add("savebal");
    toolbar->addSeparator();
    add("trialbal");
    add("exitbal");

    m_note->setObjectName(QStringLiteral("note"));
    m_note->setFrameShape(QFrame::StyledPanel);
    m_note->setMinimumHeight(22);

    m_grid->setObjectName(QStringLiteral("grda15"));
    bindWorkGrid(m_grid, m_controller.model());
    m_grid->setItemDelegate(new BalGridDelegate(m_controller, m_grid));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->installEventFilter(this);

    m_ck1->setObjectName(QStringLiteral("ck1"));
    m_ck1->setChecked(m_controller.showAllDescendants());
    m_ck1->setText(BalController::ck1Caption(m_ck1->isChecked()));
    m_tree->setObjectName(QStringLiteral("treea15"));
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_ck1);
    leftLayout->addWidget(m_tree, 1);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(toolbar);
    rightLayout->addWidget(m_note);
    rightLayout->addWidget(m_grid, 1);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({260, 840});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter);

    connect(m_ck1, &QCheckBox::toggled, this, [this](bool on) {
        m_ck1->setText(BalController::ck1Caption(on));
        m_controller.setShowAllDescendants(on);
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_mirroring || !current)
            return;
        m_controller.treea15Click(current->data(0, NodeIndexRole).toInt());
    });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        commitGridEdit();
        m_controller.sortByColumn(section);
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showNote(); });
    connect(&m_controller, &BalController::treeChanged, this, &Tfrmbal::rebuildTree);
    connect(&m_controller, &BalController::selectionChanged, this, [this] { selectTreeNode(m_controller.selectedNode()); });
    connect(&m_controller, &BalController::closeRequested, this, &QDialog::reject);
    connect(&m_controller, &BalController::trialRequested, this, &Tfrmbal::showTrial);
    connect(&m_controller.commands(), &CommandRegistry::commandChanged, this, &Tfrmbal::refreshActions);
    connect(&m_controller, &BalController::changed, this, [this] {
        refreshActions();
        showNote();
    });

    rebuildTree();
    refreshActions();
}

QAction *Tfrmbal::makeAction(const QString &command)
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

void Tfrmbal::showWindow()
{
    setWindowTitle(m_controller.caption());
    exec();
}

void Tfrmbal::showTrial()
{
    if (!m_frmbal1)
        m_frmbal1 = new Tfrmbal1(m_controller.trial(), this);
    m_frmbal1->showWindow();
}

void Tfrmbal::showNote()
{
    const QModelIndex current = m_grid->currentIndex();
    m_note->setText(current.isValid() ? m_controller.noteText(current.row(), current.column()) : QString());
}

void Tfrmbal::commitGridEdit()
{
    if (QWidget *editor = m_grid->indexWidget(m_grid->currentIndex())) {
        Q_EMIT m_grid->itemDelegate()->commitData(editor);
        Q_EMIT m_grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void Tfrmbal::refreshActions()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(m_controller.commands().isEnabled(it.key()));
}

void Tfrmbal::rebuildTree()
{
    m_mirroring = true;
    m_tree->clear();
    m_items.clear();
    const DataTree &tree = m_controller.tree();
    const QIcon detailIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (int i = 0; i < tree.size(); ++i) {
        const DataTreeNode &node = tree.nodes[i];
        auto *item = node.parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(m_items[node.parent]);
        item->setText(0, node.text);
        item->setIcon(0, node.isDetail() ? detailIcon : groupIcon);
        item->setData(0, NodeIndexRole, i);
        m_items.append(item);
    }
    m_mirroring = false;
    selectTreeNode(tree.selected);
}

void Tfrmbal::selectTreeNode(int index)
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

void Tfrmbal::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool Tfrmbal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_controller.isEditMode()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int row = m_grid->currentIndex().row();
        const bool lastRow = row >= 0 && row == m_controller.vta15().rowCount() - 1;
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && lastRow)) {
            commitGridEdit();
            m_controller.appendRow();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
