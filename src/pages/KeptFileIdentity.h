#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// What a serving tool compares to tell whether the PDF it keeps open is still
// the one asked for: the path, the password, and the file's size and time of
// change (a file replaced under the same name is opened afresh).
struct KeptFileIdentity
{
    QString path;
    std::optional<QString> password;
    qint64 size = -1;
    QDateTime changed;

    bool operator==(const KeptFileIdentity &) const = default;

    static KeptFileIdentity of(const QString &path, const std::optional<QString> &password);
};
