#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>

class ButtonCell;
class QPainter;
class QPalette;

// The face of a big button of the start panel: the button's picture at the
// left, its title in a larger type and, below the title, a comment of up to
// two lines in a quieter colour. Title, picture, font and enabled state are
// the button's own; the comment belongs to the view.
class MulLineButtonCtrlView
{
public:
    static constexpr int pictureSide = 40;

    struct Layout
    {
        QRectF image;
        QRectF title;
        QRectF comment;
    };

    QString comment() const { return m_comment; }
    void setComment(const QString &comment) { m_comment = comment; }

    // Where the parts go in `frame` for a button whose font is `font`.
    static Layout layout(const QRectF &frame, const QFont &font);
    // The smallest size that shows the picture, the title and two comment lines.
    static QSize preferredSize(const QFont &font);

    // Draws the parts of `button` into `frame`; with `isTopMark` the title
    // takes the accent colour.
    void drawWithFrame(QPainter &painter, const QRectF &frame, const ButtonCell &button, bool isTopMark) const;

    static QFont titleFont(const QFont &font);
    static QFont commentFont(const QFont &font);
    // A dark red on light windows, a light red on dark ones.
    static QColor accentColor(const QPalette &palette);
    // Between the text and the window colour, still well readable on both.
    static QColor commentColor(const QPalette &palette);

private:
    QString m_comment;
};
