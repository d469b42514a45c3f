/*
 * Checks the OCR language table, the list of downloadable languages and the search for installed
 * data files. The table maps codes such as chi_sim to display names, and the lookups go through it
 * in either direction. The search turns file names in a folder back into such codes.
 */
#include "book/OCRSettings.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

TEST(OCRSettingsTest, FreshSettingsReadEnglish)
{
    const OCRSettings settings;
    EXPECT_EQ(settings.languages(), QStringLiteral("eng"));
    EXPECT_EQ(settings.ocrMode(), 1);
    EXPECT_EQ(settings.languageName(), QStringLiteral("English"));
}

TEST(OCRSettingsTest, TableTranslatesBothWays)
{
    const auto codes = OCRSettings::languagesDict();
    EXPECT_EQ(codes.size(), 65);
    EXPECT_EQ(OCRSettings::languagesNamesDict().size(), 65);
    // The round trip from name back to code also proves the names unique: two codes sharing one
    // name could not both come back.
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        EXPECT_EQ(OCRSettings::getLanguageString(it.value()), it.key());
    EXPECT_EQ(OCRSettings::getLanguageName(QStringLiteral("chi_sim")), QStringLiteral("Chinese (Simplified)"));
    // Unknown codes and names give a null string, which callers can tell from an empty one.
    EXPECT_TRUE(OCRSettings::getLanguageName(QStringLiteral("xyz")).isNull());
    EXPECT_TRUE(OCRSettings::getLanguageString(QStringLiteral("Klingon")).isNull());
}

TEST(OCRSettingsTest, DownloadListLeavesOutTheOldForms)
{
    const QStringList names = OCRSettings::supportDownloadOCRDataList();
    // The 65 languages of the table less the two old forms checked below.
    EXPECT_EQ(names.size(), 63);
    EXPECT_FALSE(names.contains(QStringLiteral("Spanish (Old)")));
    EXPECT_FALSE(names.contains(QStringLiteral("Italian (Old)")));
    EXPECT_TRUE(names.contains(QStringLiteral("Esperanto alternative")));
    EXPECT_EQ(names.first(), QStringLiteral("Ancient Greek"));
    EXPECT_EQ(names.last(), QStringLiteral("Vietnamese"));
}

TEST(OCRSettingsTest, InstalledDataIsFoundInAnyLetterCase)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("ocr"));
    ASSERT_TRUE(TestFiles::writeTree(folder, {{QStringLiteral("deu.traineddata"), "d"},
                                              {QStringLiteral("eng.TRAINEDDATA"), "e"},
                                              {QStringLiteral("readme.txt"), "r"},
                                              {QStringLiteral("more/fra.traineddata"), "f"}}));
    // The suffix is matched in either case and cut off, subfolders are searched too, and
    // readme.txt is passed over.
    EXPECT_EQ(OCRSettings::collectInstalledOCRData(folder),
              QStringList({QStringLiteral("deu"), QStringLiteral("eng"), QStringLiteral("fra")}));
    EXPECT_TRUE(OCRSettings::collectInstalledOCRData().isEmpty());
    EXPECT_TRUE(OCRSettings::ocrDataPath().startsWith(TestEnvironment::homePath()));
}
