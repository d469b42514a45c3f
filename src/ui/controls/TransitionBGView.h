#pragma once

#include "ui/controls/RoundView.h"

// A rounded box filled with a pale, half-transparent gradient, white at the
// top fading to light grey at the bottom.
class TransitionBGView : public RoundView
{
    Q_OBJECT
public:
    using RoundView::RoundView;

protected:
    void paintEvent(QPaintEvent *event) override;
};
