/*
 * Checks the text helpers. IsHaveChinese reports whether a character in U+4E00..U+9FA5 occurs and
 * sets its 1-based position, leaving the out-parameter alone when there is none. Column lists are
 * slash-delimited fields matched whole, GetGUID gives distinct upper-case braced GUIDs, and
 * decodeImportText picks an encoding from the bytes and refuses text that holds NUL. A last test
 * follows one unpaired surrogate through the balance-file reader and a database statement, and
 * both refuse it.
 */
#include "common/guid.h"
#include "common/text.h"
#include "masterdata/balanceimport.h"
#include "storage/bookidentity.h"
#include "storage/db.h"
#include "storage/sqltext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(Text, IsHaveChineseFindsFirstPosition)
{
    const struct { const char *text; int position; } cases[] = {
        {"ABC中", 4},
        {"中", 1},
        {"资产", 1},
        {"1001库存现金", 5},
        {"a b\t一", 5},           // U+4E00, first of the range
        {"xyz龥", 4},             // U+9FA5, last of the range
        {"(RMB)现金", 6},
        {"１２人", 3},            // full-width digits are not Chinese
    };
    for (const auto &c : cases) {
        // -7 is a sentinel that proves the function wrote the position. The position counts from
        // 1, so ABC中 gives 4.
        int position = -7;
        EXPECT_TRUE(IsHaveChinese(QString::fromUtf8(c.text), position)) << c.text;
        EXPECT_EQ(position, c.position) << c.text;
    }
}

TEST(Text, IsHaveChineseNoneLeavesPositionUnchanged)
{
    const char *cases[] = {
        "", "ABC", "1001", "（）、。", "〇",    // U+3007 is outside the range
        "\xe9\xbe\xa6",                         // U+9FA6, just past the range
        "\xe3\x90\x80",                         // U+3400, extension A
        "\xf0\xa0\x80\x80",                     // U+20000, extension B (a surrogate pair)
        "ｶﾅ한글",
    };
    for (const char *text : cases) {
        // On a miss the position must stay untouched, so a value the caller set beforehand
        // survives.
        int position = 42;
        EXPECT_FALSE(IsHaveChinese(QString::fromUtf8(text), position)) << text;
        EXPECT_EQ(position, 42) << text;
    }
}

TEST(Text, ColumnListMembership)
{
    // Only a whole field with a slash on each side matches. Prefixes, suffixes, a different case
    // and a list without slashes all fail.
    const QString list = QStringLiteral("/a0501/stype/unit/price/");
    EXPECT_TRUE(inColumnList(list, u"a0501"));
    EXPECT_TRUE(inColumnList(list, u"stype"));
    EXPECT_TRUE(inColumnList(list, u"price"));
    EXPECT_FALSE(inColumnList(list, u"a050"));   // a prefix is not the field
    EXPECT_FALSE(inColumnList(list, u"0501"));   // nor a suffix
    EXPECT_FALSE(inColumnList(list, u"Price"));  // case-sensitive
    EXPECT_FALSE(inColumnList(list, u"qty"));
    EXPECT_FALSE(inColumnList(QString(), u"a0501"));
    EXPECT_FALSE(inColumnList(u"a0501", u"a0501")); // needs the slashes
}

TEST(Text, ColumnListBuilding)
{
    // An empty field list gives an empty string, not a lone slash. The other lists here start and
    // end with a slash.
    EXPECT_EQ(columnList({}), QString());
    EXPECT_EQ(columnList({QStringLiteral("a")}), u"/a/");
    EXPECT_EQ(columnList({QStringLiteral("a0501"), QStringLiteral("stype"), QStringLiteral("unit"),
                          QStringLiteral("price")}),
              u"/a0501/stype/unit/price/");
    const QStringList fields{QStringLiteral("a0401"), QStringLiteral("a0402"), QStringLiteral("借方")};
    const QString list = columnList(fields);
    for (const QString &f : fields)
        EXPECT_TRUE(inColumnList(list, f)) << qPrintable(f);
    EXPECT_FALSE(inColumnList(list, u"a040"));
}

TEST(Guid, RegistryFormUpperCase)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    QSet<QString> seen;
    // A thousand draws must each match the braced 8-4-4-4-12 upper-case hex form, and the size of
    // the set catches any repeat.
    for (int i = 0; i < 1000; ++i) {
        const QString guid = GetGUID();
        ASSERT_EQ(guid.size(), 38) << qPrintable(guid);
        ASSERT_TRUE(form.match(guid).hasMatch()) << qPrintable(guid);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 1000);
}

