#include "core/AppLanguage.h"
#include "core/SystemLog.h"

#include <gtest/gtest.h>

// The shipped German table translates the line's lead text.
TEST(SystemLogTest, LinesAreTheLocalisedLeadFilledWithTheMessage)
{
    AppLanguage::setDefaultLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(SystemLog::errorText(QStringLiteral("disk full")), QStringLiteral("Fehler:disk full"));
    EXPECT_EQ(SystemLog::warningText(QStringLiteral("slow")), QStringLiteral("Warnung:slow"));
    EXPECT_EQ(SystemLog::errorText(QString()), QStringLiteral("Fehler:nil"));
    // Placeholders inside the message are the message's own.
    EXPECT_EQ(SystemLog::errorText(QStringLiteral("%@ %1 %s")), QStringLiteral("Fehler:%@ %1 %s"));
}
