#pragma once
// A small book for the statistics tests. The book starts on 1 March 2026, so its opening rows are
// dated 2026-03-01; the period of most tests is April 2026.
//
//   account             opening rows    entries
//   1001 库存现金        1,300.00        V1 03-10 debit 200; V6 04-01 credit 30.25; V5 05-02 debit 50
//                        (999.00 dated 2025-01-01)
//   10011 备用金         77.00           V6 04-01 debit 30.25; V5 05-02 credit 50
//   1002 银行存款 / 100201 工行  5,000.00  V1 credit 200; V2 04-05 debit 1,000; V4 04-30 credit 3,000
//   1002 / 100202 建行   —               —
//   1012 其他货币资金    —               —
//   2202 应付账款        credit 3,000.00 V4 debit 3,000 (unchecked voucher)
//   4001 实收资本        —               V2 credit 1,000
//   V3 04-06 (void): 1001 debit 9,999 / 4001 credit 9,999.

#include "common/guid.h"
#include "common/money.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QDate>
#include <QList>
#include <QString>

namespace statbook {

inline QString sep()
{
    return QString(QChar(0x2534));
}

// Path identifier from codes: id({"1", "1002", "100201"}) is 1┴1002┴100201.
inline QString id(const QStringList &codes)
{
    return codes.join(sep());
}

inline void account(Db &db, const QStringList &path, const QString &name, bool detail)
{
    const QString parent = id(path.mid(0, path.size() - 1));
    db.exec(QStringLiteral("insert into a12 values(") + sqlText(parent) + QLatin1Char(',') + sqlText(id(path))
            + QLatin1Char(',') + sqlText(path.last()) + QStringLiteral(",'',") + sqlText(name) + QLatin1Char(',')
            + QString::number(path.size() - 1) + QLatin1Char(',') + QString::number(detail ? 1 : 0)
            + QStringLiteral(",'','','',") + db.dateLiteral(QDate(2026, 3, 1)) + QStringLiteral(",0,'')"));
}

inline void opening(Db &db, const QDate &date, const QString &accountId, const char *year, const char *debit = "0",
                    const char *credit = "0")
{
    db.exec(QStringLiteral("insert into a15 values(") + sqlText(GetGUID()) + QLatin1Char(',') + db.dateLiteral(date)
            + QLatin1Char(',') + sqlText(accountId) + QStringLiteral(",'','','',") + QString::fromLatin1(year)
            + QLatin1Char(',') + QString::fromLatin1(debit) + QLatin1Char(',') + QString::fromLatin1(credit)
            + QStringLiteral(",0,0,0,'admin',") + db.dateLiteral(date) + QLatin1Char(')'));
}

struct Entry {
    QString account;
    const char *debit;
    const char *credit;
};

inline void voucher(Db &db, const QString &no, const QDate &date, bool voided, bool checked, const QList<Entry> &entries)
{
    Money debit;
    Money credit;
    for (const Entry &e : entries) {
        debit += Money::parseOrZero(QString::fromLatin1(e.debit));
        credit += Money::parseOrZero(QString::fromLatin1(e.credit));
    }
    db.exec(QStringLiteral("insert into a04 values(") + sqlText(no) + QLatin1Char(',') + db.dateLiteral(date)
            + QStringLiteral(",'admin',") + sqlText(checked ? QStringLiteral("admin") : QString())
            + QStringLiteral(",'','0',''," ) + QString::number(voided ? 1 : 0) + QLatin1Char(',') + debit.plainText()
            + QLatin1Char(',') + credit.plainText() + QLatin1Char(')'));
    int line = 0;
    for (const Entry &e : entries) {
        db.exec(QStringLiteral("insert into a05 values(") + QString::number(++line) + QLatin1Char(',') + sqlText(GetGUID())
                + QLatin1Char(',') + sqlText(no) + QStringLiteral(",'摘要',") + sqlText(e.account) + QStringLiteral(",'',")
                + QString::fromLatin1(e.debit) + QLatin1Char(',') + QString::fromLatin1(e.credit)
                + QStringLiteral(",'','','','','',0,0,'','','')"));
    }
}

inline void fill(Db &db)
{
    const QString cash = id({"1", "1001"});
    const QString petty = id({"1", "10011"});
    const QString icbc = id({"1", "1002", "100201"});
    const QString payable = id({"2", "2202"});
    const QString capital = id({"4", "4001"});

    account(db, {"1"}, QStringLiteral("资产"), false);
    account(db, {"1", "1001"}, QStringLiteral("库存现金"), true);
    account(db, {"1", "10011"}, QStringLiteral("备用金"), true);
    account(db, {"1", "1002"}, QStringLiteral("银行存款"), false);
    account(db, {"1", "1002", "100201"}, QStringLiteral("工行"), true);
    account(db, {"1", "1002", "100202"}, QStringLiteral("建行"), true);
    account(db, {"1", "1012"}, QStringLiteral("其他货币资金"), true);
    account(db, {"2"}, QStringLiteral("负债"), false);
    account(db, {"2", "2202"}, QStringLiteral("应付账款"), true);
    account(db, {"4"}, QStringLiteral("权益"), false);
    account(db, {"4", "4001"}, QStringLiteral("实收资本"), true);

    const QDate start(2026, 3, 1);
    opening(db, start, cash, "1000", "500", "200");
    opening(db, start, petty, "77");
    opening(db, start, icbc, "5000");
    opening(db, start, payable, "-3000");
    opening(db, QDate(2025, 1, 1), cash, "999");

    voucher(db, QStringLiteral("202603000001"), QDate(2026, 3, 10), false, true, {{cash, "200", "0"}, {icbc, "0", "200"}});
    voucher(db, QStringLiteral("202604000001"), QDate(2026, 4, 5), false, true, {{icbc, "1000", "0"}, {capital, "0", "1000"}});
    voucher(db, QStringLiteral("202604000002"), QDate(2026, 4, 6), true, true, {{cash, "9999", "0"}, {capital, "0", "9999"}});
    voucher(db, QStringLiteral("202604000003"), QDate(2026, 4, 30), false, false, {{payable, "3000", "0"}, {icbc, "0", "3000"}});
    voucher(db, QStringLiteral("202604000004"), QDate(2026, 4, 1), false, true, {{petty, "30.25", "0"}, {cash, "0", "30.25"}});
    voucher(db, QStringLiteral("202605000001"), QDate(2026, 5, 2), false, true, {{cash, "50", "0"}, {petty, "0", "50"}});
}

// The level-1 statistics of April 2026, as the grid shows them.
inline QList<QStringList> aprilLevelOne()
{
    return {
        {"1", "1001_库存现金", "借", "1,500.00", "", "30.25", "借", "1,469.75"},
        {"2", "10011_备用金", "借", "77.00", "30.25", "", "借", "107.25"},
        {"3", "1002_银行存款", "借", "4,800.00", "1,000.00", "3,000.00", "借", "2,800.00"},
        {"4", "2202_应付账款", "贷", "3,000.00", "3,000.00", "", "平", ""},
        {"5", "4001_实收资本", "平", "", "", "1,000.00", "贷", "1,000.00"},
        {"6", "总计：", "借", "3,377.00", "4,030.25", "4,030.25", "借", "3,377.00"},
    };
}

} // namespace statbook
