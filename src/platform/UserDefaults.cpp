#include "UserDefaults.h"

#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {
// QSettings replaces the file through a save file that keeps the mode of the
// file it replaces, so a private empty file made first stays private.
void createPrivateFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}
} // namespace

UserDefaults &UserDefaults::standard()
{
    static UserDefaults defaults(standardFilePath());
    return defaults;
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tamberlo/")
           + AppPaths::appFolderName() + QStringLiteral(".ini");
}

UserDefaults::UserDefaults(const QString &filePath)
    : m_filePath(filePath)
{
}

QString UserDefaults::filePath() const
{
    return m_filePath;
}

// One QSettings per call: QSettings objects are only safe to use from one
// thread each, and distinct objects on the same file share one cache, so a
// short-lived object per call is both thread-safe and cheap.
QVariant UserDefaults::value(const QString &key, const QVariant &defaultValue) const
{
    std::lock_guard lock(m_mutex);
    return QSettings(m_filePath, QSettings::IniFormat).value(key, defaultValue);
}

bool UserDefaults::setValue(const QString &key, const QVariant &value)
{
    return change([&](QSettings &settings) { settings.setValue(key, value); });
}

bool UserDefaults::setValues(const QVariantMap &values)
{
    return change([&](QSettings &settings) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            settings.setValue(it.key(), it.value());
    });
}

bool UserDefaults::remove(const QString &key)
{
    return change([&](QSettings &settings) { settings.remove(key); });
}

bool UserDefaults::change(const std::function<void(QSettings &)> &edit)
{
    std::lock_guard lock(m_mutex);
    createPrivateFile(m_filePath);
    QSettings settings(m_filePath, QSettings::IniFormat);
    edit(settings);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool UserDefaults::contains(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    return QSettings(m_filePath, QSettings::IniFormat).contains(key);
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    QSettings settings(m_filePath, QSettings::IniFormat);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
