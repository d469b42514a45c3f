/*
 * Checks the path from scene folders on disk to a list of scenes, a list model and the XML
 * prepared for a book. Each test writes small scene trees into a scratch folder and lets
 * FlashScenes find the folders. FlashScenes or FlashScenesDelegate then loads them, with the None
 * entry at index 0. The later tests check the XML rewriting and the notifications that clicks and
 * selections post.
 */
#include "core/AppUtility.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "platform/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// The three spellings URL, url and Url and the one empty URL matter to the XML test: the first
// three must gain a path prefix, the empty one must stay empty. The title T is never a scene's
// name in the checks; scenes are looked up by folder name, such as Beach.
const QByteArray kMeta = "<Meta><Info><Title>T</Title><Desc>D</Desc></Info>"
                         "<Scenes><Ground><Background><Item position=\"Top Left\"><URL>sun.png</URL></Item>"
                         "<Item position=\"Scale to Fit\"><url>sky.jpg</url></Item></Background>"
                         "<Foreground><Item position=\"Bottom Right\"><Url>tree.png</Url></Item>"
                         "<Item position=\"Top Right\"><URL></URL></Item></Foreground></Ground></Scenes></Meta>";

class FlashScenesTest : public ::testing::Test
{
protected:
    // Set up anew for each test, because gtest builds a new fixture object every time. The exact
    // counts below need it to start without scenes of an earlier test.
    QString place = TestEnvironment::makeScratchFolder(QStringLiteral("scenes"));

    QString path(const QString &relative) const { return place + QLatin1Char('/') + relative; }
    // An ASSERT here leaves only this helper, so after a failed write the calling test still goes
    // on. Nothing else creates the folders, so TestFiles::write has to make the missing parents.
    void makeScene(const QString &folder, const QString &resourceFile)
    {
        ASSERT_TRUE(TestFiles::write(path(folder + QStringLiteral("/Meta.xml")), kMeta));
        ASSERT_TRUE(TestFiles::write(path(folder + QStringLiteral("/Resources/") + resourceFile), "x"));
    }
};

// The scene folders of the catalogue that lie below `place` (the shipped
// scenes come first in every catalogue).
QStringList foldersBelow(const QString &place)
{
    QStringList below;
    for (const QString &folder : FlashScenes::sceneFoldersWithExtraFolder(place)) {
        // The slash keeps out siblings that merely share the prefix: with place /tmp/scenes,
        // /tmp/scenes2/A is not counted.
        if (folder.startsWith(place + QLatin1Char('/')))
            below.append(folder);
    }
    return below;
}

QStringList names(const QList<FlashScenes> &scenes)
{
    QStringList result;
    for (const FlashScenes &scene : scenes)
        result.append(scene.sceneName());
    return result;
}
} // namespace

