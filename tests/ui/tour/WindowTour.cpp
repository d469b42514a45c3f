// The window tour: opens each window of the program with sample content on a
// real X server and saves a picture of it, for people to look at.
//   ui_tour <picture folder> [--shard K/N] [--language CODE [--check-texts] [--check-fit]] [name...]
// Every stop when no name is given; with --shard, only every N-th stop from
// the K-th (1-based), so a long tour can run as several tests side by side.
// With --language the program speaks that interface language; --check-texts
// then also fails on any text a window shows that is not from that
// language's string table; --check-fit fails on a label or button whose text
// is cut off, in that language and in every other language of the Language
// menu (the same windows given the other tables' texts).
// Run it under scripts/with-xvfb. It fails when a window cannot be opened or its
// picture comes out blank.
#include "ShownTexts.h"
#include "TextFitCheck.h"
#include "TourStop.h"

#include "core/AppLanguage.h"
#include "core/AppUtility.h"
#include "core/LanguageTable.h"
#include "core/QtTranslation.h"
#include "core/StringTableFolder.h"
#include "output/PluginBundle.h"
#include "output/PluginStrings.h"
#include "output/VoiceAttributes.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QXmlStreamReader>

#include <cstdio>
#include <set>

namespace {
// The windows a stop put on screen, as one rectangle of the screen.
QRect shownArea()
{
    QRect area;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            area = area.united(window->frameGeometry());
    }
    return area;
}

// A picture of one flat colour shows nothing of the window.
bool isBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

// Lets the windows lay out, load what they show and paint.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 400)
        QTest::qWait(50);
}

// A picture of the windows on screen, once they have painted: on a loaded
// machine the first paint can come well after the window was exposed.
QImage pictureOfShownWindows()
{
    QElapsedTimer timer;
    timer.start();
    QImage picture;
    do {
        settle();
        const QRect area = shownArea();
        picture = QGuiApplication::primaryScreen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .toImage();
    } while (isBlank(picture) && timer.elapsed() < 20000);
    return picture;
}

// The first window on screen: the one to wait for.
QWidget *firstShownWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            return window;
    }
    return nullptr;
}

// These stops show the shared controls with sample captions of the tour's
// own; the program's windows that use them are checked at their own stops.
const std::set<QString> kToursOwnTexts = {QStringLiteral("controls-gallery")};

// The sub-folder names of a resource folder: names that come from data.
QStringList folderNames(const QString &relative, int depth = 1)
{
    QStringList names;
    const QDir folder(AppPaths::resourcePath(relative));
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        names.append(name);
        if (depth > 1)
            names += folderNames(relative + QLatin1Char('/') + name, depth - 1);
    }
    return names;
}

// The texts a template brings for its settings: their titles, descriptions
// and the names and values of their choices (the template's, in its own
// words; a simple-mode switch is titled with its first value).
QStringList templateTexts()
{
    static const QStringList elements = {QStringLiteral("title"), QStringLiteral("aTitle"), QStringLiteral("desc"),
                                         QStringLiteral("valueLableSource"), QStringLiteral("valueSource")};
    QStringList texts;
    const QString templates = AppPaths::resourcePath(QStringLiteral("AppFiles/Templates"));
    for (const QString &name : QDir(templates).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(templates + QLatin1Char('/') + name + QStringLiteral("/flashTemplate.xml"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader reader(&file);
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement() || !elements.contains(reader.name().toString()))
                continue;
            const bool choices = reader.name().endsWith(QLatin1String("Source"));
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            texts += choices ? text.split(QLatin1Char(',')) : QStringList{text};
        }
    }
    return texts;
}

// The names of the book languages the program ships ("English", "Deutsch"):
// the books' own, shown as they are.
QStringList bookLanguageNames()
{
    QStringList names;
    const QString folder = AppPaths::resourcePath(QStringLiteral("AppFiles/lang/value"));
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader reader(&file);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("name")) {
                names.append(reader.attributes().value(QLatin1String("display")).toString());
                names.append(reader.readElementText());
            }
        }
    }
    return names;
}

