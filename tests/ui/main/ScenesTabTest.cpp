// The scenes tab of a started program: choosing and clearing the book's
// scene by double click (through the panel notifications), importing a
// package, removing only the user's scenes and making a scene of one's own
// from a shipped one.
#include "ui/main/ScenesTab.h"

#include "output/FlashBookOutput.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "output/OpenBook.h"
#include "output/ScenePackage.h"
#include "platform/ZipArchive.h"
#include "ui/controls/BackgroundSettingView.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/MainTabView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectCommands.h"
#include "ui/scenes/ScenesMaker.h"

#include "support/ShownProgramTest.h"
#include "support/ShownToolTip.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDialog>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
// The title here is "G" while the import test expects the scene to be called "Garden", so an
// imported scene takes its name from the package file and not from this text. The URL element sits
// four levels below Scenes, through Ground, Background and Item.
const QByteArray kMeta = "<Meta><Info><Title>G</Title><Desc/></Info><Scenes><Ground><Background>"
                         "<Item position=\"Scale to Fit\"><URL>a.svg</URL></Item></Background></Ground></Scenes></Meta>";

// The program is started anew for each test. The helpers go through m_delegate on every call
// instead of keeping rows or pointers, because importing, removing and making scenes change the
// list and with it the row numbers.
class ScenesTabTest : public ShownProgramTest
{
protected:
    void SetUp() override { startShownProgram(); }

    ScenesTab &tab() { return *m_delegate.scenesTab(); }
    FlashScenesDelegate &model() { return *tab().model(); }
    // Gives -1 when no scene has the name, which the removal test relies on. The list index also
    // serves as the row in the panel's view.
    int row(const QString &name) { return FlashScenes::indexInScenes(model().flashScenesList(), name); }
    // value() gives a default-made scene for an index outside the list, so a wrong selection shows
    // up as a failed comparison instead of a stopped program.
    QString chosen() { return model().flashScenesList().value(model().selectedItemIndex()).sceneName(); }

    // A double click (or Return) on a row of the panel.
    void apply(int index)
    {
        // A fatal assertion leaves only this helper. If a scene is missing, the failure is
        // recorded but the calling test goes on with its next line.
        ASSERT_GE(index, 0);
        QListView *view = tab().view()->imageView();
        // The current index is set first because the signal sent next carries it. Sending
        // activated directly keeps the test free of the platform's rule for single or double
        // clicks.
        view->setCurrentIndex(view->model()->index(index, 0));
        emit view->activated(view->currentIndex());
    }
    void select(const QList<int> &rows)
    {
        QItemSelectionModel *selection = tab().view()->imageView()->selectionModel();
        // The rows below are added with the plain Select flag, so rows left from an earlier call
        // would stay selected without this.
        selection->clearSelection();
        for (int index : rows)
            selection->select(tab().view()->imageView()->model()->index(index, 0), QItemSelectionModel::Select);
    }
};
} // namespace

