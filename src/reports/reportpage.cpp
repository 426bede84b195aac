/*
 * Drives the report-definition page. A category tree is read from a08, the report list is kept in
 * the working table vta06, and the formula grid of the current report is kept in vta07, while
 * vtrepid collects the ids of saved grid rows deleted during editing. Moving the current row in
 * vta06 reloads vta07 unless m_loading is set; LoadingScope raises that flag while tables are
 * rebuilt by code. Editing follows a fixed order: modrep re-reads the report and snapshots its
 * stored definition, the grid commands change vta07 only in edit mode, and saverep validates,
 * writes in one transaction after comparing the snapshot, and leaves edit mode. Database work runs
 * through guard, whose result callers treat as success.
 */
#include "reports/reportpage.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "app/worktable.h"
#include "common/dates.h"
#include "common/guid.h"
#include "common/pinyin.h"
#include "output/spreadsheet.h"
#include "output/tablesheet.h"
#include "reports/addrepcata.h"
#include "reports/formuladialogs.h"
#include "reports/reportcatalogue.h"
#include "reports/reportdisplay.h"
#include "reports/reportgrid.h"
#include "reports/standardreportsdialog.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <algorithm>

namespace {

// The stored date of a report never computed.
QDate neverComputed() { return QDate(1899, 1, 1); }

// Loading a list or the rows: moving between records does not load dependent data meanwhile.
class LoadingScope {
public:
    // The previous value is restored on exit, so a nested scope leaves the outer flag raised.
    explicit LoadingScope(bool &flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~LoadingScope() { m_flag = m_was; }

private:
    bool &m_flag;
    bool m_was;
};

QString reportKeyCondition(const QString &key) { return QStringLiteral("a0601=") + sqlText(key); }

} // namespace

ReportPageController::ReportPageController(Tdmdata &dmdata, Prompter &prompter, QObject *parent)
    : QObject(parent),
      m_db(dmdata.mycon()),
      m_prompter(prompter),
      m_vta06(dmdata.vta06()),
      m_vta07(dmdata.vta07()),
      m_vtrepid(dmdata.vtrepid()),
      m_listModel(std::make_unique<WorkTableModel>(&m_vta06)),
      m_cellModel(std::make_unique<WorkTableModel>(&m_vta07))
{
    m_listModel->setColumns(reportListColumns());
    m_listModel->setLockedColumns(QStringLiteral("/a0604/a0608/a0609/a0613/"));

    // The grid shows the row number first, then the 30 formula fields headed 1 … 30.
    QList<WorkColumn> cells = {{QStringLiteral("sn"), QStringLiteral("行")}};
    for (int column = 1; column <= kReportColumns; ++column)
        cells.append(WorkColumn(formulaField(column), QString::number(column)));
    m_cellModel->setColumns(cells);
    m_cellModel->setLockedColumns(QStringLiteral("/sn/"));

    // Changes made by code inside a LoadingScope are ignored here; those paths load vta07
    // themselves or leave it cleared.
    connect(&m_vta06, &WorkTable::currentRowChanged, this, [this] {
        if (!m_loading)
            guard([this] { loadCurrentReportRows(); });
    });
}

ReportPageController::~ReportPageController() = default;

QDate ReportPageController::today() const
{
    // m_today, when installed, supplies the date used for every stored date on this page.
    return m_today ? m_today() : QDate::currentDate();
}

bool ReportPageController::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::checkTitle(), work);
}

void ReportPageController::postEdits()
{
    if (m_postEdits)
        m_postEdits();
}

QString ReportPageController::rowsStatement(const QString &reportKey)
{
    // Ordered by sn so that the table order matches the numbering; rewriteAfterRowDelete renumbers
    // by table order.
    return QStringLiteral("select * from a07 where repid=") + sqlText(reportKey) + QStringLiteral(" order by sn");
}

const DataTreeNode *ReportPageController::currentNode() const
{
    // Yields null for -1 or any index outside the current tree.
    return m_tree.selected >= 0 && m_tree.selected < m_tree.size() ? &m_tree.at(m_tree.selected) : nullptr;
}

AddrepcataDialog &ReportPageController::cataDialog()
{
    // Created on first use and reused for later adds and changes.
    if (!m_cataDialog)
        m_cataDialog = std::make_unique<AddrepcataDialog>();
    return *m_cataDialog;
}

// ---- catalogue -------------------------------------------------------------------------------

void ReportPageController::rebuildTree(const QString &selectedText)
{
    m_tree = retree(m_db, selectedText, QStringLiteral("a08"));
    Q_EMIT treeChanged();
}

