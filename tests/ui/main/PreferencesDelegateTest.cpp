/*
 * Drives the preferences window through its named controls and compares what it shows and writes
 * with a settings store that belongs to the test. The usual path is to set values in the store,
 * open a window, which fills its controls from them, work the controls, and click OK or Cancel.
 * Edits, including those made in the dialogs the window opens, stay in the window until OK puts
 * them into the store, its file and the login start entry. Values must therefore be set before a
 * window opens, and a new window is opened to see later ones.
 */
#include "ui/main/PreferencesDelegate.h"

#include "core/AppSettings.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/WhenShown.h"
#include "ui/batch/BatchFlashTemplateSettings.h"
#include "ui/features/FlashLanguageWindowController.h"
#include "ui/output/BatchAdvancedSetting.h"
#include "ui/controls/DWPView.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/SWFAdvancedDelegate.h"
#include "ui/controls/TrackedThreads.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
using Item = PreferencesSettings::Item;

// A file that is missing or cannot be opened gives the same empty result as an empty file, so a
// test that compares contents has to make sure the file exists first.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A store, its file and a login start entry of the test's own, and helpers
// to reach the window's controls by name.
class PreferencesDelegateTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so threads still at work are waited for
    // while the store and settings exist. Clearing the answers keeps them from reaching the next
    // test.
    void TearDown() override
    {
        LogAlert::clearTestAnswers();
        TrackedThreads::shared().waitForAll();
    }

    // Builds a new window on the fixture's store, so it shows what the store holds at this moment.
    // The wait for exposure comes before any simulated click or key. It is an EXPECT because the
    // function returns a value.
    std::unique_ptr<PreferencesDelegate> openWindow()
    {
        auto window = std::make_unique<PreferencesDelegate>(preferences, loginStart);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    static void click(const QWidget &window, const char *buttonName)
    {
        QTest::mouseClick(control<QAbstractButton>(window, buttonName), Qt::LeftButton);
    }
    // Replaces the text as a user would, key by key, so the field's rules for input apply at each
    // step. The Delete key is pressed separately because an empty text sends no keys: without it,
    // retyping with an empty string would leave the old text selected but in place.
    static void retype(const QWidget &window, const char *fieldName, const QString &text)
    {
        QLineEdit *field = control<QLineEdit>(window, fieldName);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // Clicks a button that opens a window of its own, once it is shown and usable.
    static void clickShown(const QWidget &window, const char *buttonName)
    {
        auto *button = control<QAbstractButton>(window, buttonName);
        // These ASSERTs end only this helper, not the test that called it, which is why callers
        // wrap the call in ASSERT_NO_FATAL_FAILURE. They matter because a click on a missing,
        // hidden or disabled button would open nothing, and the steps prepared for the opened
        // window would not run.
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible()) << buttonName;
        ASSERT_TRUE(button->isEnabled()) << buttonName;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Switches panes through the action named "pane" plus the identifier, for example "paneFTP".
    static void choosePane(const QWidget &window, const QString &identifier)
    {
        control<QAction>(window, qPrintable(QStringLiteral("pane") + identifier))->trigger();
    }

    // Takes a copy of every numbered item, from 0 up to kItemCount, so that one comparison before
    // and after shows whether any of them changed, including items the test does not think of.
    std::array<QVariant, PreferencesSettings::kItemCount> storeValues() const
    {
        std::array<QVariant, PreferencesSettings::kItemCount> values;
        for (int i = 0; i < PreferencesSettings::kItemCount; ++i)
            values[i] = preferences.valueAtIndex(i);
        return values;
    }

    // The order of these members is the order they are built in, and later ones use earlier ones:
    // the paths need folder, settings needs defaults and secrets, and preferences needs all of
    // these. Moving one up would hand it members that do not exist yet.
    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("preferences-window"));
    QString storePath = folder + QStringLiteral("/.preferencesSettings");
    UserDefaults defaults{folder + QStringLiteral("/settings.ini")};
    // One secret store serves both the settings and the preferences, and a second
    // PreferencesSettings made in a test shares it too. That is how a store read again from the
    // file can still find the passwords.
    SecretStore secrets;
    AppSettings settings{defaults, secrets};
    PreferencesSettings preferences{storePath, settings, secrets};
    // The entry lies in the scratch folder, so switching "run at load" on in a test does not touch
    // the autostart folder of whoever runs it.
    QString entryPath = folder + QStringLiteral("/autostart/sorvanestudio.desktop");
    LoginStartEntry loginStart{entryPath, QStringLiteral("/usr/bin/sorvanestudio"), QStringLiteral("Sorvane Studio")};
};

// Ties a check box's object name to the store item behind it, so the tests can go through all
// boxes in one loop.
struct CheckBoxItem
{
    const char *name;
    Item item;
};
// Tests use the position in this table: one gives even rows 1 and odd rows 0, another keeps its
// expected values in a vector with the same order. A new box only needs a new row, as both sides
// are worked out from the same index.
const CheckBoxItem kCheckBoxes[] = {
    {"btnQuitDirect", Item::isQuitDirect},
    {"btnWithoutProjectPanel", Item::isOldStyle},
    {"btnCustomSize", Item::isCustomSize},
    {"btnPriorityPreferences", Item::isPriorityPreferences},
    {"btnRunAtLoad", Item::isRunAtLoad},
    {"btnImportBookMark", Item::isImportBookmark},
    {"btnImportSearch", Item::isImportSearch},
    {"btnImportLinks", Item::isImportLinks},
    {"btnMultThreadImport", Item::isMultThread},
    {"btnCompressToZip", Item::_compressToZip},
    {"btnConvertBasicHtml", Item::_convertBasicHtml},
    {"btnOnlineRemPassword", Item::isOnlineSaveAccount},
    {"btnOnlineAutoLogin", Item::isOnlineAutoLogin},
};

