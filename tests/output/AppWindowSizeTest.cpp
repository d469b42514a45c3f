// The window size text of the application and program books: made from the
// advanced settings' choice and read back into it.
#include "output/AppWindowSize.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(AppWindowSize, EachChoiceHasItsText)
{
    EXPECT_EQ(AppWindowSize::text(AppWindowSize::LargestWindow, 1024, 768), QStringLiteral("MAX"));
    EXPECT_EQ(AppWindowSize::text(AppWindowSize::FullScreen, 1024, 768), QStringLiteral("FULLSCREEN"));
    EXPECT_EQ(AppWindowSize::text(AppWindowSize::CustomSize, 1024, 768), QStringLiteral("CUSTOM:1024,768"));
    // No radio button checked reads as the largest window.
    EXPECT_EQ(AppWindowSize::text(-1, 0, 0), QStringLiteral("MAX"));
}

TEST(AppWindowSize, AStoredTextReadsBackAsItsChoice)
{
    struct Case
    {
        const char *text;
        AppWindowSize::Choice choice;
        std::optional<QSize> size;
    };
    const Case cases[] = {
        {"MAX", AppWindowSize::LargestWindow, std::nullopt},
        {"", AppWindowSize::LargestWindow, std::nullopt},
        {"FULLSCREEN", AppWindowSize::FullScreen, std::nullopt},
        {"CUSTOM:800,600", AppWindowSize::CustomSize, QSize(800, 600)},
        // A custom size without both numbers keeps its choice but no size.
        {"CUSTOM:800", AppWindowSize::CustomSize, std::nullopt},
        {"CUSTOM", AppWindowSize::CustomSize, std::nullopt},
        // The form the sheet stored before: not a size text at all.
        {",", AppWindowSize::LargestWindow, std::nullopt},
        {"800,600", AppWindowSize::LargestWindow, std::nullopt},
        {"fullscreen", AppWindowSize::LargestWindow, std::nullopt},
    };
    for (const Case &c : cases) {
        const AppWindowSize::Reading reading = AppWindowSize::read(QString::fromLatin1(c.text));
        EXPECT_EQ(reading.choice, c.choice) << c.text;
        EXPECT_EQ(reading.size, c.size) << c.text;
    }
}
