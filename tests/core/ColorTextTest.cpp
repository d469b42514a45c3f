#include "core/ColorText.h"

#include <gtest/gtest.h>

TEST(ColorText, ReadsHexColourTexts)
{
    struct Case
    {
        QString text;
        QColor expected;
    };
    const Case cases[] = {
        {QStringLiteral("0x00FF00"), QColor(0, 255, 0)},
        {QStringLiteral("00ff00"), QColor(0, 255, 0)},
        {QStringLiteral("0X0000ff"), QColor(0, 0, 255)},
        {QStringLiteral("  0x123456"), QColor(0x12, 0x34, 0x56)},
        {QStringLiteral("0xFF0000;rest"), QColor(255, 0, 0)},
        {QStringLiteral("0x1"), QColor(0, 0, 1)},
        {QStringLiteral("#00FF00"), QColor(Qt::black)},
        {QStringLiteral("green"), QColor(Qt::black)},
        {QStringLiteral("0x"), QColor(Qt::black)},
        {QString(), QColor(Qt::black)},
    };
    for (const Case &c : cases) {
        const QColor color = ColorText::colorFromHexRGB(c.text);
        EXPECT_EQ(color, c.expected) << qPrintable(c.text);
        EXPECT_EQ(color.alpha(), 255) << qPrintable(c.text);
    }
}

TEST(ColorText, WritesHexColourTexts)
{
    struct Case
    {
        QColor color;
        QString expected;
    };
    const Case cases[] = {
        {QColor(Qt::red), QStringLiteral("0xFF0000")},
        {QColor::fromRgbF(0.5f, 0.5f, 0.5f), QStringLiteral("0x7F7F7F")},
        {QColor::fromRgbF(0.0f, 1.0f, 0.25f), QStringLiteral("0x00FF3F")},
        {QColor(0xab, 0xcd, 0xef), QStringLiteral("0xABCDEF")},
        {QColor::fromHsv(240, 255, 255), QStringLiteral("0x0000FF")},
        {QColor::fromCmyk(0, 255, 255, 0), QStringLiteral("0xFF0000")},
        {QColor(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorText::colorToHexRGB(c.color), c.expected) << qPrintable(c.expected);

    // Every 8-bit value survives a round trip.
    for (int value = 0; value < 256; ++value) {
        const QColor color(value, 255 - value, value / 2);
        EXPECT_EQ(ColorText::colorFromHexRGB(ColorText::colorToHexRGB(color)), color) << value;
    }
}

TEST(ColorText, RecognisesOnlyExactColourTexts)
{
    for (const char *text : {"0x00FF00", "0xabcdef", "0x000000"})
        EXPECT_TRUE(ColorText::isColorText(QString::fromLatin1(text))) << text;
    for (const char *text : {"00FF00", "#00FF00", "0X00FF00", "0x00FF0", "0x00FF000", " 0x00FF00",
                             "0x00FF0G", "0x00FF00\n", ""})
        EXPECT_FALSE(ColorText::isColorText(QString::fromLatin1(text))) << text;
}
