#pragma once
// Item statistics of the statistics page, each ending with a "总计：" row; the rows are finished
// display texts as the grid dbgrdstat shows them in vtstat:
// - "辅助项目统计" (itemStatistics): per item an item filter selects, its opening balance, the
//   period's debit and credit and the closing balance over all accounts, the item taking in its
//   whole subtree;
// - "明细科目项目统计" (cataItemStatistics): per item (or pair of items) posted with one detail
//   account, the same figures.
// Stock items get the quantity layouts: opening, received, issued and closing quantities, each with
// its unit price. Opening figures are the balance rows of the whole year of the start date plus the
// year's valid entries before it; a row is listed when any of its figures is not zero. The figures
// come from sums grouped by item per account, read through the index by account.

#include "books/booklayout.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Db;

// The layouts "itemstat", "itemstatnum", "item2stat" and "item2statnum"; nullptr for another key.
const BookLayout *findItemStatLayout(const QString &key);

struct ItemStatistics {
    QString layoutKey;
    int itemCount = 0;       // items (or item combinations) looked at, listed or not
    QList<QStringList> rows; // b0 … of each row as shown; the total row last
};

// "辅助项目统计" of the items `select * from a14 where ‹condition›` selects (the item filter's
// condition), in the item class classId, from..to (from not after to). The class's attribute picks
// "itemstatnum" (stock) or "itemstat". Rows in order of item code; the total adds every listed item
// that has no listed ancestor, so a subtree is never counted twice. Throws DbError.
ItemStatistics itemStatistics(Db &db, const QString &classId, const QString &condition, const QDate &from,
                              const QDate &to);

// "明细科目项目统计" of the detail account cataid by its first item class (item1), its second
// (item2) or both, from..to; `stock` picks the quantity layouts. One row per item or pair of items
// in order of the item codes, each matched exactly. Throws DbError.
ItemStatistics cataItemStatistics(Db &db, const QString &cataid, bool item1, bool item2, bool stock, const QDate &from,
                                  const QDate &to);
