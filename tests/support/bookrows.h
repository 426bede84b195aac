#pragma once
// Rows written straight into a test book, each statement naming its columns (header-only, so widget
// tests can use it too).

#include "common/pinyin.h"
#include "storage/bookschema.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/testtext.h"

#include <QDate>
#include <QMap>
#include <QStringList>

namespace testbooks {

// A row of any book table: the given columns as texts or numbers by the column's kind; the others
// empty, 0, or `date` for a date column.
inline void insertRow(Db &db, const QString &table, const QMap<QString, QString> &values,
                      const QDate &date = QDate(2015, 3, 1))
{
    const BookTable *t = findBookTable(table);
    QStringList names;
    QStringList literals;
    for (const BookColumn &c : t->columns) {
        const QString type = c.access.section(QLatin1Char(' '), 0, 0).toUpper();
        const QString value = values.value(c.name);
        names.append(c.name);
        if (type == QLatin1String("INT") || type == QLatin1String("MONEY"))
            literals.append(value.isEmpty() ? QStringLiteral("0") : value);
        else if (type == QLatin1String("DATETIME"))
            literals.append(db.dateLiteral(date));
        else
            literals.append(sqlText(value));
    }
    db.exec(QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QLatin1Char(','))
            + QStringLiteral(") values(") + literals.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// An account (a12 row). Its level is its depth below the root unless given. Every member has a
// default, so a test names only what matters to it.
struct AccountRow {
    QString parent{};                  // a1201: the parent's path identifier, empty for a root
    QString code{};                    // a1203
    QString name{};                    // a1205
    bool detail = true;                // a1207
    QString item1{};                   // a1208: item class of the first item column
    QString item2{};                   // a1209
    QString pinyin{};                  // a1204
    bool namePinyin = false;           // a1204 is the name's pinyin code instead
    int level = -1;                    // a1206; -1: levelBelow(parent)
    QDate created = QDate(2015, 3, 1); // a1211
    int a1212 = 0;
    QString a1213{};
};

// Writes the account; returns its path identifier (a1202).
inline QString insertAccount(Db &db, const AccountRow &row)
{
    const QString id = childId(row.parent, row.code);
    insertRow(db, QStringLiteral("a12"),
              {{QStringLiteral("a1201"), row.parent},
               {QStringLiteral("a1202"), id},
               {QStringLiteral("a1203"), row.code},
               {QStringLiteral("a1204"), row.namePinyin ? getpym(row.name) : row.pinyin},
               {QStringLiteral("a1205"), row.name},
               {QStringLiteral("a1206"), QString::number(row.level >= 0 ? row.level : levelBelow(row.parent))},
               {QStringLiteral("a1207"), row.detail ? QStringLiteral("1") : QStringLiteral("0")},
               {QStringLiteral("a1208"), row.item1},
               {QStringLiteral("a1209"), row.item2},
               {QStringLiteral("a1212"), QString::number(row.a1212)},
               {QStringLiteral("a1213"), row.a1213}},
              row.created);
    return id;
}

// An auxiliary item or item class (a14 row). Its level is its depth below the root class unless
// given. Every member has a default, so a test names only what matters to it.
struct ItemRow {
    QString parent{};        // a1401: the parent's path identifier, empty for a root class
    QString code{};          // a1403
    QString name{};          // a1405
    int attribute = 0;       // a1406
    bool detail = true;      // a1424: a detail item, or a class
    QString unit{};          // a1418
    QString modelNo{};       // a1419
    QString pinyin{};        // a1404
    bool namePinyin = false; // a1404 is the name's pinyin code instead
    int level = -1;          // a1423; -1: levelBelow(parent)
};

// Writes the item, dated 2015-03-01 (a1422); returns its path identifier (a1402).
inline QString insertItem(Db &db, const ItemRow &row)
{
    const QString id = childId(row.parent, row.code);
    insertRow(db, QStringLiteral("a14"),
              {{QStringLiteral("a1401"), row.parent},
               {QStringLiteral("a1402"), id},
               {QStringLiteral("a1403"), row.code},
               {QStringLiteral("a1404"), row.namePinyin ? getpym(row.name) : row.pinyin},
               {QStringLiteral("a1405"), row.name},
               {QStringLiteral("a1406"), QString::number(row.attribute)},
               {QStringLiteral("a1418"), row.unit},
               {QStringLiteral("a1419"), row.modelNo},
               {QStringLiteral("a1423"), QString::number(row.level >= 0 ? row.level : levelBelow(row.parent))},
               {QStringLiteral("a1424"), row.detail ? QStringLiteral("1") : QStringLiteral("0")}});
    return id;
}

// The number a "select count(*) ..." statement gives.
inline qint64 countRows(Db &db, const QString &sql)
{
    return db.queryOne(sql)->value(0).toLongLong();
}

} // namespace testbooks
