// The icon an application or program book shows: the user's picture when it
// suits the kind, else the one the book program brings.
#include "output/BookProgramIcon.h"

#include "book/ConvertParament.h"
#include "core/AppUtility.h"
#include "output/FlashBookOutputExe.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Returns the path of a 40 x 40 picture, or an empty string when it could not be saved, which the
// callers assert against before using it.
QString pngIcon()
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("icons")) + QStringLiteral("/logo.png");
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 30));
    return picture.save(path) ? path : QString();
}
} // namespace

TEST(BookProgramIcon, TheProgramsOwnIconIsItsLargestAndAnyPictureReplacesIt)
{
    // The resource data is unpacked before the stub is looked for; without a stub there is no
    // program to take an icon from, and the test is skipped.
    AppUtility::unzipResourceData();
    if (!QFileInfo(FlashBookOutputExe::installedStub()).isFile())
        GTEST_SKIP() << "the Windows book program was not built (mingw-w64 missing)";
    const QImage own = BookProgramIcon::defaultIcon(ConvertParament::WindowsExecutable);
    ASSERT_FALSE(own.isNull());
    // The program carries its icon at 16, 32 and 48 pixels.
    EXPECT_EQ(own.size(), QSize(48, 48));
    // No path and a path that leads nowhere both fall back to the program's own icon.
    EXPECT_EQ(BookProgramIcon::iconFor(ConvertParament::WindowsExecutable, QString()), own);
    EXPECT_EQ(BookProgramIcon::iconFor(ConvertParament::WindowsExecutable, QStringLiteral("/no/such/icon.ico")), own);
    const QString png = pngIcon();
    ASSERT_FALSE(png.isEmpty());
    const QImage chosen = BookProgramIcon::iconFor(ConvertParament::WindowsExecutable, png);
    // The size of 40 tells the user's picture from the program's 48 and shows that it was not
    // scaled.
    EXPECT_EQ(chosen.size(), QSize(40, 40));
    EXPECT_EQ(chosen.pixelColor(20, 20), QColor(200, 40, 30));
}

TEST(BookProgramIcon, AnApplicationTakesOnlyAnIcnsFile)
{
    const QImage own = BookProgramIcon::defaultIcon(ConvertParament::MacApplication);
    ASSERT_FALSE(own.isNull()) << "the application bundle's icon did not load";
    const QString png = pngIcon();
    ASSERT_FALSE(png.isEmpty());
    // A PNG does not suit an application, so its own icon stays. A plain HTML folder has no
    // program to show an icon, so the result there is a null image.
    EXPECT_EQ(BookProgramIcon::iconFor(ConvertParament::MacApplication, png), own);
    EXPECT_TRUE(BookProgramIcon::iconFor(ConvertParament::HtmlFolder, png).isNull());
}
