#include "books/itembooks.h"

#include "app/worktable.h"
#include "books/accountsums.h"
#include "books/bookentries.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

using namespace bookentries;

namespace {

std::optional<BookItem> bookItemOf(const std::optional<DbRow> &row)
{
    if (!row)
        return std::nullopt;
    BookItem item;
    item.id = row->text(QStringLiteral("a1402"));
    item.code = row->text(QStringLiteral("a1403"));
    item.name = row->text(QStringLiteral("a1405"));
    item.attribute = int(row->integer(QStringLiteral("a1406")));
    item.unit = row->text(QStringLiteral("a1418"));
    item.model = row->text(QStringLiteral("a1419"));
    item.level = int(row->integer(QStringLiteral("a1423")));
    item.detail = row->integer(QStringLiteral("a1424")) != 0;
    return item;
}

} // namespace

std::optional<BookItem> readBookItem(Db &db, const QString &itemid)
{
    return bookItemOf(db.queryOne(QStringLiteral("select * from a14 where a1402=") + sqlText(itemid)));
}

QString itemClassOf(const QString &itemid)
{
    return itemid.section(pathSeparator(), 0, 0);
}

QString bookItemText(const BookItem &item)
{
    QString text = item.code + QLatin1Char('_') + item.name + QLatin1Char('[') + itypeName(item.attribute) + QLatin1Char(']');
    if (item.isStock())
        text += QLatin1Char('[') + item.unit + QStringLiteral("][") + item.model + QLatin1Char(']');
    return text;
}

namespace {

// Where a layout puts the parts of a section's rows. Figures are four consecutive columns (debit,
// credit, direction, balance) in the amount layouts and nine (received, price, debit, issued,
// price, credit, quantity balance, price, balance) in the quantity layouts.
struct SectionColumns {
    bool quantities = false;
    int figures = 0;   // the first figure column
    int opposite = -1; // 对应科目
    int batch = -1;    // 批号
};

// What a section writes into every one of its rows (account or item names, the unit), by column.
using RowLabels = QList<std::pair<int, QString>>;

// A section's closing figures, which the grand total adds up.
struct SectionTotals {
    Sums year;
    Money balance;
    Money quantity;

    void add(const SectionTotals &o)
    {
        year.add(o.year);
        addToTotal(balance, o.balance);
        addToTotal(quantity, o.quantity);
    }
};

Money priceOf(Money amount, Money quantity)
{
    return amount.divided(quantity).value_or(Money());
}

class SectionWriter {
public:
    SectionWriter(BookSink &out, const SectionColumns &columns, int &number)
        : m_out(out), m_columns(columns), m_number(number)
    {
    }

    RowWriter row(const RowLabels &labels)
    {
        RowWriter writer(m_out);
        writer.number(0, ++m_number);
        for (const auto &[column, text] : labels)
            writer.text(column, text);
        return writer;
    }

    // Debit and credit (with quantities and their prices).
    void flows(RowWriter &row, const Sums &sums) const
    {
        const int f = m_columns.figures;
        if (!m_columns.quantities) {
            row.amount(f, sums.debit).amount(f + 1, sums.credit);
            return;
        }
        row.amount(f, sums.received)
            .amount(f + 1, priceOf(sums.debit, sums.received))
            .amount(f + 2, sums.debit)
            .amount(f + 3, sums.issued)
            .amount(f + 4, priceOf(sums.credit, sums.issued))
            .amount(f + 5, sums.credit);
    }

