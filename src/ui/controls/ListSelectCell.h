#pragma once

#include "ui/controls/ButtonCell.h"

#include <QColor>
#include <QList>

#include <memory>

// A gradient button cell for choice rows and lists: one set of gradient
// colours per state (normal, selected, pressed, under the mouse, and the
// same while selected), all sharing the stop locations in `bgLocations`.
// Every set that is given holds at least as many colours as there are
// locations; a set that is not given (empty) paints nothing.
class ListSelectCell : public ButtonCell
{
public:
    // The default look: a blue-grey gradient with a frame.
    ListSelectCell();

    // The presets of text rows and of image rows, with pressed, hover and
    // disabled colours.
    static std::unique_ptr<ListSelectCell> textCell();
    static std::unique_ptr<ListSelectCell> imageCell();

    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;

    // The mouse is over the cell.
    bool isHit() const { return isMouseInsize(); }
    void setIsHit(bool hit) { setIsMouseInsize(hit); }

    QList<QColor> bgColors() const { return m_bgColors; }
    void setBgColors(const QList<QColor> &colors) { m_bgColors = colors; }
    QList<QColor> bgSelectedColors() const { return m_bgSelectedColors; }
    void setBgSelectedColors(const QList<QColor> &colors) { m_bgSelectedColors = colors; }
    QList<QColor> bgHLightColors() const { return m_bgHLightColors; }
    void setBgHLightColors(const QList<QColor> &colors) { m_bgHLightColors = colors; }
    QList<QColor> bgHLightSelectedColors() const { return m_bgHLightSelectedColors; }
    void setBgHLightSelectedColors(const QList<QColor> &colors) { m_bgHLightSelectedColors = colors; }
    QList<QColor> bgHitColors() const { return m_bgHitColors; }
    void setBgHitColors(const QList<QColor> &colors) { m_bgHitColors = colors; }
    QList<QColor> bgHitSelectedColors() const { return m_bgHitSelectedColors; }
    void setBgHitSelectedColors(const QList<QColor> &colors) { m_bgHitSelectedColors = colors; }
    // Stop locations from 0 (bottom) to 1 (top).
    QList<qreal> bgLocations() const { return m_bgLocations; }
    void setBgLocations(const QList<qreal> &locations) { m_bgLocations = locations; }

    bool isDrawOutline() const { return m_drawOutline; }
    void setIsDrawOutline(bool draw) { m_drawOutline = draw; }
    // Colours left invalid fall back: the outline to grey, the titles to the
    // palette (selected: the highlighted text), disabled to the middle colour.
    QColor outlineColor() const { return m_outlineColor; }
    void setOutlineColor(const QColor &color) { m_outlineColor = color; }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor textSelectedColor() const { return m_textSelectedColor; }
    void setTextSelectedColor(const QColor &color) { m_textSelectedColor = color; }
    QColor disabledColor() const { return m_disabledColor; }
    void setDisabledColor(const QColor &color) { m_disabledColor = color; }

private:
    // The presets share their pressed, hover and disabled colours.
    static std::unique_ptr<ListSelectCell> presetCell(const QList<QColor> &bgColors);

    QList<QColor> m_bgColors;
    QList<QColor> m_bgSelectedColors;
    QList<QColor> m_bgHLightColors;
    QList<QColor> m_bgHLightSelectedColors;
    QList<QColor> m_bgHitColors;
    QList<QColor> m_bgHitSelectedColors;
    QList<qreal> m_bgLocations;
    bool m_drawOutline = true;
    QColor m_outlineColor;
    QColor m_textColor;
    QColor m_textSelectedColor;
    QColor m_disabledColor;
};

// How a ListSelectCell's background is filled in its current state.
struct ListSelectFill
{
    enum class Kind { None, Gradient, Solid };
    Kind kind = Kind::None;
    // Gradient: one colour per location of bgLocations.
    QList<QColor> gradientColors;
    // Solid: the one colour.
    QColor solidColor;
};

// Chooses the filling from the cell's state (selected, pressed, under the
// mouse, enabled) and colour sets. Pressed wins over everything, then
// disabled, then hover. Without at least two colours and two locations
// there is no background; a set too short for the locations paints nothing.
ListSelectFill listSelectFill(const ListSelectCell &cell);
