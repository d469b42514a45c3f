/*
 * Sends a book in up to two runs of one OnlineCommandRun; a single handler of its `ended` signal
 * serves both and tells them apart by m_sendingCover. The first reply yields the host id, which
 * the second run needs to attach the picture. A problem in either run ends the submission with its
 * text.
 */
#include "online/ExternalBookSubmission.h"

#include "core/AppStrings.h"
#include "online/HttpProtocal.h"
#include "online/OnlineAccount.h"
#include "online/UploadBook.h"

namespace {
QString submissionText(const char *english)
{
    return loadAppText("OnlineBookM-", english);
}
} // namespace

ExternalBookSubmission::ExternalBookSubmission(QObject *parent)
    : QObject(parent)
{
    connect(&m_run, &OnlineCommandRun::ended, this, [this](const HttpProtocal &reply, const QString &problem) {
        if (!problem.isEmpty()) {
            emit finished(m_sendingCover ? submissionText("The book was added, but its cover was not: %1").arg(problem)
                                         : problem);
            return;
        }
        if (m_sendingCover) {
            emit finished(QString());
            return;
        }
        m_hostId = reply.replyText(QStringLiteral("HostId"));
        // Without a picture, or without an id to attach it to, the record alone completes the
        // submission.
        if (m_coverPath.isEmpty() || m_hostId.isEmpty()) {
            emit finished(QString());
            return;
        }
        // Set before the second start, so that its `ended` is not taken for the first.
        m_sendingCover = true;
        const OnlineAccount &account = OnlineAccount::current();
        m_run.start([&account, this](UploadBook &commands) {
            commands.uploadExtBookThumbnail(account.email, account.password, m_hostId, m_coverPath);
        });
    });
}

void ExternalBookSubmission::submit(const OnlineBook &book, const QString &coverPath)
{
    m_coverPath = coverPath;
    m_hostId.clear();
    m_sendingCover = false;
    const OnlineAccount &account = OnlineAccount::current();
    m_run.start([&account, &book](UploadBook &commands) {
        commands.addOutsideBook(account.email, account.password, book);
    });
}
