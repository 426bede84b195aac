/*
 * Writes a small ledger for the statistics tests straight into the book's tables with SQL, and
 * gives the April level-one grid that those rows should produce. fill adds the accounts, then
 * opening rows through opening into a15, then vouchers through voucher, which writes a header row
 * into a04 and one numbered row per entry into a05. Amounts are passed as text and go into the SQL
 * unquoted, so they must be plain numbers such as "30.25". The figures in aprilLevelOne follow
 * from fill's rows, so a change to either needs the other updated to match.
 */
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
#include "support/bookrows.h"
#include "support/testtext.h"

#include <QDate>
#include <QList>
#include <QString>

namespace statbook {

using testbooks::pathId;

// Inserts one a15 row under a new GUID; year, debit and credit are spliced in as given, and date
// fills both date fields. For 1001 the amounts 1000, 500 and 200 fit the header's 1,300.00 as 1000
// + 500 - 200.
inline void opening(Db &db, const QDate &date, const QString &accountId, const char *year, const char *debit = "0",
                    const char *credit = "0")
{
    db.exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                           "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                           "values(") + sqlText(GetGUID()) + QLatin1Char(',') + db.dateLiteral(date)
            + QLatin1Char(',') + sqlText(accountId) + QStringLiteral(",'','','',") + QString::fromLatin1(year)
            + QLatin1Char(',') + QString::fromLatin1(debit) + QLatin1Char(',') + QString::fromLatin1(credit)
            + QStringLiteral(",0,0,0,'admin',") + db.dateLiteral(date) + QLatin1Char(')'));
}

// One voucher line; debit and credit are Latin-1 number text, with "0" on the unused side.
struct Entry {
    QString account;
    const char *debit;
    const char *credit;
};

inline void voucher(Db &db, const QString &no, const QDate &date, bool voided, bool checked, const QList<Entry> &entries)
{
    // The header totals are the sums of each side, parsed with parseOrZero; for example, the first
    // voucher gives 200 and 200.
    Money debit;
    Money credit;
    for (const Entry &e : entries) {
        debit += Money::parseOrZero(QString::fromLatin1(e.debit));
        credit += Money::parseOrZero(QString::fromLatin1(e.credit));
    }
    // The header stores voided as 1 or 0, and stores admin as the checker only when checked is
    // true, an empty string otherwise.
    db.exec(QStringLiteral("insert into a04 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) "
                           "values(") + sqlText(no) + QLatin1Char(',') + db.dateLiteral(date)
            + QStringLiteral(",'admin',") + sqlText(checked ? QStringLiteral("admin") : QString())
            + QStringLiteral(",'','0',''," ) + QString::number(voided ? 1 : 0) + QLatin1Char(',') + debit.plainText()
            + QLatin1Char(',') + credit.plainText() + QLatin1Char(')'));
    // Entry rows are numbered 1, 2 and so on in list order within the voucher.
    int line = 0;
    for (const Entry &e : entries) {
        db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,"
                               "a0510,a0511,a0512,a0513,a0514,a0515,a0516,a0517,a0518) "
                               "values(") + QString::number(++line) + QLatin1Char(',') + sqlText(GetGUID())
                + QLatin1Char(',') + sqlText(no) + QStringLiteral(",'摘要',") + sqlText(e.account) + QStringLiteral(",'',")
                + QString::fromLatin1(e.debit) + QLatin1Char(',') + QString::fromLatin1(e.credit)
                + QStringLiteral(",'','','','','',0,0,'','','')"));
    }
}

inline void fill(Db &db)
{
    // These ids come from the same code paths that the accounts list below uses.
    const QString cash = pathId({"1", "1001"});
    const QString petty = pathId({"1", "10011"});
    const QString icbc = pathId({"1", "1002", "100201"});
    const QString payable = pathId({"2", "2202"});
    const QString capital = pathId({"4", "4001"});

    const struct {
        QStringList path;
        const char *name;
        bool detail;
    } accounts[] = {
        {{"1"}, "资产", false},
        {{"1", "1001"}, "库存现金", true},
        {{"1", "10011"}, "备用金", true},
        {{"1", "1002"}, "银行存款", false},
        {{"1", "1002", "100201"}, "工行", true},
        {{"1", "1002", "100202"}, "建行", true},
        {{"1", "1012"}, "其他货币资金", true},
        {{"2"}, "负债", false},
        {{"2", "2202"}, "应付账款", true},
        {{"4"}, "权益", false},
        {{"4", "4001"}, "实收资本", true},
    };
    // A parent's path is the path without its last code, and parents come before their children in
    // the list; every account is created on the book's start date.
    for (const auto &a : accounts)
        testbooks::insertAccount(db, {.parent = pathId(a.path.mid(0, a.path.size() - 1)),
                                      .code = a.path.last(),
                                      .name = QString::fromUtf8(a.name),
                                      .detail = a.detail,
                                      .created = QDate(2026, 3, 1)});

    const QDate start(2026, 3, 1);
    // 1001 has two opening rows; the 999 row dated 2025-01-01 is not in the April figures, which
    // start from 1,300 + March's 200 = 1,500.00.
    opening(db, start, cash, "1000", "500", "200");
    opening(db, start, petty, "77");
    opening(db, start, icbc, "5000");
    // A negative year amount opens 2202 on the credit side, shown as 贷 3,000.00 in aprilLevelOne.
    opening(db, start, payable, "-3000");
    opening(db, QDate(2025, 1, 1), cash, "999");

    voucher(db, QStringLiteral("202603000001"), QDate(2026, 3, 10), false, true, {{cash, "200", "0"}, {icbc, "0", "200"}});
    voucher(db, QStringLiteral("202604000001"), QDate(2026, 4, 5), false, true, {{icbc, "1000", "0"}, {capital, "0", "1000"}});
    // This voucher is voided and appears in no expected figure.
    voucher(db, QStringLiteral("202604000002"), QDate(2026, 4, 6), true, true, {{cash, "9999", "0"}, {capital, "0", "9999"}});
    // This voucher is left unchecked yet still counted: its 3,000 brings 2202 to 平 and takes 1002
    // to 4,800 + 1,000 - 3,000 = 2,800.00.
    voucher(db, QStringLiteral("202604000003"), QDate(2026, 4, 30), false, false, {{payable, "3000", "0"}, {icbc, "0", "3000"}});
    // Numbered after 202604000003 but dated April 1; it moves 30.25 from 1001 to 10011, giving 77
    // + 30.25 = 107.25.
    voucher(db, QStringLiteral("202604000004"), QDate(2026, 4, 1), false, true, {{petty, "30.25", "0"}, {cash, "0", "30.25"}});
    voucher(db, QStringLiteral("202605000001"), QDate(2026, 5, 2), false, true, {{cash, "50", "0"}, {petty, "0", "50"}});
}

// The level-1 statistics of April 2026, as the grid shows them.
inline QList<QStringList> aprilLevelOne()
{
    // Totals: the opening is 1,500 + 77 + 4,800 - 3,000 = 3,377.00; April debits are 30.25 + 1,000
    // + 3,000 = 4,030.25, which equals the credits, so the closing balance is unchanged.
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