    // The balance: direction and absolute amount, or the signed quantity, its price and the signed
    // amount.
    void balance(RowWriter &row, Money balance, Money quantity) const
    {
        const int f = m_columns.figures;
        if (!m_columns.quantities) {
            row.text(f + 2, bookDirectionText(balance)).amount(f + 3, balance.abs());
            return;
        }
        row.amount(f + 6, quantity).amount(f + 7, priceOf(balance, quantity)).amount(f + 8, balance);
    }

private:
    BookSink &m_out;
    const SectionColumns &m_columns;
    int &m_number;
};

Sums entrySums(const Entry &e)
{
    return {e.debit, e.credit, e.received, e.issued};
}

// Hands a section's period entries, in voucher-number order, to a receiver.
using EntryFeed = std::function<void(const std::function<void(const Entry &)> &)>;

// One section: the opening row from `opening`, the entries `feed` gives and the month rows.
// Returns its closing figures.
SectionTotals writeSection(const AccountTotals &opening, const EntryFeed &feed, const QDate &t1, BookSink &out,
                           const SectionColumns &columns, const RowLabels &labels, int &number)
{
    SectionWriter writer(out, columns, number);
    SectionTotals totals{yearSums(opening), opening.balance, opening.quantity};
    {
        RowWriter row = writer.row(labels);
        row.date(1, t1).text(3, QStringLiteral("期初余额"));
        writer.flows(row, totals.year);
        writer.balance(row, totals.balance, totals.quantity);
    }

    int month = 0;
    Sums monthSums;
    const auto closeMonth = [&] {
        totals.year.add(monthSums);
        RowWriter monthRow = writer.row(labels);
        monthRow.text(3, QStringLiteral("本月合计"));
        writer.flows(monthRow, monthSums);
        RowWriter yearRow = writer.row(labels);
        yearRow.text(3, QStringLiteral("本月累计"));
        writer.flows(yearRow, totals.year);
        monthSums = Sums();
    };
    feed([&](const Entry &e) {
        const int key = monthKey(e.date);
        if (month != 0 && key != month)
            closeMonth();
        month = key;
        monthSums.add(e);
        addToTotal(totals.balance, e.debit);
        addToTotal(totals.balance, -e.credit);
        addToTotal(totals.quantity, e.received);
        addToTotal(totals.quantity, -e.issued);
        RowWriter row = writer.row(labels);
        row.date(1, e.date).text(2, e.no).text(3, e.note);
        if (columns.opposite >= 0)
            row.text(columns.opposite, e.opposite);
        if (columns.batch >= 0)
            row.text(columns.batch, e.batch);
        writer.flows(row, entrySums(e));
        writer.balance(row, totals.balance, totals.quantity);
    });
    if (month != 0)
        closeMonth();
    return totals;
}

EntryExtra extraOf(const SectionColumns &columns)
{
    return columns.quantities ? EntryExtra::QuantitiesAndBatch : EntryExtra::None;
}

// One section of a scope, read on its own.
SectionTotals itemSection(Db &db, const AccountScope &scope, const QDate &t1, const QDate &t2, BookSink &out,
                          const SectionColumns &columns, const RowLabels &labels, int &number)
{
    const EntryExtra extra = extraOf(columns);
    return writeSection(
        openingTotals(db, scope, t1),
        [&](const std::function<void(const Entry &)> &fn) {
            forEachEntry(db, periodEntries(db, scope, t1, t2, entryColumns(extra)), extra, fn);
        },
        t1, out, columns, labels, number);
}

// The row "总计：" adding the sections.
void cataitembooksum(BookSink &out, const SectionColumns &columns, const SectionTotals &totals, int &number)
{
    SectionWriter writer(out, columns, number);
    RowWriter row = writer.row({});
    row.text(3, QStringLiteral("总计："));
    writer.flows(row, totals.year);
    writer.balance(row, totals.balance, totals.quantity);
}

// Account key -> code, for ordering the sections.
QString accountCode(Db &db, const QString &cataid)
{
    const std::optional<DbRow> row = db.queryOne(QStringLiteral("select a1203 from a12 where a1202=") + sqlText(cataid));
    return row ? row->text(0) : QString();
}

// Whether the scope has a balance row in t1's year or an entry of a valid voucher from 1 January to t2.
bool scopeUsed(Db &db, const AccountScope &scope, const QDate &t1, const QDate &t2)
{
    const int year = t1.year();
    if (db.queryOne(QStringLiteral("select 1 from a15 where a1502>=") + db.dateLiteral(QDate(year, 1, 1))
                    + QStringLiteral(" and a1502<=") + db.dateLiteral(QDate(year, 12, 31)) + balanceScopeConditions(db, scope)
                    + QStringLiteral(" limit 1")))
        return true;
    const QDate from(year, 1, 1);
    if (from > t2)
        return false;
    const EntrySource source = entrySource(db, scope, from, t2);
    return db.queryOne(QStringLiteral("select 1 from ") + source.tables + QStringLiteral(" where ") + source.conditions
                       + QStringLiteral(" limit 1"))
        .has_value();
}

} // namespace

