/*
 * Declares the U8 server login window; it holds the three login fields and the account-set list,
 * kept in step with ConnU8Dialog.
 */
#pragma once
// The window "打开U8账簿(sqlserver)" (Tfrmconnsqlserver) over ConnU8Dialog.

#include <QDialog>

class ConnU8Dialog;
class QComboBox;
class QLineEdit;

class Tfrmconnsqlserver : public QDialog {
    Q_OBJECT
public:
    Tfrmconnsqlserver(ConnU8Dialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    ConnU8Dialog &m_controller;
    QLineEdit *m_server;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QComboBox *m_sets;
};
