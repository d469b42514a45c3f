// The window tour: opens each window of the program with sample content on a
// real X server and saves a picture of it, for people to look at.
//   ui_tour <picture folder> [--shard K/N] [name...]
// Every stop when no name is given; with --shard, only every N-th stop from
// the K-th (1-based), so a long tour can run as several tests side by side.
// Run it under scripts/with-xvfb. It fails when a window cannot be opened or its
// picture comes out blank.
#include "TourStop.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>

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

bool visit(const TourStop &stop, const QDir &folder)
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
    opened.reset();
    QApplication::processEvents();
    const QString file = folder.filePath(stop.name + QStringLiteral(".png"));
    if (isBlank(picture) || !picture.save(file)) {
        std::fprintf(stderr, "ui_tour: %s: no picture\n", qPrintable(stop.name));
        return false;
    }
    std::printf("ui_tour: %s: %dx%d -> %s\n", qPrintable(stop.name), picture.width(), picture.height(),
                qPrintable(file));
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_tour <picture folder> [--shard K/N] [name...]\n");
        return 2;
    }
    TestEnvironment::setUp();
    // The preview pane's web engine runs as root only without its sandbox.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    int failures = 0;
    {
        QApplication app(argc, argv);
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
            wanted.insert(argument);
        }
        const std::vector<TourStop> &stops = TourStops::all();
        for (std::size_t index = 0; index < stops.size(); ++index) {
            const TourStop &stop = stops[index];
            if (int(index % std::size_t(shardCount)) != shard)
                continue;
            if (!wanted.empty() && !wanted.count(stop.name))
                continue;
            if (!visit(stop, folder))
                ++failures;
        }
    }
    TestEnvironment::tearDown();
    return failures == 0 ? 0 : 1;
}
