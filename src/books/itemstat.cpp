/*
 * Computes item statistics: one row per selected item (itemStatistics) or per item or item pair of
 * one account (cataItemStatistics), with opening balance, debits, credits and closing balance, and
 * for stock items the quantities and unit prices too. accountItemFigures is the common source: it
 * groups one account's balance rows and entries by the two item columns, putting the year's
 * balance rows and the entries before the start into the opening figures and the rest into the
 * period. The callers fold these groups into rows and skip all-zero rows; finishRows appends the
 * total row and numbers every row. findItemStatLayout serves the four layouts that results name by
 * layoutKey.
 */
#include "books/itemstat.h"

#include "books/accountbooks.h"
#include "books/accountstat.h"
#include "books/accountsums.h"
#include "books/bookentries.h"
#include "books/itembooks.h"
#include "masterdata/accounts.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Builds a layout with one text column per (caption, width, align) tuple; the letter 'R' gives
// right, 'C' centre and any other letter left alignment.
BookLayout statLayout(const char *key, std::initializer_list<std::tuple<const char16_t *, int, char>> columns)
{
    BookLayout layout;
    layout.key = QString::fromLatin1(key);
    for (const auto &[caption, width, align] : columns) {
        const BookAlign a = align == 'R' ? BookAlign::Right : align == 'C' ? BookAlign::Center : BookAlign::Left;
        layout.columns.append({QString::fromUtf16(caption), width, a, BookCell::Text});
    }
    return layout;
}

// The quantity columns that follow the names, model (规格型号) and unit.
const std::initializer_list<std::tuple<const char16_t *, int, char>> &quantityColumns()
{
    // The twelve columns follow the order figureCells writes for quantities: opening, received,
    // issued and closing, each as quantity, price and amount.
    static const std::initializer_list<std::tuple<const char16_t *, int, char>> columns = {
        {u"期初数量", 78, 'R'}, {u"价格", 58, 'R'},     {u"期初余额", 78, 'R'}, {u"收入数量", 78, 'R'},
        {u"价格", 58, 'R'},     {u"借方金额", 78, 'R'}, {u"发出数量", 78, 'R'}, {u"价格", 58, 'R'},
        {u"贷方金额", 78, 'R'}, {u"结存数量", 78, 'R'}, {u"价格", 58, 'R'},     {u"余额", 78, 'R'}};
    return columns;
}

const QHash<QString, BookLayout> &itemStatLayouts()
{
    // Built once on first use; the lambda fills the four layouts and keys them by their key
    // strings.
    static const QHash<QString, BookLayout> table = [] {
        QList<BookLayout> list = {
            statLayout("itemstat", {{u"序号", 34, 'C'}, {u"项目编码及名称", 180, 'L'}, {u"借/贷", 38, 'C'},
                                    {u"期初余额", 108, 'R'}, {u"借方金额", 108, 'R'}, {u"贷方金额", 108, 'R'},
                                    {u"借/贷", 38, 'C'}, {u"余额", 108, 'R'}}),
            statLayout("itemstatnum", {{u"序号", 34, 'C'}, {u"项目编码及名称", 130, 'L'}, {u"规格型号", 108, 'L'}, {u"计量", 34, 'C'}}),
            statLayout("item2stat", {{u"序号", 34, 'C'}, {u"项目编码及名称1", 180, 'L'}, {u"项目编码及名称2", 180, 'L'},
                                     {u"借/贷", 38, 'C'}, {u"期初余额", 108, 'R'}, {u"借方金额", 108, 'R'},
                                     {u"贷方金额", 108, 'R'}, {u"借/贷", 38, 'C'}, {u"余额", 108, 'R'}}),
            statLayout("item2statnum", {{u"序号", 34, 'C'}, {u"项目编码及名称1", 130, 'L'}, {u"项目编码及名称2", 130, 'L'},
                                        {u"规格型号", 108, 'L'}, {u"计量", 34, 'C'}}),
        };
        const BookLayout quantities = statLayout("", quantityColumns());
        // Indices 1 and 3 are the two "num" layouts, so their name columns are followed by the
        // twelve quantity columns; reordering the list would attach them to the wrong layouts.
        list[1].columns += quantities.columns;
        list[3].columns += quantities.columns;
        QHash<QString, BookLayout> byKey;
        for (const BookLayout &layout : list)
            byKey.insert(layout.key, layout);
        return byKey;
    }();
    return table;
}

