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
// imported. A lost connection to the book is no problem of a voucher: the import stops there, and
// the vouchers from that one on are left for a later run.
//
// Resuming: the vouchers are taken in the order in which their keys first appear, so when an import
// stopped (killed, or the connection lost), every voucher that begins before the line where the
// first voucher not yet handled begins was handled already. A run from that line (fromLine) leaves
// out every voucher that begins before it, all of its lines included.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Db;

// One line of the file that holds an entry: its 1-based number and its cells.
struct VoucherFileLine {
    int number = 0;
    QStringList cells;
};

// The lines of one voucher key, in file order.
struct VoucherFileVoucher {
    QString key;
    QList<VoucherFileLine> lines;
    int firstLine() const { return lines.isEmpty() ? 0 : lines.front().number; }
};

// The vouchers of the file content in the order their keys first appear, without those that begin
// before line fromLine.
QList<VoucherFileVoucher> readVoucherFile(const QString &content, int fromLine = 1);

struct VoucherImportOutcome {
    QString key;          // the voucher key of the file
    int firstLine = 0;    // the line where the voucher begins
    QString id;           // a0401 of the saved voucher; empty when refused
    QStringList messages; // why it was refused: "行N:…" for cells, then the check's lines
    bool connectionLost = false; // not saved because the connection to the book was lost; the import stopped
    bool saved() const { return !id.isEmpty(); }
};

// Imports the vouchers of the file content, in the order their keys first appear, leaving out those
// that begin before line fromLine. `earliest`, when valid, is the first date a voucher may carry (the
// book's start date). onOutcome, when given, hears each voucher's outcome as soon as it is saved or
// refused. Stops after an outcome with connectionLost, which is then the last one returned.
QList<VoucherImportOutcome> importVouchers(Db &db, const QString &username, const QString &content,
                                           const QDate &earliest = QDate(), int fromLine = 1,
                                           const std::function<void(const VoucherImportOutcome &)> &onOutcome = {});

// The message of an import stopped by a lost connection: the vouchers from that line on are not in
// the book, and how to resume.
QString voucherImportStoppedMessage(int resumeLine);
