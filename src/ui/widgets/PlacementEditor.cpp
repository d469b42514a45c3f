/*
 * Lets the user edit one placement through several controls that stay in step. The placement lives
 * in m_placement; a handler copies it, alters one part and hands the copy to change(), which
 * stores it, refreshes the controls through showPlacement() and then announces it. showPlacement()
 * blocks the controls' signals while it writes to them, so a refresh does not come back as a new
 * edit. A field being typed in is left out of that refresh and catches up when the typing ends.
 * setPlacement() takes the same refresh path but announces nothing.
 */
#include "ui/widgets/PlacementEditor.h"

#include "output/PluginStrings.h"
#include "ui/widgets/PlacementView.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The slider counts tenths, as "settings.dat" keeps one decimal.
constexpr int kSliderSteps = 10;

// Returns a reference into `placement`, so the result is valid only as long as that object. Bottom
// leaves the switch and is answered by the last return, which gives every path a value.
double &marginOf(PluginPlacement &placement, PluginPlacement::Edge edge)
{
    switch (edge) {
    case PluginPlacement::Edge::Left:
        return placement.marginLeft;
    case PluginPlacement::Edge::Top:
        return placement.marginTop;
    case PluginPlacement::Edge::Right:
        return placement.marginRight;
    case PluginPlacement::Edge::Bottom:
        break;
    }
    return placement.marginBottom;
}
} // namespace

PlacementEditor::PlacementEditor(const PluginStrings &strings, QWidget *parent)
    : QWidget(parent)
{
    m_view = new PlacementView(strings, this);
    m_view->setObjectName(QStringLiteral("positionView"));
    m_view->setToolTip(strings.text(QStringLiteral("Drag the rectangle to move the widget, drag its edges to resize it. "
                                                   "Arrow keys move it; with Shift they resize it.")));
    connect(m_view, &PlacementView::placementChanged, this, [this] { change(m_view->placement()); });

    using Edge = PluginPlacement::Edge;
    // One row per margin: the label goes in `column` and its field in the column after it, so
    // labels take columns 0 and 2 and fields 1 and 3.
    const struct
    {
        Edge edge;
        const char *name;
        const char *label;
        int row;
        int column;
    } margins[] = {
        {Edge::Left, "txtLeft", "&Left:", 0, 0},
        {Edge::Top, "txtTop", "&Top:", 0, 2},
        {Edge::Right, "txtRight", "&Right:", 1, 0},
        {Edge::Bottom, "txtBottom", "&Bottom:", 1, 2},
    };
    auto *grid = new QGridLayout;
    for (const auto &margin : margins) {
        auto *field = new QDoubleSpinBox(this);
        field->setObjectName(QLatin1String(margin.name));
        field->setRange(0, 100);
        field->setDecimals(1);
        field->setSuffix(QStringLiteral(" %"));
        auto *label = new QLabel(strings.text(QLatin1String(margin.label)), this);
        // The buddy gives the label's "&" letter its effect: Alt with that letter moves the focus
        // to the field.
        label->setBuddy(field);
        grid->addWidget(label, margin.row, margin.column);
        grid->addWidget(field, margin.row, margin.column + 1);
        // The edge's integer value is the index here, in marginField() and in showPlacement(), so
        // the four Edge values must stay within 0 to 3.
        m_margins[int(margin.edge)] = field;
        // Copied so that the lambda holds the edge by value; `margin` refers to a local table that
        // is gone when the signal arrives.
        const Edge edge = margin.edge;
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, edge](double value) { onMarginTyped(edge, value); });
        // What the field shows once the typing ends: the margin the rectangle took.
        connect(field, &QDoubleSpinBox::editingFinished, this, [this] { showPlacement(); });
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("sldTrans"));
    m_slider->setRange(0, kSliderSteps);
    m_transparency = new QDoubleSpinBox(this);
    m_transparency->setObjectName(QStringLiteral("txtTransparency"));
    m_transparency->setRange(0, 1);
    m_transparency->setDecimals(1);
    m_transparency->setSingleStep(0.1);
    auto *transparencyLabel = new QLabel(strings.text(QStringLiteral("T&ransparency:")), this);
    transparencyLabel->setBuddy(m_transparency);
    m_slider->setAccessibleName(strings.text(QStringLiteral("Transparency")));
    // Whole steps become tenths: step 3 gives an alpha of 0.3. No typing field is passed, so the
    // number field follows the slider.
    connect(m_slider, &QSlider::valueChanged, this, [this](int steps) {
        PluginPlacement changed = m_placement;
        changed.alpha = double(steps) / kSliderSteps;
        change(changed);
    });
    // Names itself as the typing field, so the slider moves along while the text under the cursor
    // stays as typed.
    connect(m_transparency, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        PluginPlacement changed = m_placement;
        changed.alpha = value;
        change(changed, m_transparency);
    });
    auto *transparency = new QHBoxLayout;
    transparency->addWidget(transparencyLabel);
    transparency->addWidget(m_slider, 1);
    transparency->addWidget(m_transparency);

    m_layer = new QButtonGroup(this);
    auto *front = new QRadioButton(strings.text(QStringLiteral("In &front of the book")), this);
    auto *behind = new QRadioButton(strings.text(QStringLiteral("Be&hind the book")), this);
    front->setObjectName(QStringLiteral("matLayerFront"));
    behind->setObjectName(QStringLiteral("matLayerBehind"));
    m_layer->addButton(front, 0);
    m_layer->addButton(behind, 1);
    // idClicked comes from a user's click and not from setChecked(), so showPlacement() can set
    // the choice without blocking the group.
    connect(m_layer, &QButtonGroup::idClicked, this, [this](int layer) {
        PluginPlacement changed = m_placement;
        changed.background = layer != 0;
        change(changed);
    });
    auto *layer = new QHBoxLayout;
    layer->addWidget(new QLabel(strings.text(QStringLiteral("Layer:")), this));
    layer->addWidget(front);
    layer->addWidget(behind);
    layer->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(grid);
    layout->addLayout(transparency);
    layout->addLayout(layer);
    // Brings the controls to the default placement before the first setPlacement().
    showPlacement();
}

