/*
 * Decides whether the open book is empty by probing five tables for a row, turns a non-empty book
 * into an ImportRefused with the fixed refusal text, and formats an ImportSummary as display
 * lines.
 */
#include "lifecycle/bookimport.h"

#include "storage/db.h"

QString noOpenBookMessage()
{
    return QStringLiteral("请打开一个空账簿！");
}

QString notEmptyBookMessage()
{
    return QStringLiteral("不是空账簿，须新建一个空账簿并打开，才能恢复！");
}

bool isEmptyBook(Db &db)
{
    // The first table that yields any row ends the scan; a query error is not caught here and
    // reaches the caller as DbError.
    for (const char *table : {"a12", "a14", "a15", "a04", "a05"}) {
        if (db.queryOne(QStringLiteral("select * from %1").arg(QLatin1String(table))))
            return false;
    }
    return true;
}

void requireEmptyBook(Db &db)
{
    if (!isEmptyBook(db))
        throw ImportRefused(notEmptyBookMessage());
}

QStringList ImportSummary::lines() const
{
    return {QStringLiteral("科目：%1").arg(accounts), QStringLiteral("辅助项目：%1").arg(items),
            QStringLiteral("期初余额：%1").arg(balances),
            QStringLiteral("凭证：%1（分录：%2）").arg(vouchers).arg(entries), QStringLiteral("报表：%1").arg(reports)};
}
