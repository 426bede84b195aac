#include "masterdata/ui/frmitemnew.h"

#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/itemnew.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

Tfrmitemnew::Tfrmitemnew(ItemnewController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_ck1(new QCheckBox(this)), m_tree(new QTreeWidget(this)),
      m_grid(new QTableView(this)), m_actions(this, controller.commands(), [this] { commitGridEdit(m_grid); })
{
    setObjectName(QStringLiteral("frmitemnew"));
    setWindowTitle(ItemnewController::caption());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 600);

    m_controller.setClipboardText([] { return QGuiApplication::clipboard()->text(); });

    QToolBar *toolbar = makeCommandToolBar(this);
    m_actions.make(ItemnewController::commandNames());
    m_actions.fill(toolbar, {"addroot", "addcata", "additem", "moditem", "delitem", "itemsave", "|", "itemfilter",
                             "inputcash", "toexcel", "pasteitem", "refreshitem", "|", "ok", "cacel"});

    // Classification rows on the button-face colour, and the attribute pick list in "属性".
    auto *delegate = new PickListDelegate(
        [this](const QModelIndex &index) -> std::optional<QStringList> {
            const QString field = m_controller.model()->column(index.column()).field;
            if (field != QLatin1String("a1406name"))
                return std::nullopt;
            return ItemnewController::attributeNames();
        },
        [this](int row) {
            const WorkTable &table = m_controller.vta14();
            return row < table.rowCount() && table.integer(row, QStringLiteral("a1424")) == 0;
        },
        m_grid);
    setUpEditGrid(m_grid, QStringLiteral("grda14"), m_controller.model(), delegate, true, this);

    setUpDescendantsCheck(m_ck1, m_controller.showAllDescendants(), &ItemnewController::ck1Caption, this,
                          [this](bool on) { m_controller.setShowAllDescendants(on); });
    m_treeMirror.attach(m_tree, QStringLiteral("treea13"), true, this,
                        [this](int node) { m_controller.treea13Click(node); });
    layOutTreeWindow(this, m_ck1, m_tree, toolbar, nullptr, m_grid, 740);

    connectTreeWindow(this, m_controller, m_grid, m_treeMirror, DataTreeMirror::ClassIcons, m_actions);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_controller.gridDoubleClick(index.row());
    });
    connect(&m_controller, &ItemnewController::closeRequested, this,
            [this](bool ok) { done(ok ? QDialog::Accepted : QDialog::Rejected); });

    m_treeMirror.rebuild(m_controller.tree(), DataTreeMirror::ClassIcons);
    m_actions.refresh();
}

bool Tfrmitemnew::showWindow()
{
    return exec() == QDialog::Accepted;
}

void Tfrmitemnew::keyPressEvent(QKeyEvent *event)
{
    // Enter must not close the window; Escape closes it as "放弃并退出".
    if (isEnterKey(event))
        return;
    QDialog::keyPressEvent(event);
}

bool Tfrmitemnew::eventFilter(QObject *watched, QEvent *event)
{
    if (appendRowOnKey(watched, event, m_grid, m_controller, m_controller.vta14().rowCount()))
        return true;
    return QDialog::eventFilter(watched, event);
}
