/*
 * Drives the property rows of four groups with real mouse and key events in a shown window and
 * compares the controls with what the template stores. An edit goes from the control into the
 * shared template, whose change notification raises a counter and makes the history record a step.
 * Undo and redo go the other way: the history writes the template, then signals, and the groups
 * re-read their values. Code that changes the template without the controls has to refresh the
 * groups itself. The tests therefore check both sides, the stored value and the control, and often
 * the number of notifications too.
 */
#include "book/BackgroundItem.h"
#include "book/BackupSettings.h"
#include "book/FlashTemplate.h"
#include "book/SimpleModeGroups.h"
#include "book/TemplatePropertyEdit.h"
#include "book/TemplateSettingsHistory.h"
#include "platform/NotificationCenter.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/ColorButtonCell.h"
#include "ui/controls/ListGropButtonView.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/design/ChooseFileDelegate.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/main/TemplatePropertyEditor.h"
#include "ui/main/TemplatePropertyGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Matches on the default title and returns a copy. A title that fits no group gives an empty one
// and no failure here, so a mistyped title only shows up as missing rows later.
SimpleModeGroup groupTitled(const QString &title)
{
    for (const SimpleModeGroup &group : SimpleModeGroups::groups()) {
        if (group.defaultTitle == title)
            return group;
    }
    return {};
}

