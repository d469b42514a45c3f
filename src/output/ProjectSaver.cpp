/*
 * Saves the current book as a project zip. saveProjectZip() checks the folder, generates the
 * pages, lets a FlashBookOutput write an archive under a temporary name, and renames it to the
 * chosen name as the last step that can fail. Until that rename an earlier project of the same
 * name stays as it was. Failures it handles pass through fail(), which leaves a message in
 * m_errorString, while m_savedFilePath is filled only on success.
 */
#include "output/ProjectSaver.h"

#include "book/FlashTemplate.h"
#include "core/AppSettings.h"
#include "output/FlashBookOutput.h"
#include "output/HTMLConfigInfo.h"
#include "output/ProjectSaveProgress.h"
#include "pages/ConvertFailure.h"
#include "pages/FlashPageSource.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

const QString ProjectSaver::kExportFailedMessage =
    QStringLiteral("The application can't export the project to the selected folder!");

ProjectSaver::ProjectSaver(FlashPageSource &pageSource, FlashTemplate &flashTemplate)
    : m_pageSource(pageSource)
    , m_flashTemplate(flashTemplate)
{
}

QString ProjectSaver::projectFileName(const QString &chosenName)
{
    // Case is ignored: "Book.ZIP" is kept, while "Book" becomes "Book.zip".
    return chosenName.endsWith(QLatin1String("zip"), Qt::CaseInsensitive) ? chosenName
                                                                          : chosenName + QStringLiteral(".zip");
}

bool ProjectSaver::saveProjectZip(const QString &fileName, const QString &folder)
{
    m_errorString.clear();
    m_savedFilePath.clear();
    // The folder is tested first, so an unusable one is reported before the work of generating
    // pages begins.
    if (!prepareFolder(folder))
        return false;
    // Only the last part of the name counts, so "a/b" is saved as "b.zip" directly in `folder`.
    const QString target = folder + QLatin1Char('/') + QFileInfo(projectFileName(fileName)).fileName();

    prepareTemplate(m_flashTemplate);
    try {
        // Only ConvertFailure becomes an error message here; other exceptions pass on to the
        // caller.
        m_pageSource.generatePages();
        m_pageSource.generateNormalPages();
        m_pageSource.generatePhonePages();
    } catch (const ConvertFailure &failure) {
        return fail(failure.reason());
    }

    // A hidden name of its own beside the target, so the rename is atomic.
    const QString partial = QStringLiteral(".%1.saving-%2.zip")
                                .arg(QFileInfo(target).completeBaseName(), QUuid::createUuid().toString(QUuid::Id128));
    FlashBookOutput writer(m_pageSource, m_flashTemplate, folder, partial);
    // The standard setup comes first, so m_bookParts can still change it before writing starts.
    configureWriter(writer, m_flashTemplate);
    if (m_bookParts)
        m_bookParts(writer);

    // The writer tells its steps under a name of this save's own.
    const QString taskID = QUuid::createUuid().toString(QUuid::Id128);
    // The writer and the progress object must share this ID, because ProjectSaveProgress ignores
    // steps that carry another one.
    writer.setTaskID(taskID);
    writer.setIsProcess(bool(m_progress));
    // It has to exist before generateZipBook() runs, since it follows the writer only from its
    // construction on.
    ProjectSaveProgress progress(m_progress, taskID);

    const QString written = writer.zipFilePath();
    // Packing fills the second half of the progress: a packing fraction of 0.5 is told as 0.75.
    if (!writer.generateZipBook([&progress](double fraction) { progress.packing(fraction); })) {
        QFile::remove(written);
        return fail(writer.failureText().isEmpty() ? QStringLiteral("the book could not be written")
                                                   : writer.failureText());
    }
    // std::rename() replaces an existing target in one step, where QFile::rename() would refuse.
    // Both names lie in the same folder, so nothing has to be copied.
    if (std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) != 0) {
        // The error number is saved at once, because removing the file may overwrite errno.
        const int error = errno;
        QFile::remove(written);
        return fail(QString::fromLocal8Bit(std::strerror(error)));
    }
    // The path is set only now, so it never names a file that was not put in place.
    m_savedFilePath = target;
    progress.finished();
    return true;
}

void ProjectSaver::prepareTemplate(FlashTemplate &flashTemplate)
{
    flashTemplate.setMobileTmplName(AppSettings::shareInstance().mobileTmplName());
}

void ProjectSaver::configureWriter(FlashBookOutput &writer, const FlashTemplate &flashTemplate)
{
    const AppSettings &settings = AppSettings::shareInstance();
    auto htmlConfig = std::make_shared<HTMLConfigInfo>();
    htmlConfig->setHTMLTitle(settings.lastOutputFileTitle());
    htmlConfig->setHTMLKeywords(settings.lastOutputKeyWords());
    htmlConfig->setHTMLDescription(settings.lastOutputDescription());
    htmlConfig->setHTMLScript(settings.lastOutputAddScript());
    htmlConfig->setOtherScript(flashTemplate.otherScript());
    htmlConfig->extendKeyDict().insert(QStringLiteral("meta.shareImage"), QStringLiteral("files/shot.png"));
    htmlConfig->setHasMobileVersion(true);
    htmlConfig->setHasBasicHtml(true);
    writer.setHTMLConfig(htmlConfig);
    writer.setOuputTheMobileFiles(true);
}

bool ProjectSaver::prepareFolder(const QString &folder)
{
    std::error_code error;
    // The overload with an error code does not throw for file system errors, and a folder that
    // already exists is no error.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return fail(QString::fromLocal8Bit(error.message().c_str()));
    // Creating a file in a folder needs both the write and the search permission.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool ProjectSaver::fail(const QString &reason)
{
    // The reason follows the general message in brackets, for example "(Permission denied)".
    m_errorString = kExportFailedMessage + QStringLiteral(" (") + reason + QLatin1Char(')');
    return false;
}
