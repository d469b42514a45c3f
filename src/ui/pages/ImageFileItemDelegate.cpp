/*
 * Draws and measures the rows of an image file list on top of the standard item delegate. Painting
 * and measuring both go through initStyleOption, so they work with the same caption. The style
 * then supplies the row size and the place of the picture.
 */
#include "ui/pages/ImageFileItemDelegate.h"

#include "pages/ImageFileList.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

ImageFileItemDelegate::ImageFileItemDelegate(Caption caption, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_caption(caption)
{
}

QString ImageFileItemDelegate::captionOf(const QString &path) const
{
    const QFileInfo file(path);
    if (m_caption == Caption::Name)
        return file.fileName();
    // A line separator breaks the line within one item text, where the style would not treat it as
    // a new paragraph.
    return file.fileName() + QChar::LineSeparator + QDir::toNativeSeparators(file.absolutePath());
}

void ImageFileItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = captionOf(index.data(ImageFileList::FilePathRole).toString());
}

QSize ImageFileItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The base option has no decoration while a row lacks a picture, and takes the picture's own
    // size once there is one. Setting both here keeps the measure independent of that.
    item.features |= QStyleOptionViewItem::HasDecoration;
    item.decorationSize = option.decorationSize;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), widget);
}

void ImageFileItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    if (!(item.features & QStyleOptionViewItem::HasDecoration))
        return;
    const QWidget *widget = option.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect picture = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle's width and height: for a 100 by 80
    // picture, a 99 by 79 rectangle keeps the frame inside.
    painter->drawRect(picture.adjusted(0, 0, -1, -1));
    painter->restore();
}
