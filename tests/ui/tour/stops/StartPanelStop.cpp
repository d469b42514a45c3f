// The start panel with three recent books written from the pages of the
// sample manual, and one backup to restore.
#include "TourStop.h"

#include "TourSamples.h"
#include "book/AutoSaveProject.h"
#include "book/RecentProjectItem.h"
#include "support/ConvertedBook.h"
#include "support/TestEnvironment.h"
#include "ui/main/ProjectPanel.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace {
// A book written by the program from pages `range` of the sample manual.
RecentProjectItem writeBook(const QString &folder, const QString &title, const QString &range)
{
    QString log;
    // A failed conversion shows as an empty result. It is only logged: the entry is returned
    // anyway, so the list keeps its three items even when a folder was not written.
    if (ConvertedBook::convert(folder, {QStringLiteral("--range"), range, QStringLiteral("--title"), title}, &log)
            .isEmpty())
        qWarning("The tour's sample book was not written: %s", qPrintable(log));
    return RecentProjectItem(title, folder);
}

void storeSamples()
{
    const QString books = TestEnvironment::homePath() + QStringLiteral("/Documents/Flip books");
    // The list is saved in one call, once the three conversions have run in the order written
    // here.
    RecentProjectItem::saveRecentProjectList({
        writeBook(books + QStringLiteral("/Libtasn1 manual"), QStringLiteral("GNU Libtasn1 Reference Manual"),
                  QStringLiteral("1-4")),
        writeBook(books + QStringLiteral("/ASN.1 basics"), QStringLiteral("ASN.1 Basics (pages 5 to 8)"),
                  QStringLiteral("5-8")),
        writeBook(books + QStringLiteral("/Library API"), QStringLiteral("Library API (pages 9 to 12)"),
                  QStringLiteral("9-12")),
    });
    // The identifier names both the zip in the backup folder and the entry in the saved list. The
    // two must stay equal for the entry to lead to its file.
    const QString backupId = QStringLiteral("TOUR0001");
    QFile zip(AutoSaveProject::backupFolder() + QLatin1Char('/') + backupId + QStringLiteral(".zip"));
    if (zip.open(QIODevice::WriteOnly))
        zip.write("PK\x05\x06", 4);
    AutoSaveProject::saveBackupProjectList({{backupId, QStringLiteral("GNU Libtasn1 Reference Manual"),
                                             TourSamples::manualPdf(), QString()}});
}

const TourStopRegistration startPanel(QStringLiteral("start-panel"), [] {
    // The body asks for the primary screen and therefore needs a running QGuiApplication, while
    // the registration itself is constructed during static initialisation. The samples are stored
    // before the panel is constructed, so they are in place whenever it reads them.
    storeSamples();
    auto panel = std::make_unique<ProjectPanel>();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Half the panel's size is taken off the centre of the area left free by docks and menu bars.
    // With a centre of (960, 540), a panel of 600 by 400 gets its top left corner at (660, 340).
    panel->move(screen.center() - QPoint(panel->width() / 2, panel->height() / 2));
    panel->show();
    return panel;
});
} // namespace
