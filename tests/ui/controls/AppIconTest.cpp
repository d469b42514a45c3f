/*
 * Checks the program's SVG icons from two sides: the drawings in the icon folder, and the way
 * AppIcon turns a name into one of them. Readability is measured by painting an icon on a light
 * and a dark ground and comparing pixel luminance with the ground; style is checked by streaming
 * the XML and collecting every fault as text. The drawings come from a folder listing, so a new
 * file is covered at once, while the names the windows use are a list kept by hand. The lookup
 * tests cover refused names and the order of set and theme, for which one of them swaps the
 * process-wide icon theme.
 */
#include "ui/controls/AppIcon.h"

#include "support/TestEnvironment.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {
// The set draws in a mid grey and one accent, both chosen to stand out by at
// least 3:1 from a light and from a dark window ground.
const QColor kLightGround(0xf5, 0xf5, 0xf5);
const QColor kDarkGround(0x2b, 0x2b, 0x2b);
constexpr double kMinimumContrast = 3.0;
const int kSizes[] = {16, 24, 32};

// Turns an sRGB channel in 0..1 into linear light, as luminance may only be summed from linear
// values. Very dark values lie on a straight line, the rest on a power curve: 0x80 is 0.502 and
// gives about 0.216.
double linearChannel(double value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so black gives 0, white gives 1 and a grey gives just its linear
// channel value.
double relativeLuminance(const QColor &color)
{
    return 0.2126 * linearChannel(color.redF()) + 0.7152 * linearChannel(color.greenF())
           + 0.0722 * linearChannel(color.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    // The lighter colour goes on top whichever argument it is, so the result is the same both ways
    // round and never below 1. The 0.05 also keeps the division defined for black: white on black
    // is 1.05 / 0.05 = 21.
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage drawnOn(const QIcon &icon, int size, const QColor &ground)
{
    // An opaque canvas makes the ground show through the icon's transparent parts and blend with
    // its soft edges, so the pixels read later are the colours a user would see.
    QImage canvas(size, size, QImage::Format_RGB32);
    canvas.fill(ground);
    QPainter painter(&canvas);
    // The ratio of 1.0 asks for one image pixel per unit, so the result does not depend on the
    // screen the test runs on.
    painter.drawPixmap(0, 0, icon.pixmap(QSize(size, size), 1.0));
    return canvas;
}

// The contrast that the icon's strongest pixels reach against `ground` once
// drawn on it: that of the size/4-th strongest pixel, so that a lone speck
// cannot carry an icon whose lines are too faint to read.
double strongestContrast(const QIcon &icon, int size, const QColor &ground)
{
    const QImage canvas = drawnOn(icon, size, ground);
    std::vector<double> contrasts;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            contrasts.push_back(contrastRatio(canvas.pixelColor(x, y), ground));
    // Gives 4, 6 and 8 pixels for the sizes 16, 24 and 32. The size must be at least 4, or the
    // index below would fall before the first element.
    const auto counted = static_cast<std::size_t>(size / 4);
    // With std::greater the strongest contrasts come first, and only the place asked for is sure
    // to hold its sorted value. At 16 px that is the fourth strongest of 256.
    std::nth_element(contrasts.begin(), contrasts.begin() + counted - 1, contrasts.end(), std::greater<>());
    return contrasts[counted - 1];
}

QString iconFolder()
{
    return AppPaths::resourcePath(QStringLiteral("icons"));
}

QStringList setNames()
{
    // Icon names are the file names without the four characters of ".svg". A folder that is
    // missing or has no drawings gives an empty list, which callers must not take for success.
    QStringList names;
    for (const QString &file : QDir(iconFolder()).entryList({QStringLiteral("*.svg")}, QDir::Files))
        names << file.chopped(4);
    return names;
}

// What keeps the set one style that Qt's renderer shows whole: a 24 unit
// square, only plain shapes, the set's colours and stroke, no CSS, text,
// filters or masks, no editor metadata, small files.
QStringList styleFaults(const QString &path)
{
    // These are lists of what is allowed, so anything new is a fault until it is added here.
    // Elements such as <style>, <text> or <filter> fail simply by not being named.
    static const QSet<QString> shapes = {"svg", "g", "path", "circle", "ellipse", "rect", "line", "polyline", "polygon"};
    // Colours are compared as text and case counts: "#808080" passes, while "gray" or "#C96A1A" is
    // reported.
    static const QSet<QString> paints = {"none", "#808080", "#c96a1a", "#ffffff"};
    static const QSet<QString> shapeAttributes = {"d", "cx", "cy", "r", "rx", "ry", "x", "y", "width", "height",
                                                  "x1", "y1", "x2", "y2", "points", "fill", "stroke", "stroke-width",
                                                  "stroke-linecap", "stroke-linejoin"};
    QStringList faults;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    if (file.size() > 2048)
        faults << QStringLiteral("larger than 2 KiB");
    QXmlStreamReader xml(&file);
    bool atRoot = true;
    // A syntax error also makes atEnd() true, so malformed files leave the loop and are reported
    // by the hasError() check after it.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isComment() || xml.isProcessingInstruction() || xml.isDTD())
            faults << QStringLiteral("comment, DTD or processing instruction");
        if (!xml.isStartElement())
            continue;
        const QString element = xml.name().toString();
        if (!shapes.contains(element))
            faults << QStringLiteral("element <%1>").arg(element);
        // The local name alone would let an element of a foreign namespace pass as a shape, so the
        // namespace is checked separately.
        if (xml.namespaceUri() != QLatin1String("http://www.w3.org/2000/svg"))
            faults << QStringLiteral("<%1> outside the SVG namespace").arg(element);
        const QXmlStreamAttributes attributes = xml.attributes();
        if (atRoot) {
            atRoot = false;
            if (element != QLatin1String("svg") || attributes.value("viewBox") != QLatin1String("0 0 24 24")
                || attributes.value("width") != QLatin1String("24") || attributes.value("height") != QLatin1String("24"))
                faults << QStringLiteral("root is not a 24 by 24 <svg>");
            // The root is done here because it carries viewBox, which the attribute list for
            // shapes does not allow.
            continue;
        }
        for (const QXmlStreamAttribute &attribute : attributes) {
            // The qualified name keeps its prefix, so an attribute such as xlink:href cannot match
            // a plain name in the list.
            const QString name = attribute.qualifiedName().toString();
            if (!shapeAttributes.contains(name))
                faults << QStringLiteral("attribute %1 on <%2>").arg(name, element);
        }
        for (const char *paint : {"fill", "stroke"}) {
            // A missing paint is accepted, since SVG shapes can inherit it from their group; only
            // a value that is written out must be one of the set's. The same holds for
            // stroke-width below.
            if (attributes.hasAttribute(paint) && !paints.contains(attributes.value(paint).toString()))
                faults << QStringLiteral("%1 %2").arg(paint, attributes.value(paint));
        }
        if (attributes.hasAttribute("stroke-width") && attributes.value("stroke-width") != QLatin1String("2"))
            faults << QStringLiteral("stroke-width %1").arg(attributes.value("stroke-width"));
    }
    if (xml.hasError())
        faults << xml.errorString();
    return faults;
}

// Every picture the windows ask for by name, as they spell it.
const char *const kNamesInUse[] = {
    // Common actions
    "document-open", "document-save", "document-save-as", "folder-open", "list-add", "list-remove", "edit-delete",
    "go-previous", "go-next", "go-first", "go-last", "zoom-in", "zoom-out", "view-refresh", "process-stop",
    "media-playback-start", "media-playback-pause", "edit-find", "help-about", "preferences-system",
    "dialog-information", "dialog-warning", "dialog-error", "emblem-ok", "window-close", "upload", "network-server",
    "view-preview", "document-properties", "insert-image", "insert-link", "format-text", "audio-volume-high",
    "page-flip", "sorvanestudio",
    // Assistant, snapshot review, main window
    "recordManage", "AssistantMore", "imagePreview", "imageRetry", "imageReplace", "preview", "retry", "replace",
    "apply", "undo", "redo", "computer_logo", "mobile_logo", "RecentFileLogo", "bmkMoveUp", "bmkMoveDown",
    // Design panel, list editors, PDF preview, import
    "fontLogo", "securityLogo", "languageLogo", "addIconLogo", "preloadingLogo", "downloadLogo", "flashMenuLogo",
    "shareLinksIcon", "btn-normal", "btn-normal-hovered", "btn-normal-mouse", "btn-selected", "btn-selected-hovered",
    "btn-selected-mouse", "info-normal", "info-normal-hovered", "info-normal-mouse", "info-selected",
    "info-selected-hovered", "info-selected-mouse", "flashMenuAdd", "flashMenuEdit", "flashMenuRemove",
    "flashMenuClearAll", "flashMenuUp", "flashMenuDown", "pfRestore", "macro", "slBrose", "PreviewFirst",
    "PreviewPrevious", "PreviewNext", "PreviewLast", "import", "dwpNone", "dwpAuto", "dwpAll", "rmPage",
    // Batch window
    "batchConvert", "batchStop", "batchSceneSettings", "batchLanguageSetting", "batchTemplateSetting",
    "batchConvertSetting", "batchImportSetting",
    // Online windows, FTP, downloads
    "fewer_up", "more_down", "bkDisplay", "bkHide", "bkNew", "bkHot", "bkRefresh", "bkDelete", "bkGroups",
    "bkPrivate", "bkEdit", "none", "OCR_Logo", "downloadIcon", "Downloading", "DownloadFailed", "ftpStartUpload",
    "ftpStopUpload", "shortCut",
    // Start panel
    "ProjectPanelDemo", "ProjectPanelNew", "ProjectPanelRestore", "ProjectPanelOpen", "VisitProductHomePage",
};

// A throw-away icon theme that holds `names` as plain red squares; the
// previous theme comes back when it goes.
class RedTheme
{
public:
    // The initialisers store the current search paths and theme name before the body replaces
    // them. Each name is saved as a 16 by 16 PNG in the one folder the index lists.
    explicit RedTheme(const QStringList &names)
        : m_searchPaths(QIcon::themeSearchPaths())
        , m_themeName(QIcon::themeName())
    {
        const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("theme"));
        QDir(root).mkpath(QStringLiteral("svred/16x16"));
        QFile index(root + QStringLiteral("/svred/index.theme"));
        EXPECT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=svred\nDirectories=16x16\n\n[16x16]\nSize=16\nType=Fixed\n");
        // Closing flushes the index to disk before Qt is told to look for the theme there.
        index.close();
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(Qt::red);
        for (const QString &name : names)
            EXPECT_TRUE(red.save(root + QStringLiteral("/svred/16x16/%1.png").arg(name)));
        QIcon::setThemeSearchPaths({root});
        QIcon::setThemeName(QStringLiteral("svred"));
    }
    // The theme settings belong to the whole process, so without this later tests would go on
    // seeing the red squares.
    ~RedTheme()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
    }

private:
    QStringList m_searchPaths;
    QString m_themeName;
};

