/*
 * Exercises a set of toolbar icons whose pictures the user can replace, from the shipped table
 * through to the zip handed to the book writer. Replacements are stored as PNG files named by icon
 * key in an "Icons" folder below the work folder, and zipIcons packs just those. Importing goes
 * the other way: loadConfig takes the pictures of a zip whose names match known keys. State is
 * kept in the work folder, so a second set opened on the same folder after saveConfig shows the
 * same replacements. Helpers produce one-colour test pictures in several formats.
 */
#include "book/ToolbarIconSet.h"
#include "platform/ZipArchive.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ZipEntryNames.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
// For "GIF" the colour and side are ignored, so a GIF from here can show that a file is accepted
// but not which colour it had.
QByteArray picture(const char *format, QColor color, int side = 16)
{
    // Qt reads GIF but does not write it: a one-pixel GIF of its own.
    if (qstrcmp(format, "GIF") == 0)
        return QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT and not ASSERT, because an ASSERT needs a function returning void.
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QString pictureFile(const QString &folder, const QString &name, const char *format, QColor color)
{
    const QString path = folder + QLatin1Char('/') + name;
    EXPECT_TRUE(TestFiles::write(path, picture(format, color)));
    return path;
}

QColor colourOfPng(const QByteArray &png)
{
    QImage image;
    EXPECT_TRUE(image.loadFromData(png, "PNG"));
    // One corner pixel is enough, as the pictures checked here are filled with a single colour.
    return image.pixelColor(0, 0);
}
} // namespace

TEST(ToolbarIconSetTest, TheShippedTableNamesTheViewersIconsEachWithADefaultPicture)
{
    const ToolbarIconSet set(TestEnvironment::makeScratchFolder(QStringLiteral("icons")));
    ASSERT_GE(set.icons().size(), 20);
    // The viewer's own script is the reference: a key missing there would name an icon the viewer
    // cannot draw.
    const QString viewer = QString::fromUtf8(
        TestFiles::read(ToolbarIconSet::resourceFolder() + QStringLiteral("/../../AppFiles/TmplData/mobile/Flip/javascript/icons.js")));
    ASSERT_FALSE(viewer.isEmpty());
    // The pattern accepts a key with or without quotes, since a JavaScript name such as zoom-in
    // must be quoted while print need not be. The key is escaped so that its characters are
    // matched literally.
    for (int row = 0; row < set.icons().size(); ++row) {
        const ToolbarIconSet::Icon &icon = set.icons().at(row);
        EXPECT_FALSE(icon.title().isEmpty()) << qPrintable(icon.key);
        EXPECT_FALSE(icon.desc().isEmpty()) << qPrintable(icon.key);
        // The key is a drawing the viewer knows, and its default picture reads.
        EXPECT_TRUE(viewer.contains(QRegularExpression(QStringLiteral("'?%1'?: \\[").arg(QRegularExpression::escape(icon.key)))))
            << qPrintable(icon.key);
        QImageReader reader(set.defaultPicture(row));
        EXPECT_TRUE(reader.canRead()) << qPrintable(icon.key);
        // Nothing has been replaced in a fresh folder, so the shown picture falls back to the
        // default one.
        EXPECT_TRUE(set.customPicture(row).isEmpty());
        EXPECT_EQ(set.shownPicture(row), set.defaultPicture(row));
    }
}

TEST(ToolbarIconSetTest, TheZipHoldsOnlyTheReplacedPicturesAsPngUnderTheirKeys)
{
    const QString sources = TestEnvironment::makeScratchFolder(QStringLiteral("sources"));
    const QString work = TestEnvironment::makeScratchFolder(QStringLiteral("work"));
    ToolbarIconSet set(work);
    // Rows are looked up by key, so the test survives a reordered table. The checks below stop it
    // before a negative row could be used as an index.
    const int zoom = set.rowOf(QStringLiteral("zoom-in"));
    const int search = set.rowOf(QStringLiteral("search"));
    const int print = set.rowOf(QStringLiteral("print"));
    ASSERT_GE(zoom, 0);
    ASSERT_GE(search, 0);
    ASSERT_GE(print, 0);

    EXPECT_TRUE(set.zipIcons().isEmpty()) << "nothing replaced, nothing to hand back";

    // Three source formats are used, so that the PNG names and contents further down prove a
    // conversion and not a plain copy.
    ASSERT_TRUE(set.setPicture(zoom, pictureFile(sources, QStringLiteral("red.jpg"), "JPEG", Qt::red)));
    ASSERT_TRUE(set.setPicture(search, pictureFile(sources, QStringLiteral("blue.png"), "PNG", Qt::blue)));
    ASSERT_TRUE(set.setPicture(print, pictureFile(sources, QStringLiteral("green.bmp"), "BMP", Qt::green)));
    EXPECT_EQ(set.customPicture(zoom), work + QStringLiteral("/Icons/zoom-in.png"));
    EXPECT_EQ(set.shownPicture(zoom), set.customPicture(zoom));
    // Print is replaced and then reset, so it must be absent from the zip and from the Icons
    // folder.
    set.setDefault(print);
    EXPECT_TRUE(set.customPicture(print).isEmpty());

    const QString zip = set.zipIcons();
    ASSERT_FALSE(zip.isEmpty());
    EXPECT_EQ(QFileInfo(zip).absolutePath(), QFileInfo(work).absoluteFilePath());
    // The names are expected in alphabetical order, although zoom-in was set before search.
    EXPECT_EQ(zipEntryNames(zip), (QStringList{QStringLiteral("search.png"), QStringLiteral("zoom-in.png")}));
    const ZipArchive archive = ZipArchive::openFile(zip);
    // The JPEG went in as a PNG of the same picture.
    const QByteArray zoomPng = archive.read(QStringLiteral("zoom-in.png")).value_or(QByteArray());
    ASSERT_TRUE(zoomPng.startsWith("\x89PNG"));
    // JPEG is lossy, so pure red may come back slightly changed: a red value of 248 still passes,
    // 247 does not.
    EXPECT_LT(qAbs(colourOfPng(zoomPng).red() - 255), 8);
    EXPECT_FALSE(QFile::exists(work + QStringLiteral("/Icons/print.png"))) << "the reset picture left the folder";

    // The book writer takes the same pictures, and only those.
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
    // The returned keys are the entry names without ".png", while the files written to the book
    // folder keep the extension.
    EXPECT_EQ(ToolbarIconSet::writePicturesOfZip(zip, book), (QStringList{QStringLiteral("search"), QStringLiteral("zoom-in")}));
    EXPECT_EQ(ToolbarIconSet::keysOfZip(zip), (QStringList{QStringLiteral("search"), QStringLiteral("zoom-in")}));
    EXPECT_EQ(TestFiles::tree(book), (QSet<QString>{QStringLiteral("search.png"), QStringLiteral("zoom-in.png")}));
}

