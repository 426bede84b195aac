#pragma once
// The tree find dialog, bound to FindcataDialog: "关键字：", "下一个" and "退出".

#include <QDialog>

class FindcataDialog;
class QLineEdit;

class Tfrmfindcata : public QDialog {
    Q_OBJECT
public:
    Tfrmfindcata(FindcataDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    FindcataDialog &m_controller;
    QLineEdit *m_keyword;
};
