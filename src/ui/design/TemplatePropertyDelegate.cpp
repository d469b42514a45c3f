/*
 * Draws the value column of the settings tree, turns mouse presses into button clicks and supplies
 * the in-place editors. shapeOf decides whether a cell is plain text or has a swatch or button;
 * painting, hit testing and clicks ask it, so what is drawn and what reacts stay in step. The
 * pointer and the pressed cell are shared state: the viewport's event filter and editorEvent write
 * them, and buttonImageName reads them while painting. Hover pictures need watch to have been
 * called. An edit runs from createEditor to setEditorData, then back through setModelData.
 */
#include "ui/design/TemplatePropertyDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "book/TemplatePropertyChoices.h"
#include "book/TemplatePropertyModel.h"
#include "core/ColorText.h"
#include "ui/controls/AppIcon.h"
#include "ui/design/NumberBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
using FlashTmplCellGeometry::Part;
using FlashTmplCellGeometry::Shape;

qint32 typeOf(const QModelIndex &index)
{
    return index.data(TemplatePropertyModel::PropertyTypeRole).toInt();
}

// The picture a kind's button shows, when it has one of its own.
QString logoOf(TemplatePropertyEditorKind kind)
{
    switch (kind) {
    case TemplatePropertyEditorKind::Font:
        return QStringLiteral("fontLogo");
    case TemplatePropertyEditorKind::Security:
        return QStringLiteral("securityLogo");
    case TemplatePropertyEditorKind::Language:
        return QStringLiteral("languageLogo");
    case TemplatePropertyEditorKind::ExtraIcons:
        return QStringLiteral("addIconLogo");
    case TemplatePropertyEditorKind::IconSet:
        return QStringLiteral("imageReplace");
    case TemplatePropertyEditorKind::Preloader:
        return QStringLiteral("preloadingLogo");
    case TemplatePropertyEditorKind::Downloads:
        return QStringLiteral("downloadLogo");
    case TemplatePropertyEditorKind::BookMenu:
        return QStringLiteral("flashMenuLogo");
    case TemplatePropertyEditorKind::ShareLinks:
        return QStringLiteral("shareLinksIcon");
    default:
        return {};
    }
}

QSize textSize(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}
} // namespace

void TemplatePropertyDelegate::watch(QAbstractItemView *view)
{
    m_view = view;
    m_viewport = view->viewport();
    // Without tracking, moves arrive only while a button is held, and nothing would light up under
    // a free pointer.
    view->setMouseTracking(true);
    m_viewport->installEventFilter(this);
}

bool TemplatePropertyDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport, not the view, is asked: while the view is destroyed its
    // viewport still sends events, and the view is no longer whole.
    if (m_view && m_viewport && watched == m_viewport) {
        if (event->type() == QEvent::MouseMove) {
            m_pointer = static_cast<QMouseEvent *>(event)->position().toPoint();
            // Dragged off the pressed button and back: it shows pressed only over it.
            if (m_pressed.isValid())
                m_pressedInside = overButton(m_pressed, m_view->visualRect(m_pressed), m_view->font(), m_pointer);
            m_viewport->update();
        } else if (event->type() == QEvent::MouseButtonRelease && m_pressed.isValid()
                   && !m_view->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).isValid()) {
            // Released where there is no cell at all: nothing is clicked.
            m_pressed = QPersistentModelIndex();
            // editorEvent is called for a cell, so it does not see this release; without the reset
            // here the button would stay armed.
            m_pressedInside = false;
        } else if (event->type() == QEvent::Leave) {
            m_pointer = QPoint(-1, -1);
            m_viewport->update();
        }
    }
    // The base filter also serves the open editors, whose Tab, Enter, Escape and focus loss it
    // turns into commit or close, so every event is passed on.
    return QStyledItemDelegate::eventFilter(watched, event);
}

TemplatePropertyEditorKind TemplatePropertyDelegate::kindOf(const QModelIndex &index) const
{
    return static_cast<TemplatePropertyEditorKind>(index.data(TemplatePropertyModel::EditorKindRole).toInt());
}

