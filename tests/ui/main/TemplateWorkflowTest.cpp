// The main window's design commands on a started program: choosing a template
// and theme in the picker loads them into the book and keeps the book's own
// values; a theme exported from the book comes back through import; theme
// files that try to write elsewhere are refused with their names given.
#include "ui/main/TemplateCommands.h"

#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "core/TmplStyleItemModel.h"
#include "ui/controls/LogAlert.h"
#include "ui/design/SelectTemplateWindowDelegate.h"
#include "ui/main/MainWindow.h"

#include "support/CraftedZip.h"
#include "support/NamedControl.h"
#include "support/ShownProgramTest.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ThemeMeta.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QListView>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Starts the program anew for each test and works it through the same commands and actions as the
// user. File dialogs are replaced by chooser functions, and messages are read back from LogAlert.
class TemplateWorkflowTest : public ShownProgramTest
{
protected:
    void SetUp() override { startShownProgram(); }

    TemplateCommands &commands() { return *m_delegate.templateCommands(); }

    // Opens the picker as the toolbar does and chooses `style` of `name` with OK.
    void chooseInPicker(const QString &name, const QString &style)
    {
        // The picker does not block: trigger() returns with it open, and the lines below work it.
        m_delegate.mainWindow()->selectTemplateAction()->trigger();
        SelectTemplateWindowDelegate *picker = commands().selectTemplateWindow();
        ASSERT_TRUE(picker->isVisible());
        picker->prepairToTmpl(name);
        auto *themes = control<QListView>(*picker, "iImgBrowserView");
        // Searches from the first row for one exact hit, so a theme whose name merely contains the
        // text is not taken. Without a hit the helper stops with the picker still open.
        const QModelIndexList found = themes->model()->match(themes->model()->index(0, 0), Qt::DisplayRole, style, 1,
                                                             Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << qPrintable(style);
        // Replaces whatever the picker had selected, leaving just the wanted theme for OK.
        themes->selectionModel()->select(found.first(), QItemSelectionModel::ClearAndSelect);
        picker->onOK();
        EXPECT_FALSE(picker->isVisible());
    }

    // Lists paths for a comparison before and after. It sees added and removed files but not
    // changed contents.
    static QStringList filesBelow(const QString &folder)
    {
        QStringList files;
        // Hidden and System are included so that dot files and links leading nowhere are listed
        // too.
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // A directory is read in no fixed order; two lists can be compared only when sorted.
        files.sort();
        return files;
    }
};

} // namespace

TEST_F(TemplateWorkflowTest, ChoosingATemplateLoadsItWithItsThemeAndKeepsTheBooksOwnValues)
{
    FlashTemplate *book = m_delegate.flashTemplate();
    // Page size and language belong to the book. They get values that stand out, so that a theme's
    // own cannot be mistaken for them.
    ASSERT_TRUE(book->setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("777")));
    ASSERT_TRUE(book->setValueOfProperty(QStringLiteral("pageHeight"), QStringLiteral("555")));
    ASSERT_TRUE(book->setValueOfProperty(QStringLiteral("languageSetting"), QStringLiteral("French")));
    m_delegate.onRefreshTimer(); // takes any change left from the start
    QSignalSpy rebuild(&m_delegate, &SorvaneAppDelegate::previewRebuildRequested);

    chooseInPicker(QStringLiteral("Airy"), QStringLiteral("Night"));
    // Fetched again, as choosing a template may have put another object in place of `book`.
    FlashTemplate *chosen = m_delegate.flashTemplate();
    EXPECT_EQ(chosen->tmplName(), QStringLiteral("Airy"));
    EXPECT_EQ(chosen->styleName(), QStringLiteral("Night"));
    EXPECT_EQ(chosen->viewerLayout(), QStringLiteral("minimal"));
    // The colour comes from the theme, while the three values after it are those set before the
    // choice.
    EXPECT_EQ(chosen->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x101418"));
    EXPECT_EQ(chosen->valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("777"));
    EXPECT_EQ(chosen->valueOfProperty(QStringLiteral("pageHeight")), QStringLiteral("555"));
    EXPECT_EQ(chosen->valueOfProperty(QStringLiteral("languageSetting")), QStringLiteral("French"));
    EXPECT_EQ(m_delegate.mainWindow()->selectTemplateAction()->iconText(), QStringLiteral("Airy"));
    // The preview is rebuilt with the template's files.
    m_delegate.onRefreshTimer();
    // The whole choice leads to one rebuild, however many values it changed. The argument is a set
    // of flags, so only the bit for the template's files is tested.
    ASSERT_EQ(rebuild.size(), 1);
    EXPECT_TRUE(rebuild.first().at(0).toUInt() & SorvaneAppDelegate::templateFilesPart);

    // The picker opens at the book's template next time; Cancel changes nothing.
    m_delegate.mainWindow()->selectTemplateAction()->trigger();
    SelectTemplateWindowDelegate *picker = commands().selectTemplateWindow();
    EXPECT_EQ(picker->defaultTmplateName(), QStringLiteral("Airy"));
    picker->onCancel();
    EXPECT_EQ(m_delegate.flashTemplate()->styleName(), QStringLiteral("Night"));

    // A second change of template shows that the book's values are carried on each time and not
    // just from the first one.
    chooseInPicker(QStringLiteral("Shelf"), QStringLiteral("Walnut"));
    EXPECT_EQ(m_delegate.flashTemplate()->viewerLayout(), QStringLiteral("sidebar"));
    EXPECT_EQ(m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("777"));
}

