// The website-package dialog, driven through its visible controls: the
// fields of each system, the question before an existing package is
// replaced, a failed or cancelled run that leaves the earlier package, the
// options that come back with the module ID counted up, Open, Advanced and
// the offer to show the package.
#include "ui/output/PublishPluginDelegate.h"
#include "ui/controls/AppIcon.h"

#include "book/FlashTemplate.h"
#include "core/AppSettings.h"
#include "output/ConvertBookNotification.h"
#include "output/FlashBookOutput.h"
#include "output/PackagedOutputs.h"
#include "output/PluginPackageSettings.h"
#include "platform/NotificationCenter.h"
#include "platform/ZipArchive.h"
#include "ui/controls/LogAlert.h"
#include "ui/output/BatchAdvancedSetting.h"
#include "ui/output/PPDetailView.h"

#include "support/FileSizeLimit.h"
#include "support/PictureBook.h"
#include "support/QStringPrinter.h"
#include "support/RecordingDesktop.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ZipEntryNames.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Each test plays a user at the real dialog: it opens one on a two-page book, types and clicks,
// then waits for the run to end and reads back the alerts, the labels and the zip. Alerts are
// answered from a list set beforehand through LogAlert, so the answers must be in place before the
// click that raises the question. The desktop is a recording one, which lets a test see what would
// have been opened or shown. The options file outlives a dialog but is removed before each test,
// so what a dialog remembers can only come from an earlier dialog of the same test.
class PublishPluginDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fillWithPictures(m_source, 2));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
        // Options saved by an earlier test would otherwise fill in the system, name, size and
        // module ID that the tests expect to find at their defaults.
        QFile::remove(PluginPackageSettings::filePath());
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("plugin-dialog"));
        // Setting the answers also empties the record of asked alerts, so each count in a test
        // covers only what came after the latest call.
        LogAlert::setTestAnswers({});
    }

    void TearDown() override { LogAlert::clearTestAnswers(); }

    // A new dialog on the book, shown, with the test's folder.
    PublishPluginDelegate &open()
    {
        // The new dialog is built before the assignment destroys the previous one. Whatever it is
        // to remember must therefore have been saved when the earlier dialog closed, not when it
        // was deleted. The writer is made from the fixture's members when the dialog asks for it,
        // so a test may change the book after opening.
        m_dialog = std::make_unique<PublishPluginDelegate>(
            [this](const QString &folder, const QString &name, int kind) {
                return PackagedOutputs::makeWriter(kind, m_source, m_template, folder, name);
            },
            nullptr, &m_desktop);
        m_dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        // The scratch folder takes the place of whatever folder the dialog proposes, so packages
        // land where the test can inspect them.
        type(m_dialog->txtOutputFolder(), m_out);
        return *m_dialog;
    }

    // Replaces the field's text as a user does: select all, type.
    static void type(QWidget *field, const QString &text)
    {
        // A failed check here is recorded but does not stop the typing. The field must not be
        // null, which rules out the ID field of a system that has none.
        EXPECT_TRUE(field->isVisible() && field->isEnabled()) << field->objectName().toStdString();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty string sends no keys and would leave the selected text standing, so an
        // empty value is entered by deleting the selection.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    // The book's pages become `count` pictures of noise, which no zip
    // makes smaller.
    bool fillWithNoise(int count)
    {
        // All four page lists are replaced together; one left alone would keep its old, smaller
        // pictures beside the new pages.
        const QList<FlashPageList *> lists{&m_source.pages(), &m_source.normalPages(), &m_source.thumbPages(),
                                           &m_source.phonePages()};
        for (FlashPageList *list : lists)
            list->clear();
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("noise"));
        for (int n = 1; n <= count; ++n) {
            const QString path = folder + QStringLiteral("/%1.png").arg(n);
            // The size is chosen against the limit used in the failing run: 150 x 150 pixels of 3
            // random bytes are 67,500 bytes, about 66 KiB as a PNG. One page stays below 100 KiB,
            // while six come to about 395 KiB.
            QImage image(150, 150, QImage::Format_RGB32);
            // The page number is the seed, so every run of the test draws the same noise and no
            // page repeats another.
            QRandomGenerator random(n);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    image.setPixel(x, y, random.generate());
            }
            // A page that is not saved or grows too large ends the test at its caller, before the
            // size limit could fail on a page instead of on the package.
            if (!image.save(path) || QFileInfo(path).size() > 100 * 1024)
                return false;
            for (FlashPageList *list : lists)
                list->append(FlashPage::pageForFile(path, n));
        }
        return true;
    }

    // The assertion leaves only this helper, not the test that called it. It is there because a
    // click on a hidden or disabled button would do nothing and show up later as a puzzling
    // failure.
    static void click(QAbstractButton *button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The buttons of the group carry the System values as their IDs, so the enum value finds its
    // button directly.
    void choose(PublishPlugin::System system) { click(m_dialog->matTypeOptions()->button(system)); }
    // Gives null for WordPress, whose panel has no ID field.
    QLineEdit *idField(PublishPlugin::System system) const { return m_dialog->detailView(system)->txtID(); }

    // Keeps events flowing for up to two minutes while the run goes on. It also returns true at
    // once when no run was started, so callers go on to check the result itself.
    bool waitForEnd() { return QTest::qWaitFor([this] { return !m_dialog->isRunning(); }, 120000); }

    // The package's entries whose names end in `suffix`.
    static QStringList entriesEndingIn(const QString &package, const QString &suffix)
    {
        // Names keep the order in which the package lists them; callers that take the first match
        // depend on it.
        QStringList found;
        for (const QString &name : zipEntryNames(package)) {
            if (name.endsWith(suffix))
                found.append(name);
        }
        return found;
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
    QString m_out;
    RecordingDesktop m_desktop;
    // Declared last so that it is destroyed first: the dialog holds a pointer to the desktop and a
    // callback that reads the book and template above.
    std::unique_ptr<PublishPluginDelegate> m_dialog;
};

// Two clicks on Publish, each with one value missing: first the module ID, then the width. Both
// must be answered in the dialog's own label, with no run started and no alert raised.
TEST_F(PublishPluginDelegateTest, AMissingValueIsSaidInPlace)
{
    open();
    choose(PublishPlugin::Joomla);
    type(idField(PublishPlugin::Joomla), QString());
    click(m_dialog->btnPublic());
    EXPECT_FALSE(m_dialog->isRunning());
    EXPECT_FALSE(m_dialog->lblMessage()->text().isEmpty());
    // The ID is put back so that the width is the only value missing at the second click.
    type(idField(PublishPlugin::Joomla), QStringLiteral("3"));
    type(m_dialog->txtWidth(), QString());
    click(m_dialog->btnPublic());
    EXPECT_FALSE(m_dialog->isRunning());
    EXPECT_FALSE(m_dialog->lblMessage()->text().isEmpty());
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
}

TEST_F(PublishPluginDelegateTest, AMissingFolderIsMadeInTheHomeFolderOrSaidWhenItCannotBe)
{
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/note.txt"), "the user's note"));
    open();
    // A folder cannot be made beneath a regular file, so creation fails whatever rights the test
    // runs with.
    type(m_dialog->txtOutputFolder(), m_out + QStringLiteral("/note.txt/site"));
    click(m_dialog->btnPublic());
    EXPECT_FALSE(m_dialog->isRunning());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts()[0].message, QStringLiteral("Failed to creates a directory!"));
    // The refused path stays in the field, selected, so that the next typing replaces it.
    EXPECT_EQ(m_dialog->txtOutputFolder()->selectedText(), m_out + QStringLiteral("/note.txt/site"));
    EXPECT_EQ(TestFiles::read(m_out + QStringLiteral("/note.txt")), "the user's note");

    // Only the last part of the scratch path is reused, which gives a folder of that name with
    // "site" inside it under the home folder.
    const QString relative = QFileInfo(m_out).fileName() + QStringLiteral("/site");
    type(m_dialog->txtOutputFolder(), QStringLiteral("~/") + relative);
    // The single answer declines the offer to show the package; the new folder holds nothing to
    // replace, so no other question comes first.
    LogAlert::setTestAnswers({false});
    click(m_dialog->btnPublic());
    ASSERT_TRUE(waitForEnd());
    // The leading ~ has become the home path, and the untouched name field supplies the default
    // package name.
    EXPECT_EQ(m_dialog->publishedFile(), QDir::homePath() + QStringLiteral("/") + relative + QStringLiteral("/zidezido-plugin.zip"));
    EXPECT_TRUE(QFileInfo(m_dialog->publishedFile()).isFile());
}

