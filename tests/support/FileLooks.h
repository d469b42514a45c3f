#pragma once

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

// Looks at files from a thread of its own, over and over, as a reader of the
// folder (the preview's web server) would while the files are written again:
// counts the looks that found one missing and gathers the sizes seen.
class FileLooks
{
public:
    explicit FileLooks(const QStringList &paths)
    {
        for (const QString &path : paths)
            m_paths.push_back(QFile::encodeName(path));
        m_reader = std::thread([this] { lookUntilStopped(); });
    }
    ~FileLooks() { stop(); }
    FileLooks(const FileLooks &) = delete;
    FileLooks &operator=(const FileLooks &) = delete;

    void stop()
    {
        m_stopped = true;
        if (m_reader.joinable())
            m_reader.join();
    }
    // Both are final once stop() has returned.
    int missing() const { return m_missing; }
    QSet<qint64> sizesSeen() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sizes;
    }

private:
    void lookUntilStopped()
    {
        QSet<qint64> sizes;
        while (!m_stopped) {
            for (const QByteArray &path : m_paths) {
                struct stat info {};
                if (::stat(path.constData(), &info) != 0)
                    ++m_missing;
                else
                    sizes.insert(info.st_size);
            }
        }
        const std::lock_guard lock(m_mutex);
        m_sizes = sizes;
    }

    std::vector<QByteArray> m_paths;
    std::atomic<bool> m_stopped = false;
    std::atomic<int> m_missing = 0;
    mutable std::mutex m_mutex;
    QSet<qint64> m_sizes;
    std::thread m_reader;
};
