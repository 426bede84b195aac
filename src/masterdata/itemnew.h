#pragma once
// The item window "项目管理" (Tfrmitemnew), headless half: the item class tree, the grid on the
// working table vta14 in browse or edit mode, and one method per tool-bar command. The window is
// made on first use and kept; voucher entry and report formulas also use it as an item picker.

#include "masterdata/treegrideditor.h"

#include <QString>
#include <QStringList>
#include <memory>

class Db;
class ItemfilterDialog;
class Prompter;

class ItemnewController : public TreeGridEditor {
    Q_OBJECT
public:
    // vta14 belongs to the data module; the second form makes and owns its own table.
    ItemnewController(Db &mycon, Prompter &prompter, const QString &userid, WorkTable &vta14, QObject *parent = nullptr);
    ItemnewController(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent = nullptr);
    ~ItemnewController() override;

    static QString caption() { return QStringLiteral("项目管理"); }
    // The fields of vta14 (and vtlookitem).
    static QList<WorkField> vta14Fields();

    WorkTable &vta14() const { return table(); }
    // The grid grda14 (model()): "序号", "编码", "名称", "类别", "属性", "地址" … "规格型号", "备注",
    // "日期"; "日期" is a1422.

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
    static QStringList commandNames();

    // The `item` command of the main window opens the window through this: applies the user's
    // rights for "frmitemnew" and fills the window the first time (and after another book was
    // opened). A database error is shown; returns false then.
    bool itemExecute();
    void refrm(); // throws DbError

    QString hiddenColumns() const { return m_hidden; }

    // "显示下级所有项目(含本级)" or "显示下一级项目".
    static QString ck1Caption(bool ticked);

    // A click on a node of the class tree treea13 (classification rows only; clickNode).
    void treea13Click(int index) { clickNode(index); }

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

    // appendRow() in edit mode adds a sibling of the current row with its parent, attribute, level
    // and kind, the next row number and today's date.

    // One line per failed row ("序号:2/编码不能为空！/名称不能为空！") after renumbering sn; rows of
    // the save are checked against each other too. Empty when every row passes. Throws DbError.
    QStringList checkitem();
    // Writes every row in one transaction; afterwards the rows carry their ids. Throws DbError and
    // then writes nothing.
    void saveitem();

    // The filter dialog; it keeps its fields from one filter to the next.
    ItemfilterDialog &filterDialog() const;

    // As a picker the fldname values are "a0512name", "a0513name" and "a07a"; the sort mark's
    // second click sorts by a1402.

protected:
    void readRows(const DbRows &rows) override;
    void showNodeRows(const DataTreeNode &node) override;
    void completeAppendedRow(int row, int from) override;
    QStringList checkRows() override { return checkitem(); }
    void writeRows() override { saveitem(); }

private:
    void init();
    void showColumns(int attribute);
    void addTemplate(int attribute, int level, const QString &parent, int kind, int columns, const QString &locked);
    void addBelowNode(int kind, bool detailColumns);

    std::unique_ptr<ItemfilterDialog> m_filter;
    QString m_hidden;
    int m_shownAttribute = 0;
};
