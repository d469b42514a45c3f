#include "StandInSamples.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

QByteArray StandInSamples::picture(const QColor &colour, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it must be filled before it is saved.
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

StandInLibrary StandInSamples::addLibrary(StandInService &service, const QString &email, const QList<QByteArray> &covers)
{
    const QStringList titles = {"Summer Trip to the Coast", "Annual Report 2026", "City Walks", "Product Manual",
                                "Price List"};
    const QList<QColor> colours = {QColor(200, 60, 50), QColor(40, 90, 170), QColor(60, 150, 80),
                                   QColor(220, 160, 40), QColor(120, 70, 150)};
    StandInLibrary library;
    for (int i = 0; i < titles.size(); ++i) {
        // Covers are matched by position: with two given, books 1 and 2 use them and books 3 to 5
        // get a plain colour.
        const QByteArray cover = i < covers.size() ? covers.at(i) : picture(colours.at(i));
        const QString id = service.addBook(email, QStringLiteral("book%1").arg(i + 1), titles.at(i),
                                           {{QStringLiteral("index.html"), "<html><body>book</body></html>"},
                                            {QStringLiteral("files/shot.png"), cover}});
        // The values grow with the position so that the books can be told apart and sorted: 12,
        // 19, 26, 33 and 40 pages, and 1.5 to 5.5 MB.
        service.setBookValue(id, QStringLiteral("Pages"), QString::number(12 + 7 * i));
        service.setBookValue(id, QStringLiteral("Space"), QStringLiteral("%1 MB").arg(1.5 + i, 0, 'f', 1));
        // The day is padded to two digits, so sorting by text gives the same order as sorting by
        // time; the last book is the newest.
        service.setBookValue(id, QStringLiteral("NewTime"), QStringLiteral("2026-12-%1 10:%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(10 + i));
        library.bookIDs.append(id);
    }
    // Positions count from zero, so this is the second book. The first keeps the service's own
    // defaults for these values.
    service.setBookValue(library.bookIDs[1], QStringLiteral("Type"), QStringLiteral("1"));
    service.setBookValue(library.bookIDs[2], QStringLiteral("Type"), QStringLiteral("2"));
    service.setBookValue(library.bookIDs[3], QStringLiteral("IsPublic"), QStringLiteral("0"));
    service.setBookValue(library.bookIDs[3], QStringLiteral("Status"), QStringLiteral("0"));
    service.setBookValue(library.bookIDs[4], QStringLiteral("Status"), QStringLiteral("2"));
    // The groups refer to books by id, so they can be added only after the loop.
    library.groupIDs.append(service.addGroup(QStringLiteral("Travel"), QStringLiteral("Trips and walks"),
                                             {library.bookIDs[0], library.bookIDs[2]}));
    library.groupIDs.append(service.addGroup(QStringLiteral("Work"), QStringLiteral("Reports and manuals"),
                                             {library.bookIDs[1], library.bookIDs[3], library.bookIDs[4]}));
    return library;
}
