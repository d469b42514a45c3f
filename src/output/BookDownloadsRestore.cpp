/*
 * Rebuilds a project's download settings from the template's downloadConfig text and the book's
 * files. run() copies the downloads folder into a new workspace, readSettings() turns the XML into
 * a Settings value, and two property lists, .cfg and .info, are written beside the copied files.
 * The order matters: readPages() renames files in the workspace and editorPdf() uses their new
 * names, so the copy comes first and editorPdf() last. File addresses in Settings are relative to
 * the workspace and begin with "./".
 */
#include "output/BookDownloadsRestore.h"

#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "output/BookProject.h"
#include "output/DownloadPreviewPdf.h"
#include "output/ProjectFileCopy.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/QpdfFile.h"
#include "platform/ConfinedPath.h"
#include "platform/PropertyList.h"
#include "platform/XmlReader.h"

#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QVariantMap>

namespace {
const QString kBookDownloads = QStringLiteral("./files/downloads/");
// More page documents than any book has; a larger count is not believed.
constexpr int kMaxPageDocuments = 10000;

QString percentDecoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

bool isImageFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("png");
}

QStringList pagePaths(const FlashPageList &pages)
{
    QStringList paths;
    for (const FlashPageRef &page : pages)
        paths.append(page->pageFilePath());
    return paths;
}
} // namespace

BookDownloadsRestore::BookDownloadsRestore(BookProject &project, const QString &baseFolder)
    : m_project(project)
    , m_baseFolder(baseFolder)
{
}

// Leaves the project's workspace setting alone when there is no template, no downloadConfig text
// or no new folder.
void BookDownloadsRestore::run()
{
    const FlashTemplate *flashTemplate = m_project.flashTemplate();
    const QString downloadConfig = flashTemplate ? flashTemplate->valueOfProperty(QStringLiteral("downloadConfig")) : QString();
    if (downloadConfig.isEmpty())
        return;
    m_workspace = ProjectFileCopy::newFolder();
    if (m_workspace.isEmpty())
        return;
    m_project.setDownloadCfgWorkspace(m_workspace);
    AppUtility::copyFromPath(m_baseFolder + QStringLiteral("/files/downloads"), m_workspace, false);
    const Settings settings = readSettings(downloadConfig);
    const QVariantMap cfg = {
        {QStringLiteral("file"), settings.file},
        {QStringLiteral("url"), settings.url},
        {QStringLiteral("prefix"), settings.prefix},
        {QStringLiteral("pages"), settings.pages},
        {QStringLiteral("attachs"), settings.attachs},
        {QStringLiteral("hasPDF"), settings.hasPDF},
        {QStringLiteral("hasPages"), settings.hasPages},
        {QStringLiteral("fileType"), settings.fileType},
    };
    PropertyList::writeXmlFile(cfg, m_workspace + QStringLiteral("/.cfg"));
    const QVariantMap info = {
        {QStringLiteral("pdf"), editorPdf(settings)},
        {QStringLiteral("pwd"), QString()},
        {QStringLiteral("range"), QStringLiteral("ALL")},
        {QStringLiteral("detect"), 1},
    };
    PropertyList::writeXmlFile(info, m_workspace + QStringLiteral("/.info"));
}

BookDownloadsRestore::Settings BookDownloadsRestore::readSettings(const QString &downloadConfig) const
{
    Settings settings;
    const XmlReader::Result parsed = XmlReader::fromText(downloadConfig);
    // Text that does not parse leaves the settings at their defaults, and run() still writes both
    // property lists.
    if (!parsed.ok())
        return settings;
    for (QDomElement child = parsed.document.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        if (name == QLatin1String("pdf")) {
            readPdf(child.text(), settings);
        } else if (name == QLatin1String("pdfpages")) {
            readPages(child.attribute(QStringLiteral("prefix")), child.text(), settings);
        } else if (name == QLatin1String("attachments")) {
            for (QDomElement attachment = child.firstChildElement(); !attachment.isNull();
                 attachment = attachment.nextSiblingElement()) {
                QString address = attachment.text();
                address.replace(kBookDownloads, QStringLiteral("./"));
                // Decoding comes before the confinement check, so that an escaped ".." such as
                // %2e%2e reaches the check in its plain form. A refused address comes back empty
                // and the attachment is dropped.
                address = workspaceAddress(percentDecoded(address));
                if (!address.isEmpty())
                    settings.attachs.append(address);
            }
        }
    }
    return settings;
}