// Any kind but Color needs both a window to open and an entry in m_buttonKinds; with an empty set
// even a File cell is plain text.
std::optional<Shape> TemplatePropertyDelegate::shapeOf(const QModelIndex &index) const
{
    if (index.column() != TemplatePropertyModel::ValueColumn)
        return std::nullopt;
    const TemplatePropertyEditorKind kind = kindOf(index);
    if (kind == TemplatePropertyEditorKind::Color)
        return Shape::Color;
    if (!TemplatePropertyEditorKinds::opensWindow(kind) || !m_buttonKinds.contains(kind))
        return std::nullopt;
    return kind == TemplatePropertyEditorKind::File ? Shape::File : Shape::Button;
}

// Lays the cell out again from the index's display text instead of remembering drawn positions.
// The caller must pass the rect and font the cell is painted with, or the tested area will not
// match the picture.
Part TemplatePropertyDelegate::partAt(const QModelIndex &index, const QRect &cell, const QFont &font,
                                      const QPoint &point) const
{
    const std::optional<Shape> shape = shapeOf(index);
    if (!shape)
        return Part::None;
    return FlashTmplCellGeometry::hitTest(*shape, cell, textSize(font, index.data().toString()), point);
}

bool TemplatePropertyDelegate::overButton(const QModelIndex &index, const QRect &cell, const QFont &font,
                                          const QPoint &point) const
{
    return partAt(index, cell, font, point) == Part::Button;
}

// The colour is held only here and the model keeps its value, so dropping it brings the stored
// colour back. A second call replaces the first: one cell is live at a time.
void TemplatePropertyDelegate::setLiveColor(const QModelIndex &index, const QColor &color)
{
    m_liveIndex = index;
    m_liveColor = color;
    if (m_view)
        m_view->viewport()->update();
}

void TemplatePropertyDelegate::clearLiveColor()
{
    setLiveColor(QModelIndex(), QColor());
}

// A logo of the kind's own is used whatever the state, provided AppIcon finds a file for it.
// Otherwise shape, selection and pointer make the name: a pressed File button in a selected row
// gives "info-selected-mouse", another kind's button under the pointer in an unselected row
// "btn-normal-hovered". Pressed wins over hovered, and a button pressed but dragged off gets
// neither ending.
QString TemplatePropertyDelegate::buttonImageName(const QModelIndex &index, bool selected) const
{
    const QString own = logoOf(kindOf(index));
    if (!own.isEmpty() && !AppIcon::filePath(own).isEmpty())
        return own;
    const bool pressed = m_pressed == index && m_pressedInside;
    QString name = shapeOf(index) == Shape::File ? QStringLiteral("info-") : QStringLiteral("btn-");
    name += selected ? QStringLiteral("selected") : QStringLiteral("normal");
    if (pressed)
        name += QStringLiteral("-mouse");
    else if (m_view && m_view->visualRect(index).contains(m_pointer)
             && overButton(index, m_view->visualRect(index), m_view->font(), m_pointer))
        name += QStringLiteral("-hovered");
    return name;
}

void TemplatePropertyDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const std::optional<Shape> shape = shapeOf(index);
    if (!shape) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    cell.icon = QIcon();
    cell.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // With text and icon removed the style paints just the cell's background, selection and focus;
    // otherwise its own text would show beneath the one drawn below.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const bool selected = cell.state & QStyle::State_Selected;
    const FlashTmplCellGeometry::Layout parts = FlashTmplCellGeometry::layout(*shape, cell.rect, textSize(cell.font, text));
    painter->save();
    if (*shape == Shape::Color) {
        const QColor color = m_liveIndex == index && m_liveColor.isValid() ? m_liveColor
                                                                            : ColorText::colorFromHexRGB(index.data(Qt::EditRole).toString());
        painter->setPen(QPen(Qt::gray, 1));
        painter->setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the one pixel pen on whole pixels. A button from x 10, 16
        // wide, gets its border on columns 10 and 25, and the fill below takes 11 to 24.
        painter->drawRect(QRectF(parts.button).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->fillRect(parts.button.adjusted(1, 1, -1, -1), color);
    } else {
        AppIcon::named(buttonImageName(index, selected)).paint(painter, parts.button);
    }
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // Beside a button the text ends 3 pixels before it: a title at 4 and a button at 180 leave
    // 173. After a swatch it may run to the cell's right edge. In a very narrow column the width
    // can turn negative, hence the floor of 0 when eliding.
    const QRect titleRect(parts.title.left(), cell.rect.top(),
                          (*shape == Shape::Color ? cell.rect.right() - parts.title.left()
                                                  : parts.button.left() - 3 - parts.title.left()),
                          cell.rect.height());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(cell.font).elidedText(text, Qt::ElideRight, std::max(0, titleRect.width())));
    painter->restore();
}

