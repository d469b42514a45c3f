#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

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

    // Moves a file's modification time a minute on, as a later write would.
    static bool touchLater(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadWrite)
            && file.setFileTime(QFileInfo(path).lastModified().addSecs(60), QFileDevice::FileModificationTime);
    }

    // Writes `data` over the start of a file and gives the file back its
    // modification time, so that only its content tells it changed.
    static bool rewriteKeepingTime(const QString &path, const QByteArray &data)
    {
        const QByteArray name = QFile::encodeName(path);
        struct stat before {};
        if (::stat(name.constData(), &before) != 0)
            return false;
        {
            QFile file(path);
            if (!file.open(QIODevice::ReadWrite) || file.write(data) != data.size())
                return false;
        }
        // To the nanosecond: QDateTime would round it to the millisecond.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        return ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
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

    // Every file below `folder` (relative path) with its content: two calls
    // that compare equal saw the same tree byte for byte.
    static QMap<QString, QByteArray> contents(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        for (const QString &path : tree(folder)) {
            if (!path.endsWith(QLatin1Char('/')))
                files.insert(path, read(folder + QLatin1Char('/') + path));
        }
        return files;
    }

    // Files below `folder` (relative paths) whose bytes hold `needle`: where
    // a secret must never be written.
    static QStringList filesContaining(const QString &folder, const QByteArray &needle)
    {
        QStringList found;
        for (const QString &path : tree(folder)) {
            if (!path.endsWith(QLatin1Char('/')) && read(folder + QLatin1Char('/') + path).contains(needle))
                found.append(path);
        }
        return found;
    }
};
