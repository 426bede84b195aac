/*
 * Builds the ledger described below into an open Db. Accounts and item classes go in through the
 * testbooks helpers, opening balances through a raw insert into a15, and vouchers through a header
 * followed by numbered entries. fill is the one entry point and needs the book's tables to exist
 * already. The id helpers give the same path ids that fill inserts, so tests can look rows up with
 * them.
 */
#pragma once
// A small book for the report formula tests; the report period of most tests is the second
// quarter of 2025 (2025-04-01 … 2025-06-30), its previous-year twin 2024-04-01 … 2024-06-30.
//
//   account           opening rows 2025 (a1507 / a1508 / a1509; quantities)      opening rows 2024
//   1001 库存现金      1,000 / 300 / 100                                             800
//   10011 备用金       77  (a sibling whose code begins like 1001)
//   1122 应收账款
//     112201 甲        100 on items 0201 / 0301                                      60 on item 0201
//     112202 乙        credit 40 on item 0202                                        credit 25 on item 0202
//   1405 库存商品      500; quantity 10, received 1                                  300; quantity 6, issued 0.5
//   2202 应付账款      credit 3,000
//   6001 主营业务收入  —
//
//   2024-03-15  1001 debit 10 / 112202 (0202) credit 10
//   2024-04-20  6001 debit 60 / 1405 credit 60, issued 1
//   2024-05-10  1001 debit 50 / 6001 credit 50
//   2025-02-15  1001 debit 200 / 6001 credit 200
//   2025-03-31  6001 debit 100 / 1405 credit 100, issued 2
//   2025-04-10  112201 (0201 / 0301) debit 300 / 6001 credit 300
//   2025-05-20  void: 1001 debit 9,999 / 6001 credit 9,999
//   2025-06-05  unchecked: 1405 debit 250, received 5 / 2202 credit 250
//   2025-06-30  1001 debit 100 / 112202 (0202) credit 100
//   2025-07-02  10011 debit 30 / 1001 credit 30
//
// Items: class 02 往来单位 with 0201, 0202; class 03 部门 with 0301.

#include "books/statbook.h"
#include "support/bookrows.h"
#include "support/testtext.h"
#include "common/guid.h"
#include "storage/db.h"
#include "storage/sqltext.h"
#include "support/voucherrows.h"

#include <QDate>

