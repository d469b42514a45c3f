#pragma once

#include <QString>

// Posted after the user changed a value of the open book's template (the
// object: the changed FlashTemplateProperty, when an editor posts it; no user
// info): the main window then waits for Apply to preview it and records an
// undo step.
extern const QString FlashTmplProValueChangedNotification;
