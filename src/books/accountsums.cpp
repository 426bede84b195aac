#include "books/accountsums.h"

#include "storage/db.h"
#include "storage/rowscan.h"
#include "storage/sqltext.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

namespace {

QString separator()
{
    return QString(QChar(0x2534)); // ┴
}

QString afterSeparator()
{
    return QString(QChar(0x2535)); // the character after ┴: the upper bound of the subtree range
}

} // namespace

QString pathSubtreeCondition(const Db &db, const QString &column, const QString &key)
{
    if (key.isEmpty())
        return QString();
    if (db.kind() == BackendKind::Access) {
        // The embedded store compares texts by code point and uses an index for one range, not for LIKE
        // nor (without reading the rows) for an OR: [key, key┵) holds the node, its subtree and keys
        // like 1┴10021 beside 1┴1002, which the second part leaves out.
        return QStringLiteral("(") + column + QStringLiteral(">=") + sqlText(key) + QStringLiteral(" and ") + column
               + QLatin1Char('<') + sqlText(QString(key + afterSeparator())) + QStringLiteral(" and (") + column
               + QLatin1Char('=') + sqlText(key) + QStringLiteral(" or ") + column + QStringLiteral(">=")
               + sqlText(QString(key + separator())) + QStringLiteral("))");
    }
    return QStringLiteral("(") + column + QLatin1Char('=') + sqlText(key) + QStringLiteral(" or ") + column
           + sqlLikePrefix(QString(key + separator())) + QLatin1Char(')');
}

QString pathExactCondition(const QString &column, const QString &key)
{
    if (key.isEmpty())
        return QString();
    return column + QLatin1Char('=') + sqlText(key);
}

namespace {

QString scoped(const Db &db, const AccountScope &scope, const QString &column, const QString &key)
{
    const QString condition = scope.subtree ? pathSubtreeCondition(db, column, key) : pathExactCondition(column, key);
    return condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition;
}

// The item in either of two columns: " and (first or second)"; empty for no item.
QString eitherColumn(const Db &db, const AccountScope &scope, const QString &first, const QString &second)
{
    if (scope.anyItem.isEmpty())
        return QString();
    const auto condition = [&](const QString &column) {
        return scope.subtree ? pathSubtreeCondition(db, column, scope.anyItem) : pathExactCondition(column, scope.anyItem);
    };
    return QStringLiteral(" and (") + condition(first) + QStringLiteral(" or ") + condition(second) + QLatin1Char(')');
}

} // namespace

QString entryScopeConditions(const Db &db, const AccountScope &scope)
{
    return scoped(db, scope, QStringLiteral("a0505"), scope.cataid) + scoped(db, scope, QStringLiteral("a0512"), scope.itemid1)
           + scoped(db, scope, QStringLiteral("a0513"), scope.itemid2)
           + eitherColumn(db, scope, QStringLiteral("a0512"), QStringLiteral("a0513"));
}

QString balanceScopeConditions(const Db &db, const AccountScope &scope)
{
    return scoped(db, scope, QStringLiteral("a1503"), scope.cataid) + scoped(db, scope, QStringLiteral("a1504"), scope.itemid1)
           + scoped(db, scope, QStringLiteral("a1505"), scope.itemid2)
           + eitherColumn(db, scope, QStringLiteral("a1504"), QStringLiteral("a1505"));
}

void addToTotal(Money &total, Money amount)
{
    const std::optional<Money> sum = total.checkedAdd(amount);
    if (!sum)
        throw DbError(Money::totalOutOfRangeMessage(QStringLiteral("合计")));
    total = *sum;
}

namespace {

// The sums of a15 over the scope's balance rows of the year, grouped by `group` (nothing: one row);
// the columns: a1507, a1508, a1509, a1510, a1511, a1512 after the group's.
QString balanceRowSums(Db &db, const AccountScope &scope, int year, const QString &group)
{
    const QString select = group.isEmpty() ? QStringLiteral("select ") : QStringLiteral("select ") + group + QLatin1Char(',');
    return select
           + QStringLiteral("sum(a1507) as a1507,sum(a1508) as a1508,sum(a1509) as a1509,sum(a1510) as a1510,"
                            "sum(a1511) as a1511,sum(a1512) as a1512 from a15 where a1502>=")
           + db.dateLiteral(QDate(year, 1, 1)) + QStringLiteral(" and a1502<=") + db.dateLiteral(QDate(year, 12, 31))
           + balanceScopeConditions(db, scope) + (group.isEmpty() ? QString() : QStringLiteral(" group by ") + group);
}

AccountTotals balanceTotalsOf(const DbRow &row, int first)
{
    AccountTotals totals;
    const Money opening = row.money(first);
    totals.debit = row.money(first + 1);
    totals.credit = row.money(first + 2);
    totals.received = row.money(first + 4);
    totals.issued = row.money(first + 5);
    totals.balance = opening;
    addToTotal(totals.balance, totals.debit);
    addToTotal(totals.balance, -totals.credit);
    totals.quantity = row.money(first + 3);
    addToTotal(totals.quantity, totals.received);
    addToTotal(totals.quantity, -totals.issued);
    return totals;
}

} // namespace