TEST_F(ScenesTabTest, DoubleClickChoosesTheBooksSceneAndNoneClearsIt)
{
    ASSERT_NE(m_delegate.mainWindow()->tabView()->itemWithIdentifier(QStringLiteral("scene")), nullptr);
    // Above 0 means both that the scene exists, since a missing one gives -1, and that it does not
    // stand in row 0, which belongs to None.
    for (const char *shipped : {"Meadow", "Night Sky", "Seaside"})
        EXPECT_GT(row(QString::fromUtf8(shipped)), 0) << shipped;
    EXPECT_EQ(model().flashScenesList().first().sceneName(), QStringLiteral("None"));
    EXPECT_EQ(m_delegate.openBook().flashScenesDelegate(), tab().model()) << "the writers take the tab's model";

    // Emptied so that the ScenesFlag found below can only come from this choice. The checks mask
    // one bit, so other parts may be flagged as well.
    m_delegate.setPreviewChangeFlag(0);
    apply(row(QStringLiteral("Night Sky")));
    EXPECT_EQ(chosen(), QStringLiteral("Night Sky"));
    EXPECT_EQ(model().sceneXML().tagName(), QStringLiteral("Scenes"));
    EXPECT_TRUE(m_delegate.previewChangeFlag() & FlashBookOutput::ScenesFlag);
    EXPECT_TRUE(m_delegate.isNeedChagePage());

    // The thumbnails' tips tell the chosen scene from the others.
    QListView *view = tab().view()->imageView();
    // The index is built on every call, so the tip is asked for again after the choice has
    // changed.
    const auto tip = [&](int index) { return shownToolTip(*view, view->model()->index(index, 0)); };
    EXPECT_EQ(tip(row(QStringLiteral("Night Sky"))), QStringLiteral("The scene have been selected"));
    EXPECT_EQ(tip(row(QStringLiteral("Meadow"))), QStringLiteral("Double click to select the scene"));
    EXPECT_EQ(tip(0), QStringLiteral("Double click to cancel the scene"));

    m_delegate.setPreviewChangeFlag(0);
    // Choosing None is a change of the book too: the index goes to 0, the scene XML becomes null,
    // and the preview must still be told through ScenesFlag.
    apply(0);
    EXPECT_EQ(model().selectedItemIndex(), 0);
    EXPECT_EQ(tip(row(QStringLiteral("Night Sky"))), QStringLiteral("Double click to select the scene"));
    EXPECT_TRUE(model().sceneXML().isNull());
    EXPECT_TRUE(m_delegate.previewChangeFlag() & FlashBookOutput::ScenesFlag);
}

TEST_F(ScenesTabTest, ImportedScenesAreChosenAndOnlyTheUsersScenesAreRemoved)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("scene-files"));
    const QString garden = folder + QStringLiteral("/Garden.scp");
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("Meta.xml"), kMeta}, {QStringLiteral("Resources/a.svg"), "<svg/>"}},
                                         garden));
    // Takes the place of the file dialog. The lambda holds garden by reference, so it may be
    // called only while this test body runs.
    tab().setFileChooser([&] { return garden; });
    tab().onImportScene();
    EXPECT_EQ(chosen(), QStringLiteral("Garden"));
    // Walks from Scenes through Ground, Background and Item to URL. The package says a.svg, and
    // the import has turned it into the path the book uses.
    EXPECT_EQ(model().sceneXML().firstChildElement().firstChildElement().firstChildElement().firstChildElement().text(),
              QStringLiteral("./files/scenes/a.svg"));

    // A refused name tells why and changes nothing.
    const QString none = folder + QStringLiteral("/None.zip");
    // The copy has the same contents as the package just imported, so its refusal can come only
    // from the name, which the list's first entry already uses.
    QFile::copy(garden, none);
    EXPECT_FALSE(tab().importSceneFrom(none));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Please rename the scene!"));
    EXPECT_EQ(chosen(), QStringLiteral("Garden"));

    // Shipped scenes and None alone leave Remove off.
    select({0, row(QStringLiteral("Meadow"))});
    EXPECT_FALSE(tab().view()->btnRemove()->isEnabled());
    // One user scene in the selection is enough to switch Remove on, even with a shipped scene
    // selected beside it. The same mixed selection is used for the removal below, where Meadow has
    // to survive.
    select({row(QStringLiteral("Meadow")), row(QStringLiteral("Garden"))});
    EXPECT_TRUE(tab().view()->btnRemove()->isEnabled());

    LogAlert::setTestAnswers({false});
    tab().onRemoveScenes();
    EXPECT_GT(row(QStringLiteral("Garden")), 0) << "NO keeps the scene";
    // Selected again so that the second removal does not depend on what the refused one left
    // selected.
    select({row(QStringLiteral("Meadow")), row(QStringLiteral("Garden"))});
    LogAlert::setTestAnswers({true});
    tab().onRemoveScenes();
    // The rename alert came earlier in this test, so finding this one first relies on the alert
    // list having been started afresh since then.
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Remove selection"));
    EXPECT_EQ(row(QStringLiteral("Garden")), -1);
    EXPECT_GT(row(QStringLiteral("Meadow")), 0);
    // The scene has to leave the disk as well as the list.
    EXPECT_FALSE(QFileInfo::exists(ScenePackage::userScenesFolder() + QStringLiteral("/Garden")));
    // The removed scene was the chosen one: the book has none now.
    EXPECT_EQ(model().selectedItemIndex(), 0);
    EXPECT_TRUE(model().sceneXML().isNull());
}

