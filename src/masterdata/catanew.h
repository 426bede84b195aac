#pragma once
// The account window "会计科目" (Tfrmcatanew), headless half: the account tree, the grid on the
// working table vta12 in browse or edit mode, and one method per tool-bar command. The window is
// made on first use and kept; it also serves voucher entry and report formulas as an account picker.

#include "masterdata/treegrideditor.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CatafilterDialog;
class Db;
class Prompter;

class CatanewController : public TreeGridEditor {
    Q_OBJECT
public:
    // vta12 belongs to the data module; the second form makes and owns its own table.
    CatanewController(Db &mycon, Prompter &prompter, const QString &userid, WorkTable &vta12,
                      QObject *parent = nullptr);
    CatanewController(Db &mycon, Prompter &prompter, const QString &userid, QObject *parent = nullptr);
    ~CatanewController() override;

    static QString caption() { return QStringLiteral("会计科目"); }
    // The fields of vta12 (and vtlookcata).
    static QList<WorkField> vta12Fields();

    WorkTable &vta12() const { return table(); }
    // The grid grda12 (model()): "序号", "上级编码", "编码", "名称", "末级", "辅助1", "辅助2", "备注",
    // "日期"; "日期" is a1211.

    // The window's commands by their rights keys (addroot, addcata, addmxcata, modcata, delcata,
    // savecata, catafilter, toexcel, inputcata, inputsycata, pastecata, refeshcata, okcata,
    // catacecal), with their tool-bar hints; enabled by the user's rights.
    static QStringList commandNames();

    // The `cata` command of the main window opens the window through this: applies the user's
    // rights for "frmcatanew" and fills the window the first time (and after another book was
    // opened). A database error is shown; returns false then.
    bool cataExecute();
    // Fills the window: the tree with its first node selected, the grid with that node's
    // descendants, the item pick list. Throws DbError.
    void refrm();

    QString hiddenColumns() const { return QString(); }

    // "显示所有下级科目" or "只显示下一级科目".
    static QString ck1Caption(bool ticked);

    // A click on a tree node of treea12 (clickNode).
    void treea12Click(int index) { clickNode(index); }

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

    // appendRow() in edit mode adds a sibling of the row that was current, with its parent, level
    // and detail flag, the next row number and today's date.

    // The messages of one save check, one line per failed row ("序号:2/科目编码重复！/名称不能为空！"),
    // after renumbering sn. Rows of the save are checked against each other too. Empty when every
    // row passes. Throws DbError.
    QStringList checkitem();
    // Writes every row in one transaction; afterwards the rows carry their new ids. Throws DbError
    // and then writes nothing.
    void saveitem();

    // The filter dialog "科目筛选"; it keeps its fields from one filter to the next.
    CatafilterDialog &filterDialog() const;

    // As a picker the fldname values are "a0505name" and "a07a"; the sort mark's second click
    // sorts by a1202.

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
    void pickListChanged();

protected:
    void readRows(const DbRows &rows) override;
    void completeAppendedRow(int row, int from) override;
    void bookClosed() override;
    QStringList checkRows() override { return checkitem(); }
    void writeRows() override { saveitem(); }
    QString reportText(const QStringList &report) const override;

private:
    void init();
    void rebuildPickList();
    void addTemplate(bool needsNode, int detail, const QString &locked);
    void importChart(int which);
    QString checkoneitem(int row, const QStringList &codesBefore);

    std::unique_ptr<CatafilterDialog> m_filter;
    QStringList m_pickList;
};
