/*
 * Paints a list row as a picture box at the left and two lines of text, name over path, beside it.
 * coverBox derives the box from the row's font, and both sizeHint and paint call it, so the height
 * asked for and the height drawn agree. paint has the style draw the ground first, then gets the
 * picture through cover, which keeps scaled pixmaps in a hash shared by the rows this delegate
 * paints. The text goes on last, shortened to the width that is left.
 */
#include "ui/main/ProjectPanelRecentCell.h"

#include "book/RecentProjectListModel.h"
#include "ui/controls/AppIcon.h"
#include "ui/main/MulLineButtonCtrlView.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>

namespace {
constexpr int kProjectPanelRecentCellPadding = 5;
constexpr int kProjectPanelRecentCellTextGap = 10;

// coverBox measures with this font and paint draws with it, so a change of weight here alters both
// together.
QFont nameFont(const QFont &font)
{
    QFont name = font;
    name.setWeight(QFont::DemiBold);
    return name;
}
} // namespace

ProjectPanelRecentCell::ProjectPanelRecentCell(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QSize ProjectPanelRecentCell::coverBox(const QFont &font)
{
    // Large enough to tell one cover from another, shaped like a page
    // standing upright.
    const QFontMetrics name(nameFont(font));
    const QFontMetrics path(MulLineButtonCtrlView::commentFont(font));
    // The box grows with the font but never falls below 56. Line heights of 20 and 16 give 20 + 16
    // + 6 = 42, so 56 is used; 40 and 30 give 76. paint leaves a gap of 2 between the lines, so
    // the text is always lower than the box.
    const int height = std::max(56, name.height() + path.height() + 6);
    // Multiplied before divided, as this is integer arithmetic: 56 * 3 / 4 is 42.
    return {height * 3 / 4, height};
}

QSize ProjectPanelRecentCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QSize box = coverBox(option.font);
    // paint takes the same padding off again at top and bottom. The 200 is only a wish for text
    // room, as paint works with the width the view really gives.
    return {box.width() + 200, box.height() + 2 * kProjectPanelRecentCellPadding};
}

QPixmap ProjectPanelRecentCell::cover(const QString &file, const QSize &box, qreal pixelRatio) const
{
    // Box size and pixel ratio are part of the key, so a new font or a screen of another density
    // gets a pixmap of its own.
    const QString key = QStringLiteral("%1|%2x%3@%4").arg(file).arg(box.width()).arg(box.height()).arg(pixelRatio);
    auto cached = m_covers.constFind(key);
    if (cached != m_covers.constEnd())
        return *cached;
    QPixmap picture;
    if (!file.isEmpty()) {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull()) {
            // Scaled in device pixels, then marked with the ratio: a 42x56 box at ratio 2 allows
            // 84x112 pixels, which paint again sees as 42x56.
            picture = QPixmap::fromImage(
                image.scaled(box * pixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            picture.setDevicePixelRatio(pixelRatio);
        }
    }
    // A null pixmap is kept too, so an empty path or an unreadable picture is not tried again at
    // every repaint.
    m_covers.insert(key, picture);
    return picture;
}

void ProjectPanelRecentCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    // Fills text and icon from the model, so it has to run before they are cleared.
    initStyleOption(&item, index);
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    // The row's ground, selection and focus as the style draws them, without its text.
    item.text.clear();
    item.icon = QIcon();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

    const QRect row = option.rect.adjusted(kProjectPanelRecentCellPadding, kProjectPanelRecentCellPadding, -kProjectPanelRecentCellPadding, -kProjectPanelRecentCellPadding);
    const QSize box = coverBox(option.font);
    const QRect coverArea(row.left(), row.top() + (row.height() - box.height()) / 2, box.width(), box.height());
    const qreal pixelRatio = view ? view->devicePixelRatioF() : 1.0;
    const QPixmap picture = cover(index.data(RecentProjectListModel::CoverFileRole).toString(), box, pixelRatio);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = option.palette;

    painter->save();
    if (!picture.isNull()) {
        const QSize shown = picture.deviceIndependentSize().toSize();
        // The picture keeps its proportions and may be smaller than the box: 42x42 in 42x56 is
        // moved down by 7.
        const QRect at(coverArea.left() + (box.width() - shown.width()) / 2,
                       coverArea.top() + (box.height() - shown.height()) / 2, shown.width(), shown.height());
        painter->drawPixmap(at, picture);
        // A thin edge keeps a white page apart from a white row.
        painter->setPen(QPen(palette.color(QPalette::Mid), 1));
        // The half-pixel inset lays the line on the picture's outermost pixels instead of across
        // its border.
        painter->drawRect(QRectF(at).adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        const int side = std::min(box.width(), box.height());
        AppIcon::named(QStringLiteral("RecentFileLogo"))
            .paint(painter, QRect(coverArea.left() + (box.width() - side) / 2,
                                  coverArea.top() + (box.height() - side) / 2, side, side));
    }

    // QRect::right() is left + width - 1, hence the 1: a box at 5 with width 42 ends at 46, and
    // the text starts at 57.
    const int textLeft = coverArea.right() + 1 + kProjectPanelRecentCellTextGap;
    const int textWidth = std::max(0, row.right() - textLeft);
    const QFont titleFont = nameFont(option.font);
    const QFont pathFont = MulLineButtonCtrlView::commentFont(option.font);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics pathMetrics(pathFont);
    const int textHeight = titleMetrics.height() + 2 + pathMetrics.height();
    const int top = row.top() + (row.height() - textHeight) / 2;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    painter->setFont(titleFont);
    painter->setPen(text);
    painter->drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setFont(pathFont);
    // On the selection a softer colour would fade into the highlight.
    QPalette pathPalette = palette;
    pathPalette.setColor(QPalette::WindowText, text);
    pathPalette.setColor(QPalette::Window, palette.color(QPalette::Base));
    painter->setPen(selected ? text : MulLineButtonCtrlView::commentColor(pathPalette));
    // Shortened in the middle, so both the start of the path and its last part stay readable.
    painter->drawText(
        QRect(textLeft, top + titleMetrics.height() + 2, textWidth, pathMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        pathMetrics.elidedText(index.data(RecentProjectListModel::ShownPathRole).toString(), Qt::ElideMiddle, textWidth));
    painter->restore();
}