TEST(ToolbarIconSetTest, PicturesOfEveryReadableKindAreTakenAndOthersRefusedByName)
{
    const QString sources = TestEnvironment::makeScratchFolder(QStringLiteral("kinds"));
    ToolbarIconSet set(TestEnvironment::makeScratchFolder(QStringLiteral("work")));
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    // Icon files come through Qt's image plug-ins.
    ASSERT_TRUE(writable.contains("ico"));
    ASSERT_TRUE(writable.contains("icns"));
    const struct {
        const char *name;
        const char *format;
    } kinds[] = {{"a.png", "PNG"}, {"a.jpeg", "JPEG"}, {"a.gif", "GIF"}, {"a.bmp", "BMP"}, {"a.ico", "ICO"}, {"a.icns", "ICNS"}};
    // Each picture goes to row 0 and replaces the one before. Whatever the source format, the
    // stored file must start with the PNG signature.
    for (const auto &kind : kinds) {
        QString refusal;
        EXPECT_TRUE(set.setPicture(0, pictureFile(sources, QString::fromLatin1(kind.name), kind.format, Qt::magenta), &refusal))
            << kind.name << qPrintable(refusal);
        EXPECT_TRUE(TestFiles::read(set.customPicture(0)).startsWith("\x89PNG")) << kind.name;
    }

    const QString fake = sources + QStringLiteral("/not-a-picture.png");
    ASSERT_TRUE(TestFiles::write(fake, "just text"));
    const QString before = set.customPicture(0);
    // One path holds text under a .png name and the other has no file. Both are refused, and the
    // message has to contain the path so that the user can tell which file was meant.
    for (const QString &path : {fake, sources + QStringLiteral("/missing.png")}) {
        QString refusal;
        EXPECT_FALSE(set.setPicture(0, path, &refusal));
        EXPECT_TRUE(refusal.contains(path)) << qPrintable(refusal);
    }
    EXPECT_EQ(set.customPicture(0), before) << "a refused file changes nothing";
}

TEST(ToolbarIconSetTest, ImportedZipsGiveTheirKnownPicturesAndTheStateOutlivesTheEditor)
{
    const QString work = TestEnvironment::makeScratchFolder(QStringLiteral("work"));
    const QString zip = TestEnvironment::makeScratchFolder(QStringLiteral("zip")) + QStringLiteral("/set.zip");
    // Each entry covers one rule. "deep/er/Home.GIF" must reach the icon "home" despite its
    // folders, capital letter and format. "share.png" is a plain match, "stranger.png" has no
    // icon, and "print.png" has a known name but unreadable content.
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("deep/er/Home.GIF"), picture("GIF", Qt::yellow)},
                                             {QStringLiteral("share.png"), picture("PNG", Qt::cyan)},
                                             {QStringLiteral("stranger.png"), picture("PNG", Qt::black)},
                                             {QStringLiteral("print.png"), QByteArray("not a picture")}},
                                         zip));
    {
        ToolbarIconSet set(work);
        set.loadConfig(zip);
        EXPECT_FALSE(set.customPicture(set.rowOf(QStringLiteral("home"))).isEmpty());
        EXPECT_FALSE(set.customPicture(set.rowOf(QStringLiteral("share"))).isEmpty());
        EXPECT_TRUE(set.customPicture(set.rowOf(QStringLiteral("print"))).isEmpty());
        EXPECT_FALSE(TestFiles::tree(work).contains(QStringLiteral("Icons/stranger.png")));
        // Reset after the import, so the next set must remember the reset and not bring the
        // picture back from the zip.
        set.setDefault(set.rowOf(QStringLiteral("share")));
        ASSERT_TRUE(set.saveConfig());
    }
    // The next opening, with no value, shows the same state.
    ToolbarIconSet again(work);
    again.loadConfig(QString());
    EXPECT_FALSE(again.customPicture(again.rowOf(QStringLiteral("home"))).isEmpty());
    EXPECT_TRUE(again.customPicture(again.rowOf(QStringLiteral("share"))).isEmpty());
    // Home is the one replacement left, and it is packed as PNG under its lower-case key although
    // it arrived as "Home.GIF".
    EXPECT_EQ(zipEntryNames(again.zipIcons()), QStringList{QStringLiteral("home.png")});

    EXPECT_FALSE(again.loadZip(work + QStringLiteral("/no-such.zip")));
}