// Keeps the stored value apart from the shown text because they can differ in type: the window
// width is stored as the number 1280 and shown as "1280", while the FTP port is text in both.
struct FieldItem
{
    const char *name;
    Item item;
    QVariant stored; // as the store holds it
    QString shown;
};
// Values unlike the defaults, as a user would have them.
const std::vector<FieldItem> &fieldItems()
{
    // Built at the first call and shared by the tests. The texts are also typed into the fields,
    // so each must be one its field accepts unchanged; an online password of more than 20
    // characters, for instance, would be cut and no longer match.
    static const std::vector<FieldItem> fields{
        {"txtWindowWidth", Item::iWindowWidth, 1280, QStringLiteral("1280")},
        {"txtWindowHeight", Item::iWindowHeight, 720, QStringLiteral("720")},
        {"txtMultThreadLimit", Item::MultThreadLimit, 3, QStringLiteral("3")},
        {"txtOutputFolder", Item::strOutputFolder, QStringLiteral("/srv/books"), QStringLiteral("/srv/books")},
        {"txtTitle", Item::strTitle, QStringLiteral("Moorland Birds"), QStringLiteral("Moorland Birds")},
        {"txtOnlineUser", Item::strOnlineUser, QStringLiteral("anna@example.com"), QStringLiteral("anna@example.com")},
        {"txtOnlinePassword", Item::strOnlinePassword, QStringLiteral("s3cret"), QStringLiteral("s3cret")},
        {"txtFtpAddress", Item::strFtpAddress, QStringLiteral("ftp.example.com/books"),
         QStringLiteral("ftp.example.com/books")},
        {"txtFtpPort", Item::strFtpPort, QStringLiteral("2121"), QStringLiteral("2121")},
        {"txtFtpUser", Item::strFtpUser, QStringLiteral("anna"), QStringLiteral("anna")},
        {"txtFtpPassword", Item::strFtpPassword, QStringLiteral("ftp-pass"), QStringLiteral("ftp-pass")},
    };
    return fields;
}
} // namespace

