#include "books/accountstat.h"

#include "app/datamodule.h"
#include "app/prompter.h"
#include "app/session.h"
#include "app/worktable.h"
#include "app/worktablemodel.h"
#include "books/bookprint.h"
#include "books/accountsums.h"
#include "books/aging.h"
#include "books/bkageopt.h"
#include "books/itemstat.h"
#include "books/statitemopt.h"
#include "common/dates.h"
#include "masterdata/accounts.h"
#include "masterdata/catafilter.h"
#include "masterdata/itemfilter.h"
#include "output/gridexport.h"
#include "storage/db.h"
#include "storage/rowscan.h"
#include "storage/sqltext.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

const QString kCatastat = QStringLiteral("catastat");

QString directionOf(Money balance)
{
    if (balance > Money())
        return QStringLiteral("借");
    if (balance < Money())
        return QStringLiteral("贷");
    return QStringLiteral("平");
}

struct Figures {
    Money bal; // opening balance
    Money jf;  // debit of the period
    Money df;  // credit of the period

    Figures &operator+=(const Figures &o)
    {
        addToTotal(bal, o.bal);
        addToTotal(jf, o.jf);
        addToTotal(df, o.df);
        return *this;
    }
    bool isZero() const { return bal.isZero() && jf.isZero() && df.isZero(); }
};

// b1 … b7 of a row; b0 stays empty until the rows are numbered.
QStringList rowCells(const QString &name, const Figures &f)
{
    const Money closing = f.bal + f.jf - f.df;
    return {QString(),         name,         directionOf(f.bal), f.bal.abs().amountText(),
            f.jf.amountText(), f.df.amountText(), directionOf(closing), closing.abs().amountText()};
}

// The chart read once: accounts by path identifier, parents by their links.
class Chart {
public:
    struct Account {
        QString id;
        QString code;
        QString name;
        int level = 0;
        int parent = -1; // position of the parent account; -1 for a root or a missing parent
    };

    explicit Chart(Db &db)
    {
        QStringList parentIds;
        db.forEach(QStringLiteral("select a1201,a1202,a1203,a1205,a1206 from a12"), [&](const DbRow &row) {
            Account account;
            account.id = row.text(QStringLiteral("a1202"));
            account.code = row.text(QStringLiteral("a1203"));
            account.name = row.text(QStringLiteral("a1205"));
            account.level = int(row.integer(QStringLiteral("a1206")));
            if (m_byId.contains(account.id))
                return;
            m_byId.insert(account.id, int(m_accounts.size()));
            m_accounts.push_back(account);
            parentIds.append(row.text(QStringLiteral("a1201")));
        });
        for (int i = 0; i < int(m_accounts.size()); ++i) {
            const int parent = parentIds[i].isEmpty() ? -1 : m_byId.value(parentIds[i], -1);
            m_accounts[size_t(i)].parent = parent == i ? -1 : parent;
        }
    }

    int size() const { return int(m_accounts.size()); }
    const Account &at(int index) const { return m_accounts[size_t(index)]; }
    int indexOf(const QString &id) const { return m_byId.value(id, -1); }

    // The account a key posts to: the account itself, or for a key the chart does not hold, its
    // nearest ancestor by the segments of the path identifier; -1 when there is none.
    int owner(const QString &key) const
    {
        QString id = key;
        for (;;) {
            const int at = indexOf(id);
            if (at >= 0)
                return at;
            const qsizetype cut = id.lastIndexOf(pathSeparator());
            if (cut <= 0)
                return -1;
            id.truncate(cut);
        }
    }

    // Calls fn for the account and each of its ancestors, nearest first. Broken or circular links
    // end the walk.
    template<typename Fn>
    void upwards(int index, Fn fn) const
    {
        for (int steps = 0; index >= 0 && steps <= size(); ++steps) {
            fn(index);
            index = at(index).parent;
        }
    }

    // Code + "_" + the names from the level-1 ancestor down to the account, joined by "/"; the
    // same text getfullcataname reads from the book.
    QString fullName(int index) const
    {
        const Account &account = at(index);
        QStringList names{account.name};
        int current = index;
        for (int guard = 0; guard < 64 && at(current).level > 1; ++guard) {
            current = at(current).parent;
            if (current < 0)
                break;
            names.prepend(at(current).name);
        }
        return account.code + QLatin1Char('_') + names.join(QLatin1Char('/'));
    }

private:
    std::vector<Account> m_accounts;
    QHash<QString, int> m_byId;
};

