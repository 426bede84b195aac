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

#include <QDate>
#include <QString>

namespace bookfixture {

inline QString sep()
{
    return QString(QChar(0x2534));
}

inline QString id(std::initializer_list<const char *> codes)
{
    QStringList parts;
    for (const char *code : codes)
        parts << QString::fromLatin1(code);
    return parts.join(sep());
}

inline void account(Db &db, const QString &parent, const QString &code, const QString &name, int level, int leaf,
                    const QString &itemClass = QString())
{
    const QString key = parent.isEmpty() ? code : parent + sep() + code;
    db.exec(QStringLiteral("insert into a12 values(") + sqlText(parent) + QLatin1Char(',') + sqlText(key) + QLatin1Char(',')
            + sqlText(code) + QStringLiteral(",'',") + sqlText(name) + QLatin1Char(',') + QString::number(level)
            + QLatin1Char(',') + QString::number(leaf) + QLatin1Char(',') + sqlText(itemClass) + QStringLiteral(",'',''," )
            + db.dateLiteral(QDate(2015, 3, 1)) + QStringLiteral(",0,'')"));
}

inline void balance(Db &db, const QString &cataid, const char *opening, const char *debit, const char *credit)
{
    const QString date = QStringLiteral("2015-03-01");
    db.exec(QStringLiteral("insert into a15 values(") + sqlText(QString(date + QStringLiteral("┌") + cataid + QStringLiteral("┐┌┐┌┐")))
            + QLatin1Char(',') + db.dateLiteral(QDate(2015, 3, 1)) + QLatin1Char(',') + sqlText(cataid)
            + QStringLiteral(",'','','',") + QString::fromLatin1(opening) + QLatin1Char(',') + QString::fromLatin1(debit)
            + QLatin1Char(',') + QString::fromLatin1(credit) + QStringLiteral(",0,0,0,''," )
            + db.dateLiteral(QDate(2015, 3, 1)) + QLatin1Char(')'));
}

struct Line {
    const char *cataid; // path identifier, "┴" written as "/"
    const char *debit;
    const char *credit;
    const char *received = "0";
    const char *settlement = "";
    const char *bill = "";
};

inline void voucher(Db &db, const char *no, const QDate &date, int voided, bool checked, const char *note,
                    std::initializer_list<Line> lines)
{
    db.exec(QStringLiteral("insert into a04 values(") + sqlText(QString::fromLatin1(no)) + QLatin1Char(',')
            + db.dateLiteral(date) + QStringLiteral(",'admin',") + sqlText(checked ? QStringLiteral("admin") : QString())
            + QStringLiteral(",'','1',''," ) + QString::number(voided) + QStringLiteral(",0,0)"));
    int n = 0;
    for (const Line &line : lines) {
        ++n;
        const QString cataid = QString::fromLatin1(line.cataid).replace(QLatin1Char('/'), sep());
        db.exec(QStringLiteral("insert into a05 values(") + QString::number(n) + QLatin1Char(',')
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
    account(db, QString(), QStringLiteral("1"), QStringLiteral("资产"), 0, 0);
    account(db, QStringLiteral("1"), QStringLiteral("1001"), QStringLiteral("库存现金"), 1, 1);
    account(db, QStringLiteral("1"), QStringLiteral("1002"), QStringLiteral("银行存款"), 1, 0);
    account(db, id({"1", "1002"}), QStringLiteral("100201"), QStringLiteral("工行"), 2, 1, QStringLiteral("02"));
    account(db, QStringLiteral("1"), QStringLiteral("10021"), QStringLiteral("其他存款"), 1, 1);
    account(db, QString(), QStringLiteral("2"), QStringLiteral("负债"), 0, 0);
    account(db, QStringLiteral("2"), QStringLiteral("2202"), QStringLiteral("应付账款"), 1, 1);
    account(db, QString(), QStringLiteral("6"), QStringLiteral("损益"), 0, 0);
    account(db, QStringLiteral("6"), QStringLiteral("6001"), QStringLiteral("主营业务收入"), 1, 1);
    db.exec(QStringLiteral("insert into a14 (a1401,a1402,a1403,a1405,a1406,a1423,a1424,a1422) values('','02','02',")
            + sqlText(QStringLiteral("往来单位")) + QStringLiteral(",2,0,0,") + db.dateLiteral(QDate(2015, 3, 1))
            + QLatin1Char(')'));

    balance(db, id({"1", "1002", "100201"}), "10000", "2000", "500");
    balance(db, id({"1", "10021"}), "7777", "0", "0");
    balance(db, id({"2", "2202"}), "-3000", "0", "0");

    voucher(db, "201503000001", QDate(2015, 3, 5), 0, true, "收货款", {{"1/1002/100201", "1000", "0"}, {"6/6001", "0", "1000"}});
    voucher(db, "201503000002", QDate(2015, 3, 10), 1, false, "作废", {{"1/1002/100201", "999", "0"}, {"6/6001", "0", "999"}});
    voucher(db, "201503000003", QDate(2015, 3, 20), 0, false, "付货款", {{"2/2202", "500", "0"}, {"1/1002/100201", "0", "500"}});
    voucher(db, "201503000004", QDate(2015, 3, 20), 0, false, "其他", {{"1/10021", "50", "0"}, {"6/6001", "0", "50"}});
    voucher(db, "201504000001", QDate(2015, 4, 8), 0, false, "收款",
            {{"1/1002/100201", "200", "0", "4", "支票", "0012"}, {"6/6001", "0", "200"}});
    voucher(db, "201504000002", QDate(2015, 4, 15), 0, false, "提现", {{"1/1001", "300", "0"}, {"1/1002/100201", "0", "300"}});
    });
}

} // namespace bookfixture
