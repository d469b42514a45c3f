/*
 * Keeps undo and redo as a list of files plus an index: m_files holds the step names from oldest
 * to newest, m_undoIndex points at the current one, and the mutex guards both together with the
 * template pointer. A template must be set before a step can be recorded. Recording writes the
 * file first and then decides whether it stays; undo and redo just move the index and hand back a
 * path, so applying that file is up to the caller.
 */
#include "book/BackupSettings.h"

#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kNameTries = 100;

// The MD5 text of the file's bytes; null when it cannot be read.
QString digestOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? AppUtility::MD5StringOfData(file.readAll()) : QString();
}
} // namespace

BackupSettings &BackupSettings::shareInstance()
{
    static BackupSettings instance;
    return instance;
}

BackupSettings::BackupSettings()
    : m_workspace(AppUtility::forceTmpDiractory(AppPaths::appFolderName()))
{
}

BackupSettings::~BackupSettings()
{
    // An empty path would make QDir mean the current directory, which would then be deleted.
    if (!m_workspace.isEmpty())
        QDir(m_workspace).removeRecursively();
}

QString BackupSettings::pathOf(qsizetype index) const
{
    // Callers check the index first, since at() needs one within the list.
    return m_workspace + QLatin1Char('/') + m_files.at(index);
}

QString BackupSettings::newStepName() const
{
    // Seconds with six decimals: 1700000000123 ms becomes "1700000000.123000".
    const QString time =
        QString::asprintf("%f", static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    if (!QFileInfo::exists(m_workspace + QLatin1Char('/') + time))
        return time;
    // Two steps within one millisecond share the time text, so the later one gets " 0", the next "
    // 1" and so on.
    for (int i = 0; i < kNameTries; ++i) {
        const QString name = time + QLatin1Char(' ') + QString::number(i);
        if (!QFileInfo::exists(m_workspace + QLatin1Char('/') + name))
            return name;
    }
    return QString();
}

bool BackupSettings::backup()
{
    return record(Compare::WithLast);
}

bool BackupSettings::backupAfterCurrent()
{
    return record(Compare::WithCurrent);
}

bool BackupSettings::record(Compare compare)
{
    std::lock_guard lock(m_mutex);
    const QString name = newStepName();
    if (m_workspace.isEmpty() || name.isNull() || !m_flashTemplate)
        return false;
    const QString path = m_workspace + QLatin1Char('/') + name;
    if (!m_flashTemplate->saveStyleSettingsToFile(path, false))
        return false;
    const bool hasCurrent = m_undoIndex >= 0 && m_undoIndex < m_files.size();
    const qsizetype compared = compare == Compare::WithCurrent && hasCurrent ? m_undoIndex : m_files.size() - 1;
    // The comparison works on written files, so the new one must exist before it can be recognised
    // as a repeat and removed. The empty-list test comes first because compared is -1 then.
    if (!m_files.isEmpty() && digestOf(pathOf(compared)) == digestOf(path)) {
        QFile::remove(path);
        return false;
    }
    if (compare == Compare::WithCurrent && hasCurrent) {
        // With five steps and index 2, steps 4 and 3 go, and the new one takes index 3.
        while (m_files.size() > m_undoIndex + 1)
            QFile::remove(m_workspace + QLatin1Char('/') + m_files.takeLast());
    }
    if (m_files.size() >= maxSteps)
        m_files.removeFirst();
    m_files.append(name);
    m_undoIndex = static_cast<int>(m_files.size() - 1);
    return true;
}

QString BackupSettings::undo()
{
    std::lock_guard lock(m_mutex);
    if (m_undoIndex <= 0 || m_undoIndex >= m_files.size())
        return QString();
    return pathOf(--m_undoIndex);
}

QString BackupSettings::redo()
{
    std::lock_guard lock(m_mutex);
    // size() is signed, so an empty list gives 0 >= -1 and a null answer.
    if (m_undoIndex < 0 || m_undoIndex >= m_files.size() - 1)
        return QString();
    return pathOf(++m_undoIndex);
}

bool BackupSettings::canUnDo() const
{
    std::lock_guard lock(m_mutex);
    return m_undoIndex > 0 && m_undoIndex < m_files.size();
}

bool BackupSettings::canReDo() const
{
    std::lock_guard lock(m_mutex);
    return m_undoIndex >= 0 && m_undoIndex < m_files.size() - 1;
}

void BackupSettings::reset()
{
    std::lock_guard lock(m_mutex);
    m_files.clear();
    m_undoIndex = 0;
}

FlashTemplate *BackupSettings::flashTemplate() const
{
    std::lock_guard lock(m_mutex);
    return m_flashTemplate;
}

void BackupSettings::setFlashTemplate(FlashTemplate *flashTemplate)
{
    std::lock_guard lock(m_mutex);
    m_flashTemplate = flashTemplate;
}

QStringList BackupSettings::files() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

int BackupSettings::undoIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_undoIndex;
}

QString BackupSettings::workspace() const
{
    return m_workspace;
}
