/*
 * Saves scenes as package folders, reads them back and fills the preview page.
 * SceneObject::saveSceneObjs writes Meta.xml and gathers the item files in Resources,
 * ScenePreviewPage::writeShot adds shot.jpg, and loadSceneObjsFromPath turns the folder into items
 * again. Reading tells two failures apart: a missing Meta.xml gives no value, a malformed one an
 * empty list. The preview test needs no package, since it works on item paths and a template
 * string alone.
 */
#include "output/SceneObject.h"
#include "output/ScenePreviewPage.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Takes plain ints so that a test can pass values no named layer or position stands for, such as
// layer 3 or layouts 7, 9 and -1.
SceneObject item(const QString &file, int layer, int layout)
{
    SceneObject object;
    object.setFile(file);
    object.setLayerIndex(layer);
    object.setLayoutIndex(layout);
    return object;
}

// GoogleTest builds a new fixture object for each test, so both folders are requested anew each
// time. Sources and package are kept apart: a file found in the package must have been copied
// there.
class SceneObjectTest : public ::testing::Test
{
protected:
    QString sources = TestEnvironment::makeScratchFolder(QStringLiteral("scene-sources"));
    QString package = TestEnvironment::makeScratchFolder(QStringLiteral("scene-package"));

    // Writes a source file and returns its full path. EXPECT is used because the ASSERT macros
    // return without a value and do not compile in a function that returns one.
    QString source(const QString &name, const QByteArray &data = "picture")
    {
        const QString path = sources + QLatin1Char('/') + name;
        EXPECT_TRUE(TestFiles::write(path, data));
        return path;
    }
    QString inPackage(const QString &relative) const { return package + QLatin1Char('/') + relative; }
};
} // namespace

