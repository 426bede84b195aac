#pragma once
// Making a new, empty book: the database (or the book file), the seventeen tables, the company row
// and the first user "admin" with every right. Runs on the second connection (mycontest); the open
// book and its connection (mycon) are never touched. A creation that fails part way removes what it
// made, so the same name can be used again.

#include "app/dialogcontroller.h"
#include "storage/bookidentity.h"
#include "storage/db.h"

#include <QDate>
#include <QString>
#include <functional>

class Prompter;
struct BookConnections;

// What the creation dialogs (and the command line) hand over.
struct NewBook {
    BackendKind kind = BackendKind::Access;
    QString path;      // embedded store: the chosen file (its extension becomes ".mdb")
    ServerLogin login; // servers: as typed; server, user and password are trimmed
    QString book;      // servers: the book name without "zqvac_"
    QDate start;       // first day of the books
    QString company;   // trimmed before it is stored
};

// The steps of a creation, in order. The embedded store has no Connect or DuplicateCheck step; its
// CreateStore makes the file and connects to it.
enum class CreationStep { Connect, DuplicateCheck, CreateStore, ConnectBook, Tables, CompanyRow, FirstUser };

// Called before each step. Tests use it to watch the steps or to make one fail by throwing DbError.
using CreationProbe = std::function<void(CreationStep)>;

// The first user of every new book.
inline constexpr char16_t kFirstUserCode[] = u"0000";
inline constexpr char16_t kFirstUserName[] = u"admin";
inline constexpr char16_t kFirstUserPassword[] = u"739";

// The earliest start date a book accepts.
inline QDate earliestBookStart() { return QDate(1900, 1, 1); }
// The preset start date of the creation dialogs: 1 January of today's year.
QDate defaultBookStart(const QDate &today = QDate::currentDate());

// The book file for a chosen name: an extension other than exactly ".mdb" is replaced by ".mdb"
// (firm.txt → firm.mdb, firm → firm.mdb, firm.MDB → firm.mdb).
QString accessBookFilePath(const QString &chosen);

// "服务器名称或IP地址不能为空！" etc. for empty trimmed server and user; then connects mycontest to the
// server's system database and says whether that worked. The connection stays open after a success.
bool testServerConnection(Prompter &prompter, Db &mycontest, BackendKind kind, const ServerLogin &login,
                          const CreationProbe &probe = {});

// Runs every check and step, showing each message through the prompter; true when the book was made.
// On the servers an open mycontest that is already connected to the same server login and system
// database (after testServerConnection) is reused. After a success mycontest stays on the new book.
bool createBook(Prompter &prompter, Db &mycontest, const NewBook &book, const CreationProbe &probe = {});

// ---- The three creation dialogs ----

// "创建账簿(单机版Access数据库)"
class CreateAccessBookDialog : public DialogController {
    Q_OBJECT
public:
    CreateAccessBookDialog(Prompter &prompter, Db &mycontest, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmcreataccessbk"); }
    QString caption() const override { return QStringLiteral("创建账簿(单机版Access数据库)"); }

    // "账簿所在目录及名称：" is read-only: only the browse button sets it.
    QString path() const { return m_path; }
    QDate start() const { return m_start; }
    QString company() const { return m_company; }
    void setStart(const QDate &start);
    void setCompany(const QString &company); // a typed "'" is dropped

    // "创建": the path is not empty and the trimmed company name is not empty.
    bool canCreate() const;
    // The browse button: a save dialog for .mdb files; an existing file is refused and the path kept.
    void pressBrowse();
    // "创建": makes the book; closes the dialog (accepted) when it was made.
    void pressCreate();
    // "退出"
    void pressExit() { reject(); }

    // The company field refuses the "'" key.
    static bool companyKeyAccepted(QChar key) { return key != QLatin1Char('\''); }
    static QString filterCompany(const QString &text);

    void setProbe(CreationProbe probe) { m_probe = std::move(probe); }

private:
    Prompter &m_prompter;
    Db &m_mycontest;
    QString m_path;
    QDate m_start;
    QString m_company;
    CreationProbe m_probe;
};

// "创建账簿(网络版MySql数据库)" and "创建账簿(网络版SQLServer数据库)"
class CreateServerBookDialog : public DialogController {
    Q_OBJECT
public:
    CreateServerBookDialog(BackendKind kind, Prompter &prompter, Db &mycontest, QObject *parent = nullptr);

    QString dialogName() const override;
    QString caption() const override;
    BackendKind kind() const { return m_kind; }

    QString server() const { return m_server; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString book() const { return m_book; }
    QDate start() const { return m_start; }
    QString company() const { return m_company; }
    void setServer(const QString &server);
    void setUser(const QString &user);
    void setPassword(const QString &password);
    void setBook(const QString &book);       // only a..z and 0..9 are kept
    void setStart(const QDate &start);
    void setCompany(const QString &company); // a typed "'" is dropped

    // "测试连接": the connection stays open and "创建" reuses it.
    void pressTest();
    // "创建": connects first when no tested connection is open; closes the dialog when the book was made.
    void pressCreate();
    // "退出"
    void pressExit() { reject(); }

    // The book name field accepts only a..z and 0..9.
    static bool bookNameKeyAccepted(QChar key);
    static QString filterBookName(const QString &text);

    void setProbe(CreationProbe probe) { m_probe = std::move(probe); }

private:
    ServerLogin login() const;

    BackendKind m_kind;
    Prompter &m_prompter;
    Db &m_mycontest;
    QString m_server;
    QString m_user;
    QString m_password;
    QString m_book;
    QDate m_start;
    QString m_company;
    CreationProbe m_probe;
};

// The command "新建账簿": the backend choice, then the creation dialog of that backend. Creating a book
// changes nothing in the session.
void newbk(Prompter &prompter, BookConnections &connections);
