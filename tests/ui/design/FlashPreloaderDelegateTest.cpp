// The preloader picker over the shipped "Default" preloader and the user's:
// what it starts with and answers, adding (a name already shipped lists
// nothing new), the add dialog's checks and drops, and removal of the user's
// files only.
#include "ui/design/FlashPreloaderDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "support/NamedControl.h"
#include "support/ShownToolTip.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/design/AddPreloader.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QPushButton>

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
// Where the picker installs the user's own preloaders. The tests look here for added files and put
// files here to be found.
QString userPreloaders()
{
    return AppUtility::userAppResourcePath() + QStringLiteral("/dataFiles/Preloaders");
}

class FlashPreloaderDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the user's resources first, since preloaders left by an earlier test would be
        // listed and upset the counts and indexes.
        QDir(AppUtility::userAppResourcePath()).removeRecursively();
        scratch = TestEnvironment::makeScratchFolder(QStringLiteral("preloaders"));
        picture = scratch + QStringLiteral("/thumb.jpg");
        // A real image and not dummy bytes, because the picker must be able to read it and write
        // it out again as a PNG.
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        ASSERT_TRUE(image.save(picture));
        // The alert answers are static and outlive a test, so they are cleared both before and
        // after each one.
        LogAlert::clearTestAnswers();
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // Adds `movie` with the picture as the add dialog's OK does.
    static void add(FlashPreloaderDelegate &picker, const QString &movie, const QString &thumb)
    {
        AddPreloader *dialog = picker.addPreloaderDelegate();
        // Hands over both files in a single drop, the picture first, so the dialog itself has to
        // sort out which is the movie.
        dialog->onDragFileEnd({thumb, movie});
        dialog->onOK();
    }

    QString scratch;
    QString picture;
};
} // namespace

TEST_F(FlashPreloaderDelegateTest, StartsAtTheNamedPreloaderAndAnswersTheFirstWithoutOne)
{
    // An unknown name selects nothing, giving index -1, yet the picker still answers with the
    // first preloader. The caller therefore never gets a name that is not in the list.
    const struct
    {
        QString name;
        int index;
    } cases[] = {{QStringLiteral("Default"), 0}, {QString(), 0}, {QStringLiteral("Absent"), -1}};
    for (const auto &c : cases) {
        FlashPreloaderDelegate picker(c.name);
        ASSERT_FALSE(picker.flashPreloaderList().isEmpty());
        EXPECT_EQ(picker.SelectedItemIndex(), c.index) << qPrintable(c.name);
        EXPECT_EQ(picker.getSelectedPreloaderName(), QStringLiteral("Default")) << qPrintable(c.name);
    }

    FlashTemplateProperty property;
    property.setValue(QStringLiteral("Absent"));
    PropertyEditorRunner runner;
    // Stands in for running the dialog and returns 0, which is QDialog::Rejected. Even then launch
    // answers "Default" for a property that names an absent preloader.
    runner.setRun([](QDialog &) { return 0; });
    EXPECT_EQ(FlashPreloaderDelegate::launch(property, runner), QStringLiteral("Default"));
}

// Needs a second preloader besides the chosen one, so that both tip texts can be seen. Adding
// Sparkle does not move the choice away from Default.
TEST_F(FlashPreloaderDelegateTest, TheThumbnailsTipsTellTheChosenPreloader)
{
    const QString movie = scratch + QStringLiteral("/Sparkle.swf");
    ASSERT_TRUE(TestFiles::write(movie, "FWS movie"));
    FlashPreloaderDelegate picker(QStringLiteral("Default"));
    add(picker, movie, picture);
    picker.show();
    auto *view = control<QListView>(picker, "imageView");
    ASSERT_NE(view, nullptr);
    // Finds the row by name, so the test does not depend on where the new preloader is placed in
    // the list.
    const auto tip = [&](const QString &name) {
        return shownToolTip(*view, view->model()->index(picker.preloaderNamed(name), 0));
    };
    EXPECT_EQ(tip(QStringLiteral("Default")), QStringLiteral("The preloader have been selected"));
    EXPECT_EQ(tip(QStringLiteral("Sparkle")), QStringLiteral("Double click to select the preloader"));
}