bool hasRedPixel(const QIcon &icon)
{
    // The size matches the theme's fixed 16 px, so the squares need no scaling that could alter
    // the pure red. That red is not among the paints allowed in the set, which makes it a sure
    // sign of the theme. A null icon has no pixels and gives false.
    const QImage image = icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                return true;
    return false;
}
} // namespace

TEST(AppIconSet, EveryIconLoadsAndReadsOnLightAndDarkGrounds)
{
    const QStringList names = setNames();
    // With no names the loop below would check nothing and still pass.
    ASSERT_FALSE(names.isEmpty()) << qPrintable(iconFolder());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QIcon icon = AppIcon::named(name);
        ASSERT_FALSE(icon.isNull());
        for (int size : kSizes) {
            // QIcon may return a pixmap smaller than requested, so the size is checked before the
            // contrast results are relied on.
            EXPECT_EQ(icon.pixmap(QSize(size, size), 1.0).size(), QSize(size, size));
            EXPECT_GE(strongestContrast(icon, size, kLightGround), kMinimumContrast) << "light, " << size << " px";
            EXPECT_GE(strongestContrast(icon, size, kDarkGround), kMinimumContrast) << "dark, " << size << " px";
        }
    }
}

TEST(AppIconSet, ContrastMeasureTellsFaintFromStrong)
{
    // The measure itself: a grey close to the ground fails, the set's grey passes.
    QImage faint(24, 24, QImage::Format_ARGB32);
    faint.fill(QColor(0xd0, 0xd0, 0xd0));
    QImage setGrey(24, 24, QImage::Format_ARGB32);
    setGrey.fill(QColor(0x80, 0x80, 0x80));
    // The faint grey reaches only about 1.4:1 on the light ground. The set's grey reaches about
    // 3.6:1 on both, as its luminance lies between those of the two grounds.
    EXPECT_LT(strongestContrast(QIcon(QPixmap::fromImage(faint)), 24, kLightGround), kMinimumContrast);
    EXPECT_GE(strongestContrast(QIcon(QPixmap::fromImage(setGrey)), 24, kLightGround), kMinimumContrast);
    EXPECT_GE(strongestContrast(QIcon(QPixmap::fromImage(setGrey)), 24, kDarkGround), kMinimumContrast);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
}

