/*
 * Reads the book in three passes and reports findings grouped by kind. The first pass puts every
 * voucher header of a04 into a map keyed by its id, with its stored debit and credit totals, or
 * nullopt for a total that is out of range. The second walks the entries of a05. It flags entries
 * whose voucher is not in that map, and sums a0507 as debit and a0508 as credit for each voucher.
 * Each header's totals are then compared with its sums. The last pass only range-checks the
 * amounts of a15. NULL texts and out-of-range amounts are noted as each row is read.
 */
#include "vouchers/bookcheck.h"

#include "common/money.h"
#include "storage/db.h"

#include <QHash>
#include <QMap>

namespace {

// The texts the voucher page writes as '' when the user leaves them empty.
const QStringList kHeaderTexts = {QStringLiteral("a0404"), QStringLiteral("a0405"), QStringLiteral("a0406"),
                                  QStringLiteral("a0407")};
const QStringList kEntryTexts = {QStringLiteral("a0504"), QStringLiteral("a0506"), QStringLiteral("a0509"),
                                 QStringLiteral("a0510"), QStringLiteral("a0511"), QStringLiteral("a0512"),
                                 QStringLiteral("a0513"), QStringLiteral("a0516"), QStringLiteral("a0517"),
                                 QStringLiteral("a0518")};
const QStringList kEntryAmounts = {QStringLiteral("a0507"), QStringLiteral("a0508"), QStringLiteral("a0514"),
                                   QStringLiteral("a0515")};
const QStringList kBalanceAmounts = {QStringLiteral("a1507"), QStringLiteral("a1508"), QStringLiteral("a1509"),
                                     QStringLiteral("a1510"), QStringLiteral("a1511"), QStringLiteral("a1512")};

// One tick above Money::kLimitTicks, so a total that takes it in reports overflow.
const Money kOutOfRange = Money::fromTicks(Money::kLimitTicks + 1);

// Names the listed columns that are NULL in the row, joined with 、 and followed by the note; it is
// empty when none is NULL, and callers then add no finding. Example: a0404 and a0405 NULL gives
// "a0404、a0405为NULL（程序写入''）".
QString nullColumns(const DbRow &row, const QStringList &columns)
{
    QStringList nulls;
    for (const QString &column : columns)
        if (row.isNull(column))
            nulls.append(column);
    return nulls.isEmpty() ? QString() : nulls.join(QStringLiteral("、")) + QStringLiteral("为NULL（程序写入''）");
}

// The stored amount, or nullopt (with a finding) when it is outside the range.
std::optional<Money> amountOf(const DbRow &row, const QString &column, const QString &what, QStringList &findings)
{
    const QVariant value = row.value(column);
    // A NULL amount yields a default Money and no finding.
    if (value.isNull())
        return Money();
    // The raw text is parsed only to detect an out-of-range value; any other outcome goes on to
    // row.money.
    const Money::Input input = Money::parseInput(value.toString());
    if (input.error == Money::InputError::OutOfRange) {
        findings.append(what + QStringLiteral("：")
                        + Money::inputMessage(column, input.error, value.toString()));
        return std::nullopt;
    }
    return row.money(column);
}

// Zero is written as 0.00 in findings; other values use their own amount text.
QString amountText(Money value)
{
    return value.isZero() ? QStringLiteral("0.00") : value.amountText();
}

// Running debit (a0507) and credit (a0508) totals of one voucher's entries.
struct EntrySums {
    MoneyTotal debit;
    MoneyTotal credit;
};

} // namespace

