/*
 * Builds the shared query book into an open database through fill, which starts from a minimal
 * book, resets the rights, loads the enterprise chart, adds the item groups and items, points two
 * accounts at those groups and then writes each voucher with header followed by its entries.
 * accountOf turns an account code into the a1202 key that entry stores on each line. entry fills
 * the two display columns itself once the row exists. fill ends by recomputing every header's
 * totals from its entries, so the totals are only right after fill returns.
 */
#pragma once
// A small book for the voucher filter, viewer and printing tests: the enterprise chart, customers
// 客户甲 (02┴0201) and 客户丙 (02┴0202) under 往来单位, 钢材 (03┴0301, Q235, 吨) under 材料, 1122 asking
// for customers and 1403 for materials, and five vouchers:
//   201412000001 2014-12-31 张三   1001 借 20 "年末"        / 1002 贷 20
//   201503000001 2015-03-02 张三   1122 借 300 客户甲 "销售运费" / 6001 贷 300 "销售"
//   201503000002 2015-03-05 李四   1001 借 50 "10%折扣"     / 1002 贷 50 "O'Brien"
//   201503000003 2015-03-10 张三   1403 借 800 钢材 2吨 "运费" / 1002 贷 800 "运费"   (voided)
//   201504000001 2015-04-01 李四   1001 借 1000 "运费"      / 1122 贷 1000 客户丙 "运费"
// Entries carry the account display a0517 ("1122 应收账款") and the item display a0518.

#include "app/scriptedprompter.h"
#include "masterdata/accounts.h"
#include "masterdata/builtincharts.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/bookrows.h"
#include "support/testbooks.h"
#include "support/testtext.h"
#include "support/voucherrows.h"
#include "users/rights.h"

#include <gtest/gtest.h>