// Valid entries summed per account key and part of the year.
struct EntrySums {
    Money before; // debit - credit from the first day of the year to the day before the start
    Money debit;  // of the period
    Money credit;
};

struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct ViewEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

// A voucher number of up to 17 digits as one integer (its length kept, so "0012" and "12" differ).
bool numericVoucherKey(QByteArrayView text, qint64 &key)
{
    if (text.isEmpty() || text.size() > 17)
        return false;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    key = value * 32 + text.size();
    return true;
}

// Voucher numbers (numericVoucherKey) -> part of the year: key * 2 + part, sorted. Entries come
// voucher by voucher in about the order of the headers, so a search starts where the last one
// ended and gallops forward; anything else falls back to a binary search.
class VoucherParts {
public:
    void add(qint64 key, quint8 part) { m_values.push_back(key * 2 + part); }
    void add(const VoucherParts &other) { m_values.insert(m_values.end(), other.m_values.begin(), other.m_values.end()); }
    bool isEmpty() const { return m_values.empty(); }
    // After the last add.
    void build() { std::sort(m_values.begin(), m_values.end()); }

    // The part, or -1 for a voucher that is not there. `cursor` is where the last search of the same
    // reader ended (0 to begin with).
    int find(qint64 key, size_t &cursor) const
    {
        const size_t n = m_values.size();
        if (n == 0)
            return -1;
        const auto keyOf = [this](size_t at) { return m_values[at] >> 1; };
        size_t lo = 0;
        size_t hi = n;
        const qint64 here = keyOf(cursor);
        if (here == key)
            return int(m_values[cursor] & 1);
        if (here < key) {
            size_t step = 1;
            lo = cursor + 1;
            while (lo + step < n && keyOf(lo + step) < key) {
                lo += step;
                step *= 2;
            }
            hi = std::min(n, lo + step + 1);
        } else {
            hi = cursor;
        }
        const auto begin = m_values.begin();
        const auto it = std::lower_bound(begin + qsizetype(lo), begin + qsizetype(hi), key,
                                         [](qint64 value, qint64 k) { return (value >> 1) < k; });
        if (it == m_values.end() || (*it >> 1) != key)
            return -1;
        cursor = size_t(it - begin);
        return int(*it & 1);
    }

private:
    std::vector<qint64> m_values;
};

// How the entries of the vouchers numbered lowest … highest are read on the embedded store.
// Through the index a05_a0503 when it carries the account and the amounts (read without the rows);
// a book made before it did keeps the shorter index, whose row look-ups cost more than reading the
// table straight through, so there the range is used only when it holds a small share of the
// vouchers. Empty: read every entry.
QString entryRangeCondition(Db &db, const std::string &lowest, const std::string &highest)
{
    const QStringList columns = embeddedIndexColumns(db, QStringLiteral("a05_a0503"));
    if (columns.isEmpty() || columns[0] != QLatin1String("a0503"))
        return QString();
    const QString lo = sqlText(QString::fromStdString(lowest));
    const QString hi = sqlText(QString::fromStdString(highest));
    const QString condition = QStringLiteral(" where a0503>=") + lo + QStringLiteral(" and a0503<=") + hi;
    const bool covering = columns.contains(QLatin1String("a0505")) && columns.contains(QLatin1String("a0507"))
                          && columns.contains(QLatin1String("a0508"));
    if (covering)
        return condition;
    qint64 inRange = 0;
    qint64 all = 0;
    embeddedScan(db, QStringLiteral("select count(*) from a04 where a0401>=") + lo + QStringLiteral(" and a0401<=") + hi,
                 [&](const ScanRow &row) { inRange = row.integer(0); });
    embeddedScan(db, QStringLiteral("select count(*) from a04"), [&](const ScanRow &row) { all = row.integer(0); });
    return inRange * 4 <= all ? condition : QString();
}

// Whether the book has the entries index by account with the amounts (books made before it may lack
// it until they are opened again).
bool hasAccountSumsIndex(Db &db)
{
    const QStringList columns = embeddedIndexColumns(db, QStringLiteral("a05_a0505_sums"));
    return columns.size() >= 5 && columns[0] == QLatin1String("a0505") && columns[1] == QLatin1String("a0503")
           && columns.contains(QLatin1String("a0507")) && columns.contains(QLatin1String("a0508"));
}

