#pragma once
// Figures of an account subtree that the books and the statistics share: which rows belong to the
// subtree, and the opening figures of a period (the year's balance rows plus the entries of the
// year before the period). Only entries of valid vouchers (a0408=0) count; checked or not does not
// matter.

#include "common/money.h"

#include <QDate>
#include <QString>
#include <functional>

class Db;
class ScanRow;

// total += amount for the books and statistics: a total that would leave Money's range (at most
// 9,999,999,999,999.99) throws DbError ("合计超出金额范围…") instead of wrapping.
void addToTotal(Money &total, Money amount);

// The condition that selects the node `key` of a path-identifier column and its whole subtree:
// (column='key' or column like 'key┴%'). Only whole path segments match, so 1┴1001 never takes in
// 1┴10011. An empty key gives the empty text (no restriction). On the embedded store the prefix is
// written as a range, which its indexes can use.
QString pathSubtreeCondition(const Db &db, const QString &column, const QString &key);

// The same for one node alone: column='key'; empty for an empty key.
QString pathExactCondition(const QString &column, const QString &key);

// Sums of one account (and items) over the opening of a period.
struct AccountTotals {
    Money debit;    // a1508 + a0507
    Money credit;   // a1509 + a0508
    Money received; // a1511 + a0514
    Money issued;   // a1512 + a0515
    Money balance;  // a1507 + a1508 - a1509 + a0507 - a0508 (debit positive)
    Money quantity; // a1510 + a1511 - a1512 + a0514 - a0515
};

// Which rows the opening figures take.
struct AccountScope {
    QString cataid;
    QString itemid1; // empty: any item
    QString itemid2;
    bool subtree = true; // false: the account and items exactly, without their descendants
    QString anyItem{};   // besides: this item in either item column (empty: no such restriction)
};

// Opening figures of the period starting at t1: the balance rows of a15 dated within t1's year,
// then the entries of valid vouchers dated from 1 January of t1's year up to the day before t1.
// A book whose first year starts after 1 January keeps its balance rows on its start date; they
// count for that whole year. Throws DbError.
AccountTotals openingTotals(Db &db, const AccountScope &scope, const QDate &t1);

// The same figures account by account: fn gets each account of the scope that has balance rows of
// t1's year or entries of the year before t1, with its part of them; the balance rows' parts come
// first, an account may come once from each. Throws DbError.
void forEachAccountOpening(Db &db, const AccountScope &scope, const QDate &t1,
                           const std::function<void(const QString &account, const AccountTotals &totals)> &fn);

// The balance rows part alone, and the entries part alone (entries dated from..to inclusive).
AccountTotals balanceRowTotals(Db &db, const AccountScope &scope, int year);
AccountTotals entryTotals(Db &db, const AccountScope &scope, const QDate &from, const QDate &to);

// Where a statement over the scope's entries of valid vouchers dated from..to reads:
// "select … from " + tables + " where " + conditions. The conditions join a05 to a04 and test the
// void mark, the scope and the dates exactly.
struct EntrySource {
    QString tables;
    QString conditions;
    // The embedded store's reading through the entries of a range of voucher numbers for a period
    // of many vouchers: the period (first … last) that the range was taken from. Invalid otherwise.
    QDate first{};
    QDate last{};
};

// On the embedded store, whose planner has no statistics, the reading is chosen here. The scope's
// accounts that have entries are listed first, and the entries are read through them limited to
// the voucher numbers of the period's vouchers (from the lowest to the highest number dated in the
// period; the dates are still tested, so a number that disagrees with its date changes nothing).
// When the period has few vouchers (under 2,000) and fewer than that range has entries of the scope,
// the entries are read from the period's vouchers instead. Throws DbError.
EntrySource entrySource(Db &db, const AccountScope &scope, const QDate &from, const QDate &to);

// Runs "select " + columns + " from " + source on the embedded store and hands each row to fn with
// the part it belongs to. A source of many vouchers is read in two parts at once, cut at the first
// voucher number of the period's middle day: part 0 on this thread, part 1 on a second read-only
// connection in a second thread (fn must keep the parts apart; both come before this returns).
// Anything else is read in one part 0. False on other backends. Throws DbError.
bool scanEntriesInParts(Db &db, const EntrySource &source, const QString &columns,
                        const std::function<void(int part, const ScanRow &row)> &fn);

// The scope's conditions on a05 (account, item 1, item 2), each preceded by " and ".
QString entryScopeConditions(const Db &db, const AccountScope &scope);
// The same on the balance rows of a15 (a1503, a1504, a1505).
QString balanceScopeConditions(const Db &db, const AccountScope &scope);
