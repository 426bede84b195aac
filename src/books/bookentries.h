#pragma once
// The pieces the books share to read entries and write rows: a row writer over a BookSink, the
// period's entries of a scope in voucher-number order, read straight from the embedded store where
// it can, and the running sums of the month and year rows. Used by the account books and the item
// books; not part of any book's interface.

#include "app/worktable.h"
#include "books/accountbooks.h"
#include "books/accountsums.h"
#include "common/dates.h"
#include "common/money.h"
#include "storage/rowscan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>
#include <string>

namespace bookentries {

// Fills one new row of a book; a zero amount, an empty text and an invalid date leave their cell
// empty.
class RowWriter {
public:
    explicit RowWriter(BookSink &out) : m_table(out.table()), m_row(out.append()) {}

    RowWriter &number(int column, qint64 value)
    {
        m_table.setInteger(m_row, column, value);
        return *this;
    }
    RowWriter &date(int column, const QDate &value)
    {
        if (value.isValid())
            m_table.setDate(m_row, column, value);
        return *this;
    }
    RowWriter &text(int column, const QString &value)
    {
        if (!value.isEmpty())
            m_table.setText(m_row, column, value);
        return *this;
    }
    RowWriter &amount(int column, Money value)
    {
        if (!value.isZero())
            m_table.setMoney(m_row, column, value);
        return *this;
    }

private:
    WorkTable &m_table;
    int m_row;
};

// Orders pairs of item keys (first item, second item) by the first item's code and key, then the
// second's. codeOf(key) gives an item's code as a text of its own; all codes are read before sorting,
// so a lookup that fills a cache never moves what the comparison holds.
template <class Pairs, class CodeOf>
void sortItemPairs(Pairs &pairs, CodeOf codeOf)
{
    using Pair = typename Pairs::value_type;
    std::vector<std::pair<std::tuple<QString, QString, QString, QString>, Pair>> keyed;
    keyed.reserve(size_t(pairs.size()));
    for (const Pair &pair : pairs)
        keyed.push_back({{codeOf(pair.first), pair.first, codeOf(pair.second), pair.second}, pair});
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        pairs[i] = keyed[i].second;
}

// Runs a book into a working table: the rows are kept, the first one becomes current.
template <class Fill>
void intoTable(WorkTable &vt, Fill fill)
{
    WorkTable::UpdateBlock block(vt);
    vt.clear();
    BookSink out(vt);
    fill(out);
    vt.setCurrentRow(0);
}

int monthKey(const QDate &date);

// Entries of valid vouchers in the scope, dated t1..t2, in voucher-number order (entries of one
// voucher by their number).
QString periodEntries(Db &db, const AccountScope &scope, const QDate &t1, const QDate &t2, const QString &columns);

struct Entry {
    QDate date;
    QString no;
    QString note;
    QString opposite;
    QString settlement;
    QString bill;
    QString batch;
    QString item1; // a0512, a0513: read only when asked for
    QString item2;
    QString account; // a0505: read only for EntryExtra::Account
    Money debit;
    Money credit;
    Money received;
    Money issued;
};

// What a book reads besides a0402,a0503,a0504,a0506,a0507,a0508: nothing, the quantities
// a0514,a0515, the settlement texts a0509,a0510, the quantities and the batch number a0516, or the
// entry's account a0505.
enum class EntryExtra { None, Quantities, Settlement, QuantitiesAndBatch, Account };

// withItems: a0512,a0513 follow.
QString entryColumns(EntryExtra extra, bool withItems = false);

// A stored date read as DbRow::date reads it; the last one is kept, as entries come date after date.
class StoredDates {
public:
    QDate operator()(QByteArrayView bytes)
    {
        if (bytes != QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size()))) {
            m_bytes.assign(bytes.data(), size_t(bytes.size()));
            const QString text = QString::fromUtf8(bytes).trimmed();
            m_date = QDate::fromString(text.left(10), Qt::ISODate);
            if (!m_date.isValid())
                m_date = zqvstrtodate(text).value_or(QDate());
        }
        return m_date;
    }

private:
    std::string m_bytes; // keeps its capacity from row to row
    QDate m_date;
};

// A stored text; the same bytes as the last time give the same (shared) text, so the entries of one
// voucher hold its number and often its summary once. Texts that recur from entry to entry
// (summaries, account names, items) can be remembered too: up to `remembered` different texts are
// kept and handed out shared instead of being decoded again.
class StoredTexts {
public:
    // How many different texts readers of summaries, account names and items keep.
    static constexpr size_t kRecurring = 4096;

    explicit StoredTexts(size_t remembered = 0) : m_remembered(remembered) {}

    const QString &operator()(QByteArrayView bytes)
    {
        if (bytes != QByteArrayView(m_bytes.data(), qsizetype(m_bytes.size()))) {
            m_bytes.assign(bytes.data(), size_t(bytes.size()));
            m_text = decode(bytes);
        }
        return m_text;
    }
    // The same for a text read through Db.
    const QString &operator()(const QString &text)
    {
        if (text != m_text)
            m_text = text;
        return m_text;
    }

private:
    QString decode(QByteArrayView bytes);

    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view bytes) const { return std::hash<std::string_view>()(bytes); }
    };
    size_t m_remembered;
    std::unordered_map<std::string, QString, BytesHash, std::equal_to<>> m_known;
    std::string m_bytes;
    QString m_text;
};

// Hands the entries of the statement (selecting entryColumns(extra)) to fn in order, read straight
// from SQLite or the MariaDB client, amounts as their 1/10000. With ScanDelivery::Streamed fn gets
// each entry while a server still reads the next ones, and must not run statements on db.
void forEachEntry(Db &db, const QString &sql, EntryExtra extra, const std::function<void(const Entry &)> &fn,
                  bool withItems = false, ScanDelivery delivery = ScanDelivery::Buffered);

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

Sums yearSums(const AccountTotals &opening);

// Columns a detailed ledger carries after its nine. Each hook writes its cells into the row just
// made (before the next row is appended); entries come with their account.
class LedgerColumns {
public:
    virtual ~LedgerColumns() = default;
    virtual void openingRow(RowWriter &row) = 0;
    virtual void entryRow(const Entry &e, RowWriter &row) = 0;
    // The month is closed: "本月合计" first, then "本月累计".
    virtual void monthRow(RowWriter &row) = 0;
    virtual void yearRow(RowWriter &row) = 0;
    // Rows that follow the two month rows; `i` is the last row number given.
    virtual void afterMonth(BookSink &out, int &i) = 0;
};

// The detailed ledger of lookcatabook with extra columns.
void lookcatabook(Db &db, const AccountScope &scope, const QDate &t1, const QDate &t2, BookSink &out,
                  LedgerColumns *columns);

} // namespace bookentries
