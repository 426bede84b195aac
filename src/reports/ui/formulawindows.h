#pragma once
// The windows of the formula-building dialogs, bound to their controllers (reports/formuladialogs.h).

#include <QDialog>

class CellReferenceDialog;
class FormulaEditorDialog;
class FunctionCallDialog;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
class RepfuncDialog;

// "报表取值表达式编辑": the text and the tool buttons "取值公式编辑", "单元格求和公式", "确定", "退出".
class Tfrmformulate1 : public QDialog {
    Q_OBJECT
public:
    Tfrmformulate1(FormulaEditorDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    FormulaEditorDialog &m_controller;
    QPlainTextEdit *m_text;
};

// The function-call builder: read-only fields with pick buttons, the month and operator lists.
class Tfrmformulate2 : public QDialog {
    Q_OBJECT
public:
    Tfrmformulate2(FunctionCallDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    FunctionCallDialog &m_controller;
    QLineEdit *m_function;
    QLineEdit *m_account;
    QLineEdit *m_item1;
    QLineEdit *m_item2;
    QComboBox *m_month;
    QComboBox *m_operator;
};

// "单元格计算": row and column lists, the operator list and the preview.
class Tfrmformulate3 : public QDialog {
    Q_OBJECT
public:
    Tfrmformulate3(CellReferenceDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    CellReferenceDialog &m_controller;
    QListWidget *m_rows;
    QListWidget *m_columns;
    QComboBox *m_operator;
    QLineEdit *m_preview;
};

// "报表函数": the groups and the group's functions; two tool buttons.
class Tfrmrepfunc : public QDialog {
    Q_OBJECT
public:
    Tfrmrepfunc(RepfuncDialog &controller, QWidget *parent = nullptr);
    void reject() override;

private:
    void refresh();

    RepfuncDialog &m_controller;
    QListWidget *m_groups;
    QListWidget *m_functions;
};
