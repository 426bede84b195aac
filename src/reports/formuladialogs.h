#pragma once
// The dialogs that build formula text, headless halves; nothing is evaluated while building.
//   FormulaEditorDialog  (Tfrmformulate1) "报表取值表达式编辑": the cell's text and four buttons
//   FunctionCallDialog   (Tfrmformulate2) "报表取值表达式编辑": builds one {name,account,item1,item2,month}
//   CellReferenceDialog  (Tfrmformulate3) "单元格计算": builds one [row,column]
//   RepfuncDialog        (Tfrmrepfunc)    "报表函数": the balance functions in four groups
// The builders stay open for further calls and append to the editor's text.

#include "app/dialogcontroller.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Db;
class Prompter;
class WorkTable;

// "+(加)", "- (减)", "* (乘)", "/(除)": the operator lists of both builders.
QStringList formulaOperators();

class RepfuncDialog : public DialogController {
    Q_OBJECT
public:
    using DialogController::DialogController;

    QString dialogName() const override { return QStringLiteral("Tfrmrepfunc"); }
    QString caption() const override { return QStringLiteral("报表函数"); }

    // "余额", "数量余额", "合计", "累计".
    static QStringList groupNames();
    // The function names of a group, in the order listed.
    static QStringList groupFunctions(int group);

    int group() const { return m_group; }
    // Lists the group's functions, none of them current.
    void setGroup(int group);
    // Each entry: name + "_(" + description + ")".
    QStringList entries() const;
    int currentEntry() const { return m_current; }
    void setCurrentEntry(int entry);

    // A double click on an entry: chosen, the dialog closes with OK.
    void chooseEntry(int entry);
    // The first tool button: the current entry, if any.
    void pressOk() { chooseEntry(m_current); }
    // The second tool button.
    void pressCancel() { reject(); }

    // The chosen entry's text after OK; empty otherwise.
    QString chosenEntry() const;

private:
    int m_group = 0;
    int m_current = -1;
    int m_chosen = -1;
};

class FormulaEditorDialog;

class FunctionCallDialog : public DialogController {
    Q_OBJECT
public:
    FunctionCallDialog(FormulaEditorDialog &editor, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmformulate2"); }
    QString caption() const override { return QStringLiteral("报表取值表达式编辑"); }

    // The read-only fields "取值公式：", "会计科目：", "辅助项目1：", "辅助项目2：".
    QString functionText() const { return m_function; }
    QString accountText() const { return m_account; }
    QString item1Text() const { return m_item1; }
    QString item2Text() const { return m_item2; }

    // "取值月份：": an empty entry, then "1月" … "12月"; -1 while nothing is chosen.
    static QStringList monthEntries();
    int monthIndex() const { return m_month; }
    void setMonthIndex(int index);
    // "运算符：", the first entry preselected.
    int operatorIndex() const { return m_operator; }
    void setOperatorIndex(int index);

    // The buttons beside the fields: the function dialog, the account window as picker, the item
    // window as picker. A cancelled pick leaves the field as it was. A database error is shown.
    void pickFunction();
    void pickAccount();
    void pickItem1() { pickItem(1); }
    void pickItem2() { pickItem(2); }

    // "确定": "取值公式不能为空！" without a function, "科目、辅助1、辅助2至少选择一项！" without
    // account and items (both under "提示信息"); otherwise the call goes into the editor's text.
    void pressOk();
    // "取消".
    void pressCancel() { reject(); }

    // The call the fields give now.
    QString call() const;

private:
    void pickItem(int slot);

    FormulaEditorDialog &m_editor;
    QString m_function;
    QString m_account;
    QString m_item1;
    QString m_item2;
    int m_month = -1;
    int m_operator = 0;
};

class CellReferenceDialog : public DialogController {
    Q_OBJECT
public:
    CellReferenceDialog(FormulaEditorDialog &editor, int rowCount, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmformulate3"); }
    QString caption() const override { return QStringLiteral("单元格计算"); }

    // "1行" … "N行" (the first preselected); "1列\t" … "30列\t"; the operators (the first preselected).
    QStringList rowEntries() const;
    static QStringList columnEntries();
    int rowIndex() const { return m_row; }
    int columnIndex() const { return m_column; }
    int operatorIndex() const { return m_operator; }
    void setRowIndex(int index);
    void setColumnIndex(int index);
    void setOperatorIndex(int index);

    // Operator character + "[row,column]" when all three are chosen; empty otherwise.
    QString preview() const;

    // "确定": nothing with an empty preview; otherwise it goes into the editor's text.
    void pressOk();
    void pressCancel() { reject(); }

private:
    FormulaEditorDialog &m_editor;
    int m_rowCount;
    int m_row;
    int m_column = -1;
    int m_operator = 0;
};

class FormulaEditorDialog : public DialogController {
    Q_OBJECT
public:
    // The account window as picker: the chosen account's id (a1202) after OK, nullopt otherwise.
    using AccountPicker = std::function<std::optional<QString>()>;
    // The item window as picker for item slot 1 or 2: the chosen item's id (a1402), or nullopt.
    using ItemPicker = std::function<std::optional<QString>(int slot)>;

