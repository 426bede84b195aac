/*
 * Implements Money's parsing, formatting and exact arithmetic. parseDecimal reads text into a
 * 128-bit mantissa and a decimal exponent, scales it to 1/10000 ticks, and reports whether
 * rounding or overflow happened. parse accepts rounded values, while parseInput refuses them and
 * also applies the book's limit. roundedQuotient supplies the half-away-from-zero rounding used by
 * parsing, amountText, divided and multiplied. MoneyTotal uses checkedAdd so that an overflow
 * latches instead of wrapping.
 */
#include "common/money.h"

#include <cmath>
#include <limits>

namespace {

using Int128 = __int128;

// Rounds numerator/denominator to the nearest integer, halves away from zero.
Int128 roundedQuotient(Int128 numerator, Int128 denominator)
{
    // The sign is moved onto the numerator so that rounding works on a positive magnitude. For
    // -7/2: magnitude 7, (7+1)/2 = 4, result -4.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const bool negative = numerator < 0;
    const Int128 magnitude = negative ? -numerator : numerator;
    const Int128 quotient = (magnitude + denominator / 2) / denominator;
    return negative ? -quotient : quotient;
}

bool fitsInt64(Int128 value)
{
    return value >= std::numeric_limits<std::int64_t>::min() && value <= std::numeric_limits<std::int64_t>::max();
}

} // namespace

Money Money::fromDouble(double value)
{
    // 9223372036854775808.0 is 2^63. Values at or above it cannot be cast, but -2^63 itself fits,
    // hence >= on one side and < on the other.
    const double scaled = std::round(value * double(kScale));
    // Not a number, infinite or beyond the 64-bit range: no amount (the cast would be undefined).
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
        return Money();
    return fromTicks(static_cast<std::int64_t>(scaled));
}

