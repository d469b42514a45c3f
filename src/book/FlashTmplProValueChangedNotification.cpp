/*
 * Gives the notification's name its single definition, with text equal to its identifier.
 */
#include "book/FlashTmplProValueChangedNotification.h"

const QString FlashTmplProValueChangedNotification = QStringLiteral("FlashTmplProValueChangedNotification");
