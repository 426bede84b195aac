#pragma once
// The multi-column ledgers of a parent account ("下级科目多栏账", "下级明细科目多栏账"): its detailed
// ledger with one more amount column per sub-account, in which each amount of that sub-account's
// subtree is shown again, signed by the side chosen as positive.

#include "books/accountbooks.h"
#include "books/booklayout.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Db;
class WorkTable;

// A multi-column layout ("dlbook"): the ledger's nine columns, then b9, b10, … for the accounts
// in `columnIds` (a1202), in that order.
struct MulticolLayout {
    BookLayout layout;
    QStringList columnIds;
};

// The layout for the parent key cataid: with ismx false a column per account of the parent's
// subtree at level catagrade (its direct sub-accounts), with ismx true one per detail account
// anywhere below it; ordered by key. Captions "code_name", 68 pixels, right-aligned amounts.
// Throws DbError.
MulticolLayout dlbookformat(Db &db, const QString &cataid, bool ismx, int catagrade);

// The multi-column ledger of cataid from t1 to t2 in the columns of `columns`: the rows of
// lookcatabook, where the opening row also carries each column's opening balance, an entry row its
// amount (debit minus credit) in the column(s) whose subtree holds the entry's account, and after
// each month "本月合计" and "本月累计" carry each column's month and year-to-date movement, followed
// by "期末余额" with each column's balance. Column figures are multiplied by jf (1: debit positive,
// -1: credit positive). Throws DbError.
void lookcatadlbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, const MulticolLayout &columns,
                    int jf, WorkTable &tmpvt);
void lookcatadlbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, const MulticolLayout &columns,
                    int jf, BookSink &out);
