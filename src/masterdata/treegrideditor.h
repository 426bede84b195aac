#pragma once
// The headless half every tree-plus-grid master-data window shares: a tree of accounts or item
// classes on the left, a grid on a working table on the right in browse or edit mode, a tool bar
// of commands switched by the user's rights. The account, item and opening-balance windows build
// on it with their columns, their rows and their commands.

#include "app/commandregistry.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/accounts.h"
#include "storage/db.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Prompter;

// What tells the windows' tables apart.
struct TreeGridTables {
    QString treeTable = {};     // the table of the tree: "a12" or "a14"
    QString rowTable = {};      // the table the grid shows and edits: "a12", "a14", "a15"
    QString idField = {};       // the row id there: "a1202", "a1402", "a1501"
    QString subtreeField = {};  // a node's whole subtree is the rows whose subtreeField lies below its id
    QString childField = {};    // a node's own rows: childField = its id
    QString orderField = {};    // the order of the grid's rows, and of an unmarked sort
    QString dateField = {};     // "日期" of an appended row (empty: none)
    QString rightsForm = {};    // the form name of the user's rights ("frmcatanew"; empty: none)
    QString leaveQuestion = {}; // asked before a tree click leaves unsaved rows
    QStringList pickerFields = {}; // the fldname values under which a double click picks a row
    QString keptRowField = {};  // a tree click and a refresh keep the current row by this field (empty: row 0)
    bool sortsCalculated = true; // whether a calculated column's title sorts
};

// One tool-bar command of a window: its rights key, its hint and the method it runs.
template <class Editor>
struct TreeGridCommand {
    const char *name;
    const char16_t *hint;
    void (Editor::*method)();
};

template <class Editor, std::size_t N>
QStringList treeGridCommandNames(const TreeGridCommand<Editor> (&commands)[N])
{
    QStringList names;
    for (const TreeGridCommand<Editor> &c : commands)
        names.append(QString::fromLatin1(c.name));
    return names;
}

class TreeGridEditor : public QObject {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;
    using ClipboardText = std::function<QString()>;

    // The row number column of the grids ("序号").
    static inline const QString kSn = QStringLiteral("sn");

    ~TreeGridEditor() override;

    // The user whose rights the window applies; follows a new login.
    QString userid() const { return m_userid; }
    void setUserId(const QString &userid) { m_userid = userid; }

    // The date written as "日期"; the system date unless set.
    void setToday(Today today) { m_today = std::move(today); }
    QDate today() const;
    // Where a paste command takes its text; the window sets the system clipboard.
    void setClipboardText(ClipboardText hook) { m_clipboard = std::move(hook); }

    // The grid's working table and its model; typed "'" and "┴" are dropped.
    WorkTable &table() const { return *m_table; }
    WorkTableModel *model() const { return m_model; }
    CommandRegistry &commands() { return m_commands; }
    bool isFilled() const { return m_filled; }
    // The user's rights rows of the window's form switch the commands. Throws DbError.
    void applyRights();

    bool isEditMode() const { return m_model->isEditMode(); }
    QString lockedColumns() const { return m_locked; }

    // ck1: ticked, a tree click lists the node's whole subtree; not ticked, its own rows. The grid
    // follows at the next tree click.
    bool showAllDescendants() const { return m_showAll; }
    void setShowAllDescendants(bool on);

    const DataTree &tree() const { return m_tree; }
    int selectedNode() const { return m_tree.selected; }
    const DataTreeNode *currentNode() const;
    // A click on a tree node: in edit mode the user is asked first and the edit is dropped; then
    // the grid lists the node's rows (ck1). Refused, the selection stays where it was.
    void clickNode(int index);

    // A row the user adds in the grid (edit mode only); the new row, or -1.
    virtual int appendRow();

    // Clicking a column title sorts by that column and marks its title with "↓"; clicking the
    // marked title again removes the mark and sorts in the grid's own order.
    void sortByColumn(int column);
    int sortedColumn() const { return m_sortColumn; }

    // Use as a picker: with one of the window's fldname values a double click on a row closes the
    // window with OK and clears fldname. Returns whether it closed.
    QString fldname() const { return m_fldname; }
    void setFldname(const QString &fldname) { m_fldname = fldname; }
    bool gridDoubleClick(int row);
    // How the window was closed last: true by OK.
    bool result() const { return m_result; }

Q_SIGNALS:
    // Mode, rows or enabled commands changed.
    void changed();
    // The tree was rebuilt or a node removed.
    void treeChanged();
    // The selected node changed without a rebuild (or has to be shown again).
    void selectionChanged();
    // The window closes with OK (true) or Cancel.
    void closeRequested(bool ok);
    // A template is being written: rows done of all.
    void importProgress(int done, int total);
    // The import command ended, written or not (the progress display goes away).
    void importFinished();

protected:
    // table belongs to the data module; the second form makes, activates and owns the working
    // table of that name.
    TreeGridEditor(Db &db, Prompter &prompter, WorkTable &table, TreeGridTables tables, QObject *parent);
    TreeGridEditor(Db &db, Prompter &prompter, const QString &tableName, TreeGridTables tables, QObject *parent);

