/*
 * Builds the account books as rows of working tables: per-account ledgers with a running balance,
 * a quantity ledger, a month-by-month summary ledger, a chronological entry journal, and the cash
 * and bank journals. Each book writes an opening-balance row from openingTotals, then one row per
 * entry in date order while it keeps a running balance. After each month it writes a month-total
 * row and a year-to-date row. Rows go through BookSink, which with a receiver hands over full
 * batches; the WorkTable overloads wrap the BookSink ones through intoTable, and bookRowMark
 * classifies finished rows by their note text.
 */
#include "books/accountbooks.h"

#include "app/worktable.h"
#include "books/accountsums.h"
#include "books/bookentries.h"
#include "common/dates.h"
#include "masterdata/accounts.h"
#include "storage/db.h"
#include "storage/rowscan.h"

#include <QHash>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>
#include <map>
#include <optional>
#include <functional>
#include <utility>

QString bookAmountText(Money value)
{
    return value.amountText();
}

// The balance direction: "平" for zero, "借" when debits exceed credits (a positive balance), "贷"
// when the balance is negative. Rows pair it with the absolute balance.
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


BookSink::BookSink(WorkTable &table, Receiver receiver) : m_table(table), m_receiver(std::move(receiver))
{
    // With a receiver, the table stays inside one update for the sink's whole life, so views see a
    // reset for each batch instead of a signal for each row; the destructor closes the update.
    if (m_receiver)
        m_table.beginUpdate();
}

BookSink::~BookSink()
{
    if (m_receiver)
        m_table.endUpdate();
}

int BookSink::append()
{
    // Once the table holds kBatch rows, they go to the receiver and the table is emptied before
    // the next row is added. With a receiver the table therefore never holds more than kBatch
    // rows.
    if (m_receiver && m_table.rowCount() >= kBatch)
        finish();
    return m_table.append();
}

void BookSink::finish()
{
    // Without a receiver the rows stay in the table for the caller. An empty table is not handed
    // on, so a final finish right after a full batch sends nothing.
    if (!m_receiver || m_table.isEmpty())
        return;
    m_receiver(m_table);
    m_table.clear();
}

namespace {

using namespace bookentries;

int dayKey(const QDate &date)
{
    // Turns a day into one integer, so a change of day shows as a change of key; for example,
    // 2024-03-15 gives 20240315.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// year * 100 + month of a0402, computed by the backend.
QString monthKeyExpression(const Db &db)
{
    // On the Access kind the stored text is cut apart: for "2024-03-15", characters 1-4 give 2024
    // and characters 6-7 give 3, so the key is 202403. Other backends apply year() and month().
    if (db.kind() == BackendKind::Access)
        return QStringLiteral("(cast(substr(a0402,1,4) as integer)*100+cast(substr(a0402,6,2) as integer))");
    return QStringLiteral("(year(a0402)*100+month(a0402))");
}

// The month key of a stored a0402 as monthKeyExpression() computes it on the embedded store: the
// leading integers of its characters 1-4 and 6-7 (0 where there is none).
int storedMonthKey(QByteArrayView date)
{
    // Skips leading spaces and tabs, takes one sign, then reads digits up to the first non-digit;
    // a part with no digits gives 0. For example, "2024-03-15" gives 2024 * 100 + 3 = 202403, and
    // a short text such as "2024" gives 202400 because position 5 lies past its end.
    const auto leadingInteger = [&](qsizetype from, qsizetype length) {
        if (from >= date.size())
            return 0;
        QByteArrayView part = date.sliced(from, qMin(length, date.size() - from));
        while (!part.isEmpty() && (part.front() == ' ' || part.front() == '\t'))
            part = part.sliced(1);
        bool negative = false;
        if (!part.isEmpty() && (part.front() == '-' || part.front() == '+')) {
            negative = part.front() == '-';
            part = part.sliced(1);
        }
        int value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9')
                break;
            value = value * 10 + (c - '0');
        }
        return negative ? -value : value;
    };
    return leadingInteger(0, 4) * 100 + leadingInteger(5, 2);
}

// Where a layout shows the summary, debit and credit of its sum rows.
struct SumColumns {
    int note;
    int debit;
    int credit;
};

// The two rows closing a month: "本月合计" with the month's sums, "本月累计" with the year's so far,
// then the rows the extra columns add; `i` is the last row number given.
void addMonthRows(BookSink &out, int &i, SumColumns columns, const Sums &month, const Sums &year,
                  LedgerColumns *extra = nullptr)
{
    {
        RowWriter row(out);
        // Both rows take the next row numbers. i is advanced through the reference, so the
        // caller's numbering continues after them.
        row.number(0, ++i)
            .text(columns.note, QStringLiteral("本月合计"))
            .amount(columns.debit, month.debit)
            .amount(columns.credit, month.credit);
        if (extra)
            extra->monthRow(row);
    }
    {
        RowWriter row(out);
        row.number(0, ++i)
            .text(columns.note, QStringLiteral("本月累计"))
            .amount(columns.debit, year.debit)
            .amount(columns.credit, year.credit);
        if (extra)
            extra->yearRow(row);
    }
    // Extra columns may add rows of their own after the two month rows; these rows also number
    // through i.
    if (extra)
        extra->afterMonth(out, i);
}

} // namespace