// The groups of the simple mode over the "Neat" template, every edit recorded
// in an undo history as the main window does.
class TemplatePropertyGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed load ends SetUp and the test body is not run, but gtest still calls TearDown.
        ASSERT_TRUE(flashTemplate.loadTemplate(QStringLiteral("Neat"),
                                               FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"),
                                                                                  QStringLiteral("Black"))));
        // The order of the titles fixes the indexes the tests use: 0 is Book, 1 Colours, 2
        // Toolbar, 3 Reading.
        for (const QString &title : {QStringLiteral("Book"), QStringLiteral("Colours"), QStringLiteral("Toolbar"),
                                     QStringLiteral("Reading")}) {
            auto *group = new TemplatePropertyGroup(groupTitled(title), &window);
            group->setFlashTemplate(&flashTemplate);
            groups.append(group);
        }
        // The history starts from the loaded values, so the first undo of a test can go back to
        // them but not beyond.
        history.setDesktopTemplate(&flashTemplate);
        history.resetHistory();
        // Added after the template is loaded and the rows are filled, so the counter holds only
        // what a test itself causes. The lambda captures the fixture, which is why TearDown has to
        // remove it.
        token = NotificationCenter::defaultCenter().addObserver(FlashTmplProValueChangedNotification, nullptr,
                                                                [this](const Notification &) {
                                                                    ++announced;
                                                                    history.onTemplateSettingsChanged();
                                                                });
        // A restored step changes the template behind the controls; without this refresh they
        // would go on showing the values from before the undo.
        connect = QObject::connect(&history, &TemplateSettingsHistory::settingsRestored, [this] {
            for (TemplatePropertyGroup *group : std::as_const(groups))
                group->refreshValues();
        });
        // The tests ask for isVisible() and send mouse clicks, and child widgets become visible
        // only with their window.
        window.show();
    }
    void TearDown() override
    {
        // The notification centre is shared and outlives the fixture. An observer left in it would
        // call into a destroyed object when the next test edits a value.
        NotificationCenter::defaultCenter().removeObserver(token);
        QObject::disconnect(connect);
    }

    // Takes the first group that has an editor for the key. The result is null both when no group
    // has such a row and when its control is of another class, so asserting on it checks the kind
    // of editor as well.
    template<typename Control>
    Control *control(const QString &key) const
    {
        for (TemplatePropertyGroup *group : groups) {
            if (TemplatePropertyEditor *editor = group->editorOf(key))
                return qobject_cast<Control *>(editor->control());
        }
        return nullptr;
    }
    // Reads the template and not the control, which lets a test tell a stored edit from one that
    // is merely displayed.
    QString valueOf(const QString &key) const { return flashTemplate.valueOfProperty(key); }
    // The label in front of a row's control, or null.
    QLabel *labelOf(const QString &key) const
    {
        for (QLabel *label : window.findChildren<QLabel *>()) {
            // The first test matters when the key has no control: control() then gives null, and a
            // label without a buddy would otherwise compare equal to it.
            if (label->buddy() && label->buddy() == control<QWidget>(key))
                return label;
        }
        return nullptr;
    }
    // Clicks a check box where it takes clicks: its box and its title.
    static void clickBox(QCheckBox *box)
    {
        // A failed assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }));
        ASSERT_TRUE(box->isEnabled());
        // The style works out the clickable part from the text and the widget's size. A box
        // stretched across its row is wider than that part, so the middle of the widget could miss
        // it.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        QTest::mouseClick(box, Qt::LeftButton, {},
                          box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center());
    }
    // Clicks the toggle button titled `title` of the row of `key`, as a user does.
    void chooseToggle(const QString &key, const QString &title)
    {
        // Goes by the title on the button, which may differ from the value it stores. The return
        // after the click is needed, as falling out of the loop means that no button had the title
        // and is reported as a failure.
        auto *row = control<ListGropButtonView>(key);
        ASSERT_NE(row, nullptr);
        for (CellButton *button : row->buttons()) {
            if (button->text() == title) {
                ASSERT_TRUE(button->isVisible() && button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        FAIL() << "no button " << qPrintable(title);
    }

    FlashTemplate flashTemplate;
    // Comes before the history, which is constructed from it; members are initialised in the order
    // of their declaration.
    BackupSettings steps;
    TemplateSettingsHistory history{steps};
    // Declared after the template and the history and so destroyed before them. The groups are its
    // children and go with it, while the template they read still exists.
    QWidget window;
    // Plain pointers in the order of SetUp; the window owns the groups.
    QList<TemplatePropertyGroup *> groups;
    // Counts notifications since the end of SetUp. It is not reset within a test, so expectations
    // are running totals.
    int announced = 0;
    NotificationCenter::Token token = 0;
    QMetaObject::Connection connect;
};
} // namespace

// Looks at one row of each kind: check box, colour button, number box and text field. Nothing is
// edited, so the expected values are read from the template and stay right when its files change.
TEST_F(TemplatePropertyGroupTest, EachKindGetsItsEditorWithTheTemplatesValue)
{
    TemplatePropertyGroup *book = groups.first();
    EXPECT_EQ(book->itemCount(), 5);
    EXPECT_EQ(book->header()->text(), QStringLiteral("Book"));

    // A switch is titled with the first of its two values, its label beside it.
    auto *spreads = control<QCheckBox>(QStringLiteral("showDoublePage"));
    ASSERT_NE(spreads, nullptr);
    EXPECT_EQ(spreads->text(), QStringLiteral("Yes"));
    EXPECT_EQ(spreads->accessibleName(), QStringLiteral("Two-page spreads"));
    EXPECT_EQ(spreads->isChecked(), valueOf(QStringLiteral("showDoublePage")) == QStringLiteral("Yes"));
    ASSERT_NE(labelOf(QStringLiteral("showDoublePage")), nullptr);

    auto *swatch = control<CellButton>(QStringLiteral("mainColor"));
    ASSERT_NE(swatch, nullptr);
    // QColor gives "#rrggbb" and the template holds "0xRRGGBB". Upper case and the cut of one and
    // two characters bring both to the same form: "#1a2b3c" and "0x1A2B3C" both become "1A2B3C".
    EXPECT_EQ(swatch->cellAs<ColorButtonCell>()->backgroundColor().name().toUpper().mid(1),
              valueOf(QStringLiteral("mainColor")).mid(2));
    EXPECT_EQ(swatch->accessibleName(), QStringLiteral("Background colour"));

    auto *strength = control<QDoubleSpinBox>(QStringLiteral("linkOverColorAlpha"));
    ASSERT_NE(strength, nullptr);
    EXPECT_DOUBLE_EQ(strength->value(), valueOf(QStringLiteral("linkOverColorAlpha")).toDouble());
    EXPECT_EQ(strength->decimals(), 2);

    auto *home = control<QLineEdit>(QStringLiteral("btnHomeURL"));
    ASSERT_NE(home, nullptr);
    // The field's label names it and leads to it.
    ASSERT_NE(labelOf(QStringLiteral("btnHomeURL")), nullptr);
    EXPECT_EQ(labelOf(QStringLiteral("btnHomeURL"))->text(), QStringLiteral("Home address:"));
}

TEST_F(TemplatePropertyGroupTest, AGroupOfTheFirstStyleShowsListsAsToggleButtonsAndItsAliasLabels)
{
    // The book group: the page turning as a row of buttons with their own titles, no label.
    auto *flip = control<ListGropButtonView>(QStringLiteral("FlipStyle"));
    ASSERT_NE(flip, nullptr);
    EXPECT_TRUE(flip->isVisible());
    // These are titles, not stored values. The pop-up further down offers the same property as
    // "Flip" and "Slide", so "Curl" here is the title for "Flip".
    EXPECT_EQ(flip->titles(), (QStringList{QStringLiteral("Curl"), QStringLiteral("Slide")}));
    EXPECT_EQ(flip->selectedValue().toString(), valueOf(QStringLiteral("FlipStyle")));
    EXPECT_EQ(labelOf(QStringLiteral("FlipStyle")), nullptr);
    chooseToggle(QStringLiteral("FlipStyle"), QStringLiteral("Slide"));
    EXPECT_EQ(valueOf(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));
    EXPECT_TRUE(flip->buttons().at(1)->isChecked());
    // One click is one notification, even though choosing a button also releases the other.
    EXPECT_EQ(announced, 1);

    // Labels the group renames, and one it does not.
    const struct
    {
        const char *key;
        const char *label;
    } labels[] = {{"showDoublePage", "Spreads:"}, {"enablePrint", "Print:"}, {"isHardCover", "Hard cover:"}};
    for (const auto &c : labels) {
        QLabel *label = labelOf(QLatin1String(c.key));
        ASSERT_NE(label, nullptr) << c.key;
        // The colon belongs to the label's text. The renaming does not touch the control:
        // "showDoublePage" reads "Spreads:" here, while its box has the accessible name "Two-page
        // spreads".
        EXPECT_EQ(label->text(), QLatin1String(c.label));
        EXPECT_TRUE(label->isVisible());
    }

    // A value the buttons do not offer shows the first one chosen.
    flashTemplate.propertyByKey(QStringLiteral("linkOpenedWindow"))->setValue(QStringLiteral("_top"));
    // The value was set on the property directly, past the editors, so the Reading group has to be
    // told to read it again.
    groups.at(3)->refreshValues();
    auto *links = control<ListGropButtonView>(QStringLiteral("linkOpenedWindow"));
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->titles(), (QStringList{QStringLiteral("New window"), QStringLiteral("Same window")}));
    EXPECT_EQ(links->selectedIndex(), 0);

    // In a group of another style a list is a pop-up of the values themselves.
    SimpleModeGroup plain{QStringLiteral("SimpleModeV-Lists"), QStringLiteral("Lists"), {QStringList{QStringLiteral("FlipStyle")}}, 0, {}};
    // A local group in the fixture's window, destroyed at the end of the test and thereby taken
    // off the window's children. It is not in `groups`, so its editor is fetched from it directly;
    // control() would find the Book group's row for the same key.
    TemplatePropertyGroup popups(plain, &window);
    popups.setFlashTemplate(&flashTemplate);
    auto *list = qobject_cast<QComboBox *>(popups.editorOf(QStringLiteral("FlipStyle"))->control());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Flip"));
    // "Slide" is what the click on the toggle button stored above.
    EXPECT_EQ(list->currentText(), QStringLiteral("Slide"));
    // A value in other letters shows its item; one not offered shows as it is.
    const struct
    {
        const char *value;
        const char *shown;
    } values[] = {{"flip", "Flip"}, {"Curl", "Curl"}};
    for (const auto &v : values) {
        flashTemplate.propertyByKey(QStringLiteral("FlipStyle"))->setValue(QLatin1String(v.value));
        popups.refreshValues();
        EXPECT_EQ(list->currentText(), QLatin1String(v.shown)) << v.value;
    }
    // Choosing an item stores its text.
    list->setFocus();
    // The loop ended with "Curl" stored, which is not an item of the list. Home moves to the first
    // item, so finding "Flip" afterwards proves that the key press wrote it.
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(valueOf(QStringLiteral("FlipStyle")), QStringLiteral("Flip"));
}

