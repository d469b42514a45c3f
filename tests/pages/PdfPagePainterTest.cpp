/*
 * Checks that PdfPagePainter opens PDFs, with or without a password, and answers page requests
 * later through its pageDrawn signal. Each test attaches a QSignalSpy before its first request and
 * then lets the event loop run until the answer arrives. The first two tests read an installed
 * manual, so they need that documentation package; the last one writes its own files.
 */
#include "pages/PdfPagePainter.h"

#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
const QString kPdfPagePainterManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
constexpr int kWaitMs = 20000;

// The share of pixels that are not (nearly) white.
double inkOf(const QImage &picture)
{
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    qint64 ink = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x)
            ink += line[x] < 200 ? 1 : 0;
    }
    return double(ink) / (qint64(gray.width()) * gray.height());
}
} // namespace

TEST(PdfPagePainterTest, DrawsTheRequestedPageToFitTheBox)
{
    PdfPagePainter painter;
    ASSERT_TRUE(painter.open(kPdfPagePainterManual, QString())) << "run scripts/setup-deps: libtasn1-doc is missing";
    EXPECT_EQ(painter.pageCount(), PdfFixtures::pdfinfoPageCount(kPdfPagePainterManual));
    QSignalSpy drawn(&painter, &PdfPagePainter::pageDrawn);

    const QSize boxes[] = {QSize(300, 400), QSize(800, 300)};
    for (const QSize &box : boxes) {
        // Emptied for each box, so that a size of 1 means the answer to this request and index 0
        // is its picture.
        drawn.clear();
        painter.requestPage(3, box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.size() == 1; }, kWaitMs));
        EXPECT_EQ(drawn.at(0).at(0).toInt(), 3);
        const QImage picture = drawn.at(0).at(1).value<QImage>();
        // As large as fits: one side meets the box, the other stays inside.
        EXPECT_LE(picture.width(), box.width() + 1);
        EXPECT_LE(picture.height(), box.height() + 1);
        // Either the width or the height must meet the box to within one pixel of rounding. That
        // rules out a picture that is merely small enough.
        EXPECT_TRUE(std::abs(picture.width() - box.width()) <= 1 || std::abs(picture.height() - box.height()) <= 1)
            << picture.width() << "x" << picture.height();
        EXPECT_GT(inkOf(picture), 0.005) << "a page of text";
    }
}

TEST(PdfPagePainterTest, OnlyTheNewestRequestIsAnswered)
{
    PdfPagePainter painter;
    ASSERT_TRUE(painter.open(kPdfPagePainterManual, QString()));
    QSignalSpy drawn(&painter, &PdfPagePainter::pageDrawn);
    // The three requests follow each other without the event loop running in between, so the last
    // one replaces the others before an answer can be delivered.
    painter.requestPage(2, QSize(200, 260));
    painter.requestPage(5, QSize(200, 260));
    painter.requestPage(4, QSize(200, 260));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.size() == 1; }, kWaitMs));
    // Late answers of the replaced requests would arrive by now.
    QTest::qWait(300);
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(drawn.at(0).at(0).toInt(), 4);

    // Nothing for pages outside the document, nor after close().
    drawn.clear();
    painter.requestPage(0, QSize(200, 260));
    // The page count has to be read before close(), which sets it to 0.
    painter.requestPage(painter.pageCount() + 1, QSize(200, 260));
    // This page does exist; it stays unanswered because close() comes before the event loop runs
    // again.
    painter.requestPage(1, QSize(200, 260));
    painter.close();
    QTest::qWait(300);
    EXPECT_EQ(drawn.size(), 0);
    EXPECT_FALSE(painter.isOpen());
    EXPECT_EQ(painter.pageCount(), 0);
}

TEST(PdfPagePainterTest, AnEncryptedPdfOpensOnlyWithItsPassword)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("painter"));
    const QString plain = folder + QStringLiteral("/plain.pdf");
    const QString locked = folder + QStringLiteral("/locked.pdf");
    ASSERT_TRUE(PdfFixtures::writePdf(plain, QList<QSizeF>(2, QSizeF(400, 600))));
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(plain, locked, QStringLiteral("open sesame")));

    PdfPagePainter painter;
    EXPECT_FALSE(painter.open(locked, QString()));
    // One letter short of the real password, so a near match must fail just like an empty one.
    EXPECT_FALSE(painter.open(locked, QStringLiteral("open sesam")));
    EXPECT_FALSE(painter.isOpen());
    EXPECT_FALSE(painter.open(folder + QStringLiteral("/missing.pdf"), QString()));
    // The same painter is used after three failed attempts, so a failure must leave it able to
    // open a file.
    ASSERT_TRUE(painter.open(locked, QStringLiteral("open sesame")));
    EXPECT_EQ(painter.pageCount(), 2);
    QSignalSpy drawn(&painter, &PdfPagePainter::pageDrawn);
    painter.requestPage(2, QSize(200, 300));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drawn.size() == 1; }, kWaitMs));
    // Ink on the page shows that the content was decrypted and drawn, not just that the page count
    // could be read.
    EXPECT_GT(inkOf(drawn.at(0).at(1).value<QImage>()), 0.01);
}
