#pragma once

#include <QSize>
#include <QString>

#include <optional>

// The window a Mac application or Windows program book opens, as one text:
// "MAX" (the largest window), "FULLSCREEN", or "CUSTOM:" followed by the
// width and height joined by ",". The advanced settings store it, the batch
// engine takes it as a command and the writers put it into the book.
class AppWindowSize
{
public:
    // The choices, numbered as the advanced settings' radio buttons.
    enum Choice { LargestWindow = 0, FullScreen = 1, CustomSize = 2 };

    // The text of `choice`; width and height count for CustomSize only.
    static QString text(int choice, int width, int height);

    // A stored text read back: "FULLSCREEN" and "CUSTOM:..." give their
    // choice (the size only when both numbers are there), anything else the
    // largest window.
    struct Reading
    {
        Choice choice = LargestWindow;
        std::optional<QSize> size;
    };
    static Reading read(const QString &text);
};
