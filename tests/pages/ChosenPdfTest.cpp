/*
 * Checks what reading a chosen PDF reports: whether it opens, whether it is encrypted, its page
 * count, title and keywords. The suite first writes one plain file and derives two encrypted
 * copies from it, one with a password and one with an empty one. The tests share these files and
 * only read them, adding files of their own under other names in the same folder.
 */
#include "pages/ChosenPdf.h"

#include "support/PdfBytes.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
const QString kPassword = QStringLiteral("Secr3t-pw");

class ChosenPdfTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the paths have to be static. The plain file
    // must exist before the encrypted copies are made from it.
    static void SetUpTestSuite()
    {
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("chosen"));
        plain = folder + QStringLiteral("/plain.pdf");
        ASSERT_TRUE(PdfFixtures::writePdf(plain, QList<QSizeF>(3, QSizeF(400, 600))));
        locked = folder + QStringLiteral("/locked.pdf");
        ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(plain, locked, kPassword));
        // Encrypted, yet it opens without a password.
        openLocked = folder + QStringLiteral("/open-locked.pdf");
        ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(plain, openLocked, QString()));
    }

    static QString folder;
    static QString plain;
    static QString locked;
    static QString openLocked;
};
QString ChosenPdfTest::folder;
QString ChosenPdfTest::plain;
QString ChosenPdfTest::locked;
QString ChosenPdfTest::openLocked;
} // namespace

TEST_F(ChosenPdfTest, TellsWhetherTheFileOpensAndWithWhichPassword)
{
    const QString text = folder + QStringLiteral("/notes.pdf");
    ASSERT_TRUE(TestFiles::write(text, "just some notes"));
    const QString damaged = folder + QStringLiteral("/damaged.pdf");
    // The first 300 bytes keep the PDF header but lose the end of the file, where the trailer
    // belongs.
    ASSERT_TRUE(TestFiles::write(damaged, TestFiles::read(plain).left(300)));
    // A locked file still reports that it is encrypted, but has 0 pages until it opens. The wrong
    // password differs from kPassword only in the case of its first letter, so the comparison must
    // be exact. A password given for a plain file is no error.
    const struct
    {
        const char *name;
        QString path;
        QString password;
        ChosenPdf::Access access;
        bool encrypted;
        int pageCount;
    } cases[] = {
        {"plain", plain, QString(), ChosenPdf::Access::Open, false, 3},
        {"plain, a password given anyway", plain, QStringLiteral("x"), ChosenPdf::Access::Open, false, 3},
        {"locked, no password", locked, QString(), ChosenPdf::Access::Locked, true, 0},
        {"locked, wrong password", locked, QStringLiteral("secr3t-pw"), ChosenPdf::Access::Locked, true, 0},
        {"locked, its password", locked, kPassword, ChosenPdf::Access::Open, true, 3},
        {"encrypted, empty password", openLocked, QString(), ChosenPdf::Access::Open, true, 3},
        {"missing", folder + QStringLiteral("/missing.pdf"), QString(), ChosenPdf::Access::NoFile, false, 0},
        {"folder", folder, QString(), ChosenPdf::Access::NoFile, false, 0},
        {"empty path", QString(), QString(), ChosenPdf::Access::NoFile, false, 0},
        {"not a PDF", text, QString(), ChosenPdf::Access::NotOpened, false, 0},
        {"damaged", damaged, QString(), ChosenPdf::Access::NotOpened, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ChosenPdf pdf = ChosenPdf::read(c.path, c.password);
        EXPECT_EQ(pdf.access(), c.access);
        EXPECT_EQ(pdf.isEncrypted(), c.encrypted);
        EXPECT_EQ(pdf.pageCount(), c.pageCount);
    }
}

TEST_F(ChosenPdfTest, ReadsTheTitleAndKeywordsSimplified)
{
    const QString described = folder + QStringLiteral("/described.pdf");
    // The objects are numbered from 1 in list order, so /Info 4 0 R refers to the last one. Its
    // title has outer and double spaces and its keywords a line break; each run of white space
    // must shrink to one space and the ends must be trimmed.
    ASSERT_TRUE(TestFiles::write(described, PdfBytes::document(
                                                {"<< /Type /Catalog /Pages 2 0 R >>",
                                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                                 "<< /Title ( Moorland  Birds ) /Keywords (birds\nmoor heath) >>"},
                                                "/Info 4 0 R")));
    const ChosenPdf pdf = ChosenPdf::read(described, QString());
    ASSERT_EQ(pdf.access(), ChosenPdf::Access::Open);
    EXPECT_EQ(pdf.title(), QStringLiteral("Moorland Birds"));
    EXPECT_EQ(pdf.keywords(), QStringLiteral("birds moor heath"));

    // A file without keywords gives an empty string and still opens normally.
    const ChosenPdf plainPdf = ChosenPdf::read(plain, QString());
    EXPECT_TRUE(plainPdf.keywords().isEmpty());
}

TEST_F(ChosenPdfTest, CountsThePagesOfARealManual)
{
    const QString manual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
    const ChosenPdf pdf = ChosenPdf::read(manual, QString());
    // A missing manual fails the test instead of skipping it, and the message names the package to
    // install.
    ASSERT_EQ(pdf.access(), ChosenPdf::Access::Open) << "run scripts/setup-deps: libtasn1-doc is missing";
    // The expected count is taken from the installed file itself, so another edition of the manual
    // does not break the test.
    EXPECT_EQ(pdf.pageCount(), PdfFixtures::pdfinfoPageCount(manual));
}