TEST_F(PublishPluginDelegateTest, EachSystemShowsItsOwnFieldsAndHelpPage)
{
    open();
    // An empty version list marks a system whose panel has neither a version box nor an ID field;
    // the loop below expects null for both.
    const struct
    {
        PublishPlugin::System system;
        QString title;
        QStringList versions;
        QString help;
    } cases[] = {
        {PublishPlugin::Joomla, QStringLiteral("Joomla"), {QStringLiteral("2.5 and later"), QStringLiteral("1.5")},
         QStringLiteral("/support/how-to-insert-the-flipbook-into-joomla-website.htm")},
        {PublishPlugin::Drupal, QStringLiteral("Drupal"), {QStringLiteral("7"), QStringLiteral("6")},
         QStringLiteral("/support/how-to-insert-the-flipbook-into-drupal.htm")},
        {PublishPlugin::WordPress, QStringLiteral("WordPress"), {},
         QStringLiteral("/support/how-to-insert-the-flipbook-plugin-into-wordpress.htm")},
    };
    QList<QImage> logos;
    for (const auto &check : cases) {
        choose(check.system);
        EXPECT_EQ(m_dialog->boxDetail()->title(), check.title);
        // The chosen system's own picture shows beside the choice.
        EXPECT_TRUE(m_dialog->imageView()->isVisible());
        // The expected icon is rendered at the size of the shown picture, since images of
        // different sizes never compare equal.
        const QImage logo = m_dialog->imageView()->pixmap().toImage();
        ASSERT_FALSE(logo.isNull()) << qPrintable(check.title);
        EXPECT_EQ(logo, AppIcon::named(PublishPluginDelegate::logoName(check.system)).pixmap(logo.size()).toImage());
        // Comparing with the named icon would still pass if several names led to one picture, so
        // the pictures are also compared with each other.
        EXPECT_FALSE(logos.contains(logo)) << "each system has a picture of its own";
        logos.append(logo);
        // Values 0 to 2 cover the three systems: the chosen panel must be visible and the other
        // two hidden.
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(m_dialog->detailView(PublishPlugin::System(other))->isVisible(), other == check.system);
        const PPDetailView *view = m_dialog->detailView(check.system);
        if (check.versions.isEmpty()) {
            EXPECT_EQ(view->comVersion(), nullptr);
            EXPECT_EQ(view->txtID(), nullptr);
        } else {
            ASSERT_NE(view->comVersion(), nullptr);
            QStringList items;
            for (int i = 0; i < view->comVersion()->count(); ++i)
                items.append(view->comVersion()->itemText(i));
            EXPECT_EQ(items, check.versions);
            EXPECT_TRUE(view->txtID()->isVisible());
        }
        EXPECT_TRUE(view->lblURL()->isVisible());
        EXPECT_TRUE(view->lblURL()->text().contains(check.help)) << qPrintable(view->lblURL()->text());
        EXPECT_TRUE(view->lblURL()->text().contains(QStringLiteral("How to insert the Zidezido into ") + check.title));
    }

    // Sizes take digits only; Default size gives 100 % both ways.
    type(m_dialog->txtWidth(), QStringLiteral("12a"));
    // Keys arrive one at a time, so the two digits are kept and only the letter is refused.
    EXPECT_EQ(m_dialog->txtWidth()->text(), QStringLiteral("12"));
    m_dialog->comUnit1()->setFocus();
    // Moves the unit from % to px, so that Default size has a unit to put back as well as a
    // number.
    QTest::keyClick(m_dialog->comUnit1(), Qt::Key_Down);
    EXPECT_EQ(m_dialog->comUnit1()->currentText(), QStringLiteral("px"));
    click(m_dialog->btnDefaultSize());
    EXPECT_EQ(m_dialog->txtWidth()->text(), QStringLiteral("100"));
    EXPECT_EQ(m_dialog->txtHeight()->text(), QStringLiteral("100"));
    EXPECT_EQ(m_dialog->comUnit()->currentText(), QStringLiteral("%"));
    EXPECT_EQ(m_dialog->comUnit1()->currentText(), QStringLiteral("%"));
}