// Names the windows show that come from data, not from the program's texts.
QStringList namesFromData()
{
    QStringList names = {AppPaths::appName().trimmed()};
    for (int row = 0; row < LanguageTable::rowCount; ++row)
        names.append(LanguageTable::appLanguageFullName(row));
    names += folderNames(QStringLiteral("AppFiles/Templates"));
    names += folderNames(QStringLiteral("AppFiles/Styles"), 2);
    names += folderNames(QStringLiteral("AppFiles/scenes"));
    names += templateTexts();
    names += bookLanguageNames();
    names += AppUtility::detectMobileTemplateName();
    // The speech engine's voices, by name and as the narration window lists them.
    for (const VoiceAttributes &voice : VoiceAttributes::installedVoices())
        names += {voice.name(), QStringLiteral("%1(%2)").arg(voice.name(), voice.locale())};
    // What the tour's samples are called: the manuals, readers, services and
    // the languages of a sample book.
    names += {QStringLiteral("libtasn1"), QStringLiteral("Libtasn1"), QStringLiteral("maria.keller"),
              QStringLiteral("tom"), QStringLiteral("reader-with-a-longer-name"), QStringLiteral("Español"),
              QStringLiteral("WordPress"), QStringLiteral("Joomla"), QStringLiteral("Drupal"),
              // The stand-in service's answer, shown in the service's own words.
              QStringLiteral("The book address is not a web address.")};
    names.removeAll(QString());
    return names;
}

// The program's string table of a language, with the tables of the shipped
// widgets, whose settings windows speak through their own.
QHash<QString, QString> tablesOfTheLanguage(const QString &code)
{
    QHash<QString, QString> texts =
        StringTableFolder(AppPaths::resourcesFolder()).table(code).value_or(QHash<QString, QString>());
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    // The first entry is the "no widget" choice, without a bundle.
    for (qsizetype i = 1; i < bundles.size(); ++i)
        texts.insert(PluginStrings(bundles.at(i).bgPath(), code).table());
    return texts;
}

// The texts of the windows on screen that are not from the string tables of
// the process's language, each as "where: text".
QStringList textsNotFromTheTable()
{
    static const TableTextCheck check(tablesOfTheLanguage(AppLanguage::languageCodeOrEnglish()), namesFromData());
    QStringList faults;
    for (const ShownText &shown : ShownTexts::ofShownWindows()) {
        const QString fault = shown.where + QStringLiteral(": \"") + shown.text + QLatin1Char('"');
        if (!check.isFromTable(shown.text) && !faults.contains(fault))
            faults.append(fault);
    }
    return faults;
}

// The texts of the windows on screen that are cut off, in the process's
// language or in another of the menu's, each as "code: where: text".
QStringList textsCutOff()
{
    static const TextFitCheck check = [] {
        const QString shown = AppLanguage::languageCodeOrEnglish();
        QHash<QString, QHash<QString, QString>> others;
        for (int row = 0; row < LanguageTable::rowCount; ++row) {
            const QString code = LanguageTable::appLanguageCodeInMAC(row);
            if (code != shown)
                others.insert(code, tablesOfTheLanguage(code));
        }
        return TextFitCheck(tablesOfTheLanguage(shown), others);
    }();
    return check.faultsOfShownWindows();
}

struct Checks
{
    bool texts = false;
    bool fit = false;
};

