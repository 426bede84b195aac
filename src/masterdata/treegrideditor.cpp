/*
 * Holds the state a tree-plus-grid window shares (the DataTree, edit mode, locked columns, sort
 * mark and the stored row a modify opened) and runs the shared commands on it. Subclasses supply
 * readRows, checkRows and writeRows. Data comes from the database through retree into m_tree and
 * through loadGrid and readRows into the working table. Database work mostly runs inside guard,
 * which shows a DbError and returns false. A save needs edit mode: checks, then requireRowAsRead
 * and writeRows in one transaction, then back to browse mode.
 */
#include "masterdata/treegrideditor.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "output/gridexport.h"
#include "storage/sqltext.h"
#include "users/rights.h"

#include <stdexcept>

TreeGridEditor::TreeGridEditor(Db &db, Prompter &prompter, WorkTable &table, TreeGridTables tables, QObject *parent)
    : QObject(parent), m_db(db), m_prompter(prompter), m_tables(std::move(tables)), m_table(&table),
      m_model(new WorkTableModel(&table, this))
{
    init();
}

TreeGridEditor::TreeGridEditor(Db &db, Prompter &prompter, const QString &tableName, TreeGridTables tables,
                               QObject *parent)
    : QObject(parent), m_db(db), m_prompter(prompter), m_tables(std::move(tables)),
      m_ownTable(std::make_unique<WorkTable>(tableName, Tdmdata::workTableFields(tableName))),
      m_table(m_ownTable.get()), m_model(new WorkTableModel(m_ownTable.get(), this))
{
    // Only the owned table is activated here; a table passed in keeps its own state.
    m_ownTable->activate();
    init();
}

TreeGridEditor::~TreeGridEditor() = default;

void TreeGridEditor::init()
{
    // Only deactivation matters: m_filled goes false, so the next openWith refills the window.
    connect(m_table, &WorkTable::activeChanged, this, [this](bool active) {
        if (active)
            return;
        // The book was closed: whatever the window showed belongs to it.
        m_filled = false;
        m_tree = DataTree();
        clearSortMark();
        setEditMode(false);
        Q_EMIT treeChanged();
        bookClosed();
    });
}

void TreeGridEditor::setColumns(QList<WorkColumn> columns)
{
    // Every column refuses the quote and the path separator.
    const QString refused = QStringLiteral("'") + pathSeparator();
    m_captions.clear();
    for (WorkColumn &column : columns) {
        column.rejectedChars = refused;
        // Plain captions by column index, so clearSortMark can give back a title without its mark.
        m_captions.append(column.caption);
    }
    m_model->setColumns(columns);
    m_model->setEditMode(false);
    m_model->setLockedColumns(QString());
}

QDate TreeGridEditor::today() const
{
    return m_today ? m_today() : QDate::currentDate();
}

bool TreeGridEditor::guard(const std::function<void()> &work)
{
    return runShowingDbError(m_prompter, Prompter::questionTitle(), work);
}

void TreeGridEditor::setShowAllDescendants(bool on)
{
    if (m_showAll == on)
        return;
    m_showAll = on;
    Q_EMIT changed();
}

const DataTreeNode *TreeGridEditor::currentNode() const
{
    const int selected = m_tree.selected;
    // A selection of -1 or an index past the tree's end gives nullptr.
    return selected >= 0 && selected < m_tree.size() ? &m_tree.nodes[selected] : nullptr;
}

// ---- opening

void TreeGridEditor::applyRights()
{
    // The changed signal lets the tool bar follow the commands the rights switched.
    enrightlist(m_db, m_userid, m_tables.rightsForm, m_commands);
    Q_EMIT changed();
}

bool TreeGridEditor::openWith(const std::function<void()> &refill)
{
    // Reset first, so a window closed without OK reports false.
    m_result = false;
    return guard([&] {
        applyRights();
        if (!m_filled)
            refill();
    });
}

// ---- modes and loading

void TreeGridEditor::setEditMode(bool on, const QString &locked)
{
    m_rowRead.clear(); // only "修改" of a stored row sets it, right after
    // Locked columns only apply in edit mode; leaving it unlocks everything.
    m_locked = on ? locked : QString();
    m_model->setLockedColumns(m_locked);
    m_model->setEditMode(on);
    Q_EMIT changed();
}

