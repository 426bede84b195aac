/*
 * Builds one small book, inside a single transaction, that both the item-book tests and the
 * command-line tests compare against. key turns slash-written paths into stored identifiers.
 * balance writes one a15 row for each account/item pair, and voucher writes an a04 header followed
 * by numbered a05 lines. fill expects the book's tables to exist already. kFrom and kTo are the
 * period every test uses unless it passes its own dates.
 */
#pragma once
// A small book for the item books and item statistics (header-only, so widget tests can use it).
//
// Items: class 01 客户 (往来) with 0101 甲公司 and 0102 乙公司; class 03 存货 (存货) with 0301 钢板
// (吨, Q235); class 05 部门 with 0501 行政部 and 0502 销售部.
// Accounts: 1001 库存现金; 1122 应收账款 (item 01); 1403 原材料 (item 03); 2203 预收账款 (item 01);
// 6001 主营业务收入; 6602 管理费用 ── 660201 差旅费 (items 05 and 01: two item classes).
// Balance rows dated 2015-03-01: 1122/0101 1,000; 2203/0101 300 credit; 1403/0301 2,000 for 10 吨.
// Vouchers (valid unless said):
//   201503000001 03-02  1122/0102 Dr 50                                 6001 Cr 50
//   201503000002 03-05  1122/0101 Dr 500                                6001 Cr 500
//   201503000003 03-10  voided: 1122/0101 Dr 999                        6001 Cr 999
//   201503000004 03-20  1001 Dr 200                                     2203/0101 Cr 200
//   201504000001 04-08  1001 Dr 300                                     1122/0101 Cr 300
//   201504000002 04-12  1403/0301 Dr 600, received 3, batch B01         1001 Cr 600
//   201504000003 04-20  660201/0501/0101 Dr 500                         1403/0301 Cr 500, issued 2, batch B02
//   201504000004 04-25  660201/0502/0102 Dr 100                         1001 Cr 100
// The period the tests use is 2015-03-15 … 2015-04-30.

#include "storage/db.h"
#include "support/bookrows.h"

#include <QDate>
#include <QString>

