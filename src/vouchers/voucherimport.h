#pragma once
// Importing vouchers from a tab-separated text file.
//
// The file is UTF-8 text with one voucher entry a line; a line ending "\r\n" is read like "\n".
// Empty lines and lines whose first character is "#" are skipped. The cells of a line, separated
// by tabs (missing trailing cells are empty, extra cells are ignored):
//
//    1  voucher key      any text; the lines with the same key are the entries of one voucher, in
//                        the order of the file (the key only groups lines, it is not stored)
//    2  date             yyyy-mm-dd; every line of a voucher carries the same date
//    3  summary          a0504
//    4  account          code of a detail account (also found by its pinyin initials or name)
//    5  debit            decimal number with "." as the point, up to four decimals; empty is 0
//    6  credit           as debit; an entry has exactly one of the two
//    7  item 1 code      code of the detail item the account's first item class requires
//    8  item 2 code      code of the detail item the account's second item class requires
//    9  quantity received   number as debit; required when an item has a unit of measure
//   10  quantity issued     number as debit
//   11  settlement method   a0509
//   12  bill number         a0510
//
// Example (two vouchers; "→" stands for a tab):
//    V1→2015-03-05→提现→1001→500→→→→→→→
//    V1→2015-03-05→提现→1002→→500→→→→→现金支票→0012
//    V2→2015-03-06→收货款→1002→1000
//    V2→2015-03-06→收货款→1122→→1000→0101
//
// Each voucher is checked and saved on its own exactly as "保存凭证" does on the voucher page: the
// entries fill working tables shaped like vta04/vta05, checkvouch validates them, getoppositecata
// and savevouch write them in one transaction as a new voucher prepared by the importing user. A
// voucher with any problem (unreadable cell, date before the book's start date, a failed check, a
// storage error) is refused as a whole and its messages are returned; the other vouchers are still
// imported.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Db;

struct VoucherImportOutcome {
    QString key;         // the voucher key of the file
    QString id;          // a0401 of the saved voucher; empty when refused
    QStringList messages; // why it was refused: "行N:…" for cells, then the check's lines
    bool saved() const { return !id.isEmpty(); }
};

// Imports the vouchers of the file content, in the order their keys first appear. `earliest`, when
// valid, is the first date a voucher may carry (the book's start date).
QList<VoucherImportOutcome> importVouchers(Db &db, const QString &username, const QString &content,
                                           const QDate &earliest = QDate());
