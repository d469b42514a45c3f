/*
 * Runs a table of Accept-Encoding values through AcceptEncoding::acceptsGzip and compares the yes
 * or no answer.
 */
#include "server/AcceptEncoding.h"

#include <gtest/gtest.h>

TEST(AcceptEncodingTest, GzipByTokenAndQuality)
{
    struct Case
    {
        const char *field;
        bool gzip;
    };
    // A zero quality in either spelling, q=0 or q=0.000, and an unreadable q=abc count as a
    // refusal; "gzipped" shows that tokens are compared whole.
    const Case cases[] = {
        {"gzip", true},
        {"gzip, deflate, br", true},
        {"deflate, gzip", true},
        {"br;q=1.0, GZIP;q=0.5", true},
        {"x-gzip", true},
        {"*", true},
        {"gzip;q=0", false},
        {"gzip; q=0.000, deflate", false},
        {"*;q=0", false},
        {"deflate, br", false},
        {"identity", false},
        {"", false},
        {"gzipped", false},
        // A named gzip decides over the wildcard.
        {"gzip;q=0, *", false},
        {"*;q=0, gzip", true},
        {"gzip;q=abc", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AcceptEncoding::acceptsGzip(c.field), c.gzip) << c.field;
}
