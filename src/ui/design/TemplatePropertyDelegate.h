#pragma once

#include "book/TemplatePropertyEditorKind.h"
#include "ui/design/FlashTmplCellGeometry.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QSet>
#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

class QAbstractItemView;

// Draws and edits the value column of a TemplatePropertyModel by the
// property's kind. Texts, numbers, colours (as "0xRRGGBB") and lists are
// edited in place; switches are check boxes of the model itself. A colour
// cell draws its swatch before the colour text; the kinds edited in a window
// of their own draw a small button at the right edge when such a window is
// there (buttonKinds). A click on the swatch or button (pressed and released
// over it) emits buttonClicked; the pictures follow the pointer over and on
// the button.
class TemplatePropertyDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The kinds whose cells show a button. Colours always show their swatch.
    QSet<TemplatePropertyEditorKind> buttonKinds() const { return m_buttonKinds; }
    void setButtonKinds(const QSet<TemplatePropertyEditorKind> &kinds) { m_buttonKinds = kinds; }
    // Follows the pointer over the view's cells, for the hover pictures.
    void watch(QAbstractItemView *view);

    // The shape of the cell at `index`; none for a cell drawn as plain text.
    std::optional<FlashTmplCellGeometry::Shape> shapeOf(const QModelIndex &index) const;
    // The part of the cell at `index`, drawn in `cell`, under `point`.
    FlashTmplCellGeometry::Part partAt(const QModelIndex &index, const QRect &cell, const QFont &font,
                                       const QPoint &point) const;
    // The colour a swatch shows instead of its value while the colour dialog is up.
    void setLiveColor(const QModelIndex &index, const QColor &color);
    void clearLiveColor();
    // The picture's name the button of `index` is drawn with now.
    QString buttonImageName(const QModelIndex &index, bool selected) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    void buttonClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TemplatePropertyEditorKind kindOf(const QModelIndex &index) const;
    bool overButton(const QModelIndex &index, const QRect &cell, const QFont &font, const QPoint &point) const;

    QSet<TemplatePropertyEditorKind> m_buttonKinds;
    QAbstractItemView *m_view = nullptr;
    QPointer<QWidget> m_viewport;
    QPoint m_pointer{-1, -1};
    QPersistentModelIndex m_pressed;
    bool m_pressedInside = false;
    QPersistentModelIndex m_liveIndex;
    QColor m_liveColor;
};