// The vouchers of a reading: voucher number -> 0 before the period, 1 in it (void vouchers and
// other dates are absent), the smallest and largest number as stored text, compared bytewise like
// SQLite's text (and, for numbers of digits alone, like the server's collation), and every 4096th
// number, to cut the range into parts of about as many vouchers. Two threads fill a set each, and
// every voucher writes to its set: each set has cache lines of its own.
struct alignas(64) VoucherSet {
    VoucherParts numbered;
    std::unordered_map<std::string, quint8, ViewHash, ViewEqual> named;
    std::string lowest;
    std::string highest;
    bool any = false;
    std::vector<std::string> samples;
    size_t seen = 0;

    void take(QByteArrayView no, quint8 part)
    {
        const std::string_view text(no.data(), size_t(no.size()));
        if (!any || text < lowest)
            lowest.assign(text);
        if (!any || text > highest)
            highest.assign(text);
        any = true;
        if ((seen++ & 4095) == 0)
            samples.emplace_back(text);
        qint64 key = 0;
        if (numericVoucherKey(no, key))
            numbered.add(key, part);
        else
            named.emplace(std::string(text), part);
    }
    void take(VoucherSet &&other)
    {
        if (!other.any)
            return;
        if (!any || other.lowest < lowest)
            lowest = other.lowest;
        if (!any || other.highest > highest)
            highest = other.highest;
        any = true;
        samples.insert(samples.end(), other.samples.begin(), other.samples.end());
        numbered.add(other.numbered);
        named.merge(other.named);
    }
};

