/*
 * Produces a folder of plain HTML pages by asking an external tool for one page at a time.
 * generate() counts the pages, empties and refills the target folder, leaves out what protection
 * closes, and lets a ThreadedPageRun call writePage() for index 0, the contents page, up to the
 * last open page. The jobs read this object's fields while the run is going on, so apart from
 * setStop() no setter may be called until generate() returns.
 */
#include "output/BasicHtml.h"

#include "core/AppUtility.h"
#include "core/ToolArgumentLine.h"
#include "output/BasicHtmlPage.h"
#include "output/BookConfigDocument.h"
#include "output/HTMLConfigInfo.h"
#include "pages/SearchTextTool.h"
#include "pages/ServedToolSession.h"
#include "pages/ThreadedPageRun.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace {
// A tool may take this long to start before its own time limit begins.
constexpr std::chrono::seconds kStartAllowance(30);
const QString kImagesFolder = QStringLiteral("images");
} // namespace

BasicHtml::BasicHtml(QString toolPath, std::chrono::milliseconds toolTimeLimit)
    : m_toolPath(std::move(toolPath))
    , m_toolTimeLimit(toolTimeLimit)
{
}

QString BasicHtml::basicHtmlFolder()
{
    return AppPaths::resourcePath(QStringLiteral("dataFiles/basic-html"));
}

QString BasicHtml::imagesFolder()
{
    return basicHtmlFolder() + QLatin1Char('/') + kImagesFolder;
}

QString BasicHtml::templateFile()
{
    return basicHtmlFolder() + QStringLiteral("/basic-html.html");
}

QString BasicHtml::defaultToolPath()
{
    return SearchTextTool::textToolPath();
}

bool BasicHtml::generate()
{
    const int total = bookPageCount();
    if (total == 0 || !prepareFolder())
        return false;
    const int count = openPageCount(total);
    // Comes after prepareFolder(), so a book without open pages still loses the pages of an
    // earlier run.
    if (count == 0)
        return true;

    // Shared by reference with the jobs, so it is declared before the run and outlives it.
    // Requests in progress poll it to learn that the run has given up.
    std::atomic<bool> abandoned{false};
    // Rounds count + 1 pages up to whole groups of 16: 15 open pages need one tool, 16 need two,
    // and 100 would give 7, which is cut to kMostTools.
    const int tools = std::clamp((count + kPagesPerTool) / kPagesPerTool, 1, kMostTools);
    ThreadedPageRun run(count + 1, tools, m_toolTimeLimit + kStartAllowance);
    const auto job = [&](int index) -> std::optional<QString> {
        if (!writePage(index, count, abandoned))
            return std::nullopt;
        return BasicHtmlPage::fileName(stemName(), index);
    };
    const ThreadedPageRun::Outcome outcome = run.run(job, m_stop, [&abandoned] { abandoned = true; });
    // A finished run must also hold a result for each page, the contents page included.
    return outcome == ThreadedPageRun::Outcome::Finished && run.results().size() == count + 1;
}

int BasicHtml::bookPageCount() const
{
    if (m_pageCount == 0)
        return int(m_pdfSearch.size());
    // Capped because a larger unsigned value does not fit an int.
    return int(qMin<quint32>(m_pageCount, INT_MAX));
}

int BasicHtml::openPageCount(int count) const
{
    // Positions start at 0 and counting ends at the first protected one: if 0 to 2 are open and 3
    // is protected, the result is 3, whatever follows.
    int open = 0;
    while (open < count && !BookConfigDocument::isProtectedPosition(m_bookSecurity.get(), open))
        ++open;
    return open;
}

bool BasicHtml::prepareFolder() const
{
    if (m_toFolder.isEmpty())
        return false;
    // Cleaned of a trailing slash, with which absolutePath() below would name the folder itself
    // instead of its parent.
    const QString folder = QDir::cleanPath(QDir(m_toFolder).absolutePath());
    const QFileInfo info(folder);
    // Checked here because mkpath() would otherwise create missing parents as well.
    if (!QFileInfo(info.absolutePath()).isDir())
        return false;
    // A link is replaced, never followed: what it points to is not ours.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        QFile::remove(folder);
    else
        QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    const QString images = folder + QLatin1Char('/') + kImagesFolder;
    AppUtility::copyFromPath(imagesFolder(), images, false);
    return QDir().mkpath(images);
}

QString BasicHtml::stemName() const
{
    return stemOf(m_indexName);
}

QString BasicHtml::stemOf(const QString &indexName)
{
    const QString name = QFileInfo(indexName).fileName();
    return BasicHtmlPage::isUsableIndexName(name) ? name : QStringLiteral("index");
}

QString BasicHtml::contentsPageLink(const QString &indexName)
{
    // Goes through the same stemOf() and fileName() as the written page, so link and file agree:
    // "My Book" gives "My%20Book.html".
    return QString::fromLatin1(QUrl::toPercentEncoding(BasicHtmlPage::fileName(stemOf(indexName), 0)));
}

ToolArgumentLine BasicHtml::argumentLine(int index, int count) const
{
    // The contents page is given the first page's text, like page 1.
    const qsizetype textIndex = index == 0 ? 0 : index - 1;
    // Page 3 takes entry 2. A book with more pages than texts gets null here, and thus empty text
    // and rectangle paths.
    const PDFTextRef text = textIndex < m_pdfSearch.size() ? m_pdfSearch.at(textIndex) : nullptr;
    const auto existing = [](const QString &path) {
        return !path.isEmpty() && QFileInfo(path).isFile() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                                                           : QString();
    };
    const HTMLConfigInfo *config = m_htmlConfigInfo.get();
    ToolArgumentLine line;
    line.addText(QStringLiteral("t"), config ? config->HTMLTitle() : QString())
        .addText(QStringLiteral("k"), config ? config->HTMLKeywords() : QString())
        .addText(QStringLiteral("d"), config ? config->HTMLDescription() : QString())
        .addNumber(QStringLiteral("i"), index)
        .addNumber(QStringLiteral("c"), count)
        .addPath(QStringLiteral("h"), templateFile())
        .addText(QStringLiteral("x"), existing(text ? text->pageTextFile() : QString()))
        .addText(QStringLiteral("r"), existing(text ? text->pageRectFile() : QString()))
        .addPath(QStringLiteral("o"), m_toFolder)
        .addText(QStringLiteral("n"), stemName())
        .addPlain(QStringLiteral("f"), QStringLiteral("1"));
    return line;
}

bool BasicHtml::writePage(int index, int count, const std::atomic<bool> &abandoned) const
{
    // The outcome is judged by the file alone. That works because prepareFolder() emptied the
    // folder, so a page found there is not left from an earlier run.
    ServedToolSession::requestOnThisThread(m_toolPath, QStringLiteral("-b"), argumentLine(index, count),
                                           m_toolTimeLimit, [&abandoned] { return abandoned.load(); });
    return QFileInfo(QDir(m_toFolder).filePath(BasicHtmlPage::fileName(stemName(), index))).isFile();
}