QStringList itemClassAccounts(Db &db, const QString &itemid)
{
    const QString itemClass = sqlText(itemClassOf(itemid));
    QStringList accounts;
    db.forEach(QStringLiteral("select a1202 from a12 where a1208=") + itemClass + QStringLiteral(" or a1209=") + itemClass
                   + QStringLiteral(" order by a1202"),
               [&](const DbRow &row) { accounts.append(row.text(0)); });
    return accounts;
}

QStringList itemBookAccounts(Db &db, const QString &itemid, const QDate &t1, const QDate &t2)
{
    QList<std::pair<QString, QString>> used; // code, key
    for (const QString &cataid : itemClassAccounts(db, itemid)) {
        AccountScope scope{cataid, QString(), QString(), false};
        scope.anyItem = itemid;
        if (scopeUsed(db, scope, t1, t2))
            used.append({accountCode(db, cataid), cataid});
    }
    std::sort(used.begin(), used.end());
    QStringList accounts;
    for (const auto &account : used)
        accounts.append(account.second);
    return accounts;
}

void lookitembook(Db &db, const QString &itemid, bool stock, const QDate &t1, const QDate &t2, BookSink &out)
{
    // "itembook": b4 会计科目, b5 借方金额 …; "itembooknum": b4 会计科目, b5 批号, b6 收入数量 …
    const SectionColumns columns = stock ? SectionColumns{true, 6, -1, 5} : SectionColumns{false, 5, -1, -1};
    const QStringList accounts = itemBookAccounts(db, itemid, t1, t2);
    if (accounts.isEmpty()) {
        out.finish();
        return;
    }
    int number = 0;
    SectionTotals total;
    for (const QString &cataid : accounts) {
        AccountScope scope{cataid, QString(), QString(), false};
        scope.anyItem = itemid;
        total.add(itemSection(db, scope, t1, t2, out, columns, {{4, getfullcataname(db, cataid)}}, number));
    }
    cataitembooksum(out, columns, total, number);
    out.finish();
}

void lookitembook(Db &db, const QString &itemid, bool stock, const QDate &t1, const QDate &t2, WorkTable &vtbk)
{
    intoTable(vtbk, [&](BookSink &out) { lookitembook(db, itemid, stock, t1, t2, out); });
}

void itemcatabook(Db &db, const QString &itemid, const QString &cataid, bool stock, const QDate &t1, const QDate &t2,
                  BookSink &out)
{
    // "itemcatabook": b4 借方金额 …; "itemcatabooknum": b4 批号, b5 收入数量 …
    const SectionColumns columns = stock ? SectionColumns{true, 5, -1, 4} : SectionColumns{false, 4, -1, -1};
    AccountScope scope{cataid, QString(), QString(), false};
    scope.anyItem = itemid;
    int number = 0;
    itemSection(db, scope, t1, t2, out, columns, {}, number);
    out.finish();
}

void itemcatabook(Db &db, const QString &itemid, const QString &cataid, bool stock, const QDate &t1, const QDate &t2,
                  WorkTable &vtbk)
{
    intoTable(vtbk, [&](BookSink &out) { itemcatabook(db, itemid, cataid, stock, t1, t2, out); });
}

QString cataItemBookLayoutKey(const CataItemBookOptions &options)
{
    const bool both = options.range == CataItemRange::Both;
    if (options.quantities())
        return both ? QStringLiteral("cataitemnum2") : QStringLiteral("cataitemnum1");
    return both ? QStringLiteral("cataitem2") : QStringLiteral("cataitem1");
}