namespace itembookfixture {

// These must match the --from and --to dates that the command-line tests pass. Inline variables
// give a single object to every test file that includes this header.
inline const QDate kFrom(2015, 3, 15);
inline const QDate kTo(2015, 4, 30);

// Path identifiers written with "/" for "┴".
inline QString key(const char *path)
{
    return testbooks::pathOf(path);
}

// a1501 joins the account key and item key with '|', and a1503/a1504 hold the two keys separately.
// The opening amount is signed: "-300" on 2203 shows up in the books as a 300.00 credit. Quantity
// defaults to "0", so only the stock row carries one.
inline void balance(Db &db, const char *account, const char *item, const char *opening, const char *quantity = "0")
{
    testbooks::insertRow(db, QStringLiteral("a15"),
                         {{QStringLiteral("a1501"), key(account) + QLatin1Char('|') + key(item)},
                          {QStringLiteral("a1503"), key(account)},
                          {QStringLiteral("a1504"), key(item)},
                          {QStringLiteral("a1507"), QString::fromLatin1(opening)},
                          {QStringLiteral("a1510"), QString::fromLatin1(quantity)}});
}

// Defaults let an initializer stop after the credit amount. Because the fields are positional,
// {"1/1403","600","0","03/0301","","3","0","B01"} leaves item2 empty, receives 3 and sets batch
// B01.
struct Entry {
    const char *account;
    const char *debit;
    const char *credit;
    const char *item1 = "";
    const char *item2 = "";
    const char *received = "0";
    const char *issued = "0";
    const char *batch = "";
};

inline void voucher(Db &db, const char *no, const QDate &date, bool voided, const char *note, std::initializer_list<Entry> entries)
{
    const QString number = QString::fromLatin1(no);
    // The header stores the voucher number, the user "admin" and the voided flag as "1" or "0".
    // The same date is passed to the header and to every line.
    testbooks::insertRow(db, QStringLiteral("a04"),
                         {{QStringLiteral("a0401"), number},
                          {QStringLiteral("a0403"), QStringLiteral("admin")},
                          {QStringLiteral("a0408"), voided ? QStringLiteral("1") : QStringLiteral("0")}},
                         date);
    // Lines are numbered from 1, and a0502 joins the voucher number and line number, e.g.
    // "201503000001-2" for the second line.
    int line = 0;
    for (const Entry &e : entries) {
        ++line;
        testbooks::insertRow(db, QStringLiteral("a05"),
                             {{QStringLiteral("a0501"), QString::number(line)},
                              {QStringLiteral("a0502"), number + QLatin1Char('-') + QString::number(line)},
                              {QStringLiteral("a0503"), number},
                              {QStringLiteral("a0504"), QString::fromUtf8(note)},
                              {QStringLiteral("a0505"), key(e.account)},
                              {QStringLiteral("a0506"), QStringLiteral("对方")},
                              {QStringLiteral("a0507"), QString::fromLatin1(e.debit)},
                              {QStringLiteral("a0508"), QString::fromLatin1(e.credit)},
                              {QStringLiteral("a0512"), key(e.item1)},
                              {QStringLiteral("a0513"), key(e.item2)},
                              {QStringLiteral("a0514"), QString::fromLatin1(e.received)},
                              {QStringLiteral("a0515"), QString::fromLatin1(e.issued)},
                              {QStringLiteral("a0516"), QString::fromLatin1(e.batch)}},
                             date);
    }
}

// Fills a book that has its tables (and a11) already.
inline void fill(Db &db)
{
    // All inserts share one transaction, so a failed insert leaves no half-filled book behind.
    db.transaction([&] {
        using testbooks::insertAccount;
        using testbooks::insertItem;
        // The attribute numbers given here (2, 3, 4) are the item1type/item2type values the tests
        // pass for classes 01, 03 and 05. Unit and model are set only for the stock item.
        const auto item = [&](const char *parent, const char *code, const char *name, int attribute, bool detail,
                              const char *unit = "", const char *model = "") {
            insertItem(db, {.parent = key(parent),
                            .code = QString::fromLatin1(code),
                            .name = QString::fromUtf8(name),
                            .attribute = attribute,
                            .detail = detail,
                            .unit = QString::fromUtf8(unit),
                            .modelNo = QString::fromUtf8(model)});
        };
        // Each class is inserted before its items, and each item names its class as parent.
        item("", "01", "客户", 2, false);
        item("01", "0101", "甲公司", 2, true);
        item("01", "0102", "乙公司", 2, true);
        item("", "03", "存货", 3, false);
        item("03", "0301", "钢板", 3, true, "吨", "Q235");
        item("", "05", "部门", 4, false);
        item("05", "0501", "行政部", 4, true);
        item("05", "0502", "销售部", 4, true);

        // Unlike items and balances, an account's item1/item2 are stored as bare class codes, not
        // through key. The parent and code both come from the keyed path.
        const auto account = [&](const char *path, const char *name, bool detail, const char *item1 = "",
                                 const char *item2 = "") {
            const QString id = key(path);
            insertAccount(db, {.parent = testbooks::parentId(id),
                               .code = testbooks::codeOf(id),
                               .name = QString::fromUtf8(name),
                               .detail = detail,
                               .item1 = QString::fromLatin1(item1),
                               .item2 = QString::fromLatin1(item2)});
        };
        account("1", "资产", false);
        account("1/1001", "库存现金", true);
        account("1/1122", "应收账款", true, "01");
        account("1/1403", "原材料", true, "03");
        account("2", "负债", false);
        account("2/2203", "预收账款", true, "01");
        account("6", "损益", false);
        account("6/6001", "主营业务收入", true);
        account("6/6602", "管理费用", false);
        // This is the only account with two item classes, 05 first and 01 second, and it backs the
        // Item1, Item2 and Both ranges.
        account("6/6602/660201", "差旅费", true, "05", "01");

        balance(db, "1/1122", "01/0101", "1000");
        balance(db, "2/2203", "01/0101", "-300");
        balance(db, "1/1403", "03/0301", "2000", "10");

        voucher(db, "201503000001", QDate(2015, 3, 2), false, "赊销", {{"1/1122", "50", "0", "01/0102"}, {"6/6001", "0", "50"}});
        voucher(db, "201503000002", QDate(2015, 3, 5), false, "赊销", {{"1/1122", "500", "0", "01/0101"}, {"6/6001", "0", "500"}});
        // A voided voucher with an amount the tests can spot: 999 must appear in no balance or
        // total.
        voucher(db, "201503000003", QDate(2015, 3, 10), true, "作废", {{"1/1122", "999", "0", "01/0101"}, {"6/6001", "0", "999"}});
        // Dated 03-20, the start date of one statistics test, so it decides which side of the
        // opening balance an entry on the start date falls.
        voucher(db, "201503000004", QDate(2015, 3, 20), false, "预收", {{"1/1001", "200", "0"}, {"2/2203", "0", "200", "01/0101"}});
        voucher(db, "201504000001", QDate(2015, 4, 8), false, "收款", {{"1/1001", "300", "0"}, {"1/1122", "0", "300", "01/0101"}});
        voucher(db, "201504000002", QDate(2015, 4, 12), false, "采购",
                {{"1/1403", "600", "0", "03/0301", "", "3", "0", "B01"}, {"1/1001", "0", "600"}});
        // The debit line fills both item columns of 660201. The credit line issues 2 of the stock
        // item from batch B02.
        voucher(db, "201504000003", QDate(2015, 4, 20), false, "领用",
                {{"6/6602/660201", "500", "0", "05/0501", "01/0101"}, {"1/1403", "0", "500", "03/0301", "", "0", "2", "B02"}});
        voucher(db, "201504000004", QDate(2015, 4, 25), false, "差旅", {{"6/6602/660201", "100", "0", "05/0502", "01/0102"}, {"1/1001", "0", "100"}});
    });
}

} // namespace itembookfixture