QDoubleSpinBox *PlacementEditor::marginField(PluginPlacement::Edge edge) const
{
    return m_margins[int(edge)];
}

// For the caller's own values: the controls are refreshed, but placementChanged() is not emitted,
// so a caller can load a placement without hearing it back as an edit.
void PlacementEditor::setPlacement(const PluginPlacement &placement)
{
    m_placement = placement;
    showPlacement();
}

void PlacementEditor::setPageImage(const QImage &image)
{
    m_view->setPageImage(image);
}

// The order matters: showPlacement() reads m_placement, so it is stored first, and the signal goes
// out last so that listeners find placement() and the controls up to date.
void PlacementEditor::change(const PluginPlacement &placement, const QDoubleSpinBox *typing)
{
    m_placement = placement;
    showPlacement(typing);
    emit placementChanged();
}

// Turns the typed margin into a distance from the present one: with a left margin of 10, typing 25
// asks for a move of 15, and typing 4 a move of -6. The result can differ from the typed value,
// which is why the field is passed as the one to leave alone until editingFinished.
void PlacementEditor::onMarginTyped(PluginPlacement::Edge edge, double value)
{
    // The rectangle keeps its smallest size and stays on the page: the
    // margin moves as far as that allows.
    change(m_placement.withEdgeMovedBy(edge, value - marginOf(m_placement, edge)), m_margins[int(edge)]);
}

void PlacementEditor::showPlacement(const QDoubleSpinBox *typing)
{
    const QSignalBlocker blockView(m_view);
    m_view->setPlacement(m_placement);
    for (const PluginPlacement::Edge edge : {PluginPlacement::Edge::Left, PluginPlacement::Edge::Top,
                                              PluginPlacement::Edge::Right, PluginPlacement::Edge::Bottom}) {
        QDoubleSpinBox *field = m_margins[int(edge)];
        // Writing to the field in use would replace its text in the middle of typing.
        if (!field || field == typing)
            continue;
        const QSignalBlocker block(field);
        field->setValue(marginOf(m_placement, edge));
    }
    if (m_slider) {
        const QSignalBlocker blockSlider(m_slider);
        const QSignalBlocker blockField(m_transparency);
        // Rounded to the nearest step, since a plain cast would cut 2.9999 down to 2. An alpha of
        // 0.25 puts the slider on 3; with both signals blocked, m_placement still keeps 0.25.
        m_slider->setValue(int(std::lround(m_placement.alpha * kSliderSteps)));
        if (m_transparency != typing)
            m_transparency->setValue(m_placement.alpha);
    }
    if (m_layer) {
        if (QAbstractButton *chosen = m_layer->button(m_placement.background ? 1 : 0))
            chosen->setChecked(true);
    }
}