void ReportPageController::refreshrepcata()
{
    // The selected node's text is passed to rebuildTree so the same category stays selected after
    // the reload.
    const DataTreeNode *node = currentNode();
    const QString selected = node ? node->text : QString();
    guard([&] { rebuildTree(selected); });
}

void ReportPageController::treea08Click(int index)
{
    // An index outside the tree clears the selection to -1.
    m_tree.selected = index >= 0 && index < m_tree.size() ? index : -1;
    Q_EMIT selectionChanged();
    if (!m_tree.isEmpty())
        refreshrep01();
}

void ReportPageController::addrepcata()
{
    const DataTreeNode *node = currentNode();
    AddrepcataDialog &dialog = cataDialog();
    dialog.openForAdding(node ? node->id : QString());
    // The check returns true only when the category was inserted. On success the tree is rebuilt
    // and keeps the current selection.
    dialog.setCheck([this](AddrepcataDialog &d) {
        bool added = false;
        guard([&] {
            added = addReportCategory(m_db, m_prompter, {d.code(), d.name(), d.parentCode(), d.isRoot()}, today());
            if (added) {
                const DataTreeNode *selected = currentNode();
                rebuildTree(selected ? selected->text : QString());
            }
        });
        return added;
    });
    m_prompter.execDialog(dialog);
    // The dialog outlives this call, so the check, which captures this controller, is removed once
    // the dialog closes.
    dialog.setCheck({});
}

bool ReportPageController::checkCategoryStillFree(const DataTreeNode &node, const QString &childMessage,
                                                  const QString &reportMessage)
{
    // An empty childMessage skips the child query. The checks run in order (children one grade
    // below, the category row itself, then reports filed under it), and the first failure shows
    // its message and returns false.
    if (!childMessage.isEmpty()
        && m_db.queryOne(QStringLiteral("select * from a08 where ") + subtreeCondition(QStringLiteral("a0801"), node.pid)
                         + QStringLiteral(" and a0805=") + QString::number(node.grade + 1))) {
        m_prompter.info(childMessage);
        return false;
    }
    if (!m_db.queryOne(QStringLiteral("select * from a08 where a0801=") + sqlText(node.pid))) {
        m_prompter.info(QStringLiteral("该分类已被删除！"));
        return false;
    }
    if (m_db.queryOne(QStringLiteral("select * from a06 where a0614=") + sqlText(node.pid))) {
        m_prompter.info(reportMessage);
        return false;
    }
    return true;
}

void ReportPageController::modrepcata()
{
    const DataTreeNode *selected = currentNode();
    if (!selected) {
        m_prompter.info(QStringLiteral("请选择要修改的类别！"), Prompter::questionTitle());
        return;
    }
    // Checks the children in the loaded tree; checkChangedCategory checks again against the
    // database.
    if (!m_tree.children(m_tree.selected).isEmpty()) {
        m_prompter.info(QStringLiteral("有子类别不能修改！"));
        return;
    }
    // Copied because rebuildTree replaces m_tree, which would leave a pointer into it dangling.
    const DataTreeNode node = *selected;
    bool free = false;
    guard([&] { free = checkCategoryStillFree(node, QString(), QStringLiteral("有报表项目不能修改！")); });
    if (!free)
        return;
    // A node without a parent is opened as a root category.
    const QString parentCode = node.parent >= 0 ? m_tree.at(node.parent).id : QString();
    AddrepcataDialog &dialog = cataDialog();
    dialog.openForChanging(node.id, node.name, parentCode, node.parent < 0);
    dialog.setCheck([this, node](AddrepcataDialog &d) { return checkChangedCategory(d, node); });
    m_prompter.execDialog(dialog);
    dialog.setCheck({});
}

