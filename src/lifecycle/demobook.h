#pragma once
// Demo books: a book filled with the enterprise chart, item classes and items, balanced opening
// balances and any number of valid vouchers, made from a seed so that the same seed always gives
// the same content. Used by "corvane-cli demo", by the first start of scripts/run.sh and by the
// benchmarks.

#include <QDate>
#include <QString>
#include <functional>

class Db;
class Prompter;
struct NewBook;

struct DemoOptions {
    qint64 vouchers = 3000;
    quint64 seed = 1;
    int fromYear = 0; // first year of the vouchers; 0: the current year
    int years = 1;    // the vouchers spread over this many years from fromYear
};

// The most vouchers one demo book takes.
inline constexpr qint64 kMaxDemoVouchers = 10000000;

// Called now and then while a book is filled: what is being written, how much of it is done.
using DemoProgress = std::function<void(const QString &stage, qint64 done, qint64 total)>;

// Why a book cannot take demo data: the empty text when it holds no accounts, items, balances,
// vouchers, templates, reports or common summaries; otherwise "账簿中已有‹what›，…". Throws DbError.
QString demoBookRefusal(Db &db);

class DemoBookGenerator {
public:
    DemoBookGenerator(Db &db, const DemoOptions &options);

    void setProgress(DemoProgress progress) { m_progress = std::move(progress); }

    // The first and last day the vouchers may carry: from 1 January of fromYear (not before the
    // book's start date) to 31 December of the last year. Invalid when the range is empty.
    static QDate firstVoucherDate(const DemoOptions &options, const QDate &bookStart);
    static QDate lastVoucherDate(const DemoOptions &options);

    // Fills the open book, which must be empty (demoBookRefusal), in one transaction: the enterprise
    // chart; item classes (customers, suppliers, raw materials and goods with units of measure,
    // departments, staff) with their items; the classes on the accounts that ask for them; balanced
    // opening balances on the book's start date; then the vouchers, dated on working days spread
    // evenly over the range and numbered per month 000001, 000002 … in date order; a month of two or
    // more vouchers ends with its 期间损益结转, dated the month's last day, which carries every revenue
    // and expense account (per item) to 本年利润 (revenue debited, expenses credited), so they stand
    // at zero at every month end. Every other voucher has 2 to 5 entries; every voucher has debits
    // equal credits, items and quantities where the accounts ask for them,
    // opposite accounts and display texts as "保存凭证" writes them, entry ids in GUID form derived
    // from the seed, preparer admin, not reviewed, not void. Dates written into the master data are
    // the book's start date, so the content depends on the options and the book's start only.
    // Throws DbError; then nothing is written.
    void fill();

    qint64 vouchersWritten() const { return m_vouchers; }
    qint64 entriesWritten() const { return m_entries; }

private:
    void report(const QString &stage, qint64 done, qint64 total) const;

    Db &m_db;
    DemoOptions m_options;
    DemoProgress m_progress;
    qint64 m_vouchers = 0;
    qint64 m_entries = 0;
};

// The company name of a new demo book.
QString demoCompanyName();

// Makes a demo book at `where` (the backend, the file or the server login and book name): a book
// that does not exist yet is created first (company `where.company`, or demoCompanyName() when
// empty; start 1 January of the first year; user admin, password 739); an existing book must be
// empty or is refused with demoBookRefusal's message. Every message goes through the prompter;
// `vouchers` and `entries`, when given, receive the counts written. True when the book was filled.
bool makeDemoBook(Prompter &prompter, const NewBook &where, const DemoOptions &options,
                  const DemoProgress &progress = {}, qint64 *vouchers = nullptr, qint64 *entries = nullptr);