// The headers of the year up to the end of the period (yearStart … to) are read through the date
// index, then the entries whose voucher number lies between the smallest and the largest of those
// numbers (account by account through the index by account, or else see entryRangeCondition), and
// both are joined in memory: several times faster than the join and grouping in SQL, on the
// embedded store and on MariaDB alike. An entry counts by its voucher's date, never by the month in
// its number, so entries of other vouchers within the range are left out. False on other backends,
// and on MariaDB when a voucher number is not all digits: the server compares such texts by its
// collation (case and accents aside), which only its own join reproduces. A second connection
// (SideReader) in a second thread reads half of the headers and then takes accounts too: on MariaDB
// the server then reads on two of its threads as well.
bool entrySumsInMemory(Db &db, const QDate &yearStart, const QDate &from, const QDate &to,
                       std::unordered_map<std::string, EntrySums, ViewHash, ViewEqual> &sums)
{
    const bool server = db.kind() == BackendKind::MySql;
    if (!server && db.kind() != BackendKind::Access)
        return false;
    // The server's texts compare padded with spaces: "12 " is the voucher "12".
    const auto voucherText = [server](QByteArrayView text) {
        if (server)
            while (!text.isEmpty() && text.back() == ' ')
                text.chop(1);
        return text;
    };
    // Whether a header is dated before the period is known from the dates read alone when they lie
    // wholly on one side of its start (comparing each stored date costs as much as reading it).
    const auto voucherSelect = [&](const QDate &first, const QDate &last) -> QString {
        const QString part = last < from    ? QStringLiteral("0")
                             : first >= from ? QStringLiteral("1")
                                             : QStringLiteral("case when a0402<") + db.dateLiteral(from) + QStringLiteral(" then 0 else 1 end");
        return QStringLiteral("select a0401,") + part + QStringLiteral(" from a04 where a0408=0 and a0402>=") + db.dateLiteral(first)
               + QStringLiteral(" and a0402<=") + db.dateLiteral(last);
    };
    const auto takeVouchers = [&](VoucherSet &set) {
        return [&](const ScanRow &row) { set.take(voucherText(row.text(0)), row.integer(1) == 0 ? 0 : 1); };
    };
    const std::unique_ptr<SideReader> reader = SideReader::open(db);
    VoucherSet vouchers;
    if (reader && yearStart < to) {
        const QDate middle = yearStart.addDays(yearStart.daysTo(to) / 2);
        VoucherSet later;
        runBeside([&] { scanRows(db, voucherSelect(yearStart, middle), takeVouchers(vouchers), ScanDelivery::Streamed); },
                  [&] { reader->scan(voucherSelect(middle.addDays(1), to), takeVouchers(later)); });
        vouchers.take(std::move(later));
    } else if (!scanRows(db, voucherSelect(yearStart, to), takeVouchers(vouchers), ScanDelivery::Streamed)) {
        return false;
    }
    if (!vouchers.any)
        return true;
    if (server && !vouchers.named.empty())
        return false;
    VoucherParts &numbered = vouchers.numbered;
    const auto &named = vouchers.named;
    const std::string &lowest = vouchers.lowest;
    const std::string &highest = vouchers.highest;
    std::vector<std::string> &samples = vouchers.samples;
    numbered.build();
    // Safe to call from several threads, each with its own cursor.
    const auto partOf = [&](QByteArrayView stored, size_t &cursor) {
        const QByteArrayView no = voucherText(stored);
        qint64 key = 0;
        if (numericVoucherKey(no, key))
            return numbered.find(key, cursor);
        const auto it = named.find(std::string_view(no.data(), size_t(no.size())));
        return it != named.end() ? int(it->second) : -1;
    };
    const auto add = [](EntrySums &sum, int part, const ScanRow &row, int debitColumn) {
        const Money debit = Money::fromTicks(row.integer(debitColumn));
        const Money credit = Money::fromTicks(row.integer(debitColumn + 1));
        if (part == 0) {
            addToTotal(sum.before, debit);
            addToTotal(sum.before, -credit);
        } else {
            addToTotal(sum.debit, debit);
            addToTotal(sum.credit, credit);
        }
    };
    const QString lo = sqlText(QString::fromStdString(lowest));
    const QString hi = sqlText(QString::fromStdString(highest));
    if (server || hasAccountSumsIndex(db)) {
        // Account by account through the entries index by account, which carries the amounts: no
        // account is looked up per entry, and each account's entries come in voucher order. (Books
        // on a server get that index when they are opened; its planner takes it by itself.)
        QStringList accounts;
        scanRows(db,
                 server ? QStringLiteral("select distinct a0505 from a05")
                        : QStringLiteral("with recursive k(x) as (select min(a0505) from a05 union all select (select min(a0505) "
                                         "from a05 where a0505>x) from k where x is not null) select x from k where x is not null"),
                 [&](const ScanRow &row) { accounts.append(QString::fromUtf8(row.text(0))); });
        const QString entriesIndex = server ? QString() : QStringLiteral(" indexed by a05_a0505_sums");
        // With the second connection the number range is cut into quarters of about as many
        // vouchers, so that one busy account does not leave a thread idle; whoever is free takes the
        // next account and quarter.
        std::vector<std::string> cuts; // ascending, strictly within lowest … highest
        if (reader) {
            std::sort(samples.begin(), samples.end());
            for (size_t quarter = 1; quarter < 4; ++quarter) {
                const std::string &cut = samples[samples.size() * quarter / 4];
                if (cut > lowest && cut < highest && (cuts.empty() || cut > cuts.back()))
                    cuts.push_back(cut);
            }
        }
        // Part i of the range: from its lower bound (inclusive) to the next part's (exclusive).
        QStringList bounds{lo};
        for (const std::string &cut : cuts)
            bounds.append(sqlText(QString::fromStdString(cut)));
        const int parts = int(bounds.size());
        const auto partSelect = [&](int task) -> QString {
            const int part = task % parts;
            return QStringLiteral("select a0503,a0507,a0508 from a05") + entriesIndex + QStringLiteral(" where a0505=")
                   + sqlText(accounts[task / parts]) + QStringLiteral(" and a0503>=") + bounds[part]
                   + (part + 1 < parts ? QStringLiteral(" and a0503<") + bounds[part + 1] : QStringLiteral(" and a0503<=") + hi);
        };
        // Each task's sums in a slot of its own.
        const int taskCount = int(accounts.size()) * parts;
        std::vector<EntrySums> perTask(static_cast<size_t>(taskCount));
        std::atomic<int> next{0};
        const auto work = [&](auto &&scan) {
            size_t cursor = 0;
            for (int task = next++; task < taskCount; task = next++) {
                // Summed here and stored once: the slots of tasks the other thread runs share cache
                // lines with this one's.
                EntrySums sum;
                scan(partSelect(task), [&](const ScanRow &row) {
                    const int part = partOf(row.text(0), cursor);
                    if (part >= 0)
                        add(sum, part, row, 1);
                });
                perTask[size_t(task)] = sum;
            }
        };
        // A failure on either connection stops the other at its next task.
        const auto stopOnFailure = [&](auto &&scan) {
            return [&, scan] {
                try {
                    work(scan);
                } catch (...) {
                    next = taskCount;
                    throw;
                }
            };
        };
        const auto onDb = [&](const QString &sql, const std::function<void(const ScanRow &)> &fn) {
            scanRows(db, sql, fn, ScanDelivery::Streamed);
        };
        if (reader)
            runBeside(stopOnFailure(onDb), stopOnFailure([&](const QString &sql, const std::function<void(const ScanRow &)> &fn) {
                          reader->scan(sql, fn);
                      }));
        else
            work(onDb);
        for (int task = 0; task < taskCount; ++task) {
            const EntrySums &sum = perTask[size_t(task)];
            if (!sum.before.isZero() || !sum.debit.isZero() || !sum.credit.isZero()) {
                EntrySums &total = sums[accounts[task / parts].toStdString()];
                addToTotal(total.before, sum.before);
                addToTotal(total.debit, sum.debit);
                addToTotal(total.credit, sum.credit);
            }
        }
        return true;
    }
    const QString entrySelect = QStringLiteral("select a0503,a0505,a0507,a0508 from a05") + entryRangeCondition(db, lowest, highest);
    size_t cursor = 0;
    embeddedScan(db, entrySelect, [&](const ScanRow &row) {
        const int part = partOf(row.text(0), cursor);
        if (part < 0)
            return;
        const QByteArrayView account = row.text(1);
        const std::string_view accountKey(account.data(), size_t(account.size()));
        auto at = sums.find(accountKey);
        if (at == sums.end())
            at = sums.emplace(std::string(accountKey), EntrySums()).first;
        add(at->second, part, row, 2);
    });
    return true;
}

} // namespace