void TreeGridEditor::clearSortMark()
{
    // The bounds check guards against a stale index after a new set of columns.
    if (m_sortColumn >= 0 && m_sortColumn < m_captions.size())
        m_model->setCaption(m_model->column(m_sortColumn).field, m_captions[m_sortColumn]);
    m_sortColumn = -1;
}

void TreeGridEditor::clearGrid()
{
    m_table->clear();
    clearSortMark();
    Q_EMIT changed();
}

void TreeGridEditor::loadGrid(const QString &sql)
{
    // The order clause is appended here, so sql must carry none of its own.
    readRows(m_db.query(sql + QStringLiteral(" order by ") + m_tables.orderField));
    clearSortMark();
    Q_EMIT changed();
}

void TreeGridEditor::loadNodeRows(const DataTreeNode &node, bool everything)
{
    const QString select = QStringLiteral("select * from ") + m_tables.rowTable + QStringLiteral(" where ");
    // Whole subtree through subtreeCondition on subtreeField, otherwise only the rows whose
    // childField equals the node's pid.
    if (everything)
        loadGrid(select + subtreeCondition(m_tables.subtreeField, node.pid));
    else
        loadGrid(select + m_tables.childField + QLatin1Char('=') + sqlText(node.pid));
}

void TreeGridEditor::showNodeRows(const DataTreeNode &node)
{
    loadNodeRows(node, m_showAll);
}

void TreeGridEditor::refillFromFirstNode(const std::function<void(const DataTreeNode &)> &showFirst)
{
    DataTree tree = retree(m_db, QString(), m_tables.treeTable);
    // Any edit is dropped before the rows are replaced.
    setEditMode(false);
    if (!tree.isEmpty())
        tree.selected = 0;
    m_tree = tree;
    if (const DataTreeNode *first = currentNode())
        showFirst(*first);
    else
        m_table->clear();
    // Filled even for an empty tree, so openWith does not refill it again.
    m_filled = true;
    Q_EMIT treeChanged();
}

void TreeGridEditor::rebuildTree(const QString &selectedText, const QString &selectedPid)
{
    DataTree tree = retree(m_db, selectedText, m_tables.treeTable);
    // A known pid wins; with none, or one not found, the selection retree made from selectedText
    // stays.
    if (const int byPid = selectedPid.isEmpty() ? -1 : tree.indexOfPid(selectedPid); byPid >= 0)
        tree.selected = byPid;
    m_tree = tree;
    Q_EMIT treeChanged();
}

void TreeGridEditor::reloadTree()
{
    const DataTreeNode *node = currentNode();
    const QString text = node ? node->text : QString();
    const QString pid = node ? node->pid : QString();
    // As a tree click: the row that was current stays current when it is still shown.
    const QString &keyField = m_tables.keptRowField;
    const int current = m_table->currentRow();
    // The key is read before the rebuild, because showNodeRows replaces the table's rows.
    const QString key = !keyField.isEmpty() && current >= 0 ? m_table->text(current, keyField) : QString();
    rebuildTree(text, pid);
    // A refresh in edit mode shows the stored rows again: a save then writes over them as read now.
    if (!m_rowRead.isEmpty()) {
        const std::optional<DbRow> stored = m_db.queryOne(rowByIdSql(m_rowReadId));
        // Read again, so the save's check compares with the row as stored now.
        m_rowRead = stored ? storedRowText(*stored) : QString();
    }
    if (const DataTreeNode *now = currentNode()) {
        showNodeRows(*now);
        if (!key.isEmpty())
            setCurrentRowByKey(*m_table, keyField, key);
    } else {
        clearGrid();
    }
}

// ---- browsing

bool TreeGridEditor::confirmLeave(const QString &question)
{
    // In browse mode nothing is asked and leaving is allowed.
    return !isEditMode() || m_prompter.confirm(question, Prompter::questionTitle());
}

bool TreeGridEditor::confirmAdd(const QString &question)
{
    // Same as confirmLeave but through ask and under the check title.
    return !isEditMode() || m_prompter.ask(question, Prompter::checkTitle());
}

bool TreeGridEditor::refuseWhileEditing(const QString &message)
{
    if (!isEditMode())
        return false;
    m_prompter.info(message, Prompter::checkTitle());
    return true;
}

