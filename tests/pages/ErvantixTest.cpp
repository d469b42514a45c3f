/*
 * Runs the text tool on a generated two-page PDF and checks the files it leaves in an output
 * folder. The fixture makes the folder and the PDF before a test, and `SearchTextTool` then starts
 * the tool with a page list, a split mode and an optional password. Words are compared with those
 * `pdftotext` finds, and character boxes with the text they belong to. One test bypasses the
 * wrapper and feeds the tool raw lines to see its exit code. The last test needs no tool, because
 * it looks at the argument line alone.
 */
#include "core/ToolArgumentLine.h"
#include "pages/SearchTextFiles.h"
#include "pages/SearchTextTool.h"
#include "platform/security/SecurityBridge.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// Holds '=', '|' and ':', which also separate keys, items and sizes in the argument line, so the
// locked file opens only if the password is escaped on its way to the tool.
const QString kErvantixPassword = QStringLiteral("a=b|c:d");

class Ervantix : public ::testing::Test
{
protected:
    // The second page is 1224 points wide, twice the first, so the split tests have one single
    // page and one spread. A fatal assertion here keeps the test body from running with a
    // half-made fixture.
    void SetUp() override
    {
        ASSERT_FALSE(SearchTextTool::textToolPath().isEmpty()) << "Ervantix is not built";
        m_folder = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("ervantix")));
        m_out = m_folder.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(m_out));
        m_pdf = m_folder.filePath(QStringLiteral("two.pdf"));
        ASSERT_TRUE(PdfFixtures::writePdf(m_pdf, {QSizeF(612, 792), QSizeF(1224, 792)}));
    }

    // A file that can't be opened reads as an empty string, just like an empty file. The callers
    // still notice: an empty text fails against a non-empty word list, and an empty rect file is
    // not valid XML.
    static QString read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The words `pdftotext` finds on one page.
    static QStringList pdftotextWords(const QString &pdf, int page, const QString &password = QString())
    {
        // The same number as first and last page limits `pdftotext` to that one page.
        QStringList arguments{QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                              QString::number(page)};
        if (!password.isEmpty())
            arguments << QStringLiteral("-upw") << password;
        QProcess process;
        // The final "-" makes `pdftotext` print to standard output instead of writing a file next
        // to the PDF.
        process.start(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
        EXPECT_TRUE(process.waitForFinished(60000));
        return QString::fromUtf8(process.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")),
                                                                        Qt::SkipEmptyParts);
    }

    static void expectWordsOf(const QString &text, const QStringList &words)
    {
        // Splitting on runs of whitespace leaves line breaks and spacing out of the comparison,
        // but the order of the words still counts.
        const QStringList ours = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // Without this, a `pdftotext` that failed to start would give an empty list, and an empty
        // text would match it.
        ASSERT_FALSE(words.isEmpty());
        EXPECT_EQ(ours, words);
    }

    // Every character of the text has one box; drawn ones lie on the page.
    static void expectBoxesMatch(const QString &textPath, const QString &rectPath)
    {
        const QString text = read(textPath);
        QDomDocument rects;
        ASSERT_TRUE(rects.setContent(read(rectPath)));
        const QDomElement root = rects.documentElement();
        EXPECT_EQ(root.tagName(), QStringLiteral("rects"));
        const QDomNodeList boxes = root.elementsByTagName(QStringLiteral("c"));
        // Fatal because the loop below uses the box index to look up a character. The size counts
        // UTF-16 units, so a character outside the basic plane needs two boxes.
        ASSERT_EQ(boxes.size(), text.size());
        EXPECT_EQ(root.attribute(QStringLiteral("count")).toInt(), text.size());
        for (int i = 0; i < boxes.size(); ++i) {
            const QDomElement box = boxes.at(i).toElement();
            // Whitespace keeps its place in the list with a box that has no position. Leaving the
            // box out would shift the characters after it onto the wrong boxes.
            if (text.at(i).isSpace()) {
                EXPECT_FALSE(box.hasAttribute(QStringLiteral("x")));
                continue;
            }
            const double x = box.attribute(QStringLiteral("x")).toDouble();
            const double y = box.attribute(QStringLiteral("y")).toDouble();
            const double w = box.attribute(QStringLiteral("w")).toDouble();
            const double h = box.attribute(QStringLiteral("h")).toDouble();
            // Coordinates are fractions of the page, so the right and bottom edges end at 1. The
            // extra 0.001 absorbs rounding: an edge at 1.0005 passes, one at 1.002 fails.
            EXPECT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= 1.001 && y + h <= 1.001)
                << "character " << i << " box " << x << "," << y << "," << w << "," << h;
        }
    }

    // Speaks to the tool directly: the key goes on the first line of standard input and the line
    // encoded with that key on the second. Returns the exit code, or -1 after a crash, so a crash
    // can't pass for a refusal, which is 1.
    static int runByHand(const QString &line)
    {
        loadSvSecurityDylib();
        const QByteArray key = securityGetKeyText().value_or(QByteArray());
        QProcess process;
        process.start(SearchTextTool::textToolPath(), {QStringLiteral("-w")});
        EXPECT_TRUE(process.waitForStarted());
        process.write(key + '\n' + encodeToolArguments(line, key).value_or(QByteArray()) + '\n');
        // Ends the tool's input, so a tool that reads to the end of the stream doesn't wait for
        // more.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QDir m_folder;
    QString m_out;
    QString m_pdf;
};
} // namespace

