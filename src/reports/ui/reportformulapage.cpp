/*
 * Builds the reports page's widgets over a ReportPageController: a catalogue tree mirrored through
 * DataTreeMirror, and a vertical splitter with the report list grid above the cell grid. The
 * controller drives the view through treeChanged and selectionChanged. The page drives the
 * controller through tree clicks, the cell grid's current column, and a double click that triggers
 * the "addrepfunction" command. In return the page hands the controller three callbacks (clipboard
 * text, cell widths and committing open edits), which capture the page and are cleared in the
 * destructor. An event filter on both grids handles Tab and Down.
 */
#include "reports/ui/reportformulapage.h"

#include "app/commandregistry.h"
#include "app/ui/gridcolumns.h"
#include "app/worktable.h"
#include "reports/reportcatalogue.h"
#include "reports/reportgrid.h"
#include "reports/reportpage.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeWidget>

namespace {

// The report list's "货币" and "标题行" cells are edited with their choice lists.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    // Keys are model column numbers and values are the texts offered in that column's combo box.
    // Columns without a key get the default editor.
    ChoiceDelegate(QHash<int, QStringList> choices, QObject *parent)
        : QStyledItemDelegate(parent), m_choices(std::move(choices)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_choices.contains(index.column()))
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->addItems(m_choices.value(index.column()));
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            model->setData(index, combo->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QHash<int, QStringList> m_choices;
};

QTableView *makeGrid(QWidget *parent, const QString &name, WorkTableModel *model)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With AnyKeyPressed, typing into a cell starts editing it.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
    // Tab does not move between cells, so the page's event filter can use it to switch grids.
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    bindWorkGrid(grid, model);
    return grid;
}

} // namespace

ReportFormulaPage::ReportFormulaPage(ReportPageController &controller, CommandRegistry &commands, QWidget *treeParent,
                                     QWidget *formulaParent, QObject *parent)
    : QObject(parent), m_controller(controller)
{
    m_tree = new QTreeWidget(treeParent);
    if (treeParent->layout())
        treeParent->layout()->addWidget(m_tree);
    // A click on the tree passes the node's index to treea08Click; the tree is rebuilt whenever
    // treeChanged fires.
    m_mirror.attach(m_tree, QStringLiteral("treea08"), true, this, [this](int index) { m_controller.treea08Click(index); });
    connect(&m_controller, &ReportPageController::treeChanged, this,
            [this] { m_mirror.rebuild(m_controller.tree(), DataTreeMirror::ClassIcons); });
    connect(&m_controller, &ReportPageController::selectionChanged, this,
            [this] { m_mirror.select(m_controller.selectedNode()); });

    auto *splitter = new QSplitter(Qt::Vertical, formulaParent);
    if (formulaParent->layout())
        formulaParent->layout()->addWidget(splitter);
    m_list = makeGrid(splitter, QStringLiteral("grdrepf1"), m_controller.listModel());
    WorkTableModel *listModel = m_controller.listModel();
    // The columns are found by field name. The "标题行" choices are listed as reportTitleText(1)
    // followed by reportTitleText(0).
    m_list->setItemDelegate(new ChoiceDelegate({{listModel->columnOfField(QStringLiteral("a0602")), reportUnitTexts()},
                                                {listModel->columnOfField(QStringLiteral("a0603")),
                                                 {reportTitleText(1), reportTitleText(0)}}},
                                               m_list));
    m_cells = makeGrid(splitter, QStringLiteral("grdrepf2"), m_controller.cellModel());
    splitter->addWidget(m_list);
    splitter->addWidget(m_cells);
    splitter->setStretchFactor(1, 1);
    m_list->installEventFilter(this);
    m_cells->installEventFilter(this);

    connect(m_cells->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { m_controller.setSelectedColumn(current.isValid() ? current.column() : 0); });
    connect(m_cells, &QTableView::doubleClicked, this,
            [&commands] { commands.trigger(QStringLiteral("addrepfunction")); });
    // The controller reads the clipboard through this callback instead of calling Qt itself.
    m_controller.setClipboardText([] { return QGuiApplication::clipboard()->text(); });
    // The controller gives a formula column number; formulaField turns it into a field name, and
    // columnOfField finds that field's column in the cell grid to measure.
    m_controller.setCellWidths([this](int column) { return m_cells->columnWidth(m_controller.cellModel()->columnOfField(formulaField(column))); });
    // Commits any editor still open in either grid, so the controller sees text the user typed but
    // has not confirmed.
    m_controller.setPostEdits([this] {
        commitGridEdit(m_list);
        commitGridEdit(m_cells);
    });
    m_mirror.rebuild(m_controller.tree(), DataTreeMirror::ClassIcons);
}

ReportFormulaPage::~ReportFormulaPage()
{
    // Each callback captures this or the grids, so they are cleared before the page goes away and
    // the controller cannot call into a destroyed page.
    m_controller.setPostEdits({});
    m_controller.setClipboardText({});
    m_controller.setCellWidths({});
}

bool ReportFormulaPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Tab) {
        (watched == m_list ? m_cells : m_list)->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Down gets special handling only in edit mode; otherwise it moves the current row as usual.
    if (key != Qt::Key_Down || !m_controller.isEditMode())
        return QObject::eventFilter(watched, event);
    // In edit mode Down in the report list is swallowed, so the list's current row cannot be moved
    // with it.
    if (watched == m_list)
        return true;
    const int rows = m_controller.vta07().rowCount();
    // For example, with 5 rows in vta07, Down on row 4 of the cell grid commits the open edit and
    // then asks the controller to append. The event is consumed only when appendRowAtEnd returns
    // true; otherwise the grid handles Down itself.
    if (watched == m_cells && m_cells->currentIndex().row() == rows - 1) {
        // Committed first so the text being edited reaches the model before a row is added.
        commitGridEdit(m_cells);
        return m_controller.appendRowAtEnd();
    }
    return QObject::eventFilter(watched, event);
}
