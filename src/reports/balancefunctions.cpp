/*
 * Computes the report-formula balance functions. Each generated function passes its written name
 * to balanceValue, which parses the dotted name into a BalanceKind, shifts the dates for last-year
 * names and derives the month window. It then sums either per account and items
 * (ReclassifiedBalances) or over the whole scope (plainTotal). kDispatch and
 * balanceFunctionDispatchNames expand the same X-macro list, so an index passed to getexpvalue and
 * a position in the name list pick the same function.
 */
#include "reports/balancefunctions.h"

#include "storage/db.h"

#include <QMap>
#include <stdexcept>

namespace {

enum class Family { YearOpening, PeriodOpening, PeriodEnd, PeriodTotal, Cumulative };

// What a function's name says.
struct BalanceKind {
    // Stays PeriodEnd when the name has none of NC, QC, QM, HJ or LJ.
    Family family = Family::PeriodEnd;
    bool credit = false;       // DF
    bool quantity = false;     // SL
    bool lastYear = false;     // SNTQ
    bool reclassified = false; // CFL
};

BalanceKind balanceKind(const char *name)
{
    BalanceKind kind;
    // Parts match in any order and unknown parts such as "BQ", "JF" or "YE" change nothing, so JF
    // names take the debit default. "CFL.SNTQ.QC.DF.YE" sets reclassified, lastYear, credit and
    // PeriodOpening.
    const QStringList parts = QString::fromLatin1(name).split(QLatin1Char('.'));
    for (const QString &part : parts) {
        if (part == QLatin1String("CFL"))
            kind.reclassified = true;
        else if (part == QLatin1String("SNTQ"))
            kind.lastYear = true;
        else if (part == QLatin1String("DF"))
            kind.credit = true;
        else if (part == QLatin1String("SL"))
            kind.quantity = true;
        else if (part == QLatin1String("NC"))
            kind.family = Family::YearOpening;
        else if (part == QLatin1String("QC"))
            kind.family = Family::PeriodOpening;
        else if (part == QLatin1String("QM"))
            kind.family = Family::PeriodEnd;
        else if (part == QLatin1String("HJ"))
            kind.family = Family::PeriodTotal;
        else if (part == QLatin1String("LJ"))
            kind.family = Family::Cumulative;
    }
    return kind;
}

QString valueText(Money total)
{
    // A total whose plainText is "-12.5" yields "(-12.5)".
    return QLatin1Char('(') + total.plainText() + QLatin1Char(')');
}

QDate yearStart(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}

// The debit or credit side of the figures: amounts or quantities.
Money debitSide(const AccountTotals &totals, const BalanceKind &kind)
{
    // SL names read received, issued and quantity in place of debit, credit and balance.
    return kind.quantity ? totals.received : totals.debit;
}

Money creditSide(const AccountTotals &totals, const BalanceKind &kind)
{
    return kind.quantity ? totals.issued : totals.credit;
}

Money balanceOf(const AccountTotals &totals, const BalanceKind &kind)
{
    return kind.quantity ? totals.quantity : totals.balance;
}

// Balances per account and items for the reclassified functions: the key holds the ids of the
// columns whose code was given. Sums keep their column's name, so the embedded store hands them back
// as amounts.
class ReclassifiedBalances {
public:
    ReclassifiedBalances(Db &db, const AccountScope &ids) : m_db(db), m_ids(ids) {}

    // The year's opening rows: a1507, or a1507 + a1508 - a1509 when withMovements.
    void addBalanceRows(int year, bool withMovements)
    {
        const QString sql = QStringLiteral("select a1503,a1504,a1505,sum(a1507) as a1507,sum(a1508) as a1508,sum(a1509) as a1509 from a15 where a1502>=")
                            + m_db.dateLiteral(QDate(year, 1, 1)) + QStringLiteral(" and a1502<=")
                            + m_db.dateLiteral(QDate(year, 12, 31)) + balanceScopeConditions(m_db, m_ids)
                            + QStringLiteral(" group by a1503,a1504,a1505");
        m_db.forEach(sql, [&](const DbRow &row) {
            Money amount = row.money(3);
            // Per group: opening plus the year's debit less its credit, e.g. 100 + 40 - 15 = 125.
            if (withMovements)
                amount += row.money(4) - row.money(5);
            add(row, amount);
        });
    }