// An address in the book's downloads folder becomes a workspace file, any other a URL with
// fileType 1. "./files/downloads/my%20book.pdf" is decoded first, then shortened to "./my
// book.pdf".
void BookDownloadsRestore::readPdf(const QString &text, Settings &settings) const
{
    const QString address = percentDecoded(text);
    settings.hasPDF = 1;
    if (address.contains(kBookDownloads)) {
        settings.file = workspaceAddress(QString(address).replace(kBookDownloads, QStringLiteral("./")));
        return;
    }
    settings.url = address;
    settings.fileType = 1;
}

// Only the number of entries in the list counts, not their text: "a;b;;c" gives 3, since empty
// parts are skipped, and the pages become ./pages/1.pdf to ./pages/3.pdf. With the prefix "p_" the
// copied p_1.pdf is renamed to 1.pdf, and so on.
void BookDownloadsRestore::readPages(const QString &prefix, const QString &list, Settings &settings) const
{
    settings.hasPages = 1;
    // The prefix becomes part of file names: only plain characters pass.
    static const QRegularExpression plainPrefix(QStringLiteral("^[A-Za-z0-9_-]*$"));
    settings.prefix = plainPrefix.match(prefix).hasMatch() ? prefix : QString();
    const int count = std::min<int>(int(list.split(QLatin1Char(';'), Qt::SkipEmptyParts).size()), kMaxPageDocuments);
    for (int n = 1; n <= count; ++n) {
        settings.pages.append(QStringLiteral("./pages/%1.pdf").arg(n));
        if (settings.prefix.isEmpty())
            continue;
        const QString pages = m_workspace + QStringLiteral("/pages/");
        const QString numbered = pages + QStringLiteral("%1.pdf").arg(n);
        // QFile::rename() does not replace an existing file, so the place is cleared first.
        QFile::remove(numbered);
        QFile::rename(pages + settings.prefix + QStringLiteral("%1.pdf").arg(n), numbered);
    }
}

QString BookDownloadsRestore::workspaceAddress(const QString &address) const
{
    const std::optional<QString> path = ConfinedPath::join(m_workspace, address);
    if (!path)
        return QString();
    // Relies on the joined path starting with the workspace and one slash; cutting both off and
    // putting "./" in front gives the form that editorPdf() undoes with mid(2).
    return QStringLiteral("./") + path->mid(m_workspace.size() + 1);
}

// Tries its sources in a fixed order: the book's own PDF, the page documents, the phone page
// images, the page images. A PDF known only by its URL is not fetched, so such a book falls
// through to the later sources. Empty text means that no PDF could be provided.
QString BookDownloadsRestore::editorPdf(const Settings &settings) const
{
    if (!settings.file.isEmpty())
        return m_workspace + QLatin1Char('/') + settings.file.mid(2);
    const QString folder = ProjectFileCopy::newFolder();
    if (folder.isEmpty())
        return QString();
    // Made in a folder of its own, so the generated PDF does not turn up among the book's
    // downloads.
    const QString target = folder + QStringLiteral("/tmpPDF.pdf");
    if (!settings.pages.isEmpty()) {
        QStringList pdfs;
        for (const QString &page : settings.pages)
            pdfs.append(m_workspace + QLatin1Char('/') + page.mid(2));
        return QpdfFile::writeFirstPages(pdfs, target) ? target : QString();
    }
    const FlashPageSourceImg *source = m_project.flashPageSource();
    if (!source)
        return QString();
    if (!source->phonePages().isEmpty())
        return DownloadPreviewPdf::fromImages(pagePaths(source->phonePages()), target) ? target : QString();
    // The last page alone decides whether the pages count as images; if its file is neither jpg
    // nor png, there is no PDF.
    if (!source->pages().isEmpty() && isImageFile(source->pages().last()->pageFilePath()))
        return DownloadPreviewPdf::fromImages(pagePaths(source->pages()), target) ? target : QString();
    return QString();
}
