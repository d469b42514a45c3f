/*
 * Drives the sheet for SWF conversion settings through its real controls, found by object name,
 * and compares them with the two values it keeps: a maximum time and a flag number made of six
 * check boxes. Setters push values into the controls, while updateValuesFromControls and the OK
 * button pull them back; Cancel and Escape drop the edits. The last test carries both values
 * through a PreferencesSettings object and back. Each test gets a fresh sheet from the fixture,
 * starting at 60 seconds and flags 51.
 */
#include "ui/controls/SWFAdvancedDelegate.h"

#include "core/AppSettings.h"
#include "core/PreferencesSettings.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The check boxes in bit order: 1, 2, 4, 8, 16, 32.
const char *const kBoxNames[] = {"btnRemoveClipLayer", "btnConvert2Bitmaps", "btnShapeOnly",
                                 "btnAllFonts",        "btnSelectQuit",      "btnFaultTolerance"};

// The index is the bit number, so box n stands for the value 1 << n. The lookup goes by object
// name and gives null when no such box exists, so renaming a control breaks these tests.
QCheckBox *box(const SWFAdvancedDelegate &sheet, int bitIndex)
{
    return sheet.findChild<QCheckBox *>(QLatin1String(kBoxNames[bitIndex]));
}

QLineEdit *timeField(const SWFAdvancedDelegate &sheet)
{
    return sheet.findChild<QLineEdit *>(QStringLiteral("txtMaxTimeValue"));
}

QPushButton *button(const SWFAdvancedDelegate &sheet, const char *name)
{
    return sheet.findChild<QPushButton *>(QLatin1String(name));
}

// The sheet opened window-modal over a shown window, as the preferences window opens it.
class SWFAdvancedDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner.resize(600, 400);
        owner.show();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // with a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }

    // The order of these two members matters. The sheet needs a constructed parent, and being
    // declared last it is destroyed first and leaves its parent's child list. The other way round,
    // the owner would try to delete a member object.
    QWidget owner;
    SWFAdvancedDelegate sheet{&owner};
};

} // namespace

TEST_F(SWFAdvancedDelegateTest, StartsWithSixtySecondsAndFlags51)
{
    EXPECT_EQ(sheet.swfMaxTime(), 60);
    EXPECT_EQ(sheet.swfTryFlag(), 51);
    EXPECT_EQ(timeField(sheet)->text(), QStringLiteral("60"));
    // Bits 0, 1, 4 and 5 give 1 + 2 + 16 + 32 = 51.
    const bool ticked[] = {true, true, false, false, true, true};
    for (int bit = 0; bit < 6; ++bit)
        EXPECT_EQ(box(sheet, bit)->isChecked(), ticked[bit]) << kBoxNames[bit];
}

TEST_F(SWFAdvancedDelegateTest, TimeFieldGivesAPositiveWholeNumber)
{
    struct Case
    {
        QString text;
        int seconds;
    };
    // Leading digits count, after optional spaces and a sign, and the rest is ignored: " 45 s"
    // gives 45 and "12.9" gives 12. Text without a number and results below 1 become 1.
    const Case cases[] = {
        {QStringLiteral("120"), 120}, {QStringLiteral("0"), 1},     {QStringLiteral("-5"), 1},
        {QStringLiteral("abc"), 1},   {QString(), 1},               {QStringLiteral(" 45 s"), 45},
        {QStringLiteral("+7"), 7},    {QStringLiteral("12.9"), 12}, {QStringLiteral("999999999"), 999999999},
    };
    for (const Case &c : cases) {
        timeField(sheet)->setText(c.text);
        sheet.updateValuesFromControls();
        EXPECT_EQ(sheet.swfMaxTime(), c.seconds) << qPrintable(c.text);
    }
}

