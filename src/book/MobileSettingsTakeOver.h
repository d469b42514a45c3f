#pragma once

#include <QStringList>

class FlashTemplate;

// The first time a book is shown in the phone view, the mobile template takes
// over the book template's settings: every value the two share by key, then
// the values a fixed table of corresponding keys names. Later switches keep
// the mobile template's own values.
class MobileSettingsTakeOver
{
public:
    // The table of corresponding keys, as "<mobile key>=<book key>" texts in
    // the order they apply: a later row overrides an earlier one with the same
    // mobile key.
    static QStringList keyTable();

    // While `mobileTemplate` has no file path: gives it `mobileTemplateFile` as
    // its path and takes the book's settings over. True when it did; false
    // (nothing changed) once the mobile template has a path.
    static bool checkRefreashMobileSettings(const FlashTemplate &bookTemplate, FlashTemplate &mobileTemplate,
                                            const QString &mobileTemplateFile);
};