TEST(AppIconSet, EveryFileKeepsToTheSetsStyle)
{
    for (const QString &name : setNames()) {
        const QStringList faults = styleFaults(iconFolder() + QLatin1Char('/') + name + QStringLiteral(".svg"));
        // All faults of a file are joined into one message, so a single run shows everything there
        // is to correct in it.
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

TEST(AppIconSet, EveryNameTheWindowsUseHasAPictureInTheSet)
{
    // The canonical form resolves links and "..", so the comparison below is between real folders
    // and not between spellings of a path.
    const QString folder = QDir(iconFolder()).canonicalPath();
    for (const char *name : kNamesInUse) {
        const QString path = AppIcon::filePath(QString::fromLatin1(name));
        EXPECT_FALSE(path.isEmpty()) << name;
        EXPECT_EQ(QFileInfo(path).canonicalPath(), folder) << name;
    }
    // A shared picture is the very drawing of the name it stands for.
    EXPECT_EQ(AppIcon::filePath(QStringLiteral("flashMenuAdd")), AppIcon::filePath(QStringLiteral("list-add")));
    EXPECT_EQ(AppIcon::filePath(QStringLiteral("PreviewNext")), AppIcon::filePath(QStringLiteral("go-next")));
}

TEST(AppIconLookup, FilePathRefusesNamesThatLeaveTheSet)
{
    // Each of these would reach list-add.svg or a file outside the set if let through.
    const char *const refused[] = {"../icons/list-add", "icons/../list-add", "./list-add", ".list-add", "..",
                                   "/etc/passwd", "sub/list-add", ""};
    // Shows that the drawing exists, otherwise the refusals below could be due to a missing file.
    ASSERT_FALSE(AppIcon::filePath(QStringLiteral("list-add")).isEmpty());
    for (const char *name : refused)
        EXPECT_TRUE(AppIcon::filePath(QString::fromLatin1(name)).isEmpty()) << name;
}

TEST(AppIconLookup, OurSetComesBeforeTheThemeWhichFillsTheGaps)
{
    // The guard must live to the end of the test. One name is both in the set and in the theme,
    // the other only in the theme, so the colour tells which source answered.
    const RedTheme theme({QStringLiteral("list-add"), QStringLiteral("sv-theme-only")});

    EXPECT_FALSE(hasRedPixel(AppIcon::named(QStringLiteral("list-add"))));
    const QIcon themeOnly = AppIcon::named(QStringLiteral("sv-theme-only"));
    ASSERT_FALSE(themeOnly.isNull());
    EXPECT_TRUE(hasRedPixel(themeOnly));

    const QString unknown = QStringLiteral("sv-known-nowhere");
    // Rules out that an installed theme happens to know the name, which would make the null icon
    // below a wrong expectation.
    ASSERT_FALSE(QIcon::hasThemeIcon(unknown));
    EXPECT_TRUE(AppIcon::filePath(unknown).isEmpty());
    EXPECT_TRUE(AppIcon::named(unknown).isNull());
}