TEST_F(SceneObjectTest, PackageRoundTripKeepsOrderLayersPlacesFilesAndPicture)
{
    // The layers are mixed on purpose. Background items are saved first, then foreground ones,
    // each group in its given order, so front, sky, tree, stars comes back as sky, stars, front,
    // tree. Layer 3 is stored as foreground, and layouts 7 and -1 as "Scale to Fit".
    const QList<SceneObject> written = {
        item(source(QStringLiteral("front.png"), "front"), SceneObject::Foreground, SceneObject::TopRight),
        item(source(QStringLiteral("sky.svg"), "sky"), SceneObject::Background, SceneObject::ScaleToFit),
        item(source(QStringLiteral("tree.png"), "tree"), 3, 7),
        item(source(QStringLiteral("stars.swf"), "movie"), SceneObject::Background, -1),
    };
    SceneObject::saveSceneObjs(written, QStringLiteral("Garden <&>"), QStringLiteral("A description"), package);
    ASSERT_TRUE(ScenePreviewPage::writeShot(QImage(400, 200, QImage::Format_RGB32), package));

    const QByteArray meta = TestFiles::read(inPackage(QStringLiteral("Meta.xml")));
    ASSERT_TRUE(meta.startsWith("\xEF\xBB\xBF<Meta>"));
    EXPECT_FALSE(meta.contains('\n'));
    // mid(3) steps over the three bytes of the UTF-8 byte order mark. In the title "<" and "&" are
    // escaped while ">" stays as it is, which XML allows here.
    EXPECT_EQ(meta.mid(3),
              "<Meta><Info><Title>Garden &lt;&amp;></Title><Desc>A description</Desc></Info><Scenes><Ground>"
              "<Background><Item position=\"Scale to Fit\"><URL>sky.svg</URL></Item>"
              "<Item position=\"Scale to Fit\"><URL>stars.swf</URL></Item></Background>"
              "<Foreground><Item position=\"Top Right\"><URL>front.png</URL></Item>"
              "<Item position=\"Scale to Fit\"><URL>tree.png</URL></Item></Foreground></Ground></Scenes></Meta>");
    EXPECT_EQ(TestFiles::tree(package),
              (QSet<QString>{QStringLiteral("Meta.xml"), QStringLiteral("shot.jpg"), QStringLiteral("Resources/"),
                             QStringLiteral("Resources/front.png"), QStringLiteral("Resources/sky.svg"),
                             QStringLiteral("Resources/tree.png"), QStringLiteral("Resources/stars.swf")}));
    EXPECT_EQ(TestFiles::read(inPackage(QStringLiteral("Resources/tree.png"))), "tree");
    EXPECT_EQ(QImage(inPackage(QStringLiteral("shot.jpg"))).size(), QSize(180, 90));

    const auto read = SceneObject::loadSceneObjsFromPath(package);
    ASSERT_TRUE(read.has_value());
    const QString resources = inPackage(QStringLiteral("Resources/"));
    // These are the numbers the reader gives back: layer 0 is background and 1 foreground, layout
    // 1 is "Top Right" and 4 "Scale to Fit". The odd values 3, 7 and -1 are therefore not
    // restored. Files now point into the package, no longer at the sources.
    const QList<SceneObject> expected = {
        item(resources + QStringLiteral("sky.svg"), 0, 4), item(resources + QStringLiteral("stars.swf"), 0, 4),
        item(resources + QStringLiteral("front.png"), 1, 1), item(resources + QStringLiteral("tree.png"), 1, 4)};
    EXPECT_EQ(*read, expected);
    EXPECT_TRUE(read->at(1).isFlashOnly());
    EXPECT_EQ(SceneObject::sceneTitleFromPath(package), QStringLiteral("Garden <&>"));
    EXPECT_EQ(SceneObject::sceneDescFromPath(package), QStringLiteral("A description"));

    // Saving what was just read copies nothing and drops what no item names.
    ASSERT_TRUE(TestFiles::write(inPackage(QStringLiteral("Resources/old/left.png")), "old"));
    // The three items kept already name files inside Resources, so the save must not clear that
    // folder before it has secured them. front.png keeping its bytes proves this, while tree.png
    // and the whole old folder go.
    SceneObject::saveSceneObjs(read->mid(0, 3), QString(), QString(), package);
    EXPECT_FALSE(QFileInfo::exists(inPackage(QStringLiteral("Resources/tree.png"))));
    EXPECT_FALSE(QFileInfo::exists(inPackage(QStringLiteral("Resources/old"))));
    EXPECT_EQ(TestFiles::read(inPackage(QStringLiteral("Resources/front.png"))), "front");

    // No items: an empty Ground and an empty Resources folder.
    SceneObject::saveSceneObjs({}, QString(), QString(), package);
    EXPECT_TRUE(TestFiles::read(inPackage(QStringLiteral("Meta.xml"))).contains("<Scenes><Ground/></Scenes>"));
    EXPECT_TRUE(QDir(inPackage(QStringLiteral("Resources"))).isEmpty());
    // The list is empty but present, because Meta.xml still exists; without a value this
    // dereference would be invalid.
    EXPECT_TRUE(SceneObject::loadSceneObjsFromPath(package)->isEmpty());
}

TEST_F(SceneObjectTest, PictureTakesTheLongerSideOf180)
{
    struct Case
    {
        QSize picture, shot;
    };
    // The longer side becomes 180 and the other follows in proportion. 400x200 shrinks by 0.45 to
    // 180x90, and 90x60 is enlarged twofold to 180x120. For 2000x3 the height would be 0.27, so it
    // is held at 1 to keep a valid picture.
    for (const Case &c : {Case{{400, 200}, {180, 90}}, Case{{200, 400}, {90, 180}}, Case{{90, 60}, {180, 120}},
                          Case{{2000, 3}, {180, 1}}}) {
        SCOPED_TRACE(c.picture.width());
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(ScenePreviewPage::writeShot(picture, package));
        EXPECT_EQ(QImage(inPackage(QStringLiteral("shot.jpg"))).size(), c.shot);
    }
    // A null image has no size to scale, and the call reports failure.
    EXPECT_FALSE(ScenePreviewPage::writeShot(QImage(), package));
}

