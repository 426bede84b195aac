/*
 * Reads voucher entries for the books. It builds select statements whose columns depend on an
 * EntryExtra, then scans their rows into one reused Entry that is passed to a callback. Text
 * columns are decoded through StoredTexts caches, so recurring summaries, opposite accounts, items
 * and batches are decoded once each. A row scan with scanRows is tried first; when it returns
 * false, the same statement is run through Db::forEach, which reads dates and money by type.
 */
#include "books/bookentries.h"

#include "storage/db.h"
#include "storage/rowscan.h"

namespace bookentries {

// Year and month as one sortable integer: year 1999, month 7 gives 199907.
int monthKey(const QDate &date)
{
    return date.year() * 100 + date.month();
}

QString StoredTexts::decode(QByteArrayView bytes)
{
    // m_remembered caps the cache; with 0, each call decodes afresh and never looks the text up.
    if (m_remembered == 0)
        return QString::fromUtf8(bytes);
    const std::string_view key(bytes.data(), size_t(bytes.size()));
    if (const auto known = m_known.find(key); known != m_known.end())
        return known->second;
    QString text = QString::fromUtf8(bytes);
    // Once the cache holds m_remembered texts, new texts are still decoded but not stored. The
    // stored key is an owned copy of the bytes.
    if (m_known.size() < m_remembered)
        m_known.emplace(std::string(key), text);
    return text;
}

// Entries of valid vouchers in the scope, dated t1..t2, in voucher-number order (entries of one
// voucher by their number).
QString periodEntries(Db &db, const AccountScope &scope, const QDate &t1, const QDate &t2, const QString &columns)
{
    const EntrySource source = entrySource(db, scope, t1, t2);
    return QStringLiteral("select ") + columns + QStringLiteral(" from ") + source.tables + QStringLiteral(" where ")
           + source.conditions + QStringLiteral(" order by a0503,a0501");
}

namespace {

QString extraColumns(EntryExtra extra)
{
    switch (extra) {
    case EntryExtra::None:
        break;
    case EntryExtra::Quantities:
        return QStringLiteral("a0402,a0503,a0504,a0506,a0507,a0508,a0514,a0515");
    case EntryExtra::Settlement:
        return QStringLiteral("a0402,a0503,a0504,a0506,a0507,a0508,a0509,a0510");
    case EntryExtra::QuantitiesAndBatch:
        return QStringLiteral("a0402,a0503,a0504,a0506,a0507,a0508,a0514,a0515,a0516");
    case EntryExtra::Account:
        return QStringLiteral("a0402,a0503,a0504,a0506,a0507,a0508,a0505");
    }
    // The six base columns, read at positions 0 … 5 as date, voucher number, summary, opposite
    // account, debit and credit. Each extra's list repeats them and adds its own columns from
    // position 6.
    return QStringLiteral("a0402,a0503,a0504,a0506,a0507,a0508");
}

} // namespace

QString entryColumns(EntryExtra extra, bool withItems)
{
    // The item columns come last, so their position depends on the extra. With Account, for
    // example, there are 7 columns, and a0512 and a0513 are read at positions 7 and 8.
    return extraColumns(extra) + (withItems ? QStringLiteral(",a0512,a0513") : QString());
}

void forEachEntry(Db &db, const QString &sql, EntryExtra extra, const std::function<void(const Entry &)> &fn,
                  bool withItems, ScanDelivery delivery)
{
    // Where the item columns are: after the columns of the extra.
    const int items = extra == EntryExtra::None ? 6 : extra == EntryExtra::QuantitiesAndBatch ? 9 : extra == EntryExtra::Account ? 7 : 8;
    // Summaries, opposite accounts, items and batches recur; voucher numbers change with each voucher.
    StoredTexts items1(StoredTexts::kRecurring);
    StoredTexts items2(StoredTexts::kRecurring);
    const bool quantities = extra == EntryExtra::Quantities || extra == EntryExtra::QuantitiesAndBatch;
    StoredDates dates;
    StoredTexts numbers;
    StoredTexts notes(StoredTexts::kRecurring);
    StoredTexts opposites(StoredTexts::kRecurring);
    StoredTexts batches(StoredTexts::kRecurring);
    StoredTexts accounts(StoredTexts::kRecurring);
    const bool account = extra == EntryExtra::Account;
    Entry e;
    // One Entry serves every row, and fields that this extra does not read are never assigned; fn
    // must copy whatever it keeps. The settlement and bill columns are decoded directly, without a
    // cache.
    const bool scanned = scanRows(db, sql, [&](const ScanRow &row) {
        e.date = dates(row.text(0));
        e.no = numbers(row.text(1));
        e.note = notes(row.text(2));
        e.opposite = opposites(row.text(3));
        // This scan delivers amounts as integer ticks, which Money::fromTicks turns back into
        // Money.
        e.debit = Money::fromTicks(row.integer(4));
        e.credit = Money::fromTicks(row.integer(5));
        if (quantities) {
            e.received = Money::fromTicks(row.integer(6));
            e.issued = Money::fromTicks(row.integer(7));
        } else if (extra == EntryExtra::Settlement) {
            e.settlement = QString::fromUtf8(row.text(6));
            e.bill = QString::fromUtf8(row.text(7));
        }
        if (extra == EntryExtra::QuantitiesAndBatch)
            e.batch = batches(row.text(8));
        if (account)
            e.account = accounts(row.text(6));
        if (withItems) {
            e.item1 = items1(row.text(items));
            e.item2 = items2(row.text(items + 1));
        }
        fn(e);
    }, delivery);
    // A false return means the scan did not run; the statement then goes through db.forEach.
    if (scanned)
        return;
    db.forEach(sql, [&](const DbRow &row) {
        // This path reads the date with row.date and does not use the StoredDates cache.
        e.date = row.date(0);
        e.no = numbers(row.text(1));
        e.note = notes(row.text(2));
        e.opposite = opposites(row.text(3));
        e.debit = row.money(4);
        e.credit = row.money(5);
        if (quantities) {
            e.received = row.money(6);
            e.issued = row.money(7);
        } else if (extra == EntryExtra::Settlement) {
            e.settlement = row.text(6);
            e.bill = row.text(7);
        }
        if (extra == EntryExtra::QuantitiesAndBatch)
            e.batch = batches(row.text(8));
        if (account)
            e.account = accounts(row.text(6));
        if (withItems) {
            e.item1 = items1(row.text(items));
            e.item2 = items2(row.text(items + 1));
        }
        fn(e);
    });
}

// Aggregate initialisation: the opening debit, credit, received and issued totals fill Sums in the
// order of its members.
Sums yearSums(const AccountTotals &opening)
{
    return {opening.debit, opening.credit, opening.received, opening.issued};
}

} // namespace bookentries
