#pragma once

#include <QString>

#include <memory>

// One page's entry in the book's search text: its page number from 1 and the
// files holding its text and the boxes of its characters (either may be
// absent: an empty path). `isMAC` marks entries made by extraction or OCR.
class PDFText
{
public:
    bool isMAC() const { return m_isMAC; }
    void setIsMAC(bool value) { m_isMAC = value; }
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }
    QString pageTextFile() const { return m_pageTextFile; }
    void setPageTextFile(const QString &path) { m_pageTextFile = path; }
    QString pageRectFile() const { return m_pageRectFile; }
    void setPageRectFile(const QString &path) { m_pageRectFile = path; }

    // The content of the text file as UTF-8; empty when there is none.
    QString text() const;

private:
    bool m_isMAC = false;
    int m_pageIndex = 0;
    QString m_pageTextFile;
    QString m_pageRectFile;
};

using PDFTextRef = std::shared_ptr<PDFText>;
