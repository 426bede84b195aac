/*
 * Pins down Money, a fixed-point amount kept as a signed 64-bit count of ticks, where one tick is
 * 0.0001 and 1 is 10000 ticks. parse accepts a sign, thousands separators in groups of three and
 * exponents; it rounds past four decimals half away from zero and refuses garbage or anything
 * beyond the int64 range. parseInput is the stricter reader for typed input. The formatters,
 * division, multiplication, conversion from double and the range-checked sums are all compared
 * against exact tick counts.
 */
#include "common/money.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The int64 limits are the amounts 922337203685477.5807 and -922337203685477.5808, the outer edges
// for both parsing and formatting.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Builds a Money straight from ticks, so cases can state raw values without going through parsing.
Money m(std::int64_t ticks) { return Money::fromTicks(ticks); }

TEST(Money, ParseExactValues)
{
    // Empty or blank text parses as zero, not nullopt. Surrounding whitespace is trimmed, but
    // inner spaces are refused, as the garbage cases show.
    const struct { const char *text; std::int64_t ticks; } cases[] = {
        {"0", 0},
        {"", 0},
        {"   ", 0},
        {"-0", 0},
        {"0.0000", 0},
        {"1", 10000},
        {"+7", 70000},
        {"-1", -10000},
        {"100", 1000000},
        {"100.5", 1005000},
        {"0.0001", 1},
        {"-0.0001", -1},
        {"0.05", 500},
        {".5", 5000},
        {"5.", 50000},
        {"  12.5  ", 125000},
        {"\t-3.25\n", -32500},
        {"00012.3400", 123400},
        {"9999999999999.9999", 99999999999999999LL},
        {"-9999999999999.9999", -99999999999999999LL},
        {"922337203685477.5807", kMax},
        {"-922337203685477.5808", kMin},
    };
    for (const auto &c : cases) {
        const std::optional<Money> got = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(got->ticks(), c.ticks) << c.text;
    }
}

TEST(Money, ParseThousandsSeparators)
{
    // After the first group, every group must have exactly three digits. An exponent may follow a
    // grouped integer: 1,234e2 is 123400, or 1234000000 ticks.
    const struct { const char *text; std::int64_t ticks; } cases[] = {
        {"1,234.50", 12345000},
        {"-1,234.50", -12345000},
        {"1,000", 10000000},
        {"12,345,678.9012", 123456789012LL},
        {"999,999,999,999.9999", 9999999999999999LL},
        {"9,999,999,999,999.9999", 99999999999999999LL},
        {"123,456", 1234560000},
        {"1,234e2", 1234000000},
    };
    for (const auto &c : cases) {
        const std::optional<Money> got = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(got->ticks(), c.ticks) << c.text;
    }
}

TEST(Money, ParseExponents)
{
    // The exponent moves the decimal point before rounding to a tick: 1.2345e2 is 123.45, or
    // 1234500 ticks. 1e14 is 10^18 ticks, still below the int64 maximum of about 9.22 × 10^18.
    const struct { const char *text; std::int64_t ticks; } cases[] = {
        {"1e3", 10000000},
        {"1.5e3", 15000000},
        {"2.5E+2", 2500000},
        {"-1.2345e2", -1234500},
        {"1e-4", 1},
        {"5e-5", 1},      // half a tick rounds away from zero
        {"-5e-5", -1},
        {"4.9e-5", 0},
        {"12345e-4", 12345},
        {"1e-50", 0},     // far below a tick: zero, not an error
        {"0e99", 0},
        {"0e-99", 0},
        {"1e14", 1000000000000000000LL},
    };
    for (const auto &c : cases) {
        const std::optional<Money> got = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(got->ticks(), c.ticks) << c.text;
    }
}

TEST(Money, ParseRoundsPastFourPlacesHalfAwayFromZero)
{
    // Rounding weighs every digit after the fourth decimal, not just the fifth. 1.23454999999
    // stays 12345 while 1.23455 becomes 12346, and 0.99995 carries into the units as 10000.
    const struct { const char *text; std::int64_t ticks; } cases[] = {
        {"0.00005", 1},
        {"0.00004", 0},
        {"0.000049999", 0},
        {"-0.00005", -1},
        {"-0.00004", 0},
        {"1.23455", 12346},
        {"1.23454999999", 12345},
        {"-1.23455", -12346},
        {"0.99995", 10000},
        {"-0.99995", -10000},
        {"2.00015", 20002},
        {"9999999999999.99994", 99999999999999999LL},
        {"9999999999999.99995", 100000000000000000LL},
        // Many digits after the point.
        {"0.1000000000000000000000000000", 1000},
        {"0.123456789012345678901234567890123456", 1235},
        {"0.123449999999999999999999999999999999999999", 1234},
        {"0.00005000000000000000000000000000000000000000001", 1},
        {"0.0000000000000000000000000000000000000000000000001", 0},
        {"1234.5678901234567890123456789012345678", 12345679},
    };
    for (const auto &c : cases) {
        const std::optional<Money> got = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(got->ticks(), c.ticks) << c.text;
    }
}