bool ReportPageController::checkChangedCategory(AddrepcataDialog &dialog, const DataTreeNode &node)
{
    if (dialog.code().isEmpty()) {
        m_prompter.info(QStringLiteral("类别编码不能为空！"), Prompter::questionTitle());
        return false;
    }
    if (dialog.name().isEmpty()) {
        m_prompter.info(QStringLiteral("类别名称不能为空！"), Prompter::questionTitle());
        return false;
    }
    bool done = false;
    guard([&] {
        // The code must be unique among the other categories; the row being changed is excluded by
        // its pid.
        if (m_db.queryOne(QStringLiteral("select * from a08 where a0802=") + sqlText(dialog.code())
                          + QStringLiteral(" and a0801<>") + sqlText(node.pid))) {
            m_prompter.info(QStringLiteral("类别编码重复！"));
            return;
        }
        // Re-checked at confirm time, because the book may have changed since the dialog opened.
        if (!checkCategoryStillFree(node, QStringLiteral("有子类别不能修改！"), QStringLiteral("有报表项目不能修改！")))
            return;
        // Only the last path segment is replaced. Example: pid "01<sep>02" with new code "05"
        // becomes "01<sep>05", and a root pid becomes just "05".
        const qsizetype cut = node.pid.lastIndexOf(pathSeparator());
        const QString parentPid = cut < 0 ? QString() : node.pid.left(cut);
        const QString pid = parentPid.isEmpty() ? dialog.code() : parentPid + pathSeparator() + dialog.code();
        m_db.exec(QStringLiteral("update a08 set a0801=") + sqlText(pid) + QStringLiteral(",a0802=") + sqlText(dialog.code())
                  + QStringLiteral(",a0803=") + sqlText(getpym(dialog.name())) + QStringLiteral(",a0804=")
                  + sqlText(dialog.name()) + QStringLiteral(",a0806=0,a0808=") + m_db.dateLiteral(today())
                  + QStringLiteral(" where a0801=") + sqlText(node.pid));
        // Reselects the changed category by the "code_name" text that rebuildTree matches.
        rebuildTree(dialog.code() + QLatin1Char('_') + dialog.name());
        done = true;
    });
    return done;
}

void ReportPageController::delrepcata()
{
    const DataTreeNode *selected = currentNode();
    if (!selected) {
        m_prompter.info(QStringLiteral("请选择要删除的类别！"), Prompter::questionTitle());
        return;
    }
    const DataTreeNode node = *selected;
    const int index = m_tree.selected;
    if (!m_prompter.confirm(QStringLiteral("确定要删除选定分类:") + node.text + QLatin1Char('?'), Prompter::questionTitle()))
        return;
    if (!m_tree.children(index).isEmpty()) {
        m_prompter.info(QStringLiteral("有子类别不能删除！"));
        return;
    }
    guard([&] {
        if (!checkCategoryStillFree(node, QStringLiteral("有子类别不能删除！"), QStringLiteral("有报表项目不能删除！")))
            return;
        m_db.exec(QStringLiteral("delete from a08 where a0801=") + sqlText(node.pid));
        // Removes the node from the loaded tree instead of re-reading the book.
        m_tree.removeNode(index);
        Q_EMIT treeChanged();
    });
}

// ---- definitions -----------------------------------------------------------------------------

void ReportPageController::setEditMode(bool on)
{
    // The models get the mode on every call; editModeChanged fires only on a real change.
    m_listModel->setEditMode(on);
    m_cellModel->setEditMode(on);
    if (m_editMode == on)
        return;
    m_editMode = on;
    Q_EMIT editModeChanged(on);
}

void ReportPageController::rea06(const QString &sql)
{
    LoadingScope loading(m_loading);
    fillReportList(m_vta06, m_db.query(sql));
}

void ReportPageController::rea07(const QString &sql)
{
    LoadingScope loading(m_loading);
    // The current row's id is remembered so the same row is current after the reload; otherwise
    // row 0 becomes current.
    const int current = m_vta07.currentRow();
    const QString key = current >= 0 ? m_vta07.text(current, QStringLiteral("id")) : QString();
    const DbRows rows = m_db.query(sql);
    // Pending row deletions belong to the grid being replaced, so they are dropped.
    m_vtrepid.clear();
    WorkTable::UpdateBlock block(m_vta07);
    m_vta07.clear();
    for (const DbRow &row : rows) {
        const int at = m_vta07.append();
        for (const char *field : {"id", "repid", "format"})
            m_vta07.setText(at, QString::fromLatin1(field), row.text(QString::fromLatin1(field)));
        for (int column = 1; column <= kReportColumns; ++column)
            m_vta07.setText(at, formulaField(column), row.text(formulaField(column)));
        const qint64 sn = row.integer(QStringLiteral("sn"));
        m_vta07.setInteger(at, QStringLiteral("sn"), sn);
        // oldsn starts equal to sn; rewriteAfterRowDelete uses it as the number that formulas
        // currently reference.
        m_vta07.setInteger(at, QStringLiteral("oldsn"), sn);
        // The flag identifies a row in memory even before it has an id; delreprow and saverep find
        // rows again by it.
        m_vta07.setText(at, QStringLiteral("flag"), GetGUID());
        m_vta07.setInteger(at, QStringLiteral("isdel"), 0);
    }
    const int back = key.isEmpty() ? -1 : m_vta07.locate(QStringLiteral("id"), key);
    m_vta07.setCurrentRow(back >= 0 ? back : 0);
}

