#include "support/voucherrows.h"

#include "storage/db.h"
#include "storage/sqltext.h"

#include <QStringList>

namespace testbooks {

namespace {

QString number(const QString &text)
{
    return Money::parseOrZero(text).plainText();
}

} // namespace

void insertVoucher(Db &db, const VoucherHeader &header)
{
    const QStringList values = {sqlText(header.id),         db.dateLiteral(header.date), sqlText(header.preparer),
                                sqlText(header.checker),    sqlText(header.supervisor),  sqlText(QString()),
                                sqlText(QString()),         QString::number(header.voided),
                                QStringLiteral("0"),        QStringLiteral("0")};
    db.exec(QStringLiteral("insert into a04 values(") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

QString insertEntry(Db &db, const QString &voucherId, int line, const VoucherEntry &entry)
{
    const QString id = voucherId + QStringLiteral("-%1").arg(line);
    const QStringList values = {
        QString::number(line),     sqlText(id),                  sqlText(voucherId),        sqlText(entry.summary),
        sqlText(entry.account),    sqlText(QString()),           number(entry.debit),       number(entry.credit),
        sqlText(QString()),        sqlText(QString()),           sqlText(QString()),        sqlText(entry.item1),
        sqlText(entry.item2),      number(entry.received),       number(entry.issued),      sqlText(QString()),
        sqlText(QString()),        sqlText(QString()),
    };
    db.exec(QStringLiteral("insert into a05 values(") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    return id;
}

} // namespace testbooks
