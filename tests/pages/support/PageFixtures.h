#pragma once

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include "pages/FlashPage.h"
#include "platform/NotificationCenter.h"

#include <mutex>

// Small files the page tests make for themselves, and a recorder of the
// import progress notifications.
class PageFixtures
{
public:
    // A PDF with one page per size (in points), each filled with its own grey.
    static QString makePdf(const QString &path, const QList<QSizeF> &pageSizes);
    // A PDF of `pageCount` A4 pages.
    static QString makePdf(const QString &path, int pageCount);
    static QString makePng(const QString &path, int width, int height, const QColor &color = Qt::darkCyan);
    // Width and height of an image file; an invalid size when it cannot be read.
    static QSize imageSize(const QString &path);

    // 1, 2, ..., last.
    static QList<int> oneTo(int last);
    // The page numbers of the records, in list order.
    static QList<int> indexesOf(const FlashPageList &list);
};

// Collects every ImportProgressInfoMSG while it exists, from any thread.
class ProgressRecorder
{
public:
    ProgressRecorder();
    ~ProgressRecorder();
    QList<QVariantMap> notes() const;
    // The "pageIndex" values of the notes whose "type" is `type`, in arrival order.
    QList<int> pageIndexesOf(const QString &type) const;

private:
    mutable std::mutex m_mutex;
    QList<QVariantMap> m_notes;
    NotificationCenter::Token m_token;
};
