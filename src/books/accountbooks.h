#pragma once
// The books by account, computed on demand from the vouchers (a04/a05) and the opening balances
// (a15): the detailed ledger, the single-account ledger with quantities, the general ledger, the day
// book and the cash and bank journals. Each fills the rows of its layout (books/booklayout.h) with
// numbers, dates, amounts and texts, which become the grid's texts when they are read; nothing is
// stored.
//
// Every book counts the entries of valid vouchers (a0408=0), checked or not. An account key takes
// in the account and its whole subtree (books/accountsums.h). The opening figures of a period are
// the year's balance rows plus the year's entries before the period, read as sums.

#include "common/money.h"

#include <QDate>
#include <QString>
#include <functional>

class Db;
class WorkTable;

// Where a book's rows go. Over a working table alone every row stays in it (the window's grid).
// With a receiver the rows are handed on in batches as they are made and the table holds one batch
// at most, so a book of any size is written in little memory (the command line prints them).
class BookSink {
public:
    // Runs while the book still reads its entries: it must not run statements on the book's
    // connection.
    using Receiver = std::function<void(const WorkTable &rows)>;
    // With a receiver the table is held in an update: nobody shows it, so no row sends a signal.
    explicit BookSink(WorkTable &table, Receiver receiver = {});
    ~BookSink();
    BookSink(const BookSink &) = delete;
    BookSink &operator=(const BookSink &) = delete;

    WorkTable &table() { return m_table; }
    // A new empty row at the end; a full batch is handed on first.
    int append();
    // Hands on the rows not handed on yet.
    void finish();

private:
    static constexpr int kBatch = 1024;
    WorkTable &m_table;
    Receiver m_receiver;
};

// Display texts shared by the books and statistics.
// Empty for zero, otherwise thousands separators and two decimals.
QString bookAmountText(Money value);
// "借" above zero, "平" at zero, "贷" below zero.
QString bookDirectionText(Money balance);
// The signed balance of the cash and bank journals: the amount text with "-" for a credit balance.
QString bookSignedText(Money balance);

// The detailed ledger ("monbook" layout: 序号, 日期, 凭证编号, 摘要, 对应科目, 借方金额, 贷方金额, 借/贷,
// 余额) of the account cataid and its subtree from t1 to t2, optionally restricted to the item
// subtrees itemid1 and itemid2: the opening row "期初余额" with the year's debit and credit before
// the period and the opening balance; every entry with the running balance, in voucher-number
// order; after each month's last entry the rows "本月合计" (the month's entries) and "本月累计" (the
// year to date). A period without entries gives the opening row alone. Throws DbError.
void lookcatabook(Db &db, const QString &cataid, const QString &itemid1, const QString &itemid2, const QDate &t1,
                  const QDate &t2, WorkTable &tmpvt);
void lookcatabook(Db &db, const QString &cataid, const QString &itemid1, const QString &itemid2, const QDate &t1,
                  const QDate &t2, BookSink &out);

// The single-account ledger with quantities and prices into vtbook (fields date, no, note, num1,
// mon1, num2, mon2, dorc, num3, mon3, price1, price2, price3): the account and items matched
// exactly. The opening row leaves the direction empty for a zero balance; "本月合计"/"本月累计" rows
// carry the last day of their month. Throws DbError.
void lookbook(Db &db, const QString &cataid, const QString &itemid1, const QString &itemid2, const QDate &d1,
              const QDate &d2, WorkTable &vtbook);

// The general ledger ("zzbook": 序号, 日期, 摘要, 借方金额, 贷方金额, 借/贷, 余额): the opening row, then
// for every month of the period that has entries a "本月合计" and a "本月累计" row dated on the
// month's first day, with the balance at the month's end. Throws DbError.
void lookzzcatabook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt);
void lookzzcatabook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, BookSink &out);

// The day book ("daybook": 序号, 日期, 凭证编号, 分录, 会计科目, 摘要, 借方金额, 贷方金额): every entry
// of every valid voucher of the period by date, voucher number and entry number, the account as
// its full name. No opening row, totals or balance. Throws DbError.
void lookbtxsbook(Db &db, const QDate &t1, const QDate &t2, WorkTable &tmpvt);
void lookbtxsbook(Db &db, const QDate &t1, const QDate &t2, BookSink &out);

// The cash journal ("cashbook": 序号, 日期, 凭证编号, 摘要, 对应科目, 借方金额, 贷方金额, 余额): the
// opening row, the entries with the signed balance, a "日小计" row after each day and the
// "本月合计"/"本月累计" rows after each month. Throws DbError.
void lookcashbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt);
void lookcashbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, BookSink &out);

// The bank journal ("bankbook": 序号, 日期, 凭证编号, 结算, 票号, 摘要, 对应科目, 借方金额, 核对, 贷方金额,
// 核对, 余额): as the cash journal without daily subtotals, with settlement method and bill number;
// the two "核对" columns stay empty. Throws DbError.
void lookbankbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt);
void lookbankbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, BookSink &out);

// How the account-book grid paints a row: opening rows ("期初余额" in b3 or b5), month rows
// ("本月合计"/"本月累计" in b3 or b5) and the total row ("总计：" in b3) have their own background.
// The item-book grid looks at b3 alone (onlyB3).
enum class BookRowMark { None, Opening, MonthTotal, GrandTotal };
BookRowMark bookRowMark(const WorkTable &vtbk, int row, bool onlyB3 = false);
