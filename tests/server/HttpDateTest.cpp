/*
 * Checks HTTP dates in both directions: the one spelling format writes, the spellings parse takes
 * or turns down, and that a date written and read back keeps its second.
 */
#include "server/HttpDate.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(HttpDateTest, WritesImfFixdateInGmt)
{
    // The 999 ms have to be cut off, not rounded: rounding would print 08:49:38.
    const QDateTime time(QDate(1994, 11, 6), QTime(8, 49, 37, 999), Qt::UTC);
    EXPECT_EQ(HttpDate::format(time), "Sun, 06 Nov 1994 08:49:37 GMT");
    // Another zone is written as the same instant in GMT.
    EXPECT_EQ(HttpDate::format(time.toTimeZone(QTimeZone(3600 * 8))), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(HttpDate::format(QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC)),
              "Thu, 01 Jan 2026 00:00:00 GMT");
}

TEST(HttpDateTest, ReadsTheThreeFormsAndNothingElse)
{
    // No milliseconds here, because the texts carry none and QDateTime's == compares them.
    const QDateTime expected(QDate(1994, 11, 6), QTime(8, 49, 37), Qt::UTC);
    for (const char *text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                             "Sun Nov  6 08:49:37 1994", "  Sun, 06 Nov 1994 08:49:37 GMT "}) {
        const auto parsed = HttpDate::parse(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, expected) << text;
    }
    // A written date reads back as the same second.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Whole seconds are compared, since `now` has milliseconds that the text loses.
    EXPECT_EQ(HttpDate::parse(HttpDate::format(now))->toSecsSinceEpoch(), now.toSecsSinceEpoch());

    // These include a day February lacks, hour 25 and a one-digit day.
    for (const char *text : {"", "yesterday", "2012-05-03 10:15:30 +0800", "Sun, 06 Nov 1994 08:49:37 PST",
                             "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:49:37 GMT",
                             "Sun, 06 Foo 1994 08:49:37 GMT", "Sun, 6 Nov 1994 08:49:37 GMT"})
        EXPECT_FALSE(HttpDate::parse(text).has_value()) << text;
}
