#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The key=value line our command-line tools receive: items joined with "|".
// Path and password values are escaped so they cannot break the line: ":" is
// written ":3A:", "|" ":7C:" and "=" ":3D:" (":" first, so the escapes read
// back exactly). Paths are put in clean absolute form; numbers are decimal;
// the password item "p" always comes last. The tools parse the line back with
// the set of keys they accept and refuse anything else.
class ToolArgumentLine
{
public:
    ToolArgumentLine &addPath(const QString &key, const QString &path);
    ToolArgumentLine &addNumber(const QString &key, qint64 value);
    // Escaped like a path, without the path clean-up.
    ToolArgumentLine &addText(const QString &key, const QString &text);
    // A fixed form made only of letters, digits, "." and ":" (such as
    // "1080:1440"), written as it stands. Anything else makes the line invalid.
    ToolArgumentLine &addPlain(const QString &key, const QString &value);
    // Written last whatever is added after it.
    ToolArgumentLine &setPassword(const QString &password);

    // False when a key was empty, held "|", "=" or ":", was given twice, or a
    // plain value broke its form.
    bool isValid() const { return m_valid; }
    // The joined line; empty when not valid.
    QString text() const;

    static QString escapeValue(const QString &value);
    static QString unescapeValue(const QString &value);

    // Splits a line into its items. Fails (with a reason in `error`) on an
    // item without "=", a key not in `allowedKeys`, or a key given twice.
    static std::optional<QHash<QString, QString>> parse(const QString &line, const QSet<QString> &allowedKeys,
                                                        QString *error = nullptr);

private:
    void add(const QString &key, const QString &value);

    QStringList m_items;
    QSet<QString> m_keys;
    std::optional<QString> m_password;
    bool m_valid = true;
};

// The line encoded under `key` by the security library (pre-encode, append
// the key, encode); empty when the library is not available.
std::optional<QByteArray> encodeToolArguments(const QString &line, const QByteArray &key);
// The line back from encodeToolArguments() with the same key.
std::optional<QString> decodeToolArguments(const QByteArray &encoded, const QByteArray &key);