void lookcatabook(Db &db, const QString &cataid, const QString &itemid1, const QString &itemid2, const QDate &t1,
                  const QDate &t2, WorkTable &tmpvt)
{
    intoTable(tmpvt, [&](BookSink &out) { lookcatabook(db, cataid, itemid1, itemid2, t1, t2, out); });
}

void lookcatabook(Db &db, const QString &cataid, const QString &itemid1, const QString &itemid2, const QDate &t1,
                  const QDate &t2, BookSink &out)
{
    bookentries::lookcatabook(db, AccountScope{cataid, itemid1, itemid2, true}, t1, t2, out, nullptr);
}

void bookentries::lookcatabook(Db &db, const AccountScope &scope, const QDate &t1, const QDate &t2, BookSink &out,
                               LedgerColumns *columns)
{
    // year starts from yearSums(opening) and grows as each month closes, so every 本月累计 row carries
    // those opening sums plus every closed month.
    const AccountTotals opening = openingTotals(db, scope, t1);
    Sums year = yearSums(opening);
    Money balance = opening.balance;
    {
        RowWriter row(out);
        // Opening row layout, shared with the entry rows: 0 number, 1 date, 3 note, 5 debit, 6
        // credit, 7 direction, 8 absolute balance. Columns 2 and 4 are filled only by entry rows.
        row.number(0, 1)
            .date(1, t1)
            .text(3, QStringLiteral("期初余额"))
            .amount(5, year.debit)
            .amount(6, year.credit)
            .text(7, bookDirectionText(balance))
            .amount(8, balance.abs());
        if (columns)
            columns->openingRow(row);
    }

    int i = 1;
    int month = 0;
    Sums monthSums;
    // The finished month is added into the year before the rows are written, so the 本月累计 row
    // already includes it.
    const auto closeMonth = [&] {
        year.add(monthSums);
        addMonthRows(out, i, {3, 5, 6}, monthSums, year, columns);
        monthSums = Sums();
    };
    const EntryExtra extra = columns ? EntryExtra::Account : EntryExtra::None;
    // The ledger's own rows run no statement, so its entries are read while they are written (a
    // server's as they stream in, the embedded store's on a second thread); extra columns may read
    // names.
    forEachEntry(db, periodEntries(db, scope, t1, t2, entryColumns(extra)), extra, [&](const Entry &e) {
        const int key = monthKey(e.date);
        // A month is closed when the first entry of a later month arrives. The very first entry
        // closes nothing, because month is still 0.
        if (month != 0 && key != month)
            closeMonth();
        month = key;
        monthSums.add(e);
        // The running balance is debit minus credit, and each entry row shows it after that
        // entry's own amounts.
        addToTotal(balance, e.debit);
        addToTotal(balance, -e.credit);
        RowWriter row(out);
        row.number(0, ++i)
            .date(1, e.date)
            .text(2, e.no)
            .text(3, e.note)
            .text(4, e.opposite)
            .amount(5, e.debit)
            .amount(6, e.credit)
            .text(7, bookDirectionText(balance))
            .amount(8, balance.abs());
        if (columns)
            columns->entryRow(e, row);
    }, false, columns ? ScanDelivery::Buffered : ScanDelivery::Overlapped);
    // The last month is closed only if at least one entry came, so an empty period yields only the
    // opening row.
    if (month != 0)
        closeMonth();
    // Hands the last, partial batch to the receiver, if there is one.
    out.finish();
}

