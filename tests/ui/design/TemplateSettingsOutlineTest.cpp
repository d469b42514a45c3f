/*
 * Drives the template-settings tree with mouse and key events, and checks what reaches the
 * FlashTemplate behind it. Rows are found by property key through OutlineCells, and the points to
 * click are worked out from FlashTmplCellGeometry. Settings edited in a dialog go through the
 * outline delegate's runner; the tests give it a function that works the dialog in code and
 * returns its result, so no test waits for a user. A counter fed by the value-changed notification
 * shows whether an edit was written, and how often. Cell geometry and the search field are also
 * tested on their own, without an outline.
 */
#include "book/FlashTemplate.h"
#include "book/FlashTmplProValueChangedNotification.h"
#include "book/TemplatePropertyModel.h"
#include "platform/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/design/ChooseFileDelegate.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/FlashTmplCellGeometry.h"
#include "ui/design/PropertySearchField.h"
#include "ui/design/TemplatePropertyDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/design/support/OutlineCells.h"

#include <QColorDialog>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
using FlashTmplCellGeometry::Part;
using FlashTmplCellGeometry::Shape;

// Ties a fresh template to a visible outline and counts the value-changed notifications. A test
// that alters the template's properties directly calls setFlashTemplate() again before it looks at
// the rows.
class TemplateSettingsOutlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        outline.setFlashTemplate(&flashTemplate);
        outline.resize(520, 900);
        outline.show();
        // Clicks, focus and cell rectangles need a window that is really shown. If it never
        // appears the test stops here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&outline));
        // Registered last, so notifications sent while the outline is being set up are not
        // counted. The null argument leaves the observer unbound to a particular sender.
        token = NotificationCenter::defaultCenter().addObserver(FlashTmplProValueChangedNotification, nullptr,
                                                                [this](const Notification &) { ++announced; });
    }
    // The observer holds a pointer to this fixture, which is destroyed after each test; left
    // registered, it would count into freed memory.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(token); }

    // Looked up afresh on each call, because a new template or a search can make an earlier index
    // stale.
    QModelIndex value(const QString &key) const { return OutlineCells::valueOf(*outline.model(), key); }
    QTreeView *view() const { return outline.view(); }
    QPoint buttonOf(const QString &key) { return OutlineCells::buttonOf(outline, key); }
    void click(const QPoint &point) { OutlineCells::click(outline, point); }

    // Declared before the outline, which keeps a pointer to it: members are destroyed in reverse
    // order, so the template outlives the outline.
    FlashTemplate flashTemplate;
    TemplateSettingsOutline outline;
    // Notifications seen since SetUp. Tests compare it after each step to tell a written value
    // from one that was left alone.
    int announced = 0;
    NotificationCenter::Token token = 0;
};
} // namespace

TEST(FlashTmplCellGeometryTest, ButtonsAndSwatchesAreHitWhereTheyAreDrawn)
{
    // Covers x 100 to 299 and y 20 to 41. With the 60 wide text below, a button cell's title takes
    // x 104 to 163, which is why x 170 hits nothing.
    const QRect cell(100, 20, 200, 22); // maxX 300
    const QSize text(60, 14);
    const struct
    {
        // The shape decides which side is live: Button and File have their button at the right
        // end, Color has its swatch at the left. The same point (292, 31) is therefore a button in
        // the first case and nothing in the last.
        Shape shape;
        QPoint point;
        Part part;
    } cases[] = {
        {Shape::Button, {292, 31}, Part::Button},  // 13 x 13 at x 286
        {Shape::Button, {286, 25}, Part::Button},
        {Shape::Button, {285, 31}, Part::None},    // between text and button
        {Shape::Button, {110, 31}, Part::Title},   // text from x 104
        {Shape::Button, {103, 31}, Part::None},
        {Shape::File, {298, 36}, Part::Button},
        {Shape::File, {170, 31}, Part::None},      // past the text's end
        {Shape::Color, {105, 25}, Part::Button},   // 15 x 15 swatch at x 105
        {Shape::Color, {119, 37}, Part::Button},  // centred: y 23 to 37
        {Shape::Color, {119, 38}, Part::None},
        {Shape::Color, {124, 31}, Part::Title},    // the text from x 124
        {Shape::Color, {121, 31}, Part::None},
        {Shape::Color, {292, 31}, Part::None},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FlashTmplCellGeometry::hitTest(c.shape, cell, text, c.point), c.part)
            << int(c.shape) << " at " << c.point.x() << "," << c.point.y();
    }
    // A narrow cell leaves the text no room rather than a negative width.
    EXPECT_EQ(FlashTmplCellGeometry::layout(Shape::Button, QRect(0, 0, 15, 22), text).title.width(), 0);
    // The colour text starts 24 right of the cell's edge, so 60 of text ends at 84, and the
    // preferred width of 101 leaves 17 beyond it.
    EXPECT_EQ(FlashTmplCellGeometry::preferredWidth(Shape::Color, cell, 60), 101);
    // A text of 400 cannot fit, so the answer is held at the cell's own width of 200.
    EXPECT_EQ(FlashTmplCellGeometry::preferredWidth(Shape::Button, cell, 400), 200);
}

