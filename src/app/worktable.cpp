/*
 * Holds a named in-memory table of typed fields. Cells live in two flat row-major vectors: QString
 * cells for text fields, and qint64 cells for integer, money (as ticks) and date (as Julian day)
 * fields, with kNull marking a null number. Calculated fields take no cell and are recomputed from
 * their calculation on each read. The worktypes helpers turn any QVariant into these stored forms,
 * and reads, writes, sort and locate all rely on them. Row, cell and current-row signals are
 * silenced while beginUpdate/endUpdate nest; the outermost endUpdate signals one reset instead.
 */
#include "app/worktable.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <stdexcept>

namespace worktypes {

namespace {

bool isTextVariant(const QVariant &value)
{
    // QByteArray and QChar count as text too, so toString readings apply to them.
    const int id = value.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

bool isMoneyVariant(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Money>();
}

bool isIntegralVariant(const QVariant &value)
{
    // Bool counts as integral, so true converts to 1.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatVariant(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

} // namespace

std::optional<qint64> toInteger(const QVariant &value)
{
    // Invalid and null variants are never numbers, whatever their type.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (isIntegralVariant(value))
        return value.toLongLong();
    if (isMoneyVariant(value)) {
        const Money m = value.value<Money>();
        const qint64 ticks = m.ticks();
        const qint64 half = Money::kScale / 2;
        // Rounds half away from zero: an amount of 2.5 units gives 3, and -2.5 units gives -3.
        // Negatives are rounded on their magnitude so the division truncates toward zero
        // symmetrically.
        return ticks >= 0 ? (ticks + half) / Money::kScale : -((-ticks + half) / Money::kScale);
    }
    if (isFloatVariant(value)) {
        const double d = value.toDouble();
        // NaN, infinities and magnitudes above 9.2e18, near the qint64 limit, are refused rather
        // than passed to llround.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return qint64(std::llround(d));
    }
    if (isTextVariant(value)) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // A plain integer such as " 42 " is taken directly after trimming.
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        // "12.0" and "1,200" are whole numbers too.
        const std::optional<Money> m = Money::parse(text);
        // Only whole amounts are accepted: "12.5" parses as Money but leaves a remainder of ticks,
        // so it gives nullopt. Empty text is never taken as a number here.
        if (m && !text.isEmpty() && m->ticks() % Money::kScale == 0)
            return m->ticks() / Money::kScale;
    }
    return std::nullopt;
}

std::optional<Money> toMoney(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (isMoneyVariant(value))
        return value.value<Money>();
    if (isIntegralVariant(value)) {
        const qint64 units = value.toLongLong();
        // The units are multiplied by kScale to make ticks, so integers whose product would leave
        // the qint64 range give nullopt instead of wrapping.
        if (units > std::numeric_limits<qint64>::max() / Money::kScale
            || units < std::numeric_limits<qint64>::min() / Money::kScale)
            return std::nullopt;
        return Money::fromUnits(units);
    }
    if (isFloatVariant(value)) {
        const double d = value.toDouble();
        // This bound is far tighter than toInteger's because the amount is held in ticks
        // afterwards.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e14)
            return std::nullopt;
        return Money::fromDouble(d);
    }
    if (isTextVariant(value)) {
        // Typed text is taken exactly: more than four decimals are refused, not rounded.
        const QString text = value.toString();
        // Only the too-many-decimals error is refused here; every other text goes to Money::parse,
        // which decides.
        if (Money::parseInput(text).error == Money::InputError::TooManyDecimals)
            return std::nullopt;
        return Money::parse(text);
    }
    return std::nullopt;
}

std::optional<QDate> toDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    const int id = value.metaType().id();
    // QDate and QDateTime are taken as they are; a QDateTime keeps only its date.
    if (id == QMetaType::QDate)
        return value.toDate();
    if (id == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (isTextVariant(value)) {
        // yyyy-mm-dd (months and days may lack their zero, "/" may separate), any time part ignored
        QString text = value.toString().trimmed();
        // The time part starts at the first space or, failing that, at the first 'T'.
        qsizetype timeAt = text.indexOf(u' ');
        if (timeAt < 0)
            timeAt = text.indexOf(u'T');
        // Cut only past position 0, so text that begins with 'T' is not emptied.
        if (timeAt > 0)
            text.truncate(timeAt);
        // M and d accept one or two digits, so padded and unpadded forms both parse. The first
        // format giving a valid date wins.
        for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d")}) {
            const QDate date = QDate::fromString(text, format);
            if (date.isValid())
                return date;
        }
    }
    return std::nullopt;
}

QStringView dateText(const QDate &date, char16_t (&buffer)[10])
{
    // Returns an empty view for invalid dates and for years outside 1..9999, which do not fit four
    // digits. The view points into the caller's buffer and lasts only as long as it does.
    if (!date.isValid())
        return {};
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return {};
    // Written digit by digit: books show hundreds of thousands of dates.
    const char16_t text[10] = {char16_t(u'0' + year / 1000),      char16_t(u'0' + year / 100 % 10),
                               char16_t(u'0' + year / 10 % 10),   char16_t(u'0' + year % 10),
                               u'-',                              char16_t(u'0' + month / 10),
                               char16_t(u'0' + month % 10),       u'-',
                               char16_t(u'0' + day / 10),         char16_t(u'0' + day % 10)};
    // Always ten zero-padded units in yyyy-MM-dd order; year 42, for example, is written as the
    // digits 0, 0, 4, 2.
    std::copy(std::begin(text), std::end(text), buffer);
    return QStringView(buffer, 10);
}

void appendUtf8(std::string &bytes, QStringView text)
{
    // Room for the longest encoding (three bytes a unit), trimmed to what was written.
    const size_t start = bytes.size();
    // Each UTF-16 unit needs at most three bytes, and a surrogate pair needs four for two units,
    // so this size is never exceeded.
    bytes.resize(start + 3 * size_t(text.size()));
    char *out = bytes.data() + start;
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end) {
        char32_t c = *p++;
        // Writes one byte below 0x80 and two below 0x800; for é, 0xE9 gives 0xC0|3 = C3 and
        // 0x80|0x29 = A9. Other non-surrogates take three bytes, a valid pair takes four, and any
        // lone surrogate becomes '?'.
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
            // Four bytes for the two units.
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = '?';
        }
    }
    // Shrinks the string to the bytes actually written, dropping the unused reserve.
    bytes.resize(size_t(out - bytes.data()));
}