namespace {

// One item combination of an account item book: a0512, a0513.
using ItemKey = std::pair<QString, QString>;

// What a section of the account item book starts from and holds: the opening figures and the
// period's entries of its item combination.
struct PairSection {
    AccountTotals opening;
    std::vector<Entry> entries;
};

void addTotals(AccountTotals &to, const AccountTotals &from)
{
    addToTotal(to.debit, from.debit);
    addToTotal(to.credit, from.credit);
    addToTotal(to.received, from.received);
    addToTotal(to.issued, from.issued);
    addToTotal(to.balance, from.balance);
    addToTotal(to.quantity, from.quantity);
}

// The account's item combinations within the chosen subtrees, each with its figures, read in a few
// statements whatever their number: the balance rows of t1's year and the entries of valid
// vouchers from 1 January to the day before t1, summed per combination, then the period's entries,
// handed to their combination in voucher-number order. A combination of the balance rows or of
// the entries up to t2 gets a section; a column outside the range is left empty.
QHash<ItemKey, PairSection> cataItemSections(Db &db, const QString &cataid, const CataItemBookOptions &options,
                                             const QDate &t1, const QDate &t2, EntryExtra extra)
{
    const AccountScope scope{cataid, options.usesItem1() ? options.itemid1 : QString(),
                             options.usesItem2() ? options.itemid2 : QString(), true};
    const auto keyOf = [&](const QString &item1, const QString &item2) {
        return ItemKey{options.usesItem1() ? item1 : QString(), options.usesItem2() ? item2 : QString()};
    };
    QHash<ItemKey, PairSection> sections;
    const int year = t1.year();
    // Sums keep their column's name: amounts are read by the column they come from.
    db.forEach(QStringLiteral("select a1504,a1505,sum(a1507) as a1507,sum(a1508) as a1508,sum(a1509) as a1509,"
                              "sum(a1510) as a1510,sum(a1511) as a1511,sum(a1512) as a1512 from a15 where a1502>=")
                   + db.dateLiteral(QDate(year, 1, 1)) + QStringLiteral(" and a1502<=") + db.dateLiteral(QDate(year, 12, 31))
                   + balanceScopeConditions(db, scope) + QStringLiteral(" group by a1504,a1505"),
               [&](const DbRow &row) {
                   AccountTotals rowTotals;
                   rowTotals.debit = row.money(3);
                   rowTotals.credit = row.money(4);
                   rowTotals.received = row.money(6);
                   rowTotals.issued = row.money(7);
                   rowTotals.balance = row.money(2);
                   addToTotal(rowTotals.balance, rowTotals.debit);
                   addToTotal(rowTotals.balance, -rowTotals.credit);
                   rowTotals.quantity = row.money(5);
                   addToTotal(rowTotals.quantity, rowTotals.received);
                   addToTotal(rowTotals.quantity, -rowTotals.issued);
                   addTotals(sections[keyOf(row.text(0), row.text(1))].opening, rowTotals);
               });
    const QDate yearStart(year, 1, 1);
    if (yearStart < t1) {
        const EntrySource source = entrySource(db, scope, yearStart, t1.addDays(-1));
        db.forEach(QStringLiteral("select a0512,a0513,sum(a0507) as a0507,sum(a0508) as a0508,sum(a0514) as a0514,"
                                  "sum(a0515) as a0515 from ")
                       + source.tables + QStringLiteral(" where ") + source.conditions + QStringLiteral(" group by a0512,a0513"),
                   [&](const DbRow &row) {
                       AccountTotals before;
                       before.debit = row.money(2);
                       before.credit = row.money(3);
                       before.received = row.money(4);
                       before.issued = row.money(5);
                       addToTotal(before.balance, before.debit);
                       addToTotal(before.balance, -before.credit);
                       addToTotal(before.quantity, before.received);
                       addToTotal(before.quantity, -before.issued);
                       addTotals(sections[keyOf(row.text(0), row.text(1))].opening, before);
                   });
    }
    if (t1 <= t2) {
        forEachEntry(
            db, periodEntries(db, scope, t1, t2, entryColumns(extra, true)), extra,
            [&](const Entry &e) { sections[keyOf(e.item1, e.item2)].entries.push_back(e); }, true, ScanDelivery::Overlapped);
    }
    return sections;
}

// Item key -> code, full name and unit, from the branches of the book's item classes read once.
class ItemNames {
public:
    ItemNames(Db &db, const QStringList &classes) : m_rows(db, classes) {}