void TreeGridEditor::clickNode(int index)
{
    // An invalid index still emits selectionChanged, so the view shows the selection again.
    if (index < 0 || index >= m_tree.size()) {
        Q_EMIT selectionChanged();
        return;
    }
    if (isEditMode()) {
        if (!confirmLeave(m_tables.leaveQuestion)) {
            Q_EMIT selectionChanged(); // the tree goes back to the node the grid belongs to
            return;
        }
        // The edit is dropped only after the user agreed to leave it.
        setEditMode(false);
    }
    m_tree.selected = index;
    // A copy of the node, kept for the lambda below.
    const DataTreeNode node = m_tree.nodes[index];
    const QString &keyField = m_tables.keptRowField;
    const int current = m_table->currentRow();
    // The key is taken from the old rows before showNodeRows replaces them.
    const QString key = !keyField.isEmpty() && current >= 0 ? m_table->text(current, keyField) : QString();
    guard([&] {
        showNodeRows(node);
        if (!key.isEmpty())
            setCurrentRowByKey(*m_table, keyField, key);
    });
    // Emitted even when loading failed; the selection has already moved to the clicked node.
    Q_EMIT selectionChanged();
}

// ---- editing

int TreeGridEditor::appendRow()
{
    if (!isEditMode())
        return -1;
    // The row the new one follows; with -1 the copied fields get 0 or empty text.
    const int from = m_table->currentRow();
    const int at = m_table->append();
    for (const QString &field : m_copiedFields) {
        if (m_table->field(field).type == WorkFieldType::Integer)
            m_table->setInteger(at, field, from >= 0 ? m_table->integer(from, field) : 0);
        else
            m_table->setText(at, field, from >= 0 ? m_table->text(from, field) : QString());
    }
    completeAppendedRow(at, from);
    // sn is the row count after the append: three rows, then an append, gives sn 4.
    m_table->setInteger(at, kSn, m_table->rowCount());
    if (!m_tables.dateField.isEmpty())
        m_table->setDate(at, m_tables.dateField, today());
    Q_EMIT changed();
    return at;
}

void TreeGridEditor::completeAppendedRow(int row, int from)
{
}

void TreeGridEditor::modifyCurrentRow(const QString &goneMessage, const std::function<QString()> &lockedFor)
{
    // Modify starts only in browse mode and only with rows.
    if (m_table->isEmpty() || isEditMode())
        return;
    const QString id = m_table->text(m_table->currentRow(), m_tables.idField);
    guard([&] {
        const DbRows rows = m_db.query(rowByIdSql(id));
        // The row was deleted since it was listed.
        if (rows.empty()) {
            m_prompter.info(goneMessage, Prompter::checkTitle());
            return;
        }
        // The grid now holds just this row.
        readRows(rows);
        clearSortMark();
        setEditMode(true, lockedFor());
        // Must come after setEditMode, which clears m_rowRead.
        rememberRowRead(rows.front());
    });
}

void TreeGridEditor::rememberRowRead(const DbRow &row)
{
    m_rowRead = storedRowText(row);
    m_rowReadId = row.text(m_tables.idField);
}

QString TreeGridEditor::rowByIdSql(const QString &id) const
{
    return QStringLiteral("select * from ") + m_tables.rowTable + QStringLiteral(" where ") + m_tables.idField + QLatin1Char('=')
           + sqlText(id);
}

QString TreeGridEditor::storedRowText(const DbRow &row)
{
    QStringList texts;
    for (int column = 0; column < row.columns().size(); ++column)
        texts << row.text(column);
    // All columns in select * order, joined with the 0x1f character into one string that a later
    // read can be compared with.
    return texts.join(QChar(0x1f));
}

void TreeGridEditor::requireRowAsRead()
{
    // Without a row read by modify there is nothing to compare.
    if (m_rowRead.isEmpty())
        return;
    const std::optional<DbRow> stored = m_db.queryOne(rowByIdSql(m_rowReadId));
    // Thrown inside saveRows' transaction, so nothing is written.
    if (!stored || storedRowText(*stored) != m_rowRead)
        throw DbError(QStringLiteral("数据已被其他用户修改或删除，请刷新后再修改！"));
}

