#include "book/ImportParament.h"

#include <gtest/gtest.h>

TEST(ImportParamentTest, FreshParametersImportEverything)
{
    const ImportParament p;
    EXPECT_EQ(p.iPageRangeType(), 0);
    EXPECT_TRUE(p.strImportFile().isEmpty());
    EXPECT_TRUE(p.strPageRange().isEmpty());
    EXPECT_EQ(p.isImportBookMark(), 1);
    EXPECT_EQ(p.isImportLinks(), 1);
    EXPECT_EQ(p.isImportSearch(), 1);
    EXPECT_EQ(p.detectWidePage(), 1);
}

TEST(ImportParamentTest, CopyFromWritesAllFieldsIntoTheArgument)
{
    ImportParament source;
    source.setStrImportFile(QStringLiteral("/docs/a.pdf"));
    source.setIPageRangeType(1);
    source.setStrPageRange(QStringLiteral("1-3,7"));
    source.setIPageFormatIndex(2);
    source.setIQualityIndex(4);
    source.setIsImportBookMark(0);
    source.setIsImportLinks(0);
    source.setIsImportSearch(0);
    source.setDetectWidePage(0);
    const ImportParament before = source;
    ImportParament target;

    source.copyFrom(target);

    EXPECT_TRUE(target == source);
    EXPECT_TRUE(source == before);
    EXPECT_FALSE(target == ImportParament());
}