// Returning true tells the view the event is used up, so no edit starts from it. A left press on
// the swatch or button arms it; a release over a cell with a shape ends the press, but is a click
// only over the same button. Other cells go to the base class, which toggles check boxes.
bool TemplatePropertyDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    const auto type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)
        && shapeOf(index)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool inside = overButton(index, option.rect, option.font, mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton) {
            if (type == QEvent::MouseButtonPress && inside) {
                m_pressed = index;
                m_pressedInside = true;
                return true;
            }
            if (type == QEvent::MouseButtonRelease && m_pressed.isValid()) {
                const bool clicked = m_pressed == index && inside;
                // Cleared before the signal, since a slot may open a window and have the cells
                // repainted, and the button must no longer look pressed then.
                m_pressed = QPersistentModelIndex();
                m_pressedInside = false;
                if (clicked)
                    emit buttonClicked(index);
                return true;
            }
            // A double click on the button is a second click, not an edit.
            if (type == QEvent::MouseButtonDblClick && inside)
                return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget *TemplatePropertyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    const QString title = index.siblingAtColumn(TemplatePropertyModel::TitleColumn).data().toString();
    QWidget *editor = nullptr;
    switch (typeOf(index)) {
    case FlashTemplateProperty::pt_list: {
        auto *combo = new QComboBox(parent);
        const QStringList values = index.data(TemplatePropertyModel::ChoiceValuesRole).toStringList();
        const QStringList labels = index.data(TemplatePropertyModel::ChoiceLabelsRole).toStringList();
        // The label is shown and the value kept as item data; the loop ends with the shorter list,
        // so 3 values and 2 labels give 2 items.
        for (qsizetype i = 0; i < values.size() && i < labels.size(); ++i)
            combo->addItem(labels.at(i), values.at(i));
        editor = combo;
        break;
    }
    case FlashTemplateProperty::pt_number: {
        editor = new QDoubleSpinBox(parent);
        break;
    }
    case FlashTemplateProperty::pt_color: {
        auto *field = new QLineEdit(parent);
        // The validator matches the whole text: FF8800 and 0xFF8800 pass, while FF88 can be typed
        // on but is not yet acceptable.
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("(0[xX])?[0-9A-Fa-f]{6}")), field));
        editor = field;
        break;
    }
    default:
        editor = QStyledItemDelegate::createEditor(parent, option, index);
        break;
    }
    if (editor)
        editor->setAccessibleName(title);
    return editor;
}

void TemplatePropertyDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString value = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // MatchFixedString ignores case, so a stored True selects the choice true, and a later
        // commit writes the list's spelling.
        int row = combo->findData(value, Qt::UserRole, Qt::MatchFixedString);
        if (row < 0) {
            // A value missing from the choices is added as one, so that opening and closing the
            // editor does not change it.
            combo->addItem(value, value);
            row = combo->count() - 1;
        }
        combo->setCurrentIndex(row);
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        showNumber(spin, value);
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void TemplatePropertyDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, combo->currentData());
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        model->setData(index, TemplatePropertyChoices::numberText(spin->value()));
    } else if (auto *field = qobject_cast<QLineEdit *>(editor); field && typeOf(index) == FlashTemplateProperty::pt_color) {
        // An unfinished colour is not stored.
        if (field->hasAcceptableInput())
            model->setData(index, field->text());
    } else {
        // Plain text editors are line edits too and land here, because only the colour type takes
        // the branch above.
        QStyledItemDelegate::setModelData(editor, model, index);
    }
}
