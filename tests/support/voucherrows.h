#pragma once
// Stored vouchers for tests, written straight into a04 and a05.

#include "common/money.h"

#include <QDate>
#include <QString>

class Db;

namespace testbooks {

struct VoucherHeader {
    QString id{};         // a0401
    QDate date{};
    QString preparer{};   // a0403
    QString checker{};    // a0404
    QString supervisor{}; // a0405
    int voided = 0;    // a0408
};

struct VoucherEntry {
    QString account{}; // a1202
    QString debit{};   // decimal text, empty for zero
    QString credit{};
    QString item1{};   // a1402 or empty
    QString item2{};
    QString received{};
    QString issued{};
    QString summary{};
};

void insertVoucher(Db &db, const VoucherHeader &header);
// Inserts the entry as line `line` of the voucher; returns its id (a0502).
QString insertEntry(Db &db, const QString &voucherId, int line, const VoucherEntry &entry);

} // namespace testbooks
