#pragma once

#include <QList>
#include <QRect>

// Where SimpleContentView puts its groups: stacked from the top, 4 pixels in
// from the view's edges and 6 pixels apart, each as high as it asks.
namespace SimpleContentLayout {

constexpr int kMargin = 4;
constexpr int kGap = 6;

struct Stack
{
    QList<QRect> frames; // one per group, top to bottom
    int bottom = kMargin; // where the lowest group ends: the height the stack needs
};

// The frames of groups of `heights` in a view `width` wide.
Stack stackGroups(int width, const QList<int> &heights);
// The view's height: what the stack needs, but never less than the area it
// is seen through (its scroll area's viewport, or its parent).
int viewHeight(const Stack &stack, int visibleHeight);

} // namespace SimpleContentLayout
