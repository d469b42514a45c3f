#pragma once

#include <QImage>
#include <QString>
#include <QThreadPool>
#include <QWidget>

class QLabel;

// What a PDF and a page range would insert, shown before anything runs: the
// first page of the range and how many pages the range takes, or why the
// file or the range cannot be used. The PDF is read on a worker thread, so a
// large or slow file never holds up the sheet.
class PdfRangePreview : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPictureHeight = 200;

    explicit PdfRangePreview(QWidget *parent = nullptr);
    // Waits for a reading under way.
    ~PdfRangePreview() override;

    // Reads `path` again when it or the range changed.
    void setPdf(const QString &path, const QString &range);
    bool isReading() const { return m_reading; }
    QString summary() const;
    QImage picture() const { return m_picture; }

    // What the preview shows for a PDF and a range ("ALL" or page numbers),
    // read on the calling thread.
    struct Look
    {
        QImage picture;
        QString summary;
    };
    static Look lookOf(const QString &path, const QString &range, int pictureHeight);

signals:
    void previewChanged();

private:
    void showLook(const Look &look);

    QLabel *m_pictureLabel;
    QLabel *m_summaryLabel;
    QImage m_picture;
    QString m_path;
    QString m_range;
    quint64 m_generation = 0;
    bool m_reading = false;
    // Last, so that its reading has ended before the rest goes.
    QThreadPool m_reader;
};
