#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

class QThread;

#include <functional>
#include <memory>
#include <optional>

// Once per start, asks the product web site (a setting; nothing happens
// without one) for the newest version of the program and of the page-editor
// resource pack. A newer pack is downloaded at once; a newer program is
// announced: status() turns true until the notice was shown or ignored. The
// record ".checkVersion" in the application folder remembers the last
// online version, when the notice was last closed (12 quiet hours follow)
// and whether the user ignores that version.
//
// The network part runs on a worker thread; everything the main thread
// reads is set on this object's thread when the reply is applied. A check
// still running when the manager goes is stopped and waited for.
class UpdateManagement : public QObject
{
    Q_OBJECT
public:
    static constexpr int pageEditorVersion = 1;
    static constexpr qint64 quietSeconds = 12 * 3600;
    struct Reply
    {
        QString version;
        QString record;
        QString stuff;
    };

    explicit UpdateManagement(const QString &recordFolder, QObject *parent = nullptr);
    ~UpdateManagement() override;

    // Reads the record and starts the check on a worker thread; checkFinished() follows.
    void start();
    static QString updateAddress(const QString &website, const QString &executableName);
    // Takes a reply: compares the versions and applies the notice rules.
    void applyReply(const Reply &reply);

    void loadConfigFile();
    void saveConfigFile();
    void compareVersion();
    // Whether `online` is newer: parts compared as integers over the online
    // version's parts, parts the running version lacks skipped.
    static bool isNewerVersion(const QString &online, const QString &current);

    bool status() const { return m_hasNewVersion && !m_hasShowMessage && !m_ignoreMessage; }
    void setHasShowMessage(bool shown) { m_hasShowMessage = shown; }
    void setIgnoreMessage(bool ignore);
    bool isIgnore() const { return m_ignoreMessage; }
    QString appVersion() const { return m_currentVersion; }
    QString onlineVersion() const { return m_webVersion; }
    QString recordString() const { return m_record; }
    QString stuffVersion() const { return m_stuffVersion; }
    QString recordFilePath() const;
    // Where the downloaded resource pack goes ("Stuff.zip").
    QString stuffPackPath() const;

    // For tests: the running version, the executable name and the clock.
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }
    void setExecutableName(const QString &name) { m_executableName = name; }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void checkFinished();

private:
    class CheckRun;
    static bool waitForNetwork(CheckRun &run);
    // The reply at the update address, read synchronously; nothing when it
    // cannot be fetched or is no "product" element with children.
    static std::optional<Reply> fetchReply(CheckRun &run, const QString &address);
    static bool downloadPack(CheckRun &run, const QString &address, const QString &target);

    const QString m_recordFolder;
    QString m_currentVersion;
    QString m_executableName = QStringLiteral("sorvanestudio");
    QString m_fileVersion;
    QString m_webVersion;
    QString m_fileDate;
    QString m_record;
    QString m_stuffVersion;
    bool m_hasNewVersion = false;
    bool m_ignoreMessage = false;
    bool m_hasShowMessage = false;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
    std::shared_ptr<CheckRun> m_run;
    QThread *m_worker = nullptr;
};
