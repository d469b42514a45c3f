/*
 * Joins a program file and a folder's files into one executable, and unpacks such an executable
 * again. Writing streams the stub, the table and each file's bytes in turn, while the sizes gather
 * in a tail that goes out last. The order given by listedFiles() ties table, contents and sizes
 * together, so all three must be made from the same list. Reading leaves the layout checks to
 * BookLayout::read() and then copies the ranges it returns.
 */
#include "output/ExeBook.h"

#include "output/ExeBookLayout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <limits>

namespace {

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// Copies in pieces of at most 2 MB, so memory use does not grow with the file. `copied` counts the
// bytes really written, and that count, not a size asked for beforehand, is what the tail records.
bool copyInto(QSaveFile &target, const QString &path, qint64 &copied)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    copied = 0;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(2 * 1024 * 1024);
        // The loop saw data left, so an empty piece means a read error; going on would repeat for
        // ever.
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return false;
        copied += chunk.size();
    }
    return true;
}

void setWhy(QString *why, const QString &text)
{
    if (why)
        *why = text;
}

} // namespace

ExeBook::ExeBook(const QString &projectFolder, const QString &exeDataFile)
    : m_projectFolder(projectFolder)
    , m_exeDataFile(exeDataFile)
{
}

QStringList ExeBook::listedFiles(const QString &projectFolder)
{
    const QDir root(projectFolder);
    QStringList files;
    QDirIterator it(projectFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.fileName() != QLatin1String(".DS_Store"))
            files.append(root.relativeFilePath(info.filePath()));
    }
    // The iterator promises no order, so sorting is what gives the same folder the same table each
    // time.
    files.sort();
    return files;
}

bool ExeBook::writeExeFile(const QString &target)
{
    m_failureText.clear();
    if (!QFileInfo(m_projectFolder).isDir()) {
        m_failureText = QStringLiteral("Project folder isn't existed!");
        return false;
    }
    if (!QFileInfo(m_exeDataFile).isFile()) {
        m_failureText = QStringLiteral("Execute file data isn't existed!");
        return false;
    }
    const QStringList files = listedFiles(m_projectFolder);
    if (files.isEmpty()) {
        m_failureText = QStringLiteral("No any files is found under project folder!");
        return false;
    }
    QByteArray table;
    // BookLayout::read() demands these numbers in sequence from 1: "a/b.txt" at index 0 becomes
    // the line "a/b.txt=1".
    for (int i = 0; i < files.size(); ++i)
        table += files.at(i).toUtf8() + '=' + QByteArray::number(i + 1) + "\r\n";

    QSaveFile out(target);
    qint64 stubSize = 0;
    // On any early return from here on, the uncommitted save file drops its temporary file and
    // leaves the target as it was.
    if (!out.open(QIODevice::WriteOnly) || !copyInto(out, m_exeDataFile, stubSize)
        || out.write(table) != table.size()) {
        m_failureText = QStringLiteral("cannot write \"%1\"").arg(target);
        return false;
    }
    QByteArray tail;
    put32(tail, quint32(table.size()));
    quint64 appended = quint64(table.size());
    for (const QString &file : files) {
        qint64 size = 0;
        if (!copyInto(out, QDir(m_projectFolder).filePath(file), size)) {
            m_failureText = QStringLiteral("cannot join \"%1\"").arg(file);
            return false;
        }
        // A size beyond 32 bits would be cut here, but `appended` adds up the full value, so the
        // limit test below refuses such a book.
        put32(tail, quint32(size));
        appended += quint64(size);
    }
    // The table's length heads the list of sizes, so the count is one more than the number of
    // files.
    put32(tail, quint32(files.size() + 1));
    tail.append('\0');
    // Files of 100 and 50 bytes with a 20-byte table give 170 + 4 * 2 + 17 = 195.
    const quint64 t = appended + 4 * quint64(files.size()) + BookLayout::kFixedTail;
    if (t > std::numeric_limits<quint32>::max()) {
        m_failureText = QStringLiteral("the book is too large for one executable (4 GB at most)");
        return false;
    }
    put32(tail, quint32(t));
    put32(tail, quint32(t) ^ BookLayout::kMask);
    if (out.write(tail) != tail.size() || !out.commit()) {
        m_failureText = QStringLiteral("cannot write \"%1\"").arg(target);
        return false;
    }
    return true;
}

bool ExeBook::extract(const QString &exe, const QString &folder, QString *why)
{
    QFile file(exe);
    if (!file.open(QIODevice::ReadOnly)) {
        setWhy(why, QStringLiteral("cannot read \"%1\"").arg(exe));
        return false;
    }
    // The entries hold offsets into this array, so it has to stay until the last file is written.
    const QByteArray data = file.readAll();
    BookLayout::Book book;
    if (!BookLayout::read(reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()), book)) {
        setWhy(why, QStringLiteral("\"%1\" holds no book, or a damaged one").arg(exe));
        return false;
    }
    if (QFileInfo::exists(folder) || !QDir().mkpath(folder)) {
        setWhy(why, QStringLiteral("cannot make the new folder \"%1\"").arg(folder));
        return false;
    }
    const QDir root(folder);
    for (const BookLayout::Entry &entry : book.entries) {
        const QString path = root.filePath(QString::fromStdString(entry.path));
        QFile out(path);
        // NewOnly fails on an existing file, so a path listed twice, or two that differ only in
        // case on a disk that ignores case, ends the unpacking instead of overwriting.
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !out.open(QIODevice::NewOnly)
            || out.write(data.constData() + entry.offset, entry.size) != qint64(entry.size)) {
            setWhy(why, QStringLiteral("cannot write \"%1\"").arg(path));
            return false;
        }
    }
    return true;
}
