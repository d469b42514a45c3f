#pragma once

#include <QObject>
#include <QString>

#include <functional>

class HttpProtocal;
class UploadBook;

// One command to the hosting service, sent and read without blocking: the
// caller fills the command, and hears once how it ended. A running command
// is cancelled when another starts or the run goes away.
class OnlineCommandRun : public QObject
{
    Q_OBJECT
public:
    explicit OnlineCommandRun(QObject *parent = nullptr);
    ~OnlineCommandRun() override;

    void start(const std::function<void(UploadBook &)> &command);
    bool isRunning() const { return m_request != nullptr; }

signals:
    // `problem` is empty exactly when the service answered with status 1;
    // otherwise it says why (connection, or the service's own message).
    // `reply` may be read during the signal only.
    void ended(const HttpProtocal &reply, const QString &problem);

private:
    void onReply();

    HttpProtocal *m_request = nullptr;
};