// The figures of one row.
struct ItemFigures {
    Money bal;      // opening balance
    Money jf;       // debit of the period
    Money df;       // credit of the period
    Money quantity; // opening quantity
    Money received; // of the period
    Money issued;

    // Sums field by field through addToTotal; used both to merge groups and to build the total
    // row.
    void add(const ItemFigures &o)
    {
        addToTotal(bal, o.bal);
        addToTotal(jf, o.jf);
        addToTotal(df, o.df);
        addToTotal(quantity, o.quantity);
        addToTotal(received, o.received);
        addToTotal(issued, o.issued);
    }
    // A row whose six figures are all zero is left out of the statistics, though it still feeds
    // the total.
    bool isZero() const
    {
        return bal.isZero() && jf.isZero() && df.isZero() && quantity.isZero() && received.isZero() && issued.isZero();
    }
};

using ItemKey = std::pair<QString, QString>; // a0512/a1504, a0513/a1505

// The figures of the account's entries and balance rows in the scope, grouped by the two item
// columns.
QHash<ItemKey, ItemFigures> accountItemFigures(Db &db, const AccountScope &scope, const QDate &from, const QDate &to)
{
    QHash<ItemKey, ItemFigures> figures;
    // The balance rows are read for the whole calendar year of from, whatever to is.
    const int year = from.year();
    // Sums keep their column's name: amounts are read by the column they come from.
    db.forEach(QStringLiteral("select a1504,a1505,sum(a1507) as a1507,sum(a1508) as a1508,sum(a1509) as a1509,"
                              "sum(a1510) as a1510,sum(a1511) as a1511,sum(a1512) as a1512 from a15 where a1502>=")
                   + db.dateLiteral(QDate(year, 1, 1)) + QStringLiteral(" and a1502<=") + db.dateLiteral(QDate(year, 12, 31))
                   + balanceScopeConditions(db, scope) + QStringLiteral(" group by a1504,a1505"),
               [&](const DbRow &row) {
                   // Balance rows feed only the opening figures: amount = a1507 + a1508 − a1509
                   // and quantity = a1510 + a1511 − a1512; e.g. 100, 20 and 30 open at 90.
                   ItemFigures &f = figures[{row.text(0), row.text(1)}];
                   addToTotal(f.bal, row.money(2));
                   addToTotal(f.bal, row.money(3));
                   addToTotal(f.bal, -row.money(4));
                   addToTotal(f.quantity, row.money(5));
                   addToTotal(f.quantity, row.money(6));
                   addToTotal(f.quantity, -row.money(7));
               });
    // Reads the grouped entries of first..last; opening entries net debit minus credit and
    // received minus issued into the opening figures, while period entries keep the four sums
    // apart.
    const auto entries = [&](const QDate &first, const QDate &last, bool opening) {
        // An empty range reads nothing; this happens when from is 1 January, since the day before
        // falls in the previous year.
        if (first > last)
            return;
        const EntrySource source = entrySource(db, scope, first, last);
        db.forEach(QStringLiteral("select a0512,a0513,sum(a0507) as a0507,sum(a0508) as a0508,sum(a0514) as a0514,"
                                  "sum(a0515) as a0515 from ")
                       + source.tables
                       + QStringLiteral(" where ") + source.conditions + QStringLiteral(" group by a0512,a0513"),
                   [&](const DbRow &row) {
                       ItemFigures &f = figures[{row.text(0), row.text(1)}];
                       const Money debit = row.money(2);
                       const Money credit = row.money(3);
                       const Money received = row.money(4);
                       const Money issued = row.money(5);
                       if (opening) {
                           addToTotal(f.bal, debit);
                           addToTotal(f.bal, -credit);
                           addToTotal(f.quantity, received);
                           addToTotal(f.quantity, -issued);
                       } else {
                           addToTotal(f.jf, debit);
                           addToTotal(f.df, credit);
                           addToTotal(f.received, received);
                           addToTotal(f.issued, issued);
                       }
                   });
    };
    // Entries from 1 January up to the day before from join the opening, so an opening for 15
    // March includes 1 January to 14 March.
    entries(QDate(year, 1, 1), from.addDays(-1), true);
    entries(from, to, false);
    return figures;
}