void lookbook(Db &db, const QString &cataid, const QString &itemid1, const QString &itemid2, const QDate &d1,
              const QDate &d2, WorkTable &vtbook)
{
    // The whole fill is one table update, announced as a single reset when the block ends.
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
    // A zero opening balance leaves the direction blank, while entry rows write "平" for zero.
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
    // Sum rows are dated on the last day of the month of the latest entry; for example, entries up
    // to 2024-02-10 give 2024-02-29.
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
                     // latest is updated only after closeMonth, so the month being closed still
                     // dates its sum rows from its own entries. It restarts with each new month
                     // and otherwise keeps the greatest date seen.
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
                     // Unit prices are amount over quantity; where divided gives no value, the
                     // price is written as zero.
                     vtbook.setMoney(r, "price1", e.debit.divided(e.received).value_or(Money()));
                     vtbook.setMoney(r, "price2", e.credit.divided(e.issued).value_or(Money()));
                     vtbook.setMoney(r, "price3", balance.divided(quantity).value_or(Money()));
                 }, false, ScanDelivery::Overlapped);
    if (month != 0)
        closeMonth();
    // The opening row always exists, so row 0 is valid here.
    vtbook.setCurrentRow(0);
}

void lookzzcatabook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt)
{
    intoTable(tmpvt, [&](BookSink &out) { lookzzcatabook(db, cataid, t1, t2, out); });
}

void lookzzcatabook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, BookSink &out)
{
    const AccountScope scope{cataid, QString(), QString(), true};
    const AccountTotals opening = openingTotals(db, scope, t1);
    Sums year = yearSums(opening);
    Money balance = opening.balance;
    RowWriter(out)
        .number(0, 1)
        .date(1, t1)
        .text(2, QStringLiteral("期初余额"))
        .amount(3, year.debit)
        .amount(4, year.credit)
        .text(5, bookDirectionText(balance))
        .amount(6, balance.abs());

    // The ledger shows no entries, only each month's sums: the embedded store hands the entries over
    // as they come and they are summed here; a server sums them month by month itself.
    const EntrySource source = entrySource(db, scope, t1, t2);
    // Maps a month key (year * 100 + month) to its debit and credit sums. std::map keeps the keys
    // ascending, so months are written in date order whichever path filled it.
    std::map<int, std::pair<Money, Money>> months;
    // There is one map for each part index the scan passes, 0 and 1. The maps are merged after the
    // scan.
    std::map<int, std::pair<Money, Money>> partMonths[2];
    const bool scanned = scanEntriesInParts(db, source, QStringLiteral("a0402,a0507,a0508"), [&](int part, const ScanRow &row) {
        // The month key comes from the stored date text, computed the way monthKeyExpression does,
        // so both paths group entries into the same months.
        auto &sums = partMonths[part][storedMonthKey(row.text(0))];
        addToTotal(sums.first, Money::fromTicks(row.integer(1)));
        addToTotal(sums.second, Money::fromTicks(row.integer(2)));
    });
    if (scanned) {
        for (const auto &part : partMonths)
            for (const auto &[key, sums] : part) {
                auto &total = months[key];
                addToTotal(total.first, sums.first);
                addToTotal(total.second, sums.second);
            }
    } else {
        // When the scan does not run, the database groups by the same month expression and returns
        // one row per month.
        const QString month = monthKeyExpression(db);
        db.forEach(QStringLiteral("select ") + month + QStringLiteral(" as mk,sum(a0507) as a0507,sum(a0508) as a0508 from ")
                       + source.tables + QStringLiteral(" where ") + source.conditions + QStringLiteral(" group by ")
                       + month + QStringLiteral(" order by mk"),
                   [&](const DbRow &row) { months[int(row.integer(0))] = {row.money(1), row.money(2)}; });
    }
    int i = 1;
    for (const auto &[key, sums] : months) {
        const auto &[debit, credit] = sums;
        addToTotal(year.debit, debit);
        addToTotal(year.credit, credit);
        // The balance advances by whole months, so both month rows show the balance at the end of
        // the month.
        addToTotal(balance, debit);
        addToTotal(balance, -credit);
        // A key of 202403 gives 2024-03-01; both month rows are dated on the first of their month.
        const QDate first(key / 100, key % 100, 1);
        RowWriter(out)
            .number(0, ++i)
            .date(1, first)
            .text(2, QStringLiteral("本月合计"))
            .amount(3, debit)
            .amount(4, credit)
            .text(5, bookDirectionText(balance))
            .amount(6, balance.abs());
        RowWriter(out)
            .number(0, ++i)
            .date(1, first)
            .text(2, QStringLiteral("本月累计"))
            .amount(3, year.debit)
            .amount(4, year.credit)
            .text(5, bookDirectionText(balance))
            .amount(6, balance.abs());
    }
    out.finish();
}