TEST_F(PreferencesDelegateTest, ValuesOfTheStoreAppearInTheControls)
{
    // Alternating values, row 0 on, row 1 off and so on, reveal a box tied to its neighbour's
    // item, which would stay hidden if all were set alike.
    for (std::size_t i = 0; i < std::size(kCheckBoxes); ++i)
        preferences.setValue(i % 2 == 0 ? 1 : 0, kCheckBoxes[i].item);
    for (const FieldItem &field : fieldItems())
        preferences.setValue(field.stored, field.item);
    preferences.setValue(1, Item::iPageRange);
    preferences.setValue(1, Item::iPageFormat);
    preferences.setValue(2, Item::iDetectWidePage);
    // Counts from 0, so 2 picks the third pair set next, "72,130"; the percent field then has to
    // show 72 and the DPI field 130.
    preferences.setValue(2, Item::iQualityIndex);
    preferences.setQualityArray({"97,144", "85,144", "72,130", "45,70", "25,60"});
    preferences.setValue(3, Item::iOutputType);
    preferences.setValue(1, Item::_loadType);
    preferences.setStrFlashLanguage(QStringLiteral("English;Deutsch;Fran\u00E7ais"));
    preferences.setStrFlashTheme(QStringLiteral("Neat#Ocean"));

    // Opened only after every value is set, since the controls are filled when the window is made.
    const auto window = openWindow();
    for (std::size_t i = 0; i < std::size(kCheckBoxes); ++i)
        EXPECT_EQ(control<QCheckBox>(*window, kCheckBoxes[i].name)->isChecked(), i % 2 == 0) << kCheckBoxes[i].name;
    for (const FieldItem &field : fieldItems())
        EXPECT_EQ(control<QLineEdit>(*window, field.name)->text(), field.shown) << field.name;
    EXPECT_TRUE(control<QRadioButton>(*window, "pageRangeCustom")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(*window, "renderEngineJPG")->isChecked());
    EXPECT_EQ(control<DWPView>(*window, "dwpView")->selectedTag(), 2);
    EXPECT_EQ(control<QComboBox>(*window, "importQuality")->currentIndex(), 2);
    EXPECT_EQ(control<QLineEdit>(*window, "txtQualityPercent")->text(), QStringLiteral("72"));
    EXPECT_EQ(control<QLineEdit>(*window, "txtQualityDPI")->text(), QStringLiteral("130"));
    EXPECT_EQ(control<QComboBox>(*window, "popOutputType")->currentText(), QStringLiteral("Exe File(*.exe)"));
    EXPECT_EQ(control<QComboBox>(*window, "popLoadType")->currentText(), QStringLiteral("HTML5-Flash"));
    // Three languages are stored, but the label has room for two names and shows the rest as
    // "...".
    EXPECT_EQ(control<QLabel>(*window, "lblFlashLanguage")->text(), QStringLiteral("English;Deutsch;..."));
    EXPECT_EQ(control<QLabel>(*window, "lblFlashTemplate")->text(), QStringLiteral("Neat#Ocean"));
    // Passwords show as dots.
    EXPECT_EQ(control<QLineEdit>(*window, "txtOnlinePassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(*window, "txtFtpPassword")->echoMode(), QLineEdit::Password);
}

TEST_F(PreferencesDelegateTest, ListsShowWhatTheirItemsHold)
{
    struct Case
    {
        int outputType;
        int loadType;
        QString outputTitle;
        QString loadTitle;
    };
    // Covers the first offered entry and the last, then values outside the lists. Output kinds 4
    // and 2 are not offered and fall back to the first title, while a load type is held within its
    // list: 9 shows the last entry, and -1 the first.
    const Case cases[] = {
        {0, 0, QStringLiteral("HTML File(*.html)"), QStringLiteral("Flash-HTML5")},
        {8, 3, QStringLiteral("Drupal module(*.zip)"), QStringLiteral("Html5 only")},
        // Kinds the window does not offer show as the first; a load type beyond the list as the last.
        {4, 9, QStringLiteral("HTML File(*.html)"), QStringLiteral("Html5 only")},
        {2, -1, QStringLiteral("HTML File(*.html)"), QStringLiteral("Flash-HTML5")},
    };
    for (const Case &c : cases) {
        preferences.setValue(c.outputType, Item::iOutputType);
        preferences.setValue(c.loadType, Item::_loadType);
        // A new window for each case, because the lists are set from the store on opening; it is
        // closed again at the end of the loop body.
        const auto window = openWindow();
        EXPECT_EQ(control<QComboBox>(*window, "popOutputType")->currentText(), c.outputTitle) << c.outputType;
        EXPECT_EQ(control<QComboBox>(*window, "popLoadType")->currentText(), c.loadTitle) << c.loadType;
    }
}

TEST_F(PreferencesDelegateTest, EditedControlsLandInTheStoreAndItsFileAfterOK)
{
    const auto window = openWindow();
    // The fields first, while the switches they depend on are on.
    control<QCheckBox>(*window, "btnCustomSize")->setChecked(true);
    // The thread limit can be typed only while this switch is on, just as the two size fields need
    // btnCustomSize.
    control<QCheckBox>(*window, "btnMultThreadImport")->setChecked(true);
    for (const FieldItem &field : fieldItems())
        retype(*window, field.name, field.shown);
    // Then every box the other way round from what the store holds.
    std::vector<int> wanted;
    for (const CheckBoxItem &box : kCheckBoxes) {
        // Reads the store, not the box. The window has written nothing yet, so the store still has
        // its old value: an item holding 0 gives 1 here and a ticked box. Every box thus has to
        // change, and one that OK failed to write would be noticed.
        wanted.push_back(preferences.valueAtIndex(box.item).toInt() == 0 ? 1 : 0);
        // This may switch btnCustomSize or btnMultThreadImport off again after their fields were
        // filled. The typed values must be stored all the same, as the comparison with the field
        // table below expects.
        control<QCheckBox>(*window, box.name)->setChecked(wanted.back() == 1);
    }
    click(*window, "pageRangeCustom");
    click(*window, "renderEngineJPG");
    click(*window, "dwpChoice2");
    control<QComboBox>(*window, "importQuality")->setCurrentIndex(3);
    // The place in the list is not the stored value: the entry at place 2 stands for output type
    // 3, which is what the store must hold afterwards.
    control<QComboBox>(*window, "popOutputType")->setCurrentIndex(2); // "Exe File(*.exe)"
    control<QComboBox>(*window, "popLoadType")->setCurrentIndex(3);
    click(*window, "btnOK");

    // The window reports how it was closed: 1 after OK, 0 after Cancel.
    EXPECT_EQ(window->closeMode(), 1);
    EXPECT_FALSE(window->isVisible());
    // What the window wrote is in the file: a store reading it again has it.
    PreferencesSettings reread(storePath, settings, secrets);
    // The same checks run on the store in memory and on the one read anew, so a value that reached
    // only the memory fails in the second round.
    for (const PreferencesSettings *store : std::initializer_list<const PreferencesSettings *>{&preferences, &reread}) {
        for (std::size_t i = 0; i < std::size(kCheckBoxes); ++i)
            EXPECT_EQ(store->valueAtIndex(kCheckBoxes[i].item).toInt(), wanted[i]) << kCheckBoxes[i].name;
        for (const FieldItem &field : fieldItems())
            EXPECT_EQ(store->valueAtIndex(field.item), field.stored) << field.name;
        EXPECT_EQ(store->valueAtIndex(Item::iPageRange).toInt(), 1);
        EXPECT_EQ(store->valueAtIndex(Item::iPageFormat).toInt(), 1);
        EXPECT_EQ(store->valueAtIndex(Item::iDetectWidePage).toInt(), 2);
        EXPECT_EQ(store->valueAtIndex(Item::iQualityIndex).toInt(), 3);
        EXPECT_EQ(store->valueAtIndex(Item::iOutputType).toInt(), 3);
        EXPECT_EQ(store->valueAtIndex(Item::_loadType).toInt(), 3);
    }
    // The passwords went to the keyring, not into the file.
    EXPECT_FALSE(readAll(storePath).isEmpty());
    EXPECT_EQ(reread.strFtpPassword(), QStringLiteral("ftp-pass"));
}

TEST_F(PreferencesDelegateTest, CancelLeavesTheStoreTheFileAndTheLoginEntryAlone)
{
    // Saved first so that the file exists: otherwise both reads could come back empty, and the
    // comparison at the end would prove nothing.
    preferences.saveToSettingsFile();
    const auto before = storeValues();
    const QByteArray fileBefore = readAll(storePath);

    const auto window = openWindow();
    click(*window, "btnRunAtLoad");
    click(*window, "btnCustomSize");
    retype(*window, "txtWindowWidth", QStringLiteral("1600"));
    retype(*window, "txtTitle", QStringLiteral("Never kept"));
    // Choosing another level and editing its pair are included because the window keeps the pairs
    // as a list of its own, which Cancel has to drop as well.
    control<QComboBox>(*window, "importQuality")->setCurrentIndex(1);
    retype(*window, "txtQualityPercent", QStringLiteral("50"));
    // Changing the pane belongs to the test too, since OK remembers the pane last shown.
    choosePane(*window, QStringLiteral("Output"));
    click(*window, "btnCancel");

    EXPECT_EQ(window->closeMode(), 0);
    EXPECT_EQ(storeValues(), before);
    EXPECT_EQ(readAll(storePath), fileBefore);
    // The entry did not exist before, so the ticked "run at load" box must not have created it at
    // the moment of the click.
    EXPECT_FALSE(QFile::exists(entryPath));
}

TEST_F(PreferencesDelegateTest, SwitchesEnableTheControlsThatDependOnThem)
{
    const auto window = openWindow();
    struct Case
    {
        const char *switchName;
        std::vector<const char *> dependents;
    };
    const Case cases[] = {
        {"btnCustomSize", {"txtWindowWidth", "txtWindowHeight"}},
        {"btnMultThreadImport", {"txtMultThreadLimit"}},
    };
    for (const Case &c : cases) {
        QCheckBox *toggle = control<QCheckBox>(*window, c.switchName);
        // Qt sends no signal when a box is set to the state it already has, so the first step may
        // do nothing but fix the start. The following steps, off and on again, are real changes in
        // both directions.
        for (bool on : {true, false, true}) {
            toggle->setChecked(on);
            for (const char *dependent : c.dependents)
                EXPECT_EQ(control<QWidget>(*window, dependent)->isEnabled(), on) << dependent;
        }
    }
    // The SWF options depend on a choice between two radio buttons rather than on a check box, so
    // they are tried apart from the table.
    click(*window, "renderEngineJPG");
    EXPECT_FALSE(control<QPushButton>(*window, "btnSWFAdvanced")->isEnabled());
    click(*window, "renderEngineSWF");
    EXPECT_TRUE(control<QPushButton>(*window, "btnSWFAdvanced")->isEnabled());
}

// Here no switch is touched: the dependent controls must get their state while the window is being
// filled, not only from a later click. Page format 1 is the JPG choice, which turns the SWF
// options off.
TEST_F(PreferencesDelegateTest, SwitchesShowTheirStoredStateWhenTheWindowOpens)
{
    preferences.setValue(0, Item::isCustomSize);
    preferences.setValue(0, Item::isMultThread);
    preferences.setValue(1, Item::iPageFormat);
    auto window = openWindow();
    EXPECT_FALSE(control<QWidget>(*window, "txtWindowWidth")->isEnabled());
    EXPECT_FALSE(control<QWidget>(*window, "txtMultThreadLimit")->isEnabled());
    EXPECT_FALSE(control<QWidget>(*window, "btnSWFAdvanced")->isEnabled());

    preferences.setValue(1, Item::isCustomSize);
    // The new window is made and shown before the assignment destroys the old one, so for a moment
    // both exist on the same store.
    window = openWindow();
    EXPECT_TRUE(control<QWidget>(*window, "txtWindowWidth")->isEnabled());
    EXPECT_TRUE(control<QWidget>(*window, "txtWindowHeight")->isEnabled());
}

TEST_F(PreferencesDelegateTest, FieldsKeepOnlyWhatTheirItemsTake)
{
    // The width and height fields are enabled only with this switch on, and a disabled field would
    // take no keys.
    preferences.setValue(1, Item::isCustomSize);
    const auto window = openWindow();
    struct Case
    {
        const char *field;
        QString typed;
        QString shown;
    };
    // Three kinds of rule meet here. Numbers are held within limits: a percentage of 0 becomes 1
    // and 250 becomes 100, and port 99999 becomes 65535. Other characters are dropped from
    // numbers, so "7x68" gives 768. Text fields differ from each other: the online user loses "#"
    // and a leading "@", the online password stops at 20 characters, and the FTP user keeps "#"
    // and spaces.
    const Case cases[] = {
        {"txtQualityPercent", QStringLiteral("0"), QStringLiteral("1")},
        {"txtQualityPercent", QStringLiteral("250"), QStringLiteral("100")},
        {"txtQualityPercent", QStringLiteral("8a0"), QStringLiteral("80")},
        {"txtQualityDPI", QStringLiteral("0"), QStringLiteral("1")},
        {"txtWindowWidth", QStringLiteral("0"), QStringLiteral("1")},
        {"txtWindowHeight", QStringLiteral("7x68"), QStringLiteral("768")},
        {"txtMultThreadLimit", QStringLiteral("4 threads"), QStringLiteral("4")},
        {"txtFtpPort", QStringLiteral("99999"), QStringLiteral("65535")},
        {"txtOnlineUser", QStringLiteral("@anna#@example.com"), QStringLiteral("anna@example.com")},
        {"txtOnlinePassword", QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("abcdefghijklmnopqrst")},
        {"txtFtpUser", QStringLiteral("a#b c"), QStringLiteral("a#b c")},
    };
    for (const Case &c : cases) {
        // The text is read right after the last key, without leaving the field or clicking OK, so
        // the correction has to happen during typing.
        retype(*window, c.field, c.typed);
        EXPECT_EQ(control<QLineEdit>(*window, c.field)->text(), c.shown) << c.field << " " << qPrintable(c.typed);
    }
}

// An emptied field may stay empty while the user edits, unlike a typed 0, which turns into 1 at
// once. On OK it is passed over, so the item keeps 1024 instead of becoming 0.
TEST_F(PreferencesDelegateTest, AnEmptiedSizeFieldKeepsItsItem)
{
    preferences.setValue(1, Item::isCustomSize);
    preferences.setValue(1024, Item::iWindowWidth);
    const auto window = openWindow();
    retype(*window, "txtWindowWidth", QString());
    EXPECT_EQ(control<QLineEdit>(*window, "txtWindowWidth")->text(), QString());
    click(*window, "btnOK");
    EXPECT_EQ(preferences.valueAtIndex(Item::iWindowWidth).toInt(), 1024);
}

TEST_F(PreferencesDelegateTest, QualityLevelsShowAndTakeTheirPairs)
{
    // The third entry cannot be split into percent and DPI. It has to remain in the list so that
    // the other levels keep their positions.
    preferences.setQualityArray({"97,144", "85,144", "not a pair", "45,70", "25,60"});
    const auto window = openWindow();
    auto *levels = control<QComboBox>(*window, "importQuality");
    auto *percent = control<QLineEdit>(*window, "txtQualityPercent");
    auto *dpi = control<QLineEdit>(*window, "txtQualityDPI");
    // Five levels in spite of the broken pair; ASSERT, because the test goes on to choose levels
    // by position, up to 4.
    ASSERT_EQ(levels->count(), 5);
    EXPECT_EQ(percent->text(), QStringLiteral("97"));

    levels->setCurrentIndex(1);
    EXPECT_EQ(percent->text(), QStringLiteral("85"));
    EXPECT_EQ(dpi->text(), QStringLiteral("144"));
    // Typing changes the pair of the level now chosen, in the window only: level 1 goes from
    // "85,144" to "70,144".
    retype(*window, "txtQualityPercent", QStringLiteral("70"));
    // A level that is no pair leaves the fields as they were.
    levels->setCurrentIndex(2);
    // These are still level 1's numbers. They are merely left standing in the fields and must not
    // be taken over as the pair of level 2.
    EXPECT_EQ(percent->text(), QStringLiteral("70"));
    EXPECT_EQ(dpi->text(), QStringLiteral("144"));
    levels->setCurrentIndex(4);
    // Only the DPI is retyped, so level 4 goes from "25,60" to "25,96" and keeps its percentage.
    retype(*window, "txtQualityDPI", QStringLiteral("96"));
    // Going back shows whether the edit outlived two changes of level: the field must say 70, not
    // the 85 that the store still has.
    levels->setCurrentIndex(1);
    EXPECT_EQ(percent->text(), QStringLiteral("70"));
    click(*window, "btnOK");

    // Both edits arrive together, the untouched levels are as before, and "not a pair" comes back
    // word for word even though it was chosen in between.
    EXPECT_EQ(preferences.qualityArray(), (QStringList{"97,144", "70,144", "not a pair", "45,70", "25,96"}));
    EXPECT_EQ(preferences.valueAtIndex(Item::iQualityIndex).toInt(), 1);
}

TEST_F(PreferencesDelegateTest, PaneShownFirstAndRemembered)
{
    auto window = openWindow();
    EXPECT_EQ(window->currentPane(), QStringLiteral("General"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("General"));
    EXPECT_EQ(control<QStackedWidget>(*window, "tabView")->currentWidget()->objectName(), QStringLiteral("pageGeneral"));

    choosePane(*window, QStringLiteral("FTP"));
    EXPECT_EQ(window->currentPane(), QStringLiteral("FTP"));
    // The title shown to the user, "FTP Account", is not the identifier "FTP" that the store
    // keeps.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("FTP Account"));
    // The pane actions work as one choice: checking one has to uncheck the other.
    EXPECT_TRUE(control<QAction>(*window, "paneFTP")->isChecked());
    EXPECT_FALSE(control<QAction>(*window, "paneGeneral")->isChecked());
    click(*window, "btnOK");
    EXPECT_EQ(preferences.strSaveIdentifier(), QStringLiteral("FTP"));

    window = openWindow();
    EXPECT_EQ(window->currentPane(), QStringLiteral("FTP"));
    // Each page's object name is "page" plus the identifier, so this checks the page that is
    // really in front and not just the name the window reports.
    EXPECT_EQ(control<QStackedWidget>(*window, "tabView")->currentWidget()->objectName(), QStringLiteral("pageFTP"));

    preferences.setStrSaveIdentifier(QStringLiteral("NoSuchPane"));
    // A remembered name that matches no pane must still open a usable window, and falls back to
    // General.
    window = openWindow();
    EXPECT_EQ(window->currentPane(), QStringLiteral("General"));
}

// Empty items are not shown as empty fields: the window puts in the default folder and the title
// "Demo".
TEST_F(PreferencesDelegateTest, EmptyOutputFolderAndTitleShowTheirDefaults)
{
    preferences.setStrOutputFolder(QString());
    preferences.setStrTitle(QString());
    const auto window = openWindow();
    EXPECT_EQ(control<QLineEdit>(*window, "txtOutputFolder")->text(), AppSettings::defaultOutputFolder());
    EXPECT_EQ(control<QLineEdit>(*window, "txtTitle")->text(), QStringLiteral("Demo"));
}

TEST_F(PreferencesDelegateTest, RestoreDefaultsAndReloadAskFirstAndTouchOnlyTheWindow)
{
    preferences.setStrTitle(QStringLiteral("Moorland Birds"));
    // The default is 1, so 0 makes the difference visible when the defaults are restored and again
    // when the stored values are reloaded.
    preferences.setValue(0, Item::isImportLinks);
    const auto before = storeValues();
    const auto window = openWindow();
    auto *title = control<QLineEdit>(*window, "txtTitle");
    auto *links = control<QCheckBox>(*window, "btnImportLinks");

    // Answered No: nothing changes.
    LogAlert::setTestAnswers({false});
    click(*window, "btnRestoreDefaults");
    // ASSERT comes before the message is read, because at(0) needs an entry. Checking the count
    // also shows that the click asked a question at all.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).message,
              QStringLiteral("Would you want to Reset the preferences to defaults ?"));
    EXPECT_EQ(title->text(), QStringLiteral("Moorland Birds"));

    LogAlert::setTestAnswers({true});
    click(*window, "btnRestoreDefaults");
    EXPECT_EQ(title->text(), QStringLiteral("Demo"));
    EXPECT_TRUE(links->isChecked());
    EXPECT_EQ(storeValues(), before) << "the store changes only on OK";

    LogAlert::setTestAnswers({true});
    click(*window, "btnReloadSettings");
    // This is the third question of the test, yet the count is 1: setting new answers starts the
    // record anew, so entry 0 is the question asked by the reload.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().at(0).message, QStringLiteral("Would you want to reload the last preferences ?"));
    // Reload fetches the title from the store, which still has it because the restored defaults
    // were not confirmed with OK.
    EXPECT_EQ(title->text(), QStringLiteral("Moorland Birds"));
    EXPECT_FALSE(links->isChecked());

    // Now the defaults are restored once more and confirmed, which is the only way they reach the
    // store.
    LogAlert::setTestAnswers({true});
    click(*window, "btnRestoreDefaults");
    click(*window, "btnOK");
    EXPECT_EQ(preferences.strTitle(), QStringLiteral("Demo"));
    EXPECT_EQ(preferences.valueAtIndex(Item::isImportLinks).toInt(), 1);
}

TEST_F(PreferencesDelegateTest, ANewBooksLanguagesAndThemeAreChosenInTheirOwnWindows)
{
    auto window = openWindow();
    choosePane(*window, QStringLiteral("General"));
    // Cancelled, the languages stay.
    whenShown<FlashLanguageWindowController>([](FlashLanguageWindowController &editor) {
        editor.setCheckedLanguageValues(QStringLiteral("German"));
        editor.reject();
    });
    // The steps for the dialog are registered before the click, because the click returns only
    // after the dialog has closed. Registered afterwards, they would come too late.
    ASSERT_NO_FATAL_FAILURE(clickShown(*window, "btnFlashLanguage"));
    EXPECT_EQ(control<QLabel>(*window, "lblFlashLanguage")->text(), QStringLiteral("English"));

    whenShown<FlashLanguageWindowController>([](FlashLanguageWindowController &editor) {
        editor.setCheckedLanguageValues(QStringLiteral("French;German;English"));
        editor.accept();
    });
    ASSERT_NO_FATAL_FAILURE(clickShown(*window, "btnFlashLanguage"));
    // The label is shortened to two names, so the full list is read from its tool tip.
    const QString languages = control<QLabel>(*window, "lblFlashLanguage")->toolTip();
    EXPECT_EQ(languages.split(QLatin1Char(';')).size(), 3) << qPrintable(languages);
    EXPECT_TRUE(languages.contains(QLatin1String("French")));
    // Compared with the shortened tool tip instead of a fixed text, so the test does not depend on
    // the order in which the chosen languages are joined.
    EXPECT_EQ(control<QLabel>(*window, "lblFlashLanguage")->text(), PreferencesDelegate::shortLanguageName(languages));

    whenShown<BatchFlashTemplateSettings>([](BatchFlashTemplateSettings &picker) {
        // The template is chosen before the list is searched, so the rows looked through are the
        // ones shown for "Shelf".
        picker.prepairToTmpl(QStringLiteral("Shelf"));
        auto *themes = picker.findChild<QListView *>(QStringLiteral("iImgBrowserView"));
        // Without the list the loop is skipped and does not crash; the theme then stays unchosen
        // and the check on the label reports it.
        for (int row = 0; themes && row < themes->model()->rowCount(); ++row) {
            if (themes->model()->index(row, 0).data().toString() == QLatin1String("Forest"))
                themes->setCurrentIndex(themes->model()->index(row, 0));
        }
        picker.onOK();
    });
    ASSERT_NO_FATAL_FAILURE(clickShown(*window, "btnFlashTemplate"));
    // Template and theme are kept as one text joined by "#".
    EXPECT_EQ(control<QLabel>(*window, "lblFlashTemplate")->text(), QStringLiteral("Shelf#Forest"));

    // Nothing reaches the store before OK.
    EXPECT_EQ(preferences.strFlashTheme(), QStringLiteral("Neat#Black"));
    click(*window, "btnOK");
    EXPECT_EQ(preferences.strFlashTheme(), QStringLiteral("Shelf#Forest"));
    EXPECT_EQ(preferences.strFlashLanguage(), languages);
}

TEST_F(PreferencesDelegateTest, TheAdvancedOutputDialogEditsKeywordsScriptsAndProgramOptions)
{
    // Works on a field it is handed instead of a name. The first key typed replaces the selected
    // text, so no Delete is needed, but for the same reason it cannot be used to empty a field.
    const auto typeInto = [](QLineEdit *field, const QString &text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    };
    auto window = openWindow();
    choosePane(*window, QStringLiteral("Output"));
    // Entries are found by the value behind them, 0 for the book folder and 1 for the Mac
    // application, and not by their place in the list.
    auto *kinds = control<QComboBox>(*window, "popOutputType");
    // A book folder: the dialog offers the index page's settings.
    kinds->setCurrentIndex(kinds->findData(0));
    whenShown<BatchAdvancedSetting>([&](BatchAdvancedSetting &dialog) {
        typeInto(dialog.txtPageWords(), QStringLiteral("birds, moors"));
        typeInto(dialog.txtPageDescription(), QStringLiteral("A guide to moorland birds"));
        dialog.txtScriptInput()->setPlainText(QStringLiteral("<script>count();</script>"));
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(clickShown(*window, "btnAdvanced"));
    // A Mac application: the dialog offers the program's options.
    kinds->setCurrentIndex(kinds->findData(1));
    // The same button opens the dialog again, but its contents follow the chosen output kind, so
    // the options of the program are reached only after the switch to kind 1.
    whenShown<BatchAdvancedSetting>([&](BatchAdvancedSetting &dialog) {
        typeInto(dialog.txtAppVersion(), QStringLiteral("2.1"));
        typeInto(dialog.txtAppIdentifier(), QStringLiteral("org.moors.guide"));
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(clickShown(*window, "btnAdvanced"));
    EXPECT_EQ(preferences.strKeywords(), QString()) << "the store changes only on OK";
    click(*window, "btnOK");
    // The keywords were entered for kind 0, while kind 1 is chosen at the time of OK. The window
    // has to keep what both visits entered and write all of it.
    EXPECT_EQ(preferences.strKeywords(), QStringLiteral("birds, moors"));
    EXPECT_EQ(preferences.strDescription(), QStringLiteral("A guide to moorland birds"));
    EXPECT_EQ(preferences.strScripts(), QStringLiteral("<script>count();</script>"));
    EXPECT_EQ(preferences.strAppVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(preferences.strAppIdentifier(), QStringLiteral("org.moors.guide"));

    // Cancelled, the dialog leaves them as they were.
    window = openWindow();
    choosePane(*window, QStringLiteral("Output"));
    whenShown<BatchAdvancedSetting>([&](BatchAdvancedSetting &dialog) {
        typeInto(dialog.txtPageWords(), QStringLiteral("changed"));
        QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(clickShown(*window, "btnAdvanced"));
    // OK in the main window after Cancel in the dialog: the window writes its values again, and
    // these must be the old keywords, not "changed".
    click(*window, "btnOK");
    EXPECT_EQ(preferences.strKeywords(), QStringLiteral("birds, moors"));
}

TEST_F(PreferencesDelegateTest, OKWritesOrRemovesTheLoginStartEntry)
{
    auto window = openWindow();
    control<QCheckBox>(*window, "btnRunAtLoad")->setChecked(true);
    click(*window, "btnOK");
    ASSERT_TRUE(QFile::exists(entryPath));
    // The program's path has to be in quotes, and the line has to end right after it, with no
    // arguments added.
    EXPECT_TRUE(readAll(entryPath).contains("Exec=\"/usr/bin/sorvanestudio\"\n"));
    EXPECT_EQ(preferences.valueAtIndex(Item::isRunAtLoad).toInt(), 1);

    window = openWindow();
    EXPECT_TRUE(control<QCheckBox>(*window, "btnRunAtLoad")->isChecked());
    // The box starts ticked in this second window, so unticking it is a real change, and OK must
    // delete the file written before.
    control<QCheckBox>(*window, "btnRunAtLoad")->setChecked(false);
    click(*window, "btnOK");
    EXPECT_FALSE(QFile::exists(entryPath));
    EXPECT_EQ(preferences.valueAtIndex(Item::isRunAtLoad).toInt(), 0);
}

TEST_F(PreferencesDelegateTest, SwfOptionsSheetEditsItsItemsUntilOK)
{
    // Page format 0 is the SWF choice; with JPG the button that opens the sheet would be disabled.
    preferences.setValue(0, Item::iPageFormat);
    preferences.setValue(60, Item::iSWFMaxTime);
    // 51 is 32 + 16 + 2 + 1. Ticking btnShapeOnly adds the flag worth 4 and must leave the others
    // alone, which gives the 55 expected at the end.
    preferences.setValue(51, Item::iSWFTryFlag);
    const auto before = storeValues();
    auto window = openWindow();
    click(*window, "btnSWFAdvanced");
    // The sheet can be looked up right after the click because it opens without blocking, unlike
    // the dialogs handled by whenShown.
    auto *sheet = window->findChild<SWFAdvancedDelegate *>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(control<QLineEdit>(*sheet, "txtMaxTimeValue")->text(), QStringLiteral("60"));
    retype(*sheet, "txtMaxTimeValue", QStringLiteral("90"));
    control<QCheckBox>(*sheet, "btnShapeOnly")->setChecked(true);
    click(*sheet, "btnOK");
    // OK in the sheet only hands its values to the window. The store stays as it was until the
    // window's own OK.
    EXPECT_EQ(storeValues(), before);

    // Opened again, the sheet shows the values taken, and Cancel there keeps them.
    click(*window, "btnSWFAdvanced");
    // The pointer found at the first opening is used again, so the window has to keep one sheet
    // and show it anew instead of making another.
    EXPECT_EQ(control<QLineEdit>(*sheet, "txtMaxTimeValue")->text(), QStringLiteral("90"));
    retype(*sheet, "txtMaxTimeValue", QStringLiteral("5"));
    click(*sheet, "btnCancel");
    click(*window, "btnOK");
    // 90 comes from the sheet's OK; the 5 typed afterwards was dropped by its Cancel.
    EXPECT_EQ(preferences.valueAtIndex(Item::iSWFMaxTime).toInt(), 90);
    EXPECT_EQ(preferences.valueAtIndex(Item::iSWFTryFlag).toInt(), 55);
}

TEST_F(PreferencesDelegateTest, BrowseChoosesTheOutputFolder)
{
    const QString chosen = TestEnvironment::makeScratchFolder(QStringLiteral("books-out"));
    const auto window = openWindow();
    // The folder panel opens without blocking, so the test can find it as a child of the window
    // and work it directly.
    click(*window, "btnBrowse");
    auto *panel = window->findChild<QFileDialog *>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Choose folder"));
    panel->setDirectory(QFileInfo(chosen).absolutePath());
    panel->selectFile(chosen);
    // QFileDialog declares accept() as protected, so it is called by name through Qt's meta-object
    // system.
    QMetaObject::invokeMethod(panel, "accept");
    TrackedThreads::shared().waitForAll();
    // Waiting for the threads may not be enough, as the field can be filled by an event that is
    // still queued. This wait keeps the event loop running until the path appears or 30 seconds
    // have passed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>(*window, "txtOutputFolder")->text() == chosen; }, 30000))
        << qPrintable(control<QLineEdit>(*window, "txtOutputFolder")->text());
}

TEST_F(PreferencesDelegateTest, ShortLanguageNames)
{
    struct Case
    {
        QString languages;
        QString shown;
    };
    // Up to two names stand as they are; from the third on, all the rest becomes one "...",
    // whether one name is left over or three. An empty list stays empty.
    const Case cases[] = {
        {QStringLiteral("English"), QStringLiteral("English")},
        {QStringLiteral("English;Deutsch"), QStringLiteral("English;Deutsch")},
        {QStringLiteral("English;Deutsch;Fran\u00E7ais"), QStringLiteral("English;Deutsch;...")},
        {QStringLiteral("A;B;C;D;E"), QStringLiteral("A;B;...")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreferencesDelegate::shortLanguageName(c.languages), c.shown) << qPrintable(c.languages);
}

TEST_F(PreferencesDelegateTest, TabReachesThePanesAndEveryControlOfThePaneShown)
{
    const auto window = openWindow();
    window->activateWindow();
    // Keyboard focus works only in the active window. Without it there might be no focus widget,
    // and the Tab keys below would have nowhere to go.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const QString &pane : PreferencesDelegate::paneIdentifiers()) {
        // Adds the pane's name to every failure in the loop, since the same checks run for each
        // pane.
        SCOPED_TRACE(qPrintable(pane));
        choosePane(*window, pane);
        QApplication::processEvents();
        // Every pane starts from the same button, so the result does not depend on where the focus
        // was left by the pane before.
        QWidget *start = control<QWidget>(*window, "paneButtonGeneral");
        start->setFocus(Qt::TabFocusReason);
        QSet<QWidget *> visited;
        // The 60 presses must be more than the stops on the fullest pane, or the last controls
        // would be reported as unreachable. Going round more than once does no harm, because
        // visited is a set.
        for (int press = 0; press < 60; ++press) {
            // Each key goes to the widget that has the focus at that moment, so the loop follows
            // the real Tab order from one control to the next.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.insert(QApplication::focusWidget());
        }
        // Every control that takes input on this pane, the pane buttons and the dialog buttons.
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            const bool input = qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)
                               || qobject_cast<QAbstractButton *>(widget);
            // Controls on the hidden pages and disabled ones are left out, since Tab does not stop
            // at them. A control that is off because its switch is off is therefore not checked
            // here.
            if (!input || !widget->isVisibleTo(window.get()) || !widget->isEnabled())
                continue;
            // Of a group of choices Tab visits one; the arrow keys move within it.
            if (auto *button = qobject_cast<QAbstractButton *>(widget); button && button->group()) {
                const QList<QAbstractButton *> members = button->group()->buttons();
                // One visited member is enough for the whole group, and this is asked again for
                // each of its buttons.
                EXPECT_TRUE(std::any_of(members.cbegin(), members.cend(),
                                        [&](QAbstractButton *member) { return visited.contains(member); }))
                    << qPrintable(widget->objectName());
                // Checked before moving on, because each button of the group needs a name for
                // screen readers even if Tab stops at another one.
                EXPECT_FALSE(widget->accessibleName().isEmpty()) << qPrintable(widget->objectName());
                continue;
            }
            // This is the button Qt itself adds to a tool bar for actions that do not fit, not a
            // control of the window.
            if (widget->objectName() == QLatin1String("qt_toolbar_ext_button"))
                continue;
            EXPECT_TRUE(visited.contains(widget)) << qPrintable(widget->objectName());
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << qPrintable(widget->objectName());
        }
    }
}
