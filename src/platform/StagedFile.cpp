/*
 * Picks a hidden name beside the target, then either moves that file over the target in commit()
 * or deletes it in the destructor; m_committed decides which.
 */
#include "platform/StagedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

StagedFile::StagedFile(const QString &target)
    : m_target(target)
{
    const QFileInfo info(target);
    const QString unique = QUuid::createUuid().toString(QUuid::Id128);
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // For "a.tar.gz" this gives ".a.tar.staged-<id>.gz". The three values go in with one arg()
    // call, so a "%2" in the file's name is left alone.
    m_path = info.dir().filePath(QStringLiteral(".%1.staged-%2%3").arg(info.completeBaseName(), unique, extension));
}

StagedFile::~StagedFile()
{
    if (!m_committed)
        QFile::remove(m_path);
}

bool StagedFile::commit(QString *error)
{
    const QByteArray staged = QFile::encodeName(m_path);
    const int descriptor = ::open(staged.constData(), O_RDONLY | O_CLOEXEC);
    int failed = descriptor < 0 ? errno : 0;
    if (descriptor >= 0) {
        // The data must reach the disk before the rename, or a power cut could leave the target's
        // name on incomplete contents.
        if (::fsync(descriptor) != 0)
            failed = errno;
        ::close(descriptor);
    }
    if (!failed && std::rename(staged.constData(), QFile::encodeName(m_target).constData()) != 0)
        failed = errno;
    if (failed) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(failed));
        return false;
    }
    m_committed = true;
    return true;
}
