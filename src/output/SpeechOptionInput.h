#pragma once

#include <QString>

// What the voice chooser's and the page-turn options' number fields accept,
// judged on the last character typed.
class SpeechOptionInput
{
public:
    // Digits with at most one "." and at most one digit after it.
    static QString checkFloatInput(const QString &text);
    // checkFloatInput, then held to 0.0..1.0 ("1.0" above, "0.0" below).
    static QString checkVolumeInput(const QString &text);
    // Digits with at most one ".", any number of digits after it (seconds).
    static QString checkStringFrom(const QString &text);
    // Seconds typed as text to whole milliseconds (truncated).
    static int millisecondsFromSeconds(const QString &text);
    // Milliseconds shown as seconds with three decimals.
    static QString secondsText(int milliseconds);
};