bool visit(const TourStop &stop, const QDir &folder, Checks checks)
{
    std::unique_ptr<QObject> opened = stop.open();
    if (auto *window = qobject_cast<QWidget *>(opened.get()); window && !window->isVisible())
        window->show();
    QWidget *window = firstShownWindow();
    if (!opened || !window) {
        std::fprintf(stderr, "ui_tour: %s: no window\n", qPrintable(stop.name));
        return false;
    }
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "ui_tour: %s: the window was never shown\n", qPrintable(stop.name));
        return false;
    }
    const QImage picture = pictureOfShownWindows();
    bool textsFromTable = true;
    if (checks.texts && !kToursOwnTexts.count(stop.name)) {
        for (const QString &fault : textsNotFromTheTable()) {
            std::fprintf(stderr, "ui_tour: %s: not from the string table: %s\n", qPrintable(stop.name), qPrintable(fault));
            textsFromTable = false;
        }
    }
    // Last: it leaves the windows speaking another language.
    if (checks.fit && !kToursOwnTexts.count(stop.name)) {
        for (const QString &fault : textsCutOff()) {
            std::fprintf(stderr, "ui_tour: %s: %s\n", qPrintable(stop.name), qPrintable(fault));
            textsFromTable = false;
        }
    }
    opened.reset();
    QApplication::processEvents();
    const QString file = folder.filePath(stop.name + QStringLiteral(".png"));
    if (isBlank(picture) || !picture.save(file)) {
        std::fprintf(stderr, "ui_tour: %s: no picture\n", qPrintable(stop.name));
        return false;
    }
    std::printf("ui_tour: %s: %dx%d -> %s\n", qPrintable(stop.name), picture.width(), picture.height(),
                qPrintable(file));
    return textsFromTable;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_tour <picture folder> [--shard K/N] [--language CODE [--check-texts] [--check-fit]] [name...]\n");
        return 2;
    }
    TestEnvironment::setUp();
    // The language is the process's from the start, as the command line makes it for the program.
    Checks checks;
    for (int i = 2; i < argc; ++i) {
        if (qstrcmp(argv[i], "--language") == 0 && i + 1 < argc)
            AppLanguage::setDefaultLanguageCode(QString::fromLocal8Bit(argv[i + 1]));
        checks.texts = checks.texts || qstrcmp(argv[i], "--check-texts") == 0;
        checks.fit = checks.fit || qstrcmp(argv[i], "--check-fit") == 0;
    }
    // The preview pane's web engine runs as root only without its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    int failures = 0;
    {
        QApplication app(argc, argv);
        QtTranslation::install(AppLanguage::languageCodeOrEnglish());
        QApplication::setLayoutDirection(AppLanguage::layoutDirection(AppLanguage::languageCodeOrEnglish()));
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        const QDir folder(QString::fromLocal8Bit(argv[1]));
        if (!folder.mkpath(QStringLiteral("."))) {
            std::fprintf(stderr, "ui_tour: cannot make %s\n", argv[1]);
            return 2;
        }
        std::set<QString> wanted;
        int shard = 0;
        int shardCount = 1;
        for (int i = 2; i < argc; ++i) {
            const QString argument = QString::fromLocal8Bit(argv[i]);
            if (argument == QStringLiteral("--shard") && i + 1 < argc) {
                const QStringList parts = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('/'));
                shard = parts.value(0).toInt() - 1;
                shardCount = parts.value(1).toInt();
                if (parts.size() != 2 || shardCount < 1 || shard < 0 || shard >= shardCount) {
                    std::fprintf(stderr, "ui_tour: --shard wants K/N with 1 <= K <= N\n");
                    return 2;
                }
                continue;
            }
            if (argument == QStringLiteral("--language")) {
                ++i;
                continue;
            }
            if (argument == QStringLiteral("--check-texts") || argument == QStringLiteral("--check-fit"))
                continue;
            wanted.insert(argument);
        }
        const std::vector<TourStop> &stops = TourStops::all();
        for (std::size_t index = 0; index < stops.size(); ++index) {
            const TourStop &stop = stops[index];
            if (int(index % std::size_t(shardCount)) != shard)
                continue;
            if (!wanted.empty() && !wanted.count(stop.name))
                continue;
            if (!visit(stop, folder, checks))
                ++failures;
        }
    }
    TestEnvironment::tearDown();
    return failures == 0 ? 0 : 1;
}
