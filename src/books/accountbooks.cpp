#include "books/accountbooks.h"

#include "app/worktable.h"
#include "books/accountsums.h"
#include "common/dates.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "storage/embeddedscan.h"

#include <QHash>
#include <functional>
#include <utility>

QString bookAmountText(Money value)
{
    return value.amountText();
}

QString bookDirectionText(Money balance)
{
    if (balance.isZero())
        return QStringLiteral("平");
    return balance > Money() ? QStringLiteral("借") : QStringLiteral("贷");
}

QString bookSignedText(Money balance)
{
    return balance.amountText();
}


namespace {

using Cells = std::initializer_list<std::pair<int, QString>>;

// Appends a row and fills the given columns (b0 … by position); the others stay empty.
void addRow(WorkTable &vt, Cells cells)
{
    const int row = vt.append();
    for (const auto &[column, text] : cells) {
        if (!text.isEmpty())
            vt.setText(row, column, text);
    }
}

int monthKey(const QDate &date)
{
    return date.year() * 100 + date.month();
}

int dayKey(const QDate &date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// Entries of valid vouchers in the scope, dated t1..t2, in voucher-number order (entries of one
// voucher by their number).
QString periodEntries(Db &db, const AccountScope &scope, const QDate &t1, const QDate &t2, const QString &columns)
{
    const EntrySource source = entrySource(db, scope, t1, t2);
    return QStringLiteral("select ") + columns + QStringLiteral(" from ") + source.tables + QStringLiteral(" where ")
           + source.conditions + QStringLiteral(" order by a0503,a0501");
}

// year * 100 + month of a0402, computed by the backend.
QString monthKeyExpression(const Db &db)
{
    if (db.kind() == BackendKind::Access)
        return QStringLiteral("(cast(substr(a0402,1,4) as integer)*100+cast(substr(a0402,6,2) as integer))");
    return QStringLiteral("(year(a0402)*100+month(a0402))");
}

struct Entry {
    QDate date;
    QString no;
    QString note;
    QString opposite;
    QString settlement;
    QString bill;
    Money debit;
    Money credit;
    Money received;
    Money issued;
};

// What a book reads besides a0402,a0503,a0504,a0506,a0507,a0508: the quantities a0514,a0515 or the
// settlement texts a0509,a0510.
enum class EntryExtra { Quantities, Settlement };

QString entryColumns(EntryExtra extra)
{
    return extra == EntryExtra::Quantities ? QStringLiteral("a0402,a0503,a0504,a0506,a0507,a0508,a0514,a0515")
                                           : QStringLiteral("a0402,a0503,a0504,a0506,a0507,a0508,a0509,a0510");
}

// A stored date read as DbRow::date reads it; the last one is kept, as entries come date after date.
class StoredDates {
public:
    QDate operator()(QByteArrayView bytes)
    {
        if (bytes != QByteArrayView(m_bytes)) {
            m_bytes = bytes.toByteArray();
            const QString text = QString::fromUtf8(bytes).trimmed();
            m_date = QDate::fromString(text.left(10), Qt::ISODate);
            if (!m_date.isValid())
                m_date = zqvstrtodate(text).value_or(QDate());
        }
        return m_date;
    }

private:
    QByteArray m_bytes;
    QDate m_date;
};

QString utf8Text(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

// Hands the entries of the statement (selecting entryColumns(extra)) to fn in order. On the embedded
// store the rows are read straight from SQLite, amounts as their stored 1/10000.
void forEachEntry(Db &db, const QString &sql, EntryExtra extra, const std::function<void(const Entry &)> &fn)
{
    StoredDates dates;
    const bool quantities = extra == EntryExtra::Quantities;
    const bool scanned = embeddedScan(db, sql, [&](const EmbeddedRow &row) {
        Entry e;
        e.date = dates(row.text(0));
        e.no = utf8Text(row.text(1));
        e.note = utf8Text(row.text(2));
        e.opposite = utf8Text(row.text(3));
        e.debit = Money::fromTicks(row.integer(4));
        e.credit = Money::fromTicks(row.integer(5));
        if (quantities) {
            e.received = Money::fromTicks(row.integer(6));
            e.issued = Money::fromTicks(row.integer(7));
        } else {
            e.settlement = utf8Text(row.text(6));
            e.bill = utf8Text(row.text(7));
        }
        fn(e);
    });
    if (scanned)
        return;
    db.forEach(sql, [&](const DbRow &row) {
        Entry e;
        e.date = row.date(0);
        e.no = row.text(1);
        e.note = row.text(2);
        e.opposite = row.text(3);
        e.debit = row.money(4);
        e.credit = row.money(5);
        if (quantities) {
            e.received = row.money(6);
            e.issued = row.money(7);
        } else {
            e.settlement = row.text(6);
            e.bill = row.text(7);
        }
        fn(e);
    });
}

// The date text of the last date asked for is kept: the entries of a book come date after date.
class DateTexts {
public:
    const QString &operator()(const QDate &date)
    {
        if (date != m_date) {
            m_date = date;
            m_text = dateText(date);
        }
        return m_text;
    }

private:
    QDate m_date;
    QString m_text;
};

struct Sums {
    Money debit;
    Money credit;
    Money received;
    Money issued;

    void add(const Entry &e)
    {
        addToTotal(debit, e.debit);
        addToTotal(credit, e.credit);
        addToTotal(received, e.received);
        addToTotal(issued, e.issued);
    }
    void add(const Sums &s)
    {
        addToTotal(debit, s.debit);
        addToTotal(credit, s.credit);
        addToTotal(received, s.received);
        addToTotal(issued, s.issued);
    }
};

Sums yearSums(const AccountTotals &opening)
{
    return {opening.debit, opening.credit, opening.received, opening.issued};
}

// Where a layout shows the summary, debit and credit of its sum rows.
struct SumColumns {
    int note;
    int debit;
    int credit;
};

// The two rows closing a month: "本月合计" with the month's sums, "本月累计" with the year's so far;
// `i` is the last row number given.
void addMonthRows(WorkTable &vt, int &i, SumColumns columns, const Sums &month, const Sums &year)
{
    addRow(vt, {{0, QString::number(++i)},
                {columns.note, QStringLiteral("本月合计")},
                {columns.debit, bookAmountText(month.debit)},
                {columns.credit, bookAmountText(month.credit)}});
    addRow(vt, {{0, QString::number(++i)},
                {columns.note, QStringLiteral("本月累计")},
                {columns.debit, bookAmountText(year.debit)},
                {columns.credit, bookAmountText(year.credit)}});
}

} // namespace

void lookcatabook(Db &db, const QString &cataid, const QString &itemid1, const QString &itemid2, const QDate &t1,
                  const QDate &t2, WorkTable &tmpvt)
{
    WorkTable::UpdateBlock block(tmpvt);
    tmpvt.clear();
    const AccountScope scope{cataid, itemid1, itemid2, true};
    const AccountTotals opening = openingTotals(db, scope, t1);
    Sums year = yearSums(opening);
    Money balance = opening.balance;
    addRow(tmpvt, {{0, QStringLiteral("1")},
                   {1, dateText(t1)},
                   {3, QStringLiteral("期初余额")},
                   {5, bookAmountText(year.debit)},
                   {6, bookAmountText(year.credit)},
                   {7, bookDirectionText(balance)},
                   {8, bookAmountText(balance.abs())}});

    int i = 1;
    int month = 0;
    Sums monthSums;
    DateTexts dateText;
    const auto closeMonth = [&] {
        year.add(monthSums);
        addMonthRows(tmpvt, i, {3, 5, 6}, monthSums, year);
        monthSums = Sums();
    };
    forEachEntry(db, periodEntries(db, scope, t1, t2, entryColumns(EntryExtra::Quantities)), EntryExtra::Quantities,
                 [&](const Entry &e) {
                     const int key = monthKey(e.date);
                     if (month != 0 && key != month)
                         closeMonth();
                     month = key;
                     monthSums.add(e);
                     addToTotal(balance, e.debit);
                     addToTotal(balance, -e.credit);
                     addRow(tmpvt, {{0, QString::number(++i)},
                                    {1, dateText(e.date)},
                                    {2, e.no},
                                    {3, e.note},
                                    {4, e.opposite},
                                    {5, bookAmountText(e.debit)},
                                    {6, bookAmountText(e.credit)},
                                    {7, bookDirectionText(balance)},
                                    {8, bookAmountText(balance.abs())}});
                 });
    if (month != 0)
        closeMonth();
    tmpvt.setCurrentRow(0);
}

void lookbook(Db &db, const QString &cataid, const QString &itemid1, const QString &itemid2, const QDate &d1,
              const QDate &d2, WorkTable &vtbook)
{
    WorkTable::UpdateBlock block(vtbook);
    vtbook.clear();
    const AccountScope scope{cataid, itemid1, itemid2, false};
    const AccountTotals opening = openingTotals(db, scope, d1);
    Sums year = yearSums(opening);
    Money balance = opening.balance;
    Money quantity = opening.quantity;

    int row = vtbook.append();
    vtbook.setDate(row, "date", d1);
    vtbook.setText(row, "note", QStringLiteral("期初余额"));
    vtbook.setText(row, "dorc", balance.isZero() ? QString() : bookDirectionText(balance));
    vtbook.setMoney(row, "mon1", year.debit);
    vtbook.setMoney(row, "mon2", year.credit);
    vtbook.setMoney(row, "num1", year.received);
    vtbook.setMoney(row, "num2", year.issued);
    vtbook.setMoney(row, "mon3", balance.abs());
    vtbook.setMoney(row, "num3", quantity);

    int month = 0;
    QDate latest;
    Sums monthSums;
    const auto sumRow = [&](const QString &note, const Sums &sums) {
        const int r = vtbook.append();
        vtbook.setDate(r, "date", QDate(latest.year(), latest.month(), latest.daysInMonth()));
        vtbook.setText(r, "note", note);
        vtbook.setMoney(r, "mon1", sums.debit);
        vtbook.setMoney(r, "mon2", sums.credit);
        vtbook.setMoney(r, "num1", sums.received);
        vtbook.setMoney(r, "num2", sums.issued);
    };
    const auto closeMonth = [&] {
        year.add(monthSums);
        sumRow(QStringLiteral("本月合计"), monthSums);
        sumRow(QStringLiteral("本月累计"), year);
        monthSums = Sums();
    };
    forEachEntry(db, periodEntries(db, scope, d1, d2, entryColumns(EntryExtra::Quantities)), EntryExtra::Quantities,
                 [&](const Entry &e) {
                     const int key = monthKey(e.date);
                     if (month != 0 && key != month)
                         closeMonth();
                     if (key != month || !latest.isValid() || e.date > latest)
                         latest = e.date;
                     month = key;
                     monthSums.add(e);
                     addToTotal(balance, e.debit);
                     addToTotal(balance, -e.credit);
                     addToTotal(quantity, e.received);
                     addToTotal(quantity, -e.issued);
                     const int r = vtbook.append();
                     vtbook.setDate(r, "date", e.date);
                     vtbook.setText(r, "no", e.no);
                     vtbook.setText(r, "note", e.note);
                     vtbook.setMoney(r, "mon1", e.debit);
                     vtbook.setMoney(r, "mon2", e.credit);
                     vtbook.setMoney(r, "num1", e.received);
                     vtbook.setMoney(r, "num2", e.issued);
                     vtbook.setText(r, "dorc", bookDirectionText(balance));
                     vtbook.setMoney(r, "mon3", balance.abs());
                     vtbook.setMoney(r, "num3", quantity);
                     vtbook.setMoney(r, "price1", e.debit.divided(e.received).value_or(Money()));
                     vtbook.setMoney(r, "price2", e.credit.divided(e.issued).value_or(Money()));
                     vtbook.setMoney(r, "price3", balance.divided(quantity).value_or(Money()));
                 });
    if (month != 0)
        closeMonth();
    vtbook.setCurrentRow(0);
}

void lookzzcatabook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt)
{
    WorkTable::UpdateBlock block(tmpvt);
    tmpvt.clear();
    const AccountScope scope{cataid, QString(), QString(), true};
    const AccountTotals opening = openingTotals(db, scope, t1);
    Sums year = yearSums(opening);
    Money balance = opening.balance;
    addRow(tmpvt, {{0, QStringLiteral("1")},
                   {1, dateText(t1)},
                   {2, QStringLiteral("期初余额")},
                   {3, bookAmountText(year.debit)},
                   {4, bookAmountText(year.credit)},
                   {5, bookDirectionText(balance)},
                   {6, bookAmountText(balance.abs())}});

    // The ledger shows no entries: the backend sums them month by month.
    const QString month = monthKeyExpression(db);
    const EntrySource source = entrySource(db, scope, t1, t2);
    const QString sql = QStringLiteral("select ") + month + QStringLiteral(" as mk,sum(a0507) as a0507,sum(a0508) as a0508 from ")
                        + source.tables + QStringLiteral(" where ") + source.conditions + QStringLiteral(" group by ") + month
                        + QStringLiteral(" order by mk");
    int i = 1;
    db.forEach(sql, [&](const DbRow &row) {
        const int key = int(row.integer(QStringLiteral("mk")));
        const Money debit = row.money(QStringLiteral("a0507"));
        const Money credit = row.money(QStringLiteral("a0508"));
        addToTotal(year.debit, debit);
        addToTotal(year.credit, credit);
        addToTotal(balance, debit);
        addToTotal(balance, -credit);
        const QString first = dateText(QDate(key / 100, key % 100, 1));
        addRow(tmpvt, {{0, QString::number(++i)},
                       {1, first},
                       {2, QStringLiteral("本月合计")},
                       {3, bookAmountText(debit)},
                       {4, bookAmountText(credit)},
                       {5, bookDirectionText(balance)},
                       {6, bookAmountText(balance.abs())}});
        addRow(tmpvt, {{0, QString::number(++i)},
                       {1, first},
                       {2, QStringLiteral("本月累计")},
                       {3, bookAmountText(year.debit)},
                       {4, bookAmountText(year.credit)},
                       {5, bookDirectionText(balance)},
                       {6, bookAmountText(balance.abs())}});
    });
    tmpvt.setCurrentRow(0);
}

void lookbtxsbook(Db &db, const QDate &t1, const QDate &t2, WorkTable &tmpvt)
{
    WorkTable::UpdateBlock block(tmpvt);
    tmpvt.clear();
    // Each account's full name is read once per book.
    QHash<QString, QString> names;
    const auto fullName = [&](const QString &cataid) {
        auto it = names.constFind(cataid);
        if (it != names.constEnd())
            return it.value();
        const QString name = getfullcataname(db, cataid);
        names.insert(cataid, name);
        return name;
    };
    // Entries are collected first: the names are read on the same connection after the result.
    struct DayEntry {
        QDate date;
        QString no;
        qint64 line = 0;
        QString cataid;
        QString note;
        Money debit;
        Money credit;
    };
    std::vector<DayEntry> entries;
    db.forEach(QStringLiteral("select a0402,a0503,a0501,a0505,a0504,a0507,a0508 from a04,a05 where a0408=0 and "
                              "a0401=a0503 and a0402>=")
                   + db.dateLiteral(t1) + QStringLiteral(" and a0402<=") + db.dateLiteral(t2)
                   + QStringLiteral(" order by a0402,a0401,a0501"),
               [&](const DbRow &row) {
                   entries.push_back({row.date(0), row.text(1), row.integer(2), row.text(3), row.text(4), row.money(5),
                                      row.money(6)});
               });
    int i = 0;
    DateTexts dateText;
    for (const DayEntry &e : entries) {
        addRow(tmpvt, {{0, QString::number(++i)},
                       {1, dateText(e.date)},
                       {2, e.no},
                       {3, QString::number(e.line)},
                       {4, fullName(e.cataid)},
                       {5, e.note},
                       {6, bookAmountText(e.debit)},
                       {7, bookAmountText(e.credit)}});
    }
    tmpvt.setCurrentRow(0);
}

namespace {

// The cash and bank journals: opening row, entries, optional daily subtotals, month rows.
void journal(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt, bool bank)
{
    WorkTable::UpdateBlock block(tmpvt);
    tmpvt.clear();
    const AccountScope scope{cataid, QString(), QString(), true};
    const AccountTotals opening = openingTotals(db, scope, t1);
    Sums year = yearSums(opening);
    Money balance = opening.balance;
    // Column positions of the two layouts.
    const int note = bank ? 5 : 3;
    const int debitCol = bank ? 7 : 5;
    const int creditCol = bank ? 9 : 6;
    const int balanceCol = bank ? 11 : 7;
    addRow(tmpvt, {{0, QStringLiteral("1")},
                   {1, dateText(t1)},
                   {note, QStringLiteral("期初余额")},
                   {debitCol, bookAmountText(year.debit)},
                   {creditCol, bookAmountText(year.credit)},
                   {balanceCol, bookSignedText(balance)}});

    int i = 1;
    int month = 0;
    int day = 0;
    Sums monthSums;
    Sums daySums;
    DateTexts dateText;
    const auto closeDay = [&] {
        addRow(tmpvt, {{0, QString::number(++i)},
                       {note, QStringLiteral("日小计")},
                       {debitCol, bookAmountText(daySums.debit)},
                       {creditCol, bookAmountText(daySums.credit)},
                       {balanceCol, bookSignedText(balance)}});
        daySums = Sums();
    };
    const auto closeMonth = [&] {
        year.add(monthSums);
        addMonthRows(tmpvt, i, {note, debitCol, creditCol}, monthSums, year);
        monthSums = Sums();
    };
    const EntryExtra extra = bank ? EntryExtra::Settlement : EntryExtra::Quantities;
    forEachEntry(db, periodEntries(db, scope, t1, t2, entryColumns(extra)), extra, [&](const Entry &e) {
        const int mk = monthKey(e.date);
        const int dk = dayKey(e.date);
        if (!bank && day != 0 && dk != day)
            closeDay();
        if (month != 0 && mk != month)
            closeMonth();
        day = dk;
        month = mk;
        addToTotal(balance, e.debit);
        addToTotal(balance, -e.credit);
        daySums.add(e);
        monthSums.add(e);
        if (bank) {
            addRow(tmpvt, {{0, QString::number(++i)},
                           {1, dateText(e.date)},
                           {2, e.no},
                           {3, e.settlement},
                           {4, e.bill},
                           {5, e.note},
                           {6, e.opposite},
                           {7, bookAmountText(e.debit)},
                           {9, bookAmountText(e.credit)},
                           {11, bookSignedText(balance)}});
        } else {
            addRow(tmpvt, {{0, QString::number(++i)},
                           {1, dateText(e.date)},
                           {2, e.no},
                           {3, e.note},
                           {4, e.opposite},
                           {5, bookAmountText(e.debit)},
                           {6, bookAmountText(e.credit)},
                           {7, bookSignedText(balance)}});
        }
    });
    if (month != 0) {
        if (!bank)
            closeDay();
        closeMonth();
    }
    tmpvt.setCurrentRow(0);
}

} // namespace

void lookcashbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt)
{
    journal(db, cataid, t1, t2, tmpvt, false);
}

void lookbankbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt)
{
    journal(db, cataid, t1, t2, tmpvt, true);
}

BookRowMark bookRowMark(const WorkTable &vtbk, int row, bool onlyB3)
{
    if (row < 0 || row >= vtbk.rowCount())
        return BookRowMark::None;
    const int b3 = vtbk.fieldIndex(QStringLiteral("b3"));
    const int b5 = onlyB3 ? -1 : vtbk.fieldIndex(QStringLiteral("b5"));
    const QString t3 = b3 >= 0 ? vtbk.text(row, b3) : QString();
    const QString t5 = b5 >= 0 ? vtbk.text(row, b5) : QString();
    const auto either = [&](const QString &text) { return t3 == text || t5 == text; };
    if (either(QStringLiteral("期初余额")))
        return BookRowMark::Opening;
    if (either(QStringLiteral("本月合计")) || either(QStringLiteral("本月累计")))
        return BookRowMark::MonthTotal;
    if (t3 == QStringLiteral("总计："))
        return BookRowMark::GrandTotal;
    return BookRowMark::None;
}