TEST_F(PublishPluginDelegateTest, AnExistingPackageIsReplacedOnlyAfterYes)
{
    const QString package = m_out + QStringLiteral("/module.zip");
    const QByteArray earlier = "the user's earlier package";
    ASSERT_TRUE(TestFiles::write(package, earlier));
    open();
    choose(PublishPlugin::Joomla);
    type(m_dialog->txtOutputName(), QStringLiteral("module"));
    type(idField(PublishPlugin::Joomla), QStringLiteral("3"));

    // Neither key alone answers YES; nor does NO.
    LogAlert::setTestKeyAnswers({Qt::Key_Return, Qt::Key_Escape});
    // Each click uses up one key answer, Return for the first and Escape for the second, and both
    // must count as a refusal.
    click(m_dialog->btnPublic());
    click(m_dialog->btnPublic());
    EXPECT_EQ(LogAlert::askedAlerts().size(), 2);
    EXPECT_FALSE(m_dialog->isRunning());
    LogAlert::setTestAnswers({false});
    click(m_dialog->btnPublic());
    EXPECT_FALSE(m_dialog->isRunning());
    const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].destructive);
    EXPECT_EQ(asked[0].message, QStringLiteral("\"module.zip\" already exists. Do you want to replace it?"));
    EXPECT_EQ(asked[0].text, QStringLiteral("A file with the same name already exists in the folder \"%1\". Replacing it "
                                            "will overwrite its current contents.")
                                 .arg(QDir(m_out).dirName()));
    // After a refusal the name is selected, ready to be typed over with another.
    EXPECT_EQ(m_dialog->txtOutputName()->selectedText(), QStringLiteral("module"));
    EXPECT_EQ(TestFiles::read(package), earlier);
    EXPECT_TRUE(m_dialog->isVisible());

    // YES; then NO to showing the package.
    LogAlert::setTestAnswers({true, false});
    click(m_dialog->btnPublic());
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(LogAlert::askedAlerts().size(), 2) << qPrintable(m_dialog->lblMessage()->text());
    EXPECT_EQ(LogAlert::askedAlerts()[1].message, QStringLiteral("Publish plugin successfully!"));
    EXPECT_EQ(LogAlert::askedAlerts()[1].text, QStringLiteral("Reveal now?"));
    EXPECT_EQ(m_dialog->publishedFile(), package);
    const QStringList entries = zipEntryNames(package);
    // The ID typed above, 3, becomes part of both the folder name and the file name inside the
    // package.
    EXPECT_TRUE(entries.contains(QStringLiteral("mod_zidezido_3/mod_zidezido_3.xml"))) << qPrintable(entries.join(' '));
    EXPECT_TRUE(entries.contains(QStringLiteral("mod_zidezido_3/tmpl/book.html"))) << qPrintable(entries.join(' '));
    const QString unpacked = TestEnvironment::makeScratchFolder(QStringLiteral("unpacked"));
    EXPECT_TRUE(ZipArchive::openFile(package).extractTo(unpacked, ExtractLimits(), ZipArchive::ExtractMode::Replace));
    EXPECT_TRUE(TestFiles::read(unpacked + QStringLiteral("/mod_zidezido_3/tmpl/book.html")).contains("<title>"));
    EXPECT_TRUE(m_desktop.shown.isEmpty());
    // A finished run closes the dialog with mode 1; Cancel closes it with 0.
    EXPECT_EQ(m_dialog->closeMode(), 1);
    EXPECT_FALSE(m_dialog->isVisible());
    // Hidden entries are listed too, so a temporary file left beside the package would fail the
    // test.
    EXPECT_EQ(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("module.zip")});
}