TEST_F(SWFAdvancedDelegateTest, FlagIsTheSumOfTheTickedBoxes)
{
    struct Case
    {
        int flags;
        const char *ticked; // one character per box, in bit order
    };
    // For example, 40 is 8 + 32, so only the boxes at index 3 and 5 are ticked.
    const Case cases[] = {{63, "111111"}, {0, "000000"}, {51, "110011"}, {4, "001000"}, {40, "000101"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // Values to boxes ...
        sheet.setSwfTryFlag(c.flags);
        for (int bit = 0; bit < 6; ++bit)
            EXPECT_EQ(box(sheet, bit)->isChecked(), c.ticked[bit] == '1') << kBoxNames[bit];
        // ... and boxes to values.
        sheet.setSwfTryFlag(c.flags == 0 ? 63 : 0);
        // The stored number was just set to something different from the expected one, so the
        // final comparison can only pass if the boxes are really read.
        for (int bit = 0; bit < 6; ++bit)
            box(sheet, bit)->setChecked(c.ticked[bit] == '1');
        sheet.updateValuesFromControls();
        EXPECT_EQ(sheet.swfTryFlag(), c.flags);
    }
}

TEST_F(SWFAdvancedDelegateTest, OKTakesTheControlsAndCancelKeepsTheCallersValues)
{
    struct Case
    {
        const char *buttonName;
        int code;
        int seconds;
        int flags;
    };
    // Edits: time "0" (becomes 1), every box ticked.
    for (const Case c : {Case{"btnOK", 1, 1, 63}, Case{"btnCancel", 0, 120, 7}}) {
        SCOPED_TRACE(c.buttonName);
        // Both rounds use the same sheet, so the caller's values must be set anew; otherwise the
        // Cancel round would start from what OK took over.
        sheet.setSwfMaxTime(120);
        sheet.setSwfTryFlag(7);
        QSignalSpy finished(&sheet, &QDialog::finished);
        // Unlike exec(), open() returns at once without its own event loop, which lets the test
        // edit and click while the sheet is up.
        sheet.open();
        EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
        ASSERT_TRUE(sheet.isVisible());
        timeField(sheet)->setText(QStringLiteral("0"));
        for (int bit = 0; bit < 6; ++bit)
            box(sheet, bit)->setChecked(true);

        // With OK, "0" is raised to 1 and six ticked boxes give 63. With Cancel, the 120 and 7 set
        // above must survive.
        QTest::mouseClick(button(sheet, c.buttonName), Qt::LeftButton);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(sheet.closeMode(), c.code);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.swfMaxTime(), c.seconds);
        EXPECT_EQ(sheet.swfTryFlag(), c.flags);
        // Opened again, the sheet shows what the values are, not the dropped edits.
        EXPECT_EQ(timeField(sheet)->text(), QString::number(c.seconds));
        EXPECT_EQ(box(sheet, 2)->isChecked(), bool(c.flags & 4));
    }
}

TEST_F(SWFAdvancedDelegateTest, EscapeCancels)
{
    sheet.open();
    timeField(sheet)->setText(QStringLiteral("300"));
    // The key goes to the text field, not to the sheet, so this also checks that the field passes
    // Escape on to the dialog.
    QTest::keyClick(timeField(sheet), Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), 0);
    EXPECT_EQ(sheet.closeMode(), 0);
    EXPECT_EQ(sheet.swfMaxTime(), 60);
}

TEST_F(SWFAdvancedDelegateTest, TimeFieldCountsOnlyWhileSlowPagesAreGivenUp)
{
    // Flags 0 untick the box at index 4, value 16, and that box controls whether the time field is
    // enabled. Ticking it must take effect at once, without a call to updateValuesFromControls.
    sheet.setSwfTryFlag(0);
    EXPECT_FALSE(timeField(sheet)->isEnabled());
    box(sheet, 4)->setChecked(true);
    EXPECT_TRUE(timeField(sheet)->isEnabled());
}

TEST_F(SWFAdvancedDelegateTest, EveryControlHasANameForScreenReaders)
{
    for (const char *name : kBoxNames)
        EXPECT_FALSE(sheet.findChild<QWidget *>(QLatin1String(name))->accessibleName().isEmpty()) << name;
    EXPECT_FALSE(timeField(sheet)->accessibleName().isEmpty());
    EXPECT_FALSE(button(sheet, "btnOK")->text().isEmpty());
    EXPECT_FALSE(button(sheet, "btnCancel")->text().isEmpty());
}

TEST_F(SWFAdvancedDelegateTest, ValuesComeFromAndGoToTheirPreferenceItems)
{
    using Item = PreferencesSettings::Item;
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("swf-preferences"));
    UserDefaults defaults(folder + QStringLiteral("/settings.ini"));
    SecretStore secrets;
    // The settings objects are built on one another, so they are declared in order of dependence
    // and destroyed in reverse.
    AppSettings settings(defaults, secrets);
    PreferencesSettings preferences(folder + QStringLiteral("/.preferencesSettings"), settings, secrets);
    preferences.setValue(90, Item::iSWFMaxTime);
    preferences.setValue(3, Item::iSWFTryFlag);

    // Loading must refresh the controls as well as the values, since the edits below start from
    // what the boxes show.
    sheet.loadFromPreferences(preferences);
    EXPECT_EQ(sheet.swfMaxTime(), 90);
    EXPECT_EQ(sheet.swfTryFlag(), 3);
    EXPECT_EQ(timeField(sheet)->text(), QStringLiteral("90"));

    sheet.open();
    timeField(sheet)->setText(QStringLiteral("240"));
    box(sheet, 5)->setChecked(true);
    QTest::mouseClick(button(sheet, "btnOK"), Qt::LeftButton);
    // OK first moves the edits into the sheet's values, and this call then writes those values
    // out. The flags become 3 + 32 = 35, because the loaded boxes stay ticked.
    sheet.storeInPreferences(preferences);
    EXPECT_EQ(preferences.valueAtIndex(Item::iSWFMaxTime).toInt(), 240);
    EXPECT_EQ(preferences.valueAtIndex(Item::iSWFTryFlag).toInt(), 35);
}