TEST_F(TemplateWorkflowTest, AnExportedThemeComesBackThroughImport)
{
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("themes"));
    // A colour chosen for this test marks the exported theme, so it can be recognised after the
    // import.
    ASSERT_TRUE(m_delegate.flashTemplate()->setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x334455")));
    // A name without extension gets ".thm"; a missing folder is made.
    commands().setSaveChooser([&] { return scratch + QStringLiteral("/new/folder/MyLook"); });
    LogAlert::setTestAnswers({});
    commands().onExportTheme();
    const QString package = scratch + QStringLiteral("/new/folder/MyLook.thm");
    ASSERT_TRUE(QFileInfo::exists(package));
    ASSERT_FALSE(LogAlert::askedAlerts().isEmpty());
    EXPECT_EQ(LogAlert::askedAlerts().last().message, QStringLiteral("Finished Exporting"));

    commands().setOpenChooser([&] { return QStringList{package}; });
    QSignalSpy changed(&commands(), &TemplateCommands::themesChanged);
    commands().onImportThem();
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().last().message, QStringLiteral("Finished Importing"));
    // The package's file name gives the theme its folder: "MyLook.thm" for the template "Neat"
    // ends up in Styles/Neat/MyLook.
    const QString installed = AppUtility::userAppResourcePath(QStringLiteral("Styles/Neat/MyLook"));
    EXPECT_TRUE(TestFiles::read(installed + QStringLiteral("/tmplSetting.txt")).contains("mainColor=0x334455"));
    // The theme's picture is the preview pane's, made small.
    const QImage shot(installed + QStringLiteral("/shot.jpg"));
    // Has to come before the limits, since an image that failed to load is 0 by 0 and would pass
    // them.
    ASSERT_FALSE(shot.isNull());
    EXPECT_LE(shot.width(), 180);
    EXPECT_LE(shot.height(), 180);

    // The imported theme is offered in the picker and applies its values.
    ASSERT_TRUE(m_delegate.flashTemplate()->setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x000000")));
    // The book's colour was set to black just before, so 0x334455 can come only from the installed
    // theme.
    chooseInPicker(QStringLiteral("Neat"), QStringLiteral("MyLook"));
    EXPECT_EQ(m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x334455"));
}

TEST_F(TemplateWorkflowTest, HostileOrForeignThemeFilesAreRefusedAndWriteNothing)
{
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("hostile"));
    const QString drop = scratch + QStringLiteral("/drop");
    ASSERT_TRUE(QDir().mkpath(drop));
    const QByteArray settings = "\n\rmainColor=0x111111";
    // Each package has readable settings and a Meta.xml, so the one odd thing about it must be the
    // reason for the refusal. Here that is an entry whose path leads three folders up.
    const QString climbing = CraftedZip::write(drop + QStringLiteral("/Climb.thm"),
        {{"Meta.xml", themeMeta(QStringLiteral("Neat"))}, {"tmplSetting.txt", settings}, {"../../../escaped.txt", "x"}});
    // The file mode marks the picture as a symbolic link, and the entry's content is then the
    // link's target.
    const QString linked = CraftedZip::write(drop + QStringLiteral("/Link.thm"),
        {{"Meta.xml", themeMeta(QStringLiteral("Neat"))}, {"tmplSetting.txt", settings}, {"shot.jpg", "/etc/passwd", S_IFLNK | 0777}});
    // Names a template that the program does not have.
    const QString foreign = CraftedZip::write(drop + QStringLiteral("/Foreign.thm"),
        {{"Meta.xml", themeMeta(QStringLiteral("NotInstalled"))}, {"tmplSetting.txt", settings}});
    // Taken after the packages are written, so these count as already there and only what the
    // import adds makes a difference.
    const QStringList scratchBefore = filesBelow(scratch);
    // Where an import installs; the running program writes elsewhere in the user's folder meanwhile.
    const QString userStyles = AppUtility::userAppResourcePath() + QStringLiteral("/Styles");
    const QStringList userBefore = filesBelow(userStyles);

    commands().setOpenChooser([&] { return QStringList{climbing, linked, foreign}; });
    LogAlert::setTestAnswers({});
    commands().onImportThem();

    EXPECT_EQ(filesBelow(scratch), scratchBefore);
    EXPECT_EQ(filesBelow(userStyles), userBefore);
    // Wherever the climbing entry would have landed, it is nowhere.
    for (const QString &root : {QDir::tempPath(), QDir::homePath()})
        EXPECT_TRUE(filesBelow(root).filter(QStringLiteral("/escaped.txt")).isEmpty()) << qPrintable(root);
    // The three refusals are gathered into one message, which has to name each file, and for the
    // last one the template it asks for.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    const QString said = LogAlert::askedAlerts().first().text;
    for (const char *name : {"Climb.thm", "Link.thm", "Foreign.thm"})
        EXPECT_TRUE(said.contains(QLatin1String(name))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("NotInstalled"))) << qPrintable(said);
}