    // The entries dated from..to: a0507 - a0508.
    void addEntries(const QDate &from, const QDate &to)
    {
        // A period opening on 1 January asks for 1 January to 31 December of the previous year,
        // which is empty and adds nothing.
        if (from > to)
            return;
        const EntrySource source = entrySource(m_db, m_ids, from, to);
        m_db.forEach(QStringLiteral("select a0505,a0512,a0513,sum(a0507) as a0507,sum(a0508) as a0508 from ") + source.tables
                         + QStringLiteral(" where ") + source.conditions + QStringLiteral(" group by a0505,a0512,a0513"),
                     [&](const DbRow &row) { add(row, row.money(3) - row.money(4)); });
    }

    // The sum of the positive balances, or of the negative ones negated.
    Money total(bool credit) const
    {
        Money total;
        // Balances 100, -30 and -20 give 100 for the debit side and 50 for the credit side; zero
        // balances count for neither.
        for (const Money balance : m_balances) {
            if (!credit && balance > Money())
                total += balance;
            else if (credit && balance < Money())
                total -= balance;
        }
        return total;
    }

private:
    // Columns 0, 1, 2 of the row: account, item 1, item 2.
    void add(const DbRow &row, Money amount)
    {
        // A column whose id was not given adds nothing to the key, so its rows merge. The 0x1f
        // separators keep "AB"+"C" apart from "A"+"BC".
        QString key;
        if (!m_ids.cataid.isEmpty())
            key += row.text(0);
        key += QChar(0x1f);
        if (!m_ids.itemid1.isEmpty())
            key += row.text(1);
        key += QChar(0x1f);
        if (!m_ids.itemid2.isEmpty())
            key += row.text(2);
        m_balances[key] += amount;
    }

    Db &m_db;
    // A reference: the scope must outlive this object, as it does inside balanceValue.
    const AccountScope &m_ids;
    QMap<QString, Money> m_balances;
};

Money reclassifiedTotal(Db &db, const AccountScope &ids, const BalanceKind &kind, const QDate &d1, const QDate &d2,
                        const QDate &monthStart, const QDate &monthEnd)
{
    ReclassifiedBalances balances(db, ids);
    switch (kind.family) {
    case Family::YearOpening:
        // The year of d1; the month window is not used.
        balances.addBalanceRows(d1.year(), false);
        break;
    case Family::PeriodOpening: {
        // With m = 3 and d2 = 2024-06-30, P is 2024-03-01: the 2024 rows plus the entries of
        // January and February.
        const QDate p = monthStart.isValid() ? monthStart : d1;
        balances.addBalanceRows(p.year(), true);
        balances.addEntries(yearStart(p), p.addDays(-1));
        break;
    }
    default: {
        // Also taken by any family other than NC and QC: rows of A's year, entries from 1 January
        // of A's year to B.
        const QDate a = monthStart.isValid() ? monthStart : d1;
        const QDate b = monthEnd.isValid() ? monthEnd : d2;
        balances.addBalanceRows(a.year(), true);
        balances.addEntries(yearStart(a), b);
        break;
    }
    }
    return balances.total(kind.credit);
}

Money plainTotal(Db &db, const AccountScope &ids, const BalanceKind &kind, const QDate &d1, const QDate &d2,
                 const QDate &monthStart, const QDate &monthEnd)
{
    const QDate a = monthStart.isValid() ? monthStart : d1;
    const QDate b = monthEnd.isValid() ? monthEnd : d2;
    switch (kind.family) {
    case Family::YearOpening: {
        // The rows include the year's movements: balance 500 with debit 300 and credit 100 gives
        // 500 - 300 + 100 = 300.
        const AccountTotals rows = balanceRowTotals(db, ids, d1.year());
        // The opening balance of the year alone: the rows' balance less their movements.
        return balanceOf(rows, kind) - debitSide(rows, kind) + creditSide(rows, kind);
    }
    case Family::PeriodOpening:
        return balanceOf(openingTotals(db, ids, a), kind);
    case Family::PeriodEnd: {
        const AccountTotals rows = balanceRowTotals(db, ids, b.year());
        // The rows of B's year plus the entries from 1 January of B's year through B.
        return balanceOf(rows, kind) + balanceOf(entryTotals(db, ids, yearStart(b), b), kind);
    }
    case Family::PeriodTotal: {
        const AccountTotals entries = entryTotals(db, ids, a, b);
        // One side of the entries in [A, B], never a net balance.
        return kind.credit ? creditSide(entries, kind) : debitSide(entries, kind);
    }
    case Family::Cumulative: {
        const AccountTotals rows = balanceRowTotals(db, ids, b.year());
        const AccountTotals entries = entryTotals(db, ids, yearStart(a), b);
        // The chosen side of B's year rows plus the same side of the entries from 1 January of A's
        // year to B.
        return kind.credit ? creditSide(rows, kind) + creditSide(entries, kind) : debitSide(rows, kind) + debitSide(entries, kind);
    }
    }
    // Reached only for a family outside the enum.
    return Money();
}

QString balanceValue(Db &db, const AccountScope &given, QDate d1, QDate d2, int m, const char *name)
{
    const BalanceKind kind = balanceKind(name);
    AccountScope ids = given;
    // The caller's subtree flag is overridden.
    ids.subtree = true;
    if (kind.lastYear) {
        // addMonths clamps the day, so 2024-02-29 becomes 2023-02-28.
        d1 = d1.addMonths(-12);
        d2 = d2.addMonths(-12);
    }
    QDate monthStart;
    QDate monthEnd;
    // With m = 2 and d2 = 2024-12-31 the window is 2024-02-01 to 2024-02-29. m = 0 leaves both
    // dates invalid, so the period dates are used.
    if (m >= 1 && m <= 12) {
        monthStart = QDate(d2.year(), m, 1);
        monthEnd = monthStart.addMonths(1).addDays(-1);
    }
    if (kind.reclassified)
        return valueText(reclassifiedTotal(db, ids, kind, d1, d2, monthStart, monthEnd));
    const Money total = plainTotal(db, ids, kind, d1, d2, monthStart, monthEnd);
    // A credit balance of -800 is shown as 800. HJ and LJ credit totals already count positive,
    // and reclassified totals are negated inside total.
    const bool negated = kind.credit && kind.family != Family::PeriodTotal && kind.family != Family::Cumulative;
    return valueText(negated ? -total : total);
}

} // namespace