    // Reads rows into the grid's table, replacing what it held. Throws DbError.
    virtual void readRows(const DbRows &rows) = 0;
    // The rows of a node as a tree click or a refresh shows them. Throws DbError.
    virtual void showNodeRows(const DataTreeNode &node);
    // Fills what an appended row takes besides the fields copied from the row it follows.
    virtual void completeAppendedRow(int row, int from);
    // The book was closed: whatever else the window showed belongs to it.
    virtual void bookClosed() {}
    // The save's checks and its writing. Throw DbError.
    virtual QStringList checkRows() = 0;
    virtual void writeRows() = 0;
    // The text of the validation report.
    virtual QString reportText(const QStringList &report) const;

    Db &db() const { return m_db; }
    Prompter &prompter() const { return m_prompter; }

    // The grid's columns; every one refuses "'" and "┴". Browse mode, nothing locked.
    void setColumns(QList<WorkColumn> columns);
    template <class Editor, std::size_t N>
    void addCommands(const TreeGridCommand<Editor> (&commands)[N])
    {
        for (const TreeGridCommand<Editor> &c : commands) {
            const QString name = QString::fromLatin1(c.name);
            m_commands.add(name, QString::fromUtf16(c.hint), m_tables.rightsForm);
            m_commands.setHint(name, QString::fromUtf16(c.hint));
            m_commands.setEnabled(name, true);
            m_commands.setHandler(name, [this, method = c.method] { (static_cast<Editor *>(this)->*method)(); });
        }
    }
    // Runs work; a database error is shown (title "提示信息") and gives false.
    bool guard(const std::function<void()> &work);
    // Applies the rights and, the first time or after another book was opened, fills the window
    // with refill. A database error is shown; returns false then.
    bool openWith(const std::function<void()> &refill);

    void setEditMode(bool on, const QString &locked = QString());
    void clearSortMark();
    // Empties the grid.
    void clearGrid();
    // The rows of the statement, in the grid's order. Throws DbError.
    void loadGrid(const QString &sql);
    // The node's own rows, or its whole subtree. Throws DbError.
    void loadNodeRows(const DataTreeNode &node, bool everything);
    // Reads the tree afresh with its first node selected and lists that node's rows with showFirst;
    // an empty tree empties the grid. The window is filled then. Throws DbError.
    void refillFromFirstNode(const std::function<void(const DataTreeNode &first)> &showFirst);
    // Reads the tree again; the node keeps its selection by id, by its text only when the id is
    // gone. Throws DbError.
    void rebuildTree(const QString &selectedText, const QString &selectedPid);
    // Rebuilds the tree keeping the selected node and lists its rows again; without a selected
    // node the grid is emptied. Throws DbError.
    void reloadTree();
    // False when unsaved rows are there and the user does not want to leave them.
    bool confirmLeave(const QString &question);
    // False when unsaved rows are there and the user does not want a new template.
    bool confirmAdd(const QString &question);
    // In edit mode tells the user (title "提示信息") and returns true.
    bool refuseWhileEditing(const QString &message);

    // The modify command: the current row read again, alone, in edit mode with the columns
    // lockedFor gives for it; goneMessage when it is no longer stored.
    void modifyCurrentRow(const QString &goneMessage, const std::function<QString()> &lockedFor);
    // The delete command: asks question, drops an unsaved row at once, otherwise deletes the
    // stored row unless refusal names a reason, and removes its node from the tree.
    void deleteCurrentRow(const QString &question, const std::function<QString(const QString &id)> &refusal);
    // The save command: the checks (failures go to the validation report), then the writing in one
    // transaction, then (when the tree shows the rows) the tree rebuilt; "保存完毕！".
    void saveRows(bool treeFollows);
    // Throws DbError when the row "修改" opened is no longer stored as it was read.
    void requireRowAsRead();
    // The stored row a modification opened (after setEditMode(true)): saveRows writes over it only
    // while the book still holds it so.
    void rememberRowRead(const DbRow &row);
    static QString storedRowText(const DbRow &row);
    // select * of the edited table's row with that id.
    QString rowByIdSql(const QString &id) const;
    // The export command: the grid as a spreadsheet with that title.
    void exportGrid(const QString &title);
    // OK or Cancel.
    void close(bool ok);
    QString clipboardText() const { return m_clipboard ? m_clipboard() : QString(); }

    // Copies these fields from the current row to an appended row (their empty values without one).
    QStringList m_copiedFields;
    DataTree m_tree;
    QString m_locked;
    bool m_showAll = false;
    bool m_filled = false;
    bool m_result = false;

private:
    void init();

    Db &m_db;
    Prompter &m_prompter;
    TreeGridTables m_tables;
    std::unique_ptr<WorkTable> m_ownTable;
    WorkTable *m_table;
    WorkTableModel *m_model;
    CommandRegistry m_commands;
    Today m_today;
    ClipboardText m_clipboard;
    QString m_userid;
    QString m_fldname;
    QString m_rowRead;   // the stored row "修改" opened, as text; empty otherwise
    QString m_rowReadId;
    int m_sortColumn = -1;
    QStringList m_captions; // column titles without the sort mark
};
