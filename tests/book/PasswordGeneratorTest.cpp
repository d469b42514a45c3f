/*
 * Checks the passwords that a generator draws: which characters may appear, how long the result is
 * and how the weights of the character classes steer the choice. The tests that draw set up a
 * generator, call startGenerate and then read the password from result. The constants below spell
 * out the expected alphabets, and onlyFrom compares a password with them.
 */
#include "book/PasswordGenerator.h"

#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
// An empty text passes whatever the allowed set is, so this check says nothing about the length.
bool onlyFrom(const QString &text, const QString &allowed)
{
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return allowed.contains(c); });
}

const QString kUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kLower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString kDigits = QStringLiteral("0123456789");
} // namespace

TEST(PasswordGeneratorTest, SymbolsAreTheAsciiPunctuation)
{
    const QString symbols = PasswordGenerator::symbols();
    // The codes 33 to 126 are 94 characters; without 52 letters and 10 digits, 32 remain.
    EXPECT_EQ(symbols.size(), 32);
    for (const QChar c : symbols)
        EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127 && !c.isLetterOrNumber()) << int(c.unicode());
    EXPECT_TRUE(std::is_sorted(symbols.begin(), symbols.end()));
}

TEST(PasswordGeneratorTest, TenThousandPasswordsAreDistinctAndRespectTheExclusions)
{
    const QString excluded = QStringLiteral("!\"'`|{}~");
    PasswordGenerator generator;
    generator.setLength(12);
    generator.setDisableChars(excluded);
    // 62 letters and digits plus 32 symbols less the 8 excluded ones make 86 characters, the
    // number that the set of used characters has to reach.
    QString allowed = kUpper + kLower + kDigits;
    for (const QChar c : PasswordGenerator::symbols()) {
        if (!excluded.contains(c))
            allowed += c;
    }

    QSet<QString> seen;
    QSet<QChar> used;
    for (int i = 0; i < 10000; ++i) {
        generator.startGenerate();
        const QString password = generator.result();
        ASSERT_EQ(password.size(), 12);
        ASSERT_TRUE(onlyFrom(password, allowed)) << password.toStdString();
        seen.insert(password);
        for (const QChar c : password)
            used.insert(c);
    }
    // A set drops duplicates, so a size equal to the number of runs means that no password came
    // twice.
    EXPECT_EQ(seen.size(), 10000);
    // 120,000 draws reach every allowed character.
    EXPECT_EQ(used.size(), allowed.size());
}

TEST(PasswordGeneratorTest, LengthAndTypeAreNormalised)
{
    // Type 0 still yields a password, and length 0 becomes 1 while 5000 is cut to 1024. If the
    // only chosen class is fully excluded, or the type is 16 and selects none of the classes, the
    // result is empty. Excluding all symbols beside lower case letters keeps the length at 200 and
    // draws only letters.
    const struct
    {
        quint32 type;
        quint32 length;
        QString disable;
        qsizetype expectedSize;
        QString allowed;
    } cases[] = {
        {0, 0, QString(), 1, kUpper + kLower + kDigits + PasswordGenerator::symbols()},
        {PasswordGenerator::Digits, 5000, QString(), 1024, kDigits},
        {PasswordGenerator::Symbols, 20, PasswordGenerator::symbols(), 0, QString()},
        {PasswordGenerator::Symbols | PasswordGenerator::LowerCase, 200, PasswordGenerator::symbols(), 200, kLower},
        {PasswordGenerator::UpperCase | PasswordGenerator::Digits, 200, QString(), 200, kUpper + kDigits},
        {16, 10, QString(), 0, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " length " << c.length);
        PasswordGenerator generator;
        generator.setType(c.type);
        generator.setLength(c.length);
        generator.setDisableChars(c.disable);
        generator.startGenerate();
        EXPECT_EQ(generator.result().size(), c.expectedSize);
        EXPECT_TRUE(onlyFrom(generator.result(), c.allowed)) << generator.result().toStdString();
    }
}

TEST(PasswordGeneratorTest, ClassesWithoutWeightAreNotDrawnUnlessAllWeighNothing)
{
    PasswordGenerator generator;
    generator.setLength(500);
    // Upper case keeps its initial weight and is the only class left with one.
    generator.setLowerCasePercent(0);
    generator.setDigitsPercent(0);
    generator.setSymbolsPercent(0);
    generator.startGenerate();
    EXPECT_TRUE(onlyFrom(generator.result(), kUpper));

    // Now no class has a weight, and the chosen types alone decide what is drawn. A length of 500
    // makes it very unlikely that a class is missing by chance.
    generator.setUpperCasePercent(0);
    generator.setType(PasswordGenerator::LowerCase | PasswordGenerator::Digits);
    generator.startGenerate();
    const QString mixed = generator.result();
    EXPECT_EQ(mixed.size(), 500);
    EXPECT_TRUE(onlyFrom(mixed, kLower + kDigits));
    EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](QChar c) { return c.isDigit(); }));
    EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](QChar c) { return c.isLower(); }));
}
