/*
 * Takes scenes through naming, import, export and install. Names are tested first, because
 * importArchive and install both refuse the names that refusalOfName does. Import takes its name
 * from the archive or from a folder inside it, and whatever it refuses must leave nothing behind,
 * in the scenes folder or beside it. The last test sends a work folder through an archive and
 * back, then installs it over the result.
 */
#include "core/AppUtility.h"
#include "output/FlashScenes.h"
#include "output/ScenePackage.h"
#include "platform/ZipArchive.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// A minimal valid scene with one background item; its a.png is what the archives below put in
// Resources.
const QByteArray kScenePackageMeta = "<Meta><Info><Title>T</Title><Desc/></Info><Scenes><Ground><Background>"
                         "<Item position=\"Top Left\"><URL>a.png</URL></Item></Background></Ground></Scenes></Meta>";

class ScenePackageTest : public ::testing::Test
{
protected:
    QString archives = TestEnvironment::makeScratchFolder(QStringLiteral("scene-archives"));
    QString scenes = TestEnvironment::makeScratchFolder(QStringLiteral("user-scenes"));

    // Packs entries straight from memory, so a test can give an archive paths that no real folder
    // would yield, such as one climbing out with "..".
    QString archive(const QString &name, const QList<ZipArchive::MemoryEntry> &entries)
    {
        const QString path = archives + QLatin1Char('/') + name;
        EXPECT_TRUE(ZipArchive::writeEntries(entries, path));
        return path;
    }
};
} // namespace

TEST_F(ScenePackageTest, NamesThatCannotNameAUserSceneAreRefused)
{
    // A shipped scene's name is taken exactly; in other case it is free.
    const QList<FlashScenes> shipped =
        FlashScenes::loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    // Meadow must be among the shipped scenes, or its refusal below would prove nothing about
    // taken names.
    ASSERT_GE(FlashScenes::indexInScenes(shipped, QStringLiteral("Meadow")), 1);
    for (const char *refused : {"None", "..", ".", "", "a/b", "..\\up", "../x", ".hidden", "C:", "Meadow"}) {
        SCOPED_TRACE(refused);
        const auto refusal = ScenePackage::refusalOfName(QString::fromUtf8(refused));
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, QStringLiteral("Please rename the scene!"));
        EXPECT_FALSE(refusal->reason.isEmpty());
        // install has to check the name itself, before it touches the disk: a name such as ".."
        // joined to the scenes folder would reach its parent.
        EXPECT_FALSE(ScenePackage::install(scenes, scenes, QString::fromUtf8(refused)).has_value());
    }
    for (const char *accepted : {"none", "meadow", "My scene", "Snow New", "a.b"})
        EXPECT_FALSE(ScenePackage::refusalOfName(QString::fromUtf8(accepted)).has_value()) << accepted;
    // Nothing outside the scenes folder was made or removed.
    EXPECT_TRUE(QDir(scenes).isEmpty());
}