TEST_F(TemplateSettingsOutlineTest, TheSwatchFollowsTheColourDialogAndTheValueIsWrittenOnceWhenItCloses)
{
    int runs = 0;
    QColor shownMeanwhile;
    // Called once for each dialog the delegate opens, with the dialog already built. What it
    // returns counts as the dialog's result, so the first run accepts and the second rejects.
    outline.outlineDelegate()->runner().setRun([&](QDialog &dialog) {
        ++runs;
        auto *colors = qobject_cast<QColorDialog *>(&dialog);
        EXPECT_NE(colors, nullptr);
        colors->setCurrentColor(QColor(0x12, 0xab, 0xef));
        // One less than the runs in both passes: 0 of 1 in the first, and 1 of 2 in the second,
        // where the one is the value written after the first dialog closed.
        EXPECT_EQ(announced, runs - 1); // nothing is written while the dialog is up
        // Lets work queued by the colour change run before the picture is taken.
        QCoreApplication::processEvents();
        // Reads the pixel in the middle of the swatch from a fresh rendering of the tree, so the
        // test sees the colour as painted and not just as stored.
        shownMeanwhile = view()->viewport()->grab().toImage().pixelColor(buttonOf(QStringLiteral("mainColor")));
        return runs == 1 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    click(buttonOf(QStringLiteral("mainColor")));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shownMeanwhile, QColor(0x12, 0xab, 0xef));
    // The colour is stored as 0x and six upper-case hex digits, red first: 0x12, 0xab, 0xef become
    // 0x12ABEF.
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x12ABEF"));
    EXPECT_EQ(announced, 1);

    // Cancelled: the value stays and the swatch shows it again.
    click(buttonOf(QStringLiteral("mainColor")));
    EXPECT_EQ(runs, 2);
    // The second dialog was also given a colour before it was rejected, yet neither the value nor
    // the counter moves.
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x12ABEF"));
    EXPECT_EQ(announced, 1);

    // A click on the colour text does not open the dialog.
    const QRect cell = view()->visualRect(value(QStringLiteral("mainColor")));
    // 30 from the cell's left lies in the text, which starts at 24; the swatch covers 5 to 19.
    click(QPoint(cell.left() + 30, cell.center().y()));
    EXPECT_EQ(runs, 2);
}

TEST_F(TemplateSettingsOutlineTest, AFileButtonOpensTheChooserAndTakesOnlyListedKinds)
{
    const QString folder = TestEnvironment::makeScratchFolder();
    const QString picture = QDir(folder).filePath(QStringLiteral("back.png"));
    const QString note = QDir(folder).filePath(QStringLiteral("back.txt"));
    // The content is no picture, so the file can only be accepted by its name's suffix.
    TestFiles::write(picture, "x");
    TestFiles::write(note, "x");
    QString offered;
    QStringList filters;
    // Captured by reference below: changing it later steers the next run of the same function.
    QString chosen = picture;
    outline.outlineDelegate()->runner().setRun([&](QDialog &dialog) {
        auto *chooser = qobject_cast<ChooseFileDelegate *>(&dialog);
        EXPECT_NE(chooser, nullptr);
        offered = chooser->fileName();
        filters = chooser->filters();
        chooser->browsePDFFileFinished(chosen);
        chooser->onOK();
        return dialog.result();
    });
    const QPoint button = buttonOf(QStringLiteral("mainbgImgUrl"));
    // Confirms that the computed point hits the button, so a failure after the click lies with the
    // chooser and not with the geometry.
    ASSERT_EQ(outline.cells()->partAt(value(QStringLiteral("mainbgImgUrl")),
                                      view()->visualRect(value(QStringLiteral("mainbgImgUrl"))), view()->font(), button),
              Part::Button);
    click(button);
    // The setting starts out empty, and the chooser is opened with that value.
    EXPECT_EQ(offered, QString());
    EXPECT_EQ(filters, (QStringList{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("gif")}));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("mainbgImgUrl")), picture);
    EXPECT_EQ(announced, 1);

    // The whole path is read in the value's tip.
    EXPECT_EQ(value(QStringLiteral("mainbgImgUrl")).data(Qt::ToolTipRole).toString(), picture);

    // The chooser ignores a text file; OK then hands back what it showed.
    chosen = note;
    click(buttonOf(QStringLiteral("mainbgImgUrl")));
    EXPECT_EQ(offered, picture);
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("mainbgImgUrl")), picture);
    // OK hands back the path already stored, and writing an equal value announces nothing.
    EXPECT_EQ(announced, 1);

    // From the keyboard: Return on the row opens the chooser too.
    offered = QStringLiteral("not opened");
    // The current cell is the title, not the value: Return must find the row's editor from either
    // column. The marker set above is needed because offered already holds this path from the
    // click before.
    view()->setCurrentIndex(value(QStringLiteral("mainbgImgUrl")).siblingAtColumn(TemplatePropertyModel::TitleColumn));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(offered, picture);
}