const BookLayout &catastatLayout()
{
    static const BookLayout layout{kCatastat,
                                   {{QStringLiteral("序号"), 34, BookAlign::Center},
                                    {QStringLiteral("科目编码及名称"), 180, BookAlign::Left},
                                    {QStringLiteral("借/贷"), 38, BookAlign::Center},
                                    {QStringLiteral("期初余额"), 108, BookAlign::Right},
                                    {QStringLiteral("借方金额"), 108, BookAlign::Right},
                                    {QStringLiteral("贷方金额"), 108, BookAlign::Right},
                                    {QStringLiteral("借/贷"), 38, BookAlign::Center},
                                    {QStringLiteral("余额"), 108, BookAlign::Right}}};
    return layout;
}

const QList<StatColumn> &catastatColumns()
{
    return catastatLayout().columns;
}

AccountStatistics accountStatistics(Db &db, const QDate &from, const QDate &to, const QString &condition)
{
    AccountStatistics result;
    const Chart chart(db);

    // The selected accounts, in order of code.
    std::vector<int> selected;
    if (condition.trimmed().isEmpty()) {
        for (int i = 0; i < chart.size(); ++i)
            selected.push_back(i);
    } else {
        db.forEach(QStringLiteral("select a1202 from a12 where ") + condition, [&](const DbRow &row) {
            const int at = chart.indexOf(row.text(QStringLiteral("a1202")));
            if (at >= 0)
                selected.push_back(at);
        });
    }
    std::sort(selected.begin(), selected.end(), [&chart](int a, int b) {
        const int byCode = QString::compare(chart.at(a).code, chart.at(b).code, Qt::CaseSensitive);
        return byCode != 0 ? byCode < 0 : QString::compare(chart.at(a).id, chart.at(b).id, Qt::CaseSensitive) < 0;
    });
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    result.accountCount = int(selected.size());
    if (selected.empty())
        return result;

    // Figures posted to each account itself.
    std::vector<Figures> own(size_t(chart.size()));
    const QDate yearStart(from.year(), 1, 1);
    const QDate yearEnd(from.year(), 12, 31);
    db.forEach(QStringLiteral("select a1503,sum(a1507) as a1507,sum(a1508) as a1508,sum(a1509) as a1509 from a15 "
                              "where a1502>=")
                   + db.dateLiteral(yearStart) + QStringLiteral(" and a1502<=") + db.dateLiteral(yearEnd)
                   + QStringLiteral(" group by a1503"),
               [&](const DbRow &row) {
                   const int at = chart.owner(row.text(QStringLiteral("a1503")));
                   if (at >= 0) {
                       Money &bal = own[size_t(at)].bal;
                       addToTotal(bal, row.money(QStringLiteral("a1507")));
                       addToTotal(bal, row.money(QStringLiteral("a1508")));
                       addToTotal(bal, -row.money(QStringLiteral("a1509")));
                   }
               });
    const QString inPeriod = QStringLiteral("case when a0402<") + db.dateLiteral(from) + QStringLiteral(" then 0 else 1 end");
    const QString validVouchers = QStringLiteral(" where a0408=0 and a0401=a0503 and a0402>=") + db.dateLiteral(yearStart)
                                  + QStringLiteral(" and a0402<=") + db.dateLiteral(to);
    std::unordered_map<std::string, EntrySums, ViewHash, ViewEqual> sums;
    const bool inMemory = entrySumsInMemory(db, yearStart, from, to, sums);
    if (inMemory) {
        for (const auto &[key, entry] : sums) {
            const int at = chart.owner(QString::fromUtf8(key.data(), qsizetype(key.size())));
            if (at < 0)
                continue;
            Figures &f = own[size_t(at)];
            addToTotal(f.bal, entry.before);
            addToTotal(f.jf, entry.debit);
            addToTotal(f.df, entry.credit);
        }
    } else {
        db.forEach(QStringLiteral("select a0505,") + inPeriod
                       + QStringLiteral(" as inperiod,sum(a0507) as a0507,sum(a0508) as a0508 from a04,a05")
                       + validVouchers + QStringLiteral(" group by a0505,") + inPeriod,
                   [&](const DbRow &row) {
                       const int at = chart.owner(row.text(QStringLiteral("a0505")));
                       if (at < 0)
                           return;
                       Figures &f = own[size_t(at)];
                       const Money debit = row.money(QStringLiteral("a0507"));
                       const Money credit = row.money(QStringLiteral("a0508"));
                       if (row.integer(QStringLiteral("inperiod")) == 0) {
                           addToTotal(f.bal, debit);
                           addToTotal(f.bal, -credit);
                       } else {
                           addToTotal(f.jf, debit);
                           addToTotal(f.df, credit);
                       }
                   });
    }

    // Each account with everything below it.
    std::vector<Figures> total(size_t(chart.size()));
    for (int i = 0; i < chart.size(); ++i) {
        if (own[size_t(i)].isZero())
            continue;
        chart.upwards(i, [&](int at) { total[size_t(at)] += own[size_t(i)]; });
    }

    std::vector<bool> isSelected(size_t(chart.size()), false);
    for (int i : selected)
        isSelected[size_t(i)] = true;
    Figures sum;
    for (int i : selected) {
        const Figures &f = total[size_t(i)];
        bool underSelected = false;
        chart.upwards(chart.at(i).parent, [&](int at) { underSelected = underSelected || isSelected[size_t(at)]; });
        if (!underSelected)
            sum += f;
        if (!f.isZero())
            result.rows.append(rowCells(chart.fullName(i), f));
    }
    result.c1 = sum.bal;
    result.c2 = sum.jf;
    result.c3 = sum.df;
    if (result.rows.isEmpty())
        return result;

    result.rows.append(rowCells(statTotalCaption(), sum));
    for (int i = 0; i < result.rows.size(); ++i)
        result.rows[i][0] = QString::number(i + 1);
    return result;
}

