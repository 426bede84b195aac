#include "reports/formulaarithmetic.h"

#include <QString>
#include <limits>

namespace {

using Int128 = __int128;

constexpr int kDecimals = 10;
constexpr Int128 kScale = 10000000000LL; // 10^kDecimals
constexpr int kMaxDepth = 200;           // nesting of parentheses and signs

using UInt128 = unsigned __int128;

// Every value stays within ±10^37, so negating it or adding two of them never overflows.
constexpr Int128 kLimit = Int128(10000000000000000000ULL) * Int128(1000000000000000000ULL);

std::optional<Int128> bounded(Int128 v)
{
    if (v > kLimit || v < -kLimit)
        return std::nullopt;
    return v;
}

// numerator / denominator rounded to the nearest integer, halves away from zero; denominator > 0.
Int128 roundedDivision(Int128 numerator, Int128 denominator)
{
    const UInt128 size = numerator < 0 ? UInt128(0) - UInt128(numerator) : UInt128(numerator);
    const UInt128 quotient = (size + UInt128(denominator) / 2) / UInt128(denominator);
    return numerator < 0 ? -Int128(quotient) : Int128(quotient);
}

UInt128 magnitude(Int128 v)
{
    return v < 0 ? UInt128(0) - UInt128(v) : UInt128(v);
}

UInt128 greatestCommonDivisor(UInt128 a, UInt128 b)
{
    while (b != 0) {
        const UInt128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// Denominators stay at most 10^27, so the remainder of a division by one, times 10^10, still fits.
constexpr Int128 kDenominatorLimit = Int128(1000000000000000000ULL) * Int128(1000000000);

// A value as an exact fraction: numerator over a positive denominator, in lowest terms. Sums,
// products and quotients stay exact (1/3*3 is 1, 1234567.89/9876543.21*876543210.55 has no error
// of an intermediate rounding); only when a fraction outgrows its limits is the result of that one
// operation rounded to ten decimals.
struct Value {
    Int128 num = 0;
    Int128 den = 1;
};

std::optional<Value> normalised(Int128 num, Int128 den)
{
    if (den == 0)
        return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const UInt128 divisor = greatestCommonDivisor(magnitude(num), UInt128(den));
    if (divisor > 1) {
        num /= Int128(divisor);
        den /= Int128(divisor);
    }
    if (den > kDenominatorLimit || !bounded(num))
        return std::nullopt;
    // Within ±10^27 as a number, as the fixed-point values are.
    if (magnitude(num) / UInt128(den) > UInt128(kLimit / kScale))
        return std::nullopt;
    return Value{num, den};
}

// The value rounded to ten decimals, as a count of 10^-10 (halves away from zero).
std::optional<Int128> fixedPoint(const Value &v)
{
    const Int128 whole = v.num / v.den;
    const Int128 rest = v.num % v.den;
    Int128 scaled;
    if (__builtin_mul_overflow(whole, kScale, &scaled))
        return std::nullopt;
    Int128 result;
    if (__builtin_add_overflow(scaled, roundedDivision(rest * kScale, v.den), &result))
        return std::nullopt;
    return bounded(result);
}

// A recursive-descent reader over the text.
class Parser {
public:
    explicit Parser(QStringView text) : m_text(text) {}

    std::optional<Value> run()
    {
        std::optional<Value> value = expression(0);
        skipBlanks();
        if (!value || m_pos != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t' || m_text[m_pos] == u'\r'
                                         || m_text[m_pos] == u'\n'))
            ++m_pos;
    }

    bool take(char16_t c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<Value> expression(int depth)
    {
        std::optional<Value> left = term(depth);
        while (left) {
            if (take(u'+')) {
                const std::optional<Value> right = term(depth);
                if (!right)
                    return std::nullopt;
                left = add(*left, *right);
            } else if (take(u'-')) {
                std::optional<Value> right = term(depth);
                if (!right)
                    return std::nullopt;
                right->num = -right->num;
                left = add(*left, *right);
            } else {
                break;
            }
        }
        return left;
    }

    std::optional<Value> term(int depth)
    {
        std::optional<Value> left = factor(depth);
        while (left) {
            if (take(u'*')) {
                const std::optional<Value> right = factor(depth);
                if (!right)
                    return std::nullopt;
                left = multiply(*left, *right);
            } else if (take(u'/')) {
                const std::optional<Value> right = factor(depth);
                if (!right)
                    return std::nullopt;
                left = divide(*left, *right);
            } else {
                break;
            }
        }
        return left;
    }

    // Signs, a number or a parenthesised expression.
    std::optional<Value> factor(int depth)
    {
        if (depth > kMaxDepth)
            return std::nullopt;
        bool negative = false;
        for (;;) {
            if (take(u'-'))
                negative = !negative;
            else if (!take(u'+'))
                break;
        }
        std::optional<Value> value;
        if (take(u'(')) {
            value = expression(depth + 1);
            if (!value || !take(u')'))
                return std::nullopt;
        } else {
            value = number();
        }
        if (value && negative)
            value->num = -value->num;
        return value;
    }

    // Digits with an optional point and fraction (".5" and "5." included); fraction digits beyond
    // kDecimals are rounded, halves away from zero.
    std::optional<Value> number()
    {
        skipBlanks();
        Int128 whole = 0;
        Int128 fraction = 0;
        int fractionDigits = 0;
        bool digits = false;
        bool point = false;
        bool roundUp = false;
        for (; m_pos < m_text.size(); ++m_pos) {
            const char16_t c = m_text[m_pos].unicode();
            if (c == u'.' && !point) {
                point = true;
                continue;
            }
            if (c < u'0' || c > u'9')
                break;
            digits = true;
            const int digit = c - u'0';
            if (!point) {
                if (__builtin_mul_overflow(whole, Int128(10), &whole) || __builtin_add_overflow(whole, Int128(digit), &whole))
                    return std::nullopt;
            } else if (fractionDigits < kDecimals) {
                fraction = fraction * 10 + digit;
                ++fractionDigits;
            } else if (fractionDigits == kDecimals) {
                roundUp = digit >= 5;
                ++fractionDigits;
            }
        }
        if (!digits)
            return std::nullopt;
        for (int i = fractionDigits; i < kDecimals; ++i)
            fraction *= 10;
        Int128 value;
        if (__builtin_mul_overflow(whole, kScale, &value) || __builtin_add_overflow(value, fraction + (roundUp ? 1 : 0), &value))
            return std::nullopt;
        if (!bounded(value))
            return std::nullopt;
        return normalised(value, kScale);
    }

    // The exact fraction num/den (computed without overflow: `fits`) where it stays within limits;
    // otherwise this one result in fixed point, rounded to ten decimals.
    template <class FixedOperation>
    static std::optional<Value> exactOrRounded(bool fits, Int128 num, Int128 den, const Value &a, const Value &b,
                                               FixedOperation fixed)
    {
        if (fits) {
            if (const std::optional<Value> exact = normalised(num, den))
                return exact;
        }
        const std::optional<Int128> x = fixedPoint(a), y = fixedPoint(b);
        if (!x || !y)
            return std::nullopt;
        const std::optional<Int128> result = fixed(*x, *y);
        return result ? normalised(*result, kScale) : std::nullopt;
    }

    static std::optional<Value> add(const Value &a, const Value &b)
    {
        Int128 left, right, num, den;
        const bool fits = !__builtin_mul_overflow(a.num, b.den, &left) && !__builtin_mul_overflow(b.num, a.den, &right)
                          && !__builtin_add_overflow(left, right, &num) && !__builtin_mul_overflow(a.den, b.den, &den);
        return exactOrRounded(fits, num, den, a, b, [](Int128 x, Int128 y) { return bounded(x + y); });
    }

    static std::optional<Value> multiply(const Value &a, const Value &b)
    {
        Int128 num, den;
        const bool fits = !__builtin_mul_overflow(a.num, b.num, &num) && !__builtin_mul_overflow(a.den, b.den, &den);
        return exactOrRounded(fits, num, den, a, b, multiplyFixed);
    }

    // Nothing for a zero divisor.
    static std::optional<Value> divide(const Value &a, const Value &b)
    {
        if (b.num == 0)
            return std::nullopt;
        Int128 num, den;
        const bool fits = !__builtin_mul_overflow(a.num, b.den, &num) && !__builtin_mul_overflow(a.den, b.num, &den);
        return exactOrRounded(fits, num, den, a, b, divideFixed);
    }

    // Fixed point (counts of 10^-10): a * b / scale, rounded.
    static std::optional<Int128> multiplyFixed(Int128 a, Int128 b)
    {
        const Int128 wholeA = a / kScale;
        const Int128 fractionA = a % kScale;
        Int128 wholePart;
        Int128 fractionProduct;
        if (__builtin_mul_overflow(wholeA, b, &wholePart) || __builtin_mul_overflow(fractionA, b, &fractionProduct))
            return std::nullopt;
        Int128 result;
        if (__builtin_add_overflow(wholePart, roundedDivision(fractionProduct, kScale), &result))
            return std::nullopt;
        return bounded(result);
    }

    // Fixed point: a * scale / b, rounded; nothing for a zero divisor.
    static std::optional<Int128> divideFixed(Int128 a, Int128 b)
    {
        if (b == 0)
            return std::nullopt;
        Int128 numerator;
        if (__builtin_mul_overflow(a, kScale, &numerator))
            return std::nullopt;
        if (b < 0) {
            numerator = -numerator;
            b = -b;
        }
        return bounded(roundedDivision(numerator, b));
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<Money> evaluateArithmetic(QStringView expression)
{
    const std::optional<Value> value = Parser(expression).run();
    if (!value)
        return std::nullopt;
    // Rounded once, to 1/10000, halves away from zero.
    const Int128 perTick = Int128(Money::kScale);
    const Int128 ticks = (value->num / value->den) * perTick + roundedDivision((value->num % value->den) * perTick, value->den);
    if (ticks > std::numeric_limits<std::int64_t>::max() || ticks < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Money::fromTicks(static_cast<std::int64_t>(ticks));
}

std::optional<QString> arithmeticText(QStringView expression)
{
    const std::optional<Money> value = evaluateArithmetic(expression);
    if (!value)
        return std::nullopt;
    return value->plainText();
}
