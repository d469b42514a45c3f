#pragma once

#include <QHash>
#include <QList>
#include <QtGlobal>
#include <QString>
#include <QStringList>

#include <utility>

class FlashTemplate;
class FlashTemplateProperty;

// One group of the simple mode: a title and the template settings it offers,
// in order. A row names the keys that stand for the same setting in the
// different templates or for different screens (the book template's first,
// the small screens' after); the first key the template has is shown, and
// the other keys of the row the template has take every change of it.
struct SimpleModeGroup
{
    QString titleKey;     // string-table key of the title
    QString defaultTitle; // the English title
    QList<QStringList> rows;
    // 1: a list setting shows as a row of toggle buttons; otherwise as a pop-up.
    int style = 0;
    // Display texts, already localised: a setting's title maps to the label
    // shown instead of the title; a list's values as listed ("Flip,Slide") map
    // to the titles of its toggle buttons.
    QHash<QString, QString> aliasDict;
};

// The settings users change most, in four groups: the book's behaviour, its
// colours, the toolbar buttons and how it reads.
namespace SimpleModeGroups {

QList<SimpleModeGroup> groups();
// The kinds the simple mode shows: those a plain editor changes, and files.
bool isSimpleKind(qint32 propertyType);
// The properties of the group's rows that `flashTemplate` has and the simple
// mode can change, in row order; rows it lacks are left out.
QList<FlashTemplateProperty *> propertiesOf(const SimpleModeGroup &group, const FlashTemplate &flashTemplate);
// The keys and values that change with the shown setting `key` when it takes
// `value`: the shown one first, then the other keys of its row the template
// has. A switch that follows takes the word of its own list that reads the
// same (a "Yes" shown makes a follower "Show"); other kinds take the value.
QList<std::pair<QString, QString>> changesFor(const SimpleModeGroup &group, const FlashTemplate &flashTemplate,
                                              const QString &key, const QString &value);

} // namespace SimpleModeGroups