QString dateText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    char16_t buffer[10];
    const QStringView text = dateText(date, buffer);
    // Years outside 1..9999 fall back to QDate::toString, so they still get some text.
    return text.isEmpty() ? date.toString(QStringLiteral("yyyy-MM-dd")) : text.toString();
}

} // namespace worktypes

namespace {

QString variantText(const QVariant &value)
{
    // Null gives a null QString. Money uses plainText, dates and date-times use the yyyy-MM-dd
    // form, and everything else uses QVariant::toString.
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().plainText();
    if (value.metaType().id() == QMetaType::QDate)
        return worktypes::dateText(value.toDate());
    if (value.metaType().id() == QMetaType::QDateTime)
        return worktypes::dateText(value.toDateTime().date());
    return value.toString();
}

QString cutText(const QString &text, int size)
{
    // A size of 0 or less means no limit.
    if (size <= 0 || text.size() <= size)
        return text;
    QString cut = text.left(size);
    // A high surrogate left at the cut would be half a character, so it is dropped. Limit 3 on
    // "ab" plus a surrogate pair gives "ab".
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

} // namespace

WorkTable::WorkTable(const QString &name, QList<WorkField> fields, QObject *parent)
    : QObject(parent), m_name(name), m_fields(std::move(fields))
{
    m_slots.reserve(m_fields.size());
    for (int i = 0; i < fieldCount(); ++i) {
        const WorkField &f = m_fields[i];
        // Names are compared without case, so "Qty" after "qty" throws invalid_argument.
        const bool duplicate = std::any_of(m_fields.cbegin(), m_fields.cbegin() + i, [&f](const WorkField &earlier) {
            return earlier.name.compare(f.name, Qt::CaseInsensitive) == 0;
        });
        if (duplicate)
            throw std::invalid_argument("working table " + m_name.toStdString() + ": field "
                                        + f.name.toStdString() + " given twice");
        // m_byName is keyed by exact case; fieldIndex falls back to a case-insensitive scan.
        m_byName.insert(f.name, i);
        // Slots are numbered separately per kind. Fields [text name, integer qty, calculated
        // total, money price] get slots 0, 0, -1, 1, leaving one text slot and two number slots
        // per row.
        if (f.isCalculated()) {
            m_hasCalculated = true;
            m_slots.push_back(-1);
        } else if (f.type == WorkFieldType::Text) {
            m_slots.push_back(m_textSlots++);
        } else {
            m_slots.push_back(m_numberSlots++);
        }
    }
}

WorkTable::~WorkTable() = default;

int WorkTable::fieldIndex(const QString &name) const
{
    // The exact-case hash hit is tried first; otherwise a case-insensitive linear scan runs, and
    // -1 means no such field.
    const auto it = m_byName.constFind(name);
    if (it != m_byName.constEnd())
        return it.value();
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int WorkTable::resolveByName(const WorkFieldRef &ref) const
{
    // A by-name reference is looked up; an index reference is only range-checked. Both throw
    // invalid_argument when out of range.
    const int index = ref.m_byName ? fieldIndex(ref.m_name) : ref.m_index;
    if (index < 0 || index >= fieldCount()) {
        const std::string what = ref.m_byName ? ref.m_name.toStdString() : std::to_string(ref.m_index);
        throw std::invalid_argument("working table " + m_name.toStdString() + " has no field " + what);
    }
    return index;
}

void WorkTable::throwNoRow(int row) const
{
    throw std::out_of_range("working table " + m_name.toStdString() + " has no row " + std::to_string(row) + " ("
                            + std::to_string(rowCount()) + " rows)");
}

void WorkTable::activate()
{
    // A second activate is a no-op, so rows filled since the first one survive.
    if (m_active)
        return;
    clear();
    m_active = true;
    Q_EMIT activeChanged(true);
}

void WorkTable::deactivate()
{
    // Clears even when already inactive, but signals activeChanged only on a real change.
    clear();
    if (!m_active)
        return;
    m_active = false;
    Q_EMIT activeChanged(false);
}

int WorkTable::append()
{
    return insert(rowCount());
}

int WorkTable::insert(int at)
{
    // at may equal rowCount, which appends.
    if (at < 0 || at > rowCount())
        throw std::out_of_range("working table " + m_name.toStdString() + ": cannot insert at row "
                                + std::to_string(at));
    if (m_updateDepth == 0)
        Q_EMIT rowsAboutToBeInserted(at, at);
    // Appending only grows the vectors. Inserting elsewhere shifts every later row's cells, since
    // row r occupies cells r*slots to (r+1)*slots. New cells are null QStrings and kNull.
    if (at == m_rowCount) {
        m_texts.resize(m_texts.size() + size_t(m_textSlots));
        m_numbers.resize(m_numbers.size() + size_t(m_numberSlots), kNull);
    } else {
        m_texts.insert(m_texts.begin() + ptrdiff_t(at) * m_textSlots, size_t(m_textSlots), QString());
        m_numbers.insert(m_numbers.begin() + ptrdiff_t(at) * m_numberSlots, size_t(m_numberSlots), kNull);
    }
    ++m_rowCount;
    if (m_updateDepth == 0)
        Q_EMIT rowsInserted(at, at);
    // The inserted row always becomes current.
    moveCurrent(at);
    return at;
}

void WorkTable::remove(int row)
{
    checkRow(row);
    if (m_updateDepth == 0)
        Q_EMIT rowsAboutToBeRemoved(row, row);
    m_texts.erase(m_texts.begin() + ptrdiff_t(row) * m_textSlots, m_texts.begin() + ptrdiff_t(row + 1) * m_textSlots);
    m_numbers.erase(m_numbers.begin() + ptrdiff_t(row) * m_numberSlots, m_numbers.begin() + ptrdiff_t(row + 1) * m_numberSlots);
    --m_rowCount;
    if (m_updateDepth == 0)
        Q_EMIT rowsRemoved(row, row);
    // A current row after the removed one shifts down with it. If the current row itself was
    // removed, the same index or the new last row becomes current. From rows 0..2 with current 2,
    // removing row 2 makes row 1 current, and emptying the table makes it -1.
    if (m_current > row)
        moveCurrent(m_current - 1);
    else if (m_current == row)
        moveCurrent(std::min(row, rowCount() - 1));
}

void WorkTable::clear()
{
    // An empty table with no current row signals nothing.
    if (m_rowCount == 0 && m_current == -1)
        return;
    beginReset();
    // A table filled and emptied batch by batch keeps its room; a large one gives it back.
    constexpr size_t kKeptCells = 16384;
    m_texts.clear();
    m_numbers.clear();
    // Capacity counts cells, not rows, so the limit applies per vector.
    if (m_texts.capacity() > kKeptCells)
        m_texts.shrink_to_fit();
    if (m_numbers.capacity() > kKeptCells)
        m_numbers.shrink_to_fit();
    m_rowCount = 0;
    endReset();
    moveCurrent(-1);
}

void WorkTable::setCurrentRow(int row)
{
    // Clamped into range: -5 gives 0, and 99 on ten rows gives 9. An empty table gives -1.
    const int wanted = m_rowCount == 0 ? -1 : std::clamp(row, 0, rowCount() - 1);
    if (wanted != m_current)
        moveCurrent(wanted);
}

void WorkTable::moveCurrent(int row)
{
    m_current = row;
    // Sets the row even when unchanged; callers that must not re-signal check first.
    if (m_updateDepth == 0)
        Q_EMIT currentRowChanged(row);
}

void WorkTable::beginReset()
{
    // Inside an update no reset is signalled, because endUpdate signals one for the whole batch.
    if (m_updateDepth == 0)
        Q_EMIT aboutToReset();
}

void WorkTable::endReset()
{
    if (m_updateDepth == 0)
        Q_EMIT resetDone();
}

void WorkTable::beginUpdate()
{
    // Only the outermost begin signals aboutToReset; nested calls just count.
    if (m_updateDepth++ == 0)
        Q_EMIT aboutToReset();
}

void WorkTable::endUpdate()
{
    // An endUpdate without a matching begin is ignored, so the depth never goes negative.
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        Q_EMIT resetDone();
        // Row moves during the update were silent, so the final current row is announced after the
        // reset.
        Q_EMIT currentRowChanged(m_current);
    }
}

// ---- reading

QVariant WorkTable::storedValue(int row, int field) const
{
    // A null QString cell reads as null, while an empty but non-null string is a value.
    const int slot = m_slots[field];
    if (m_fields[field].type == WorkFieldType::Text) {
        const QString &text = textCell(row, slot);
        return text.isNull() ? QVariant() : QVariant(text);
    }
    const qint64 n = numberCell(row, slot);
    if (n == kNull)
        return QVariant();
    switch (m_fields[field].type) {
    case WorkFieldType::Integer:
        return QVariant(n);
    case WorkFieldType::Money:
        return QVariant::fromValue(Money::fromTicks(n));
    case WorkFieldType::Date:
        return QVariant(QDate::fromJulianDay(n));
    case WorkFieldType::Text:
        break;
    }
    return QVariant();
}

QVariant WorkTable::calculatedValue(int row, int field) const
{
    // The calculation gets the table and row and may return any type. It is converted to the
    // field's type, and an unconvertible result reads as null.
    const QVariant raw = m_fields[field].calculation(*this, row);
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    switch (m_fields[field].type) {
    case WorkFieldType::Text:
        return variantText(raw);
    case WorkFieldType::Integer:
        if (const auto n = worktypes::toInteger(raw))
            return QVariant(*n);
        break;
    case WorkFieldType::Money:
        if (const auto m = worktypes::toMoney(raw))
            return QVariant::fromValue(*m);
        break;
    case WorkFieldType::Date:
        if (const auto d = worktypes::toDate(raw); d && d->isValid())
            return QVariant(*d);
        break;
    }
    return QVariant();
}

QVariant WorkTable::value(int row, WorkFieldRef ref) const
{
    const int f = resolve(ref);
    checkRow(row);
    // Resolves and checks the row first, so bad references throw before any cell is read.
    return m_fields[f].isCalculated() ? calculatedValue(row, f) : storedValue(row, f);
}

QString WorkTable::text(int row, WorkFieldRef ref) const
{
    const int f = resolve(ref);
    checkRow(row);
    const WorkField &field = m_fields[f];
    if (field.isCalculated())
        return variantText(value(row, f));
    if (field.type == WorkFieldType::Text)
        return textCell(row, m_slots[f]);
    const qint64 n = numberCell(row, m_slots[f]);
    if (n == kNull)
        return QString();
    switch (field.type) {
    case WorkFieldType::Integer:
        return QString::number(n);
    case WorkFieldType::Money:
        // The field's amountText flag picks between Money's two text forms.
        return field.amountText ? Money::fromTicks(n).amountText() : Money::fromTicks(n).plainText();
    case WorkFieldType::Date:
        return worktypes::dateText(QDate::fromJulianDay(n));
    case WorkFieldType::Text:
        break;
    }
    // Reached only for an unexpected type value; falls back to the variant's text.
    return variantText(value(row, f));
}

namespace {

void appendTo(QString &line, QStringView text)
{
    line += text;
}

void appendTo(std::string &line, QStringView text)
{
    worktypes::appendUtf8(line, text);
}

} // namespace

template <class Line>
void WorkTable::appendCell(Line &line, int row, const WorkFieldRef &ref) const
{
    const int f = resolve(ref);
    checkRow(row);
    const WorkField &field = m_fields[f];
    // Calculated and text fields reuse text() or the stored string. Stored integers, amounts and
    // dates are formatted into stack buffers to avoid a temporary QString per cell.
    if (field.isCalculated()) {
        appendTo(line, text(row, f));
        return;
    }
    if (field.type == WorkFieldType::Text) {
        appendTo(line, textCell(row, m_slots[f]));
        return;
    }
    const qint64 n = numberCell(row, m_slots[f]);
    // A null number appends nothing.
    if (n == kNull)
        return;
    switch (field.type) {
    case WorkFieldType::Integer:
        // Only non-negative integers take the digit loop. Twenty units hold the nineteen digits of
        // the largest qint64, and do-while makes 0 give "0". For 307, the digits are written from
        // the end: 7, 0, 3.
        if (n >= 0) {
            char16_t buffer[20];
            int pos = 20;
            std::uint64_t rest = std::uint64_t(n);
            do {
                buffer[--pos] = char16_t(u'0' + rest % 10);
                rest /= 10;
            } while (rest != 0);
            appendTo(line, QStringView(buffer + pos, 20 - pos));
            return;
        }
        // Negative integers, plain-text amounts and dates outside 1..9999 leave the switch and
        // append text().
        break;
    case WorkFieldType::Money:
        if (field.amountText) {
            char16_t buffer[Money::kAmountTextCapacity];
            appendTo(line, Money::fromTicks(n).amountText(buffer));
            return;
        }
        break;
    case WorkFieldType::Date: {
        char16_t buffer[10];
        const QStringView date = worktypes::dateText(QDate::fromJulianDay(n), buffer);
        if (!date.isEmpty()) {
            appendTo(line, date);
            return;
        }
        break;
    }
    case WorkFieldType::Text:
        break;
    }
    appendTo(line, text(row, f));
}

void WorkTable::appendText(QString &line, int row, WorkFieldRef ref) const
{
    appendCell(line, row, ref);
}

void WorkTable::appendText(std::string &line, int row, WorkFieldRef ref) const
{
    appendCell(line, row, ref);
}

qint64 WorkTable::integer(int row, WorkFieldRef ref) const
{
    const int f = resolve(ref);
    checkRow(row);
    if (m_fields[f].type == WorkFieldType::Integer && !m_fields[f].isCalculated()) {
        const qint64 n = numberCell(row, m_slots[f]);
        // A null integer reads as 0; isNull tells it apart from a stored 0.
        return n == kNull ? 0 : n;
    }
    // Other types are converted, and anything unconvertible gives 0.
    return worktypes::toInteger(value(row, f)).value_or(0);
}

Money WorkTable::money(int row, WorkFieldRef ref) const
{
    const int f = resolve(ref);
    checkRow(row);
    if (m_fields[f].type == WorkFieldType::Money && !m_fields[f].isCalculated()) {
        const qint64 n = numberCell(row, m_slots[f]);
        return n == kNull ? Money() : Money::fromTicks(n);
    }
    return worktypes::toMoney(value(row, f)).value_or(Money());
}

QDate WorkTable::date(int row, WorkFieldRef ref) const
{
    const int f = resolve(ref);
    checkRow(row);
    if (m_fields[f].type == WorkFieldType::Date && !m_fields[f].isCalculated()) {
        const qint64 n = numberCell(row, m_slots[f]);
        return n == kNull ? QDate() : QDate::fromJulianDay(n);
    }
    return worktypes::toDate(value(row, f)).value_or(QDate());
}

bool WorkTable::isNull(int row, WorkFieldRef ref) const
{
    const int f = resolve(ref);
    checkRow(row);
    // A calculated field is computed here, and only an invalid result counts as null.
    if (m_fields[f].isCalculated())
        return !calculatedValue(row, f).isValid();
    if (m_fields[f].type == WorkFieldType::Text)
        return textCell(row, m_slots[f]).isNull();
    return numberCell(row, m_slots[f]) == kNull;
}

// ---- writing

void WorkTable::changed(int row, int field)
{
    // Cell changes are silent inside an update; the final reset covers them.
    if (m_updateDepth == 0)
        Q_EMIT cellChanged(row, field);
}

void WorkTable::storeText(int row, int field, const QString &text)
{
    // Text is cut to the field's size before storing.
    textCell(row, m_slots[field]) = cutText(text, m_fields[field].size);
    changed(row, field);
}

void WorkTable::storeNumber(int row, int field, qint64 number)
{
    numberCell(row, m_slots[field]) = number;
    changed(row, field);
}

void WorkTable::setText(int row, WorkFieldRef ref, const QString &text)
{
    const int f = resolve(ref);
    checkRow(row);
    // Text goes straight into text fields. Any other field parses it through setValue, and text it
    // cannot read, such as "abc" in a date field, throws.
    if (m_fields[f].type == WorkFieldType::Text && !m_fields[f].isCalculated())
        storeText(row, f, text);
    else if (!setValue(row, f, text))
        throw std::invalid_argument("working table " + m_name.toStdString() + ": cannot store \"" + text.toStdString()
                                    + "\" in field " + m_fields[f].name.toStdString());
}

void WorkTable::setInteger(int row, WorkFieldRef ref, qint64 value)
{
    const int f = resolve(ref);
    checkRow(row);
    if (m_fields[f].type == WorkFieldType::Integer && !m_fields[f].isCalculated())
        storeNumber(row, f, value);
    else if (!setValue(row, f, QVariant(value)))
        throw std::invalid_argument("working table " + m_name.toStdString() + ": cannot store an integer in field "
                                    + m_fields[f].name.toStdString());
}

void WorkTable::setMoney(int row, WorkFieldRef ref, Money value)
{
    const int f = resolve(ref);
    checkRow(row);
    if (m_fields[f].type == WorkFieldType::Money && !m_fields[f].isCalculated())
        storeNumber(row, f, value.ticks());
    else if (!setValue(row, f, QVariant::fromValue(value)))
        throw std::invalid_argument("working table " + m_name.toStdString() + ": cannot store an amount in field "
                                    + m_fields[f].name.toStdString());
}

void WorkTable::setDate(int row, WorkFieldRef ref, const QDate &value)
{
    const int f = resolve(ref);
    checkRow(row);
    if (m_fields[f].type == WorkFieldType::Date && !m_fields[f].isCalculated()) {
        // An invalid QDate is stored as null rather than refused.
        storeNumber(row, f, value.isValid() ? value.toJulianDay() : kNull);
        return;
    }
    if (!setValue(row, ref, value.isValid() ? QVariant(value) : QVariant())) {
        throw std::invalid_argument("working table " + m_name.toStdString() + ": cannot store a date in field "
                                    + field(ref).name.toStdString());
    }
}

void WorkTable::setNull(int row, WorkFieldRef ref)
{
    // Every stored field accepts null, so this throws only for calculated fields.
    if (!setValue(row, ref, QVariant()))
        throw std::invalid_argument("working table " + m_name.toStdString() + ": cannot write calculated field "
                                    + field(ref).name.toStdString());
}

bool WorkTable::setValue(int row, WorkFieldRef ref, const QVariant &value)
{
    const int f = resolve(ref);
    checkRow(row);
    const WorkField &field = m_fields[f];
    // Calculated fields are never written; false lets setter callers throw their own error.
    if (field.isCalculated())
        return false;
    if (field.type == WorkFieldType::Text) {
        // Text fields accept any value through its text form.
        storeText(row, f, variantText(value));
        return true;
    }
    // A blank QString such as "  " counts as null in number fields, like an invalid or null
    // variant.
    const bool null = !value.isValid() || value.isNull()
        || (value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty());
    if (null) {
        storeNumber(row, f, kNull);
        return true;
    }
    switch (field.type) {
    case WorkFieldType::Integer:
        if (const auto n = worktypes::toInteger(value)) {
            storeNumber(row, f, *n);
            return true;
        }
        return false;
    case WorkFieldType::Money:
        if (const auto m = worktypes::toMoney(value)) {
            storeNumber(row, f, m->ticks());
            return true;
        }
        return false;
    case WorkFieldType::Date:
        // An invalid QDate nulls the cell instead of failing the conversion.
        if (value.metaType().id() == QMetaType::QDate && !value.toDate().isValid()) {
            storeNumber(row, f, kNull);
            return true;
        }
        if (const auto d = worktypes::toDate(value); d && d->isValid()) {
            storeNumber(row, f, d->toJulianDay());
            return true;
        }
        return false;
    case WorkFieldType::Text:
        break;
    }
    return false;
}

// ---- ordering and searching

namespace {

// A value reduced to what ordering and equality need: text, or a number with kNull for null.
struct Key {
    QString text;
    qint64 number = 0;
};

} // namespace

void WorkTable::sort(const QList<SortKey> &keys)
{
    struct Resolved {
        int field;
        bool descending;
        // Decides for each key whether cells compare as QString or as qint64.
        bool text;
        std::vector<Key> calculated; // values of a calculated field, by original row
    };
    std::vector<Resolved> resolved;
    for (const SortKey &key : keys) {
        const int f = resolve(key.field);
        Resolved r{f, key.order == Qt::DescendingOrder, m_fields[f].type == WorkFieldType::Text, {}};
        // Calculated values are computed once per row here, since the comparator would otherwise
        // recompute them at every comparison.
        if (m_fields[f].isCalculated()) {
            r.calculated.resize(size_t(m_rowCount));
            for (int row = 0; row < rowCount(); ++row) {
                const QVariant v = calculatedValue(row, f);
                Key &k = r.calculated[row];
                if (r.text)
                    k.text = v.toString();
                else if (!v.isValid())
                    k.number = kNull;
                else if (m_fields[f].type == WorkFieldType::Money)
                    k.number = v.value<Money>().ticks();
                else if (m_fields[f].type == WorkFieldType::Date)
                    k.number = v.toDate().toJulianDay();
                else
                    k.number = v.toLongLong();
            }
        }
        resolved.push_back(std::move(r));
    }
    // Nothing to reorder with fewer than two rows or no keys.
    if (m_rowCount < 2 || resolved.empty())
        return;

    std::vector<int> order(static_cast<size_t>(m_rowCount));
    std::iota(order.begin(), order.end(), 0);
    // Sorts row indexes, not cells. A stable sort keeps rows that compare equal on every key in
    // their old order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Resolved &r : resolved) {
            int c = 0;
            if (!r.calculated.empty()) {
                const Key &ka = r.calculated[a];
                const Key &kb = r.calculated[b];
                // Gives -1, 0 or 1; text compares case-sensitively by UTF-16 code units.
                c = r.text ? QString::compare(ka.text, kb.text) : (ka.number < kb.number ? -1 : ka.number > kb.number);
            } else if (r.text) {
                const int slot = m_slots[r.field];
                c = QString::compare(textCell(a, slot), textCell(b, slot));
            } else {
                const int slot = m_slots[r.field];
                const qint64 na = numberCell(a, slot);
                const qint64 nb = numberCell(b, slot);
                c = na < nb ? -1 : na > nb;
            }
            if (c != 0)
                return r.descending ? c > 0 : c < 0;
        }
        return false;
    });

    // Builds new vectors in the sorted row order, moving the texts and copying the numbers.
    beginReset();
    std::vector<QString> texts;
    std::vector<qint64> numbers;
    texts.reserve(m_texts.size());
    numbers.reserve(m_numbers.size());
    int current = -1;
    for (int i = 0; i < int(order.size()); ++i) {
        const auto firstText = m_texts.begin() + ptrdiff_t(order[i]) * m_textSlots;
        std::move(firstText, firstText + m_textSlots, std::back_inserter(texts));
        const auto firstNumber = m_numbers.begin() + ptrdiff_t(order[i]) * m_numberSlots;
        numbers.insert(numbers.end(), firstNumber, firstNumber + m_numberSlots);
        // The current row follows its data to its new position.
        if (order[i] == m_current)
            current = i;
    }
    m_texts = std::move(texts);
    m_numbers = std::move(numbers);
    endReset();
    moveCurrent(current);
}