    // text: the selected cell's text; rowCount: the rows of the report being edited; editMode:
    // whether the report is being edited (otherwise the editor only shows the formula).
    FormulaEditorDialog(Db &db, Prompter &prompter, const QString &text, int rowCount, bool editMode,
                        QObject *parent = nullptr);
    ~FormulaEditorDialog() override;

    QString dialogName() const override { return QStringLiteral("Tfrmformulate1"); }
    QString caption() const override { return QStringLiteral("报表取值表达式编辑"); }

    Db &db() const { return m_db; }
    Prompter &prompter() const { return m_prompter; }

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Puts a built piece into the text: an empty text becomes "=" + piece, otherwise the operator
    // character and the piece are appended.
    void addPiece(QChar operatorCharacter, const QString &piece);

    // "取值公式编辑", "单元格求和公式" and "确定" work only in edit mode.
    bool isEditMode() const { return m_editMode; }
    int rowCount() const { return m_rowCount; }
    // A formula outside a report (an auto-transfer template) has no cells to refer to: "单元格求和公式"
    // is switched off.
    bool isCellBuilderEnabled() const { return m_editMode && m_cellBuilder; }
    void setCellBuilderEnabled(bool on) { m_cellBuilder = on; }

    // Pickers; without them every account (item) is offered in the picker "查找科目" ("查找辅助项目").
    void setAccountPicker(AccountPicker picker) { m_accountPicker = std::move(picker); }
    void setItemPicker(ItemPicker picker) { m_itemPicker = std::move(picker); }
    std::optional<QString> pickAccountId();
    std::optional<QString> pickItemId(int slot);

    // "取值公式编辑": the function-call builder; "单元格求和公式": the cell-reference builder.
    void openFunctionBuilder();
    void openCellBuilder();
    // "确定": closes with OK (the caller writes text() into the cell); "退出": closes without.
    void pressOk();
    void pressExit() { reject(); }

private:
    Db &m_db;
    Prompter &m_prompter;
    QString m_text;
    int m_rowCount;
    bool m_editMode;
    bool m_cellBuilder = true;
    AccountPicker m_accountPicker;
    ItemPicker m_itemPicker;
    std::unique_ptr<WorkTable> m_vtlookcata;
    std::unique_ptr<WorkTable> m_vtlookitem;
};

// Shows the formula editor on a cell's text. Returns the new text after "确定", nullopt otherwise.
std::optional<QString> editFormula(Db &db, Prompter &prompter, const QString &text, int rowCount, bool editMode,
                                   const FormulaEditorDialog::AccountPicker &accountPicker = {},
                                   const FormulaEditorDialog::ItemPicker &itemPicker = {});
