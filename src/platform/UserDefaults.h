#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <mutex>

class QSettings;

// The user's settings: an INI file read and written through QSettings.
// standard() keeps them in "<config>/Tamberlo/Sorvane_Studio_.ini", where
// <config> is QStandardPaths::GenericConfigLocation (~/.config). The file is
// private to the user (mode 0600).
//
// Every change is written to disk before setValue()/remove() return (they
// say whether that worked), so nothing is lost when the program ends abruptly. Values read back as the
// INI format keeps them: numbers and booleans come back as text, so callers
// convert with toInt(), toBool() and the like. Keys may use "/" for groups.
// All members may be called from any thread.
class UserDefaults
{
public:
    static UserDefaults &standard();
    static QString standardFilePath();

    // A store in another file (for tools and tests); the file and its folder
    // are made on the first change.
    explicit UserDefaults(const QString &filePath);

    QString filePath() const;

    QVariant value(const QString &key, const QVariant &defaultValue = {}) const;
    bool setValue(const QString &key, const QVariant &value);
    // Stores several values with one write to disk.
    bool setValues(const QVariantMap &values);
    bool remove(const QString &key);
    bool contains(const QString &key) const;
    // Rereads changes that another process made; false when the file cannot
    // be read or is not in INI form.
    bool synchronize();

private:
    bool change(const std::function<void(QSettings &)> &edit);

    const QString m_filePath;
    mutable std::mutex m_mutex;
};
