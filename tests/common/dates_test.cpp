/*
 * Checks the date conversions in both directions. zqvdatetostr writes yyyy-mm-dd with a
 * zero-padded four-digit year, and gives an empty string for an invalid date. zqvstrtodate reads
 * three digit groups, each separated by a single non-digit character, and returns nullopt for
 * impossible dates and malformed text. A round trip over two centuries ties the two together.
 */
#include "common/dates.h"

#include <gtest/gtest.h>

namespace {

TEST(Dates, DateToStr)
{
    const struct { QDate date; const char *text; } cases[] = {
        {QDate(2015, 3, 5), "2015-03-05"},
        {QDate(2015, 12, 1), "2015-12-01"},
        {QDate(2016, 1, 9), "2016-01-09"},
        {QDate(1999, 12, 31), "1999-12-31"},
        {QDate(2024, 2, 29), "2024-02-29"},
        {QDate(9999, 12, 31), "9999-12-31"},
        // The year always has four digits.
        {QDate(999, 1, 2), "0999-01-02"},
        {QDate(50, 10, 20), "0050-10-20"},
        {QDate(1, 1, 1), "0001-01-01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zqvdatetostr(c.date), QString::fromUtf8(c.text)) << c.text;
}

TEST(Dates, DateToStrIgnoresTimeAndInvalid)
{
    EXPECT_EQ(zqvdatetostr(QDateTime(QDate(2015, 3, 5), QTime(23, 59, 59)).date()), u"2015-03-05");
    EXPECT_EQ(zqvdatetostr(QDate()), QString());
}

TEST(Dates, StrToDateReadsThreeDigitGroups)
{
    // Any one non-digit character separates the groups, CJK characters included. Leading zeros in
    // a group are allowed, so 00002015 still reads as year 2015.
    const struct { const char *text; QDate date; } cases[] = {
        {"2015-3-5", QDate(2015, 3, 5)},
        {"2015/03/05", QDate(2015, 3, 5)},
        {"2015年3月5日", QDate(2015, 3, 5)},
        {"2015-03-05", QDate(2015, 3, 5)},
        {"2015.3.5", QDate(2015, 3, 5)},
        {"2015-12-01", QDate(2015, 12, 1)},
        {"2016-01-09", QDate(2016, 1, 9)},
        {"2024-02-29", QDate(2024, 2, 29)},
        // Digits after the third non-digit character are ignored.
        {"2015-03-05 12:34:56", QDate(2015, 3, 5)},
        {"2015-03-05-99", QDate(2015, 3, 5)},
        {"2015-03-05 ", QDate(2015, 3, 5)},
        {"0999-01-02", QDate(999, 1, 2)},
        {"00002015-0003-0005", QDate(2015, 3, 5)},
    };
    for (const auto &c : cases) {
        const std::optional<QDate> got = zqvstrtodate(QString::fromUtf8(c.text));
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.date) << c.text;
    }
}

TEST(Dates, StrToDateErrors)
{
    // Each text must give nullopt rather than a clamped date. The reader needs non-empty groups
    // with one separator between them, a year from 1 to 9999, and a day that exists in that month.
    const char *cases[] = {
        "2015-13-01",  // impossible month
        "2015-02-29",  // not a leap year
        "2015-04-31",
        "2015-00-10",
        "2015-01-00",
        "0000-01-01",  // no year 0
        "",
        "2015",        // empty month and day
        "2015-03",
        "2015-03-",
        "2015--05",    // empty month
        " 2015-03-05", // a leading non-digit leaves the year empty
        "-2015-03-05",
        "abc",
        "２０１５-03-05", // full-width digits are not digits
        "20150305",
        "12345-01-01",
        "2015-99999999999-01",
    };
    for (const char *text : cases)
        EXPECT_FALSE(zqvstrtodate(QString::fromUtf8(text)).has_value()) << text;
}

TEST(Dates, RoundTrip)
{
    // A 37-day step lands on many different days and months between 1900 and 2100, about two
    // thousand samples in all. Each written date must read back to itself.
    for (QDate d(1900, 1, 1); d.year() < 2101; d = d.addDays(37)) {
        const std::optional<QDate> back = zqvstrtodate(zqvdatetostr(d));
        ASSERT_TRUE(back.has_value()) << qPrintable(zqvdatetostr(d));
        EXPECT_EQ(*back, d);
    }
}

} // namespace
