/*
 * Declares the open-book windows: one for a file-based book, and one server window class that both
 * server kinds share. Each window holds its controller by reference, so the controller must
 * outlive it. setHashMask is declared here so other windows can mask their password fields the
 * same way.
 */
#pragma once
// The open dialogs' windows: "打开单机版账簿" (Tfrmopenaccess) and the two server windows
// (Tfrmopenmysql, Tfrmopensqlserver) over their controllers.

#include <QDialog>

class OpenAccessBookDialog;
class OpenServerBookDialog;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// Password fields mask with "#".
void setHashMask(QLineEdit *edit);

class Tfrmopenaccess : public QDialog {
    Q_OBJECT
public:
    Tfrmopenaccess(OpenAccessBookDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    OpenAccessBookDialog &m_controller;
    QLineEdit *m_path;
    QToolButton *m_browse;
    QComboBox *m_user;
    QLineEdit *m_password;
    QPushButton *m_open;
    QPushButton *m_exit;
};

class Tfrmopenserver : public QDialog {
    Q_OBJECT
public:
    Tfrmopenserver(OpenServerBookDialog &controller, QWidget *parent = nullptr);

    void reject() override;

private:
    void refresh();

    OpenServerBookDialog &m_controller;
    QLineEdit *m_server;
    QLineEdit *m_serverUser;
    QLineEdit *m_serverPassword;
    QPushButton *m_connect;
    QComboBox *m_book;
    QComboBox *m_user;
    QLineEdit *m_userPassword;
    QPushButton *m_open;
    QPushButton *m_exit;
};

// It has no members of its own; the distinct type lets registerWindow bind each server window
// separately.
class Tfrmopenmysql : public Tfrmopenserver {
    Q_OBJECT
public:
    using Tfrmopenserver::Tfrmopenserver;
};

class Tfrmopensqlserver : public Tfrmopenserver {
    Q_OBJECT
public:
    using Tfrmopenserver::Tfrmopenserver;
};

