#pragma once
// The item window "项目管理" (Tfrmitemnew), headless half: the item class tree, the grid on the
// working table vta14 in browse or edit mode, and one method per tool-bar command. The window is
// made on first use and kept; voucher entry and report formulas also use it as an item picker.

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

class Db;
class ItemfilterDialog;
class Prompter;

class ItemnewController : public QObject {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;
    using ClipboardText = std::function<QString()>;

    // vta14 belongs to the data module; the second form makes and owns its own table.
    ItemnewController(Db &mycon, Prompter &prompter, const QString &userid, WorkTable &vta14, QObject *parent = nullptr);
    ItemnewController(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent = nullptr);
    ~ItemnewController() override;

    static QString caption() { return QStringLiteral("项目管理"); }
    // The fields of vta14 (and vtlookitem).
    static QList<WorkField> vta14Fields();

    QString userid() const { return m_userid; }
    void setUserId(const QString &userid) { m_userid = userid; }
    // The date written as "日期" (a1422); the system date unless set.
    void setToday(Today today) { m_today = std::move(today); }
    QDate today() const;
    // Where "从EXCEL粘贴明细项目" takes its text; the window sets the system clipboard.
    void setClipboardText(ClipboardText hook) { m_clipboard = std::move(hook); }

    WorkTable &vta14() const { return *m_vta14; }
    // The grid grda14: "序号", "编码", "名称", "类别", "属性", "地址" … "规格型号", "备注", "日期".
    // Typed "'" and "┴" are dropped.
    WorkTableModel *model() const { return m_model; }

    // The grid's fields that show for an item class attribute (0 to 5), in column order.
    static QStringList visibleFields(int attribute);
    // The attribute whose column set the grid shows now.
    int shownAttribute() const { return m_shownAttribute; }
    // The labels the column chooser offers for pasting under a class of that attribute ("01_编码" …).
    static QStringList pasteLabels(int attribute);
    // The names of the attribute pick list of "属性": "通用" … "员工".
    static QStringList attributeNames();

    // The window's commands by their rights keys (addroot, addcata, additem, moditem, delitem,
    // itemsave, itemfilter, inputcash, toexcel, pasteitem, refreshitem, ok, cacel), with their hints.
    CommandRegistry &commands() { return m_commands; }
    static QStringList commandNames();

    // The `item` command of the main window opens the window through this: applies the user's
    // rights for "frmitemnew" and fills the window the first time (and after another book was
    // opened). A database error is shown; returns false then.
    bool itemExecute();
    void applyRights();  // throws DbError
    void refrm();        // throws DbError
    bool isFilled() const { return m_filled; }

    bool isEditMode() const { return m_model->isEditMode(); }
    QString lockedColumns() const { return m_locked; }
    QString hiddenColumns() const { return m_hidden; }

    // ck1: ticked, a tree click lists the node and everything below it; not ticked, its children.
    bool showAllDescendants() const { return m_showAll; }
    void setShowAllDescendants(bool on);
    // "显示下级所有项目(含本级)" or "显示下一级项目".
    static QString ck1Caption(bool ticked);

    // The class tree treea13 (classification rows only) and its selected node (-1: none).
    const DataTree &tree() const { return m_tree; }
    int selectedNode() const { return m_tree.selected; }
    const DataTreeNode *currentNode() const;
    // A click on a tree node: in edit mode the user is asked first. Refused, the selection stays.
    void treea13Click(int index);

    // The tool-bar commands.
    void addroot();     // "增加根分类"
    void addcata();     // "增加分类"
    void additem();     // "增加明细项目"
    void moditem();     // "修改项目"
    void delitem();     // "删除项目"
    void itemsave();    // "保存项目"
    void itemfilter();  // "筛选项目"
    void inputcash();   // "导入现金流量项目"
    void toexcel();     // "输出到EXCEL"
    void pasteitem();   // "从EXCEL粘贴明细项目"
    void refreshitem(); // "刷新项目"
    void ok();          // "选定并退出"
    void cacel();       // "放弃并退出"

    // A row the user adds in the grid (edit mode only): a sibling of the current row with its
    // parent, attribute, level and kind, the next row number and today's date; -1 in browse mode.
    int appendRow();

    // One line per failed row ("序号:2/编码不能为空！/名称不能为空！") after renumbering sn; rows of
    // the save are checked against each other too. Empty when every row passes. Throws DbError.
    QStringList checkitem();
    // Writes every row in one transaction; afterwards the rows carry their ids. Throws DbError and
    // then writes nothing.
    void saveitem();

    // The filter dialog; it keeps its fields from one filter to the next.
    ItemfilterDialog &filterDialog() const;

    // Clicking a column title sorts by it and marks it with "↓"; the marked title again: by a1402.
    void sortByColumn(int column);
    int sortedColumn() const { return m_sortColumn; }

    // Use as a picker: with fldname "a0512name", "a0513name" or "a07a" a double click on a row
    // closes the window with OK and clears fldname. Returns whether it closed.
    QString fldname() const { return m_fldname; }
    void setFldname(const QString &fldname) { m_fldname = fldname; }
    bool gridDoubleClick(int row);
    bool result() const { return m_result; }

Q_SIGNALS:
    void changed();
    void treeChanged();
    void selectionChanged();
    void closeRequested(bool ok);
    // The cash-flow template is being written: records done of all.
    void importProgress(int done, int total);
    void importFinished();

private:
    void init();
    void registerCommands();
    bool guard(const std::function<void()> &work);
    void setEditMode(bool on, const QString &locked = QString());
    void showColumns(int attribute);
    void loadGrid(const QString &sql);
    void loadNodeRows(const DataTreeNode &node, bool everything);
    void rebuildTree(const QString &selectedText, const QString &selectedPid);
    bool confirmAdd();
    void addTemplate(int attribute, int level, const QString &parent, int kind, int columns, const QString &locked);
    void clearSortMark();

    Db &m_db;
    Prompter &m_prompter;
    QString m_userid;
    std::unique_ptr<WorkTable> m_ownTable;
    std::unique_ptr<ItemfilterDialog> m_filter;
    WorkTable *m_vta14;
    WorkTableModel *m_model;
    CommandRegistry m_commands;
    Today m_today;
    ClipboardText m_clipboard;
    DataTree m_tree;
    QString m_locked;
    QString m_hidden;
    QString m_fldname;
    int m_shownAttribute = 0;
    bool m_showAll = false;
    bool m_filled = false;
    bool m_result = false;
    int m_sortColumn = -1;
    QStringList m_captions;
};
