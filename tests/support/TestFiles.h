#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QString>

#include <utility>

// Small file helpers for tests that build folder trees and look at what was written.
class TestFiles
{
public:
    // Writes `data` to `path`, creating its folders; false when that fails.
    static bool write(const QString &path, const QByteArray &data)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

    // Writes each (relative path, content) below `root`.
    static bool writeTree(const QString &root, const QList<std::pair<QString, QByteArray>> &files)
    {
        bool ok = true;
        for (const auto &[path, data] : files)
            ok = write(root + QLatin1Char('/') + path, data) && ok;
        return ok;
    }

    // The file's content, or "<missing>" when it cannot be read.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // `size` bytes that look random, the same for the same seed.
    static QByteArray randomBytes(qsizetype size, quint32 seed = 42)
    {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator generator(seed);
        for (char &c : data)
            c = static_cast<char>(generator.bounded(256));
        return data;
    }

    // The MD5 of `data` as 32 lower-case hexadecimal digits.
    static QString md5Hex(const QByteArray &data)
    {
        return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
    }

    // Every path below `folder`, relative to it, hidden ones included; folders end
    // in "/", links are listed as they are and not entered.
    static QSet<QString> tree(const QString &folder)
    {
        QSet<QString> paths;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const bool isFolder = info.isDir() && !info.isSymLink();
            paths.insert(QDir(folder).relativeFilePath(info.filePath()) + (isFolder ? QStringLiteral("/") : QString()));
        }
        return paths;
    }
};
