#pragma once

#include <QList>
#include <QString>

// One entry of the background, theme and mobile-theme galleries: the name
// shown, its folder, and the preview image.
class BackgroundItem
{
public:
    // "none" first, then every PNG or JPG image below the shipped
    // "dataFiles/Background/", the user's "Background" folder and, when given,
    // below the extra folder or the extra image itself. Duplicates stay.
    static QList<BackgroundItem> collectFlashBackgroundList(const QString &extraPath = QString());
    // Every style of every installed template, named "<template> - <style>".
    static QList<BackgroundItem> collectFlashThemeList();
    // Every folder below the mobile styles that holds a ".txt" file.
    static QList<BackgroundItem> collectMobileThemeList();
    // The mobile template's "flashTemplate.xml".
    static QString mobileTemplateFile();
    // The preview of the first entry named `name`; empty when there is none.
    static QString getBackgroundPath(const QList<BackgroundItem> &list, const QString &name);
    // The index of the first entry named `name`, or -1.
    static int getBackgroundIndex(const QList<BackgroundItem> &list, const QString &name);
    // The first character upper-cased, then the rest without decimal digits.
    static QString getBackgroundTemplateNameFromName(const QString &name);

    // An entry for one image: named after the file, shown by the image itself.
    void itemFromBGFile(const QString &path);
    // The "none" entry, shown by the resources' "scenes/none.png".
    void setAsNoneItem();

    QString bgName() const { return m_bgName; }
    void setBgName(const QString &name) { m_bgName = name; }
    QString bgPath() const { return m_bgPath; }
    void setBgPath(const QString &path) { m_bgPath = path; }
    QString swfFilePath() const { return m_swfFilePath; }
    void setSwfFilePath(const QString &path) { m_swfFilePath = path; }
    QString xmlFilePath() const { return m_xmlFilePath; }
    void setXmlFilePath(const QString &path) { m_xmlFilePath = path; }
    QString shotFilePath() const { return m_shotFilePath; }
    void setShotFilePath(const QString &path) { m_shotFilePath = path; }

private:
    QString m_bgName;
    QString m_bgPath;
    QString m_swfFilePath;
    QString m_xmlFilePath;
    QString m_shotFilePath;
};
