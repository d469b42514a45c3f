/*
 * Checks the table of progress texts over its whole range and outside it: each step type has a
 * text of its own, and other numbers give none.
 */
#include "output/ConvertBookInfo.h"

#include "output/ConvertBookNotification.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(ConvertBookInfo, EveryStepOfTheWriterHasItsOwnText)
{
    QSet<QString> texts;
    for (int type = 0; type < ConvertBookMessageCount(); ++type) {
        EXPECT_TRUE(ConvertBookInfo::isStepType(type)) << type;
        EXPECT_FALSE(ConvertBookInfo::stepText(type).isEmpty()) << type;
        // The set drops duplicates, so its size equals the message count only if no two steps
        // share a text.
        texts.insert(ConvertBookInfo::stepText(type));
    }
    EXPECT_EQ(texts.size(), ConvertBookMessageCount());
    EXPECT_EQ(ConvertBookInfo::stepText(0), QStringLiteral("Ready to pulish..."));
    EXPECT_EQ(ConvertBookInfo::stepText(ConvertBookNotification::stepCount), QStringLiteral("Publish the book completely!"));
}

TEST(ConvertBookInfo, TypesOutsideTheTableHaveNoText)
{
    // -1 lies just below the first type, 0, and the other two lie above the last.
    for (const int type : {-1, 17, 1000}) {
        EXPECT_FALSE(ConvertBookInfo::isStepType(type)) << type;
        EXPECT_TRUE(ConvertBookInfo::stepText(type).isNull()) << type;
        EXPECT_TRUE(ConvertBookInfo::localizedStepText(type).isEmpty()) << type;
    }
    // Without a translation the English text is shown.
    EXPECT_EQ(ConvertBookInfo::localizedStepText(7), ConvertBookInfo::stepText(7));
}
