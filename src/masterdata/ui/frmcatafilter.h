#pragma once
// The window of the account filter dialog, bound to CatafilterDialog.

#include <QDialog>

class CatafilterDialog;
class QCheckBox;
class QComboBox;
class QLineEdit;

class Tfrmcatafilter : public QDialog {
    Q_OBJECT
public:
    Tfrmcatafilter(CatafilterDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    CatafilterDialog &m_controller;
    QCheckBox *m_checks[5];
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLineEdit *m_name;
    QLineEdit *m_pinyin;
    QLineEdit *m_level;
    QComboBox *m_kind;
    bool m_refreshing = false;
};
