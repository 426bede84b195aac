#pragma once
// "导入用友U8账簿": fills the open, empty book with the chart of accounts, the auxiliary items, the
// opening balances and the vouchers of one year of a U8 account set, read from U8's own tables on
// its server (SQL Server; a MySQL/MariaDB server holding the same databases and tables serves as
// well). The ten stages run in order; rows first get provisional values (U8 codes, item search
// patterns) that the later stages turn into path identifiers, and the book receives only the final
// rows, all in one transaction.
//
// The account sets are the databases named UFDATA_<set>_<year>; the company and the year the set
// started are in UFSystem's UA_Account.

#include "app/dialogcontroller.h"
#include "lifecycle/bookimport.h"
#include "storage/backend.h"
#include "storage/bookidentity.h"

#include <QDate>
#include <QStringList>
#include <functional>

class Db;
class Prompter;

// The statement that lists the account-set databases on a server connected to its catalogue
// database (u8CatalogueDatabase): on SQL Server
//   select name from master..sysdatabases where name like 'UFDATA_%' order by name
QString u8AccountSetListStatement(BackendKind kind);
// "master" on SQL Server, "information_schema" on MySQL.
QString u8CatalogueDatabase(BackendKind kind);
// "UFSystem": the database of the account sets' companies.
QString u8SystemDatabase();

// The account-set id of a database name: from its eighth character up to the next "_"
// (UFDATA_001_2015 gives 001); the year: the digits after that "_" (2015), 0 when none.
QString u8AccountSetId(const QString &database);
int u8AccountSetYear(const QString &database);
// "UFDATA_001_2015"
QString u8DatabaseName(const QString &setId, int year);

// Where the U8 data is.
struct U8Server {
    BackendKind kind = BackendKind::SqlServer;
    ServerLogin login;
};

// Connects db to the database of the server. Throws DbError.
void openU8Database(Db &db, const U8Server &server, const QString &database);
// The account-set databases of the server, in name order. Throws DbError.
QStringList listU8AccountSets(Db &catalogue, BackendKind kind);

// The company of an account set and the start date of the imported year.
struct U8Company {
    QString setId;
    QString name;  // a1102: cAcc_Id "_" cAcc_Name
    QDate start;   // a1101
};
// Reads UA_Account of the set on a connection to UFSystem. The start date is day 1 of the set's
// first month (iYear, iMonth) when year is the set's first year, 1 January of a later year.
// Throws ImportRefused when the set is unknown or the year lies before its first year; DbError.
U8Company readU8Company(Db &system, const QString &setId, int year);

// Runs the ten stages from the account-set database u8 into the open book db, which must be
// empty: every row is written in one transaction. today dates the new rows. warning receives the
// failures the import reports and passes over (a project class table that cannot be read). Throws
// ImportRefused before anything is written, DbError when a statement fails (nothing is kept).
ImportSummary importU8(Db &db, Db &u8, const U8Company &company, const QDate &today,
                       const ImportProgress &progress = {}, const std::function<void(const QString &)> &warning = {});

// "打开U8账簿(sqlserver)": the server login, the account-set list and the choice of one. "打开U8账簿"
// reads the company of the chosen set and closes the dialog; nothing is written to the book here.
class ConnU8Dialog : public DialogController {
    Q_OBJECT
public:
    ConnU8Dialog(Prompter &prompter, Db &mycontest, BackendKind kind = BackendKind::SqlServer, QObject *parent = nullptr);

    QString dialogName() const override { return QStringLiteral("Tfrmconnsqlserver"); }
    QString caption() const override { return QStringLiteral("打开U8账簿(sqlserver)"); }

    // "服务器名称或IP地址：" (a port may follow a ":"), "服务器用户名：" (initially "sa"), "服务器口令："
    QString server() const { return m_server; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    void setServer(const QString &server);
    void setUser(const QString &user);
    void setPassword(const QString &password);
    // "U8账簿名称：": a pick-only list filled by "测试连接".
    QStringList accountSets() const { return m_sets; }
    QString accountSet() const { return m_set; }
    void pickAccountSet(const QString &name);

    // "测试连接": connects to the server and lists its account sets.
    void pressTest();
    // "打开U8账簿": reads the chosen set's company; accepted when mycontest is connected to the set.
    void pressOpen();
    // "退出"
    void pressExit() { reject(); }

    // Set when "打开U8账簿" succeeded; mycontest is then connected to the account set.
    const U8Company &company() const { return m_company; }
    U8Server u8Server() const;

private:
    Prompter &m_prompter;
    Db &m_mycontest;
    BackendKind m_kind;
    QString m_server;
    QString m_user = QStringLiteral("sa");
    QString m_password;
    QStringList m_sets;
    QString m_set;
    U8Company m_company;
};

// The command: the checks, the dialog, the import and its messages. True when imported; then
// *company holds what the book's company row now says. kind: the server the dialog connects to.
bool inputU8(Prompter &prompter, Db &mycon, Db &mycontest, const QDate &today, const ImportProgress &progress = {},
             U8Company *company = nullptr, BackendKind kind = BackendKind::SqlServer);
