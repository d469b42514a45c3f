#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Sample content for the tour's windows, taken from a real manual.
class TourSamples
{
public:
    // A PDF every machine that builds the program has (a package's manual).
    static QString manualPdf();
    // The first `count` pages of the manual, `width` pixels wide.
    static QList<QImage> manualPages(int count, int width);
    // The program as it starts (the application delegate's start-up, with its
    // demo book) in a window of `size`, showing `pages` instead of the demo's
    // when given.
    static std::unique_ptr<QObject> openProgram(const QSize &size, const std::optional<QStringList> &pages);
    // The program, in a window of `size`, after the user opened a book
    // written from the manual's first `pageCount` pages.
    static std::unique_ptr<QObject> openProgramWithManual(int pageCount = 12, const QSize &size = {1280, 800});
    // That book once its preview is written, served and drawn in the pane.
    static std::unique_ptr<QObject> openProgramWithPreview();
    // Rebuilds that preview after a change and waits until it is loaded and drawn.
    static void waitForNewPreview(QObject &program);
};
