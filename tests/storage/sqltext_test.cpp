/*
 * Checks how user text becomes quoted SQL literals and LIKE patterns, and how book names are taken
 * from file paths and checked before they are used for server databases.
 */
#include "storage/bookidentity.h"
#include "storage/sqltext.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlText, QuotesAndEscapesUserText)
{
    // Each single quote is doubled inside the surrounding quotes, so the empty text gives just two
    // quotes and a text of two quotes gives six.
    EXPECT_EQ(sqlText(u"O'Brien"), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(sqlText(u""), QStringLiteral("''"));
    EXPECT_EQ(sqlText(u"''"), QStringLiteral("''''''"));
    EXPECT_EQ(sqlLikePrefix(u"1┴10_1"), QStringLiteral(" like '1┴10!_1%' escape '!'"));
    // The contains pattern wraps the text in %, puts ! before % and before ! itself, and doubles
    // the quote, so 5%!' becomes %5!%!!''%.
    EXPECT_EQ(sqlLikeContains(u"5%!'"), QStringLiteral(" like '%5!%!!''%' escape '!'"));
}

TEST(BookIdentity, NamesOfBooks)
{
    // The name is the file's base name up to its first dot, after either kind of separator; text
    // with no folder and no dot comes back as it is.
    EXPECT_EQ(accessBookName(QStringLiteral("D:\\data\\corp.2015.mdb")), QStringLiteral("corp"));
    EXPECT_EQ(accessBookName(QStringLiteral("/home/me/账簿/公司.mdb")), QStringLiteral("公司"));
    EXPECT_EQ(accessBookName(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(serverDatabaseName(QStringLiteral("2015")), QStringLiteral("zqvac_2015"));
    EXPECT_TRUE(isValidServerBookName(QStringLiteral("corp2015")));
    // Each of these is refused: empty, uppercase, a hyphen, a space, non-ASCII letters and an
    // underscore.
    for (const char *bad : {"", "Corp", "a-b", "a b", "账簿", "a_b"})
        EXPECT_FALSE(isValidServerBookName(QString::fromUtf8(bad))) << bad;
}

} // namespace
