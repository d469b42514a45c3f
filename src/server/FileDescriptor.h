#pragma once

#include <QtGlobal>

// A file descriptor that this object owns: closed when the object goes,
// unless it was handed on with release(). Move-only.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor);
    ~FileDescriptor();
    FileDescriptor(FileDescriptor &&other) noexcept;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    bool isValid() const;
    int get() const;
    // The descriptor, now the caller's to close.
    int release();

    // Reads up to `size` bytes from `offset` without moving the file
    // position, which a response sent from the descriptor may rely on.
    // The bytes read (0 at the end), or -1 on an error.
    qint64 readAt(char *data, qint64 size, qint64 offset) const;

private:
    int m_descriptor = -1;
};
