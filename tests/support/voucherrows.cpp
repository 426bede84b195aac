/*
 * Writes stored vouchers for tests as raw SQL inserts into a04 (one header row) and a05 (one row
 * per entry), without going through the program's voucher code. Each entry's id is built from its
 * voucher's id and its line number, so entries of one voucher need distinct lines.
 */
#include "support/voucherrows.h"

#include "storage/db.h"
#include "storage/sqltext.h"

#include <QStringList>

namespace testbooks {

namespace {

// Passes the entry's decimal text through Money so the insert gets Money's plain number form,
// written unquoted, rather than the text as the test typed it.
QString number(const QString &text)
{
    return Money::parseOrZero(text).plainText();
}

} // namespace

void insertVoucher(Db &db, const VoucherHeader &header)
{
    // The ten values follow the column list a0401..a0410 in order: a0406 and a0407 are written
    // empty, a0408 takes the voided flag, and a0409 and a0410 are always 0.
    const QStringList values = {sqlText(header.id),         db.dateLiteral(header.date), sqlText(header.preparer),
                                sqlText(header.checker),    sqlText(header.supervisor),  sqlText(QString()),
                                sqlText(QString()),         QString::number(header.voided),
                                QStringLiteral("0"),        QStringLiteral("0")};
    db.exec(QStringLiteral("insert into a04 (a0401,a0402,a0403,a0404,a0405,a0406,a0407,a0408,a0409,a0410) "
                           "values(") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

QString insertEntry(Db &db, const QString &voucherId, int line, const VoucherEntry &entry)
{
    const QString id = voucherId + QStringLiteral("-%1").arg(line);
    // Eighteen values, one per column a0501..a0518 in that order: line, id, voucher id, summary
    // and account, then debit and credit in a0507/a0508, the items in a0512/a0513 and
    // received/issued in a0514/a0515. Every other column is written as an empty text.
    const QStringList values = {
        QString::number(line),     sqlText(id),                  sqlText(voucherId),        sqlText(entry.summary),
        sqlText(entry.account),    sqlText(QString()),           number(entry.debit),       number(entry.credit),
        sqlText(QString()),        sqlText(QString()),           sqlText(QString()),        sqlText(entry.item1),
        sqlText(entry.item2),      number(entry.received),       number(entry.issued),      sqlText(QString()),
        sqlText(QString()),        sqlText(QString()),
    };
    db.exec(QStringLiteral("insert into a05 (a0501,a0502,a0503,a0504,a0505,a0506,a0507,a0508,a0509,"
                           "a0510,a0511,a0512,a0513,a0514,a0515,a0516,a0517,a0518) "
                           "values(") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    return id;
}

} // namespace testbooks
