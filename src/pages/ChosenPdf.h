#pragma once

#include <QString>

// What the import dialog needs to know of the PDF a user chose, read in one
// go: whether it opens (and whether the password given unlocks it), its page
// count, title and keywords. The password is used, never kept.
class ChosenPdf
{
public:
    enum class Access {
        NoFile,    // nothing at the path, or a folder
        NotOpened, // not a PDF, damaged, or without pages
        Locked,    // encrypted, and the password given does not unlock it
        Open,
    };

    static ChosenPdf read(const QString &path, const QString &password);

    Access access() const { return m_access; }
    // Encrypted, whether or not the password given unlocked it (some open
    // with an empty password).
    bool isEncrypted() const { return m_encrypted; }
    // 0 unless it is open.
    int pageCount() const { return m_pageCount; }
    // The document's title and keywords, simplified; empty when absent.
    QString title() const { return m_title; }
    QString keywords() const { return m_keywords; }

private:
    Access m_access = Access::NoFile;
    bool m_encrypted = false;
    int m_pageCount = 0;
    QString m_title;
    QString m_keywords;
};
