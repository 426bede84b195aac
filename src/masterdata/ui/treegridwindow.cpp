/*
 * Builds the common tree-plus-grid dialog in two steps. The constructor only creates the widgets
 * and a CommandActions bound to the editor's command registry, whose callback commits any open
 * cell edit; setUp must follow to lay them out and wire them. After setUp the widgets only mirror
 * the TreeGridEditor: tree, selection, check box and tool-button state are refreshed from its
 * signals, and user actions (node clicks, header clicks, double clicks) are passed back to it.
 * Closing is driven by the editor's closeRequested, which ends the exec in showWindow.
 */
#include "masterdata/ui/treegridwindow.h"

#include "app/ui/splittermemory.h"

#include "app/worktable.h"
#include "masterdata/treegrideditor.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// Nothing is laid out or connected here; a subclass must call setUp before the window is shown.
TreeGridWindow::TreeGridWindow(TreeGridEditor &editor, QWidget *parent)
    : QDialog(parent), m_editor(editor), m_ck1(new QCheckBox(this)), m_tree(new QTreeWidget(this)),
      m_grid(new QTableView(this)), m_actions(this, editor.commands(), [this] { commitGridEdit(m_grid); })
{
}

void TreeGridWindow::setUp(const Look &look, std::initializer_list<const char *> toolbarLayout,
                           QAbstractItemDelegate *delegate)
{
    setObjectName(look.name);
    setWindowTitle(look.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(look.size);
    m_icons = look.icons;

    // The editor reads the clipboard only through this callback, at the moment it calls it.
    m_editor.setClipboardText([] { return QGuiApplication::clipboard()->text(); });

    QToolBar *toolbar = makeCommandToolBar(this);
    // The actions must exist before fill can place them by the names in toolbarLayout.
    m_actions.make(look.commands);
    m_actions.fill(toolbar, toolbarLayout);

    setUpEditGrid(m_grid, look.gridName, m_editor.model(), delegate, look.wholeRows, this);

    // ck1: its caption follows its state.
    m_ck1->setObjectName(QStringLiteral("ck1"));
    // The state is set before the toggled connection below, so this initial setChecked does not
    // call setShowAllDescendants back into the editor.
    m_ck1->setChecked(m_editor.showAllDescendants());
    m_ck1->setText(look.ck1Caption(m_ck1->isChecked()));
    // The caption function is copied into the lambda because look is only a reference that lasts
    // for the setUp call.
    connect(m_ck1, &QCheckBox::toggled, this, [this, caption = look.ck1Caption](bool on) {
        m_ck1->setText(caption(on));
        m_editor.setShowAllDescendants(on);
    });
    // Clicks in the tree reach the editor as node numbers through clickNode.
    m_treeMirror.attach(m_tree, look.treeName, look.keepHighlight, this,
                        [this](int node) { m_editor.clickNode(node); });

    // ck1 over the tree on the left; the tool bar, the note and the grid on the right.
    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_ck1);
    leftLayout->addWidget(m_tree, 1);
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(toolbar);
    if (look.note)
        rightLayout->addWidget(look.note);
    rightLayout->addWidget(m_grid, 1);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    // The tree pane shows a long code and name (about twenty Chinese characters); the user's own
    // split comes back.
    splitter->setSizes({std::max(260, fontMetrics().horizontalAdvance(QString(20, QChar(0x4E2D))) + 60),
                        look.rightWidth});
    splitter->setObjectName(look.name + QStringLiteral("_panes"));
    SplitterMemory::remember(splitter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter);

    // A header click sorts (after committing the cell being typed in), the tree follows the
    // controller's tree and selection, the tool buttons follow the commands' state.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // The open cell is committed first so that a value being typed is saved before the rows
        // are reordered.
        commitGridEdit(m_grid);
        m_editor.sortByColumn(section);
    });
    // The whole tree is rebuilt on treeChanged; the selection is followed separately by
    // selectionChanged.
    connect(&m_editor, &TreeGridEditor::treeChanged, this, [this] { m_treeMirror.rebuild(m_editor.tree(), m_icons); });
    connect(&m_editor, &TreeGridEditor::selectionChanged, this,
            [this] { m_treeMirror.select(m_editor.selectedNode()); });
    connect(&m_editor.commands(), &CommandRegistry::commandChanged, this, [this] { m_actions.refresh(); });
    connect(&m_editor, &TreeGridEditor::changed, this, [this] { m_actions.refresh(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_editor.gridDoubleClick(index.row());
    });
    // The exec in showWindow therefore returns Accepted only when the editor asks to close with ok
    // true.
    connect(&m_editor, &TreeGridEditor::closeRequested, this,
            [this](bool ok) { done(ok ? QDialog::Accepted : QDialog::Rejected); });

    // The signals above cover only later changes, so the tree and the buttons are brought up to
    // date once here.
    m_treeMirror.rebuild(m_editor.tree(), m_icons);
    m_actions.refresh();
}

bool TreeGridWindow::showWindow()
{
    // Blocks until done is called, normally through closeRequested or Escape.
    return exec() == QDialog::Accepted;
}

void TreeGridWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter must not close the window; Escape closes it as Cancel.
    if (isEnterKey(event))
        return;
    // QDialog's handler turns Escape into reject.
    QDialog::keyPressEvent(event);
}

bool TreeGridWindow::eventFilter(QObject *watched, QEvent *event)
{
    // When appendRowOnKey reports that it handled the key, the event stops here; it is given the
    // current row count of the editor's table.
    if (appendRowOnKey(watched, event, m_grid, m_editor, m_editor.table().rowCount()))
        return true;
    return QDialog::eventFilter(watched, event);
}