void ReportPageController::loadCurrentReportRows()
{
    const int row = m_vta06.currentRow();
    // With no current report, the grid is emptied.
    if (row < 0) {
        m_vta07.clear();
        return;
    }
    const QString key = m_vta06.text(row, QStringLiteral("a0601"));
    if (key.isEmpty())
        return; // a report being added has no saved rows
    rea07(rowsStatement(key));
}

void ReportPageController::refreshrep01()
{
    // Outside edit mode no confirmation is asked; inside it, refreshing discards the unsaved
    // edits.
    if (m_editMode && !m_prompter.confirm(QStringLiteral("报表没有保存,确定刷新吗?"), Prompter::questionTitle()))
        return;
    const DataTreeNode *node = currentNode();
    const QString sql = reportListStatement(node ? node->pid : QString());
    guard([&] {
        rea06(sql);
        // An empty list leaves no report whose rows or deletions could be kept.
        if (m_vta06.isEmpty()) {
            m_vta07.clear();
            m_vtrepid.clear();
        } else {
            loadCurrentReportRows();
        }
    });
    setEditMode(false);
}

void ReportPageController::appendCellRow()
{
    const int at = m_vta07.append();
    // The new row is numbered with the row count after the append: with 4 rows it gets sn 5. This
    // assumes the rows are already numbered 1 … n.
    m_vta07.setInteger(at, QStringLiteral("sn"), m_vta07.rowCount());
    m_vta07.setInteger(at, QStringLiteral("oldsn"), m_vta07.rowCount());
    m_vta07.setText(at, QStringLiteral("flag"), GetGUID());
    m_vta07.setInteger(at, QStringLiteral("isdel"), 0);
}

void ReportPageController::addrep()
{
    if (m_editMode)
        return;
    const DataTreeNode *node = currentNode();
    if (!node) {
        m_prompter.info(QStringLiteral("请选择左边的分类项目！"));
        return;
    }
    {
        // Suppresses the row loading for the blank report row; vta07 is filled by appendCellRow
        // instead.
        LoadingScope loading(m_loading);
        m_vtrepid.clear();
        m_vta07.clear();
        m_vta06.clear();
        const int at = m_vta06.append();
        m_vta06.setText(at, QStringLiteral("a0614"), node->pid);
        m_vta06.setText(at, QStringLiteral("a0602"), reportUnitTexts().at(0));
        m_vta06.setText(at, QStringLiteral("a0603"), reportTitleText(1));
        appendCellRow();
    }
    setEditMode(true);
}

void ReportPageController::modrep()
{
    const int row = m_vta06.currentRow();
    if (row < 0)
        return;
    if (m_editMode) {
        m_prompter.info(QStringLiteral("报表已处于编辑状态！"));
        return;
    }
    const QString key = m_vta06.text(row, QStringLiteral("a0601"));
    // Narrows the list to this report and re-reads it with its rows and the definition snapshot;
    // edit mode starts only when all three reads succeed.
    if (guard([&] {
            rea06(QStringLiteral("select * from a06 where ") + reportKeyCondition(key));
            rea07(rowsStatement(key));
            m_definitionRead = storedDefinition(key);
        }))
        setEditMode(true);
}

// What a save writes of the report, as the book holds it: the header's columns and every row's
// number and formulas, in row order (empty when the report is gone).
QString ReportPageController::storedDefinition(const QString &key)
{
    // The seven header columns are read by position into parts, followed by id, sn and the 30
    // formula fields of each row.
    const std::optional<DbRow> header =
        m_db.queryOne(QStringLiteral("select a0602,a0603,a0604,a0605,a0606,a0607,a0612 from a06 where ") + reportKeyCondition(key));
    if (!header)
        return QString();
    QStringList parts;
    for (int column = 0; column < 7; ++column)
        parts << header->text(column);
    QStringList columns{QStringLiteral("id"), QStringLiteral("sn")};
    for (int column = 1; column <= kReportColumns; ++column)
        columns << formulaField(column);
    // The id tiebreaker keeps the order fixed, so two reads of an unchanged report give equal
    // strings.
    m_db.forEach(QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from a07 where repid=") + sqlText(key)
                     + QStringLiteral(" order by sn,id"),
                 [&](const DbRow &row) {
                     for (int column = 0; column < columns.size(); ++column)
                         parts << row.text(column);
                 });
    // The unit separator between the texts: no cell text holds it.
    return parts.join(QChar(0x1f));
}

