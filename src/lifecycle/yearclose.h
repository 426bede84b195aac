#pragma once
// Year-end closing and reopening. The closing window "年末结账" (Tfrmclesebk), headless half: one
// row per first-level account with its opening balance, the year's debit and credit amounts and
// its year-end balance, the carry marks (a1212), and "年度结账", which writes the year-end balances
// of the carried accounts as the next year's opening balances (a15 rows dated 1 January).
// Reopening deletes the newest carried set again.

#include "app/commandregistry.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "common/money.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Db;
class Prompter;

// The year to close: the year of the latest opening date in a15, or the year of the book's start
// date when a15 is empty. Throws DbError.
int jzyear(Db &db, const QDate &buildbookdate);

// One opening balance the closing writes: a last-level account, its items, and the year-end amount
// and quantity summed over the year's opening rows and non-voided entries with these items.
struct CarriedBalance {
    QString account; // a1202
    QString item1;   // a1402 or empty
    QString item2;
    Money amount;
    Money quantity;
};

// The balances the last-level account carries out of `year`, one per distinct account/item 1/item
// 2, in key order; none when the account has neither opening rows nor entries in the year. The
// batch is not part of the key. Throws DbError.
QList<CarriedBalance> zzbal(Db &db, const QString &account, int year);

// The statement that writes one carried balance as an opening row dated 1 January of year + 1.
QString carriedBalanceSql(Db &db, const CarriedBalance &balance, int year, const QDate &today);

// "反结账": reopens the newest closed year after the user's OK (title "删除提示"). Returns the year
// reopened (the year whose closing was taken back), or 0 when nothing was reopened.
int unclosebk(Db &db, Prompter &prompter);

class ClesebkController : public QObject {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;

    ClesebkController(Db &db, Prompter &prompter, QObject *parent = nullptr);
    ~ClesebkController() override;

    static QString caption() { return QStringLiteral("年末结账"); }
    static QList<WorkField> vtjzFields();
    // The tool-bar commands: carry (drop-down carryall), nocarry, closeyear, exitclose.
    static QStringList commandNames();

    void setToday(Today today) { m_today = std::move(today); }
    QDate today() const;

    // "结账": rebuilds the view for the year to close. False (after showing the storage error) when
    // the window is not to be shown.
    bool closebkExecute(const QDate &buildbookdate);
    // Builds the view of the year: one row per first-level account in a1202 order, then the total row.
    // Throws DbError.
    void firstcatastat(int year);
    int year() const { return m_year; }
    // Empties the view (another book was opened or the book closed).
    void clear();

    // The view: year, cataid, cataname, fdorc, fbal, jf, df, edorc, bal, iszz, fjz, id. fbal is the
    // signed opening balance, bal the signed year-end balance; both are shown as absolute values.
    WorkTable &vtjz() const { return *m_vtjz; }
    WorkTableModel *model() const { return m_model; }
    CommandRegistry &commands() { return m_commands; }
    // Positions of the account rows whose id is that account (a1202); -1 when absent.
    int rowOfAccount(const QString &accountId) const;

    // The tool-bar commands.
    void carry();      // marks the current first-level account (and its subtree) for carrying
    void carryall();   // "全部结转余额": marks every first-level account
    void nocarry();    // clears the mark of the current first-level account
    void closeyear();  // "年度结账"
    void exitclose();  // "退出"

    // What the last "年度结账" wrote, in the order written.
    const QList<CarriedBalance> &carried() const { return m_carried; }

    // Messages.
    static QString unreviewedMessage() { return QStringLiteral("本年度有凭证没有审核不能结账！"); }
    static QString noMarkMessage() { return QStringLiteral("没有设置科目余额结转！"); }
    static QString openingUnbalancedMessage() { return QStringLiteral("结转余额中年初余额不平，请修改年初余额！"); }
    static QString turnoverUnbalancedMessage()
    {
        return QStringLiteral("结转余额中借贷累计不平，请检查年末需结转科目是否已结转！");
    }
    static QString closedMessage() { return QStringLiteral("年度结账完毕！"); }
    static QString alreadyClosedMessage(int year);
    // The year to close is no longer the window's (another user closed or reopened a year).
    static QString yearChangedMessage(int year);

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    void registerCommands();
    bool guard(const std::function<void()> &work);
    void mark(const QList<int> &rows, int flag);
    bool isAccountRow(int row) const;

    Db &m_db;
    Prompter &m_prompter;
    std::unique_ptr<WorkTable> m_vtjz;
    WorkTableModel *m_model;
    CommandRegistry m_commands;
    Today m_today;
    int m_year = 0;
    QDate m_buildbookdate;
    QList<CarriedBalance> m_carried;
};