    const BookItem &item(const QString &id)
    {
        auto it = m_items.find(id);
        if (it == m_items.end())
            it = m_items.insert(id, id.isEmpty() ? BookItem{} : bookItemOf(m_rows.row(id)).value_or(BookItem{}));
        return it.value();
    }
    QString fullName(const QString &id)
    {
        if (id.isEmpty())
            return QString();
        auto it = m_names.find(id);
        if (it == m_names.end())
            it = m_names.insert(id, m_rows(id));
        return it.value();
    }

private:
    ItemFullNames m_rows;
    QHash<QString, BookItem> m_items;
    QHash<QString, QString> m_names;
};

} // namespace

void cataitembook(Db &db, const QString &cataid, const CataItemBookOptions &options, const QDate &t1, const QDate &t2,
                  BookSink &out)
{
    const bool both = options.range == CataItemRange::Both;
    // "cataitem1": b4 辅助项目, b5 对应科目, b6 借方金额 …; "cataitem2": b4/b5 辅助项目1/2, b6 对应科目,
    // b7 借方金额 …; "cataitemnum1": b4 辅助项目, b5 计量, b6 批号, b7 收入数量 …; "cataitemnum2": b4/b5,
    // b6 计量, b7 批号, b8 收入数量 …
    SectionColumns columns;
    if (options.quantities())
        columns = both ? SectionColumns{true, 8, -1, 7} : SectionColumns{true, 7, -1, 6};
    else
        columns = both ? SectionColumns{false, 7, 6, -1} : SectionColumns{false, 6, 5, -1};

    const QHash<ItemKey, PairSection> sections = cataItemSections(db, cataid, options, t1, t2, extraOf(columns));
    if (sections.isEmpty()) {
        out.finish();
        return;
    }
    ItemNames items(db, {options.usesItem1() ? options.itemid1 : QString(), options.usesItem2() ? options.itemid2 : QString()});
    QList<ItemKey> pairs = sections.keys();
    sortItemPairs(pairs, [&](const QString &id) { return QString(items.item(id).code); });

    int number = 0;
    SectionTotals total;
    for (const ItemKey &pair : pairs) {
        RowLabels labels;
        if (both)
            labels = {{4, items.fullName(pair.first)}, {5, items.fullName(pair.second)}};
        else
            labels = {{4, items.fullName(pair.second.isEmpty() ? pair.first : pair.second)}};
        if (columns.quantities) {
            QString unit;
            if (options.usesItem1() && options.item1type == kStockAttribute)
                unit = items.item(pair.first).unit;
            if (options.usesItem2() && options.item2type == kStockAttribute)
                unit = items.item(pair.second).unit;
            labels.append({both ? 6 : 5, unit});
        }
        const PairSection &section = sections[pair];
        const EntryFeed feed = [&](const std::function<void(const Entry &)> &fn) {
            for (const Entry &e : section.entries)
                fn(e);
        };
        total.add(writeSection(section.opening, feed, t1, out, columns, labels, number));
    }
    cataitembooksum(out, columns, total, number);
    out.finish();
}

void cataitembook(Db &db, const QString &cataid, const CataItemBookOptions &options, const QDate &t1, const QDate &t2,
                  WorkTable &vtbk)
{
    intoTable(vtbk, [&](BookSink &out) { cataitembook(db, cataid, options, t1, t2, out); });
}