void ReportPageController::delrep()
{
    const int row = m_vta06.currentRow();
    if (row < 0 || m_editMode)
        return;
    if (!m_prompter.confirm(QStringLiteral("报表删除后不能恢复，确定删除吗？"), Prompter::questionTitle()))
        return;
    const QString key = m_vta06.text(row, QStringLiteral("a0601"));
    guard([&] {
        // A report never saved has no key, so only its list row is removed.
        if (!key.isEmpty()) {
            m_db.transaction([&] {
                m_db.exec(QStringLiteral("delete from a07 where repid=") + sqlText(key));
                m_db.exec(QStringLiteral("delete from a06 where ") + reportKeyCondition(key));
            });
        }
        m_vta07.clear();
        {
            // The scope stops the removal from loading rows; they are loaded once, explicitly, for
            // the row that became current.
            LoadingScope loading(m_loading);
            m_vta06.remove(row);
        }
        loadCurrentReportRows();
    });
}

void ReportPageController::addreprow()
{
    if (!m_editMode) {
        m_prompter.info(QStringLiteral("报表不在编辑状态！"));
        return;
    }
    // Pending edits are posted before the append, so the new row is added after them.
    postEdits();
    appendCellRow();
}

void ReportPageController::addrepfunction()
{
    postEdits();
    const int row = m_vta07.currentRow();
    if (m_vta07.isEmpty() || row < 0) {
        m_prompter.info(QStringLiteral("没有报表明细！"));
        return;
    }
    // Column 0 is the row-number column, which holds no formula.
    if (m_selectedColumn <= 0) {
        m_prompter.info(QStringLiteral("不能选择行号！"));
        return;
    }
    // The editor shows the cell; outside edit mode it only shows it.
    const QString field = formulaField(m_selectedColumn);
    // The editor gets the row count of the grid; its result is stored only in edit mode and only
    // when it returns one.
    const std::optional<QString> edited
        = editFormula(m_db, m_prompter, m_vta07.text(row, field), m_vta07.rowCount(), m_editMode);
    if (edited && m_editMode)
        m_vta07.setText(row, field, *edited);
}

// Returns whether a row was added, so the caller knows the append is refused outside edit mode.
bool ReportPageController::appendRowAtEnd()
{
    if (!m_editMode)
        return false;
    appendCellRow();
    return true;
}

bool ReportPageController::requireEditWithRows()
{
    postEdits();
    if (!m_editMode) {
        m_prompter.info(QStringLiteral("报表不在编辑状态！"));
        return false;
    }
    if (m_vta07.isEmpty()) {
        m_prompter.info(QStringLiteral("没有报表明细！"));
        return false;
    }
    return true;
}

bool ReportPageController::requireReportColumn()
{
    if (!requireEditWithRows())
        return false;
    if (m_selectedColumn < 1 || m_selectedColumn > kReportColumns) {
        m_prompter.info(QStringLiteral("不能选择行号！"));
        return false;
    }
    return true;
}

void ReportPageController::delreprow()
{
    if (!requireEditWithRows())
        return;
    // When no row is current, row 0 is deleted.
    const int row = std::max(m_vta07.currentRow(), 0);
    const int deletedSn = int(m_vta07.integer(row, QStringLiteral("sn")));
    const QString id = m_vta07.text(row, QStringLiteral("id"));
    // Only rows already in the book need deleting at save; an unsaved row simply disappears.
    if (!id.isEmpty()) {
        const int at = m_vtrepid.append();
        m_vtrepid.setText(at, QStringLiteral("id"), id);
    }
    m_vta07.remove(row);
    if (m_vta07.isEmpty())
        return;
    // The flag of the row now at the deleted position, or of the last row when the last was
    // deleted, marks the row that becomes current. Example: deleting index 4 of 5 leaves 4 rows
    // and picks index min(4, 3) = 3.
    const QString following = m_vta07.text(std::min(row, m_vta07.rowCount() - 1), QStringLiteral("flag"));
    rewriteAfterRowDelete(m_vta07, deletedSn);
    m_vta07.setCurrentRow(m_vta07.locate(QStringLiteral("flag"), following));
}

void ReportPageController::addrepcol()
{
    if (requireReportColumn())
        insertReportColumn(m_vta07, m_selectedColumn);
}

void ReportPageController::delrepcol()
{
    if (requireReportColumn())
        deleteReportColumn(m_vta07, m_selectedColumn);
}

