#pragma once

#include <QColor>

class QWidget;

// Enabling and disabling a text field (a line edit, a label, any widget that
// shows text) so its text reads as live or as greyed out, whatever colour the
// field was given before. The colours follow the palette the field would
// have on its own (its parent's, else the application's for its class), so a
// dark palette keeps the text readable.
class ImproveTextField
{
public:
    // The palette's text colour while enabled, its disabled text colour while
    // disabled; then the field is enabled or disabled as usual.
    static void setEnabled(QWidget *field, bool enabled);
    // The same with the caller's colours for the two states.
    static void setEnabled(QWidget *field, bool enabled, const QColor &enabledColor, const QColor &disabledColor);
};