void TreeGridEditor::deleteCurrentRow(const QString &question, const std::function<QString(const QString &)> &refusal)
{
    if (m_table->isEmpty())
        return;
    if (!m_prompter.ask(question, Prompter::checkTitle()))
        return;
    const int row = m_table->currentRow();
    const QString id = m_table->text(row, m_tables.idField);
    // A row without an id was never stored, so it is only removed from the grid.
    if (id.isEmpty()) {
        m_table->remove(row);
        Q_EMIT changed();
        return;
    }
    guard([&] {
        // A non-empty reason from the callback stops the delete before anything is written.
        if (const QString refused = refusal(id); !refused.isEmpty()) {
            m_prompter.info(refused, Prompter::questionTitle());
            return;
        }
        m_db.exec(QStringLiteral("delete from ") + m_tables.rowTable + QStringLiteral(" where ") + m_tables.idField
                  + QLatin1Char('=') + sqlText(id));
        // The node goes by its id; another node with a similar code or text stays.
        if (const int node = m_tree.indexOfPid(id); node >= 0) {
            const bool wasSelected = m_tree.selected == node;
            m_tree.removeNode(node);
            Q_EMIT treeChanged();
            if (wasSelected)
                Q_EMIT selectionChanged();
        }
        // The grid row goes only after the delete and the tree update succeeded.
        m_table->remove(row);
        Q_EMIT changed();
    });
}

QString TreeGridEditor::reportText(const QStringList &report) const
{
    // Lines joined with CR, with one CR before the first.
    return QLatin1Char('\r') + report.join(QLatin1Char('\r'));
}

void TreeGridEditor::saveRows(bool treeFollows)
{
    if (m_table->isEmpty() || !isEditMode())
        return;
    QStringList report;
    // A database error during the checks ends the save; the rows stay.
    if (!guard([&] { report = checkRows(); }))
        return;
    if (!report.isEmpty()) {
        // Failed checks keep edit mode so the rows can be corrected.
        m_prompter.validationReport(reportText(report));
        return;
    }
    // The row opened by "修改" is written over only while the book still holds it as it was read:
    // another user's change or deletion meanwhile is never undone.
    if (!guard([this] { m_db.transaction([this] {
            requireRowAsRead();
            writeRows();
        }); }))
        return; // nothing written; the rows stay for correction
    // The tree is rebuilt keeping the current node, by pid first.
    if (treeFollows) {
        const DataTreeNode *node = currentNode();
        const QString text = node ? node->text : QString();
        const QString pid = node ? node->pid : QString();
        guard([&] { rebuildTree(text, pid); });
    }
    // Back to browse mode only after a successful write.
    setEditMode(false);
    m_prompter.closeValidationReport();
    m_prompter.info(QStringLiteral("保存完毕！"), Prompter::questionTitle());
}

// ---- export, closing, sorting, picking

void TreeGridEditor::exportGrid(const QString &title)
{
    try {
        ExporttoExcel(m_prompter, *m_table, *m_model, title);
    } catch (const std::exception &error) {
        // Any std::exception of the export is shown, its text read as local 8-bit.
        m_prompter.info(QString::fromLocal8Bit(error.what()), Prompter::questionTitle());
    }
}

void TreeGridEditor::close(bool ok)
{
    // Stored for result(), then the window is asked to close.
    m_result = ok;
    Q_EMIT closeRequested(ok);
}

bool TreeGridEditor::gridDoubleClick(int row)
{
    // A double click picks only when fldname is one of the window's picker fields.
    if (!m_tables.pickerFields.contains(m_fldname))
        return false;
    if (row < 0 || row >= m_table->rowCount())
        return false;
    m_table->setCurrentRow(row);
    // fldname is cleared, so a later double click no longer picks.
    m_fldname.clear();
    close(true);
    return true;
}

void TreeGridEditor::sortByColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const QString field = m_model->column(column).field;
    // A calculated column is not sorted when sortsCalculated is false.
    if (!m_tables.sortsCalculated && m_table->field(field).isCalculated())
        return;
    const bool marked = column == m_sortColumn;
    clearSortMark();
    // A second click on the marked column removes the mark and goes back to orderField.
    if (marked) {
        m_table->sort(m_tables.orderField);
        return;
    }
    m_table->sort(field);
    m_model->setCaption(field, m_captions[column] + QStringLiteral("↓"));
    m_sortColumn = column;
}