void lookbtxsbook(Db &db, const QDate &t1, const QDate &t2, WorkTable &tmpvt)
{
    intoTable(tmpvt, [&](BookSink &out) { lookbtxsbook(db, t1, t2, out); });
}

void lookbtxsbook(Db &db, const QDate &t1, const QDate &t2, BookSink &out)
{
    // Each account's full name is made once per book, from the chart read first, so the entries can
    // be read while the rows are written (the embedded store's on a second thread, a server's as they
    // stream in). A server may match an id the chart does not hold byte for byte: from the first
    // such entry on, the entries are kept and written after the reading, when the server can be asked.
    const AccountFullNames chart(db);
    // On the Access kind the chart's answer is used even when it misses; on other backends a miss
    // is put to the server.
    const bool bytewise = db.kind() == BackendKind::Access;
    bool streaming = false;
    QHash<QString, QString> names;
    const auto fullName = [&](const QString &cataid) -> std::optional<QString> {
        auto it = names.constFind(cataid);
        if (it != names.constEnd())
            return it.value();
        bool missed = false;
        QString name = chart(cataid, &missed);
        // While the scan streams, a missed id defers its entry by returning nullopt instead of
        // querying. After the scan, getfullcataname is asked. Found names are cached, so each id
        // is looked up at most once.
        if (missed && !bytewise) {
            if (streaming)
                return std::nullopt;
            name = getfullcataname(db, cataid);
        }
        names.insert(cataid, name);
        return name;
    };
    // The entries come date by date and voucher by voucher. The stores would sort the whole period
    // again (MariaDB in a temporary table, the embedded store date by date) to put each voucher's
    // entries in order of their number; read through the date index they already come in date and
    // voucher order, and the few entries of one voucher are put in order here.
    const QString period = QStringLiteral(" where a0408=0 and a0401=a0503 and a0402>=") + db.dateLiteral(t1)
                           + QStringLiteral(" and a0402<=") + db.dateLiteral(t2);
    const QString columns = QStringLiteral("select a0402,a0503,a0501,a0505,a0504,a0507,a0508 from ");
    // On MySQL, straight_join keeps the join order as written; the other backends use a plain
    // join.
    const QString sql = columns + (db.kind() == BackendKind::MySql ? QStringLiteral("a04 straight_join a05") : QStringLiteral("a04,a05"))
                        + period + QStringLiteral(" order by a0402,a0401");
    int i = 0;
    struct DayEntry {
        QDate date;
        QString no;
        qint64 line = 0;
        QString cataid;
        QString note;
        Money debit;
        Money credit;
    };
    std::vector<DayEntry> later; // entries to write after the reading
    const auto writeEntry = [&](const DayEntry &e) {
        // Once one entry has been deferred, every later entry is deferred too, so the rows are
        // still written in reading order.
        const std::optional<QString> name = later.empty() ? fullName(e.cataid) : std::nullopt;
        if (!name) {
            later.push_back(e);
            return;
        }
        RowWriter(out)
            .number(0, ++i)
            .date(1, e.date)
            .text(2, e.no)
            .number(3, e.line)
            .text(4, *name)
            .text(5, e.note)
            .amount(6, e.debit)
            .amount(7, e.credit);
    };
    // One voucher's entries until the next voucher begins.
    std::vector<DayEntry> voucher;
    std::string voucherDate;
    std::string voucherNo;
    const auto writeVoucher = [&]() {
        // A voucher's entries are put in line order; stable_sort keeps entries with equal line
        // numbers in reading order.
        std::stable_sort(voucher.begin(), voucher.end(), [](const DayEntry &a, const DayEntry &b) { return a.line < b.line; });
        for (const DayEntry &e : voucher)
            writeEntry(e);
        voucher.clear();
    };
    StoredTexts numbers;
    StoredTexts accounts(StoredTexts::kRecurring);
    StoredTexts notes(StoredTexts::kRecurring);
    StoredDates dates;
    // take compares the raw bytes of the date and the number with those of the current voucher.
    // The first call flushes an empty voucher, which writes nothing.
    const auto take = [&](QByteArrayView date, QByteArrayView no, DayEntry entry) {
        // A voucher is its date and number together, as they are ordered.
        const std::string_view day(date.data(), size_t(date.size()));
        const std::string_view number(no.data(), size_t(no.size()));
        if (day != voucherDate || number != voucherNo) {
            writeVoucher();
            voucherDate.assign(day);
            voucherNo.assign(number);
        }
        voucher.push_back(std::move(entry));
    };
    // streaming is true only during scanRows, which is the window in which fullName defers entries
    // instead of querying.
    streaming = true;
    const bool scanned = scanRows(db, sql, [&](const ScanRow &row) {
        const QByteArrayView date = row.text(0);
        const QByteArrayView no = row.text(1);
        take(date, no,
             {dates(date), numbers(no), row.integer(2), accounts(row.text(3)), notes(row.text(4)), Money::fromTicks(row.integer(5)),
              Money::fromTicks(row.integer(6))});
    }, ScanDelivery::Overlapped);
    streaming = false;
    if (!scanned) {
        // Elsewhere the entries are collected first: the names are read on the same connection after
        // the result.
        std::vector<DayEntry> entries;
        db.forEach(sql, [&](const DbRow &row) {
            entries.push_back({row.date(0), numbers(row.text(1)), row.integer(2), accounts(row.text(3)), notes(row.text(4)),
                               row.money(5), row.money(6)});
        });
        for (DayEntry &e : entries) {
            // The fallback turns the date and the number back into bytes, so take groups vouchers
            // exactly as on the scan path.
            const QByteArray date = e.date.toString(Qt::ISODate).toUtf8();
            const QByteArray no = e.no.toUtf8();
            take(date, no, std::move(e));
        }
    }
    // Flushes the last voucher, then writes the deferred entries. std::exchange empties later
    // first, so writeEntry now resolves their names, with streaming false, and asks the server
    // where needed.
    writeVoucher();
    for (const DayEntry &e : std::exchange(later, {}))
        writeEntry(e);
    out.finish();
}