QString priceText(Money amount, Money quantity)
{
    // Unit price as amount over quantity, e.g. 100 over 4 gives 25; when the division yields no
    // value, the text of a default Money stands in.
    return amount.divided(quantity).value_or(Money()).amountText();
}

// The figure cells after the names: amounts as direction and absolute amount, or the quantity
// columns with signed values and prices.
QStringList figureCells(const ItemFigures &f, bool quantities)
{
    // closing = opening + debit − credit, e.g. 100 + 50 − 30 = 120; the amount layout shows
    // opening and closing each as a direction text plus the absolute value.
    const Money closing = f.bal + f.jf - f.df;
    if (!quantities)
        return {bookDirectionText(f.bal), f.bal.abs().amountText(), f.jf.amountText(), f.df.amountText(),
                bookDirectionText(closing), closing.abs().amountText()};
    // Quantity layout keeps signed values in the order of quantityColumns; e.g. 10 + 5 − 3 = 12 on
    // hand, and a closing amount of 120 gives the price 10.
    const Money closingQuantity = f.quantity + f.received - f.issued;
    return {f.quantity.amountText(),        priceText(f.bal, f.quantity),  f.bal.amountText(),
            f.received.amountText(),        priceText(f.jf, f.received),   f.jf.amountText(),
            f.issued.amountText(),          priceText(f.df, f.issued),     f.df.amountText(),
            closingQuantity.amountText(),   priceText(closing, closingQuantity), closing.amountText()};
}

// Numbers the rows 1, 2, 3 … in b0 after appending the total row; nothing without rows.
void finishRows(ItemStatistics &result, const QStringList &totalNames, const ItemFigures &total, bool quantities)
{
    // Without item rows there is no total row either, so an empty statistic stays empty.
    if (result.rows.isEmpty())
        return;
    // The empty first cell is filled by the numbering below, so the total row gets the last
    // number, e.g. 4 after three item rows.
    result.rows.append(QStringList{QString()} + totalNames + figureCells(total, quantities));
    for (int i = 0; i < result.rows.size(); ++i)
        result.rows[i][0] = QString::number(i + 1);
}

// Accounts whose first or second item class (a1208, a1209) is the given class, in key order.
QStringList classAccounts(Db &db, const QString &classId)
{
    QStringList accounts;
    db.forEach(QStringLiteral("select a1202 from a12 where a1208=") + sqlText(classId) + QStringLiteral(" or a1209=")
                   + sqlText(classId) + QStringLiteral(" order by a1202"),
               [&](const DbRow &row) { accounts.append(row.text(0)); });
    return accounts;
}

} // namespace

const BookLayout *findItemStatLayout(const QString &key)
{
    // Null for an unknown key; the pointer refers into the static table and so stays valid.
    auto it = itemStatLayouts().constFind(key);
    return it == itemStatLayouts().constEnd() ? nullptr : &it.value();
}