TEST_F(Ervantix, WritesTheTextOfEveryPageWithABoxPerCharacter)
{
    SearchTextTool::runTextTool(m_pdf, std::nullopt, m_out, {1, 2}, 0, QSizeF());
    for (const int page : {1, 2}) {
        const QString text = SearchTextFiles::textOfPage(page, m_out);
        expectWordsOf(read(text), pdftotextWords(m_pdf, page));
        expectBoxesMatch(text, SearchTextFiles::rectOfPage(page, m_out));
        EXPECT_FALSE(SearchTextFiles::isWidePage(page, m_out));
    }
}

TEST_F(Ervantix, CutsPagesInHalvesByModeOrDivisionSize)
{
    struct Case
    {
        int mode;
        QSizeF divSize;
        bool firstCut;
        bool secondCut;
    };
    // The second page is twice as wide as a 612-point division: a spread.
    const Case cases[] = {{2, QSizeF(), true, true}, {1, QSizeF(612, 792), false, true}};
    // Mode 2 cuts both pages whatever their width. Mode 1 compares with the division size: 612
    // points against 612 leaves the first page whole, while 1224 against 612 cuts the second.
    for (const Case &c : cases) {
        // A new folder per case, so that files from the previous mode can't answer for this one.
        const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("cut"));
        SearchTextTool::runTextTool(m_pdf, std::nullopt, out, {1, 2}, c.mode, c.divSize);
        EXPECT_EQ(SearchTextFiles::isWidePage(1, out), c.firstCut) << "mode " << c.mode;
        EXPECT_EQ(SearchTextFiles::isWidePage(2, out), c.secondCut) << "mode " << c.mode;
        // The halves together hold the words of the whole page.
        QString halves;
        for (int half = 0; half < 2; ++half) {
            expectBoxesMatch(SearchTextFiles::getText(half, 2, out), SearchTextFiles::getRect(half, 2, out));
            halves += read(SearchTextFiles::getText(half, 2, out)) + QLatin1Char('\n');
        }
        // `pdftotext` may read straight across the spread, while the halves come one after the
        // other, so both lists are sorted before comparing. Sorting keeps duplicates, so a word
        // lost or written twice at the cut still shows.
        QStringList ours = halves.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QStringList theirs = pdftotextWords(m_pdf, 2);
        ours.sort();
        theirs.sort();
        EXPECT_EQ(ours, theirs);
    }
}

