#pragma once
// The dialog "导入现金流量项目", bound to AddrootcataDialog: the root class's code and name.

#include <QDialog>

class AddrootcataDialog;
class QLineEdit;

class Tfrmaddrootcata : public QDialog {
    Q_OBJECT
public:
    Tfrmaddrootcata(AddrootcataDialog &controller, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }
    void reject() override;

private:
    void refresh();

    AddrootcataDialog &m_controller;
    QLineEdit *m_code;
    QLineEdit *m_name;
};
