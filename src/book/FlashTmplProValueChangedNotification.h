#pragma once

#include <QString>

// Posted (no object, no user info) after the user changed a value of the
// open book's template: the main window then waits for Apply to preview it
// and records an undo step.
extern const QString FlashTmplProValueChangedNotification;