TEST_F(TemplateWorkflowTest, TemplateSettingsGoOutAsTextAndComeBack)
{
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("settings"));
    FlashTemplate *book = m_delegate.flashTemplate();
    ASSERT_TRUE(book->setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x445566")));
    // A line break inside a value would split the setting in the text file. It is written as
    // "|||", so "a\nb" goes out as "a|||b".
    ASSERT_TRUE(book->setValueOfProperty(QStringLiteral("btnHomeURL"), QStringLiteral("a\nb")));
    commands().setSaveChooser([&] { return scratch + QStringLiteral("/out/Look"); });
    commands().onExportTmplSettings();
    const QByteArray written = TestFiles::read(scratch + QStringLiteral("/out/Look.txt"));
    EXPECT_TRUE(written.contains("mainColor=0x445566"));
    EXPECT_TRUE(written.contains("btnHomeURL=a|||b"));
    // The folder of the chosen file is kept for the next file dialog.
    EXPECT_EQ(commands().directoryForPanel(), scratch + QStringLiteral("/out"));

    ASSERT_TRUE(book->setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x000000")));
    // Uses up the rebuild due for the edits so far; the spy made next then counts the import
    // alone.
    m_delegate.onRefreshTimer();
    QSignalSpy rebuild(&m_delegate, &SorvaneAppDelegate::previewRebuildRequested);
    commands().setOpenChooser([&] { return QStringList{scratch + QStringLiteral("/out/Look.txt")}; });
    commands().onImportTmplSettings();
    // `book` is still the right object here: importing settings writes into the present template
    // and does not load another.
    EXPECT_EQ(book->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x445566"));
    m_delegate.onRefreshTimer();
    EXPECT_EQ(rebuild.size(), 1);
}