bool WorkTable::sameValue(int row, int field, const QVariant &wanted) const
{
    // wanted is already in the field's stored form: QString for text, qint64 (or invalid for null) otherwise.
    if (m_fields[field].type == WorkFieldType::Text) {
        // QString equality treats a null and an empty string as equal, so a null search value
        // matches empty text.
        const QString have = m_fields[field].isCalculated() ? calculatedValue(row, field).toString()
                                                            : textCell(row, m_slots[field]);
        return have == wanted.toString();
    }
    qint64 have = kNull;
    if (m_fields[field].isCalculated()) {
        const QVariant v = calculatedValue(row, field);
        if (v.isValid()) {
            if (m_fields[field].type == WorkFieldType::Money)
                have = v.value<Money>().ticks();
            else if (m_fields[field].type == WorkFieldType::Date)
                have = v.toDate().toJulianDay();
            else
                have = v.toLongLong();
        }
    } else {
        have = numberCell(row, m_slots[field]);
    }
    // An invalid wanted value stands for null and matches only kNull cells.
    return have == (wanted.isValid() ? wanted.toLongLong() : kNull);
}

int WorkTable::locate(WorkFieldRef field, const QVariant &value, int from) const
{
    return locate(QList<WorkFieldRef>{field}, QVariantList{value}, from);
}

