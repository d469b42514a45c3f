#pragma once

#include <QString>

// Which files of the preview book a page may open or download: regular
// files inside the book's folder, reached without leaving it (no "..", no
// absolute path, no link that points out) and not programs.
class PreviewFileAccess
{
public:
    enum class Refusal { None, NotFound, Outside, Executable };
    struct Result
    {
        QString filePath; // the file when allowed
        Refusal refusal = Refusal::NotFound;
        bool allowed() const { return refusal == Refusal::None; }
    };

    explicit PreviewFileAccess(const QString &bookFolder);
    // `path`: relative to the book folder, as the page names it.
    Result resolve(const QString &path) const;

private:
    QString m_bookFolder;
};
