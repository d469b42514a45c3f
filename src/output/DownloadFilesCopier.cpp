/*
 * Copies the documents offered for download from the work folder into the book's downloads folder,
 * as the work folder's settings direct. The single PDF, the page PDFs and the attachments are
 * handled independently, each under its own setting. The files must already be in the work folder
 * under the names expected here.
 */
#include "output/DownloadFilesCopier.h"

#include "core/AppUtility.h"
#include "output/BookFileCopy.h"
#include "platform/PathEntry.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

void DownloadFilesCopier::copyDownloadFiles(const QString &workspace, const QString &downloadsFolder)
{
    const QString cfg = workspace + QStringLiteral("/.cfg");
    // An empty workspace would make the path "/.cfg" at the file system root, so it is turned away
    // first.
    if (workspace.isEmpty() || !PathEntry::isRegularFile(cfg))
        return;
    BookFileCopy::ensureFolder(downloadsFolder);
    const QVariantMap settings = PropertyList::fromFile(cfg).toMap();

    // A web address (fileType 1) needs no file in the book.
    if (settings.value(QStringLiteral("hasPDF")).toInt() != 0 && settings.value(QStringLiteral("fileType")).toInt() == 0) {
        const QString name = QFileInfo(settings.value(QStringLiteral("file")).toString()).fileName();
        const QString target = BookFileCopy::targetIn(downloadsFolder, name, QStringLiteral("download document"));
        if (!target.isEmpty())
            BookFileCopy::replaceFile(workspace + QLatin1Char('/') + name, target);
    }

    if (settings.value(QStringLiteral("hasPages")).toInt() != 0) {
        const QString pagesFolder = downloadsFolder + QStringLiteral("/pages");
        // The folder is rebuilt so that a book cut from five pages to three does not keep pages 4
        // and 5.
        QDir(pagesFolder).removeRecursively();
        BookFileCopy::ensureFolder(pagesFolder);
        const QString prefix = settings.value(QStringLiteral("prefix")).toString();
        // The list supplies just the number of pages; its paths are not used. With the prefix "p",
        // page 2 goes from "pages/2.pdf" to "pages/p2.pdf".
        const qsizetype count = settings.value(QStringLiteral("pages")).toList().size();
        for (qsizetype page = 1; page <= count; ++page) {
            const QString target = BookFileCopy::targetIn(
                pagesFolder, prefix + QString::number(page) + QStringLiteral(".pdf"), QStringLiteral("download page"));
            BookFileCopy::replaceFile(workspace + QStringLiteral("/pages/%1.pdf").arg(page), target);
        }
    }

    if (!settings.value(QStringLiteral("attachs")).toList().isEmpty()) {
        const QString attachments = downloadsFolder + QStringLiteral("/attachments");
        QDir(attachments).removeRecursively();
        BookFileCopy::ensureFolder(attachments);
        AppUtility::copyFromPath(workspace + QStringLiteral("/attachments"), attachments, false);
    }
}