AccountStatistics accountStatisticsOfLevel(Db &db, const QDate &from, const QDate &to, int level)
{
    return accountStatistics(db, from, to, level < 0 ? QString() : QStringLiteral("(a1206=") + QString::number(level) + QLatin1Char(')'));
}

void fillStatTable(WorkTable &vt, const QList<QStringList> &rows)
{
    WorkTable::UpdateBlock block(vt);
    for (const QStringList &cells : rows) {
        const int row = vt.append();
        for (int i = 0; i < cells.size() && i < vt.fieldCount(); ++i)
            vt.setText(row, i, cells[i]);
    }
    if (!vt.isEmpty())
        vt.setCurrentRow(0);
}

BookLayout withSavedStatWidths(Db &db, BookLayout layout)
{
    db.forEach(QStringLiteral("select a1303,a1304 from a13 where a1302=") + sqlText(layout.key)
                   + QStringLiteral(" order by a1303"),
               [&layout](const DbRow &row) {
                   const qint64 index = row.integer(QStringLiteral("a1303"));
                   const qint64 width = row.integer(QStringLiteral("a1304"));
                   if (index >= 0 && index < layout.columnCount() && width > 0)
                       layout.columns[int(index)].width = int(width);
               });
    return layout;
}

QString statPeriodText(const QDate &from, const QDate &to)
{
    return QLatin1Char('[') + dateText(from) + QStringLiteral("]-[") + dateText(to) + QLatin1Char(']');
}