QString ReportPageController::validateReport(int row) const
{
    // Fields are trimmed, so a field of spaces counts as empty.
    const auto text = [&](const char *field) { return m_vta06.text(row, QString::fromLatin1(field)).trimmed(); };
    if (text("a0605").isEmpty())
        return QStringLiteral("报表编号不能为空！");
    if (text("a0606").isEmpty())
        return QStringLiteral("报表名称不能为空！");
    if (text("a0607").isEmpty())
        return QStringLiteral("编制单位不能为空！");
    if (text("a0602").isEmpty())
        return QStringLiteral("货币不能为空！");
    // The unit must be one of reportUnitTexts, which writeReport stores as its index.
    if (!reportUnitTexts().contains(text("a0602")))
        return QStringLiteral("货币只能录入元、千元、万元！");
    // The title field accepts only the two texts of reportTitleText; writeReport stores 1 for
    // reportTitleText(1) and 0 otherwise.
    if (text("a0603") != reportTitleText(1) && text("a0603") != reportTitleText(0))
        return QStringLiteral("有标题行只能录入\"有\"或\"无\"！");
    return QString();
}

void ReportPageController::writeReport()
{
    const int row = m_vta06.currentRow();
    const auto text = [&](const char *field) { return sqlText(m_vta06.text(row, QString::fromLatin1(field)).trimmed()); };
    QString key = m_vta06.text(row, QStringLiteral("a0601"));
    const bool isNew = key.isEmpty();
    if (isNew)
        key = GetGUID();
    // validateReport has already ensured the text is in the list, so indexOf does not return -1
    // here.
    const QString unit = QString::number(reportUnitTexts().indexOf(m_vta06.text(row, QStringLiteral("a0602")).trimmed()));
    const QString title = m_vta06.text(row, QStringLiteral("a0603")).trimmed() == reportTitleText(1) ? QStringLiteral("1")
                                                                                                      : QStringLiteral("0");
    const QString sequence = QString::number(m_vta06.integer(row, QStringLiteral("a0604")));
    const QString todayLiteral = m_db.dateLiteral(today());

    // Pairs of grid index and new id are applied to vta07 only after the transaction returns, so a
    // failed write leaves the rows without ids.
    QList<std::pair<int, QString>> newRowIds;
    m_db.transaction([&] {
        if (isNew) {
            NewReport report;
            report.key = key;
            report.unit = unit.toInt();
            report.titleRow = title == QLatin1String("1");
            report.sequence = m_vta06.integer(row, QStringLiteral("a0604"));
            report.number = m_vta06.text(row, QStringLiteral("a0605"));
            report.name = m_vta06.text(row, QStringLiteral("a0606"));
            report.entity = m_vta06.text(row, QStringLiteral("a0607"));
            report.note = m_vta06.text(row, QStringLiteral("a0612"));
            report.categoryPid = m_vta06.text(row, QStringLiteral("a0614"));
            insertReport(m_db, report, today());
        } else {
            // A snapshot that differs from the stored definition means the report changed or
            // vanished since modrep. The DbError ends the write, and the caller's guard shows the
            // message.
            if (storedDefinition(key) != m_definitionRead)
                throw DbError(QStringLiteral("报表已被其他用户修改或删除，请刷新报表后再修改！"));
            m_db.exec(QStringLiteral("update a06 set a0602=") + unit + QStringLiteral(",a0603=") + title
                      + QStringLiteral(",a0604=") + sequence + QStringLiteral(",a0605=") + text("a0605")
                      + QStringLiteral(",a0606=") + text("a0606") + QStringLiteral(",a0607=") + text("a0607")
                      + QStringLiteral(",a0612=") + text("a0612") + QStringLiteral(",a0613=") + todayLiteral
                      + QStringLiteral(" where ") + reportKeyCondition(key));
        }
        // Rows deleted during editing are removed first, before the rows that remain are updated
        // or inserted.
        for (int i = 0; i < m_vtrepid.rowCount(); ++i)
            m_db.exec(QStringLiteral("delete from a07 where id=") + sqlText(m_vtrepid.text(i, QStringLiteral("id"))));

        for (int r = 0; r < m_vta07.rowCount(); ++r) {
            QStringList cells;
            for (int column = 1; column <= kReportColumns; ++column)
                cells << sqlText(m_vta07.text(r, formulaField(column)).trimmed());
            const QString sn = QString::number(m_vta07.integer(r, QStringLiteral("sn")));
            const QString id = m_vta07.text(r, QStringLiteral("id"));
            // A row with an id is updated in place, with its new sn and trimmed cells; a row
            // without one is inserted under a fresh id.
            if (!id.isEmpty()) {
                QStringList assignments;
                for (int column = 1; column <= kReportColumns; ++column)
                    assignments << formulaField(column) + QLatin1Char('=') + cells[column - 1];
                m_db.exec(QStringLiteral("update a07 set sn=") + sn + QLatin1Char(',') + assignments.join(QLatin1Char(','))
                          + QStringLiteral(" where id=") + sqlText(id));
            } else {
                const QString newId = GetGUID();
                QStringList texts;
                for (int column = 1; column <= kReportColumns; ++column)
                    texts << m_vta07.text(r, formulaField(column));
                insertReportRow(m_db, newId, key, m_vta07.integer(r, QStringLiteral("sn")), QString(), texts);
                newRowIds.append({r, newId});
            }
        }
    });

    // Written: the working tables take the keys the book now holds.
    m_definitionRead.clear();
    // The scope keeps the vta06 writes below from reloading the grid and discarding the ids being
    // applied.
    LoadingScope loading(m_loading);
    m_vta06.setText(row, QStringLiteral("a0601"), key);
    m_vta06.setDate(row, QStringLiteral("a0613"), today());
    if (isNew) {
        m_vta06.setDate(row, QStringLiteral("a0608"), neverComputed());
        m_vta06.setDate(row, QStringLiteral("a0609"), neverComputed());
    }
    m_vtrepid.clear();
    // No rows were added or removed since the write, so the recorded indices still point at the
    // same rows.
    for (const auto &[r, id] : newRowIds) {
        m_vta07.setText(r, QStringLiteral("id"), id);
        m_vta07.setText(r, QStringLiteral("repid"), key);
    }
}