int WorkTable::locate(const QList<WorkFieldRef> &fields, const QVariantList &values, int from) const
{
    // Fields and values pair up by position, so their counts must match.
    if (fields.size() != values.size())
        throw std::invalid_argument("working table " + m_name.toStdString() + ": locate needs one value per field");
    std::vector<int> indexes;
    QVariantList wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const int f = resolve(fields[i]);
        indexes.push_back(f);
        const QVariant &v = values[i];
        // Each value is converted once, before the scan, into the form the field stores.
        const bool null = !v.isValid() || v.isNull();
        switch (m_fields[f].type) {
        case WorkFieldType::Text:
            wanted.append(variantText(v));
            break;
        case WorkFieldType::Integer:
        case WorkFieldType::Money:
        case WorkFieldType::Date: {
            if (null || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty())) {
                wanted.append(QVariant());
                break;
            }
            std::optional<qint64> n;
            if (m_fields[f].type == WorkFieldType::Integer) {
                n = worktypes::toInteger(v);
            } else if (m_fields[f].type == WorkFieldType::Money) {
                if (const auto m = worktypes::toMoney(v))
                    n = m->ticks();
            } else if (const auto d = worktypes::toDate(v); d && d->isValid()) {
                n = d->toJulianDay();
            }
            if (!n)
                return -1; // nothing can equal an unreadable value
            wanted.append(QVariant(*n));
            break;
        }
        }
    }
    // A negative from starts at row 0; a from at or past the end gives -1.
    for (int row = std::max(from, 0); row < rowCount(); ++row) {
        bool all = true;
        for (size_t i = 0; i < indexes.size() && all; ++i)
            all = sameValue(row, indexes[i], wanted[int(i)]);
        if (all)
            return row;
    }
    return -1;
}
