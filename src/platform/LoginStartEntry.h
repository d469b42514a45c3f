#pragma once

#include <QByteArray>
#include <QString>

// Starting the program when the user logs in: a desktop entry in the user's
// autostart folder ("$XDG_CONFIG_HOME/autostart", "~/.config/autostart" when
// that is unset or not absolute), as the freedesktop autostart rules have it.
// The entry runs the given executable without arguments.
class LoginStartEntry
{
public:
    // The entry "sorvanestudio.desktop" for the running executable.
    LoginStartEntry();
    // An entry at `entryPath` that starts `executablePath`, shown as `name`.
    LoginStartEntry(const QString &entryPath, const QString &executablePath, const QString &name);

    // "<autostart folder>/<fileName>".
    static QString autostartPath(const QString &fileName);

    QString entryPath() const { return m_entryPath; }
    bool exists() const;
    // Writes the entry (making the folder when missing), replacing any
    // earlier one in one step; false when it could not be written.
    bool write() const;
    // True when no entry is left.
    bool remove() const;
    // write() when `enabled`, else remove().
    bool setEnabled(bool enabled) const;

    // The text of the entry.
    QByteArray entryText() const;
    // `argument` as one argument of an Exec line: double-quoted, with the
    // characters the quoting rules reserve escaped, then escaped again as a
    // desktop-entry string value (so one "\" becomes four).
    static QString execArgument(const QString &argument);

private:
    QString m_entryPath;
    QString m_executablePath;
    QString m_name;
};
