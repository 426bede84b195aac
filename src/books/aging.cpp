#include "books/aging.h"

#include "books/accountstat.h"
#include "books/accountsums.h"
#include "common/dates.h"
#include "masterdata/accounts.h"
#include "masterdata/bal.h"
#include "masterdata/items.h"
#include "storage/db.h"
#include "storage/rowscan.h"
#include "storage/sqltext.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// The bracket captions of each interval, b2 … b8.
const std::array<std::array<const char16_t *, 7>, 7> kBracketCaptions = {{
    {u"1月以内", u"1月~2月", u"2月~3月", u"3月~4月", u"4月~5月", u"5月~6月", u"6月以上"},
    {u"2月以内", u"2月~4月", u"4月~6月", u"6月~8月", u"8月~10月", u"10月~1年", u"1年以上"},
    {u"3月以内", u"3月~6月", u"6月~9月", u"9月~1年", u"1年~1年3月", u"1年3月~1年半", u"1年半以上"},
    {u"4月以内", u"4月~8月", u"8月~1年", u"1年~1年4月", u"1年4月~1年8月", u"1年8月~2年", u"2年以上"},
    {u"5月以内", u"5月~10月", u"10月~1年3月", u"1年3月~1年8月", u"1年8月~2年1月", u"2年1月~2年半", u"2年半以上"},
    {u"6月以内", u"6月~1年", u"1年~1年半", u"1年半~2年", u"2年~2年半", u"2年半~3年", u"3年以上"},
    {u"1年以内", u"1年~2年", u"2年~3年", u"3年~4年", u"4年~5年", u"5年~6年", u"6年以上"},
}};

Money positive(Money m)
{
    return m > Money() ? m : Money();
}

// Negative amounts go to the other side: a negative credit adds to the debit and the other way
// round (both negative: the two are exchanged and turned positive).
void normalise(AgingLine &line)
{
    const Money debit = positive(line.debit) + positive(-line.credit);
    const Money credit = positive(line.credit) + positive(-line.debit);
    line.debit = debit;
    line.credit = credit;
}

// The same in SQL for the entries, summed per group; kept under the amount columns' names, by
// which amounts are read.
QString normalisedEntrySums()
{
    return QStringLiteral("sum((case when a0507>0 then a0507 else 0 end)+(case when a0508<0 then -a0508 else 0 end)) as a0507,"
                          "sum((case when a0508>0 then a0508 else 0 end)+(case when a0507<0 then -a0507 else 0 end)) as a0508");
}

using Combination = std::tuple<QString, QString, QString>; // account, item 1, item 2

// Where the scope's entries of valid vouchers of every date are read. The embedded store goes
// from the entries by account to each voucher's date and void mark in the index by number, which
// holds both; no voucher number range narrows a history without dates.
EntrySource allEntries(Db &db, const AccountScope &scope)
{
    if (db.kind() != BackendKind::Access)
        return entrySource(db, scope, QDate(1900, 1, 1), QDate(9999, 12, 31));
    const QStringList byNumber = embeddedIndexColumns(db, QStringLiteral("a04_a0401"));
    const bool covering = byNumber.value(0) == QLatin1String("a0401") && byNumber.contains(QLatin1String("a0402"))
                          && byNumber.contains(QLatin1String("a0408"));
    return {QStringLiteral("a05 cross join a04") + (covering ? QStringLiteral(" indexed by a04_a0401") : QString()),
            QStringLiteral("a0408=0 and a0401=a0503") + entryScopeConditions(db, scope)};
}

} // namespace

const QStringList &agingIntervalNames()
{
    static const QStringList names = {QStringLiteral("1月"), QStringLiteral("2月"), QStringLiteral("3月"), QStringLiteral("4月"),
                                      QStringLiteral("5月"), QStringLiteral("6月"), QStringLiteral("1年")};
    return names;
}

int agingIntervalMonths(int interval)
{
    if (interval < 0 || interval >= 7)
        return 0;
    return interval == 6 ? 12 : interval + 1;
}

BookLayout bkagestatLayout(int interval)
{
    const int at = std::clamp(interval, 0, 6);
    BookLayout layout;
    layout.key = QStringLiteral("bkagestat");
    layout.columns.append({QStringLiteral("序号"), 34, BookAlign::Center, BookCell::Text});
    layout.columns.append({QStringLiteral("名称及编码"), 188, BookAlign::Left, BookCell::Text});
    for (const char16_t *caption : kBracketCaptions[size_t(at)])
        layout.columns.append({QString::fromUtf16(caption), 89, BookAlign::Right, BookCell::Text});
    layout.columns.append({QStringLiteral("合计"), 89, BookAlign::Right, BookCell::Text});
    return layout;
}

std::array<QDate, 6> agingBoundaries(const QDate &base, int interval)
{
    const int step = agingIntervalMonths(interval);
    std::array<QDate, 6> t;
    for (int i = 0; i < 6; ++i)
        t[size_t(i)] = base.addMonths(-(i + 1) * step); // QDate clips the day to the month's length
    return t;
}

