/*
 * Paints a list cell: background, optional outline, then image and title on top. The fill is
 * worked out first from the cell's state and colour sets, apart from the painting, and comes back
 * as a gradient, a solid colour or an untouched default. Each gradient set is paired by position
 * with the shared locations, so a set needs at least as many colours as there are locations. The
 * presets differ only in their normal background colours.
 */
#include "ui/controls/ListSelectCell.h"

#include "ui/controls/CellPaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <array>

namespace {
QList<QColor> rgbList(std::initializer_list<std::array<int, 3>> values)
{
    QList<QColor> colors;
    for (const auto &value : values)
        colors.append(QColor(value[0], value[1], value[2]));
    return colors;
}

// Too few colours leave the fill at its default; surplus ones are dropped, so the result has one
// colour per location.
ListSelectFill gradientFill(const QList<QColor> &set, qsizetype locations)
{
    ListSelectFill fill;
    if (set.size() < locations)
        return fill;
    fill.kind = ListSelectFill::Kind::Gradient;
    fill.gradientColors = set.first(locations);
    return fill;
}

// The colour in the middle of the locations, as a solid fill.
ListSelectFill middleFill(const QList<QColor> &set, qsizetype locations)
{
    ListSelectFill fill;
    // Three locations pick index 1, the true middle; two also pick index 1, which is then the last
    // colour.
    const qsizetype middle = locations / 2;
    if (middle >= set.size())
        return fill;
    fill.kind = ListSelectFill::Kind::Solid;
    fill.solidColor = set.at(middle);
    return fill;
}

ListSelectFill solidFill(const QColor &color)
{
    ListSelectFill fill;
    fill.kind = ListSelectFill::Kind::Solid;
    fill.solidColor = color;
    return fill;
}
} // namespace

ListSelectCell::ListSelectCell()
    : m_bgColors(rgbList({{223, 223, 243}, {120, 120, 140}, {210, 210, 230}}))
    , m_bgSelectedColors(rgbList({{180, 180, 220}, {70, 70, 90}, {130, 130, 150}}))
    , m_bgLocations{0, 0.6, 1}
{
}

std::unique_ptr<ListSelectCell> ListSelectCell::presetCell(const QList<QColor> &bgColors)
{
    auto cell = std::make_unique<ListSelectCell>();
    // The selected background set is not replaced, so a preset keeps the constructor's, whose
    // three colours fit the three locations here as well.
    cell->setBgColors(bgColors);
    cell->setBgLocations({0, 0.8, 1});
    cell->setBgHLightColors(rgbList({{199, 199, 199}, {234, 234, 234}, {199, 199, 199}}));
    cell->setBgHitColors(rgbList({{255, 255, 255}, {218, 226, 236}, {255, 255, 255}}));
    cell->setDisabledColor(QColor(200, 200, 200));
    return cell;
}

std::unique_ptr<ListSelectCell> ListSelectCell::textCell()
{
    return presetCell(rgbList({{244, 244, 244}, {153, 153, 153}, {123, 123, 123}}));
}

std::unique_ptr<ListSelectCell> ListSelectCell::imageCell()
{
    return presetCell(rgbList({{244, 244, 244}, {193, 193, 193}, {123, 123, 123}}));
}

ListSelectFill listSelectFill(const ListSelectCell &cell)
{
    const QList<qreal> locations = cell.bgLocations();
    // The normal set is tested even for a selected cell, so clearing it turns off the computed
    // fill in every state.
    if (cell.bgColors().size() < 2 || locations.size() < 2)
        return {};
    const qsizetype count = locations.size();
    const bool selected = cell.isSelected();
    const QList<QColor> normal = selected ? cell.bgSelectedColors() : cell.bgColors();
    // The order of the tests sets the precedence: highlighted wins over disabled, and disabled
    // over hit. A pressed cell without pressed colours shows the middle colour of its normal or
    // selected set instead.
    if (cell.isHighlighted()) {
        const QList<QColor> pressed = selected ? cell.bgHLightSelectedColors() : cell.bgHLightColors();
        return pressed.isEmpty() ? middleFill(normal, count) : gradientFill(pressed, count);
    }
    if (!cell.isEnabled())
        return cell.disabledColor().isValid() ? solidFill(cell.disabledColor()) : middleFill(normal, count);
    // There is no fallback here: a hit set shorter than the locations gives the default fill, not
    // the normal gradient.
    if (cell.isHit())
        return gradientFill(selected ? cell.bgHitSelectedColors() : cell.bgHitColors(), count);
    return gradientFill(normal, count);
}

void ListSelectCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    // A transparent cell paints nothing at all here, its title and outline included.
    if (isTransparent())
        return;
    // The corner radius follows the height: a cell 36 high gets 7.2. Fill and outline share this
    // helper, so their corners agree.
    const auto shape = [this](const QRectF &rect) {
        QPainterPath path;
        if (isRoundedBezel())
            path.addRoundedRect(rect, rect.height() * 0.2, rect.height() * 0.2);
        else
            path.addRect(rect);
        return path;
    };
    const ListSelectFill fill = listSelectFill(*this);
    if (fill.kind == ListSelectFill::Kind::Gradient) {
        QGradientStops stops;
        // Reading the location by colour index stays in range because gradientFill() returns
        // exactly one colour per location.
        for (qsizetype i = 0; i < fill.gradientColors.size(); ++i)
            stops.append({m_bgLocations.at(i), fill.gradientColors.at(i)});
        painter.fillPath(shape(frame), CellPaint::upward(frame, stops));
    } else if (fill.kind == ListSelectFill::Kind::Solid) {
        painter.fillPath(shape(frame), fill.solidColor);
    }
    if (m_drawOutline) {
        // Half a pixel in, so the whole line stays inside the frame.
        const QColor outline = m_outlineColor.isValid() ? m_outlineColor : QColor::fromRgbF(0.5, 0.5, 0.5);
        painter.strokePath(shape(frame.adjusted(0.5, 0.5, -0.5, -0.5)), QPen(outline, 1));
    }
    QColor titleColor = m_textColor;
    // Without a valid selected colour, the title takes the palette's highlighted text colour.
    if (isSelected())
        titleColor = m_textSelectedColor.isValid() ? m_textSelectedColor : QPalette().color(QPalette::HighlightedText);
    // Drawn last, so that neither the fill nor the outline covers the image or title.
    drawImageAndTitle(painter, frame, titleColor);
}
