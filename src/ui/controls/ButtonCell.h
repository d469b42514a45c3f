#pragma once

#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>

class QPainter;

// The look of one button: what it shows (title, image) and the state it is
// drawn in. A cell draws itself into a frame on any painter, so the same cell
// serves a CellButton (a widget) and a CellDelegate (rows of a list), and
// tests can draw it into an image. Subclasses draw the background their own
// way and share the image-and-title layout below.
class ButtonCell
{
public:
    enum class ImagePosition { NoImage, ImageLeft, ImageOnly };

    virtual ~ButtonCell();

    virtual void drawWithFrame(QPainter &painter, const QRectF &frame) const = 0;
    // The pointer entered or left the cell.
    virtual void mouseEntered() { m_mouseInside = true; }
    virtual void mouseExited() { m_mouseInside = false; }
    bool isMouseInsize() const { return m_mouseInside; }
    void setIsMouseInsize(bool inside) { m_mouseInside = inside; }

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image) { m_image = image; }
    ImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(ImagePosition position) { m_imagePosition = position; }
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment) { m_titleAlignment = alignment; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // Pressed: the mouse button is down on the cell.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted) { m_highlighted = highlighted; }
    // Selected: the chosen one of a group (a checkable host button's checked state).
    bool isSelected() const { return m_selected; }
    void setIsSelected(bool selected) { m_selected = selected; }
    // A transparent cell draws nothing at all.
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent) { m_transparent = transparent; }
    // The rounded bezel (radii a fifth of the height) instead of the plain frame.
    bool isRoundedBezel() const { return m_roundedBezel; }
    void setRoundedBezel(bool rounded) { m_roundedBezel = rounded; }

    // Where the image and the title go in `frame`: the image in a square at
    // the left when there is a title, else over the frame inset by 2; the title
    // right of the image. An empty rectangle means that part is not drawn.
    struct Layout
    {
        QRectF image;
        QRectF title;
    };
    Layout imageAndTitleLayout(const QRectF &frame) const;
    // Draws image and title by that layout, the title in `titleColor` (an
    // invalid colour: the palette's button text).
    void drawImageAndTitle(QPainter &painter, const QRectF &frame, const QColor &titleColor) const;

private:
    QString m_title;
    QIcon m_image;
    ImagePosition m_imagePosition = ImagePosition::ImageLeft;
    Qt::Alignment m_titleAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QFont m_font;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_mouseInside = false;
    bool m_transparent = false;
    bool m_roundedBezel = false;
};
