#pragma once

#include <QList>
#include <QString>

#include <memory>

class FlashPage;
using FlashPageRef = std::shared_ptr<FlashPage>;
using FlashPageList = QList<FlashPageRef>;

// One page of a book: its file (a SWF file for a vector page, an image
// otherwise) and its page number, counted from 1.
class FlashPage
{
public:
    FlashPage(const QString &pageFilePath, int pageIndex);
    virtual ~FlashPage();

    // A FlashPage for a ".swf" file (any case), a FlashPageImage for any other.
    static FlashPageRef pageForFile(const QString &path, int pageIndex);

    QString pageFilePath() const { return m_pageFilePath; }
    void setPageFilePath(const QString &path) { m_pageFilePath = path; }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }
    bool isSWF() const { return isSWFFile(m_pageFilePath); }
    static bool isSWFFile(const QString &path);

    // A new record of the same class for the same file and page number; the
    // file itself is shared, never copied.
    virtual FlashPageRef pageCopyAs() const;
    // A record for a copy of the page's image fitting a square of `box`
    // pixels: nothing for a SWF page, and nothing when the copy cannot be made.
    virtual FlashPageRef resizedCopyInBox(int box, int quality);

    // The folder, made once per run, that holds the page files made by
    // resizing and by the image import. Empty when it cannot be made.
    static QString pageTempFolder();
    // Claims a new, empty page file (PageFileName::uniqueJpg) in
    // pageTempFolder(), raising `counter` past names already taken so that no
    // two pages ever share a file. Returns its path, or an empty text when no
    // file can be made.
    static QString reservePageFile(int &counter);

private:
    QString m_pageFilePath;
    int m_pageIndex;
};
