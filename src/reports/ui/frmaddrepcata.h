#pragma once
// The dialog of the report catalogue, bound to AddrepcataDialog: code, name, parent code and
// "是根类别".

#include <QDialog>

class AddrepcataDialog;
class QCheckBox;
class QLineEdit;

class Tfrmaddrepcata : public QDialog {
    Q_OBJECT
public:
    Tfrmaddrepcata(AddrepcataDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    AddrepcataDialog &m_controller;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_parent;
    QCheckBox *m_root;
};
