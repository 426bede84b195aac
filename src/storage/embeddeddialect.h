#pragma once
// The embedded store keeps a book in one SQLite file and accepts the book's statements unchanged:
//  - #yyyy-mm-dd# date literals outside quotes become the text dates the store keeps ('yyyy-mm-dd');
//  - in CREATE TABLE, MEMO columns get TEXT affinity and MONEY columns become INTEGER columns holding
//    the exact amount in 1/10000, so 9,999,999,999,999.9999 survives and sums stay exact;
//  - numeric literals that meet an amount column (compared, assigned, added, inserted into its place,
//    BETWEEN bounds) are scaled to 1/10000 the same way.
// Reading, Db turns those integers back into exact decimal text. An expression over amount columns
// that SQL computes (sum(a0507)) yields 1/10000 units unless it is named after the column (as a0507).

#include <QSet>
#include <QString>
#include <QStringView>

// Rewrites one statement for the embedded store.
QString translateForEmbeddedStore(QStringView sql);

// Lower-case names of the columns that hold amounts or quantities in some book table.
const QSet<QString> &embeddedMoneyColumnNames();