#define CORVANE_DEFINE_BALANCE_FUNCTION(function, name)                                                               \
    QString function(Db &db, const AccountScope &ids, const QDate &d1, const QDate &d2, int m)                      \
    {                                                                                                                \
        return balanceValue(db, ids, d1, d2, m, name);                                           \
    }
CORVANE_BALANCE_FUNCTIONS(CORVANE_DEFINE_BALANCE_FUNCTION)
#undef CORVANE_DEFINE_BALANCE_FUNCTION

namespace {

using BalanceFunction = QString (*)(Db &, const AccountScope &, const QDate &, const QDate &, int);

#define CORVANE_BALANCE_FUNCTION_POINTER(function, name) &function,
// Entries follow the macro order, which the names list shares.
constexpr BalanceFunction kDispatch[] = {CORVANE_BALANCE_FUNCTIONS(CORVANE_BALANCE_FUNCTION_POINTER)};
#undef CORVANE_BALANCE_FUNCTION_POINTER

// Ties the table to the 52 indices getexpvalue accepts.
static_assert(std::size(kDispatch) == 52);

} // namespace

QStringList balanceFunctionDispatchNames()
{
#define CORVANE_BALANCE_FUNCTION_NAME(function, name) QStringLiteral(name),
    return {CORVANE_BALANCE_FUNCTIONS(CORVANE_BALANCE_FUNCTION_NAME)};
#undef CORVANE_BALANCE_FUNCTION_NAME
}

QString getexpvalue(Db &db, const AccountScope &ids, const QDate &d1, const QDate &d2, int m, int funnum)
{
    // Both checks come before indexing; month 0 passes and means no month window.
    if (funnum < 0 || funnum >= int(std::size(kDispatch)))
        throw std::out_of_range("balance function index out of range");
    if (m < 0 || m > 12)
        throw std::out_of_range("month out of range");
    return kDispatch[funnum](db, ids, d1, d2, m);
}
