#include "book/FlashTemlPreloaderItem.h"
#include "core/AppUtility.h"
#include "support/ItemNames.h"
#include "support/ResourceFolderOverride.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// A preloader movie, with its preview beside it when `withShot`.
void addPreloader(const QString &folder, const QString &name, bool withShot,
                  const QString &swfExtension = QStringLiteral("swf"))
{
    ASSERT_TRUE(TestFiles::write(folder + QLatin1Char('/') + name + QLatin1Char('.') + swfExtension, "FWS"));
    if (withShot) {
        ASSERT_TRUE(TestFiles::write(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "png"));
    }
}
} // namespace

TEST(FlashTemlPreloaderItemTest, ShippedNamesWinOverTheUsersAndTheExtraFolder)
{
    const QString resources = TestEnvironment::makeScratchFolder(QStringLiteral("resources"));
    const QString shipped = resources + QStringLiteral("/dataFiles/Preloaders");
    const QString user = AppUtility::userAppResourcePath(QStringLiteral("dataFiles/Preloaders"));
    const QString extra = TestEnvironment::makeScratchFolder(QStringLiteral("extra"));
    // Movies left here by an earlier run would add entries and shift the indexes checked below.
    QDir(user).removeRecursively();
    addPreloader(shipped, QStringLiteral("Default"), true);
    addPreloader(shipped, QStringLiteral("Hidden"), false); // no preview: takes the name, gives no entry
    // The subfolder and the upper-case extension show that the search goes below the top folder
    // and accepts SWF as well as swf.
    addPreloader(shipped + QStringLiteral("/more"), QStringLiteral("Spin"), true, QStringLiteral("SWF"));
    addPreloader(user, QStringLiteral("Default"), true);
    addPreloader(user, QStringLiteral("Hidden"), true);
    addPreloader(user, QStringLiteral("Mine"), true);
    addPreloader(extra, QStringLiteral("Mine"), true);
    addPreloader(extra, QStringLiteral("Bars"), true);
    // Held in a named variable so that it lives to the end of the test; an unnamed temporary would
    // be destroyed before collectPreloaders runs.
    const ResourceFolderOverride override(resources);

    QList<FlashTemlPreloaderItem> list;
    FlashTemlPreloaderItem kept;
    // An entry already in the list has to survive, since collectPreloaders appends; it also moves
    // Default to index 1.
    kept.setPrlName(QStringLiteral("Kept"));
    list.append(kept);
    FlashTemlPreloaderItem::collectPreloaders(extra, list);

    // The order is shipped, user, extra, and the first movie with a name claims it. The user's
    // Default and the extra Mine are therefore dropped, and so is the user's Hidden, although that
    // one has a preview.
    EXPECT_EQ(namesOf(list, &FlashTemlPreloaderItem::prlName),
              (QStringList{QStringLiteral("Kept"), QStringLiteral("Default"), QStringLiteral("Spin"),
                           QStringLiteral("Mine"), QStringLiteral("Bars")}));
    EXPECT_EQ(list.at(1).prlFile(), shipped + QStringLiteral("/Default.swf"));
    EXPECT_EQ(list.at(1).prlShot(), shipped + QStringLiteral("/Default.png"));
    EXPECT_EQ(list.at(2).prlFile(), shipped + QStringLiteral("/more/Spin.SWF"));
    EXPECT_EQ(list.at(3).prlFile(), QDir::cleanPath(user) + QStringLiteral("/Mine.swf"));

    // An empty name means Default, found here at index 1, and not simply the first entry. Other
    // names are compared with their case, so "bars" misses "Bars".
    EXPECT_EQ(FlashTemlPreloaderItem::preloaderNamed(QString(), list), 1);
    EXPECT_EQ(FlashTemlPreloaderItem::preloaderNamed(QStringLiteral("Bars"), list), 4);
    EXPECT_EQ(FlashTemlPreloaderItem::preloaderNamed(QStringLiteral("Hidden"), list), -1);
    EXPECT_EQ(FlashTemlPreloaderItem::preloaderNamed(QStringLiteral("bars"), list), -1);
}

TEST(FlashTemlPreloaderItemTest, NoFlashFilesGiveNoEntries)
{
    const ResourceFolderOverride override(TestEnvironment::makeScratchFolder(QStringLiteral("resources")));
    QDir(AppUtility::userAppResourcePath(QStringLiteral("dataFiles/Preloaders"))).removeRecursively();
    QList<FlashTemlPreloaderItem> list;
    FlashTemlPreloaderItem::collectPreloaders(QString(), list);
    EXPECT_TRUE(list.isEmpty());
    // With no entries even the empty name gives -1, so a caller has to test the result before
    // using it as an index.
    EXPECT_EQ(FlashTemlPreloaderItem::preloaderNamed(QString(), list), -1);
}