namespace {

// The cash and bank journals: opening row, entries, optional daily subtotals, month rows.
void journal(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, BookSink &out, bool bank)
{
    const AccountScope scope{cataid, QString(), QString(), true};
    const AccountTotals opening = openingTotals(db, scope, t1);
    Sums year = yearSums(opening);
    Money balance = opening.balance;
    // Column positions of the two layouts.
    const int note = bank ? 5 : 3;
    const int debitCol = bank ? 7 : 5;
    const int creditCol = bank ? 9 : 6;
    const int balanceCol = bank ? 11 : 7;
    // Journals show the signed balance and have no direction column.
    RowWriter(out)
        .number(0, 1)
        .date(1, t1)
        .text(note, QStringLiteral("期初余额"))
        .amount(debitCol, year.debit)
        .amount(creditCol, year.credit)
        .amount(balanceCol, balance);

    int i = 1;
    int month = 0;
    int day = 0;
    Sums monthSums;
    Sums daySums;
    const auto closeDay = [&] {
        RowWriter(out)
            .number(0, ++i)
            .text(note, QStringLiteral("日小计"))
            .amount(debitCol, daySums.debit)
            .amount(creditCol, daySums.credit)
            .amount(balanceCol, balance);
        daySums = Sums();
    };
    const auto closeMonth = [&] {
        year.add(monthSums);
        addMonthRows(out, i, {note, debitCol, creditCol}, monthSums, year);
        monthSums = Sums();
    };
    const EntryExtra extra = bank ? EntryExtra::Settlement : EntryExtra::None;
    forEachEntry(db, periodEntries(db, scope, t1, t2, entryColumns(extra)), extra, [&](const Entry &e) {
        const int mk = monthKey(e.date);
        const int dk = dayKey(e.date);
        // Cash journals close the day before the month, so a month's last daily subtotal comes
        // before its month rows. For example, entries on 03-31 and then 04-01 write 日小计 for 31
        // March, then March's two month rows, then the April entry.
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
        RowWriter row(out);
        row.number(0, ++i).date(1, e.date).text(2, e.no);
        if (bank) {
            row.text(3, e.settlement)
                .text(4, e.bill)
                .text(5, e.note)
                .text(6, e.opposite)
                .amount(7, e.debit)
                .amount(9, e.credit)
                .amount(11, balance);
        } else {
            row.text(3, e.note).text(4, e.opposite).amount(5, e.debit).amount(6, e.credit).amount(7, balance);
        }
    }, false, ScanDelivery::Overlapped);
    // Bank journals have no daily subtotals. With no entries, neither a subtotal nor month rows
    // are written.
    if (month != 0) {
        if (!bank)
            closeDay();
        closeMonth();
    }
    out.finish();
}

} // namespace

void lookcashbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt)
{
    intoTable(tmpvt, [&](BookSink &out) { journal(db, cataid, t1, t2, out, false); });
}

void lookcashbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, BookSink &out)
{
    journal(db, cataid, t1, t2, out, false);
}

void lookbankbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, WorkTable &tmpvt)
{
    intoTable(tmpvt, [&](BookSink &out) { journal(db, cataid, t1, t2, out, true); });
}

void lookbankbook(Db &db, const QString &cataid, const QDate &t1, const QDate &t2, BookSink &out)
{
    journal(db, cataid, t1, t2, out, true);
}

BookRowMark bookRowMark(const WorkTable &vtbk, int row, bool onlyB3)
{
    // A row outside the table gives None instead of an error; reading it with text() would throw
    // std::out_of_range.
    if (row < 0 || row >= vtbk.rowCount())
        return BookRowMark::None;
    // Rows are recognised by the note text in field b3 or, unless onlyB3 is set, in b5. A table
    // without the field reads it as empty text.
    const int b3 = vtbk.fieldIndex(QStringLiteral("b3"));
    const int b5 = onlyB3 ? -1 : vtbk.fieldIndex(QStringLiteral("b5"));
    const QString t3 = b3 >= 0 ? vtbk.text(row, b3) : QString();
    const QString t5 = b5 >= 0 ? vtbk.text(row, b5) : QString();
    const auto either = [&](const QString &text) { return t3 == text || t5 == text; };
    if (either(QStringLiteral("期初余额")))
        return BookRowMark::Opening;
    if (either(QStringLiteral("本月合计")) || either(QStringLiteral("本月累计")))
        return BookRowMark::MonthTotal;
    // The grand total is recognised in b3 only.
    if (t3 == QStringLiteral("总计："))
        return BookRowMark::GrandTotal;
    return BookRowMark::None;
}