// ---- the page

StatController::StatController(Tdmdata &dmdata, Session &session, Prompter &prompter, QObject *parent)
    : QObject(parent), m_dmdata(dmdata), m_session(session), m_prompter(prompter)
{
}

StatController::~StatController() = default;

WorkTable &StatController::vtstat() const
{
    return m_dmdata.vtstat();
}

CatafilterDialog &StatController::filterDialog()
{
    if (!m_filter)
        m_filter = std::make_unique<CatafilterDialog>();
    return *m_filter;
}

bool StatController::isTotalRow(const WorkTable &vt, int row)
{
    return vt.fieldCount() > 1 && row >= 0 && row < vt.rowCount() && vt.text(row, 1) == statTotalCaption();
}

void StatController::setLbstat(const QString &text)
{
    m_lbstat = text;
    Q_EMIT lbstatChanged(text);
}

void StatController::catastatformat()
{
    statformat(catastatLayout());
}

void StatController::statformat(BookLayout layout)
{
    Db &db = m_dmdata.mycon();
    if (db.isOpen())
        layout = withSavedStatWidths(db, std::move(layout));

    Q_EMIT layoutAboutToChange();
    m_grid.release();
    QList<int> widths;
    for (const StatColumn &column : layout.columns)
        widths << column.width;
    m_session.booktype = layout.key;
    WorkTable &table = m_dmdata.rebuildTable(QStringLiteral("vtstat"), layout.fields());
    m_grid.show(std::move(layout), table, widths);
    Q_EMIT layoutChanged();
}

void StatController::fillStat(const QList<QStringList> &rows)
{
    fillStatTable(vtstat(), rows);
}

void StatController::setColumnWidth(int column, int width)
{
    m_grid.setColumnWidth(column, width);
}

void StatController::stattoexcelExecute()
{
    if (m_grid.isShown())
        m_lastExport = m_grid.exportTo(m_prompter, m_lbstat);
}

void StatController::savestatwidthExecute()
{
    m_grid.saveWidths(m_dmdata.mycon(), m_prompter);
}

void StatController::statprtExecute(PrtrepoptDialog &options)
{
    m_grid.print(m_prompter, options, m_lbstat);
}

ItemfilterDialog &StatController::itemFilterDialog()
{
    if (!m_itemFilter)
        m_itemFilter = std::make_unique<ItemfilterDialog>();
    return *m_itemFilter;
}

StatitemoptDialog &StatController::statItemDialog()
{
    if (!m_statItem)
        m_statItem = std::make_unique<StatitemoptDialog>(m_dmdata.mycon(), m_prompter);
    return *m_statItem;
}

BkageoptDialog &StatController::agingDialog()
{
    if (!m_aging)
    {
        m_aging = std::make_unique<BkageoptDialog>(m_dmdata.mycon(), m_prompter, m_session.today());
        m_aging->setAccountWindowPicker(m_accountPicker);
    }
    return *m_aging;
}

std::array<QDate, 6> StatController::bkagestatformat(int interval, const QDate &base)
{
    statformat(bkagestatLayout(interval));
    return agingBoundaries(base, interval);
}

