// Amounts in Chinese capital numerals.
#include "common/capitalnumerals.h"

#include <gtest/gtest.h>

namespace {

TEST(CapitalNumerals, ReadsAmountsWithTheZeroRules)
{
    // Each amount goes through Money::parse before it is read, so rows below a cent also test the
    // reader's rounding: 0.004 is 40 ticks and reads as zero, while 0.005 is 50 ticks and reads as
    // one fen, so half a fen rounds up.
    const struct {
        const char *amount;
        const char *expected;
    } cases[] = {
        {"0.01", "壹分"},
        {"0.10", "壹角"},
        {"0.05", "伍分"},
        {"1.00", "壹元整"},
        {"10.00", "壹拾元整"},
        {"100.50", "壹佰元伍角"},
        {"100.05", "壹佰元零伍分"},
        {"1001", "壹仟零壹元整"},
        {"1010.10", "壹仟零壹拾元壹角"},
        {"100000", "壹拾万元整"},
        {"1000000.00", "壹佰万元整"},
        {"100000000", "壹亿元整"},
        {"1000100000.01", "壹拾亿零壹拾万元零壹分"},
        {"12345.67", "壹万贰仟叁佰肆拾伍元陆角柒分"},
        {"1000000000000", "壹万亿元整"},
        {"1000100000000", "壹万零壹亿元整"},
        {"9999999999999.99", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        {"0", "零元整"},
        {"0.004", "零元整"},
        {"0.005", "壹分"},
        {"-12345.67", "负壹万贰仟叁佰肆拾伍元陆角柒分"},
        {"-0.10", "负壹角"},
    };
    for (const auto &c : cases) {
        const std::optional<Money> amount = Money::parse(QString::fromLatin1(c.amount));
        // ASSERT rather than EXPECT: reading an empty optional would dereference nothing, so the
        // test stops here and names the amount that failed to parse.
        ASSERT_TRUE(amount) << c.amount;
        EXPECT_EQ(capitalNumerals(*amount), QString::fromUtf8(c.expected)) << c.amount;
    }
}

} // namespace
