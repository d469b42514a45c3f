#include "core/FlashPlayerPlugin.h"

#include <gtest/gtest.h>

// Callers decide from these answers: the page editor and the import dialogs
// must find no plug-in to rely on, and a conversion that checks for the page
// engine's libraries first must be allowed to go on.
TEST(FlashPlayerPlugin, LinuxHasNoPluginButConversionsGoOn)
{
    EXPECT_FALSE(FlashPlayerPlugin::isFlashPlayerPluginInstalled());
    EXPECT_TRUE(FlashPlayerPlugin::flashPlayerMajorVersion().isEmpty());
    EXPECT_TRUE(FlashPlayerPlugin::isX11Installed());
}

TEST(FlashPlayerPlugin, VersionTextKeepsOnlyDigitsAndPoints)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("Version 11.2.202.235"), QStringLiteral("11.2.202.235")},
        {QStringLiteral("11.0 r1"), QStringLiteral("11.01")},
        {QStringLiteral("10,3,183"), QStringLiteral("103183")},
        {QStringLiteral("\n\t 9.0 \n"), QStringLiteral("9.0")},
        // Only ASCII digits count: other scripts' digits are not version numbers here.
        {QStringLiteral("v\u0661\u0662.3"), QStringLiteral(".3")},
        {QStringLiteral("no version"), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FlashPlayerPlugin::getFlashPlayerVersionFromStr(c.text), c.expected) << qPrintable(c.text);
}
