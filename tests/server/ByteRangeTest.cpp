/*
 * Feeds Range values and file sizes to ByteRange::parseRangeRequest and checks how each is
 * classified: a part of the file, a range that cannot be met, or the whole file.
 */
#include "server/ByteRange.h"

#include <gtest/gtest.h>

TEST(ByteRangeTest, FieldsAgainstAFileSize)
{
    struct Case
    {
        const char *field;
        qint64 size;
        ByteRange::Kind kind;
        qint64 start;
        qint64 length;
        // Expected true when the text gives a last byte or a suffix length. An open range such as
        // 3- is false, and so is 0-0.
        bool namesEnd;
    };
    // Offsets held in 32 bits would wrap here: 4294967296 would become 0.
    const qint64 big = 5'000'000'000LL; // past 32 bits
    // With 11 bytes, -4 starts at 11 - 4 = 7, -500 is cut to the whole file, and 4-1000 ends at
    // byte 10, which leaves 7 bytes.
    const Case cases[] = {
        {"bytes=0-1", 11, ByteRange::Partial, 0, 2, true},
        {"bytes=0-0", 11, ByteRange::Partial, 0, 1, false},
        {"bytes=3-", 11, ByteRange::Partial, 3, 8, false},
        {"bytes=3", 11, ByteRange::Partial, 3, 8, false},
        {"bytes=-4", 11, ByteRange::Partial, 7, 4, true},
        {"bytes=-500", 11, ByteRange::Partial, 0, 11, true},
        {"bytes=4-1000", 11, ByteRange::Partial, 4, 7, true},
        {"BYTES = 2-3", 11, ByteRange::Partial, 2, 2, true},
        {"bytes=4999999999-", big, ByteRange::Partial, 4999999999LL, 1, false},
        {"bytes=4294967296-4294967297", big, ByteRange::Partial, 4294967296LL, 2, true},
        // Nothing of the file fits.
        {"bytes=5-2", 11, ByteRange::Unsatisfiable, 0, 0, false},
        {"bytes=11-", 11, ByteRange::Unsatisfiable, 0, 0, false},
        {"bytes=11-20", 11, ByteRange::Unsatisfiable, 0, 0, false},
        {"bytes=-0", 11, ByteRange::Unsatisfiable, 0, 0, false},
        {"bytes=0-", 0, ByteRange::Unsatisfiable, 0, 0, false},
        {"bytes=-5", 0, ByteRange::Unsatisfiable, 0, 0, false},
        // Several ranges, other units and unreadable texts: the whole file.
        {"bytes=0-1,4-5", 11, ByteRange::Whole, 0, 0, false},
        {"items=0-1", 11, ByteRange::Whole, 0, 0, false},
        {"0-1", 11, ByteRange::Whole, 0, 0, false},
        {"bytes=a-b", 11, ByteRange::Whole, 0, 0, false},
        {"bytes=1-2-3", 11, ByteRange::Whole, 0, 0, false},
        {"bytes=--1", 11, ByteRange::Whole, 0, 0, false},
        {"bytes=", 11, ByteRange::Whole, 0, 0, false},
        {"bytes=99999999999999999999-", 11, ByteRange::Whole, 0, 0, false},
    };
    for (const Case &c : cases) {
        const ByteRange range = ByteRange::parseRangeRequest(c.field, c.size);
        EXPECT_EQ(range.kind, c.kind) << c.field;
        // Start, length and namesEnd are mere fillers in the rows of the other kinds, so they are
        // not compared.
        if (c.kind != ByteRange::Partial)
            continue;
        EXPECT_EQ(range.start, c.start) << c.field;
        EXPECT_EQ(range.length, c.length) << c.field;
        EXPECT_EQ(range.namesEnd, c.namesEnd) << c.field;
    }
}
