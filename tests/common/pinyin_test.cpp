#include "common/pinyin.h"
#include "support/testtext.h"

#include <gtest/gtest.h>
#include <map>

namespace {

TEST(Pinyin, TellingRows)
{
    const struct { const char *ch; char letter; } rows[] = {
        {"资", 'Z'}, {"产", 'C'}, {"库", 'K'}, {"存", 'C'}, {"现", 'X'}, {"金", 'J'},
        {"银", 'Y'}, {"行", 'X'}, {"款", 'K'}, {"人", 'R'}, {"民", 'M'}, {"币", 'B'},
        {"中", 'Z'}, {"国", 'G'}, {"财", 'C'}, {"务", 'W'},
    };
    for (const auto &row : rows) {
        const QString ch = u8(row.ch);
        ASSERT_EQ(ch.size(), 1);
        EXPECT_EQ(pinyinInitial(ch[0].unicode()), row.letter) << row.ch;
        EXPECT_EQ(GetPY(ch), QString(QChar(row.letter).toLower())) << row.ch;
    }
}

TEST(Pinyin, AccountingPolyphones)
{
    // Readings fixed for accounting texts: 长期 (cháng), 调整 (tiáo).
    EXPECT_EQ(getpym(u8("长期借款")), u"cqjk");
    EXPECT_EQ(getpym(u8("以前年度损益调整")), u"yqndsytz");
    EXPECT_EQ(getpym(u8("行")), u"x");
}

TEST(Pinyin, TypedCodesMatchEveryReading)
{
    struct Case {
        const char *text;
        const char *typed;
        bool found;
    };
    const Case cases[] = {
        {"银行存款", "yxck", true},    // the stored reading
        {"银行存款", "yhck", true},    // how accountants say it
        {"银行存款", "hck", true},     // anywhere in the code
        {"银行存款", "yhcx", false},
        {"长期借款", "zqjk", true},    // 长 read zhǎng
        {"长期借款", "cqjk", true},
        {"重庆分公司", "cqfgs", true}, // 重 read chóng
        {"现金(RMB)", "xjrmb", true},  // letters kept lower-cased, brackets dropped as getpym does
        {"应付账款", "yfzk", true},
        {"应付账款", "", true},
        {"应付账款", "yfzkx", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pinyinCodeContains(u8(c.text), QString::fromLatin1(c.typed)), c.found) << c.text << " " << c.typed;
    // The stored code keeps its one reading.
    EXPECT_EQ(getpym(u8("银行存款")), u"yxck");
    EXPECT_EQ(pinyinInitials(u'行'), QStringLiteral("xh"));
    EXPECT_EQ(pinyinInitials(u'款'), QStringLiteral("k"));
    EXPECT_TRUE(pinyinInitials(u'A').isEmpty());
}

TEST(Pinyin, GetPYMapsOnlyTheRange)
{
    EXPECT_EQ(GetPY(u8("库存现金")), u"kcxj");
    EXPECT_EQ(GetPY(u8("现金(RMB)")), u"xj(RMB)");
    EXPECT_EQ(GetPY(u8("1001 库存，现金")), u8("1001 kc，xj"));
    EXPECT_EQ(GetPY(u8("一龥")), QString(QChar(pinyinInitial(0x4E00)).toLower()) + QChar(pinyinInitial(0x9FA5)).toLower());
    EXPECT_EQ(GetPY(u8("〇㐀")), u8("〇㐀")); // outside U+4E00..U+9FA5: unchanged
    EXPECT_EQ(GetPY(QString()), QString());
}

TEST(Pinyin, Getpym)
{
    const struct { const char *text; const char *code; } cases[] = {
        {"库存现金", "kcxj"},
        {"银行存款", "yxck"},
        {"人民币现金", "rmbxj"},
        {"现金(RMB)", "xjrmb"},
        {"资产", "zc"},
        {"中国财务", "zgcw"},
        {"应收账款-A公司", "yszkags"},
        {"1001库存现金", "1001kcxj"},
        {"Bank 2 银行", "bank2yx"},
        {"", ""},
        {"()（）、。 -_/", ""},
        {"ÀÉ", ""},              // Latin-1 letters other than a..z are dropped
        {"한글カナ", ""},        // characters above U+00FF left unchanged by GetPY are dropped
        {"ＡＢＣ１", ""},        // full-width letters and digits are dropped
    };
    for (const auto &c : cases)
        EXPECT_EQ(getpym(u8(c.text)), u8(c.code)) << c.text;
    EXPECT_EQ(getpym(u8("公司")), u"gs");
}

TEST(Pinyin, GetpymDropsStarOfCharactersWithoutReading)
{
    const std::string_view table = pinyinInitialsTable();
    const auto star = table.find('*');
    ASSERT_NE(star, std::string_view::npos);
    const QChar ch(char16_t(0x4E00 + star));
    EXPECT_EQ(GetPY(QString(ch)), u"*");
    EXPECT_EQ(getpym(QString(QString(ch) + u8("现金"))), u"xj");
}

TEST(Pinyin, Getnumpystr)
{
    const struct { const char *text; const char *code; } cases[] = {
        {"1001库存现金", "1001"},
        {"kcxj 现金", "kcxj"},
        {"  1002  ", "1002"},
        {"\t100201银行", "100201"},
        {"kcXJ", "kc"},           // stops at an upper-case letter
        {"Kcxj", ""},
        {"现金", ""},
        {"", ""},
        {"1001-01", "1001"},
        {"a1b2c3", "a1b2c3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getnumpystr(u8(c.text)), u8(c.code)) << c.text;
}

TEST(Pinyin, WholeTable)
{
    const std::string_view table = pinyinInitialsTable();
    ASSERT_EQ(table.size(), 20902u);
    std::map<char, int> counts;
    for (const char c : table) {
        ASSERT_TRUE((c >= 'A' && c <= 'Z') || c == '*') << int(c);
        ++counts[c];
    }
    EXPECT_EQ(counts.count('I'), 0u);
    EXPECT_EQ(counts.count('V'), 0u);
    // Every common letter is well represented (reference counts: A 251 ... Z 1381).
    for (const char c : std::string_view("ABCDEFGHJKLMNOPQRSTWXYZ"))
        EXPECT_GT(counts[c], 30) << c;
    EXPECT_LT(counts['*'], 200);
    // Table and lookup agree at both ends and outside the range.
    EXPECT_EQ(pinyinInitial(0x4E00), table.front());
    EXPECT_EQ(pinyinInitial(0x9FA5), table.back());
    EXPECT_EQ(pinyinInitial(0x4DFF), 0);
    EXPECT_EQ(pinyinInitial(0x9FA6), 0);
    EXPECT_EQ(pinyinInitial(u'A'), 0);
}

TEST(Pinyin, GetPYKeepsLengthAndSurrogates)
{
    const QString text = u8("𠀀现金𠀁"); // U+20000 and U+20001: surrogate pairs stay as they are
    EXPECT_EQ(GetPY(text), u8("𠀀xj𠀁"));
    EXPECT_EQ(getpym(text), u"xj");
}

} // namespace