// Two runs over the same earlier package in one dialog, the first cancelled and the second out of
// room. Each must leave that package byte for byte as it was and the dialog open for another try.
TEST_F(PublishPluginDelegateTest, AFailedOrCancelledRunLeavesTheEarlierPackage)
{
    const QString package = m_out + QStringLiteral("/site.zip");
    const QByteArray earlier = "the user's earlier package";
    ASSERT_TRUE(TestFiles::write(package, earlier));
    open();
    type(m_dialog->txtOutputName(), QStringLiteral("site"));

    // Cancelled while the writer is held at its first step.
    std::atomic<bool> held{false};
    QSemaphore release;
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        ConvertBookNotification::name, nullptr, [&](const Notification &) {
            // The exchange gives false only the first time, so the first notification blocks and
            // later ones pass. The flag is atomic because the waiting test and the blocked writer
            // use it at the same time.
            if (!held.exchange(true))
                release.acquire();
        });
    LogAlert::setTestAnswers({true});
    click(m_dialog->btnPublic());
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 60000));
    EXPECT_FALSE(m_dialog->btnPublic()->isEnabled());
    click(m_dialog->btnCancel());
    // Cancel is clicked while the writer is still blocked, so the request is already there when it
    // moves on. Without this release the run could never end.
    release.release();
    ASSERT_TRUE(waitForEnd());
    // The observer refers to local variables of this test and must be gone before they are.
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(m_dialog->lblMessage()->text(), QStringLiteral("Publishing was cancelled."));
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(m_dialog->btnPublic()->isEnabled());
    EXPECT_EQ(TestFiles::read(package), earlier);

    // A run whose package cannot be written, as on a full disk: every file
    // of the book fits (pages of noise, under 100 KiB each, as the viewer's
    // largest file), the package of six such pages does not.
    ASSERT_TRUE(fillWithNoise(6));
    {
        // Files may reach 204,800 bytes: a page of about 67,500 fits, a package of six does not.
        // The block ends the limit before the results are checked.
        const FileSizeLimit diskFull(200 * 1024);
        LogAlert::setTestAnswers({true});
        click(m_dialog->btnPublic());
        ASSERT_TRUE(waitForEnd());
    }
    const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
    // The two alerts are the question about replacing and the report of failure; a failed run
    // offers nothing to show.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].message, QStringLiteral("Publish plugin failed!"));
    EXPECT_TRUE(asked[1].text.contains(package)) << qPrintable(asked[1].text);
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(TestFiles::read(package), earlier);
    // The half-written package must be gone as well, hidden files included.
    EXPECT_EQ(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("site.zip")});
}

