/*
 * Turns a path chosen by the user into a loaded BookProject. bookFolderOf() picks a way by file
 * type: a sealed package is opened to a zip, the zip is unpacked, and the book is searched for
 * inside; folders and pages are used where they lie. A step that fails records its reason through
 * fail() and hands an empty path upwards. m_workFolder belongs to one open at a time and is
 * removed when that open ends, so loading has to be complete by then.
 */
#include "output/ProjectOpener.h"

#include "output/BookProject.h"
#include "platform/TempFolders.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
const QString kSealedTag = QStringLiteral("sdapp");
constexpr int kSealedBits = 256;

bool holdsConfiguration(const QString &folder)
{
    // Either file is enough to mark a book.
    return QFileInfo(folder + QStringLiteral("/files/book.bin")).isFile()
           || QFileInfo(folder + QStringLiteral("/files/config.xml")).isFile();
}

bool isSuffix(const QFileInfo &info, const char *suffix)
{
    return info.suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}
} // namespace

ProjectOpener::ProjectOpener()
    : m_extractLimits(ExtractLimits::fromSettings())
{
}

std::unique_ptr<BookProject> ProjectOpener::openProjectAtPath(const QString &path)
{
    // The results of the previous open are cleared first, so both getters describe the latest one.
    m_errorString.clear();
    m_isCancelled = false;
    // The guard is set before any unpacking, so a work folder is also removed when extraction or
    // loading fails halfway. For a plain book folder m_workFolder stays empty and nothing is
    // deleted.
    const auto removeWorkFolder = qScopeGuard([this] {
        if (!m_workFolder.isEmpty())
            TempFolders::removeMade(m_workFolder);
        m_workFolder.clear();
    });
    const QString bookFolder = bookFolderOf(path);
    if (bookFolder.isEmpty())
        return nullptr;
    auto project = std::make_unique<BookProject>();
    project->setIsLoadProject(m_isLoadProject);
    project->setPasswordPrompt(m_passwordPrompt);
    // The project copies what it needs: the unpacked archive can go afterwards.
    if (!project->loadBookFromFolder(bookFolder)) {
        // The flag has to be read now, because the project is destroyed on return.
        m_isCancelled = project->isCancelled();
        return fail(project->errorString());
    }
    return project;
}

QString ProjectOpener::bookFolderOf(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        fail(QStringLiteral("There is nothing at \"%1\".").arg(path));
        return QString();
    }
    QString folder;
    // Folders are tested before suffixes: an ".app" bundle is a folder, and a folder that happens
    // to be named "x.zip" is opened as a folder.
    if (info.isDir()) {
        folder = isSuffix(info, "app") ? path + QStringLiteral("/Contents/Resources") : path;
    } else if (isSuffix(info, "html")) {
        folder = info.path();
    } else if (isSuffix(info, "zip")) {
        folder = unpackZip(path, info.fileName());
    } else if (isSuffix(info, "sdapp")) {
        folder = unpackSealed(path);
    } else if (isSuffix(info, "svapp")) {
        // A book downloaded back from the hosting service, sealed with the owner key.
        folder = unpackSealed(path, productOwer(), QStringLiteral("svapp"));
    } else {
        fail(QStringLiteral("\"%1\" is not a book project: open a book folder, a zip of one or an sdapp package.")
                 .arg(info.fileName()));
        return QString();
    }
    // The unpacking functions have already recorded their own reason, which must not be replaced
    // by a vaguer one here.
    if (folder.isEmpty())
        return QString();
    if (!QFileInfo(folder + QStringLiteral("/files")).isDir()) {
        fail(QStringLiteral("\"%1\" holds no book: there is no \"files\" folder.").arg(info.fileName()));
        return QString();
    }
    return folder;
}

QString ProjectOpener::unpackZip(const QString &archivePath, const QString &shownName)
{
    const ZipArchive archive = ZipArchive::openFile(archivePath);
    if (!archive.isOpen()) {
        fail(QStringLiteral("\"%1\" is not a zip archive that can be read: %2").arg(shownName, archive.errorString()));
        return QString();
    }
    // A fresh folder per open: nothing of an earlier project is mixed in.
    m_workFolder = TempFolders::makeUnique(QStringLiteral("output/zipPrj"));
    if (m_workFolder.isEmpty()) {
        fail(QStringLiteral("No work folder could be made to unpack \"%1\".").arg(shownName));
        return QString();
    }
    const QString unpacked = m_workFolder + QStringLiteral("/book");
    if (!archive.extractTo(unpacked, m_extractLimits, ZipArchive::ExtractMode::Replace)) {
        fail(QStringLiteral("The archive \"%1\" was not unpacked: %2").arg(shownName, archive.errorString()));
        return QString();
    }
    // The book may sit one or more folders deep in the archive, so its place is searched for.
    return bookFolderInArchive(unpacked);
}

QString ProjectOpener::unpackSealed(const QString &packagePath)
{
    return unpackSealed(packagePath, m_sdappPassword.isEmpty() ? productOwer() : m_sdappPassword, kSealedTag);
}

QString ProjectOpener::unpackSealed(const QString &packagePath, const QString &key, const QString &tag)
{
    // On success this is the path of a plain zip on disk, which is then handled like any other
    // archive.
    const std::optional<QString> archive = securityOpenSealedFile(packagePath, key, kSealedBits, tag);
    // Messages carry the package's name, as the user never chose the intermediate zip.
    const QString shownName = QFileInfo(packagePath).fileName();
    if (!archive) {
        fail(QStringLiteral("The package \"%1\" could not be opened: the password is wrong or the package is damaged.")
                 .arg(shownName));
        return QString();
    }
    const QString folder = unpackZip(*archive, shownName);
    // The opened zip is deleted whether or not unpacking worked; from here on only the extracted
    // files are needed.
    QFile::remove(*archive);
    return folder;
}

QString ProjectOpener::bookFolderInArchive(const QString &folder)
{
    // The search goes level by level, so a shallow book wins over a deeper one: with
    // "a/files/config.xml" and "b/c/files/book.bin", level one holds a and b, and a is returned
    // before c is looked at.
    QStringList level = {folder};
    while (!level.isEmpty()) {
        QStringList next;
        for (const QString &candidate : level) {
            if (holdsConfiguration(candidate))
                return candidate;
            const QDir dir(candidate);
            // Links are left out, so the walk stays inside the unpacked tree and cannot run in
            // circles. Sorting by name makes the choice between books of equal depth predictable.
            for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
                next.append(dir.filePath(name));
        }
        level = next;
    }
    // Nothing is reported here: bookFolderOf() still checks for a "files" folder and gives the
    // message.
    return folder;
}

// The null result lets openProjectAtPath() fail in one statement; the functions that return a path
// ignore it.
std::unique_ptr<BookProject> ProjectOpener::fail(const QString &reason)
{
    m_errorString = reason;
    return nullptr;
}
