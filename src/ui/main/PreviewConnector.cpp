/*
 * Serves the calls of the preview page: file paths are resolved by PreviewFileAccess against
 * m_bookFolder, and what it allows is opened by the desktop or copied to the downloads. Until
 * setBookFolder() has given a folder, file paths are refused. Web addresses skip that check and go
 * straight to the desktop. Copying runs on a pool thread, then comes back to the application's
 * thread to report and ask.
 */
#include "ui/main/PreviewConnector.h"

#include "core/AppStrings.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/DownloadDestName.h"
#include "ui/main/PreviewFileAccess.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

namespace {
void openFolder(const QString &folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
} // namespace

PreviewConnector::PreviewConnector(QObject *parent)
    : QObject(parent)
{
}

QString PreviewConnector::downloadsFolder() const
{
    if (!m_downloadsFolder.isEmpty())
        return m_downloadsFolder;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? QDir::homePath() + QStringLiteral("/Downloads") : folder;
}

QString PreviewConnector::notFoundText(const QString &path)
{
    // The file name goes in after the lookup, so a translation must keep the %@ mark. A path such
    // as "media/a.pdf" is shown as "a.pdf".
    return loadAppString(QStringLiteral("SorvaneAppD-\"%@\" not found!"), QStringLiteral("\"%@\" not found!"))
        .replace(QStringLiteral("%@"), QFileInfo(path).fileName());
}

void PreviewConnector::openPreviewFile(const QString &path)
{
    const PreviewFileAccess::Result file = PreviewFileAccess(m_bookFolder).resolve(path);
    if (file.allowed()) {
        // When the desktop can't open the file, its folder is shown instead.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.filePath)))
            openFolder(QFileInfo(file.filePath).path());
        return;
    }
    // Only a file of the book that is missing has a folder worth showing.
    const bool reveal = LogAlert::showYesNoAlert(
        notFoundText(path),
        loadAppString(QStringLiteral("SorvaneAppD-Reveal the folder instead?"), QStringLiteral("Reveal the folder instead?")));
    if (reveal && file.refusal == PreviewFileAccess::Refusal::NotFound) {
        // A refused result carries no path, so it is built again here. For a missing "media/a.pdf"
        // this gives the book's "media" folder, or the book folder itself if "media" is missing
        // too.
        const QString folder = QFileInfo(QDir::cleanPath(m_bookFolder + QLatin1Char('/') + path)).path();
        openFolder(QFileInfo(folder).isDir() ? folder : m_bookFolder);
    }
}

void PreviewConnector::downloadPreviewFile(const QString &url)
{
    // The lower-case copy serves only the tests; the address is opened as typed, since its path
    // may depend on case.
    const QString lower = url.trimmed().toLower();
    if (lower.startsWith(QLatin1String("http:/")) || lower.startsWith(QLatin1String("https:/"))) {
        QDesktopServices::openUrl(QUrl(url.trimmed()));
        return;
    }
    if (lower.startsWith(QLatin1String("www."))) {
        QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + url.trimmed()));
        return;
    }
    // Decoding comes before the check, so "%2e%2e/x" is judged as "../x", and "my%20file.pdf"
    // finds "my file.pdf".
    const QString path = QUrl::fromPercentEncoding(url.toUtf8());
    const PreviewFileAccess::Result file = PreviewFileAccess(m_bookFolder).resolve(path);
    if (!file.allowed()) {
        LogAlert::showOKAlert(notFoundText(path), QString());
        return;
    }
    copyToDownloads(file.filePath);
}

void PreviewConnector::copyToDownloads(const QString &file)
{
    const QString folder = downloadsFolder();
    // This object may be deleted while the copy runs, so the job holds a guarded pointer and takes
    // the folder by value.
    QPointer<PreviewConnector> self(this);
    // A large file is copied away from the window.
    QThreadPool::globalInstance()->start([self, file, folder] {
        QDir().mkpath(folder);
        const QString destination = DownloadDestName::downloadDestNameFromFile(file, folder);
        const bool copied = QFile::copy(file, destination);
        // Posted to the application object, which lives in the main thread: dialogs must be shown
        // there, and the guarded pointer is tested there.
        QMetaObject::invokeMethod(
            qApp, [self, copied, destination] {
                if (!self)
                    return;
                // Sent before the question, so listeners needn't wait for the answer.
                emit self->downloadCopied(copied ? destination : QString());
                if (copied
                    && LogAlert::showYesNoAlert(loadAppString(QStringLiteral("SorvaneAppD-Reveal the file in Finder now?"),
                                                              QStringLiteral("Show the file in its folder now?")),
                                                QString()))
                    openFolder(QFileInfo(destination).path());
            },
            Qt::QueuedConnection);
    });
}

void PreviewConnector::keepUnlock(const QString &user, const QString &password)
{
    emit unlockTyped(user, password);
}
