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
    // The range of every amount and quantity a book accepts, and of every total computed from them:
    // at most 9,999,999,999,999.99 in absolute value. decimal(20,4) (MariaDB), MONEY (SQL Server) and
    // the embedded store's 1/10000 integers all hold it exactly, as does a double (15 digits), and
    // the sum of two in-range values cannot leave the 64-bit count.
    static constexpr std::int64_t kLimitTicks = 99'999'999'999'999'900;

    // Why typed or imported text is not an amount.
    enum class InputError { None, NotNumber, TooManyDecimals, OutOfRange };
    struct Input;

    constexpr Money() = default;
    static constexpr Money fromTicks(std::int64_t ticks) { Money m; m.m_ticks = ticks; return m; }
    static constexpr Money fromUnits(std::int64_t units) { return fromTicks(units * kScale); }
    // Rounds to the nearest 1/10000 (halves away from zero). Used only where a backend hands back a double.
    static Money fromDouble(double value);
    // Exact parse of decimal text: optional sign, digits with optional thousands separators, optional
    // fraction (rounded half away from zero past four places), optional exponent. Surrounding blanks
    // are ignored; the empty text is zero. Anything else, or a value out of range, gives nullopt.
    static std::optional<Money> parse(QStringView text);
    // Text a user typed or a file holds: like parse(), but a value that is not a whole number of
    // 1/10000 (0.00005, 1e-5) is refused rather than rounded, and so is a value outside the range.
    static Input parseInput(QStringView text);
    // "借方金额最多四位小数：0.00005", "借方金额超出金额范围（绝对值不超过9,999,999,999,999.99）：…",
    // "借方金额不是数字：abc"; empty for InputError::None.
    static QString inputMessage(const QString &field, InputError error, QStringView text);
    // "借方合计超出金额范围（绝对值不超过9,999,999,999,999.99）！": a total of in-range values that left the range.
    static QString totalOutOfRangeMessage(const QString &field);
    // "9,999,999,999,999.99"
    static QString limitText();
    // Like parse(), but unreadable text counts as zero.
    static Money parseOrZero(QStringView text) { return parse(text).value_or(Money()); }

    constexpr std::int64_t ticks() const { return m_ticks; }
    constexpr bool isZero() const { return m_ticks == 0; }
    double toDouble() const { return double(m_ticks) / double(kScale); }

    // "1,234.50": empty for zero, thousands separators, two decimals (rounded half away from zero).
    QString amountText() const;
    // The same written into `buffer` (no allocation), for texts made by the hundred thousand.
    static constexpr int kAmountTextCapacity = 40;
    QStringView amountText(char16_t (&buffer)[kAmountTextCapacity]) const;
    // Shortest exact decimal with "." as the point: "100", "100.5", "-0.0001". Written into SQL.
    QString plainText() const;
    // Empty for zero, otherwise plainText(): how quantities and prices are shown.
    QString quantityText() const;

    constexpr bool inRange() const { return m_ticks >= -kLimitTicks && m_ticks <= kLimitTicks; }
    // this + o, or nullopt when the sum is outside the range.
    std::optional<Money> checkedAdd(Money o) const;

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

struct Money::Input {
    Money value; // zero unless ok()
    InputError error = InputError::None;
    bool ok() const { return error == InputError::None; }
};

// A running total that notices when it leaves the amount range instead of wrapping: once out of
// range it stays so and value() is no longer meaningful.
class MoneyTotal {
public:
    void add(Money amount);
    void subtract(Money amount) { add(-amount); }
    Money value() const { return m_value; }
    bool overflowed() const { return m_overflowed; }

private:
    Money m_value;
    bool m_overflowed = false;
};