TEST_F(TemplateSettingsOutlineTest, KindsWithoutAWindowShowNoButtonUntilOneIsAdded)
{
    int runs = 0;
    outline.outlineDelegate()->runner().setRun([&](QDialog &) {
        ++runs;
        return int(QDialog::Accepted);
    });
    const QModelIndex preloader = value(QStringLiteral("tmplPreloader"));
    EXPECT_FALSE(outline.cells()->shapeOf(preloader).has_value());
    // The cell has no shape here, so buttonOf() falls back on the Button layout and the click
    // lands where a button would be.
    click(buttonOf(QStringLiteral("tmplPreloader")));
    // The direct call is refused as well, so the keyboard cannot open what the mouse cannot.
    EXPECT_FALSE(outline.outlineDelegate()->openEditor(preloader));
    EXPECT_EQ(runs, 0);

    // A picker added later plugs in through the same runner.
    outline.outlineDelegate()->setLauncher(
        TemplatePropertyEditorKind::Preloader,
        [](const FlashTemplateProperty &property, PropertyEditorRunner &runner) -> std::optional<QString> {
            // The launcher hands its dialog to the runner it is given and so reaches the counting
            // function above. No value means that nothing is to be written; otherwise the returned
            // text becomes the setting's value.
            QDialog picker;
            if (runner.run(picker) != QDialog::Accepted)
                return std::nullopt;
            return property.value() + QStringLiteral(" 2");
        });
    // The same index now reports a button: the shape is asked for anew, without giving the outline
    // its template again.
    EXPECT_EQ(outline.cells()->shapeOf(preloader), Shape::Button);
    EXPECT_EQ(outline.cells()->buttonImageName(preloader, false), QStringLiteral("preloadingLogo"));
    click(buttonOf(QStringLiteral("tmplPreloader")));
    EXPECT_EQ(runs, 1);
    // The stored "Default" with " 2" added by the launcher.
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("tmplPreloader")), QStringLiteral("Default 2"));
    EXPECT_EQ(announced, 1);
}