TEST_F(FlashScenesTest, OnlyFoldersWithDescriptionAndResourcesAreScenesAtAnyDepth)
{
    makeScene(QStringLiteral("Beach"), QStringLiteral("sun.png"));
    // Night lies one folder deeper than Beach, and its movie is nested inside Resources with an
    // upper-case extension, so both the folder search and the movie search must descend.
    makeScene(QStringLiteral("group/Night"), QStringLiteral("movies/deep/STARS.SWF"));
    // Each of the next two folders has only half of what makes a scene, so neither may be listed.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("NoResources/Meta.xml")), kMeta));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("NoMeta/Resources"))));

    const QStringList all = FlashScenes::sceneFoldersWithExtraFolder(place);
    const QStringList folders = foldersBelow(place);
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(all.mid(all.size() - 2), folders) << "the extra folder's scenes come last";
    QList<FlashScenes> scenes = FlashScenes::loadScenesFromFolders(folders);
    // Two folders plus None, which loading puts in front.
    ASSERT_EQ(scenes.size(), 3);
    EXPECT_EQ(scenes.first().sceneName(), QStringLiteral("None"));
    EXPECT_TRUE(scenes.first().xmlFilePath().isEmpty());
    EXPECT_TRUE(scenes.first().shotFilePath().endsWith(QLatin1String("/none.png")));
    EXPECT_TRUE(scenes.first().isShipped());

    const int beach = FlashScenes::indexInScenes(scenes, QStringLiteral("Beach"));
    const int night = FlashScenes::indexInScenes(scenes, QStringLiteral("Night"));
    // Above 0 rules out both -1 for not found and the None entry, so the at() calls below have a
    // valid index.
    ASSERT_GT(beach, 0);
    ASSERT_GT(night, 0);
    EXPECT_EQ(FlashScenes::indexInScenes(scenes, QStringLiteral("beach")), -1);
    EXPECT_TRUE(scenes.at(beach).swfFilePath().isEmpty());
    // The path given is the scene's Resources folder, not the nested movie itself; for Beach,
    // which has no movie, it is empty.
    EXPECT_EQ(scenes.at(night).swfFilePath(), path(QStringLiteral("group/Night/Resources")));
    EXPECT_EQ(scenes.at(beach).xmlFilePath(), path(QStringLiteral("Beach/Meta.xml")));
    // makeScene writes no shot.jpg, so the path is formed without the picture having to exist.
    EXPECT_EQ(scenes.at(beach).shotFilePath(), path(QStringLiteral("Beach/shot.jpg")));
    EXPECT_FALSE(scenes.at(beach).isShipped());
}

TEST_F(FlashScenesTest, WithoutUserScenesTheListHoldsNoneAndTheShippedScenes)
{
    ASSERT_TRUE(QDir().mkpath(AppUtility::userAppResourcePath(QStringLiteral("scenes"))));
    FlashScenesDelegate model;
    model.loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    // None and three shipped scenes; a scene left in the user's own folder would raise the count.
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(0)).toString(), QStringLiteral("None"));
    // In the order of their names, whatever order the file system keeps.
    EXPECT_EQ(names(model.flashScenesList()).mid(1),
              (QStringList{QStringLiteral("Meadow"), QStringLiteral("Night Sky"), QStringLiteral("Seaside")}));
    EXPECT_TRUE(QFileInfo(model.flashScenesList().first().shotFilePath()).isFile()) << "None has its picture";
    for (const FlashScenes &scene : model.flashScenesList()) {
        EXPECT_TRUE(scene.isShipped()) << qPrintable(scene.sceneName());
        // An unreadable picture gives a null QImage of width 0, so a missing shot fails here as
        // well as one of the wrong width.
        EXPECT_TRUE(scene.sceneName() == QLatin1String("None") || QImage(scene.shotFilePath()).width() == 180)
            << qPrintable(scene.shotFilePath());
    }
}

