#include "output/BookConfigPacker.h"
#include "platform/security/SecurityBridge.h"
#include "support/ConvertedBook.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {
// The configuration document in a form that two writings of the same book
// share: attributes in name order (the writer's order varies from run to
// run), and the book's own random mark left out.
QByteArray canonicalDocument(const QByteArray &document)
{
    QByteArray canonical;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QStringList attributes;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                const bool mark = attribute.name() == QLatin1String("macBookVersion");
                attributes.append(attribute.name().toString() + QLatin1Char('=')
                                  + (mark ? QStringLiteral("*") : attribute.value().toString()));
            }
            attributes.sort();
            canonical += '<' + reader.name().toUtf8() + ' ' + attributes.join(QLatin1Char(' ')).toUtf8() + '>';
            break;
        }
        case QXmlStreamReader::EndElement:
            canonical += "</" + reader.name().toUtf8() + '>';
            break;
        case QXmlStreamReader::Characters:
            canonical += reader.text().toUtf8();
            break;
        default:
            break;
        }
    }
    return reader.hasError() ? QByteArray("not a document") : canonical;
}

// What the record says of each file of a book, one line per file in path
// order: "path sha256" for most; "path picture" for the page pictures, which
// the PDF library draws with whatever fonts the machine has; for the
// configuration the digest of its document's canonical form: the archive
// inside its cipher carries the time it was made.
QStringList recordOf(const QString &bookFolder)
{
    QStringList lines;
    const QDir book(bookFolder);
    QDirIterator files(bookFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = book.relativeFilePath(path);
        const QString suffix = QFileInfo(path).suffix().toLower();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            lines.append(name + QStringLiteral(" unreadable"));
            continue;
        }
        QByteArray bytes = file.readAll();
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("png")) {
            lines.append(name + QStringLiteral(" picture"));
            continue;
        }
        QString kind;
        if (name == QLatin1String("files/book.bin")) {
            bytes = canonicalDocument(
                BookConfigPacker::unpack(bytes, productOwer()).value_or(QByteArray("not a configuration")));
            kind = QStringLiteral("document ");
        }
        lines.append(name + QLatin1Char(' ') + kind
                     + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    lines.sort();
    return lines;
}

QStringList recordedLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

// The book of the sample manual is what the program has always written: the
// same files, and the same bytes in each but the page pictures (whose pixels
// the page-image tool's own test holds to the PDF library's). A change to
// what books hold updates the record on purpose: the lines to put there are
// printed when they differ.
TEST(ConvertedBookRecord, TheSampleManualsBookHasTheRecordedFilesAndBytes)
{
    if (ConvertedBook::manualPath().isEmpty())
        GTEST_SKIP() << "the sample manual is not installed";
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("recorded-book"));
    QString log;
    const QString index = ConvertedBook::convert(out, {}, &log);
    ASSERT_FALSE(index.isEmpty()) << qPrintable(log);
    const QStringList written = recordOf(QFileInfo(index).path());
    const QStringList recorded = recordedLines(TestEnvironment::fixturePath(QStringLiteral("books/libtasn1-book.txt")));
    ASSERT_FALSE(recorded.isEmpty());
    QStringList missing;
    for (const QString &line : recorded) {
        if (!written.contains(line))
            missing.append(line);
    }
    QStringList unexpected;
    for (const QString &line : written) {
        if (!recorded.contains(line))
            unexpected.append(line);
    }
    EXPECT_TRUE(missing.isEmpty() && unexpected.isEmpty())
        << "recorded but not written:\n" << qPrintable(missing.join(QLatin1Char('\n')))
        << "\nwritten but not recorded:\n" << qPrintable(unexpected.join(QLatin1Char('\n')))
        << "\nthe book written:\n" << qPrintable(written.join(QLatin1Char('\n')));
}
