/*
 * Adds or removes the desktop entry that starts a program at login. The entry's path, the
 * executable and the shown name are fixed at construction; the default constructor takes the
 * executable from QCoreApplication, so the application object should exist by then. The file
 * itself is the only record of the setting: exists looks for it on each call, and write builds its
 * text anew.
 */
#include "platform/LoginStartEntry.h"

#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Newlines, tabs, returns and backslashes as a desktop-entry string value writes them.
QString escapedValue(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': escaped += QLatin1String("\\\\"); break;
        case u'\n': escaped += QLatin1String("\\n"); break;
        case u'\t': escaped += QLatin1String("\\t"); break;
        case u'\r': escaped += QLatin1String("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString configFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an empty one, so the entry never lands below the
    // current folder.
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return configHome;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

LoginStartEntry::LoginStartEntry()
    : LoginStartEntry(autostartPath(QStringLiteral("sorvanestudio.desktop")),
                      QCoreApplication::applicationFilePath(), AppPaths::appName().trimmed())
{
}

LoginStartEntry::LoginStartEntry(const QString &entryPath, const QString &executablePath, const QString &name)
    : m_entryPath(entryPath)
    , m_executablePath(executablePath)
    , m_name(name)
{
}

QString LoginStartEntry::autostartPath(const QString &fileName)
{
    return configFolder() + QStringLiteral("/autostart/") + fileName;
}

bool LoginStartEntry::exists() const
{
    return QFileInfo::exists(m_entryPath);
}

bool LoginStartEntry::write() const
{
    // The autostart folder may not exist yet; mkpath also succeeds when it does.
    if (!QDir().mkpath(QFileInfo(m_entryPath).absolutePath()))
        return false;
    return AtomicFile::write(m_entryPath, entryText());
}

bool LoginStartEntry::remove() const
{
    // An entry that is already gone counts as removed, so switching off twice succeeds.
    return !QFileInfo::exists(m_entryPath) || QFile::remove(m_entryPath);
}

bool LoginStartEntry::setEnabled(bool enabled) const
{
    return enabled ? write() : remove();
}

QByteArray LoginStartEntry::entryText() const
{
    // Both values go into one arg call, which replaces the markers in a single pass: a "%2" inside
    // the name stays as text.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=%1\n"
                                        "Exec=%2\n"
                                        "Terminal=false\n")
                             .arg(escapedValue(m_name), execArgument(m_executablePath));
    return text.toUtf8();
}

// Quotes one argument for the Exec line in two layers, first the quoting of the command line, then
// the escaping of a string value.
QString LoginStartEntry::execArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        // A lone "%" would start a field code.
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // Escaping comes last because a reader undoes it first. A backslash in the path becomes two in
    // the loop and four here; "$" ends up behind two backslashes, and "%" is just doubled.
    return escapedValue(quoted);
}
