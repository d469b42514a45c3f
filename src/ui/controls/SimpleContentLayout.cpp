/*
 * Works out group rectangles and the view's height as plain numbers, without touching a widget.
 */
#include "ui/controls/SimpleContentLayout.h"

#include <algorithm>

namespace SimpleContentLayout {

Stack stackGroups(int width, const QList<int> &heights)
{
    Stack stack;
    int top = kMargin;
    for (const int height : heights) {
        stack.frames.append(QRect(kMargin, top, std::max(0, width - 2 * kMargin), height));
        // Leaves out the gap after the last group: heights 20 and 30 start at 4 and 30, and end at
        // 60.
        stack.bottom = top + height;
        top += height + kGap;
    }
    return stack;
}

int viewHeight(const Stack &stack, int visibleHeight)
{
    return std::max(stack.bottom, visibleHeight);
}

} // namespace SimpleContentLayout