// Each case sets the value pair, the alternative title and the current value, then checks the box
// before and after a click. With "NO,YES" and the value "YES", the box is titled "NO" and
// unticked; the click ticks it and stores "NO".
TEST_F(TemplatePropertyGroupTest, ACheckBoxReadsItsTwoValuesByPlaceInEitherOrder)
{
    const struct
    {
        const char *values;
        const char *aTitle;
        const char *value;
        const char *title;
        bool checked;
        const char *stored; // after a click
    } cases[] = {
        {"YES,NO", "", "YES", "YES", true, "NO"},
        {"YES,NO", "", "NO", "YES", false, "YES"},
        // The other order: the box says "NO" and is ticked while the value is not YES.
        {"NO,YES", "", "YES", "NO", false, "NO"},
        {"NO,YES", "", "NO", "NO", true, "YES"},
        // An alternative title equal to the second value turns the box round.
        {"YES,NO", "NO", "NO", "YES", true, "YES"},
        // Any other alternative title names the box.
        {"YES,NO", "Visible", "YES", "Visible", true, "NO"},
    };
    // The same property object serves all cases, as nothing in this test loads the template again.
    FlashTemplateProperty *print = flashTemplate.propertyByKey(QStringLiteral("enablePrint"));
    TemplatePropertyGroup *toolbar = groups.at(2);
    for (const auto &c : cases) {
        // Names the case in the message of any failure below, including those raised inside
        // clickBox().
        SCOPED_TRACE(std::string(c.values) + " " + c.aTitle + " " + c.value);
        print->setValueSource(QLatin1String(c.values));
        print->setATitle(QLatin1String(c.aTitle));
        print->setValue(QLatin1String(c.value));
        // The setters above change only the property. Giving the template again makes the row take
        // up the new pair and title, and the box is looked up afterwards because the one from the
        // last round need not survive this.
        toolbar->setFlashTemplate(&flashTemplate);
        auto *box = control<QCheckBox>(QStringLiteral("enablePrint"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QLatin1String(c.title));
        EXPECT_EQ(box->isChecked(), c.checked);
        clickBox(box);
        EXPECT_EQ(valueOf(QStringLiteral("enablePrint")), QLatin1String(c.stored));
        EXPECT_EQ(box->isChecked(), !c.checked);
    }
}

TEST_F(TemplatePropertyGroupTest, ATickReachesTheSameSettingForSmallScreensInOneStep)
{
    // Both settings must start switched off, or the checks after the tick would prove nothing.
    ASSERT_EQ(valueOf(QStringLiteral("enablePrint")), QStringLiteral("No"));
    ASSERT_EQ(valueOf(QStringLiteral("PrintButtonVisible")), QStringLiteral("Hide"));
    auto *print = control<QCheckBox>(QStringLiteral("enablePrint"));
    ASSERT_NE(print, nullptr);
    clickBox(print);
    // Each in its own words; one change, one undo step.
    EXPECT_EQ(valueOf(QStringLiteral("enablePrint")), QStringLiteral("Yes"));
    EXPECT_EQ(valueOf(QStringLiteral("PrintButtonVisible")), QStringLiteral("Show"));
    // Two properties have changed but only one notification went out. The history records a step
    // per notification, so a second one would split the pair and a single undo would bring back
    // only half of it.
    EXPECT_EQ(announced, 1);
    history.onUnDoSetting();
    EXPECT_EQ(valueOf(QStringLiteral("enablePrint")), QStringLiteral("No"));
    EXPECT_EQ(valueOf(QStringLiteral("PrintButtonVisible")), QStringLiteral("Hide"));
    // The box follows because the restored signal makes the groups refresh.
    EXPECT_FALSE(print->isChecked());

    // Other kinds take the value itself.
    auto *home = control<QLineEdit>(QStringLiteral("btnHomeURL"));
    home->setFocus();
    // The address is typed with its scheme, so it is stored as it stands and both keys can be
    // expected to hold the same text.
    QTest::keyClicks(home, QStringLiteral("https://example.org"));
    QTest::keyClick(home, Qt::Key_Return);
    EXPECT_EQ(valueOf(QStringLiteral("HomeURL")), QStringLiteral("https://example.org"));
}

TEST_F(TemplatePropertyGroupTest, EditsChangeTheTemplateAndAreAnnounced)
{
    // click() acts on the button itself and needs no position, unlike a mouse event.
    control<QCheckBox>(QStringLiteral("isHardCover"))->click();
    EXPECT_EQ(valueOf(QStringLiteral("isHardCover")), QStringLiteral("Yes"));

    chooseToggle(QStringLiteral("FlipStyle"), QStringLiteral("Slide"));
    EXPECT_EQ(valueOf(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));

    auto *strength = control<QDoubleSpinBox>(QStringLiteral("linkOverColorAlpha"));
    const double before = strength->value();
    QTest::keyClick(strength, Qt::Key_Up);
    // One step of the box is 0.1. The stored text is turned back into a number, as the sum of two
    // doubles need not have the same digits.
    EXPECT_DOUBLE_EQ(valueOf(QStringLiteral("linkOverColorAlpha")).toDouble(), before + 0.1);

    // Each keystroke of a text is stored and announced; the field keeps what
    // is typed while the template stores the address it makes of it.
    auto *home = control<QLineEdit>(QStringLiteral("btnHomeURL"));
    home->setFocus();
    QTest::keyClicks(home, QStringLiteral("example"));
    // Three edits came before (hard cover, page turning, strength), and "example" has seven
    // letters with one notification each.
    EXPECT_EQ(announced, 3 + 7);
    EXPECT_EQ(valueOf(QStringLiteral("btnHomeURL")), QStringLiteral("http://example"));
    // Were the field rewritten after each key, the prefix would appear in it while the user is
    // still typing.
    EXPECT_EQ(home->text(), QStringLiteral("example"));
    QTest::keyClick(home, Qt::Key_Return);
    EXPECT_EQ(home->text(), QStringLiteral("http://example")) << "the finished entry shows what was stored";
    // Leaving the field unchanged stores and announces nothing more.
    QTest::keyClick(home, Qt::Key_Return);
    EXPECT_EQ(announced, 3 + 7);

    // A number is stored as it is typed, before the box is left.
    strength->setFocus();
    // Selecting everything makes the typed digits replace the old number instead of being added to
    // it.
    strength->selectAll();
    QTest::keyClicks(strength, QStringLiteral("0.45"));
    EXPECT_EQ(valueOf(QStringLiteral("linkOverColorAlpha")), QStringLiteral("0.45"));
    // Storing the number at each key must not reformat the text in the box, or the remaining
    // digits would land in the wrong place.
    EXPECT_EQ(strength->text(), QStringLiteral("0.45"));
}

TEST_F(TemplatePropertyGroupTest, TheColourDialogSetsTheColour)
{
    auto *swatch = control<CellButton>(QStringLiteral("barColor"));
    bool seen = false;
    QTimer poll;
    // The dialog is modal, so the mouse click below returns only once it is closed, and it has to
    // be handled from a timer that is already running. Each tick looks for it and does nothing
    // while there is no visible colour dialog.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the dialog is accepted, so that no later tick handles it a second time.
        poll.stop();
        seen = true;
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    poll.start(10);
    QTest::mouseClick(swatch, Qt::LeftButton);
    // Tells a dialog that never opened from one whose colour was not stored.
    EXPECT_TRUE(seen);
    // The parts 0x12, 0x34 and 0x56 are written one after the other behind "0x".
    EXPECT_EQ(valueOf(QStringLiteral("barColor")), QStringLiteral("0x123456"));
    EXPECT_EQ(announced, 1);
}

// Makes two edits, page turning first and then printing, and walks back and forth over them. The
// steps come off in reverse order, so after one undo the box is back while the buttons still show
// "Slide".
TEST_F(TemplatePropertyGroupTest, EditorsFollowUndoAndRedo)
{
    const QString flipBefore = valueOf(QStringLiteral("FlipStyle"));
    auto *flip = control<ListGropButtonView>(QStringLiteral("FlipStyle"));
    auto *print = control<QCheckBox>(QStringLiteral("enablePrint"));
    chooseToggle(QStringLiteral("FlipStyle"), QStringLiteral("Slide"));
    // Remembered because the test goes by the change and not by the template's default.
    const bool printBefore = print->isChecked();
    print->click();

    history.onUnDoSetting();
    EXPECT_EQ(print->isChecked(), printBefore);
    EXPECT_EQ(flip->selectedValue().toString(), QStringLiteral("Slide"));
    history.onUnDoSetting();
    EXPECT_EQ(flip->selectedValue().toString(), flipBefore);
    history.onReDoSetting();
    history.onReDoSetting();
    EXPECT_EQ(flip->selectedValue().toString(), QStringLiteral("Slide"));
    EXPECT_EQ(print->isChecked(), !printBefore);
    // Following the history is no edit: nothing more was announced.
    EXPECT_EQ(announced, 2);
}

TEST_F(TemplatePropertyGroupTest, TheHeaderFoldsTheGroup)
{
    TemplatePropertyGroup *book = groups.first();
    const int expanded = book->groupHeight();
    QTest::mouseClick(book->header(), Qt::LeftButton);
    EXPECT_FALSE(book->isExpand());
    EXPECT_LT(book->groupHeight(), expanded);
    EXPECT_EQ(book->header()->arrowType(), Qt::RightArrow);
    // Folding hides the rows but keeps them, so the count stays at five while the height shrinks.
    EXPECT_EQ(book->itemCount(), 5);
    // The space key takes the same way as the click, so the header also works without a mouse; the
    // full height must come back exactly.
    book->header()->setFocus();
    QTest::keyClick(book->header(), Qt::Key_Space);
    EXPECT_TRUE(book->isExpand());
    EXPECT_EQ(book->groupHeight(), expanded);
}

TEST_F(TemplatePropertyGroupTest, EditorsReadTheTreeTheTemplateHoldsNow)
{
    // Loading a style of the template again replaces its whole tree.
    ASSERT_TRUE(flashTemplate.loadTemplate(QStringLiteral("Neat"),
                                           FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"),
                                                                              QStringLiteral("White"))));
    for (TemplatePropertyGroup *group : std::as_const(groups))
        group->refreshValues();
    // The load did not pass through the history, hence the refresh by hand above. The new colour
    // shows that the editor looks its property up again.
    auto *swatch = control<CellButton>(QStringLiteral("mainColor"));
    EXPECT_EQ(swatch->cellAs<ColorButtonCell>()->backgroundColor(), QColor(0xF2, 0xF2, 0xF2));
    // Writing is checked as well as reading: an editor that had kept a pointer into the replaced
    // tree could not reach the value read on the next line.
    control<QCheckBox>(QStringLiteral("enablePrint"))->click();
    EXPECT_EQ(valueOf(QStringLiteral("enablePrint")), QStringLiteral("Yes"));
}

