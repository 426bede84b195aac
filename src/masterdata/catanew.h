#pragma once
// The account window "会计科目" (Tfrmcatanew), headless half: the account tree, the grid on the
// working table vta12 in browse or edit mode, and one method per tool-bar command. The window is
// made on first use and kept; it also serves voucher entry and report formulas as an account picker.

#include "app/commandregistry.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "masterdata/accounts.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class CatafilterDialog;
class Db;
class Prompter;

class CatanewController : public QObject {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;
    using ClipboardText = std::function<QString()>;

    // vta12 belongs to the data module; the second form makes and owns its own table.
    CatanewController(Db &mycon, Prompter &prompter, const QString &userid, WorkTable &vta12,
                      QObject *parent = nullptr);
    CatanewController(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent = nullptr);
    ~CatanewController() override;

    static QString caption() { return QStringLiteral("会计科目"); }
    // The fields of vta12 (and vtlookcata).
    static QList<WorkField> vta12Fields();

    // The user whose rights the window applies; follows a new login.
    QString userid() const { return m_userid; }
    void setUserId(const QString &userid) { m_userid = userid; }
    // The date written as "日期" (a1211); the system date unless set.
    void setToday(Today today) { m_today = std::move(today); }
    QDate today() const;
    // Where "从EXCEL复制粘贴" takes its text; the window sets the system clipboard.
    void setClipboardText(ClipboardText hook) { m_clipboard = std::move(hook); }

    WorkTable &vta12() const { return *m_vta12; }
    // The grid grda12: "序号", "上级编码", "编码", "名称", "末级", "辅助1", "辅助2", "备注", "日期".
    // Typed "'" and "┴" are dropped.
    WorkTableModel *model() const { return m_model; }

    // The window's commands by their rights keys (addroot, addcata, addmxcata, modcata, delcata,
    // savecata, catafilter, toexcel, inputcata, inputsycata, pastecata, refeshcata, okcata,
    // catacecal), with their tool-bar hints; enabled by the user's rights.
    CommandRegistry &commands() { return m_commands; }
    static QStringList commandNames();

    // The `cata` command of the main window opens the window through this: applies the user's
    // rights for "frmcatanew" and fills the window the first time (and after another book was
    // opened). A database error is shown; returns false then.
    bool cataExecute();
    // The user's rights rows for "frmcatanew" switch the commands. Throws DbError.
    void applyRights();
    // Fills the window: the tree with its first node selected, the grid with that node's
    // descendants, the item pick list. Throws DbError.
    void refrm();
    bool isFilled() const { return m_filled; }

    // Modes and column state.
    bool isEditMode() const { return m_model->isEditMode(); }
    QString lockedColumns() const { return m_locked; }
    QString hiddenColumns() const { return QString(); }

    // ck1: ticked, a tree click lists the node and all its descendants; not ticked, its children.
    bool showAllDescendants() const { return m_showAll; }
    void setShowAllDescendants(bool on);
    // "显示所有下级科目" or "只显示下一级科目".
    static QString ck1Caption(bool ticked);

    // The account tree treea12 and its selected node (-1: none).
    const DataTree &tree() const { return m_tree; }
    int selectedNode() const { return m_tree.selected; }
    const DataTreeNode *currentNode() const;
    // A click on a tree node (treea12Click): in edit mode the user is asked first; then the grid
    // shows the node's children or descendants (ck1). Refused, the selection stays where it was.
    void treea12Click(int index);

    // The pick list of the "辅助1" and "辅助2" cells.
    QStringList itemPickList() const { return m_pickList; }

    // The tool-bar commands.
    void addroot();     // "增加根科目"
    void addcata();     // "增加分类科目"
    void addmxcata();   // "增加明细科目"
    void modcata();     // "修改科目"
    void delcata();     // "删除科目"
    void savecata();    // "保存科目"
    void catafilter();  // "科目筛选"
    void toexcel();     // "导出到EXCEL"
    void inputcata();   // "导入科目"
    void inputsycata(); // "导入事业单位科目"
    void pastecata();   // "从EXCEL复制粘贴"
    void refeshcata();  // "刷新科目"
    void okcata();      // "选定并退出"
    void catacecal();   // "放弃并退出"

    // A row the user adds in the grid (edit mode only): a sibling of the row that was current, with
    // its parent, level and detail flag, the next row number and today's date. Returns the new row,
    // or -1 in browse mode.
    int appendRow();

    // The messages of one save check, one line per failed row ("序号:2/科目编码重复！/名称不能为空！"),
    // after renumbering sn. Rows of the save are checked against each other too. Empty when every
    // row passes. Throws DbError.
    QStringList checkitem();
    // Writes every row in one transaction; afterwards the rows carry their new ids. Throws DbError
    // and then writes nothing.
    void saveitem();

    // The filter dialog "科目筛选"; it keeps its fields from one filter to the next.
    CatafilterDialog &filterDialog() const;

    // Clicking a column title: sorts by that column and marks its title with "↓"; clicking the
    // marked title again removes the mark and sorts by a1202.
    void sortByColumn(int column);
    int sortedColumn() const { return m_sortColumn; }

    // Use as a picker: with fldname "a0505name" or "a07a" a double click on a row closes the window
    // with OK and clears fldname. Returns whether it closed.
    QString fldname() const { return m_fldname; }
    void setFldname(const QString &fldname) { m_fldname = fldname; }
    bool gridDoubleClick(int row);
    // How the window was closed last: true by OK.
    bool result() const { return m_result; }

    // The account of the current row, for a caller after OK: its id, code, name, detail flag.
    struct Account {
        QString id;
        QString code;
        QString name;
        bool detail = false;
        QString a1208;
        QString a1209;
    };
    std::optional<Account> currentAccount() const;

Q_SIGNALS:
    // Mode, rows or enabled commands changed.
    void changed();
    // The tree was rebuilt or a node removed.
    void treeChanged();
    // The selected node changed without a rebuild (or has to be shown again).
    void selectionChanged();
    void pickListChanged();
    // okcata, catacecal or a picker double click: the window closes with OK (true) or Cancel.
    void closeRequested(bool ok);
    // A built-in chart is being written: rows done of all.
    void importProgress(int done, int total);
    // The import command ended, written or not (the progress display goes away).
    void importFinished();

private:
    void init();
    void registerCommands();
    bool guard(const std::function<void()> &work);
    void setEditMode(bool on, const QString &locked = QString());
    void loadGrid(const QString &sql);
    void loadNodeRows(const DataTreeNode &node);
    void rebuildTree(const QString &selectedText, const QString &selectedPid);
    void rebuildPickList();
    bool confirmAdd();
    void addTemplate(bool needsNode, int detail, const QString &locked);
    void importChart(int which);
    QString checkoneitem(int row, const QStringList &codesBefore);
    void clearSortMark();

    Db &m_db;
    Prompter &m_prompter;
    QString m_userid;
    std::unique_ptr<WorkTable> m_ownTable;
    std::unique_ptr<CatafilterDialog> m_filter;
    WorkTable *m_vta12;
    WorkTableModel *m_model;
    CommandRegistry m_commands;
    Today m_today;
    ClipboardText m_clipboard;
    DataTree m_tree;
    QStringList m_pickList;
    QString m_locked;
    QString m_fldname;
    bool m_showAll = false;
    bool m_filled = false;
    bool m_result = false;
    int m_sortColumn = -1;
    QStringList m_captions; // column titles without the sort mark
};