void ReportPageController::saverep()
{
    postEdits();
    const int row = m_vta06.currentRow();
    if (row < 0 || !m_editMode)
        return;
    const QString message = validateReport(row);
    if (!message.isEmpty()) {
        m_prompter.info(message);
        return;
    }
    // The current grid row is remembered by flag, because the save assigns ids but keeps the
    // flags.
    const int current = m_vta07.currentRow();
    const QString flag = current >= 0 ? m_vta07.text(current, QStringLiteral("flag")) : QString();
    // On a failed write the page stays in edit mode with the edits intact.
    if (!guard([this] { writeReport(); }))
        return;
    if (!flag.isEmpty())
        m_vta07.setCurrentRow(m_vta07.locate(QStringLiteral("flag"), flag));
    setEditMode(false);
    m_prompter.info(QStringLiteral("报表保存完毕！"));
}

StandardReportsDialog &ReportPageController::standardReportsDialog()
{
    if (!m_standardDialog)
        m_standardDialog = std::make_unique<StandardReportsDialog>();
    return *m_standardDialog;
}

void ReportPageController::importstdrep()
{
    if (m_editMode) {
        m_prompter.info(QStringLiteral("报表在编辑状态，请先保存报表公式！"));
        return;
    }
    StandardReportsDialog &dialog = standardReportsDialog();
    if (!m_prompter.execDialog(dialog))
        return;
    const StandardReportSet set = dialog.set();
    std::optional<QStringList> numbers;
    // A null result means nothing was added; the tree and list are then left as they are.
    if (!guard([&] { numbers = addStandardReports(m_db, m_prompter, set, today()); }) || !numbers)
        return;
    guard([&] {
        // Selects the category of the imported set by its "code_name" text.
        rebuildTree(standardReportCategoryCode(set) + QLatin1Char('_') + standardReportCategoryName(set));
        Q_EMIT selectionChanged();
    });
    refreshrep01();
    m_prompter.info(standardReportsAddedMessage(set, *numbers), Prompter::questionTitle());
}

// Splits tab-separated clipboard text: tabs end cells and CR, LF or CRLF end rows. Trailing line
// breaks are dropped, and each row is cut to 30 cells. Example: "a\tb\r\nc\n" gives
// [["a","b"],["c"]], and "" gives no rows. Quoted cells are split like any other text.
QList<QStringList> splitPastedCells(const QString &text)
{
    QString rest = text;
    while (rest.endsWith(QLatin1Char('\n')) || rest.endsWith(QLatin1Char('\r')))
        rest.chop(1);
    QList<QStringList> rows;
    if (rest.isEmpty())
        return rows;
    QStringList row;
    QString cell;
    const auto endRow = [&] {
        row << cell;
        rows << row.mid(0, kReportColumns);
        row.clear();
        cell.clear();
    };
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c == QLatin1Char('\t')) {
            row << cell;
            cell.clear();
        } else if (c == QLatin1Char('\r')) {
            endRow();
            if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            endRow();
        } else {
            cell += c;
        }
    }
    endRow();
    return rows;
}

