#pragma once

#include "output/PluginPlacement.h"

#include <QWidget>

class PlacementView;
class PluginStrings;
class QButtonGroup;
class QDoubleSpinBox;
class QSlider;

// Where the widget sits on the page, its transparency and its layer: the
// page with the widget's rectangle to drag, the four margins in percent of
// the page, a transparency slider with its field, and the layer choice.
// Every control shows the one placement; a change in any of them is
// announced at once.
class PlacementEditor : public QWidget
{
    Q_OBJECT
public:
    explicit PlacementEditor(const PluginStrings &strings, QWidget *parent = nullptr);

    void setPlacement(const PluginPlacement &placement);
    const PluginPlacement &placement() const { return m_placement; }
    void setPageImage(const QImage &image);

    PlacementView *positionView() const { return m_view; }
    QDoubleSpinBox *marginField(PluginPlacement::Edge edge) const;
    QSlider *transparencySlider() const { return m_slider; }
    QDoubleSpinBox *transparencyField() const { return m_transparency; }
    // The layer choice; its ids are the layer values (0 in front, 1 behind).
    QButtonGroup *layerChoice() const { return m_layer; }

signals:
    void placementChanged();

private:
    // `typing` is the field being typed in, which keeps its text.
    void change(const PluginPlacement &placement, const QDoubleSpinBox *typing = nullptr);
    // Shows the placement in every control but `typing`.
    void showPlacement(const QDoubleSpinBox *typing = nullptr);
    void onMarginTyped(PluginPlacement::Edge edge, double value);

    PluginPlacement m_placement;
    PlacementView *m_view = nullptr;
    QDoubleSpinBox *m_margins[4] = {};
    QSlider *m_slider = nullptr;
    QDoubleSpinBox *m_transparency = nullptr;
    QButtonGroup *m_layer = nullptr;
};