namespace {

enum class ParseStatus { Exact, Rounded, NotNumber, OutOfRange };

// The parse of decimal text, telling whether the value had to be rounded to 1/10000.
ParseStatus parseDecimal(QStringView text, std::int64_t &result)
{
    // result stays zero on every path that does not reach the end.
    result = 0;
    text = text.trimmed();
    if (text.isEmpty())
        return ParseStatus::Exact;
    qsizetype pos = 0;
    bool negative = false;
    if (text[pos] == u'-' || text[pos] == u'+') {
        negative = text[pos] == u'-';
        ++pos;
    }
    // Mantissa digits without the point, and where the point stood.
    Int128 mantissa = 0;
    int fractionDigits = 0;
    int significantDigits = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    int droppedDigits = 0; // integer digits beyond what an int128 mantissa can hold: out of range anyway
    bool droppedFraction = false;
    // Thousands separators: only in the integer part, a first group of one to three digits, then
    // groups of exactly three ("1,234,567"); "1,23" or "1,,234" are not numbers.
    int groupDigits = 0; // integer digits since the start or the last ','
    bool grouped = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        // Only ASCII digits count. QChar::isDigit alone would also accept digits from other
        // scripts.
        if (c.isDigit() && c.unicode() < 128) {
            seenDigit = true;
            if (!seenPoint)
                ++groupDigits;
            // Up to 36 significant digits are kept, and leading zeros do not count because
            // mantissa stays 0. Extra integer digits make the value OutOfRange; an extra non-zero
            // fraction digit marks it rounded.
            if (significantDigits < 36) {
                mantissa = mantissa * 10 + (c.unicode() - '0');
                if (mantissa != 0)
                    ++significantDigits;
                if (seenPoint)
                    ++fractionDigits;
            } else if (!seenPoint) {
                ++droppedDigits;
            } else if (c != u'0') {
                droppedFraction = true; // a decimal beyond what the mantissa holds: never a whole tick
            }
        } else if (c == u'.' && !seenPoint) {
            // A grouped integer part must end in a full group of three before the point. "1,234.5"
            // is read; "1,23.5" is NotNumber.
            if (grouped && groupDigits != 3)
                return ParseStatus::NotNumber;
            seenPoint = true;
        } else if (c == u',' && !seenPoint) {
            // ",123" (empty first group), "1234,567" (first group too long) and "1,23,456" (short
            // later group) are all NotNumber.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return ParseStatus::NotNumber;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return ParseStatus::NotNumber;
    bool outOfRange = droppedDigits > 0;
    if (grouped && !seenPoint && groupDigits != 3)
        return ParseStatus::NotNumber;
    int exponent = 0;
    bool rounded = droppedFraction;
    if (pos < text.size() && (text[pos] == u'e' || text[pos] == u'E')) {
        // [+-]digits, nothing else (no blanks); huge exponents are clamped, the value decides below.
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) {
            negativeExponent = text[pos] == u'-';
            ++pos;
        }
        if (pos >= text.size())
            return ParseStatus::NotNumber;
        for (; pos < text.size(); ++pos) {
            const char16_t c = text[pos].unicode();
            if (c < u'0' || c > u'9')
                return ParseStatus::NotNumber;
            // The exponent stops growing once it reaches 1000, so the int cannot overflow. Scaling
            // below then turns any larger exponent into OutOfRange, or into zero for a negative
            // one.
            if (exponent < 1000)
                exponent = exponent * 10 + (c - u'0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (pos != text.size())
        return ParseStatus::NotNumber;
    // The range is reported only after the whole text has passed the syntax checks, so malformed
    // huge text is still NotNumber.
    if (outOfRange)
        return ParseStatus::OutOfRange;
    // A zero mantissa is exact zero whatever the exponent: "0e999" and "-0" both give 0.
    if (mantissa == 0)
        return ParseStatus::Exact;
    // value = mantissa * 10^(exponent - fractionDigits); ticks = value * 10^4
    const int shift = exponent - fractionDigits + 4;
    Int128 ticks = mantissa;
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) {
            ticks *= 10;
            // The check runs after every multiplication, so the Int128 never goes beyond 10 ×
            // 2^63.
            if (!fitsInt64(ticks))
                return ParseStatus::OutOfRange;
        }
    } else if (shift < -37) {
        // mantissa < 10^36: the value is below half a tick.
        ticks = 0;
        rounded = true;
    } else {
        // Here -shift is at most 37, so the divisor (up to 10^37) fits in the Int128.
        Int128 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        rounded = ticks % divisor != 0;
        ticks = roundedQuotient(ticks, divisor);
    }
    // The sign is applied after rounding the magnitude, so halves round away from zero for
    // negative values too.
    if (negative)
        ticks = -ticks;
    if (!fitsInt64(ticks))
        return ParseStatus::OutOfRange;
    result = static_cast<std::int64_t>(ticks);
    return rounded ? ParseStatus::Rounded : ParseStatus::Exact;
}

} // namespace

std::optional<Money> Money::parse(QStringView text)
{
    std::int64_t ticks = 0;
    const ParseStatus status = parseDecimal(text, ticks);
    // A Rounded status is accepted here and yields the rounded ticks.
    if (status == ParseStatus::NotNumber || status == ParseStatus::OutOfRange)
        return std::nullopt;
    return fromTicks(ticks);
}

Money::Input Money::parseInput(QStringView text)
{
    std::int64_t ticks = 0;
    Input input;
    switch (parseDecimal(text, ticks)) {
    case ParseStatus::Exact:
        input.value = fromTicks(ticks);
        // Exact values that fit 64 bits but exceed kLimitTicks are refused here as OutOfRange.
        if (!input.value.inRange())
            input.error = InputError::OutOfRange;
        break;
    case ParseStatus::Rounded:
        input.error = InputError::TooManyDecimals;
        break;
    case ParseStatus::NotNumber:
        input.error = InputError::NotNumber;
        break;
    case ParseStatus::OutOfRange:
        input.error = InputError::OutOfRange;
        break;
    }
    // This clears the value set by the Exact branch when it was out of range, so a failed Input
    // always holds zero.
    if (!input.ok())
        input.value = Money();
    return input;
}

QString Money::limitText()
{
    return fromTicks(kLimitTicks).amountText();
}

QString Money::inputMessage(const QString &field, InputError error, QStringView text)
{
    switch (error) {
    case InputError::None:
        return QString();
    case InputError::NotNumber:
        // The echoed input is trimmed and cut to 40 characters to keep messages short.
        return field + QStringLiteral("不是数字：") + text.trimmed().left(40);
    case InputError::TooManyDecimals:
        return field + QStringLiteral("最多四位小数：") + text.trimmed().left(40);
    case InputError::OutOfRange:
        return field + QStringLiteral("超出金额范围（绝对值不超过%1）：").arg(limitText()) + text.trimmed().left(40);
    }
    return QString();
}

QString Money::totalOutOfRangeMessage(const QString &field)
{
    return field + QStringLiteral("超出金额范围（绝对值不超过%1）！").arg(limitText());
}

std::optional<Money> Money::checkedAdd(Money o) const
{
    std::int64_t sum = 0;
    // The builtin catches 64-bit wraparound; the inRange check then applies the book's tighter
    // limit.
    if (__builtin_add_overflow(m_ticks, o.m_ticks, &sum))
        return std::nullopt;
    const Money total = fromTicks(sum);
    if (!total.inRange())
        return std::nullopt;
    return total;
}

void MoneyTotal::add(Money amount)
{
    if (m_overflowed)
        return;
    // The added amount must itself be in range. An out-of-range amount latches the overflow even
    // when the sum would fit.
    if (const std::optional<Money> sum = m_value.checkedAdd(amount); sum && amount.inRange())
        m_value = *sum;
    else
        m_overflowed = true;
}

QString Money::amountText() const
{
    char16_t buffer[kAmountTextCapacity];
    return amountText(buffer).toString();
}

QStringView Money::amountText(char16_t (&buffer)[kAmountTextCapacity]) const
{
    // Zero gives an empty view, not "0.00".
    if (m_ticks == 0)
        return {};
    // Ticks are rounded to cents: 12345 ticks (1.2345) gives 123 cents, shown as "1.23"; 12350
    // ticks gives 124 cents.
    const Int128 cents = roundedQuotient(m_ticks, kScale / 100);
    const bool negative = cents < 0;
    std::uint64_t magnitude = static_cast<std::uint64_t>(negative ? -cents : cents);
    // Written from the right: two decimals, the point, then the digits in groups of three.
    int pos = kAmountTextCapacity;
    buffer[--pos] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
    buffer[--pos] = char16_t(u'0' + magnitude % 10);
    magnitude /= 10;
    buffer[--pos] = u'.';
    int digits = 0;
    do {
        // A comma goes before every fourth integer digit: 123456 cents gives "1,234.56".
        if (digits > 0 && digits % 3 == 0)
            buffer[--pos] = u',';
        buffer[--pos] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative)
        buffer[--pos] = u'-';
    return QStringView(buffer + pos, kAmountTextCapacity - pos);
}

QString Money::plainText() const
{
    const bool negative = m_ticks < 0;
    // Negating through unsigned arithmetic also handles the most negative count without overflow.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(m_ticks) : static_cast<std::uint64_t>(m_ticks);
    QString text = QString::number(magnitude / kScale);
    // Trailing zeros of the four-digit fraction are dropped: 1005000 ticks give "100.5", 1 tick
    // gives "0.0001", 10000 ticks give "1".
    if (std::uint64_t fraction = magnitude % kScale) {
        QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString Money::quantityText() const
{
    return m_ticks == 0 ? QString() : plainText();
}

std::optional<Money> Money::divided(Money divisor) const
{
    if (divisor.m_ticks == 0)
        return std::nullopt;
    // The dividend is scaled by kScale in 128 bits before dividing. 10 ÷ 3 gives 100000 × 10000 /
    // 30000, rounded to 33333 ticks (3.3333).
    const Int128 ticks = roundedQuotient(Int128(m_ticks) * kScale, divisor.m_ticks);
    if (!fitsInt64(ticks))
        return std::nullopt;
    return fromTicks(static_cast<std::int64_t>(ticks));
}

Money Money::multiplied(Money factor) const
{
    // The product of two tick counts carries kScale twice, so it is divided by kScale once: 2.5 ×
    // 1.5 gives 25000 × 15000 / 10000 = 37500 ticks (3.75).
    return fromTicks(static_cast<std::int64_t>(roundedQuotient(Int128(m_ticks) * factor.m_ticks, kScale)));
}
