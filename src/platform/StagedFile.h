#pragma once

#include <QString>

// A file that takes the place of another only once it is whole. The writer
// writes it under a hidden name of its own beside the target (so on the same
// file system), and commit() puts it over the target in one rename. Until
// then the target keeps its earlier contents, whatever happens to the
// writing; a staged file that is never committed goes with this object.
class StagedFile
{
public:
    explicit StagedFile(const QString &target);
    ~StagedFile();
    StagedFile(const StagedFile &) = delete;
    StagedFile &operator=(const StagedFile &) = delete;

    // Where the writer writes: ".<name>.staged-<unique>.<extension>" in the
    // target's folder, so a writer that appends the target's extension to a
    // name it is given keeps this one.
    QString path() const { return m_path; }
    // Flushes the written file to the disk and renames it over the target.
    // False, with the system's reason in `error`, when there is no staged
    // file or it could not be put in place; the target is then as it was.
    bool commit(QString *error = nullptr);

private:
    QString m_target;
    QString m_path;
    bool m_committed = false;
};
