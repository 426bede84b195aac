/*
 * Builds a small fixed test book by writing accounts, one item-class row, opening balances and
 * vouchers straight into the database as SQL text. fill does all of this inside one db.transaction
 * call and expects the tables (and a11) to exist already. Account paths are written with "/" and
 * turned into ids by testbooks::pathOf, or built from parts by pathId. Each voucher becomes one
 * a04 header row followed by one a05 row per line.
 */
#pragma once
// A small book with known figures for the book tests (header-only, so widget tests can use it).
//
// Start date 2015-03-01; the opening balances are dated on it (not on 1 January).
//   1 资产        1┴1001 库存现金 (detail)
//                 1┴1002 银行存款 ── 1┴1002┴100201 工行 (detail, item class 02)
//                 1┴10021 其他存款 (detail; its key begins with 1┴1002 but it is no sub-account)
//   2 负债        2┴2202 应付账款 (detail)
//   6 损益        6┴6001 主营业务收入 (detail)
// Opening balances: 100201 opening 10,000 with 2,000 debit and 500 credit before the start date;
// 10021 7,777; 2202 3,000 credit.
// Vouchers (all valid unless said; only 201503000001 is checked):
//   201503000001 03-05  100201 Dr 1,000   6001 Cr 1,000
//   201503000002 03-10  voided: 100201 Dr 999   6001 Cr 999
//   201503000003 03-20  2202 Dr 500   100201 Cr 500
//   201503000004 03-20  10021 Dr 50   6001 Cr 50
//   201504000001 04-08  100201 Dr 200 (quantity 4, 支票 0012)   6001 Cr 200
//   201504000002 04-15  1001 Dr 300   100201 Cr 300

#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testtext.h"

#include <QDate>
#include <QString>

namespace bookfixture {

using testbooks::pathId;

// Writes one a15 row for cataid, keyed by the start date joined to cataid with fixed marker
// characters; both date columns are 2015-03-01. opening, debit and credit are pasted unquoted into
// the SQL, so they must be plain numeric literals such as "-3000".
inline void balance(Db &db, const QString &cataid, const char *opening, const char *debit, const char *credit)
{
    const QString date = QStringLiteral("2015-03-01");
    db.exec(QStringLiteral("insert into a15 (a1501,a1502,a1503,a1504,a1505,a1506,a1507,"
                           "a1508,a1509,a1510,a1511,a1512,a1513,a1514) "
                           "values(") + sqlText(QString(date + QStringLiteral("┌") + cataid + QStringLiteral("┐┌┐┌┐")))
            + QLatin1Char(',') + db.dateLiteral(QDate(2015, 3, 1)) + QLatin1Char(',') + sqlText(cataid)
            + QStringLiteral(",'','','',") + QString::fromLatin1(opening) + QLatin1Char(',') + QString::fromLatin1(debit)
            + QLatin1Char(',') + QString::fromLatin1(credit) + QStringLiteral(",0,0,0,''," )
            + db.dateLiteral(QDate(2015, 3, 1)) + QLatin1Char(')'));
}

// One voucher line. debit, credit and received go into the SQL unquoted and must be numbers;
// settlement and bill are quoted through sqlText. Most lines use the defaults: received "0" and
// empty settlement and bill.
struct Line {
    const char *cataid; // path identifier, "┴" written as "/"
    const char *debit;
    const char *credit;
    const char *received = "0";
    const char *settlement = "";
    const char *bill = "";
};

// The header row gets 'admin' as maker, and 'admin' as checker only when checked is true,
// otherwise an empty string. voided is written as a number, so 1 marks the voucher as voided. note
// is copied onto every line row.
inline void voucher(Db &db, const char *no, const QDate &date, int voided, bool checked, const char *note,
                    std::initializer_list<Line> lines)
{
    db.exec(QStringLiteral("insert into a04 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) "
                           "values(") + sqlText(QString::fromLatin1(no)) + QLatin1Char(',')
            + db.dateLiteral(date) + QStringLiteral(",'admin',") + sqlText(checked ? QStringLiteral("admin") : QString())
            + QStringLiteral(",'','1',''," ) + QString::number(voided) + QStringLiteral(",0,0)"));
    // Lines are numbered from 1 in list order; n is both a0501 and the suffix of the line key, so
    // the first line of 201503000001 gets key "201503000001-1".
    int n = 0;
    for (const Line &line : lines) {
        ++n;
        const QString cataid = testbooks::pathOf(line.cataid);
        db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,"
                               "a0510,a0511,a0512,a0513,a0514,a0515,a0516,a0517,a0518) "
                               "values(") + QString::number(n) + QLatin1Char(',')
                + sqlText(QStringLiteral("%1-%2").arg(QString::fromLatin1(no)).arg(n)) + QLatin1Char(',')
                + sqlText(QString::fromLatin1(no)) + QLatin1Char(',') + sqlText(QString::fromUtf8(note)) + QLatin1Char(',')
                + sqlText(cataid) + QLatin1Char(',') + sqlText(QStringLiteral("对方")) + QLatin1Char(',')
                + QString::fromLatin1(line.debit) + QLatin1Char(',') + QString::fromLatin1(line.credit) + QLatin1Char(',')
                + sqlText(QString::fromUtf8(line.settlement)) + QLatin1Char(',') + sqlText(QString::fromLatin1(line.bill))
                + QStringLiteral(",'','',''," ) + QString::fromLatin1(line.received) + QStringLiteral(",0,'','','')"));
    }
}

