#pragma once

#include <QImage>
#include <QString>

// One picture of the style, scene, preloader and page-image pickers: the
// picture, the identifier the picker answers with, and the name shown under it.
class IKBTmplStyleItem
{
public:
    IKBTmplStyleItem() = default;
    IKBTmplStyleItem(const QImage &image, const QString &imageID, const QString &styleName);

    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    QString imageID() const { return m_imageID; }
    void setImageID(const QString &imageID) { m_imageID = imageID; }
    QString styleName() const { return m_styleName; }
    void setStyleName(const QString &styleName) { m_styleName = styleName; }

private:
    QImage m_image;
    QString m_imageID;
    QString m_styleName;
};