TEST(Money, ParseGarbageIsNullopt)
{
    // Anything that is not wholly a decimal number gives nullopt. That covers currency signs and
    // units, full-width digits, hex, NaN and infinity, misplaced signs, and commas that do not
    // form groups of three.
    const char *cases[] = {
        "abc", "1a", "a1", "1.2.3", "--1", "+-1", "-", "+", ".", "-.", "1-",
        "1 000", "1 .5", "12 34",
        "1,23", "1,2345", "1,,234", ",123", "1,", "1,234,5", "1,234.5,6", "1234,567",
        "1e", "1e+", "1e-", "e5", "1e5.5", "1e 5", "1e5e5", "1.5f", "0x10",
        "NaN", "inf", "-inf", "１２", "１２.５", "12元", "¥12", "$12", "(12)",
    };
    for (const char *text : cases)
        EXPECT_FALSE(Money::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(Money, ParseOutOfRangeIsNullopt)
{
    // Out-of-range values give nullopt instead of being clamped. 922337203685477.5808 is one tick
    // past kMax, 1e15 would be 10^19 ticks, and a huge exponent is refused the same way.
    const char *cases[] = {
        "922337203685477.5808",
        "-922337203685477.5809",
        "922337203685478",
        "1000000000000000",
        "1e15",
        "-1e15",
        "1e30",
        "1e31",
        "1e999999999999",
        "99999999999999999999999999999999999999999999",
        "99,999,999,999,999,999",
    };
    for (const char *text : cases)
        EXPECT_FALSE(Money::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(Money, ParseOrZero)
{
    // parseOrZero turns both unreadable text and out-of-range text into zero.
    EXPECT_EQ(Money::parseOrZero(u"12.5").ticks(), 125000);
    EXPECT_EQ(Money::parseOrZero(u"abc").ticks(), 0);
    EXPECT_EQ(Money::parseOrZero(u"1e30").ticks(), 0);
}

TEST(Money, AmountText)
{
    // amountText rounds to two decimals half away from zero, groups the integer part with commas,
    // and shows zero as empty. 9999950 ticks is 999.995, which carries to 1,000.00; kMax's .5807
    // rounds down to .58.
    const struct { std::int64_t ticks; const char *text; } cases[] = {
        {0, ""},
        {12345000, "1,234.50"},
        {-12345000, "-1,234.50"},
        {10000, "1.00"},
        {1000000, "100.00"},
        {9990000, "999.00"},
        {10000000, "1,000.00"},
        {12345678912LL, "1,234,567.89"},
        {50, "0.01"},          // 0.005 rounds half away from zero
        {-50, "-0.01"},
        {49, "0.00"},
        {-49, "0.00"},           // rounds to zero: no sign
        {1, "0.00"},
        {9999950, "1,000.00"}, // 999.995
        {-9999950, "-1,000.00"},
        {12344, "1.23"},
        {12345, "1.23"},
        {12350, "1.24"},
        {99999999999999999LL, "10,000,000,000,000.00"},
        {kMax, "922,337,203,685,477.58"},
        {kMin, "-922,337,203,685,477.58"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m(c.ticks).amountText(), QString::fromUtf8(c.text)) << c.ticks;
}

TEST(Money, PlainTextShortestForm)
{
    // plainText drops trailing zeros and a bare point and uses no separators. parse reads it back
    // to the same ticks, which the loop checks for each case, the int64 limits included.
    const struct { std::int64_t ticks; const char *text; } cases[] = {
        {0, "0"},
        {1000000, "100"},
        {1005000, "100.5"},
        {-1, "-0.0001"},
        {1, "0.0001"},
        {500, "0.05"},
        {-123000, "-12.3"},
        {100100, "10.01"},
        {12345678, "1234.5678"},
        {12345000, "1234.5"},
        {10000000, "1000"},
        {99999999999999999LL, "9999999999999.9999"},
        {kMax, "922337203685477.5807"},
        {kMin, "-922337203685477.5808"},
    };
    for (const auto &c : cases) {
        const QString text = m(c.ticks).plainText();
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.ticks;
        // The plain text reads back exactly.
        const std::optional<Money> back = Money::parse(text);
        ASSERT_TRUE(back.has_value()) << c.ticks;
        EXPECT_EQ(back->ticks(), c.ticks);
    }
}

TEST(Money, QuantityText)
{
    // For these values quantityText gives the same shortest form as plainText, but it shows zero
    // as an empty string.
    EXPECT_EQ(m(0).quantityText(), QString());
    EXPECT_EQ(m(25000).quantityText(), u"2.5");
    EXPECT_EQ(m(-30000).quantityText(), u"-3");
    EXPECT_EQ(m(1).quantityText(), u"0.0001");
    EXPECT_EQ(m(12345000).quantityText(), u"1234.5"); // no separators, no fixed decimals
}

TEST(Money, Divided)
{
    // divided returns a/b rounded to a tick, half away from zero. 20/3 = 6.6666… gives 66667
    // ticks; 0.0001/2 = 0.00005 rounds up to 1 tick, while 0.0001/3 drops to 0.
    const struct { std::int64_t a, b; std::int64_t ticks; } cases[] = {
        {1000000, 40000, 250000},      // price 100 / 4 = 25
        {1000000, -40000, -250000},
        {-1000000, 40000, -250000},
        {100000, 30000, 33333},        // 10 / 3 = 3.3333
        {200000, 30000, 66667},        // 20 / 3 = 6.6667
        {-200000, 30000, -66667},
        {0, 50000, 0},
        {1, 20000, 1},                 // 0.0001 / 2 = 0.00005 -> 0.0001
        {-1, 20000, -1},
        {1, 30000, 0},
        {1000000, 1, 10000000000LL},   // 100 / 0.0001 = 1,000,000
        {12345000, 15000, 8230000},    // 1234.5 / 1.5 = 823
    };
    for (const auto &c : cases) {
        const std::optional<Money> got = m(c.a).divided(m(c.b));
        ASSERT_TRUE(got.has_value()) << c.a << "/" << c.b;
        EXPECT_EQ(got->ticks(), c.ticks) << c.a << "/" << c.b;
    }
    // Division by zero gives nullopt. So does a quotient outside the range: kMax divided by 0.0001
    // would be 10^4 times kMax.
    EXPECT_FALSE(m(1000000).divided(Money()).has_value());
    EXPECT_FALSE(Money().divided(Money()).has_value());
    EXPECT_FALSE(m(kMax).divided(m(1)).has_value()); // the quotient leaves the range
}

TEST(Money, Multiplied)
{
    // multiplied scales the product of the ticks back down by 10^4, rounding half away from zero.
    // 12345 × 15000 = 185175000, which is 18517.5 after scaling, so the result is 18518. The last
    // case's raw product, about 10^21, lies beyond int64, yet its result must be exact.
    const struct { std::int64_t a, b; std::int64_t ticks; } cases[] = {
        {25000, 40000, 100000},        // 2.5 * 4 = 10
        {250000, 40000, 1000000},      // 25 * 4 = 100
        {12345, 15000, 18518},         // 1.2345 * 1.5 = 1.85175 -> 1.8518
        {-12345, 15000, -18518},
        {12345, -15000, -18518},
        {-12345, -15000, 18518},
        {1, 5000, 1},                  // 0.0001 * 0.5 = 0.00005 -> 0.0001
        {1, 4999, 0},
        {0, 123456, 0},
        {99999999999999999LL, 10000, 99999999999999999LL},
    };
    for (const auto &c : cases)
        EXPECT_EQ(m(c.a).multiplied(m(c.b)).ticks(), c.ticks) << c.a << "*" << c.b;
}

TEST(Money, FromDouble)
{
    // fromDouble rounds to the nearest tick, so -0.00005 becomes -1, away from zero. NaN and
    // values outside the range give zero rather than an error.
    EXPECT_EQ(Money::fromDouble(0.1).ticks(), 1000);
    EXPECT_EQ(Money::fromDouble(1234.5678).ticks(), 12345678);
    EXPECT_EQ(Money::fromDouble(-0.00005).ticks(), -1);
    EXPECT_EQ(Money::fromDouble(123456789.1234).ticks(), 1234567891234LL);
    EXPECT_EQ(Money::fromDouble(std::nan("")).ticks(), 0);
    EXPECT_EQ(Money::fromDouble(1e300).ticks(), 0);
    EXPECT_EQ(Money::fromDouble(-1e300).ticks(), 0);
}

TEST(Money, Arithmetic)
{
    // fromUnits takes whole units, so a is 30000 ticks, while b is only 5 ticks.
    const Money a = Money::fromUnits(3);
    const Money b = m(5);
    EXPECT_EQ((a + b).ticks(), 30005);
    EXPECT_EQ((a - b).ticks(), 29995);
    EXPECT_EQ((-a).ticks(), -30000);
    EXPECT_EQ(m(-7).abs().ticks(), 7);
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(Money().isZero());
    Money c = a;
    c += b;
    c -= a;
    EXPECT_EQ(c, b);
    EXPECT_DOUBLE_EQ(m(12345).toDouble(), 1.2345);
}

// What a user may type or a file may hold: exact values within ±9,999,999,999,999.99, at most four
// decimals (more are refused, never rounded: 0.00005 does not become 0.0001, 0.00001 not 0).
TEST(Money, InputIsExactAndWithinTheRange)
{
    using E = Money::InputError;
    // parseInput reports the reason for a refusal instead of rounding. A nonzero digit past the
    // fourth decimal is TooManyDecimals, but 0.10000 passes because its extra digit is zero.
    // 9999999999999.991 is OutOfRange, not TooManyDecimals. On any error the value is zero.
    const struct { const char *text; E error; std::int64_t ticks; } cases[] = {
        {"9999999999999.99", E::None, 99999999999999900LL},
        {"-9,999,999,999,999.99", E::None, -99999999999999900LL},
        {"9999999999999.991", E::OutOfRange, 0},
        {"10000000000000", E::OutOfRange, 0},
        {"900000000000000", E::OutOfRange, 0},
        {"-922337203685477.5808", E::OutOfRange, 0},
        {"1e20", E::OutOfRange, 0},
        {"123456789012345678901234567890123456789", E::OutOfRange, 0},
        {"0.00001", E::TooManyDecimals, 0},
        {"0.00005", E::TooManyDecimals, 0},
        {"-1.23456", E::TooManyDecimals, 0},
        {"1e-5", E::TooManyDecimals, 0},
        {"0.10000", E::None, 1000},
        {"1e-4", E::None, 1},
        {"0.0001", E::None, 1},
        {"", E::None, 0},
        {"abc", E::NotNumber, 0},
        {"1,23", E::NotNumber, 0},
    };
    for (const auto &c : cases) {
        const Money::Input got = Money::parseInput(QString::fromUtf8(c.text));
        EXPECT_EQ(got.error, c.error) << c.text;
        EXPECT_EQ(got.value.ticks(), c.ticks) << c.text;
    }
    // inputMessage trims the entered value, so its surrounding spaces vanish. It then joins the
    // field name, the error text and the value.
    EXPECT_EQ(Money::inputMessage(QString::fromUtf8("借方金额"), E::TooManyDecimals, u" 0.00005 "),
              QString::fromUtf8("借方金额最多四位小数：0.00005"));
    EXPECT_EQ(Money::inputMessage(QString::fromUtf8("年初余额"), E::OutOfRange, u"900000000000000"),
              QString::fromUtf8("年初余额超出金额范围（绝对值不超过9,999,999,999,999.99）：900000000000000"));
}

TEST(Money, SumsNoticeLeavingTheRange)
{
    // checkedAdd gives nullopt as soon as a sum passes ±kLimitTicks, so 100 ticks past the limit
    // fail even far below the int64 edge. Sums at the int64 edges also give nullopt instead of
    // wrapping.
    const Money limit = m(Money::kLimitTicks);
    const struct { Money a, b; std::optional<Money> sum; } cases[] = {
        {limit, m(0), limit},
        {limit, m(-Money::kLimitTicks), m(0)},
        {limit, m(100), std::nullopt},
        {-limit, m(-100), std::nullopt},
        {m(kMax), m(1), std::nullopt},
        {m(kMin), m(-1), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.a.checkedAdd(c.b), c.sum) << c.a.plainText().toStdString() << " + " << c.b.plainText().toStdString();

    // The voucher: two lines of 900000000000000 used to wrap to -44674407370955.1616.
    MoneyTotal total;
    // 900000000000000 units is beyond the limit on its own, so the first add already marks the
    // total.
    total.add(Money::fromUnits(900000000000000LL));
    EXPECT_TRUE(total.overflowed()) << "one amount out of range already makes the total unusable";
    MoneyTotal near;
    near.add(limit);
    EXPECT_FALSE(near.overflowed());
    near.add(m(100));
    EXPECT_TRUE(near.overflowed());
    // overflowed does not reset: subtracting back into range leaves the total marked as unusable.
    near.subtract(m(100));
    EXPECT_TRUE(near.overflowed()) << "once out of range a total stays so";
}

} // namespace