TEST_F(TemplateSettingsOutlineTest, ButtonPicturesFollowThePointer)
{
    const QModelIndex file = value(QStringLiteral("mainbgImgUrl"));
    // The second argument tells whether the row is selected, which picks the picture as long as
    // the pointer is elsewhere.
    EXPECT_EQ(outline.cells()->buttonImageName(file, false), QStringLiteral("info-normal"));
    EXPECT_EQ(outline.cells()->buttonImageName(file, true), QStringLiteral("info-selected"));
    const QPoint button = buttonOf(QStringLiteral("mainbgImgUrl"));
    QTest::mouseMove(view()->viewport(), button);
    // Sent straight to the viewport as well, so that the hover state does not depend on the window
    // system delivering the simulated move.
    QMouseEvent move(QEvent::MouseMove, button, view()->viewport()->mapToGlobal(button), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(view()->viewport(), &move);
    EXPECT_EQ(outline.cells()->buttonImageName(file, false), QStringLiteral("info-normal-hovered"));

    // Pressed, dragged off and released elsewhere: nothing opens.
    int runs = 0;
    outline.outlineDelegate()->runner().setRun([&](QDialog &) { return ++runs, int(QDialog::Rejected); });
    QTest::mousePress(view()->viewport(), Qt::LeftButton, {}, button);
    EXPECT_EQ(outline.cells()->buttonImageName(file, false), QStringLiteral("info-normal-mouse"));
    // 120 to the left is well clear of the small button at the cell's right end.
    const QPoint away = button - QPoint(120, 0);
    // The left button is listed as held, which makes this a drag; the event's own button is none,
    // as for every move.
    QMouseEvent drag(QEvent::MouseMove, away, view()->viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view()->viewport(), &drag);
    // Off the button the pressed picture goes away although the mouse button is still down.
    EXPECT_EQ(outline.cells()->buttonImageName(file, false), QStringLiteral("info-normal"));
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, away);
    EXPECT_EQ(runs, 0);
}

TEST_F(TemplateSettingsOutlineTest, ATextRowEditsWhenSelectedAndACheckBoxRowToggles)
{
    const QModelIndex home = value(QStringLiteral("btnHomeURL"));
    // Making the title current is enough: the editor opens in the value column of the same row,
    // without a double click.
    view()->setCurrentIndex(home.siblingAtColumn(TemplatePropertyModel::TitleColumn));
    QCoreApplication::processEvents();
    // The open editor is the widget the view has placed on the value cell; null would mean that
    // editing did not start.
    auto *editor = qobject_cast<QLineEdit *>(view()->indexWidget(home));
    ASSERT_NE(editor, nullptr);
    // The tip below the tree names the chosen setting and tells what it does.
    EXPECT_TRUE(outline.tipBox()->text().contains(QLatin1String("Home address")));
    // The tip is HTML, so the description appears in it escaped; comparing the raw text would fail
    // on characters such as & or <.
    EXPECT_TRUE(outline.tipBox()->text().contains(
        flashTemplate.propertyByKey(QStringLiteral("btnHomeURL"))->desc().toHtmlEscaped()));
    editor->setText(QStringLiteral("example.org"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over queued
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("btnHomeURL")), QStringLiteral("http://example.org"));
    EXPECT_EQ(announced, 1);

    // A switch that says "Show" and "Hide" stores the plain words all switches store here.
    const QModelIndex homeButton = value(QStringLiteral("homeButtonVisible"));
    view()->scrollTo(homeButton);
    EXPECT_EQ(homeButton.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    view()->setCurrentIndex(homeButton);
    QTest::keyClick(view(), Qt::Key_Space);
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("homeButtonVisible")), QStringLiteral("YES"));
    QTest::keyClick(view(), Qt::Key_Space);
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("homeButtonVisible")), QStringLiteral("NO"));
    // One for the address and one for each of the two toggles.
    EXPECT_EQ(announced, 3);
}