TEST_F(Ervantix, OpensAnEncryptedPdfOnlyWithItsPassword)
{
    const QString locked = m_folder.filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(m_pdf, locked, kErvantixPassword));
    const QString wrong = TestEnvironment::makeScratchFolder(QStringLiteral("wrong"));
    SearchTextTool::runTextTool(locked, QStringLiteral("nope"), wrong, {1}, 0, QSizeF());
    // A wrong password must leave no file behind, not even an empty one.
    EXPECT_TRUE(QDir(wrong).isEmpty());

    SearchTextTool::runTextTool(locked, kErvantixPassword, m_out, {1}, 0, QSizeF());
    expectWordsOf(read(SearchTextFiles::textOfPage(1, m_out)), pdftotextWords(locked, 1, kErvantixPassword));
}

TEST_F(Ervantix, RefusesLinesItDoesNotKnowAndWritesNothing)
{
    const QString good = QStringLiteral("i=%1|o=%2|r=1").arg(m_pdf, m_out);
    // The unchanged line has to succeed first; otherwise the refusals below could have some other
    // cause than the part that was altered.
    EXPECT_EQ(runByHand(good), 0);
    // Removing the two files shows that the good run wrote them and empties the folder, which the
    // check after each bad line relies on.
    ASSERT_TRUE(QFile::remove(SearchTextFiles::textOfPage(1, m_out)));
    ASSERT_TRUE(QFile::remove(SearchTextFiles::rectOfPage(1, m_out)));
    // In order: an unknown key, a repeated key, a missing output folder, a split that is neither a
    // mode nor a size, and page 0, which is below the first page.
    const QString bad[] = {good + QStringLiteral("|x=1"), good + QStringLiteral("|r=2"),
                           QStringLiteral("i=%1|r=1").arg(m_pdf), good + QStringLiteral("|d=wide"),
                           QStringLiteral("i=%1|o=%2|r=0").arg(m_pdf, m_out)};
    for (const QString &line : bad) {
        EXPECT_EQ(runByHand(line), 1) << qPrintable(line);
        EXPECT_TRUE(QDir(m_out).isEmpty()) << qPrintable(line);
    }
}

TEST(SearchTextToolLine, EscapesPathsAndPasswordAndNamesTheSplit)
{
    // The path and the password contain the line's own separators; unescaped, the path would break
    // off at "/tmp/a" and start a new item "b".
    const QString pdf = QStringLiteral("/tmp/a|b=c.pdf");
    const QString password = QStringLiteral("p=w|d");
    const QSet<QString> keys{QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("r"), QStringLiteral("p"),
                             QStringLiteral("d")};
    const ToolArgumentLine plain = SearchTextTool::argumentLine(pdf, std::nullopt, QStringLiteral("/tmp/o"),
                                                                {3, 4, 5}, 0, QSizeF());
    ASSERT_TRUE(plain.isValid());
    // No password and mode 0 leave their items out altogether instead of sending empty values.
    EXPECT_FALSE(plain.text().contains(QStringLiteral("|p=")));
    EXPECT_FALSE(plain.text().contains(QStringLiteral("|d=")));

    const ToolArgumentLine locked = SearchTextTool::argumentLine(pdf, password, QStringLiteral("/tmp/o"), {3, 4, 5},
                                                                 1, QSizeF(612, 792.5));
    ASSERT_TRUE(locked.isValid());
    // Parsing with the allowed keys undoes the escaping, so the values below can be compared with
    // the originals.
    const auto items = ToolArgumentLine::parse(locked.text(), keys);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->value(QStringLiteral("i")), pdf);
    EXPECT_EQ(items->value(QStringLiteral("r")), QStringLiteral("3,4,5"));
    EXPECT_EQ(items->value(QStringLiteral("p")), password);
    // Mode 1 sends the division size itself, with six decimals: 792.5 becomes 792.500000. Mode 2,
    // further down, sends just "2".
    EXPECT_EQ(items->value(QStringLiteral("d")), QStringLiteral("612.000000:792.500000"));

    const auto every = ToolArgumentLine::parse(
        SearchTextTool::argumentLine(pdf, std::nullopt, QStringLiteral("/tmp/o"), {1}, 2, QSizeF()).text(), keys);
    ASSERT_TRUE(every);
    EXPECT_EQ(every->value(QStringLiteral("d")), QStringLiteral("2"));
}
