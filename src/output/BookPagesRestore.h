#pragma once

#include <QDomElement>
#include <QString>

class BookProject;
class BookSecurity;

// The pages of a book being read back: for every `page` of the
// configuration its normal, large, thumbnail and phone images, deciphered
// when the book protects them, used in the project's working copy or kept in
// work folders of its own (ProjectFileCopy), and listed in a new page source.
// Addresses that lead out of the book are refused; a page whose images are
// missing is left out and named in the project's missing parts.
class BookPagesRestore
{
public:
    BookPagesRestore(BookProject &project, const QString &baseFolder, const BookSecurity *security);

    // False, with the project's error, when no page could be read or a
    // protected page does not open with the book's key.
    bool run(const QDomElement &pagesElement);

private:
    struct PageFiles
    {
        QString normal;
        QString large;
        QString thumb;
        QString phone;
    };
    // The address of one image below the base folder; empty when it is
    // missing (noted) or leads out of the book (noted).
    QString imagePath(const QDomElement &page, const QString &name, int pageNumber);
    bool isProtected(int position) const;
    // The book's copies for screens of phone page `pageNumber`
    // (ScreenPageImage), kept beside the project's own page file, where the
    // book writer takes them instead of making them again: a book this
    // program wrote holds the very copies the writer would make. Only one of
    // the size the page's copy of its tier has is taken.
    void keepScreenCopy(int pageNumber, const QString &phonePage) const;
    // Deciphers the file into `folder`; empty when the result is no page image.
    QString decipher(const QString &file, const QString &folder) const;
    bool makeFolders(bool protectedPages);

    BookProject &m_project;
    QString m_baseFolder;
    const BookSecurity *m_security;
    QString m_normalFolder;
    QString m_largeFolder;
    QString m_thumbFolder;
    QString m_phoneFolder;
    QString m_decipheredNormal;
    QString m_decipheredLarge;
    QString m_decipheredThumb;
};