TEST_F(TemplateSettingsOutlineTest, ACheckBoxShowsWhatItsValueSaysInEitherOrderAndAClickStoresYesOrNo)
{
    const struct
    {
        // The two words in the order the property lists them. A tick must follow the word and not
        // its position: with "YES,NO" the value "NO" comes second and is still unticked.
        const char *values;
        const char *value;
        bool ticked;
    } cases[] = {
        {"NO,YES", "YES", true},
        {"NO,YES", "NO", false},
        {"YES,NO", "YES", true},
        {"YES,NO", "NO", false},
    };
    FlashTemplateProperty *print = flashTemplate.propertyByKey(QStringLiteral("enablePrint"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.values) + " " + c.value);
        print->setValueSource(QLatin1String(c.values));
        // With no labels of its own the switch shows its plain words, which the title check below
        // expects.
        print->setValueLableSource(QString());
        print->setValue(QLatin1String(c.value));
        // The property was changed behind the outline's back, so the template is set again before
        // the row is looked up.
        outline.setFlashTemplate(&flashTemplate);
        const QModelIndex box = value(QStringLiteral("enablePrint"));
        ASSERT_TRUE(view()->visualRect(box).isValid());
        EXPECT_EQ(box.data(Qt::CheckStateRole).value<Qt::CheckState>(), c.ticked ? Qt::Checked : Qt::Unchecked);
        // The title names the state that reads as true, whatever the order.
        EXPECT_EQ(box.data().toString(), QStringLiteral("YES"));
        click(OutlineCells::checkBoxOf(outline, QStringLiteral("enablePrint")));
        EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("enablePrint")), c.ticked ? QStringLiteral("NO") : QStringLiteral("YES"));
        // The box must follow its own click, so the state is read back through a newly found
        // index.
        EXPECT_EQ(value(QStringLiteral("enablePrint")).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                  c.ticked ? Qt::Unchecked : Qt::Checked);
    }
}

TEST_F(TemplateSettingsOutlineTest, ASettingWithoutTitleShowsUntitled)
{
    flashTemplate.propertyByKey(QStringLiteral("enablePrint"))->setTitle(QString());
    outline.setFlashTemplate(&flashTemplate);
    const QModelIndex title = value(QStringLiteral("enablePrint")).siblingAtColumn(TemplatePropertyModel::TitleColumn);
    EXPECT_EQ(title.data().toString(), QStringLiteral("(Untitled)"));
    // The tip is filled from the current row, so it needs a selection before it can show the
    // replacement title.
    view()->setCurrentIndex(title);
    EXPECT_TRUE(outline.tipBox()->text().contains(QLatin1String("(Untitled)")));
}

TEST_F(TemplateSettingsOutlineTest, ASearchListsEachSettingOnceAndTheTipLeavesARowNoLongerShown)
{
    const QModelIndex homeButton = value(QStringLiteral("homeButtonVisible"));
    view()->setCurrentIndex(homeButton.siblingAtColumn(TemplatePropertyModel::TitleColumn));
    ASSERT_TRUE(outline.tipBox()->text().contains(QLatin1String("Home button")));

    // Typed letter by letter, so the filter runs on each partial word before the full one.
    QTest::keyClicks(outline.searchField(), QStringLiteral("centre"));
    QStringList shown;
    for (int row = 0; row < outline.model()->rowCount(); ++row)
        shown.append(outline.model()->index(row, TemplatePropertyModel::TitleColumn).data().toString());
    // Two settings of that title, for wide and for small screens, each once and told apart.
    EXPECT_EQ(shown.size(), 2);
    // removeDuplicates() returns how many entries it took out, so 0 means that the two titles
    // differ.
    EXPECT_EQ(shown.removeDuplicates(), 0) << qPrintable(shown.join(QLatin1Char('|')));
    EXPECT_TRUE(shown.last().contains(QLatin1String("Small screens"))) << qPrintable(shown.last());
    // The home button is no longer listed, so the tip does not speak of it.
    EXPECT_FALSE(outline.tipBox()->text().contains(QLatin1String("Home button")));
    EXPECT_TRUE(outline.tipBox()->text().contains(QLatin1String("Choose a setting")));
}

