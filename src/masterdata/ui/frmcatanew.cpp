#include "masterdata/ui/frmcatanew.h"

#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/catanew.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

Tfrmcatanew::Tfrmcatanew(CatanewController &controller, QWidget *parent)
    : QDialog(parent), m_controller(controller), m_ck1(new QCheckBox(this)), m_tree(new QTreeWidget(this)),
      m_grid(new QTableView(this)), m_actions(this, controller.commands(), [this] { commitGridEdit(m_grid); })
{
    setObjectName(QStringLiteral("frmcatanew"));
    setWindowTitle(CatanewController::caption());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 600);

    m_controller.setClipboardText([] { return QGuiApplication::clipboard()->text(); });

    QToolBar *toolbar = makeCommandToolBar(this);
    m_actions.make(CatanewController::commandNames());
    m_actions.fill(toolbar, {"addroot", "addcata", "addmxcata", "modcata", "delcata", "savecata", "|", "catafilter",
                             "toexcel", "inputcata>inputsycata", "pastecata", "refeshcata", "|", "okcata",
                             "catacecal"});

    // Classification rows on the button-face colour, and a pick list of the item classes in
    // "辅助1" and "辅助2".
    auto *delegate = new PickListDelegate(
        [this](const QModelIndex &index) -> std::optional<QStringList> {
            const QString field = m_controller.model()->column(index.column()).field;
            if (field != QLatin1String("item1") && field != QLatin1String("item2"))
                return std::nullopt;
            return QStringList{QString()} + m_controller.itemPickList();
        },
        [this](int row) {
            const WorkTable &table = m_controller.vta12();
            return row < table.rowCount() && table.integer(row, QStringLiteral("a1207")) == 0;
        },
        m_grid);
    setUpEditGrid(m_grid, QStringLiteral("grda12"), m_controller.model(), delegate, true, this);

    setUpDescendantsCheck(m_ck1, m_controller.showAllDescendants(), &CatanewController::ck1Caption, this,
                          [this](bool on) { m_controller.setShowAllDescendants(on); });
    m_treeMirror.attach(m_tree, QStringLiteral("treea12"), true, this,
                        [this](int node) { m_controller.treea12Click(node); });
    layOutTreeWindow(this, m_ck1, m_tree, toolbar, nullptr, m_grid, 740);

    connectTreeWindow(this, m_controller, m_grid, m_treeMirror, DataTreeMirror::DetailIcons, m_actions);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            m_controller.gridDoubleClick(index.row());
    });
    connect(&m_controller, &CatanewController::closeRequested, this,
            [this](bool ok) { done(ok ? QDialog::Accepted : QDialog::Rejected); });

    m_treeMirror.rebuild(m_controller.tree(), DataTreeMirror::DetailIcons);
    m_actions.refresh();
}

bool Tfrmcatanew::showWindow()
{
    return exec() == QDialog::Accepted;
}

void Tfrmcatanew::keyPressEvent(QKeyEvent *event)
{
    // Enter must not close the window; Escape closes it as "放弃并退出".
    if (isEnterKey(event))
        return;
    QDialog::keyPressEvent(event);
}

bool Tfrmcatanew::eventFilter(QObject *watched, QEvent *event)
{
    if (appendRowOnKey(watched, event, m_grid, m_controller, m_controller.vta12().rowCount()))
        return true;
    return QDialog::eventFilter(watched, event);
}