TEST_F(FlashPreloaderDelegateTest, AddingInstallsTheFilesAndOnlyNewNamesAreListed)
{
    const QString movie = scratch + QStringLiteral("/Sparkle.swf");
    const QString shipped = scratch + QStringLiteral("/Default.swf");
    ASSERT_TRUE(TestFiles::write(movie, "FWS movie"));
    ASSERT_TRUE(TestFiles::write(shipped, "FWS other"));
    FlashPreloaderDelegate picker(QStringLiteral("Default"));
    // Later counts are compared with this one, so the test holds however many preloaders are
    // shipped.
    const qsizetype before = picker.flashPreloaderList().size();

    // OK names the missing file and keeps the dialog open.
    AddPreloader *dialog = picker.addPreloaderDelegate();
    // Sets an empty list of answers; the alert raised by OK can then be read from askedAlerts().
    LogAlert::setTestAnswers({});
    // Only the thumbnail is missing while the movie exists, so the alert must name the thumbnail.
    dialog->setThumbFile(scratch + QStringLiteral("/none.png"));
    dialog->setPreloaderFile(movie);
    dialog->onOK();
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("The thumbnail not found!"));
    // Still 0 after the refused OK, as the dialog has not been closed by it.
    EXPECT_EQ(dialog->closeMode(), 0);

    add(picker, movie, picture);
    EXPECT_EQ(picker.flashPreloaderList().size(), before + 1);
    EXPECT_TRUE(QFileInfo::exists(userPreloaders() + QStringLiteral("/Sparkle.swf")));
    // The picture was thumb.jpg, but it is installed under the movie's base name and as a PNG.
    // Loading it shows that it is a readable image and not just an existing file.
    EXPECT_FALSE(QImage(userPreloaders() + QStringLiteral("/Sparkle.png")).isNull());
    EXPECT_GE(picker.preloaderNamed(QStringLiteral("Sparkle")), 0);

    // A name the shipped catalogue has: written, but the shipped entry keeps it.
    add(picker, shipped, picture);
    EXPECT_TRUE(QFileInfo::exists(userPreloaders() + QStringLiteral("/Default.swf")));
    // Still only one more than at the start: the second add wrote its file but listed nothing.
    EXPECT_EQ(picker.flashPreloaderList().size(), before + 1);
    // The movie's path tells which of the two files named Default the entry uses: it must lie in
    // the program's resources and not in the user's folder.
    EXPECT_TRUE(picker.flashPreloaderList().at(picker.preloaderNamed(QStringLiteral("Default"))).prlFile().startsWith(
        AppPaths::resourcesFolder()));
}

// The empty path fields say what belongs in them; the movie's names the
// maker's site the preloaders come from.
TEST_F(FlashPreloaderDelegateTest, TheAddDialogsEmptyFieldsSayWhatBelongsInThem)
{
    FlashPreloaderDelegate picker(QStringLiteral("Default"));
    AddPreloader *dialog = picker.addPreloaderDelegate();
    // The fields are looked up by their object names, so renaming them in the dialog breaks this
    // test.
    EXPECT_EQ(control<QLineEdit>(*dialog, "txtThumb")->placeholderText(),
              QStringLiteral("Image file (*.bmp;*.jpg;*.png;*.gif;*.tiff)"));
    EXPECT_EQ(control<QLineEdit>(*dialog, "txtPreloader")->placeholderText(),
              QStringLiteral("preloader support by tamberlo.example"));
}

TEST_F(FlashPreloaderDelegateTest, RemoveDeletesOnlyTheUsersFiles)
{
    // Both files must be in place before the picker is made, since it is opened on "Mine" and has
    // to find it. QImage::save creates no folders, so the Preloaders folder must already exist
    // when the picture is saved.
    ASSERT_TRUE(TestFiles::write(userPreloaders() + QStringLiteral("/Mine.swf"), "FWS"));
    ASSERT_TRUE(QImage(picture).save(userPreloaders() + QStringLiteral("/Mine.png")));
    FlashPreloaderDelegate picker(QStringLiteral("Mine"));
    auto *view = control<QListView>(picker, "imageView");
    auto *remove = control<QPushButton>(picker, "btnRemove");
    const int mine = picker.preloaderNamed(QStringLiteral("Mine"));
    const int shipped = picker.preloaderNamed(QStringLiteral("Default"));
    // A missing preloader gives -1, which would be no valid row for the selections below.
    ASSERT_GE(mine, 0);

    // ClearAndSelect leaves the shipped row as the only one selected, and with nothing removable
    // chosen the button is disabled.
    view->selectionModel()->select(view->model()->index(shipped, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(remove->isEnabled());
    // Select adds to the selection without clearing it, so the shipped row stays selected beside
    // the user's. One removable row is enough to enable the button.
    view->selectionModel()->select(view->model()->index(mine, 0), QItemSelectionModel::Select);
    EXPECT_TRUE(remove->isEnabled());
    picker.onRemove();
    EXPECT_FALSE(QFileInfo::exists(userPreloaders() + QStringLiteral("/Mine.swf")));
    EXPECT_FALSE(QFileInfo::exists(userPreloaders() + QStringLiteral("/Mine.png")));
    EXPECT_EQ(picker.preloaderNamed(QStringLiteral("Mine")), -1);
    // The removed preloader was the one the picker started with, so its answer must fall back to
    // one that still exists.
    EXPECT_EQ(picker.getSelectedPreloaderName(), QStringLiteral("Default"));
}