// Fills a book that has its tables (and a11) already.
inline void fill(Db &db)
{
    db.transaction([&] {
    const struct {
        const char *path; // "┴" written as "/"
        const char *name;
        bool detail;
        const char *itemClass;
    } accounts[] = {
        {"1", "资产", false, ""},
        {"1/1001", "库存现金", true, ""},
        {"1/1002", "银行存款", false, ""},
        {"1/1002/100201", "工行", true, "02"},
        {"1/10021", "其他存款", true, ""},
        {"2", "负债", false, ""},
        {"2/2202", "应付账款", true, ""},
        {"6", "损益", false, ""},
        {"6/6001", "主营业务收入", true, ""},
    };
    // Parents come before their children in the list; parentId and codeOf are both derived from
    // the converted path id.
    for (const auto &a : accounts) {
        const QString id = testbooks::pathOf(a.path);
        testbooks::insertAccount(db, {.parent = testbooks::parentId(id),
                                      .code = testbooks::codeOf(id),
                                      .name = QString::fromUtf8(a.name),
                                      .detail = a.detail,
                                      .item1 = QString::fromLatin1(a.itemClass)});
    }
    // Item class "02" here is the one the 1┴1002┴100201 account carries as item1.
    db.exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1405,a1406,a1423,a1424,a1422) values('','02','02',")
            + sqlText(QStringLiteral("往来单位")) + QStringLiteral(",2,0,0,") + db.dateLiteral(QDate(2015, 3, 1))
            + QLatin1Char(')'));

    // For 100201, opening 10000 plus debit 2000 minus credit 500 gives 11500 by the start date.
    balance(db, pathId({"1", "1002", "100201"}), "10000", "2000", "500");
    balance(db, pathId({"1", "10021"}), "7777", "0", "0");
    // A credit balance is passed as a negative opening: 2202's 3,000 credit becomes "-3000", with
    // zero debit and credit.
    balance(db, pathId({"2", "2202"}), "-3000", "0", "0");

    voucher(db, "201503000001", QDate(2015, 3, 5), 0, true, "收货款", {{"1/1002/100201", "1000", "0"}, {"6/6001", "0", "1000"}});
    // Voided flag 1 and unchecked; its 999 amounts balance on both sides like the valid vouchers.
    voucher(db, "201503000002", QDate(2015, 3, 10), 1, false, "作废", {{"1/1002/100201", "999", "0"}, {"6/6001", "0", "999"}});
    voucher(db, "201503000003", QDate(2015, 3, 20), 0, false, "付货款", {{"2/2202", "500", "0"}, {"1/1002/100201", "0", "500"}});
    voucher(db, "201503000004", QDate(2015, 3, 20), 0, false, "其他", {{"1/10021", "50", "0"}, {"6/6001", "0", "50"}});
    // This is the only line that fills received, settlement and bill (4, 支票, 0012); every other
    // line keeps the Line defaults.
    voucher(db, "201504000001", QDate(2015, 4, 8), 0, false, "收款",
            {{"1/1002/100201", "200", "0", "4", "支票", "0012"}, {"6/6001", "0", "200"}});
    voucher(db, "201504000002", QDate(2015, 4, 15), 0, false, "提现", {{"1/1001", "300", "0"}, {"1/1002/100201", "0", "300"}});
    });
}

} // namespace bookfixture