TEST_F(ScenesTabTest, CustomizingAShippedSceneMakesAUserSceneOfItsOwn)
{
    const QString shipped = model().flashScenesList().at(row(QStringLiteral("Seaside"))).sceneFilePath();
    const auto before = TestFiles::contents(shipped);
    select({row(QStringLiteral("Seaside"))});
    QString offeredTitle;
    int itemsOffered = 0;
    // The hook only reads the maker and stores into locals, which are checked after the tab has
    // finished with it.
    tab().setMakerPrepared([&](ScenesMaker &maker) {
        offeredTitle = maker.txtCaption()->text();
        itemsOffered = int(maker.items().size());
    });
    // Runs in place of the dialog's own event loop, and its return value stands for the dialog's
    // result. The cast holds because the runner belongs to the tab's scene maker.
    tab().makerRunner().setRun([](QDialog &dialog) {
        auto &maker = static_cast<ScenesMaker &>(dialog);
        // First a refused name: the maker stays open; then the offered one.
        const QString offered = maker.txtCaption()->text();
        maker.txtCaption()->setText(QStringLiteral("None"));
        maker.onOK();
        maker.txtCaption()->setText(offered);
        maker.onOK();
        return maker.result();
    });
    m_delegate.setPreviewChangeFlag(0);
    tab().onOpenScenesMaker();
    EXPECT_EQ(offeredTitle, QStringLiteral("Seaside New"));
    EXPECT_EQ(itemsOffered, 3);
    EXPECT_EQ(chosen(), QStringLiteral("Seaside New"));
    const QString made = ScenePackage::userScenesFolder() + QStringLiteral("/Seaside New");
    EXPECT_TRUE(QFileInfo(made + QStringLiteral("/shot.jpg")).isFile());
    // Comparing whole sets proves that exactly the pictures of the three offered items were
    // copied, with none missing and none added.
    EXPECT_EQ(TestFiles::tree(made + QStringLiteral("/Resources")),
              (QSet<QString>{QStringLiteral("seaside-view.svg"), QStringLiteral("seaside-gulls.svg"),
                             QStringLiteral("seaside-shells.svg")}));
    EXPECT_FALSE(model().flashScenesList().at(row(QStringLiteral("Seaside New"))).isShipped());
    EXPECT_EQ(TestFiles::contents(shipped), before) << "the shipped scene stays as it was";
    EXPECT_TRUE(m_delegate.previewChangeFlag() & FlashBookOutput::ScenesFlag);
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Please rename the scene!"));
}

TEST_F(ScenesTabTest, ASavedBookReopensWithItsScene)
{
    apply(row(QStringLiteral("Seaside")));
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("scene-project"));
    // An empty answer means the save succeeded; otherwise it would be an error text. The name is
    // given without its ending, and the file opened below is WithScene.zip.
    ASSERT_EQ(m_delegate.projectCommands()->saveProjectZip(QStringLiteral("WithScene"), folder), QString());
    // The choice is cleared after saving, so Seaside can come back only from the saved project and
    // not from what the tab still held.
    apply(0);
    ASSERT_EQ(model().selectedItemIndex(), 0);

    ASSERT_TRUE(ProgramHome::openProjectAndWait(m_delegate, folder + QStringLiteral("/WithScene.zip")));
    EXPECT_EQ(chosen(), QStringLiteral("Seaside"));
    EXPECT_EQ(model().sceneXML().tagName(), QStringLiteral("Scenes"));
    // Opening a project must leave the book tied to the tab's own model, or later choices in the
    // tab would not reach the writers.
    EXPECT_EQ(m_delegate.openBook().flashScenesDelegate(), tab().model());
    EXPECT_EQ(tab().view()->imageView()->selectionModel()->selectedIndexes().value(0).row(), row(QStringLiteral("Seaside")));
}
