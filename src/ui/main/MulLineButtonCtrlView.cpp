/*
 * Measures and paints a button face from one font. layout() splits a frame into picture, title and
 * comment rectangles, using the same title and comment fonts that drawWithFrame() later sets on
 * the painter, so measured and drawn text agree. preferredSize() repeats the text height sum of
 * layout(), and a change to one has to be made in the other. The colours are worked out from the
 * palette at drawing time, so a light or dark window is followed without stored state.
 */
#include "ui/main/MulLineButtonCtrlView.h"

#include "ui/controls/ButtonCell.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include <algorithm>

namespace {
constexpr qreal kPadding = 6;
constexpr qreal kPictureLeft = 8;
constexpr qreal kTextGap = 12;
constexpr qreal kTitleGap = 2;
constexpr int kCommentLines = 2;

// `text` wrapped into `rect`, at most `maxLines` lines, the last one elided
// when the text goes on.
void drawWrapped(QPainter &painter, const QRectF &rect, const QString &text, int maxLines)
{
    QTextLayout textLayout(text, painter.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    textLayout.setTextOption(option);
    const QFontMetricsF metrics(painter.font());
    QStringList lines;
    textLayout.beginLayout();
    for (QTextLine line = textLayout.createLine(); line.isValid(); line = textLayout.createLine()) {
        line.setLineWidth(rect.width());
        // The last permitted line takes the whole rest of the text, not just the part that fits,
        // so elidedText() adds an ellipsis when that rest is too wide. With maxLines 2, the first
        // line is wrapped normally and the second, reached when lines.size() is 1, ends the loop.
        if (lines.size() == maxLines - 1) {
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, rect.width()));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    textLayout.endLayout();
    qreal y = rect.top();
    for (const QString &line : lines) {
        // Lines that do not fit the height are dropped whole; one unit of overshoot is tolerated.
        if (y + metrics.height() > rect.bottom() + 1)
            break;
        painter.drawText(QRectF(rect.left(), y, rect.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += metrics.lineSpacing();
    }
}
} // namespace

QFont MulLineButtonCtrlView::titleFont(const QFont &font)
{
    QFont title = font;
    title.setPointSizeF(font.pointSizeF() * 1.25);
    title.setWeight(QFont::DemiBold);
    return title;
}

QFont MulLineButtonCtrlView::commentFont(const QFont &font)
{
    QFont comment = font;
    comment.setPointSizeF(font.pointSizeF() * 0.92);
    return comment;
}

QColor MulLineButtonCtrlView::accentColor(const QPalette &palette)
{
    const bool darkWindow = palette.color(QPalette::Window).lightnessF() < 0.5;
    return darkWindow ? QColor(0xff, 0x8a, 0x80) : QColor::fromRgbF(0.543f, 0.0f, 0.0f);
}

QColor MulLineButtonCtrlView::commentColor(const QPalette &palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    constexpr float kText = 0.62f;
    // Black text on a white window gives 0 * 0.62 + 1 * 0.38 = 0.38 per channel, a dark grey;
    // white on black gives 0.62.
    return QColor::fromRgbF(text.redF() * kText + window.redF() * (1 - kText),
                            text.greenF() * kText + window.greenF() * (1 - kText),
                            text.blueF() * kText + window.blueF() * (1 - kText));
}

MulLineButtonCtrlView::Layout MulLineButtonCtrlView::layout(const QRectF &frame, const QFont &font)
{
    const QFontMetricsF title(titleFont(font));
    const QFontMetricsF comment(commentFont(font));
    Layout parts;
    parts.image = QRectF(frame.left() + kPictureLeft, frame.center().y() - pictureSide / 2.0, pictureSide, pictureSide);
    // For a frame starting at x 0 the picture covers 8 to 48 and the text starts at 60.
    const qreal textLeft = parts.image.right() + kTextGap;
    const qreal textWidth = std::max<qreal>(0, frame.right() - kPadding - textLeft);
    const qreal textHeight = title.height() + kTitleGap + comment.lineSpacing() * (kCommentLines - 1) + comment.height();
    // The texts sit together in the middle of a button taller than they need.
    const qreal top = frame.top() + std::max(kPadding, (frame.height() - textHeight) / 2);
    // In a frame 80 high, 50 of text starts 15 below the top. In one too low for its text it
    // starts at the padding of 6, and the comment rectangle takes the cut, down to height 0.
    parts.title = QRectF(textLeft, top, textWidth, title.height());
    parts.comment = QRectF(textLeft, parts.title.bottom() + kTitleGap, textWidth,
                           std::max<qreal>(0, frame.bottom() - kPadding - parts.title.bottom() - kTitleGap));
    return parts;
}

QSize MulLineButtonCtrlView::preferredSize(const QFont &font)
{
    const QFontMetricsF title(titleFont(font));
    const QFontMetricsF comment(commentFont(font));
    const qreal textHeight = title.height() + kTitleGap + comment.lineSpacing() * (kCommentLines - 1) + comment.height();
    // The picture sets a floor of 40 + 2 * 6 = 52, whatever the font.
    const qreal height = std::max<qreal>(pictureSide + 2 * kPadding, textHeight + 2 * kPadding);
    const qreal width = kPictureLeft + pictureSide + kTextGap + title.averageCharWidth() * 30 + kPadding;
    // toSize() rounds to nearest, so 52.4 would become 52 and cut the content; the extra unit
    // makes it 53.
    return QSizeF(width, height).toSize() + QSize(1, 1);
}

void MulLineButtonCtrlView::drawWithFrame(QPainter &painter, const QRectF &frame, const ButtonCell &button,
                                          bool isTopMark) const
{
    const Layout parts = layout(frame, button.font());
    const QPalette palette;
    const bool enabled = button.isEnabled();
    button.image().paint(&painter, parts.image.toAlignedRect(), Qt::AlignCenter,
                         enabled ? QIcon::Normal : QIcon::Disabled);

    painter.save();
    const QColor disabled = palette.color(QPalette::Disabled, QPalette::WindowText);
    painter.setFont(titleFont(button.font()));
    painter.setPen(!enabled ? disabled : isTopMark ? accentColor(palette) : palette.color(QPalette::WindowText));
    painter.drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(button.title(), Qt::ElideRight, int(parts.title.width())));
    painter.setFont(commentFont(button.font()));
    painter.setPen(enabled ? commentColor(palette) : disabled);
    drawWrapped(painter, parts.comment, m_comment, kCommentLines);
    painter.restore();
}
