/*
 * Checks the decisions behind 304 and 206 answers without a server: whether a tag list names the
 * current version, whether a request counts as not modified, and whether a range may still be
 * served. The tests compare against one fixed tag and one fixed modification time.
 */
#include "server/ConditionalRequest.h"

#include <gtest/gtest.h>

namespace {
// The quotes belong to the tag; a table row with the bare digits must not match.
const QByteArray kTag = "\"5d41402abc4b2a76b9719d911017c592\"";
// The 250 ms are deliberate input: HTTP dates carry whole seconds, so a client that sends 10:15:30
// back must still count as up to date.
const QDateTime kModified(QDate(2026, 3, 4), QTime(10, 15, 30, 250), Qt::UTC);
} // namespace

TEST(ConditionalRequestTest, EntityTagLists)
{
    struct Case
    {
        const char *list;
        bool matches;
    };
    const Case cases[] = {
        {"\"5d41402abc4b2a76b9719d911017c592\"", true},
        {"W/\"5d41402abc4b2a76b9719d911017c592\"", true},
        {"\"other\", \"5d41402abc4b2a76b9719d911017c592\"", true},
        {"\"other\",W/\"5d41402abc4b2a76b9719d911017c592\"", true},
        {"*", true},
        {" * ", true},
        {"\"other\"", false},
        {"5d41402abc4b2a76b9719d911017c592", false},
        {"\"5d41402abc4b2a76b9719d911017c59\"", false},
        {"\"unterminated", false},
        {"", false},
        {"\"a,b\", \"c\"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConditionalRequest::entityTagListMatches(c.list, kTag), c.matches) << c.list;
}

TEST(ConditionalRequestTest, EveryFieldSentMustMatch)
{
    struct Case
    {
        std::optional<QByteArray> ifNoneMatch;
        std::optional<QByteArray> ifModifiedSince;
        bool notModified;
    };
    const QByteArray same = "Wed, 04 Mar 2026 10:15:30 GMT";
    // The same moment is accepted in three date formats, while one second earlier or an unreadable
    // date means modified. The current tag with an older date gives false too, since both fields
    // have to agree.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false},
        {kTag, std::nullopt, true},
        {QByteArray("\"stale\""), std::nullopt, false},
        {std::nullopt, same, true},
        {std::nullopt, QByteArray("Wednesday, 04-Mar-26 10:15:30 GMT"), true},
        {std::nullopt, QByteArray("Wed Mar  4 10:15:30 2026"), true},
        {std::nullopt, QByteArray("Wed, 04 Mar 2026 10:15:29 GMT"), false},
        {std::nullopt, QByteArray("not a date"), false},
        {kTag, same, true},
        {kTag, QByteArray("Tue, 03 Mar 2026 10:15:30 GMT"), false},
        {QByteArray("\"stale\""), same, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ConditionalRequest::isNotModified(c.ifNoneMatch, c.ifModifiedSince, kTag, kModified), c.notModified)
            << c.ifNoneMatch.value_or("-").constData() << " / " << c.ifModifiedSince.value_or("-").constData();
    }
}

TEST(ConditionalRequestTest, IfRangeNeedsTheCurrentVersion)
{
    EXPECT_TRUE(ConditionalRequest::rangeStillValid(std::nullopt, kTag, kModified));
    EXPECT_TRUE(ConditionalRequest::rangeStillValid(kTag, kTag, kModified));
    EXPECT_TRUE(ConditionalRequest::rangeStillValid(QByteArray("Wed, 04 Mar 2026 10:15:30 GMT"), kTag, kModified));
    EXPECT_FALSE(ConditionalRequest::rangeStillValid(QByteArray("\"stale\""), kTag, kModified));
    // A weak tag is refused here although entityTagListMatches accepts it: pieces may be joined
    // only when the versions are equal byte for byte.
    EXPECT_FALSE(ConditionalRequest::rangeStillValid("W/" + kTag, kTag, kModified));
    EXPECT_FALSE(ConditionalRequest::rangeStillValid(QByteArray("Tue, 03 Mar 2026 10:15:30 GMT"), kTag, kModified));
}
