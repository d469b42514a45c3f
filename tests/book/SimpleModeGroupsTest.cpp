/*
 * Checks which settings the simple mode shows for a template and how one edit spreads to related
 * keys. A group consists of rows; propertiesOf finds the property that stands for each row in a
 * given template, and changesFor lists the keys and values to set when a shown property is edited.
 * Both are tried with the shipped book template, which a new FlashTemplate already holds, and with
 * the mobile template, which has to be loaded first.
 */
#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "book/SimpleModeGroups.h"
#include "book/TemplatePropertyChoices.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
// Keeps the order of the properties, so the comparisons below check the order of the rows as well.
QStringList keysOf(const QList<FlashTemplateProperty *> &properties)
{
    QStringList keys;
    for (const FlashTemplateProperty *property : properties)
        keys.append(property->key());
    return keys;
}
} // namespace

TEST(SimpleModeGroups, EveryRowIsASettingOfTheShippedBookTemplate)
{
    FlashTemplate neat;
    // The rest of the test relies on a new FlashTemplate starting out as this template.
    ASSERT_EQ(neat.tmplName(), QStringLiteral("Neat"));
    // Filled across all groups, so that a setting is caught even if it turns up again in a
    // different group.
    QSet<QString> shown;
    for (const SimpleModeGroup &group : SimpleModeGroups::groups()) {
        const QList<FlashTemplateProperty *> properties = SimpleModeGroups::propertiesOf(group, neat);
        // A row without a usable property is left out of the result, so equal sizes mean that no
        // row was lost.
        EXPECT_EQ(properties.size(), group.rows.size()) << qPrintable(group.defaultTitle);
        EXPECT_TRUE(group.titleKey.endsWith(QLatin1Char('-') + group.defaultTitle));
        for (const FlashTemplateProperty *property : properties) {
            EXPECT_TRUE(SimpleModeGroups::isSimpleKind(property->propertyType()));
            EXPECT_FALSE(shown.contains(property->key())) << "shown twice: " << qPrintable(property->key());
            shown.insert(property->key());
        }
    }
}

TEST(SimpleModeGroups, TheMobileTemplateShowsItsOwnKeysForTheSameSettings)
{
    FlashTemplate mobile;
    // Without this check a failed load would show up only as puzzling differences in the key
    // lists.
    ASSERT_TRUE(mobile.loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()));
    const QList<SimpleModeGroup> groups = SimpleModeGroups::groups();
    ASSERT_EQ(groups.size(), 4);
    // HardPageEnable stands here for the row that the book template fills with isHardCover. A row
    // for which the template has no key, such as isRightToLeft, simply does not appear.
    EXPECT_EQ(keysOf(SimpleModeGroups::propertiesOf(groups.at(0), mobile)),
              (QStringList{QStringLiteral("FlipStyle"), QStringLiteral("showDoublePage"),
                           QStringLiteral("HardPageEnable"), QStringLiteral("FlipSound")}));
    EXPECT_EQ(keysOf(SimpleModeGroups::propertiesOf(groups.at(1), mobile)),
              (QStringList{QStringLiteral("mainColor"), QStringLiteral("backGroundImgURL"), QStringLiteral("toolbarColor"),
                           QStringLiteral("LinkDownColor"), QStringLiteral("LinkAlpha")}));
}

TEST(SimpleModeGroups, RowsThatCannotBeEditedPlainlyAreLeftOut)
{
    FlashTemplate neat;
    // Three rows are disturbed in three ways: one property is read-only, one has a kind that the
    // simple mode does not show, and one is removed. The first two rows disappear, while the third
    // can still be shown through its other key.
    neat.propertyByKey(QStringLiteral("FlipStyle"))->setReadOnly(true);
    neat.propertyByKey(QStringLiteral("showDoublePage"))->setPropertyType(FlashTemplateProperty::pt_form_other);
    neat.removePropertyByKey(QStringLiteral("isHardCover"));
    // Copied, so that nothing depends on the list returned by groups() staying alive.
    const SimpleModeGroup book = SimpleModeGroups::groups().first();
    // The hard cover falls back to the key the mobile template uses for it,
    // which this template keeps for small screens.
    EXPECT_EQ(keysOf(SimpleModeGroups::propertiesOf(book, neat)),
              (QStringList{QStringLiteral("HardPageEnable"), QStringLiteral("isRightToLeft"),
                           QStringLiteral("enableFlipSound")}));
}

TEST(SimpleModeGroups, AChangeReachesTheOtherKeysOfItsRowInTheirOwnWords)
{
    FlashTemplate neat;
    const QList<SimpleModeGroup> groups = SimpleModeGroups::groups();
    // A reference into the list above, which therefore has to outlive its use.
    const SimpleModeGroup &toolbar = groups.at(2);
    using Changes = QList<std::pair<QString, QString>>;
    // The print button is "Yes"/"No" for wide screens and "Show"/"Hide" for small ones.
    EXPECT_EQ(SimpleModeGroups::changesFor(toolbar, neat, QStringLiteral("enablePrint"), QStringLiteral("Yes")),
              (Changes{{QStringLiteral("enablePrint"), QStringLiteral("Yes")},
                       {QStringLiteral("PrintButtonVisible"), QStringLiteral("Show")}}));
    // Testing both words shows that the second key follows the edit and is not set to one fixed
    // value.
    EXPECT_EQ(SimpleModeGroups::changesFor(toolbar, neat, QStringLiteral("enablePrint"), QStringLiteral("No")),
              (Changes{{QStringLiteral("enablePrint"), QStringLiteral("No")},
                       {QStringLiteral("PrintButtonVisible"), QStringLiteral("Hide")}}));
    // Other kinds take the value as the shown setting keeps it.
    EXPECT_EQ(SimpleModeGroups::changesFor(toolbar, neat, QStringLiteral("btnHomeURL"), QStringLiteral("example.org")),
              (Changes{{QStringLiteral("btnHomeURL"), QStringLiteral("example.org")},
                       {QStringLiteral("HomeURL"), QStringLiteral("http://example.org")}}));
    // A template without the other key changes the shown one alone.
    FlashTemplate mobile;
    ASSERT_TRUE(mobile.loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()));
    // In this template HardPageEnable is itself the shown key of the row. The edit starts from it,
    // and no change is listed for isHardCover.
    EXPECT_EQ(SimpleModeGroups::changesFor(groups.at(0), mobile, QStringLiteral("HardPageEnable"), QStringLiteral("Yes")),
              (Changes{{QStringLiteral("HardPageEnable"), QStringLiteral("Yes")}}));
}
