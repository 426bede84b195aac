// Text limits taken from the book's DDL, and the refusal of texts that do not fit or hold control
// characters.
#include "storage/textlimits.h"

#include "support/testtext.h"

#include <gtest/gtest.h>

namespace {

TEST(TextLimits, ComeFromTheColumnTypes)
{
    // Limits are looked up by table and column; this one-line text column counts characters and
    // forbids line breaks.
    const std::optional<TextLimit> summary = columnTextLimit(u"a05", u"a0504");
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(summary->characters, 255);
    EXPECT_FALSE(summary->allowsLineBreaks);
    const std::optional<TextLimit> formula = columnTextLimit(u"A07", u"A0701");
    ASSERT_TRUE(formula.has_value()) << "names are case-insensitive";
    EXPECT_EQ(formula->utf8Bytes, 65535);
    EXPECT_TRUE(formula->allowsLineBreaks);
    // Columns that are not text, and unknown tables, get no limit at all.
    EXPECT_FALSE(columnTextLimit(u"a04", u"a0408").has_value()) << "an integer column";
    EXPECT_FALSE(columnTextLimit(u"a05", u"a0507").has_value()) << "an amount column";
    EXPECT_FALSE(columnTextLimit(u"zz", u"a0504").has_value());
}

TEST(TextLimits, RefuseTooLongTextsAndControlCharacters)
{
    // The fields are set in the order characters, utf8Bytes, allowsLineBreaks; in these cases a
    // zero leaves that measure unchecked, so 255 hanzi fit the line limit and 65,535 letters fit
    // the memo limit.
    const TextLimit line{255, 0, false};
    const TextLimit memo{0, 65535, true};
    // One code point outside the BMP takes two UTF-16 units but counts as one character, so 254
    // letters plus this one still fit in 255.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const struct {
        const char *what;
        QString text;
        TextLimit limit;
        // An empty problem means the text is accepted. Otherwise the message starts with the label
        // passed in and gives either the limit and the actual count, or the 1-based position of
        // the first control character: the NUL at index 2 of "ab", NUL, "c" is reported as
        // position 3.
        QString problem;
    } cases[] = {
        {"255 characters fit", QString(255, QLatin1Char('x')), line, {}},
        {"256 do not", QString(256, QLatin1Char('x')), line, u8("摘要超过长度限制：最多255个字符，现有256个")},
        {"300 hanzi count as 300 characters", QString(300, QChar(0x6C49)), line, u8("摘要超过长度限制：最多255个字符，现有300个")},
        {"255 hanzi fit", QString(255, QChar(0x6C49)), line, {}},
        {"a character outside the BMP counts once", QString(254, QLatin1Char('x')) + emoji, line, {}},
        {"NUL", QStringLiteral("ab") + QChar(0) + QStringLiteral("c"), line, u8("摘要含有控制字符（第3个字符）")},
        {"tab in a one-line text", QStringLiteral("a\tb"), line, u8("摘要含有控制字符（第2个字符）")},
        {"line break in a one-line text", QStringLiteral("a\r\nb"), line, u8("摘要含有控制字符（第2个字符）")},
        {"DEL", QStringLiteral("a") + QChar(0x7f), line, u8("摘要含有控制字符（第2个字符）")},
        {"tab and line breaks in a long text", QStringLiteral("a\tb\r\nc"), memo, {}},
        {"NUL in a long text", QStringLiteral("a") + QChar(0), memo, u8("摘要含有控制字符（第2个字符）")},
        {"65,535 bytes fit", QString(65535, QLatin1Char('x')), memo, {}},
        {"21,846 hanzi are 65,538 bytes", QString(21846, QChar(0x6C49)), memo, u8("摘要超过长度限制：最多65535字节，现有65538字节")},
        {"a quote is an ordinary character", u8("O'Brien公司"), line, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textProblem(u8("摘要"), c.text, c.limit), c.problem) << c.what;
    // columnTextProblem looks up the column's limit first, so a column with no text limit, such as
    // this amount column, yields no problem whatever the text's length.
    EXPECT_EQ(columnTextProblem(u8("摘要"), u"a05", u"a0504", QString(300, QLatin1Char('x'))),
              u8("摘要超过长度限制：最多255个字符，现有300个"));
    EXPECT_EQ(columnTextProblem(u8("借方金额"), u"a05", u"a0507", QString(300, QLatin1Char('x'))), QString());
}

} // namespace