int agingBracket(const std::array<QDate, 6> &boundaries, const QDate &date)
{
    for (int i = 0; i < 6; ++i) {
        if (date >= boundaries[size_t(i)])
            return i;
    }
    return 6;
}

AgingFigures ageLines(std::vector<AgingLine> lines, const std::array<QDate, 6> &boundaries, bool debitSide)
{
    AgingSums sums;
    for (AgingLine &line : lines) {
        normalise(line);
        sums.add(agingBracket(boundaries, line.date), line.debit, line.credit);
    }
    return ageSums(sums, debitSide);
}

void AgingSums::add(int bracket, Money debit, Money credit)
{
    addToTotal(debits[size_t(bracket)], debit);
    addToTotal(credits[size_t(bracket)], credit);
}

AgingFigures ageSums(const AgingSums &sums, bool debitSide)
{
    const std::array<Money, 7> &aged = debitSide ? sums.debits : sums.credits;
    Money offset;
    for (const Money &amount : debitSide ? sums.credits : sums.debits)
        addToTotal(offset, amount);
    // Oldest first; within a bracket the order of the lines changes nothing.
    AgingFigures figures;
    for (int bracket = 6; bracket >= 0; --bracket) {
        const Money used = std::min(aged[size_t(bracket)], offset);
        offset -= used;
        figures.brackets[size_t(bracket)] = aged[size_t(bracket)] - used;
        addToTotal(figures.total, figures.brackets[size_t(bracket)]);
    }
    return figures;
}

QString agingAmountText(Money amount, int unitFactor)
{
    if (unitFactor <= 1)
        return amount.amountText();
    // Hundredths of the unit, rounded once, half away from zero.
    const qint64 perHundredth = qint64(unitFactor) * 100; // ticks of 1/100 unit = unitFactor * 100
    const qint64 ticks = amount.ticks();
    const qint64 magnitude = ticks < 0 ? -ticks : ticks;
    qint64 hundredths = magnitude / perHundredth + (magnitude % perHundredth * 2 >= perHundredth ? 1 : 0);
    if (hundredths == 0)
        return amount.isZero() ? QString() : QStringLiteral("0.00"); // a figure, though below a hundredth
    if (ticks < 0)
        hundredths = -hundredths;
    return Money::fromTicks(hundredths * 100).amountText();
}