QStringList checkBook(Db &db)
{
    QStringList totals;
    QStringList unbalanced;
    QStringList orphans;
    QStringList nulls;
    QStringList ranges;

    struct Header {
        std::optional<Money> debit;
        std::optional<Money> credit;
    };
    QMap<QString, Header> headers; // in voucher order
    // Headers are read before entries so that the entry pass can spot orphans by looking them up
    // in headers.
    db.forEach(QStringLiteral("select a0401,a0404,a0405,a0406,a0407,a0409,a0410 from a04"), [&](const DbRow &row) {
        const QString id = row.text(QStringLiteral("a0401"));
        const QString what = QStringLiteral("凭证") + id;
        if (const QString n = nullColumns(row, kHeaderTexts); !n.isEmpty())
            nulls.append(what + QStringLiteral("：") + n);
        // An out-of-range header total is recorded in ranges and stored as nullopt, which later
        // skips that voucher's comparison.
        headers.insert(id, Header{amountOf(row, QStringLiteral("a0409"), what, ranges),
                                  amountOf(row, QStringLiteral("a0410"), what, ranges)});
    });

    QHash<QString, EntrySums> sums;
    // Entries come in voucher order. a0514 and a0515 are range-checked but never summed.
    db.forEach(QStringLiteral("select a0502,a0503,") + kEntryAmounts.join(QLatin1Char(',')) + QLatin1Char(',')
                   + kEntryTexts.join(QLatin1Char(',')) + QStringLiteral(" from a05 order by a0503,a0501"),
               [&](const DbRow &row) {
                   const QString voucher = row.text(QStringLiteral("a0503"));
                   const QString what = QStringLiteral("分录") + row.text(QStringLiteral("a0502"));
                   // An orphan entry is still summed under its voucher id, but that id has no
                   // header, so the loop below never compares its sums.
                   if (!headers.contains(voucher))
                       orphans.append(what + QStringLiteral("：所属凭证") + voucher + QStringLiteral("不存在"));
                   if (const QString n = nullColumns(row, kEntryTexts); !n.isEmpty())
                       nulls.append(what + QStringLiteral("：") + n);
                   // operator[] creates empty sums the first time a voucher is seen.
                   EntrySums &s = sums[voucher];
                   for (const QString &column : kEntryAmounts) {
                       // An amount out of range makes its voucher's total out of range too.
                       const Money value = amountOf(row, column, what, ranges).value_or(kOutOfRange);
                       if (column == QLatin1String("a0507"))
                           s.debit.add(value);
                       else if (column == QLatin1String("a0508"))
                           s.credit.add(value);
                   }
               });

    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        const QString what = QStringLiteral("凭证") + it.key();
        // A header with no entries gets a default EntrySums, so its stored totals are compared
        // with empty sums.
        const EntrySums s = sums.value(it.key());
        // A total out of range was named with its entry; nothing to compare it with.
        if (s.debit.overflowed() || s.credit.overflowed() || !it->debit || !it->credit)
            continue;
        const Money debit = s.debit.value();
        const Money credit = s.credit.value();
        // Example: a0409 is 100.00 and the entries' debits are 60.00 and 30.00, so 90.00 is summed
        // and "表头借方合计100.00与分录合计90.00不符" is added.
        if (*it->debit != debit)
            totals.append(what + QStringLiteral("：表头借方合计%1与分录合计%2不符").arg(amountText(*it->debit), amountText(debit)));
        if (*it->credit != credit)
            totals.append(what + QStringLiteral("：表头贷方合计%1与分录合计%2不符").arg(amountText(*it->credit), amountText(credit)));
        // Balance is judged on the entry sums, not on the header totals.
        if (debit != credit)
            unbalanced.append(what + QStringLiteral("：借贷不平衡（借方%1，贷方%2）").arg(amountText(debit), amountText(credit)));
    }

    // Only range findings come from a15; the values returned by amountOf are discarded.
    db.forEach(QStringLiteral("select a1501,") + kBalanceAmounts.join(QLatin1Char(',')) + QStringLiteral(" from a15 order by a1501"),
               [&](const DbRow &row) {
                   const QString what = QStringLiteral("余额") + row.text(QStringLiteral("a1501"));
                   for (const QString &column : kBalanceAmounts)
                       amountOf(row, column, what, ranges);
               });

    // Findings are grouped by kind, not by voucher: total mismatches, imbalances, orphans, NULLs,
    // then ranges.
    return totals + unbalanced + orphans + nulls + ranges;
}
