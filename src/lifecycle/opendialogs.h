#pragma once
// Choosing the backend and opening a book: the backend choice "数据库选择" and the three open
// dialogs ("打开单机版账簿", "打开账簿(MySql数据库)", "打开账簿(SqlServer数据库)"). Every test
// connection runs on mycontest; "打开" runs the open operation, which switches mycon only after the
// user and the settings file have succeeded.

#include "app/dialogcontroller.h"
#include "storage/bookconnections.h"

#include <QStringList>
#include <optional>

class Prompter;
class SettingsFile;

// The entries of the backend choice, by position: Access, MySQL, SQL Server.
QStringList backendChoiceOptions();
// Shows "数据库选择" (Access preselected); nullopt when "取消" ends it.
std::optional<BackendKind> chooseBackend(Prompter &prompter);

// A server login from the dialog fields: server, user and password trimmed. The server field may
// name a port after a single ":" ("dbhost:3307").
ServerLogin serverLoginFromFields(const QString &server, const QString &user, const QString &password);

// "打开单机版账簿"
class OpenAccessBookDialog : public DialogController {
    Q_OBJECT
public:
    OpenAccessBookDialog(Prompter &prompter, BookConnections &connections, SettingsFile &settings,
                         QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmopenaccess"); }
    QString caption() const override { return QStringLiteral("打开单机版账簿"); }

    // Before showing: the remembered book and user. With a book, its users are listed; any failure
    // there leaves the list empty without a message. The password is cleared.
    void prefill(const QString &path, const QString &userName);

    // "打开账簿：" is read-only; only the browse button sets it.
    QString path() const { return m_path; }
    // "用户名：": an editable list.
    QStringList users() const { return m_users; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &name);
    // "口令：", as typed.
    QString password() const { return m_password; }
    void setPassword(const QString &password);

    // The browse button: a file dialog for .mdb files; the chosen book's users fill the list.
    void pressBrowse();
    // "打开": path, user name and trimmed password all filled.
    bool canOpen() const;
    // Runs the open operation; the dialog closes (accepted) only when the book is open.
    void pressOpen();
    // "退出"
    void pressExit() { reject(); }

    // What the open operation established; set once "打开" succeeded.
    const std::optional<OpenedBook> &opened() const { return m_opened; }

private:
    bool loadUsers(QString *failure);

    Prompter &m_prompter;
    BookConnections &m_connections;
    SettingsFile &m_settings;
    QString m_path;
    QStringList m_users;
    QString m_userName;
    QString m_password;
    std::optional<OpenedBook> m_opened;
};

// "打开账簿(MySql数据库)" and "打开账簿(SqlServer数据库)"
class OpenServerBookDialog : public DialogController {
    Q_OBJECT
public:
    OpenServerBookDialog(BackendKind kind, Prompter &prompter, BookConnections &connections, SettingsFile &settings,
                         QObject *parent = nullptr);

    QString dialogName() const override;
    QString caption() const override;
    BackendKind kind() const { return m_kind; }

    // Before showing: the remembered server, server user and (decoded) server password. Empty
    // remembered values keep the defaults ("localhost"/"root" for MySQL, ""/"sa" for SQL Server).
    void prefill(const QString &server, const QString &user, const QString &password);

    // "服务器名称或IP地址：", "服务器用户名：", "服务器口令："
    QString server() const { return m_server; }
    QString serverUser() const { return m_serverUser; }
    QString serverPassword() const { return m_serverPassword; }
    void setServer(const QString &server);
    void setServerUser(const QString &user);
    void setServerPassword(const QString &password);

    // "账簿名称：" and "用户名称：" are pick-only lists; the empty text is no choice.
    QStringList books() const { return m_books; }
    QString book() const { return m_book; }
    QStringList users() const { return m_users; }
    QString userName() const { return m_userName; }
    // Picking a book lists its users. A name that is not in the list is ignored.
    void pickBook(const QString &book);
    void pickUser(const QString &name);
    // "用户口令："
    QString userPassword() const { return m_userPassword; }
    void setUserPassword(const QString &password);

    // "连结数据库": tests the server login, remembers it and lists the books.
    void pressConnect();
    // "打开": a book and a user picked, the trimmed user password filled.
    bool canOpen() const;
    // Runs the open operation; the dialog closes (accepted) only when the book is open.
    void pressOpen();
    // "退出"
    void pressExit() { reject(); }

    const std::optional<OpenedBook> &opened() const { return m_opened; }

private:
    ServerLogin login() const;
    QString connectFailure() const;

    BackendKind m_kind;
    Prompter &m_prompter;
    BookConnections &m_connections;
    SettingsFile &m_settings;
    QString m_server;
    QString m_serverUser;
    QString m_serverPassword;
    QStringList m_books;
    QString m_book;
    QStringList m_users;
    QString m_userName;
    QString m_userPassword;
    std::optional<OpenedBook> m_opened;
};