TEST_F(TemplatePropertyGroupTest, AnotherTemplateBringsItsOwnRows)
{
    FlashTemplate mobile;
    ASSERT_TRUE(mobile.loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()));
    TemplatePropertyGroup *colours = groups.at(1);
    // The rows follow the template given: the group still has five, but "toolbarColor" is there
    // and "barColor" is not.
    colours->setFlashTemplate(&mobile);
    EXPECT_EQ(colours->itemCount(), 5);
    EXPECT_NE(colours->editorOf(QStringLiteral("toolbarColor")), nullptr);
    EXPECT_EQ(colours->editorOf(QStringLiteral("barColor")), nullptr);
    // Null is a valid argument and empties the group. It also detaches the group from `mobile`,
    // which is destroyed at the end of this test, before the groups are.
    colours->setFlashTemplate(nullptr);
    EXPECT_EQ(colours->itemCount(), 0);
    // No event loop runs in between, so the editors must be gone when the call returns and not
    // merely be marked for later deletion.
    EXPECT_TRUE(colours->findChildren<TemplatePropertyEditor *>().isEmpty());
}

TEST_F(TemplatePropertyGroupTest, AFileRowChoosesThroughTheChooserAndACancelChangesNothing)
{
    PropertyEditorRunner runner;
    QString chosen;
    // Takes the place of showing the dialog: the function gets the dialog, works it and returns
    // its result. It holds `chosen` by reference, so the empty string means cancel on the first
    // click and the path set later means accept on the second.
    runner.setRun([&](QDialog &dialog) {
        auto *chooser = qobject_cast<ChooseFileDelegate *>(&dialog);
        EXPECT_NE(chooser, nullptr);
        if (chosen.isEmpty())
            return int(QDialog::Rejected);
        chooser->browsePDFFileFinished(chosen);
        chooser->onOK();
        return chooser->result();
    });
    groups.at(1)->setEditorRunner(&runner);
    // The runner goes in first and the template is given again after it, as the rows from SetUp
    // were made while no runner was set.
    groups.at(1)->setFlashTemplate(&flashTemplate);
    auto *button = control<QPushButton>(QStringLiteral("mainbgImgUrl"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("(None)"));
    EXPECT_FALSE(button->icon().isNull());

    button->click(); // cancelled
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(valueOf(QStringLiteral("mainbgImgUrl")), QString());

    chosen = QDir(TestEnvironment::makeScratchFolder()).filePath(QStringLiteral("paper.png"));
    // A real, readable picture is needed because the button draws its icon from the file. It has
    // one colour throughout, so scaling cannot alter the pixel compared at the end.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(chosen));
    button->click();
    EXPECT_EQ(valueOf(QStringLiteral("mainbgImgUrl")), chosen);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(button->text(), chosen) << "the button shows the path";
    // The picture itself stands for an image file.
    EXPECT_EQ(button->icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::darkGreen));
}
