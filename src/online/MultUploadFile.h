#pragma once

#include "online/MultTaskOperation.h"

// Sends the files and parts the service asked for during an upload, with
// command 7, several at a time. A task names "FileName" (relative to the
// output folder, confined to it) and, for a part, "PartIndex" (0-based); a
// file longer than one part goes as part PartIndex + 1, a shorter one whole.
// A missing file or a part past its end fails the task without sending.
class MultUploadFile : public MultTaskOperation
{
public:
    static const QString UploadMessageNotification;
    static const QString ikFileName;
    static const QString ikFilePartIndex;
    static const QString mkUploadIndex;

    void setUser(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    void setTaskID(const QString &taskID) { m_taskID = taskID; }
    void setOutputFolder(const QString &folder) { m_outputFolder = folder; }

    // What one task sends: the name, the bytes and the part flag; nothing
    // when the file is missing, refused or the part lies past its end.
    struct Piece
    {
        QString name;
        QByteArray data;
        bool isPart = false;
    };
    static std::optional<Piece> pieceOfTask(const QString &folder, const QVariantMap &task);

protected:
    QVariantMap taskInfo(int position, int total) const override;
    QString startNotificationName() const override { return UploadMessageNotification; }
    bool performTask(const QVariantMap &info) override;

private:
    QString m_user;
    QString m_password;
    QString m_taskID;
    QString m_outputFolder;
};