bool ReportPageController::startReportFromCells(const QList<QStringList> &rows)
{
    // addrep refuses in edit mode or with no category selected; that case is reported as false.
    addrep();
    if (!m_editMode)
        return false;
    LoadingScope loading(m_loading);
    // Drops the blank row that addrep added before the pasted rows are appended.
    m_vta07.clear();
    for (const QStringList &cells : rows) {
        appendCellRow();
        const int at = m_vta07.rowCount() - 1;
        for (int column = 1; column <= std::min<int>(kReportColumns, int(cells.size())); ++column)
            m_vta07.setText(at, formulaField(column), cells[column - 1]);
    }
    // An empty paste still leaves the one blank row that a report starts with.
    if (m_vta07.isEmpty())
        appendCellRow();
    m_vta07.setCurrentRow(0);
    return true;
}

bool ReportPageController::createReportFromText(const QString &text, const QString &number, const QString &name,
                                                const QString &entity)
{
    if (!startReportFromCells(splitPastedCells(text)))
        return false;
    {
        LoadingScope loading(m_loading);
        const int report = m_vta06.currentRow();
        m_vta06.setText(report, QStringLiteral("a0605"), number);
        m_vta06.setText(report, QStringLiteral("a0606"), name);
        m_vta06.setText(report, QStringLiteral("a0607"), entity);
    }
    // Succeeds only when saverep got through validation and the write and so left edit mode.
    saverep();
    return !m_editMode;
}

void ReportPageController::exltorep()
{
    if (!currentNode()) {
        m_prompter.info(QStringLiteral("请选择左边的分类项目！"));
        return;
    }
    if (m_editMode) {
        m_prompter.info(QStringLiteral("报表须在浏览状态！"));
        return;
    }
    // Without an installed clipboard hook the text is empty, and the user gets the no-content
    // message.
    const QString text = m_clipboardText ? m_clipboardText() : QString();
    if (text.trimmed().isEmpty()) {
        m_prompter.info(QStringLiteral("没有从EXCEL复制内容！"));
        return;
    }
    // The new report is left in edit mode, unsaved, for the user to complete.
    startReportFromCells(splitPastedCells(text));
}

void ReportPageController::reptoexl()
{
    postEdits();
    const int report = m_vta06.currentRow();
    if (m_vta07.isEmpty() || report < 0)
        return;
    // Finds the rightmost non-empty column across all rows; each row scans only columns beyond the
    // best found so far. Example: row 1 filled to column 4 and row 2 to column 7 give 7.
    int columns = 0;
    for (int row = 0; row < m_vta07.rowCount(); ++row) {
        for (int column = kReportColumns; column > columns; --column) {
            if (!m_vta07.text(row, formulaField(column)).isEmpty()) {
                columns = column;
                break;
            }
        }
    }
    if (columns == 0) {
        m_prompter.info(QStringLiteral("报表明细没有数据！"));
        return;
    }
    PrintedTable table;
    table.title = m_vta06.text(report, QStringLiteral("a0606"));
    const QDate end = m_vta06.date(report, QStringLiteral("a0609"));
    // The never-computed date and invalid dates give no subtitle.
    table.subtitle = end.isValid() && end.year() > 1899 ? zqvdatetostr(end) : QString();
    table.headerLines = {{QString(), QString(), m_vta06.text(report, QStringLiteral("a0605"))},
                         {m_vta06.text(report, QStringLiteral("a0607")), QString(),
                          QStringLiteral("货币：") + m_vta06.text(report, QStringLiteral("a0602"))}};
    for (int column = 1; column <= columns; ++column)
        table.columns.append({QString::number(column), m_cellWidth ? m_cellWidth(column) : ReportDisplayModel::kDefaultWidth,
                              Qt::AlignLeft});
    for (int row = 0; row < m_vta07.rowCount(); ++row) {
        QList<PrintedCell> cells;
        for (int column = 1; column <= columns; ++column)
            cells.append({m_vta07.text(row, formulaField(column)), std::nullopt, QString()});
        table.rows.append(cells);
    }
    Spreadsheet sheet;
    fillTableSheet(sheet, table);
    sheet.saveAndOpen(m_prompter, table.title, Prompter::checkTitle());
}

// ---- page lifetime -------------------------------------------------------------------------------

void ReportPageController::reset()
{
    {
        LoadingScope loading(m_loading);
        m_vtrepid.clear();
        m_vta07.clear();
        m_vta06.clear();
    }
    setEditMode(false);
    // The tree and the selected column are reset after the tables, and views are told through
    // treeChanged.
    m_tree = DataTree();
    m_selectedColumn = 0;
    Q_EMIT treeChanged();
}

void ReportPageController::load()
{
    reset();
    // The list is loaded only after the tree was read, with no category selected.
    if (guard([this] { rebuildTree(QString()); }))
        refreshrep01();
}
