#pragma once

#include "book/BackgroundItem.h"

#include <QList>
#include <QString>

// One narrating character of the catalogue. A character is a folder holding
// "Meta.xml" and its pictures: the Flash pair "assistant.swf" + "role.swf"
// (copied into books as they are) or "character.svg", the picture the HTML5
// viewer shows. The entry "none" stands for no character at all.
class AssistantItem : public BackgroundItem
{
public:
    // "none", then the shipped characters, the user's own ("Assistant") and
    // those below `extraFolder` when it is an existing folder.
    static QList<AssistantItem> assistantList(const QString &extraFolder = QString());
    static int getAssistantIndex(const QList<AssistantItem> &list, const QString &name);
    // The folder of the first entry named exactly `name`; empty when none.
    static QString getAssistantPath(const QList<AssistantItem> &list, const QString &name);
    static bool isCharacterFolder(const QString &folder);

    void setAsNoneItem();
    void loadFromFolder(const QString &folder);

    QString rolePath() const { return m_rolePath; }
    // The viewer's picture of the character; empty when it has none.
    QString pictureFilePath() const { return m_pictureFilePath; }

private:
    QString m_rolePath;
    QString m_pictureFilePath;
};
