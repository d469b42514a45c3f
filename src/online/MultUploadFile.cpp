/*
 * Turns one upload task into bytes and sends them, as the per-task step of the threaded run in the
 * base class. Each attempt reads the file again through pieceOfTask() and uses a transport of its
 * own, so threads share only the account, task and folder settings, which must be set before the
 * run starts.
 */
#include "online/MultUploadFile.h"

#include "online/HttpProtocal.h"
#include "online/ServicePath.h"
#include "online/UploadBook.h"
#include "online/UploadList.h"

#include <QFile>

const QString MultUploadFile::UploadMessageNotification = QStringLiteral("UploadMessageNotification");
const QString MultUploadFile::ikFileName = QStringLiteral("FileName");
const QString MultUploadFile::ikFilePartIndex = QStringLiteral("PartIndex");
const QString MultUploadFile::mkUploadIndex = QStringLiteral("keyUploadIndex");

std::optional<MultUploadFile::Piece> MultUploadFile::pieceOfTask(const QString &folder, const QVariantMap &task)
{
    const QString name = task.value(ikFileName).toString();
    const std::optional<QString> path = ServicePath::confined(folder, name);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Piece piece;
    if (file.size() > UploadList::partSize) {
        const qint64 index = task.value(ikFilePartIndex).toString().toLongLong();
        // For a file of 2.5 parts the indexes 0 to 2 are accepted: index 2 yields the last half
        // part, named as part 3, and index 3 is refused.
        if (index < 0 || index * UploadList::partSize >= file.size() || !file.seek(index * UploadList::partSize))
            return std::nullopt;
        piece.data = file.read(UploadList::partSize);
        piece.name = UploadList::partName(name, index + 1);
        piece.isPart = true;
    } else {
        piece.data = file.readAll();
        piece.name = name;
    }
    // A failed read may still have returned some bytes, so the error state decides whether they
    // count.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return piece;
}

QVariantMap MultUploadFile::taskInfo(int position, int) const
{
    return {{mkUploadIndex, QString::number(position)}};
}

bool MultUploadFile::performTask(const QVariantMap &info)
{
    const std::optional<Piece> piece = pieceOfTask(m_outputFolder, info);
    if (!piece)
        return false;
    HttpProtocal transport;
    track(&transport);
    const bool ended = UploadBook(transport).uploadFileAndWaitOfUser(m_user, m_password, piece->name, piece->data,
                                                                     m_taskID, piece->isPart);
    // The transport lives on this stack frame, so it must leave the set before the method returns.
    untrack(&transport);
    return ended && transport.isXMLData() && transport.replyStatus() == 1;
}
