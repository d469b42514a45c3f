#pragma once

#include <QList>
#include <QString>

#include <utility>

// One row of the interface-language editor: a language of the user's pool,
// ticked when the book offers it.
struct FlashLanguageCheckItem
{
    bool isChecked = false;
    QString languageName;        // also its pool file's name without ".xml"
    QString languageDisplayName;

    // Copies the shipped languages the pool lacks into it (never replacing).
    static void copyDefaultLanguagesToPool();
    // The pool's languages: those of `order` (names joined by ";") first, in
    // that order, then the others as the pool lists them; none ticked.
    static QList<FlashLanguageCheckItem> refreshLanguages(const QString &order);
    // Ticks the rows named in `names` (";"-joined, exact names).
    static void setCheckedLanguageValues(QList<FlashLanguageCheckItem> &items, const QString &names);
    // The ticked names in list order joined by ";", "English" when none is.
    static QString checkedLanguageValue(const QList<FlashLanguageCheckItem> &items);
    // Every name in list order joined by ";", "English" for an empty list.
    static QString orderValue(const QList<FlashLanguageCheckItem> &items);
    // A row's text "name(display name)" split: the display name is what
    // follows the last "(" without its ")"; no "(" gives no display name.
    static std::pair<QString, QString> nameAndDisplayName(const QString &text);
    // "Language1", else the first "Language<n>" from 2 on that the pool lacks.
    static QString newLanguageName();
};