AgingAnalysis agingAnalysis(Db &db, const AgingOptions &options)
{
    AgingAnalysis result;
    result.layout = bkagestatLayout(options.interval);
    if (options.cataid.isEmpty())
        return result;
    const std::optional<DbRow> account = db.queryOne(QStringLiteral("select a1208,a1209 from a12 where a1202=") + sqlText(options.cataid));
    const QString class1 = options.item1 && account ? account->text(0) : QString();
    const QString class2 = options.item2 && account ? account->text(1) : QString();
    const AccountScope scope{options.cataid, class1, class2, true};

    const std::array<QDate, 6> boundaries = agingBoundaries(options.base, options.interval);
    std::map<Combination, AgingSums> combinations;
    const auto combinationOf = [&](const DbRow &row) {
        return Combination{row.text(0), class1.isEmpty() ? QString() : row.text(1), class2.isEmpty() ? QString() : row.text(2)};
    };

    // The opening rows of the start year, whatever their day: a book starting after 1 January keeps
    // them on its start date.
    const QDate start = options.startDate.isValid() ? options.startDate : readStartDate(db);
    if (start.isValid()) {
        db.forEach(QStringLiteral("select a1503,a1504,a1505,a1502,a1507,a1508,a1509 from a15 where a1502>=")
                       + db.dateLiteral(QDate(start.year(), 1, 1)) + QStringLiteral(" and a1502<=")
                       + db.dateLiteral(QDate(start.year(), 12, 31)) + balanceScopeConditions(db, scope),
                   [&](const DbRow &row) {
                       AgingLine line{row.date(3), row.money(5), row.money(6)};
                       const Money opening = row.money(4);
                       if (opening > Money())
                           line.debit = opening + line.debit;
                       else
                           line.credit = line.credit - opening;
                       normalise(line);
                       combinations[combinationOf(row)].add(agingBracket(boundaries, line.date), line.debit, line.credit);
                   });
    }

    // Every entry of a valid voucher, normalised one by one, then summed per combination and
    // bracket: the brackets are taken oldest first and the order of the lines within one changes
    // nothing, so a few sums per combination stand for however long a history. The embedded store
    // hands the entries over as they come and they are summed here (grouping them in the store would
    // sort them all first); the servers group them themselves.
    const EntrySource source = allEntries(db, scope);
    const QString from = QStringLiteral(" from ") + source.tables + QStringLiteral(" where ") + source.conditions;
    std::array<QByteArray, 6> boundaryTexts;
    for (size_t i = 0; i < boundaryTexts.size(); ++i)
        boundaryTexts[i] = dateText(boundaries[i]).toUtf8();
    QHash<QByteArray, AgingSums> scanned;
    QByteArray key;
    // Item columns only when asked for: without them the entries index by account holds all it reads.
    const QString itemColumns = (class1.isEmpty() ? QStringLiteral("''") : QStringLiteral("a0512")) + QLatin1Char(',')
                                + (class2.isEmpty() ? QStringLiteral("''") : QStringLiteral("a0513"));
    const bool embedded = embeddedScan(db, QStringLiteral("select a0505,") + itemColumns + QStringLiteral(",a0402,a0507,a0508") + from,
                                       [&](const ScanRow &row) {
        key.truncate(0); // keeps its buffer
        key.append(row.text(0));
        key.append('\0');
        key.append(row.text(1));
        key.append('\0');
        key.append(row.text(2));
        const QByteArrayView date = row.text(3);
        int bracket = 6;
        for (int i = 0; i < 6; ++i) {
            if (date.compare(boundaryTexts[size_t(i)]) >= 0) {
                bracket = i;
                break;
            }
        }
        AgingLine line{QDate(), Money::fromTicks(row.integer(4)), Money::fromTicks(row.integer(5))};
        normalise(line);
        scanned[key].add(bracket, line.debit, line.credit);
    });
    if (embedded) {
        for (auto it = scanned.constBegin(); it != scanned.constEnd(); ++it) {
            const QList<QByteArray> parts = it.key().split('\0');
            AgingSums &sums = combinations[Combination{QString::fromUtf8(parts.value(0)), QString::fromUtf8(parts.value(1)),
                                                       QString::fromUtf8(parts.value(2))}];
            for (int bracket = 0; bracket < 7; ++bracket)
                sums.add(bracket, it.value().debits[size_t(bracket)], it.value().credits[size_t(bracket)]);
        }
    } else {
        QString bracket = QStringLiteral("case");
        for (int i = 0; i < 6; ++i)
            bracket += QStringLiteral(" when a0402>=") + db.dateLiteral(boundaries[size_t(i)]) + QStringLiteral(" then ")
                       + QString::number(i);
        bracket += QStringLiteral(" else 6 end");
        QString groupBy = QStringLiteral("a0505");
        if (!class1.isEmpty())
            groupBy += QStringLiteral(",a0512");
        if (!class2.isEmpty())
            groupBy += QStringLiteral(",a0513");
        groupBy += QLatin1Char(',') + bracket;
        db.forEach(QStringLiteral("select a0505,") + itemColumns + QLatin1Char(',') + bracket + QStringLiteral(" as bracket,")
                       + normalisedEntrySums() + from + QStringLiteral(" group by ") + groupBy,
                   [&](const DbRow &row) {
                       const int at = int(std::clamp<qint64>(row.integer(3), 0, 6));
                       combinations[combinationOf(row)].add(at, row.money(4), row.money(5));
                   });
    }

    if (combinations.empty())
        return result;
    const auto cells = [&](const QString &name, const AgingFigures &f) {
        QStringList row{QString(), name};
        for (const Money &amount : f.brackets)
            row.append(agingAmountText(amount, options.unitFactor));
        row.append(agingAmountText(f.total, options.unitFactor));
        return row;
    };
    const ItemFullNames itemNames(db, {class1, class2});
    AgingFigures total;
    for (const auto &[key, sums] : combinations) {
        const auto &[cataid, itemid1, itemid2] = key;
        const AgingFigures f = ageSums(sums, options.debitSide);
        for (size_t i = 0; i < f.brackets.size(); ++i)
            addToTotal(total.brackets[i], f.brackets[i]);
        addToTotal(total.total, f.total);
        QString name;
        if (!itemid1.isEmpty())
            name = itemNames(itemid1);
        if (!itemid2.isEmpty())
            name += (name.isEmpty() ? QString() : QStringLiteral("*")) + itemNames(itemid2);
        if (itemid1.isEmpty() && itemid2.isEmpty())
            name = getfullcataname(db, cataid);
        result.rows.append(cells(name, f));
    }
    result.combinations = int(result.rows.size());
    result.rows.append(cells(statTotalCaption(), total));
    for (int i = 0; i < result.rows.size(); ++i)
        result.rows[i][0] = QString::number(i + 1);
    return result;
}

QString agingCaption(const QString &accountName, const QString &className1, const QString &className2,
                     const AgingOptions &options)
{
    QString caption = QStringLiteral("账龄分析：") + accountName;
    if (options.item1)
        caption += QLatin1Char('(') + className1 + QLatin1Char(')');
    if (options.item2)
        caption += QLatin1Char('(') + className2 + QLatin1Char(')');
    return caption + QStringLiteral("[基准日:") + dateText(options.base) + QStringLiteral("][间隔天数:")
           + agingIntervalNames().value(options.interval) + QStringLiteral("][货币单位:")
           + (options.unitFactor == 1 ? QStringLiteral("元") : QStringLiteral("万元")) + QLatin1Char(']');
}
