#include "core/LanguageTable.h"

#include <gtest/gtest.h>

TEST(LanguageTableTest, RowsGiveTheirColumns)
{
    struct Case
    {
        int row;
        const char *code, *flag, *win;
    };
    // Rows where the columns differ from one another, and the ends of the table.
    const Case cases[] = {
        {0, "en", "en", "en"},         {1, "zh-Hans", "zh", "zh_cn"}, {2, "zh-Hant", "zh", "zh_tr"},
        {7, "de", "ge", "ge"},         {9, "pt", "po", "po"},         {17, "fa", "pe", "pr"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(LanguageTable::appLanguageCodeInMAC(c.row), QLatin1String(c.code));
        EXPECT_EQ(LanguageTable::appNationalFlagNames(c.row), QLatin1String(c.flag));
        EXPECT_EQ(LanguageTable::appLanguageCodeInWin(c.row), QLatin1String(c.win));
        EXPECT_EQ(LanguageTable::indexOfLanguageCode(QLatin1String(c.code)), c.row);
    }
    EXPECT_EQ(LanguageTable::appLanguageFullName(1), QString::fromUtf8("Simplified Chinese(简体中文)"));
    EXPECT_EQ(LanguageTable::appLanguageFullName(17), QString::fromUtf8("Persian(فارسی)"));
}

TEST(LanguageTableTest, RowsOutsideTheTableGiveNothingOrEnglish)
{
    for (const int row : {18, 100, -1}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(LanguageTable::appLanguageFullName(row).isNull());
        EXPECT_TRUE(LanguageTable::appLanguageCodeInMAC(row).isNull());
        EXPECT_TRUE(LanguageTable::appNationalFlagNames(row).isNull());
        EXPECT_EQ(LanguageTable::appLanguageCodeInWin(row), QStringLiteral("en"));
    }
}

TEST(LanguageTableTest, UnknownCodesAreNotFound)
{
    for (const char *code : {"", "EN", "zh", "ge", "pt-BR"})
        EXPECT_EQ(LanguageTable::indexOfLanguageCode(QLatin1String(code)), LanguageTable::NotFound) << code;
}
