#pragma once
// The books of auxiliary items, computed on demand like the account books (books/accountbooks.h):
// - "辅助明细账" (lookitembook): every account an item is used in, one section per account, and a
//   grand total row;
// - "辅助科目账" (itemcatabook): the item in one account;
// - "科目辅助账" (cataitembook): one detail account broken down by the items (or pairs of items)
//   posted with it, one section per item or pair, and a grand total row.
// A section is an opening row "期初余额" (the balance rows of the whole year of the start date plus
// the year's entries before it), the period's entries in voucher-number order with the running
// balance, and after each month the rows "本月合计" and "本月累计". Stock items (attribute 3, "存货")
// get the quantity layouts: batch numbers, received and issued quantities, their unit prices, and
// the signed quantity balance, its unit price and the signed amount balance. Only entries of valid
// vouchers count. Sections come in the order of the account codes, then of the item codes.

#include "books/accountbooks.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Db;
class WorkTable;

// The attribute value of stock items (a1406).
inline constexpr int kStockAttribute = 3;

// One auxiliary item as the item books read it (a14).
struct BookItem {
    QString id;   // a1402
    QString code; // a1403
    QString name; // a1405
    int attribute = 0;
    QString unit; // a1418
    QString model; // a1419 (规格型号)
    int level = 0;
    bool detail = false; // a1424 = 1

    bool isStock() const { return attribute == kStockAttribute; }
};

// The item with that key; nullopt when there is none. Throws DbError.
std::optional<BookItem> readBookItem(Db &db, const QString &itemid);

// The key of the item's class: the part of its key before the first "┴".
QString itemClassOf(const QString &itemid);

// The item's caption text: code + "_" + name + "[" + attribute name + "]", for stock items further
// "[" unit "]" "[" model "]".
QString bookItemText(const BookItem &item);

// ---- 辅助明细账

// The accounts in which the item is used in the year of t1: a balance row of that year or an entry
// of a valid voucher from 1 January up to t2 names it in either item column. Only accounts that
// carry the item's class can hold it. In order of account code. Throws DbError.
QStringList itemBookAccounts(Db &db, const QString &itemid, const QDate &t1, const QDate &t2);

// The item detail ledger ("itembook", or "itembooknum" for a stock item) of the detail item from t1
// to t2: a section per account of itemBookAccounts (every row carrying the account's full name),
// then the row "总计：" adding the sections; rows numbered 1, 2, 3 … through the whole book. No
// account: no rows at all. Throws DbError.
void lookitembook(Db &db, const QString &itemid, bool stock, const QDate &t1, const QDate &t2, BookSink &out);
void lookitembook(Db &db, const QString &itemid, bool stock, const QDate &t1, const QDate &t2, WorkTable &vtbk);

// The accounts that carry the item's class in either item column, in key order (the choices of
// "科目辅助账选项" for an item). Throws DbError.
QStringList itemClassAccounts(Db &db, const QString &itemid);

// The item ledger in one account ("itemcatabook", or "itemcatabooknum"): one section without the
// account column and without a grand total. Throws DbError.
void itemcatabook(Db &db, const QString &itemid, const QString &cataid, bool stock, const QDate &t1, const QDate &t2,
                  BookSink &out);
void itemcatabook(Db &db, const QString &itemid, const QString &cataid, bool stock, const QDate &t1, const QDate &t2,
                  WorkTable &vtbk);

// ---- 科目辅助账

// Which item columns of the account a book breaks down by: "辅助1", "辅助2", "辅助1及辅助2".
enum class CataItemRange { Item1 = 0, Item2 = 1, Both = 2 };

// The choices of "科目辅助账选项": the range, and per item column the chosen item or category
// (its subtree counts) with its attribute. A column outside the range is not looked at.
struct CataItemBookOptions {
    CataItemRange range = CataItemRange::Item1;
    QString itemid1;
    QString itemid2;
    int item1type = -1;
    int item2type = -1;

    bool usesItem1() const { return range != CataItemRange::Item2; }
    bool usesItem2() const { return range != CataItemRange::Item1; }
    // A quantity book: a stock item takes part in a column of the range.
    bool quantities() const
    {
        return (usesItem1() && item1type == kStockAttribute) || (usesItem2() && item2type == kStockAttribute);
    }
};

// "cataitem1", "cataitem2", "cataitemnum1" or "cataitemnum2".
QString cataItemBookLayoutKey(const CataItemBookOptions &options);

// The account item book of the detail account cataid from t1 to t2 in the layout of
// cataItemBookLayoutKey: a section per item (or pair of items in the range "辅助1及辅助2") found in
// the balance rows of t1's year or in the entries of valid vouchers from 1 January up to t2 within
// the chosen subtrees, in order of the item codes; then the row "总计：" adding the sections; rows
// numbered 1, 2, 3 … No item found: no rows at all. Throws DbError.
void cataitembook(Db &db, const QString &cataid, const CataItemBookOptions &options, const QDate &t1, const QDate &t2,
                  BookSink &out);
void cataitembook(Db &db, const QString &cataid, const CataItemBookOptions &options, const QDate &t1, const QDate &t2,
                  WorkTable &vtbk);