namespace formulabook {

using testbooks::pathId;

// The report period that most tests query; the voucher that follows the period end falls outside
// it.
inline const QDate kFrom(2025, 4, 1);
inline const QDate kTo(2025, 6, 30);

// Each id is pathId of the code chain from the root, so it always agrees with the parent ids that
// item and account compute.
inline QString cash() { return pathId({"1", "1001"}); }
inline QString petty() { return pathId({"1", "10011"}); }
inline QString receivableA() { return pathId({"1", "1122", "112201"}); }
inline QString receivableB() { return pathId({"1", "1122", "112202"}); }
inline QString stock() { return pathId({"1", "1405"}); }
inline QString payable() { return pathId({"2", "2202"}); }
inline QString revenue() { return pathId({"6", "6001"}); }
inline QString customerA() { return pathId({"02", "0201"}); }
inline QString customerB() { return pathId({"02", "0202"}); }
inline QString sales() { return pathId({"03", "0301"}); }

inline void item(Db &db, const QStringList &path, const QString &name)
{
    // The parent is pathId of the path without its last code; a class such as {"02"} passes an
    // empty list. Only levels below the class are detail. For example, {"02", "0201"} gives level
    // 1 with detail true, and {"02"} gives level 0 with detail false.
    testbooks::insertItem(db, {.parent = pathId(path.mid(0, path.size() - 1)), .code = path.last(), .name = name,
                               .attribute = 1, .detail = path.size() > 1, .level = int(path.size()) - 1});
}

inline void account(Db &db, const QStringList &path, const QString &name, bool detail)
{
    // The created date is fixed, so the book does not depend on the day the tests run.
    testbooks::insertAccount(db, {.parent = pathId(path.mid(0, path.size() - 1)), .code = path.last(), .name = name,
                                  .detail = detail, .created = QDate(2026, 3, 1)});
}

// Amounts are decimal text pasted unquoted into SQL, with "0" by default. Debit balances are
// positive and credit balances negative, as the -40 and -3000 rows in fill show.
struct Opening {
    QDate date;
    QString account;
    QString item1;
    QString item2;
    const char *balance = "0";
    const char *debit = "0";
    const char *credit = "0";
    const char *quantity = "0";
    const char *received = "0";
    const char *issued = "0";
};

inline void opening(Db &db, const Opening &o)
{
    // The column order is fixed: id, date, account, the two items, an empty text column, balance,
    // debit, credit, quantity, received, issued, the user, and the date again. The amount strings
    // must be valid numeric literals, because they are not quoted.
    db.exec(QStringLiteral("insert into a15 values(") + sqlText(GetGUID()) + QLatin1Char(',') + db.dateLiteral(o.date)
            + QLatin1Char(',') + sqlText(o.account) + QLatin1Char(',') + sqlText(o.item1) + QLatin1Char(',') + sqlText(o.item2)
            + QStringLiteral(",'',") + QString::fromLatin1(o.balance) + QLatin1Char(',') + QString::fromLatin1(o.debit)
            + QLatin1Char(',') + QString::fromLatin1(o.credit) + QLatin1Char(',') + QString::fromLatin1(o.quantity)
            + QLatin1Char(',') + QString::fromLatin1(o.received) + QLatin1Char(',') + QString::fromLatin1(o.issued)
            + QStringLiteral(",'admin',") + db.dateLiteral(o.date) + QLatin1Char(')'));
}

inline void voucher(Db &db, const QString &no, const QDate &date, const QList<testbooks::VoucherEntry> &entries,
                    bool voided = false, bool checked = true)
{
    testbooks::VoucherHeader header;
    header.id = no;
    header.date = date;
    header.preparer = QStringLiteral("admin");
    // An empty checker marks the voucher as unchecked, and voided is stored as 0 or 1.
    header.checker = checked ? QStringLiteral("admin") : QString();
    header.voided = voided ? 1 : 0;
    testbooks::insertVoucher(db, header);
    // Entry lines are numbered from 1 in list order.
    int line = 0;
    for (const testbooks::VoucherEntry &entry : entries)
        testbooks::insertEntry(db, no, ++line, entry);
}

// received is a quantity received, stored in the entry's quantity-in field; an empty string means
// the entry has no quantity.
inline testbooks::VoucherEntry debit(const QString &account, const char *amount, const QString &item1 = {},
                                     const QString &item2 = {}, const char *received = "")
{
    return {account, QString::fromLatin1(amount), QString(), item1, item2, QString::fromLatin1(received), QString(), QString()};
}

inline testbooks::VoucherEntry credit(const QString &account, const char *amount, const QString &item1 = {},
                                      const QString &item2 = {}, const char *issued = "")
{
    // Mirror of debit: the amount goes in the credit field and the quantity in the issued field.
    return {account, QString(), QString::fromLatin1(amount), item1, item2, QString(), QString::fromLatin1(issued), QString()};
}

inline void fill(Db &db)
{
    account(db, {"1"}, QStringLiteral("资产"), false);
    account(db, {"1", "1001"}, QStringLiteral("库存现金"), true);
    account(db, {"1", "10011"}, QStringLiteral("备用金"), true);
    account(db, {"1", "1122"}, QStringLiteral("应收账款"), false);
    account(db, {"1", "1122", "112201"}, QStringLiteral("甲"), true);
    account(db, {"1", "1122", "112202"}, QStringLiteral("乙"), true);
    account(db, {"1", "1405"}, QStringLiteral("库存商品"), true);
    account(db, {"2"}, QStringLiteral("负债"), false);
    account(db, {"2", "2202"}, QStringLiteral("应付账款"), true);
    account(db, {"6"}, QStringLiteral("损益"), false);
    account(db, {"6", "6001"}, QStringLiteral("主营业务收入"), true);

    item(db, {"02"}, QStringLiteral("往来单位"));
    item(db, {"02", "0201"}, QStringLiteral("客户甲"));
    item(db, {"02", "0202"}, QStringLiteral("客户乙"));
    item(db, {"03"}, QStringLiteral("部门"));
    item(db, {"03", "0301"}, QStringLiteral("销售部"));

    const QDate y2025(2025, 1, 1);
    const QDate y2024(2024, 1, 1);
    // The three amounts fill balance, debit and credit, the a1507 / a1508 / a1509 columns in the
    // table above.
    opening(db, {y2025, cash(), {}, {}, "1000", "300", "100"});
    opening(db, {y2025, petty(), {}, {}, "77"});
    opening(db, {y2025, receivableA(), customerA(), sales(), "100"});
    // A credit balance of 40 is stored as -40.
    opening(db, {y2025, receivableB(), customerB(), {}, "-40"});
    // Quantity 10 with 1 received, and nothing issued.
    opening(db, {y2025, stock(), {}, {}, "500", "0", "0", "10", "1", "0"});
    opening(db, {y2025, payable(), {}, {}, "-3000"});
    opening(db, {y2024, cash(), {}, {}, "800"});
    opening(db, {y2024, receivableA(), customerA(), {}, "60"});
    opening(db, {y2024, receivableB(), customerB(), {}, "-25"});
    opening(db, {y2024, stock(), {}, {}, "300", "0", "0", "6", "0", "0.5"});

    // This voucher falls before the previous-year period and the next two fall inside it, which
    // separates the previous-year totals from the previous-year openings.
    voucher(db, QStringLiteral("202403000001"), QDate(2024, 3, 15), {debit(cash(), "10"), credit(receivableB(), "10", customerB())});
    voucher(db, QStringLiteral("202404000001"), QDate(2024, 4, 20),
            {debit(revenue(), "60"), credit(stock(), "60", {}, {}, "1")});
    voucher(db, QStringLiteral("202405000001"), QDate(2024, 5, 10), {debit(cash(), "50"), credit(revenue(), "50")});
    voucher(db, QStringLiteral("202502000001"), QDate(2025, 2, 15), {debit(cash(), "200"), credit(revenue(), "200")});
    voucher(db, QStringLiteral("202503000001"), QDate(2025, 3, 31),
            {debit(revenue(), "100"), credit(stock(), "100", {}, {}, "2")});
    voucher(db, QStringLiteral("202504000001"), QDate(2025, 4, 10),
            {debit(receivableA(), "300", customerA(), sales()), credit(revenue(), "300")});
    // This voucher is voided; the next one is left unchecked.
    voucher(db, QStringLiteral("202505000001"), QDate(2025, 5, 20), {debit(cash(), "9999"), credit(revenue(), "9999")}, true);
    voucher(db, QStringLiteral("202506000001"), QDate(2025, 6, 5),
            {debit(stock(), "250", {}, {}, "5"), credit(payable(), "250")}, false, false);
    voucher(db, QStringLiteral("202506000002"), QDate(2025, 6, 30), {debit(cash(), "100"), credit(receivableB(), "100", customerB())});
    // This voucher falls after the period end and moves cash to the sibling 10011. A query that
    // matched 1001 as a code prefix or ignored the period end would pick it up.
    voucher(db, QStringLiteral("202507000001"), QDate(2025, 7, 2), {debit(petty(), "30"), credit(cash(), "30")});
}

} // namespace formulabook
