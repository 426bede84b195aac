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

// A recursive-descent reader over the text; every value is a count of 10^-kDecimals.
class Parser {
public:
    explicit Parser(QStringView text) : m_text(text) {}

    std::optional<Int128> run()
    {
        std::optional<Int128> value = expression(0);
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

    std::optional<Int128> expression(int depth)
    {
        std::optional<Int128> left = term(depth);
        while (left) {
            if (take(u'+')) {
                const std::optional<Int128> right = term(depth);
                if (!right)
                    return std::nullopt;
                left = bounded(*left + *right);
            } else if (take(u'-')) {
                const std::optional<Int128> right = term(depth);
                if (!right)
                    return std::nullopt;
                left = bounded(*left - *right);
            } else {
                break;
            }
        }
        return left;
    }

    std::optional<Int128> term(int depth)
    {
        std::optional<Int128> left = factor(depth);
        while (left) {
            if (take(u'*')) {
                const std::optional<Int128> right = factor(depth);
                if (!right)
                    return std::nullopt;
                left = multiply(*left, *right);
            } else if (take(u'/')) {
                const std::optional<Int128> right = factor(depth);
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
    std::optional<Int128> factor(int depth)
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
        std::optional<Int128> value;
        if (take(u'(')) {
            value = expression(depth + 1);
            if (!value || !take(u')'))
                return std::nullopt;
        } else {
            value = number();
        }
        if (value && negative)
            *value = -*value;
        return value;
    }

    // Digits with an optional point and fraction (".5" and "5." included); fraction digits beyond
    // kDecimals are rounded, halves away from zero.
    std::optional<Int128> number()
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
        return bounded(value);
    }

    // a * b / scale, rounded.
    static std::optional<Int128> multiply(Int128 a, Int128 b)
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

    // a * scale / b, rounded; nothing for a zero divisor.
    static std::optional<Int128> divide(Int128 a, Int128 b)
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
    const std::optional<Int128> value = Parser(expression).run();
    if (!value)
        return std::nullopt;
    const Int128 ticks = roundedDivision(*value, kScale / Money::kScale);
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