void StatController::bookageExecute()
{
    BkageoptDialog &dialog = agingDialog();
    if (!m_prompter.execDialog(dialog) || dialog.cataid().isEmpty())
        return;
    AgingOptions options = dialog.options();
    options.startDate = m_session.buildbookdate;
    setLbstat(agingCaption(dialog.accountName(), dialog.className1(), dialog.className2(), options));
    try {
        bkagestatformat(options.interval, options.base);
        fillStat(agingAnalysis(m_dmdata.mycon(), options).rows);
    } catch (const DbError &e) {
        m_prompter.info(e.message(), Prompter::checkTitle());
    }
}

void StatController::itemstatExecute()
{
    const QDate from = m_session.picker(QStringLiteral("dtpstat1")).value;
    const QDate to = m_session.picker(QStringLiteral("dtpstat2")).value;
    if (from > to) {
        m_prompter.info(QStringLiteral("开始日期不能大于截止日期！"), Prompter::checkTitle());
        return;
    }
    try {
        Db &db = m_dmdata.mycon();
        ItemfilterDialog &dialog = itemFilterDialog();
        if (!dialog.offerClasses(db, m_prompter) || !m_prompter.execDialog(dialog))
            return;
        const std::optional<QString> condition = dialog.condition(m_prompter);
        if (!condition || dialog.classIndex() < 0)
            return;
        const QString classId = dialog.classes().at(dialog.classIndex()).id;
        setLbstat(QStringLiteral("辅助项目统计") + statPeriodText(from, to));
        const ItemStatistics stat = itemStatistics(db, classId, *condition, from, to);
        statformat(*findItemStatLayout(stat.layoutKey));
        fillStat(stat.rows);
    } catch (const DbError &e) {
        m_prompter.info(e.message(), Prompter::checkTitle());
    }
}

void StatController::cataitemstatExecute()
{
    const QDate from = m_session.picker(QStringLiteral("dtpstat1")).value;
    const QDate to = m_session.picker(QStringLiteral("dtpstat2")).value;
    if (from > to) {
        m_prompter.info(QStringLiteral("开始日期不能大于截止日期！"), Prompter::checkTitle());
        return;
    }
    StatitemoptDialog &dialog = statItemDialog();
    if (!m_prompter.execDialog(dialog))
        return;
    if (dialog.cataid().isEmpty()) {
        m_prompter.info(QStringLiteral("没有选择会计科目！"), Prompter::checkTitle());
        return;
    }
    const bool item1 = dialog.isItemChecked(1);
    const bool item2 = dialog.isItemChecked(2);
    if (!item1 && !item2) {
        m_prompter.info(QStringLiteral("没有选择辅助项目！"), Prompter::checkTitle());
        return;
    }
    QString caption = dialog.accountName();
    if (item1)
        caption += QLatin1Char('(') + dialog.className1() + QLatin1Char(')');
    if (item2)
        caption += QLatin1Char('(') + dialog.className2() + QLatin1Char(')');
    setLbstat(caption + statPeriodText(from, to));
    try {
        const ItemStatistics stat = cataItemStatistics(m_dmdata.mycon(), dialog.cataid(), item1, item2, dialog.isStock(), from, to);
        statformat(*findItemStatLayout(stat.layoutKey));
        fillStat(stat.rows);
    } catch (const DbError &e) {
        m_prompter.info(e.message(), Prompter::checkTitle());
    }
}

void StatController::catastatExecute()
{
    const QDate from = m_session.picker(QStringLiteral("dtpstat1")).value;
    const QDate to = m_session.picker(QStringLiteral("dtpstat2")).value;
    if (from > to) {
        m_prompter.info(QStringLiteral("开始日期不能大于截止日期！"), Prompter::checkTitle());
        return;
    }
    CatafilterDialog &dialog = filterDialog();
    dialog.setCaption(QStringLiteral("科目筛选"));
    if (!m_prompter.execDialog(dialog))
        return;
    const std::optional<QString> condition = dialog.condition(m_prompter);
    if (!condition)
        return;

    setLbstat(QStringLiteral("科目统计") + statPeriodText(from, to));
    try {
        catastatformat();
        const AccountStatistics stat = accountStatistics(m_dmdata.mycon(), from, to, *condition);
        if (stat.accountCount == 0) {
            m_prompter.info(QStringLiteral("没有符合条件的统计数据！"), Prompter::checkTitle());
            return;
        }
        fillStat(stat.rows);
    } catch (const DbError &e) {
        m_prompter.info(e.message(), Prompter::checkTitle());
    }
}