TEST_F(ScenePackageTest, ImportTakesTheArchivesNameOrItsInnerFolderAndStaysInside)
{
    // Meta.xml lies at the archive's root, so the scene is named after the archive without its
    // extension.
    const auto garden = ScenePackage::importArchive(
        archive(QStringLiteral("Garden.scp"), {{QStringLiteral("Meta.xml"), kScenePackageMeta}, {QStringLiteral("Resources/a.png"), "a"}}),
        scenes);
    ASSERT_EQ(garden, QStringLiteral("Garden"));
    EXPECT_EQ(TestFiles::read(scenes + QStringLiteral("/Garden/Resources/a.png")), "a");

    // This archive is also called Garden, but its Meta.xml lies one folder down. It unpacks below
    // the same Garden folder, while the scene takes the inner folder's name, Pond.
    const auto pond = ScenePackage::importArchive(
        archive(QStringLiteral("Garden.zip"),
                {{QStringLiteral("Pond/Meta.xml"), kScenePackageMeta}, {QStringLiteral("Pond/Resources/a.png"), "p"}}),
        scenes);
    ASSERT_EQ(pond, QStringLiteral("Pond"));
    EXPECT_EQ(TestFiles::read(scenes + QStringLiteral("/Garden/Pond/Resources/a.png")), "p");
    const QList<FlashScenes> catalogue =
        FlashScenes::loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(scenes));
    // The catalogue must find a scene nested one level deeper, or the import would report a scene
    // that cannot be chosen.
    EXPECT_GT(FlashScenes::indexInScenes(catalogue, QStringLiteral("Pond")), 0);

    struct Case
    {
        const char *archiveName;
        QList<ZipArchive::MemoryEntry> entries;
        const char *message;
    };
    // The first three fail by name: None, nothing usable before the extension, and an inner folder
    // called None in an archive whose own name is fine. The last two fail by content: a path that
    // climbs out, and no Meta.xml.
    const Case refused[] = {
        {"None.scp", {{QStringLiteral("Meta.xml"), kScenePackageMeta}}, "Please rename the scene!"},
        {".scp", {{QStringLiteral("Meta.xml"), kScenePackageMeta}}, "Please rename the scene!"},
        {"Inner.zip", {{QStringLiteral("None/Meta.xml"), kScenePackageMeta}}, "Please rename the scene!"},
        {"Climb.zip", {{QStringLiteral("../../escaped/Meta.xml"), kScenePackageMeta}}, "The scene could not be imported."},
        {"Empty.zip", {{QStringLiteral("readme.txt"), "no scene"}}, "The scene could not be imported."},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.archiveName);
        // Declared inside the loop so that no message is left over from the case before.
        ScenePackage::Refusal refusal;
        EXPECT_FALSE(ScenePackage::importArchive(archive(QString::fromUtf8(c.archiveName), c.entries), scenes, &refusal)
                         .has_value());
        EXPECT_EQ(refusal.message, QString::fromUtf8(c.message));
    }
    EXPECT_FALSE(QFileInfo::exists(scenes + QStringLiteral("/None")));
    // Inner is an acceptable name, so a folder of that name could have been made before the inner
    // one was refused; it must not remain.
    EXPECT_FALSE(QFileInfo::exists(scenes + QStringLiteral("/Inner")));
    // Unpacked in scenes/Climb, "../../escaped" would end up beside the scenes folder. The next
    // check looks beside the archives folder as well.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(scenes).dir().filePath(QStringLiteral("escaped"))));
    EXPECT_FALSE(QFileInfo::exists(archives + QStringLiteral("/../escaped")));
}

TEST_F(ScenePackageTest, ExportedPackageImportsAsTheSameScene)
{
    const QString work = TestEnvironment::makeScratchFolder(QStringLiteral("scene-work"));
    ASSERT_TRUE(TestFiles::writeTree(work, {{QStringLiteral("Meta.xml"), kScenePackageMeta},
                                            {QStringLiteral("Resources/a.png"), "a"},
                                            {QStringLiteral("shot.jpg"), "shot"},
                                            {QStringLiteral(".hidden"), "left out"}}));
    const QString file = archives + QStringLiteral("/Mine.scp");
    ASSERT_TRUE(ScenePackage::exportArchive(work, file));
    ASSERT_EQ(ScenePackage::importArchive(file, scenes), QStringLiteral("Mine"));
    // The whole content is compared, names and bytes, so .hidden must have been left out.
    EXPECT_EQ(TestFiles::contents(scenes + QStringLiteral("/Mine")),
              (QMap<QString, QByteArray>{{QStringLiteral("Meta.xml"), kScenePackageMeta},
                                         {QStringLiteral("Resources/a.png"), "a"},
                                         {QStringLiteral("shot.jpg"), "shot"}}));

    // Installing a made scene replaces the folder of that name.
    ASSERT_TRUE(TestFiles::write(scenes + QStringLiteral("/Mine/stale.txt"), "old"));
    // This time the scene comes from the folder, not an archive, and .hidden is still left out.
    // install returns the full path of the new folder, while importArchive returns the scene's
    // name.
    const auto installed = ScenePackage::install(work, scenes, QStringLiteral("Mine"));
    ASSERT_EQ(installed, scenes + QStringLiteral("/Mine"));
    EXPECT_FALSE(QFileInfo::exists(scenes + QStringLiteral("/Mine/stale.txt")));
    EXPECT_FALSE(QFileInfo::exists(scenes + QStringLiteral("/Mine/.hidden")));
    EXPECT_EQ(TestFiles::read(scenes + QStringLiteral("/Mine/Resources/a.png")), "a");
}