ItemStatistics itemStatistics(Db &db, const QString &classId, const QString &condition, const QDate &from, const QDate &to)
{
    ItemStatistics result;
    // Whether the class item is stock chooses the quantity layout for every row; a class that
    // cannot be read counts as non-stock.
    const std::optional<BookItem> itemClass = readBookItem(db, classId);
    const bool stock = itemClass && itemClass->isStock();
    result.layoutKey = stock ? QStringLiteral("itemstatnum") : QStringLiteral("itemstat");

    std::vector<BookItem> items;
    // condition is spliced in as the whole where clause of the item query.
    db.forEach(QStringLiteral("select a1402,a1403,a1405,a1418,a1419 from a14 where ") + condition, [&](const DbRow &row) {
        BookItem item;
        item.id = row.text(0);
        item.code = row.text(1);
        item.name = row.text(2);
        item.unit = row.text(3);
        item.model = row.text(4);
        items.push_back(item);
    });
    // Sorting by code then key puts repeats of a key with the same code side by side, so unique,
    // which only compares neighbours, drops them and the rows come out in code order.
    std::sort(items.begin(), items.end(),
              [](const BookItem &a, const BookItem &b) { return std::tie(a.code, a.id) < std::tie(b.code, b.id); });
    items.erase(std::unique(items.begin(), items.end(), [](const BookItem &a, const BookItem &b) { return a.id == b.id; }),
                items.end());
    // itemCount counts the selected items, also those whose rows are later skipped as zero.
    result.itemCount = int(items.size());
    if (items.empty())
        return result;
    // Maps each selected key to its index in items and figures.
    QHash<QString, int> position;
    for (int i = 0; i < int(items.size()); ++i)
        position.insert(items[size_t(i)].id, i);

    // The selected items at or above a key, nearest first.
    const auto selectedAbove = [&](QString key, std::vector<int> &found) {
        // Walks from the key up through its ancestors by cutting at the last separator each time,
        // so three levels give the key, its parent and its grandparent; found keeps each index
        // once, so a search over both item columns lists an item once.
        while (!key.isEmpty()) {
            const int at = position.value(key, -1);
            if (at >= 0 && std::find(found.begin(), found.end(), at) == found.end())
                found.push_back(at);
            const qsizetype cut = key.lastIndexOf(pathSeparator());
            // A separator at the front, or none at all, ends the walk.
            if (cut <= 0)
                break;
            key.truncate(cut);
        }
    };

    // An entry counts once for an item, whichever item column (or both) names it or a descendant.
    std::vector<ItemFigures> figures(items.size());
    // Every account that carries the class contributes, with no item-class condition on the scope;
    // its groups are then matched against the selection.
    for (const QString &cataid : classAccounts(db, classId)) {
        const AccountScope scope{cataid, QString(), QString(), false};
        const QHash<ItemKey, ItemFigures> groups = accountItemFigures(db, scope, from, to);
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            std::vector<int> found;
            // Each group adds to every selected item at or above either of its items, so a
            // selected parent accumulates its children, and a pair naming one item in both columns
            // adds only once.
            selectedAbove(it.key().first, found);
            selectedAbove(it.key().second, found);
            for (int at : found)
                figures[size_t(at)].add(it.value());
        }
    }

    const ItemFullNames itemNames(db, {classId});
    ItemFigures total;
    for (int i = 0; i < int(items.size()); ++i) {
        const BookItem &item = items[size_t(i)];
        const ItemFigures &f = figures[size_t(i)];
        // Only items without a selected ancestor join the total, since their figures already
        // contain those of their selected descendants; adding both would count the children twice.
        const qsizetype cut = item.id.lastIndexOf(pathSeparator());
        std::vector<int> ancestors;
        if (cut > 0)
            selectedAbove(item.id.left(cut), ancestors);
        if (ancestors.empty())
            total.add(f);
        if (f.isZero())
            continue;
        // Names come from ItemFullNames over the class; stock rows add model and unit to match the
        // itemstatnum columns.
        QStringList names{itemNames(item.id)};
        if (stock)
            names << item.model << item.unit;
        result.rows.append(QStringList{QString()} + names + figureCells(f, stock));
    }
    // Stock totals pad the model and unit columns with empty cells so the total row lines up with
    // the item rows.
    finishRows(result, stock ? QStringList{statTotalCaption(), QString(), QString()} : QStringList{statTotalCaption()}, total,
               stock);
    return result;
}