namespace querybook {

// Returns the a1202 key of the account whose a1203 code matches, or an empty string when no
// account has that code.
inline QString accountOf(Db &db, const char *code)
{
    const std::optional<DbRow> row =
        db.queryOne(QStringLiteral("select a1202 from a12 where a1203=") + sqlText(QString::fromLatin1(code)));
    return row ? row->text(QStringLiteral("a1202")) : QString();
}

// item is the key returned by insertItem, not an item code. debit and credit are passed through as
// text, and an empty string stands for the unused side. received defaults to empty and is "2" only
// on the steel line.
inline void entry(Db &db, const char *voucher, int line, const char *code, const char *debit, const char *credit,
                  const QString &summary, const QString &item = QString(), const char *received = "")
{
    testbooks::VoucherEntry e;
    e.account = accountOf(db, code);
    e.debit = QString::fromLatin1(debit);
    e.credit = QString::fromLatin1(credit);
    e.item1 = item;
    e.received = QString::fromLatin1(received);
    e.summary = summary;
    // insertEntry returns the new row's a0502 id, and the update below uses it to target exactly
    // this line.
    const QString id = testbooks::insertEntry(db, QString::fromLatin1(voucher), line, e);
    const std::optional<DbRow> account =
        db.queryOne(QStringLiteral("select a1205 from a12 where a1202=") + sqlText(e.account));
    // For example, code "1122" with a1205 "应收账款" gives "1122 应收账款". If the account lookup finds
    // nothing, only the code and a space remain.
    const QString shown = QString::fromLatin1(code) + QLatin1Char(' ') + (account ? account->text(0) : QString());
    QString itemShown;
    // Lines without an item keep a0518 as an empty string.
    if (!item.isEmpty()) {
        const std::optional<DbRow> row = db.queryOne(QStringLiteral("select a1405 from a14 where a1402=") + sqlText(item));
        itemShown = row ? row->text(0) : QString();
    }
    // Both display columns are written in one update keyed by the id from insertEntry, after the
    // row has been inserted.
    db.exec(QStringLiteral("update a05 set a0517=") + sqlText(shown) + QStringLiteral(",a0518=") + sqlText(itemShown)
            + QStringLiteral(" where a0502=") + sqlText(id));
}

// voided defaults to 0. Only 201503000003 passes 1.
inline void header(Db &db, const char *id, const QDate &date, const QString &preparer, int voided = 0)
{
    testbooks::insertVoucher(db, {.id = QString::fromLatin1(id), .date = date, .preparer = preparer, .voided = voided});
}

inline void fill(Db &db)
{
    using namespace testbooks;
    makeMinimalBook(db);
    // Deleting every r01 row first leaves only the rights that writrightlist writes for admin.
    db.exec(QStringLiteral("delete from r01"));
    writrightlist(db, QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("739"), QString(), true);
    db.exec(QStringLiteral("update a11 set a1102=") + sqlText(QStringLiteral("甲公司")));
    // The prompter answers yes to the chart import's question. If the import fails, ASSERT_TRUE
    // returns from fill at once, leaving a book with no items or vouchers.
    ScriptedPrompter prompter;
    prompter.answer(true);
    ASSERT_TRUE(importBuiltinChart(db, prompter, BuiltinChart::Enterprise, QDate(2014, 1, 1)));
    // Both group rows are created with detail false, while their children keep insertItem's
    // default.
    insertItem(db, {.code = QStringLiteral("02"), .name = QStringLiteral("往来单位"), .attribute = 2, .detail = false});
    const QString customerA =
        insertItem(db, {.parent = QStringLiteral("02"), .code = QStringLiteral("0201"), .name = QStringLiteral("客户甲"), .attribute = 2});
    const QString customerC =
        insertItem(db, {.parent = QStringLiteral("02"), .code = QStringLiteral("0202"), .name = QStringLiteral("客户丙"), .attribute = 2});
    insertItem(db, {.code = QStringLiteral("03"), .name = QStringLiteral("材料"), .attribute = 2, .detail = false});
    const QString steel = insertItem(db, {.parent = QStringLiteral("03"), .code = QStringLiteral("0301"), .name = QStringLiteral("钢材"),
                                          .attribute = 2, .unit = QStringLiteral("吨"), .modelNo = QStringLiteral("Q235")});
    // a1208 holds the group code ("02", "03"), not the item keys that insertItem returns.
    db.exec(QStringLiteral("update a12 set a1208='02' where a1203='1122'"));
    db.exec(QStringLiteral("update a12 set a1208='03' where a1203='1403'"));

    // Each header is written before its entries, and the totals stay unset until the last
    // statement of fill.
    header(db, "201412000001", QDate(2014, 12, 31), QStringLiteral("张三"));
    entry(db, "201412000001", 1, "1001", "20", "", QStringLiteral("年末"));
    entry(db, "201412000001", 2, "1002", "", "20", QStringLiteral("年末"));
    header(db, "201503000001", QDate(2015, 3, 2), QStringLiteral("张三"));
    entry(db, "201503000001", 1, "1122", "300", "", QStringLiteral("销售运费"), customerA);
    entry(db, "201503000001", 2, "6001", "", "300", QStringLiteral("销售"));
    header(db, "201503000002", QDate(2015, 3, 5), QStringLiteral("李四"));
    entry(db, "201503000002", 1, "1001", "50", "", QStringLiteral("10%折扣"));
    entry(db, "201503000002", 2, "1002", "", "50", QStringLiteral("O'Brien"));
    header(db, "201503000003", QDate(2015, 3, 10), QStringLiteral("张三"), 1);
    entry(db, "201503000003", 1, "1403", "800", "", QStringLiteral("运费"), steel, "2");
    entry(db, "201503000003", 2, "1002", "", "800", QStringLiteral("运费"));
    header(db, "201504000001", QDate(2015, 4, 1), QStringLiteral("李四"));
    entry(db, "201504000001", 1, "1001", "1000", "", QStringLiteral("运费"));
    entry(db, "201504000001", 2, "1122", "", "1000", QStringLiteral("运费"), customerC);
    // The correlated subqueries sum each voucher's own lines. For example, 201503000001 gets 300
    // debit and 300 credit. The voided 201503000003 is summed too and gets 800 and 800.
    db.exec(QStringLiteral("update a04 set a0409=(select sum(a0507) from a05 where a0503=a0401),"
                           "a0410=(select sum(a0508) from a05 where a0503=a0401)"));
}

} // namespace querybook
