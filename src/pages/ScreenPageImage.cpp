/*
 * Works out which reduced copies a page image gets and makes them from a file, from JPEG bytes or
 * from a drawing in memory. eighthsFor picks the step, sizeFor turns it into pixels, and hasCopy
 * compares the tiers' sizes. The makers then decode at that step or shrink a picture to that size,
 * and encode it at the tier's quality. Questions about a file's header go through a table shared
 * by all threads and guarded by a lock.
 */
#include "pages/ScreenPageImage.h"

#include "core/FiveEighthsImage.h"
#include "core/HalvedImage.h"
#include "core/JpegDecoder.h"
#include "core/JpegEncoder.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>

#include <mutex>
#include <sys/stat.h>

namespace {
constexpr int kWhole = 8;
// A big book's pages, a few times over.
constexpr qsizetype kRememberedHeaders = 8192;

// QImageReader::size() gives the size as stored, so a quarter turn has to swap the sides here:
// 3000 by 2000 is shown as 2000 by 3000. The flag test also holds for a turn of 270 degrees and
// for the mirrored quarter turns, whose values contain the same bit.
QSize orientedSize(const QImageReader &reader)
{
    const QSize stored = reader.size();
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

// What the page writers need of an image file's header.
struct Header
{
    QSize shownSize;
    bool isJpeg = false;
};

Header readHeader(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return {orientedSize(reader), reader.format() == "jpeg"};
}

// The headers read before, each with the file it was read from: the same
// inode with the same length and modification time is the same picture (not
// the status change time: the preview links the project's page files into
// its folder, which changes it). Every preview of a book asks for all its
// pages' headers again, after changes that redraw none.
struct RememberedHeader
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t length = 0;
    timespec modified{};
    Header header;

    static RememberedHeader of(const struct stat &file)
    {
        return {file.st_dev, file.st_ino, file.st_size, file.st_mtim, Header()};
    }
    bool isSameFile(const RememberedHeader &other) const
    {
        return device == other.device && inode == other.inode && length == other.length
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

std::mutex rememberedHeadersLock;
QHash<QString, RememberedHeader> rememberedHeaders;

Header headerOf(const QString &path)
{
    struct stat file;
    // Without file details there is nothing to compare later, so this header is read but not
    // remembered.
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return readHeader(path);
    // Taken before the header is read: if the file changes in between, the entry carries the old
    // details, and the next call finds a difference and reads again.
    RememberedHeader now = RememberedHeader::of(file);
    {
        const std::lock_guard<std::mutex> locked(rememberedHeadersLock);
        const auto found = rememberedHeaders.constFind(path);
        if (found != rememberedHeaders.constEnd() && found->isSameFile(now))
            return found->header;
    }
    // Read with the lock released, so a slow file does not hold up other threads. Two threads may
    // read the same header at once; the later insert then replaces the earlier.
    now.header = readHeader(path);
    const std::lock_guard<std::mutex> locked(rememberedHeadersLock);
    // A full table is emptied as a whole, which costs no more than reading headers again.
    if (rememberedHeaders.size() >= kRememberedHeaders)
        rememberedHeaders.clear();
    rememberedHeaders.insert(path, now);
    return now.header;
}
} // namespace

QString ScreenPageImage::folderName(Tier tier)
{
    switch (tier) {
    case Tier::Small:
        return QStringLiteral("small");
    case Tier::Dense:
        return QStringLiteral("dense");
    case Tier::Screen:
        break;
    }
    return QStringLiteral("screen");
}

int ScreenPageImage::eighthsFor(const QSize &pageSize, Tier tier)
{
    const int longSide = tier == Tier::Small ? kSmallLongSide : tier == Tier::Dense ? kDenseLongSide : kLongSide;
    // Only the screen tier has slack: a long side of 1350 is kept whole there although it exceeds
    // 1280, while the other tiers keep nothing above their own long side.
    const int largestKept = tier == Tier::Screen ? kLargestKept : longSide;
    if (pageSize.isEmpty() || qMax(pageSize.width(), pageSize.height()) <= largestKept)
        return kWhole;
    // For the screen tier, 2000 by 3000 has long sides of 2625, 2250, 1875 and 1500 at seven to
    // four eighths, all above 1280; three eighths gives 1125 and ends the search. One eighth is
    // the floor, even if the result is still too long.
    int eighths = kWhole - 1;
    while (eighths > 1) {
        const QSize scaled = JpegDecoder::scaledSize(pageSize, eighths);
        if (qMax(scaled.width(), scaled.height()) <= longSide)
            break;
        --eighths;
    }
    return eighths;
}

QSize ScreenPageImage::sizeFor(const QSize &pageSize, Tier tier)
{
    const int eighths = eighthsFor(pageSize, tier);
    return eighths == kWhole ? pageSize : JpegDecoder::scaledSize(pageSize, eighths);
}

bool ScreenPageImage::hasCopy(const QSize &pageSize, Tier tier)
{
    const QSize copy = sizeFor(pageSize, tier);
    if (copy.isEmpty() || copy == pageSize)
        return false;
    // Two tiers can land on the same step: a long side of 5000 comes to 1250 at two eighths for
    // both the screen and the dense tier, so no dense copy is made.
    const QSize screen = sizeFor(pageSize, Tier::Screen);
    switch (tier) {
    case Tier::Small:
        return copy.width() < screen.width();
    case Tier::Dense:
        return copy.width() > screen.width();
    case Tier::Screen:
        break;
    }
    return true;
}

QSize ScreenPageImage::shownSize(const QString &path)
{
    return headerOf(path).shownSize;
}

bool ScreenPageImage::isJpeg(const QString &path)
{
    return headerOf(path).isJpeg;
}

bool ScreenPageImage::isScreenSized(const QString &path)
{
    const Header header = headerOf(path);
    // An invalid size comes back from sizeFor unchanged and would count as a match, hence the
    // separate isValid() test.
    return header.isJpeg && header.shownSize.isValid() && sizeFor(header.shownSize) == header.shownSize;
}

QByteArray ScreenPageImage::fromFile(const QString &path, Tier tier)
{
    QImageReader reader(path);
    // The browser turns an image as its header says: the copy is stored turned.
    reader.setAutoTransform(true);
    const QSize size = orientedSize(reader);
    if (!size.isValid())
        return {};
    // A JPEG that needs no turning is brought down while it is decoded.
    if (reader.format() == "jpeg" && reader.transformation() == QImageIOHandler::TransformationNone) {
        QFile file(path);
        // An empty result, because the file did not open or the decoding failed, falls through to
        // the general way below.
        const QByteArray copy = file.open(QIODevice::ReadOnly) ? fromJpeg(file.readAll(), size, tier) : QByteArray();
        if (!copy.isEmpty())
            return copy;
    }
    return fromImage(reader.read(), tier);
}

QByteArray ScreenPageImage::fromJpeg(const QByteArray &jpeg, const QSize &size, Tier tier)
{
    const QImage image = JpegDecoder::decode(jpeg, eighthsFor(size, tier));
    if (image.isNull())
        return {};
    return JpegEncoder::encode(image, qualityOf(tier));
}

int ScreenPageImage::qualityOf(Tier tier)
{
    return tier == Tier::Dense ? kDenseQuality : kQuality;
}

QMap<ScreenPageImage::Tier, QByteArray> ScreenPageImage::fromDrawnPage(const QImage &page, const QByteArray &jpeg)
{
    QMap<Tier, QByteArray> copies;
    // The averaging is used only for drawings in this pixel format; copies of others are decoded
    // from `jpeg`.
    const bool averages = page.format() == QImage::Format_RGB32;
    // Halved once for the screen copy and again for the small one.
    QImage half;
    // A page of 1600 by 2400 shows the three averages: the small copy is a quarter, 400 by 600,
    // the screen copy a half, 800 by 1200, and the dense copy five eighths, 1000 by 1500.
    for (const Tier tier : kTiers) {
        if (!hasCopy(page.size(), tier))
            continue;
        const QSize size = sizeFor(page.size(), tier);
        QImage averaged;
        if (averages && size == FiveEighthsImage::sizeOf(page.size())) {
            averaged = FiveEighthsImage::of(page);
        } else if (averages && size.width() <= HalvedImage::sizeOf(page.size()).width()) {
            if (half.isNull())
                half = HalvedImage::of(page);
            // Sizes must match to the pixel. At another step, such as three eighths, `averaged`
            // stays null and the copy is decoded from the JPEG.
            if (size == half.size())
                averaged = half;
            else if (size == HalvedImage::sizeOf(half.size()))
                averaged = HalvedImage::of(half);
        }
        copies.insert(tier, averaged.isNull() ? fromJpeg(jpeg, page.size(), tier)
                                           : JpegEncoder::encode(averaged, qualityOf(tier)));
    }
    return copies;
}

QByteArray ScreenPageImage::fromImage(const QImage &page, Tier tier)
{
    if (page.isNull())
        return {};
    const QSize target = sizeFor(page.size(), tier);
    // The target already has the page's proportions, rounded to whole pixels; keeping the ratio
    // once more could end a pixel off the size that sizeFor gives.
    return JpegEncoder::encode(target == page.size()
                                   ? page
                                   : page.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                               qualityOf(tier));
}