TEST_F(TemplateSettingsOutlineTest, TheSearchFieldFiltersAndAnEditMadeWhileSearchingReachesTheTemplate)
{
    outline.searchField()->setText(QStringLiteral("address"));
    const QModelIndex home = value(QStringLiteral("btnHomeURL"));
    ASSERT_TRUE(home.isValid());
    // Matches are listed flat: the setting has no parent row while a search is on, although it may
    // sit in a group otherwise.
    EXPECT_FALSE(home.parent().isValid());
    EXPECT_FALSE(value(QStringLiteral("mainColor")).isValid());
    // Writes through the filtered model, and the template must receive it. An address that already
    // has a scheme is kept as it is.
    EXPECT_TRUE(outline.model()->setData(home, QStringLiteral("https://example.org")));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("btnHomeURL")), QStringLiteral("https://example.org"));

    // A lone * brings back the whole tree; its top level then has one row for each entry in
    // properties().
    outline.searchField()->setText(QStringLiteral("*"));
    EXPECT_TRUE(value(QStringLiteral("mainColor")).isValid());
    EXPECT_EQ(outline.model()->rowCount(), int(flashTemplate.properties().size()));
    // Every row is shown expanded.
    EXPECT_TRUE(view()->isExpanded(outline.model()->index(0, 0)));
}

TEST(PropertySearchFieldTest, ReturnKeepsTwentyRecentSearchesNewestFirst)
{
    PropertySearchField field;
    QStringList asked;
    QObject::connect(&field, &PropertySearchField::filterTemplateSettings, [&](const QString &text) { asked.append(text); });
    QTest::keyClick(&field, Qt::Key_Return);
    // Return in an empty field adds nothing to the recent searches.
    EXPECT_TRUE(field.recentSearches().isEmpty());
    // Searches s0 to s21 are 22 in all. Twenty are kept, so s0 and s1 drop out, while s5 is still
    // there to be searched again.
    for (int i = 0; i < 22; ++i) {
        field.setText(QStringLiteral("s%1").arg(i));
        QTest::keyClick(&field, Qt::Key_Return);
    }
    field.setText(QStringLiteral("s5"));
    QTest::keyClick(&field, Qt::Key_Return);
    ASSERT_EQ(field.recentSearches().size(), PropertySearchField::maximumRecents);
    EXPECT_EQ(field.recentSearches().first(), QStringLiteral("s5"));
    // The repeated s5 moves to the front instead of being added, so s21 is now second, the count
    // stays at twenty and s5 occurs once.
    EXPECT_EQ(field.recentSearches().at(1), QStringLiteral("s21"));
    EXPECT_EQ(field.recentSearches().count(QStringLiteral("s5")), 1);
    EXPECT_EQ(asked.last(), QStringLiteral("s5"));

    QMenu *menu = field.searchMenu();
    const QList<QAction *> actions = menu->actions();
    ASSERT_GE(actions.size(), 3);
    actions.last()->trigger(); // Clear
    EXPECT_TRUE(field.recentSearches().isEmpty());
    // The menu is fetched again after clearing, since the actions held above belong to the earlier
    // list.
    EXPECT_FALSE(field.searchMenu()->actions().at(1)->isEnabled()); // "No recent searches"
}

TEST_F(TemplateSettingsOutlineTest, AFontListOpensTheFontDialogAndStoresTheFamily)
{
    // The shipped templates have no font setting; a template of another maker may.
    auto font = std::make_unique<FlashTemplateProperty>();
    // The property's type and the value source "GetFontList" set below are what make this a font
    // setting; the key and title play no part in that.
    font->setPropertyType(FlashTemplateProperty::pt_list_FromFunction);
    font->setKey(QStringLiteral("titleFont"));
    font->setTitle(QStringLiteral("Title font"));
    font->setValueSource(QStringLiteral("GetFontList"));
    font->setValue(QStringLiteral("Serif"));
    // The group takes ownership, so font is null from here on.
    flashTemplate.propertyByKey(QStringLiteral("bookGroup"))->appendChild(std::move(font));
    outline.setFlashTemplate(&flashTemplate);

    // value(0) gives an empty string instead of failing when no fonts are installed, and the next
    // line then stops the test.
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    outline.outlineDelegate()->runner().setRun([&](QDialog &dialog) {
        auto *fonts = qobject_cast<QFontDialog *>(&dialog);
        EXPECT_NE(fonts, nullptr);
        // The size of 18 is set but must not be stored: only the family name reaches the template.
        fonts->setCurrentFont(QFont(family, 18));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(outline.cells()->shapeOf(value(QStringLiteral("titleFont"))), Shape::Button);
    click(buttonOf(QStringLiteral("titleFont")));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("titleFont")), QFont(family).family());
    EXPECT_EQ(announced, 1);
}
