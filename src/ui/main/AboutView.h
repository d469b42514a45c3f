#pragma once

#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>

// The picture behind the About box's texts (resources/images/about.svg),
// drawn at its own size in the middle of the view. Without the picture the
// view draws a plain card of that size, so the box never shows empty.
class AboutView : public QWidget
{
    Q_OBJECT

public:
    explicit AboutView(QWidget *parent = nullptr);
    // The view of the picture at `picturePath`.
    AboutView(const QString &picturePath, QWidget *parent);

    static QString defaultPicturePath();
    // The picture's own size, in device-independent pixels.
    QSize pictureSize() const;
    // The part of a view of `bounds` size that the picture covers: every
    // pixel it draws at all.
    QRegion pictureShape(const QSize &bounds) const;

    // Where a picture of `picture` size goes in `bounds`: its middle.
    static QRect pictureRect(const QSize &bounds, const QSize &picture);
    // The pixels of `image` that are not wholly transparent.
    static QRegion opaqueRegion(const QImage &image);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawImage(QPainter &painter);
    // The picture for the current pixel density, read once per density.
    const QImage &pictureAtDensity(qreal ratio);

    const QString m_picturePath;
    QSize m_pictureSize;
    QImage m_picture;
    qreal m_pictureRatio = 0;
};
