/*
 * Declares the window that edits the company information; it maps each editable column to its line
 * edit or memo and mirrors CompanyInfoDialog.
 */
#pragma once
// The window "单位信息", bound to CompanyInfoDialog.

#include <QDialog>
#include <QMap>

class CompanyInfoDialog;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

class Tfrmcompinfo : public QDialog {
    Q_OBJECT
public:
    Tfrmcompinfo(CompanyInfoDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    CompanyInfoDialog &m_controller;
    QDateEdit *m_buildDate;
    QMap<QString, QLineEdit *> m_lines;      // column → field
    QMap<QString, QPlainTextEdit *> m_memos; // column → field
};