// Follows the saved options through a chain of dialogs. The ID goes 3, 4, 5 over two finished
// runs, stays at 5 after a cancelled dialog, and the system and height survive a plain close.
TEST_F(PublishPluginDelegateTest, OptionsComeBackAndEachRunGivesTheNextModuleItsOwnId)
{
    open();
    choose(PublishPlugin::Joomla);
    type(m_dialog->txtOutputName(), QStringLiteral("first"));
    type(idField(PublishPlugin::Joomla), QStringLiteral("3"));
    type(m_dialog->txtWidth(), QStringLiteral("640"));
    // One answer is enough, for the offer to show the package, because no first.zip exists yet to
    // ask about.
    LogAlert::setTestAnswers({false});
    click(m_dialog->btnPublic());
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(m_dialog->closeMode(), 1) << qPrintable(m_dialog->lblMessage()->text());

    // The next dialog proposes the next ID: its module gets a name of its own.
    open();
    EXPECT_TRUE(m_dialog->matTypeOptions()->button(PublishPlugin::Joomla)->isChecked());
    EXPECT_EQ(m_dialog->txtOutputName()->text(), QStringLiteral("first"));
    EXPECT_EQ(m_dialog->txtWidth()->text(), QStringLiteral("640"));
    EXPECT_EQ(idField(PublishPlugin::Joomla)->text(), QStringLiteral("4"));
    type(m_dialog->txtOutputName(), QStringLiteral("second"));
    LogAlert::setTestAnswers({false});
    click(m_dialog->btnPublic());
    ASSERT_TRUE(waitForEnd());
    // The ID must reach the files too: the first run used 3 and the second the proposed 4, so two
    // modules made in a row do not share a name.
    EXPECT_EQ(entriesEndingIn(m_out + QStringLiteral("/first.zip"), QStringLiteral(".php")).first(),
              QStringLiteral("mod_zidezido_3/mod_zidezido_3.php"));
    EXPECT_EQ(entriesEndingIn(m_out + QStringLiteral("/second.zip"), QStringLiteral(".php")).first(),
              QStringLiteral("mod_zidezido_4/mod_zidezido_4.php"));

    // Cancel keeps nothing of what was typed; the close box keeps it.
    open();
    EXPECT_EQ(idField(PublishPlugin::Joomla)->text(), QStringLiteral("5"));
    // This 9 must not be saved; the dialog opened after Cancel has to show 5 again.
    type(idField(PublishPlugin::Joomla), QStringLiteral("9"));
    click(m_dialog->btnCancel());
    EXPECT_EQ(m_dialog->closeMode(), 0);
    EXPECT_FALSE(m_dialog->isVisible());
    open();
    EXPECT_EQ(idField(PublishPlugin::Joomla)->text(), QStringLiteral("5"));
    choose(PublishPlugin::Drupal);
    type(m_dialog->txtHeight(), QStringLiteral("480"));
    // Closes the window without a run and without Cancel, which must save the chosen system and
    // height.
    m_dialog->close();
    open();
    EXPECT_TRUE(m_dialog->matTypeOptions()->button(PublishPlugin::Drupal)->isChecked());
    EXPECT_EQ(m_dialog->txtHeight()->text(), QStringLiteral("480"));
    EXPECT_EQ(m_dialog->detailView(PublishPlugin::Drupal)->comVersion()->currentText(), QStringLiteral("7"));
}

