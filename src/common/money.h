#pragma once
// Exact fixed-point amounts and quantities: a signed 64-bit count of 1/10000.

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromTicks(std::int64_t ticks) { Money m; m.m_ticks = ticks; return m; }
    static constexpr Money fromUnits(std::int64_t units) { return fromTicks(units * kScale); }
    // Rounds to the nearest 1/10000 (halves away from zero). Used only where a backend hands back a double.
    static Money fromDouble(double value);
    // Exact parse of decimal text: optional sign, digits with optional thousands separators, optional
    // fraction (rounded half away from zero past four places), optional exponent. Surrounding blanks
    // are ignored; the empty text is zero. Anything else, or a value out of range, gives nullopt.
    static std::optional<Money> parse(QStringView text);
    // Like parse(), but unreadable text counts as zero.
    static Money parseOrZero(QStringView text) { return parse(text).value_or(Money()); }

    constexpr std::int64_t ticks() const { return m_ticks; }
    constexpr bool isZero() const { return m_ticks == 0; }
    double toDouble() const { return double(m_ticks) / double(kScale); }

    // "1,234.50": empty for zero, thousands separators, two decimals (rounded half away from zero).
    QString amountText() const;
    // Shortest exact decimal with "." as the point: "100", "100.5", "-0.0001". Written into SQL.
    QString plainText() const;
    // Empty for zero, otherwise plainText(): how quantities and prices are shown.
    QString quantityText() const;

    constexpr Money abs() const { return fromTicks(m_ticks < 0 ? -m_ticks : m_ticks); }
    constexpr Money operator-() const { return fromTicks(-m_ticks); }
    constexpr Money operator+(Money o) const { return fromTicks(m_ticks + o.m_ticks); }
    constexpr Money operator-(Money o) const { return fromTicks(m_ticks - o.m_ticks); }
    constexpr Money &operator+=(Money o) { m_ticks += o.m_ticks; return *this; }
    constexpr Money &operator-=(Money o) { m_ticks -= o.m_ticks; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

    // this * factor / divisor, computed exactly and rounded to 1/10000 (halves away from zero);
    // nullopt when the divisor is zero. Prices are amount.divided(quantity).
    std::optional<Money> divided(Money divisor) const;
    Money multiplied(Money factor) const;

private:
    std::int64_t m_ticks = 0;
};
