/*
 * Checks which movie ends up as book.swf when a template names a preloader. One template object is
 * carried through three choices, its initial one, a listed one and an unlisted one, each copied
 * into its own scratch folder so that leftovers cannot hide a missing or extra file.
 */
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "output/BookSwfCopier.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

// Our templates carry no Flash viewer: only a listed preloader gives a movie.
TEST(BookSwfCopierTest, APreloaderIsCopiedWhenNamedAndNothingIsMissingWithoutMovies)
{
    const QString preloaders = AppUtility::userAppResourcePath(QStringLiteral("dataFiles/Preloaders"));
    // The movie and its picture share a base name, so the copy has to pick the .swf and leave the
    // .png behind.
    ASSERT_TRUE(TestFiles::write(preloaders + QStringLiteral("/Spin.swf"), "spin movie"));
    ASSERT_TRUE(TestFiles::write(preloaders + QStringLiteral("/Spin.png"), "shot"));

    // The template's own choice is the shipped "Default".
    FlashTemplate neat;
    const QString plain = TestEnvironment::makeScratchFolder(QStringLiteral("plain"));
    BookSwfCopier::copyBookSwf(neat, plain);
    EXPECT_EQ(TestFiles::read(plain + QStringLiteral("/book.swf")),
              TestFiles::read(AppPaths::resourcePath(QStringLiteral("dataFiles/Preloaders/Default.swf"))));

    ASSERT_TRUE(neat.setValueOfProperty(QStringLiteral("tmplPreloader"), QStringLiteral("Spin")));
    const QString withPreloader = TestEnvironment::makeScratchFolder(QStringLiteral("preloader"));
    BookSwfCopier::copyBookSwf(neat, withPreloader);
    EXPECT_EQ(TestFiles::read(withPreloader + QStringLiteral("/book.swf")), QByteArray("spin movie"));
    // Comparing the whole tree proves that the picture did not come along.
    EXPECT_EQ(TestFiles::tree(withPreloader), QSet<QString>{QStringLiteral("book.swf")});

    ASSERT_TRUE(neat.setValueOfProperty(QStringLiteral("tmplPreloader"), QStringLiteral("Unknown")));
    const QString unknown = TestEnvironment::makeScratchFolder(QStringLiteral("unknown"));
    BookSwfCopier::copyBookSwf(neat, unknown);
    // An unlisted name leaves the folder empty: there is no fallback to the Default movie.
    EXPECT_EQ(TestFiles::tree(unknown), QSet<QString>{});
}