AccountTotals balanceRowTotals(Db &db, const AccountScope &scope, int year)
{
    const std::optional<DbRow> row = db.queryOne(balanceRowSums(db, scope, year, QString()));
    return row ? balanceTotalsOf(*row, 0) : AccountTotals();
}

namespace {

// count(*) of a select, stopping at limit.
qint64 countUpTo(Db &db, const QString &select, qint64 limit)
{
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select count(*) as n from (") + select
                                                 + QStringLiteral(" limit ") + QString::number(limit) + QStringLiteral(") t"));
    return row ? row->integer(QStringLiteral("n")) : 0;
}

} // namespace

namespace {

// The scope's item conditions on a05, each preceded by " and ".
QString itemConditions(const Db &db, const AccountScope &scope)
{
    return scoped(db, scope, QStringLiteral("a0512"), scope.itemid1) + scoped(db, scope, QStringLiteral("a0513"), scope.itemid2)
           + eitherColumn(db, scope, QStringLiteral("a0512"), QStringLiteral("a0513"));
}

// The accounts of the scope that have entries: one index search per distinct key in the subtree's
// range (on the embedded store keys beside it, like 1┴10021 beside 1┴1002, are stepped over too;
// MariaDB skips from key to key through the index by account itself).
QStringList entryAccounts(Db &db, const AccountScope &scope)
{
    if (!scope.subtree)
        return {scope.cataid};
    if (db.kind() != BackendKind::Access) {
        QStringList accounts;
        db.forEach(QStringLiteral("select distinct a0505 from a05 where ") + pathSubtreeCondition(db, QStringLiteral("a0505"), scope.cataid),
                   [&](const DbRow &row) { accounts.append(row.text(0)); });
        return accounts;
    }
    const QString upper = sqlText(QString(scope.cataid + afterSeparator()));
    QStringList accounts;
    db.forEach(QStringLiteral("with recursive k(x) as (select min(a0505) from a05 where a0505>=") + sqlText(scope.cataid)
                   + QStringLiteral(" and a0505<") + upper
                   + QStringLiteral(" union all select (select min(a0505) from a05 where a0505>x and a0505<") + upper
                   + QStringLiteral(") from k where x is not null) select x from k where ")
                   + pathSubtreeCondition(db, QStringLiteral("x"), scope.cataid),
               [&](const DbRow &row) { accounts.append(row.text(0)); });
    return accounts;
}

// " and a0505=…" for one account, " and a0505 in (…)" for several.
QString accountCondition(const QStringList &accounts)
{
    if (accounts.size() == 1)
        return QStringLiteral(" and a0505=") + sqlText(accounts.front());
    QStringList quoted;
    quoted.reserve(accounts.size());
    for (const QString &account : accounts)
        quoted.append(sqlText(account));
    return QStringLiteral(" and a0505 in (") + quoted.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The lowest and highest number of the vouchers (void or not) dated by the condition. On the
// embedded store the dates are stepped through on a04_a0402, taking each date's first and last
// number, so only a few index searches per day are made. Empty texts when there is no voucher.
std::pair<QString, QString> voucherNumberRange(Db &db, const QString &lowerDate, const QString &upperDate)
{
    if (db.kind() != BackendKind::Access) {
        // MariaDB evaluates the stepping below slowly; grouped by date it takes each date's first and
        // last number from the date index itself.
        const std::optional<DbRow> row = db.queryOne(
            QStringLiteral("select min(lo) as lo,max(hi) as hi from (select min(a0401) as lo,max(a0401) as hi from a04 where a0402")
            + lowerDate + QStringLiteral(" and a0402") + upperDate + QStringLiteral(" group by a0402) d"));
        if (!row)
            return {};
        return {row->text(QStringLiteral("lo")), row->text(QStringLiteral("hi"))};
    }
    const std::optional<DbRow> row = db.queryOne(
        QStringLiteral("with recursive d(x) as (select min(a0402) from a04 where a0402") + lowerDate
        + QStringLiteral(" and a0402") + upperDate
        + QStringLiteral(" union all select (select min(a0402) from a04 where a0402>x and a0402") + upperDate
        + QStringLiteral(") from d where x is not null) select min((select min(a0401) from a04 where a0402=x)) as lo,"
                         "max((select max(a0401) from a04 where a0402=x)) as hi from d where x is not null"));
    if (!row)
        return {};
    return {row->text(QStringLiteral("lo")), row->text(QStringLiteral("hi"))};
}

// lowerDate and upperDate: the comparisons of a0402 with the period's bounds (">=#…#", "<=#…#"),
// which are the days first … last.
EntrySource entrySource(Db &db, const AccountScope &scope, const QString &lowerDate, const QString &upperDate,
                        const QDate &first, const QDate &last)
{
    const QString join = QStringLiteral("a0408=0 and a0401=a0503");
    const QString dates = QStringLiteral(" and a0402") + lowerDate + QStringLiteral(" and a0402") + upperDate;
    if (db.kind() == BackendKind::MySql && !scope.cataid.isEmpty()) {
        // MariaDB would start from the period's vouchers and look up each one's entries; the
        // account's entries of the period's voucher numbers, read through the index by account,
        // are far fewer. The accounts are named one by one: for a single account the index hands its
        // entries over in voucher order, with no sorting.
        const QStringList accounts = entryAccounts(db, scope);
        const auto [low, high] = voucherNumberRange(db, lowerDate, upperDate);
        if (accounts.isEmpty() || low.isEmpty())
            return {QStringLiteral("a05,a04"), join + QStringLiteral(" and 1=0")};
        return {QStringLiteral("a05 straight_join a04"),
                join + accountCondition(accounts) + itemConditions(db, scope) + QStringLiteral(" and a0503>=") + sqlText(low)
                    + QStringLiteral(" and a0503<=") + sqlText(high) + dates};
    }
    if (db.kind() != BackendKind::Access)
        return {QStringLiteral("a04,a05"), join + entryScopeConditions(db, scope) + dates};
    if (scope.cataid.isEmpty())
        return {QStringLiteral("a04 cross join a05"), join + entryScopeConditions(db, scope) + dates};

    const QStringList accounts = entryAccounts(db, scope);
    const auto [low, high] = voucherNumberRange(db, lowerDate, upperDate);
    if (accounts.isEmpty() || low.isEmpty())
        return {QStringLiteral("a05 cross join a04"), join + QStringLiteral(" and 1=0")};
    const QString entries = accountCondition(accounts) + QStringLiteral(" and a0503>=") + sqlText(low)
                            + QStringLiteral(" and a0503<=") + sqlText(high);
    const QString conditions = join + entries + itemConditions(db, scope) + dates;

    // Either way every row read costs one index search in the other table. Starting from the
    // vouchers pays when they are few and the entries in their number range more; a period of many
    // vouchers starts from the entries (their number range follows the period, so they are about as
    // many as the period has), and counting them would cost as much as reading them. Both counts
    // read an index only and stop early.
    constexpr qint64 kFewVouchers = 2000;
    const qint64 vouchers = countUpTo(db, QStringLiteral("select 1 from a04 where 1=1") + dates, kFewVouchers);
    if (vouchers >= kFewVouchers)
        return {QStringLiteral("a05 cross join a04"), conditions, first, last};
    const qint64 inRange = countUpTo(db, QStringLiteral("select 1 from a05 where 1=1") + entries, vouchers + 1);
    return {vouchers < inRange ? QStringLiteral("a04 cross join a05") : QStringLiteral("a05 cross join a04"), conditions};
}

} // namespace

EntrySource entrySource(Db &db, const AccountScope &scope, const QDate &from, const QDate &to)
{
    return entrySource(db, scope, QStringLiteral(">=") + db.dateLiteral(from), QStringLiteral("<=") + db.dateLiteral(to), from, to);
}

bool scanEntriesInParts(Db &db, const EntrySource &source, const QString &columns,
                        const std::function<void(int part, const ScanRow &row)> &fn)
{
    if (db.kind() != BackendKind::Access)
        return false;
    const QString select = QStringLiteral("select ") + columns + QStringLiteral(" from ") + source.tables
                           + QStringLiteral(" where ") + source.conditions;
    std::unique_ptr<SideReader> reader;
    QString cut;
    if (source.first.isValid() && source.first < source.last) {
        const QDate middle = source.first.addDays(source.first.daysTo(source.last) / 2 + 1);
        const std::optional<DbRow> row = db.queryOne(QStringLiteral("select min(a0401) as cut from a04 where a0402=(select min(a0402) "
                                                                    "from a04 where a0402>=")
                                                     + db.dateLiteral(middle) + QStringLiteral(" and a0402<=")
                                                     + db.dateLiteral(source.last) + QStringLiteral(")"));
        if (row && !row->text(0).isEmpty()) {
            cut = sqlText(row->text(0));
            reader = SideReader::open(db);
        }
    }
    if (!reader)
        return embeddedScan(db, select, [&](const ScanRow &row) { fn(0, row); });

    // Both parts keep every other condition, the number range included.
    runBeside([&] { embeddedScan(db, select + QStringLiteral(" and a0503<") + cut, [&](const ScanRow &row) { fn(0, row); }); },
              [&] { reader->scan(select + QStringLiteral(" and a0503>=") + cut, [&](const ScanRow &row) { fn(1, row); }); });
    return true;
}

namespace {

// The sums of the entries, grouped by `group` (nothing: one row); the columns: a0507, a0508,
// a0514, a0515 after the group's.
QString entrySums(const EntrySource &source, const QString &group)
{
    const QString select = group.isEmpty() ? QStringLiteral("select ") : QStringLiteral("select ") + group + QLatin1Char(',');
    return select + QStringLiteral("sum(a0507) as a0507,sum(a0508) as a0508,sum(a0514) as a0514,sum(a0515) as a0515 from ")
           + source.tables + QStringLiteral(" where ") + source.conditions
           + (group.isEmpty() ? QString() : QStringLiteral(" group by ") + group);
}

// The figures of entries summed to debit, credit, received and issued.
AccountTotals entryTotalsOf(Money debit, Money credit, Money received, Money issued)
{
    AccountTotals totals;
    totals.debit = debit;
    totals.credit = credit;
    totals.received = received;
    totals.issued = issued;
    addToTotal(totals.balance, debit);
    addToTotal(totals.balance, -credit);
    addToTotal(totals.quantity, received);
    addToTotal(totals.quantity, -issued);
    return totals;
}

AccountTotals entryTotalsOf(const DbRow &row, int first)
{
    return entryTotalsOf(row.money(first), row.money(first + 1), row.money(first + 2), row.money(first + 3));
}

AccountTotals sumEntries(Db &db, const EntrySource &source)
{
    // The embedded store sums the parts of a long period at once (a row each, from two threads) and
    // adds them here.
    Money parts[2][4];
    const bool scanned = scanEntriesInParts(db, source, QStringLiteral("sum(a0507),sum(a0508),sum(a0514),sum(a0515)"),
                                            [&](int part, const ScanRow &row) {
                                                for (int column = 0; column < 4; ++column)
                                                    parts[part][column] = Money::fromTicks(row.integer(column));
                                            });
    if (!scanned) {
        const std::optional<DbRow> row = db.queryOne(entrySums(source, QString()));
        return row ? entryTotalsOf(*row, 0) : AccountTotals();
    }
    for (int column = 0; column < 4; ++column)
        addToTotal(parts[0][column], parts[1][column]);
    return entryTotalsOf(parts[0][0], parts[0][1], parts[0][2], parts[0][3]);
}

// The entries of the year of t1 before t1.
EntrySource entriesBefore(Db &db, const AccountScope &scope, const QDate &t1)
{
    return entrySource(db, scope, QStringLiteral(">=") + db.dateLiteral(QDate(t1.year(), 1, 1)),
                       QStringLiteral("<") + db.dateLiteral(t1), QDate(t1.year(), 1, 1), t1.addDays(-1));
}

} // namespace

AccountTotals entryTotals(Db &db, const AccountScope &scope, const QDate &from, const QDate &to)
{
    if (from > to)
        return AccountTotals();
    return sumEntries(db, entrySource(db, scope, from, to));
}

AccountTotals openingTotals(Db &db, const AccountScope &scope, const QDate &t1)
{
    AccountTotals totals = balanceRowTotals(db, scope, t1.year());
    if (t1 == QDate(t1.year(), 1, 1))
        return totals;
    const AccountTotals before = sumEntries(db, entriesBefore(db, scope, t1));
    addToTotal(totals.debit, before.debit);
    addToTotal(totals.credit, before.credit);
    addToTotal(totals.received, before.received);
    addToTotal(totals.issued, before.issued);
    addToTotal(totals.balance, before.balance);
    addToTotal(totals.quantity, before.quantity);
    return totals;
}

void forEachAccountOpening(Db &db, const AccountScope &scope, const QDate &t1,
                           const std::function<void(const QString &account, const AccountTotals &totals)> &fn)
{
    db.forEach(balanceRowSums(db, scope, t1.year(), QStringLiteral("a1503")),
               [&](const DbRow &row) { fn(row.text(0), balanceTotalsOf(row, 1)); });
    if (t1 == QDate(t1.year(), 1, 1))
        return;
    db.forEach(entrySums(entriesBefore(db, scope, t1), QStringLiteral("a0505")),
               [&](const DbRow &row) { fn(row.text(0), entryTotalsOf(row, 1)); });
}
