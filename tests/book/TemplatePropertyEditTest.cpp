/*
 * Checks that an edit made through TemplatePropertyEdit::setValue reaches the template in its
 * normalised form and is announced only when the stored value really changed. The fixture listens
 * for the value-changed notification and collects the object each one carries, so a test can
 * compare both the return value and the announcements. A refused value, an unknown key and an
 * unchanged value all have to return false and post nothing.
 */
#include "book/FlashTemplate.h"
#include "book/TemplatePropertyEdit.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {
class TemplatePropertyEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback captures this fixture and the centre is shared by the whole process, so the
        // token must be kept and given back in TearDown. Otherwise a later notification would
        // write into a destroyed fixture.
        token = NotificationCenter::defaultCenter().addObserver(
            FlashTmplProValueChangedNotification, nullptr,
            [this](const Notification &n) { posted.append(n.object); });
    }
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(token); }

    FlashTemplate flashTemplate;
    // The pointers are only compared for identity, never followed.
    QList<const void *> posted;
    NotificationCenter::Token token = 0;
};
} // namespace

TEST_F(TemplatePropertyEditTest, AChangedValueIsAnnouncedWithItsProperty)
{
    // The lower-case digits are stored in upper case, so the text read back differs from the text
    // handed in.
    EXPECT_TRUE(TemplatePropertyEdit::setValue(flashTemplate, QStringLiteral("mainColor"), QStringLiteral("0xabcdef")));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0xABCDEF"));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first(), flashTemplate.propertyByKey(QStringLiteral("mainColor")));
}

TEST_F(TemplatePropertyEditTest, NothingIsAnnouncedWhenNothingChanged)
{
    // The same colour written another way normalises to the stored value.
    const QString color = flashTemplate.valueOfProperty(QStringLiteral("mainColor"));
    EXPECT_FALSE(TemplatePropertyEdit::setValue(flashTemplate, QStringLiteral("mainColor"), color.toLower()));
    EXPECT_FALSE(TemplatePropertyEdit::setValue(flashTemplate, QStringLiteral("noSuchKey"), QStringLiteral("1")));
    // A refused style resource leaves the file value as it was.
    EXPECT_FALSE(TemplatePropertyEdit::setValue(flashTemplate, QStringLiteral("mainbgImgUrl"),
                                                QStringLiteral("STYLE_RESOURCE:../escape.jpg")));
    // One check covers the three refusals above, since the list collects over the whole test.
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(TemplatePropertyEditTest, EveryEditorsValueIsCheckedByItsKind)
{
    // Whichever editor hands it over: a wrong kind is refused, the home address gets its scheme.
    EXPECT_FALSE(TemplatePropertyEdit::setValue(flashTemplate, QStringLiteral("pageWidth"), QStringLiteral("wide")));
    // "Roll" is not among the choices of this list property, so it is refused.
    EXPECT_FALSE(TemplatePropertyEdit::setValue(flashTemplate, QStringLiteral("FlipStyle"), QStringLiteral("Roll")));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(TemplatePropertyEdit::setValue(flashTemplate, QStringLiteral("btnHomeURL"), QStringLiteral("example.org")));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("btnHomeURL")), QStringLiteral("http://example.org"));
    // Only the accepted address counts; the two refusals before it left the list empty.
    EXPECT_EQ(posted.size(), 1);
}