// Imported files: UTF-8 when valid, GB18030 (GBK) otherwise, UTF-16 by its mark; binary data refused.
TEST(Text, DecodeImportTextTellsTheEncoding)
{
    const QString hello = QString::fromUtf8("你好\t1");
    // Builds UTF-16LE by hand: the FF FE mark first, then each code unit with its low byte first.
    QByteArray utf16le("\xff\xfe", 2);
    for (const QChar c : hello) {
        utf16le.append(char(c.unicode() & 0xff));
        utf16le.append(char(c.unicode() >> 8));
    }
    // Refused cases expect empty text and an empty encoding. Without its mark, the UTF-16 tab and
    // digit carry zero bytes, so that input is refused just like the binary header.
    const struct {
        const char *what;
        QByteArray bytes;
        QString text;
        QString encoding;
        bool ok;
    } cases[] = {
        {"UTF-8", hello.toUtf8(), hello, QStringLiteral("UTF-8"), true},
        {"UTF-8 with its mark", QByteArray("\xef\xbb\xbf") + hello.toUtf8(), hello, QStringLiteral("UTF-8"), true},
        {"GBK", QByteArray("\xc4\xe3\xba\xc3\t1"), hello, QStringLiteral("GB18030"), true},
        {"UTF-16 with its mark", utf16le, hello, QStringLiteral("UTF-16"), true},
        {"UTF-16 without a mark holds NULs", utf16le.mid(2), QString(), QString(), false},
        {"binary", QByteArray("\x7f" "ELF\x02\x01\x00\x00\xff", 9), QString(), QString(), false},
    };
    for (const auto &c : cases) {
        const ImportText got = decodeImportText(c.bytes);
        EXPECT_EQ(got.text, c.text) << c.what;
        EXPECT_EQ(got.ok(), c.ok) << c.what;
        // The encoding is compared only on success; a refusal carries the fixed error text
        // instead.
        if (c.ok) {
            EXPECT_EQ(got.encoding, c.encoding) << c.what;
        } else {
            EXPECT_EQ(got.error, QString::fromUtf8("文件不是文本文件（含有NUL字符）")) << c.what;
        }
    }
}

} // namespace

// Half a surrogate pair is no character: texts holding one are refused before they reach a
// statement, where the embedded store would misread the end of the quoted text.
TEST(Text, UnpairedSurrogatesAreFoundAndRefusedByTheBook)
{
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // Builds a QString from raw code units, so lone halves of a surrogate pair can be placed
    // wherever a case needs them.
    const auto chars = [](std::initializer_list<QChar> list) { return QString(list.begin(), qsizetype(list.size())); };
    EXPECT_FALSE(hasUnpairedSurrogate(QStringLiteral("1002 银行存款")));
    EXPECT_FALSE(hasUnpairedSurrogate(chars({high, low}))); // a whole pair: one character
    EXPECT_TRUE(hasUnpairedSurrogate(chars({QChar(u'1'), high, QChar(u'2')})));
    // A low half before a high half is in the wrong order, so both halves count as unpaired.
    EXPECT_TRUE(hasUnpairedSurrogate(chars({low, high})));
    EXPECT_TRUE(hasUnpairedSurrogate(chars({QChar(u'x'), high})));

    // The second line has a high surrogate inside its first column. Only that line gets a problem;
    // the first line has none.
    const QList<BalanceFileLine> lines =
        readBalanceFile(QStringLiteral("112202\t\t\t借\t300\n1") + high + QStringLiteral("0042\t\t\t借\t2.5\n"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].problems.isEmpty());
    EXPECT_EQ(lines[1].problems, QStringList{QStringLiteral("第1列含有无效字符！")});

    Db db(QStringLiteral("text-surrogate"));
    // The file name carries the process id, so test runs at the same time do not share one
    // database file.
    DbParams params = accessParams(QDir(QDir::tempPath()).filePath(QStringLiteral("corvane-surrogate-%1.mdb")
                                                                        .arg(QCoreApplication::applicationPid())));
    params.createFile = true;
    db.open(params);
    try {
        // sqlText quotes the value, yet query must throw DbError; reaching ADD_FAILURE means the
        // statement ran.
        db.query(QStringLiteral("select ") + sqlText(chars({QChar(u'1'), high})) + QStringLiteral(" as x"));
        ADD_FAILURE() << "a statement with half a surrogate pair ran";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("数据库错误：读取数据\n文本中含有无效字符"));
    }
    // The database is closed before its file is removed.
    db.close();
    QFile::remove(params.database);
}
