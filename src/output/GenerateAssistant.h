#pragma once

#include "output/AssistantResourceItem.h"
#include "output/AssistantSpeechItem.h"

#include <QDomDocument>
#include <QList>
#include <QString>

// The narration of one book: the chosen character, one resource per spread,
// the play options and a workspace folder for the texts and MP3 files. It
// writes the assistant package ("config.zip", the character's files,
// "resources/<id>.lrc|.mp3" and "narration.js" for the HTML5 viewer), copies
// it into a book, exports and imports it as an archive and reads it back.
// Operations report failure by false and show no message.
class VoiceAttributes;

class GenerateAssistant
{
public:
    int totalPage() const { return m_totalPage; }
    void setTotalPage(int pages) { m_totalPage = pages; }
    QString assistantFilePath() const { return m_assistantFilePath; }
    void setAssistantFilePath(const QString &folder) { m_assistantFilePath = folder; }
    QString workSpaceFolder() const { return m_workSpaceFolder; }
    void setWorkSpaceFolder(const QString &folder) { m_workSpaceFolder = folder; }
    AssistantSpeechItem &speechOptions() { return m_speechOptions; }
    const AssistantSpeechItem &speechOptions() const { return m_speechOptions; }
    QList<AssistantResourceItem> &resourceList() { return m_resourceList; }
    const QList<AssistantResourceItem> &resourceList() const { return m_resourceList; }

    // One empty resource per spread.
    void resetResourceList();
    // Appends empty resources or drops them from the end until there is one
    // per spread; the first ones stay as they are.
    void fitResourceListToPageCount();
    bool fitsPageCount() const;
    // The narration window's list editing. A new empty resource goes in at
    // `row` only while the list is shorter than the spread count.
    bool canInsertResource() const;
    bool insertResource(int row);
    // Keeps at least one resource; the files stay in the workspace.
    bool removeResource(int row);
    // Swaps with the neighbour above (-1) or below (+1).
    bool moveResource(int row, int direction);

    bool generateAssistantPackage();
    // Replaces `folder` by a copy of the package (made when missing); false
    // when no installed character is chosen.
    bool copyAssistantToFolder(const QString &folder);
    bool exportAssistantToFile(const QString &archivePath);
    bool importAssistantFromFile(const QString &archivePath);
    bool loadAssistantFromFolder(const QString &folder);

    // Keeps `text` as the spread's narration and speaks it into a new MP3
    // (type 0), on the calling thread. On failure the spread has no MP3 and
    // `error` names its page ("P2_3: ...").
    bool speakSpread(int spread, const QString &text, const VoiceAttributes &voice, QString *error);
    // Writes the spread's text into a new text file; an empty text clears it.
    bool saveSpreadText(int spread, const QString &text);

    QString newLrcFilePath();
    QString newMp3FilePath();
    QString assistantFolder() const;
    // Makes the workspace when it is unset or gone; false when it cannot.
    bool ensureWorkSpace();

    // The character's "Assistant" element of "Meta.xml", its first Obj/URL
    // pointing into the book; null when any of them is missing.
    QDomElement assistantXMLElement(QDomDocument &owner) const;

    static bool isInstalledAssistantPath(const QString &folder);
    static bool isInstalledAssistantName(const QString &name);
    // "narration.js": the spreads' MP3 addresses and the play options for
    // the HTML5 viewer.
    static const QString kViewerScript;

private:
    QString newWorkFilePath(const char *format);
    bool writeViewerScript(const QString &packageFolder) const;

    int m_totalPage = 0;
    QString m_assistantFilePath;
    QString m_workSpaceFolder;
    AssistantSpeechItem m_speechOptions;
    QList<AssistantResourceItem> m_resourceList;
};