ItemStatistics cataItemStatistics(Db &db, const QString &cataid, bool item1, bool item2, bool stock, const QDate &from,
                                  const QDate &to)
{
    ItemStatistics result;
    const bool both = item1 && item2;
    // Two chosen columns give the two-name layout and stock appends "num"; e.g. both columns with
    // stock give item2statnum.
    result.layoutKey = QString(both ? QStringLiteral("item2stat") : QStringLiteral("itemstat")) + (stock ? QStringLiteral("num") : QString());
    const std::optional<DbRow> account = db.queryOne(QStringLiteral("select a1208,a1209 from a12 where a1202=") + sqlText(cataid));
    // An unknown account, or one whose chosen columns carry no class, gives no rows and itemCount
    // 0 but keeps the layout key.
    if (!account)
        return result;
    const QString class1 = item1 ? account->text(0) : QString();
    const QString class2 = item2 ? account->text(1) : QString();
    if (class1.isEmpty() && class2.isEmpty())
        return result;

    // The scope holds the account and the class of each chosen column; an unchosen column passes
    // an empty class.
    const AccountScope scope{cataid, class1, class2, true};
    QHash<ItemKey, ItemFigures> combined;
    const QHash<ItemKey, ItemFigures> groups = accountItemFigures(db, scope, from, to);
    // Groups are rekeyed with the unchosen column blanked, so entries that differ only there merge
    // into one row; e.g. with item1 only, (A, X) and (A, Y) both become (A, empty).
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        combined[{item1 ? it.key().first : QString(), item2 ? it.key().second : QString()}].add(it.value());

    QHash<QString, BookItem> items;
    // Reads each item once and caches it; an empty key or an item that cannot be read yields a
    // default BookItem with an empty code and no stock attribute.
    const auto item = [&](const QString &id) -> const BookItem & {
        auto at = items.find(id);
        if (at == items.end())
            at = items.insert(id, id.isEmpty() ? BookItem{} : readBookItem(db, id).value_or(BookItem{}));
        return at.value();
    };
    std::vector<ItemKey> keys;
    for (auto it = combined.constBegin(); it != combined.constEnd(); ++it)
        keys.push_back(it.key());
    // Keys are ordered by sortItemPairs using the items' codes; itemCount counts every key, zero
    // rows included.
    bookentries::sortItemPairs(keys, [&](const QString &id) { return QString(item(id).code); });
    result.itemCount = int(keys.size());

    const ItemFullNames itemNames(db, {class1, class2});
    ItemFigures total;
    for (const ItemKey &key : keys) {
        const ItemFigures &f = combined.value(key);
        // Unlike itemStatistics, every key joins the total, since these keys do not nest.
        total.add(f);
        if (f.isZero())
            continue;
        QStringList names;
        if (both)
            names << itemNames(key.first) << itemNames(key.second);
        else
            names << itemNames(item1 ? key.first : key.second);
        if (stock) {
            // Model and unit come from the first item when it is stock or stands alone, otherwise
            // from the second; with item2 only, the blank first key reads as non-stock, so the
            // second item is used.
            const BookItem &stockItem = item(key.first).isStock() || key.second.isEmpty() ? item(key.first) : item(key.second);
            names << stockItem.model << stockItem.unit;
        }
        result.rows.append(QStringList{QString()} + names + figureCells(f, stock));
    }
    // The total names mirror the row names: the caption, an empty second name for pairs, and empty
    // model and unit cells for stock.
    QStringList totalNames{statTotalCaption()};
    if (both)
        totalNames << QString();
    if (stock)
        totalNames << QString() << QString();
    finishRows(result, totalNames, total, stock);
    return result;
}
