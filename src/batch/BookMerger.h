#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ConvertParament;
class FlashOutline;
class FlashPageSourceImg;
class FlashPagesAnnotations;
class FlashScenesDelegate;
class FlashTemplate;
class PDFSearch;

// Joins converted books into one: the pages, outline, page annotations and
// search text of each book in turn, every page number of a later book moved
// on by the pages of the books before it (outline entries, page annotations,
// go-to-page links and search entries alike). The books are read where they
// lie; the merged book is written with the given output settings. Runs on
// any one thread.
class BookMerger
{
public:
    BookMerger();
    ~BookMerger();
    BookMerger(const BookMerger &) = delete;
    BookMerger &operator=(const BookMerger &) = delete;

    // Adds the book in `folder` after those added before; false (the book
    // left out) when it cannot be read.
    bool appendBook(const QString &folder);
    int bookCount() const { return m_bookCount; }
    int pageCount() const;

    // Writes the merged book into `folder` as `name` with the title, of the
    // kind and with the mobile and application settings of `output`. False,
    // with errorString(), when there is nothing to write or the writer failed.
    bool writeBook(const ConvertParament &output, const QString &folder, const QString &name, const QString &title);
    // The book written: its index page, zip or package.
    QString bookPath() const { return m_bookPath; }
    QString errorString() const { return m_errorString; }

    const FlashOutline *flashOutline() const { return m_outline.get(); }
    const FlashPagesAnnotations *flashPagesAnnotations() const { return m_annotations.get(); }
    const PDFSearch *pdfSearch() const { return m_search.get(); }

private:
    std::unique_ptr<FlashPageSourceImg> m_pages;
    std::unique_ptr<FlashOutline> m_outline;
    std::unique_ptr<FlashPagesAnnotations> m_annotations;
    std::unique_ptr<PDFSearch> m_search;
    std::unique_ptr<FlashTemplate> m_template;
    int m_bookCount = 0;
    QString m_bookPath;
    QString m_errorString;
};