TEST_F(SceneObjectTest, ReaderTakesTheLastLevelsAndDropsItemsItCannotPlace)
{
    // files and layouts run in parallel: the same position in both describes one item that was
    // kept.
    struct Case
    {
        const char *name;
        QByteArray meta; // null: no Meta.xml at all
        QStringList files;     // expected file names, in order
        QList<int> layouts;
    };
    // Layout numbers are 1 for "Top Right", 2 for "Bottom Left" and 4 for "Scale to Fit". Position
    // names match by exact case, so "top left" becomes 4 and not 0. An unknown position keeps its
    // item, but an unusable file name drops it, and x.png is passed over because its element is
    // not an Item.
    const Case cases[] = {
        {"second Scenes wins",
         "<Meta><Scenes><Ground><Background><Item position=\"Top Left\"><URL>a.png</URL></Item></Background></Ground></Scenes>"
         "<Scenes><Ground><Foreground><Item position=\"Bottom Left\"><URL>b.png</URL></Item></Foreground></Ground></Scenes></Meta>",
         {QStringLiteral("b.png")}, {2}},
        {"unknown, other-case and missing positions are scaled",
         "<Meta><Scenes><Ground><Background><Item position=\"top left\"><URL>a.png</URL></Item>"
         "<Item><URL>b.png</URL></Item><Item position=\"Middle\"><URL>c.png</URL></Item></Background></Ground></Scenes></Meta>",
         {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")}, {4, 4, 4}},
        {"hostile and missing file names are dropped",
         "<Meta><Scenes><Ground><Background><Item position=\"Top Left\"><URL>../../etc/passwd</URL></Item>"
         "<Item position=\"Top Left\"><URL>/abs.png</URL></Item><Item position=\"Top Left\"><URL>..</URL></Item>"
         "<Item position=\"Top Left\"><URL></URL></Item><Item position=\"Top Left\"/>"
         "<Item position=\"Top Right\"><URL>ok.png</URL></Item><Other><URL>x.png</URL></Other></Background></Ground></Scenes></Meta>",
         {QStringLiteral("ok.png")}, {1}},
        {"malformed text gives an empty list", "<Meta><Scenes>", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round overwrites the same Meta.xml. No picture is written in this test, so items
        // must be read without their files being there.
        ASSERT_TRUE(TestFiles::write(inPackage(QStringLiteral("Meta.xml")), c.meta));
        const auto read = SceneObject::loadSceneObjsFromPath(package);
        ASSERT_TRUE(read.has_value());
        QStringList files;
        QList<int> layouts;
        for (const SceneObject &object : *read) {
            // The reader returns full paths, and each must lie below this package's Resources
            // folder.
            EXPECT_TRUE(object.file().startsWith(inPackage(QStringLiteral("Resources/"))));
            files.append(QFileInfo(object.file()).fileName());
            layouts.append(object.layoutIndex());
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(layouts, c.layouts);
    }
    // With the file gone there is no value at all, unlike the empty list for malformed text. The
    // title then falls back to the folder's name and the description to an empty string.
    QFile::remove(inPackage(QStringLiteral("Meta.xml")));
    EXPECT_FALSE(SceneObject::loadSceneObjsFromPath(package).has_value());
    EXPECT_EQ(SceneObject::sceneTitleFromPath(package), QFileInfo(package).fileName());
    EXPECT_EQ(SceneObject::sceneDescFromPath(package), QString());
}

TEST_F(SceneObjectTest, PreviewShowsTheLastItemOfEachSlotAndHidesEmptySlots)
{
    // A placeholder joins the slot, the layer letter B or F, and either style or src.
    const QString page = QStringLiteral("${topLeftB.style}|${topLeftB.src}|${topLeftF.style}|${scaleToFixB.style}|"
                                        "${scaleToFixB.src}|${bottomRightF.style}");
    // Both of the first two items fall in the top left background slot, where the later one wins.
    // Layout 9 is out of range and lands in the scaled slot.
    const QString html = ScenePreviewPage::html(
        page, {item(QStringLiteral("/p/one.png"), 0, 0), item(QStringLiteral("/p/two \"x\".png"), 0, 0),
               item(QStringLiteral("/p/sky.svg"), 0, 9)});
    // A filled slot gets an empty style and an empty one display:none. The path becomes a file URL
    // with the space as %20 and the quotes as %22, so a quote cannot end the attribute it is put
    // in.
    EXPECT_EQ(html, QStringLiteral("|file:///p/two%20%22x%22.png|display:none||file:///p/sky.svg|display:none"));
    EXPECT_FALSE(ScenePreviewPage::templateForHtml().isEmpty());
}