TEST_F(FlashScenesTest, PreparedXmlPointsEveryUrlIntoTheBook)
{
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("meta.xml")), kMeta));
    const QDomDocument prepared = FlashScenesDelegate::prepareSceneXML(path(QStringLiteral("meta.xml")));
    const QDomElement scenes = prepared.documentElement();
    ASSERT_EQ(scenes.tagName(), QStringLiteral("Scenes"));
    // The first child of Scenes is Ground, which holds both the Background and the Foreground.
    const QDomElement background = scenes.firstChildElement().firstChildElement(QStringLiteral("Background"));
    const QDomElement foreground = scenes.firstChildElement().firstChildElement(QStringLiteral("Foreground"));
    EXPECT_EQ(background.firstChildElement().firstChildElement().text(), QStringLiteral("./files/scenes/sun.png"));
    EXPECT_EQ(background.lastChildElement().firstChildElement().text(), QStringLiteral("./files/scenes/sky.jpg"));
    EXPECT_EQ(foreground.firstChildElement().firstChildElement().text(), QStringLiteral("./files/scenes/tree.png"));
    // An empty URL must not become the bare folder path ./files/scenes/.
    EXPECT_EQ(foreground.lastChildElement().firstChildElement().text(), QString());
    EXPECT_EQ(foreground.firstChildElement().attribute(QStringLiteral("position")), QStringLiteral("Bottom Right"));

    // A description whose root is the Scenes element is used as it is.
    ASSERT_TRUE(TestFiles::write(path(QStringLiteral("root.xml")), "<Scenes><Ground><Background><Item>"
                                                                    "<URL>a.png</URL></Item></Background></Ground></Scenes>"));
    // text() joins all text below the root; with a single URL that is exactly its rewritten path.
    EXPECT_EQ(FlashScenesDelegate::prepareSceneXML(path(QStringLiteral("root.xml"))).documentElement().text(),
              QStringLiteral("./files/scenes/a.png"));

    // Unparsable XML, XML without a Scenes element and, further down, a missing file all give a
    // null document, which is how the caller learns of the failure.
    const std::pair<const char *, QByteArray> broken[] = {
        {"malformed.xml", "<Meta><Scenes>"},
        {"noscenes.xml", "<Meta><Info/></Meta>"},
    };
    for (const auto &[name, data] : broken) {
        ASSERT_TRUE(TestFiles::write(path(QLatin1String(name)), data));
        EXPECT_TRUE(FlashScenesDelegate::prepareSceneXML(path(QLatin1String(name))).isNull()) << name;
    }
    EXPECT_TRUE(FlashScenesDelegate::prepareSceneXML(path(QStringLiteral("missing.xml"))).isNull());
}

TEST_F(FlashScenesTest, ClicksChooseScenesAndCountRemovableSelections)
{
    makeScene(QStringLiteral("Beach"), QStringLiteral("sun.png"));
    makeScene(QStringLiteral("Forest"), QStringLiteral("tree.png"));
    FlashScenesDelegate model;
    // Going through foldersBelow leaves out the shipped scenes, so the rows are None at 0 and the
    // two made here at 1 and 2.
    model.loadScenesFromFolders(foldersBelow(place));
    ASSERT_EQ(model.rowCount(), 3);

    QList<Notification> seen;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The lambda holds a reference to the local list, and the center is shared, so the observer
    // must be removed before the test ends. Only EXPECT checks stand in between, so a failed one
    // can't skip the removal.
    center.addObserver(QString(), &model, [&seen](const Notification &n) { seen.append(n); },
                       NotificationCenter::DeliveryMode::Posting, this);

    // With no scene chosen there is nothing to cancel, so None has no tip yet.
    EXPECT_TRUE(model.data(model.index(0), Qt::ToolTipRole).toString().isEmpty());
    model.itemDoubleClicked(2);
    EXPECT_EQ(model.selectedItemIndex(), 2);
    EXPECT_TRUE(model.hasChosenScene());
    EXPECT_EQ(model.data(model.index(0), Qt::ToolTipRole).toString(), QStringLiteral("Double click to cancel the scene"));
    EXPECT_EQ(model.data(model.index(2), Qt::ToolTipRole).toString(), QStringLiteral("The scene have been selected"));
    EXPECT_EQ(model.data(model.index(1), Qt::ToolTipRole).toString(), QStringLiteral("Double click to select the scene"));
    model.itemDoubleClicked(0);
    EXPECT_EQ(model.selectedItemIndex(), 0);

    // All three rows are selected but the count posted is 2, because None can't be removed.
    model.selectionDidChange({0, 1, 2});
    center.removeObservers(this);

    // One notification for each of the two double clicks, the one on None included, and one for
    // the selection.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.at(0).name, QStringLiteral("FlashBackgroundApplayNotification"));
    EXPECT_EQ(seen.at(2).name, QStringLiteral("FlashBackgroundDidSelectNotification"));
    EXPECT_EQ(seen.at(2).userInfo.value(QStringLiteral("selectCount")).toInt(), 2);
}