TEST_F(PublishPluginDelegateTest, OpenAdvancedAndRevealReachTheDesktopAndThePackage)
{
    open();
    click(m_dialog->btnOpen());
    EXPECT_EQ(m_desktop.opened, QStringList{m_out});

    click(m_dialog->btnAdvanced());
    BatchAdvancedSetting *sheet = m_dialog->advancedSettings();
    // Checked before the wait, which needs a real window to look at.
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    type(sheet->txtPageTitle(), QStringLiteral("Field guide"));
    type(sheet->txtPageWords(), QStringLiteral("birds,moths"));
    click(sheet->buttons()->button(QDialogButtonBox::Ok));
    // The title comes back to a field of the dialog, while the key words are read from the shared
    // settings.
    EXPECT_EQ(m_dialog->txtTitle()->text(), QStringLiteral("Field guide"));
    EXPECT_EQ(AppSettings::shareInstance().lastOutputKeyWords(), QStringLiteral("birds,moths"));

    choose(PublishPlugin::WordPress);
    type(m_dialog->txtOutputName(), QStringLiteral("guide"));
    // This time the offer to show the package is accepted, so its path must reach the recording
    // desktop.
    LogAlert::setTestAnswers({true});
    click(m_dialog->btnPublic());
    ASSERT_TRUE(waitForEnd());
    const QString package = m_out + QStringLiteral("/guide.zip");
    EXPECT_EQ(m_desktop.shown, QStringList{package});
    // Reads one entry straight from the zip to see that the title and key words typed in the sheet
    // reached the book's page. The result is empty if the entry cannot be read, hence the
    // assertion before it is used.
    const std::optional<QByteArray> index = ZipArchive::openFile(package).read(QStringLiteral("zidezido-plugin/data/index.html"));
    ASSERT_TRUE(index.has_value());
    EXPECT_TRUE(index->contains("birds,moths"));
    EXPECT_TRUE(index->contains("Field guide"));
}

} // namespace
