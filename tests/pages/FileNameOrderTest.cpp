/*
 * Checks that file names sort the way people count, with digit runs compared as numbers and
 * letters without regard to case, and that names equal under those rules still get a fixed order.
 */
#include "pages/FileNameOrder.h"

#include "support/QStringPrinter.h"

#include <QList>

#include <gtest/gtest.h>

TEST(FileNameOrderTest, NumbersCompareByValueAndTextIgnoresCase)
{
    struct Case
    {
        const char *before;
        const char *after;
    };
    const QList<Case> cases{
        {"p9.png", "p10.png"},
        {"page 2 scan.jpg", "page 10 scan.jpg"},
        {"img2b.png", "img10a.png"},
        {"a.png", "B.png"},
        {"chapter.png", "chapter1.png"},
        {"/photos/2023/x.png", "/photos/2024/a.png"},
        // Beyond any integer type.
        {"p99999999999999999999.png", "p100000000000000000000.png"},
        // The same to the eye: still one fixed order.
        {"A.png", "a.png"},
        {"p01.png", "p1.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " < " << c.after);
        const QString before = QString::fromUtf8(c.before);
        const QString after = QString::fromUtf8(c.after);
        // Both directions and equality are tested, since a sort needs a consistent order: if p9
        // comes before p10, p10 must come after p9.
        EXPECT_LT(FileNameOrder::compare(before, after), 0);
        EXPECT_GT(FileNameOrder::compare(after, before), 0);
        EXPECT_EQ(FileNameOrder::compare(before, before), 0);
    }
}
