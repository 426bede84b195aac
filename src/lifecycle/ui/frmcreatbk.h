/*
 * Declares the two book-creation windows: one asks for a file path through a browse button, the
 * other for server, user, password and book name, with a test button. Each window holds its
 * controller by reference, so the controller must outlive it. Each has a private refresh that
 * redraws the widgets from that controller.
 */
#pragma once
// The windows of the book creation dialogs, bound to their controllers.

#include <QDialog>

class CreateAccessBookDialog;
class CreateServerBookDialog;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// "创建账簿(单机版Access数据库)"
class Tfrmcreataccessbk : public QDialog {
    Q_OBJECT
public:
    Tfrmcreataccessbk(CreateAccessBookDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    CreateAccessBookDialog &m_controller;
    QLineEdit *m_path;
    QToolButton *m_browse;
    QDateEdit *m_start;
    QLineEdit *m_company;
    QPushButton *m_create;
    QPushButton *m_exit;
};

// "创建账簿(网络版MySql数据库)" and "创建账簿(网络版SQLServer数据库)": one layout for both servers.
class Tfrmcreatserverbk : public QDialog {
    Q_OBJECT
public:
    // One class serves both server kinds; lifecyclewindows.cpp registers it under two window
    // names.
    Tfrmcreatserverbk(CreateServerBookDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    CreateServerBookDialog &m_controller;
    QLineEdit *m_server;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_book;
    QDateEdit *m_start;
    QLineEdit *m_company;
    QPushButton *m_test;
    QPushButton *m_create;
    QPushButton *m_exit;
};
