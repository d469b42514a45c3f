#pragma once

#include <QList>
#include <QtGlobal>
#include <QString>
#include <QStringList>

class FlashTemplate;
class FlashTemplateProperty;

// One group of the simple mode: a title and the template settings it offers,
// in order. A row names the keys that stand for the same setting in the
// different templates (the book template's first, the mobile template's
// after); the first key the template has is shown.
struct SimpleModeGroup
{
    QString titleKey;     // string-table key of the title
    QString defaultTitle; // the English title
    QList<QStringList> rows;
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

} // namespace SimpleModeGroups
