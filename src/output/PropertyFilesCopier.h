#pragma once

#include "book/FlashTemplateProperty.h"

#include <QString>

class BookSecurity;
class FlashTemplate;
class StopFlag;

// Puts the files that template settings point at into the book: file
// settings as "<key>.<ext>", toolbar icons by the MD5 of their path, the
// download button's documents and the share icons; with a user-list
// protection also the exported user list.
class PropertyFilesCopier
{
public:
    // `outputFolder` is the book folder; the stop flag may be null.
    PropertyFilesCopier(const QString &outputFolder, const StopFlag *stop);

    void setBookSecurity(BookSecurity *security) { m_bookSecurity = security; }
    void setPreviewMode(bool preview) { m_previewMode = preview; }
    void setDownloadCfgWorkspace(const QString &workspace) { m_downloadCfgWorkspace = workspace; }

    // The book template's files go to "files/extfiles/", the mobile
    // template's (when there is one) to "files/mobile-ext/".
    void copyPropertyFilesTo(const FlashTemplate &flashTemplate, const FlashTemplate *mobileTemplate);

    static QString extFilesFolder() { return QStringLiteral("files/extfiles"); }
    static QString mobileExtFilesFolder() { return QStringLiteral("files/mobile-ext"); }

private:
    bool isStopped() const;
    void copyTopLevelProperties(const FlashTemplateProperty::Children &properties, const QString &folder);
    void copyChildProperties(const FlashTemplateProperty &parent, const QString &folder);
    // The target of a file setting; empty when its key is not a plain name.
    QString fileTarget(const FlashTemplateProperty &property, const QString &folder) const;
    // An icon-set zip's pictures, unpacked for the viewer.
    void copyToolbarIcons(const FlashTemplateProperty &property, const QString &folder) const;
    void copyIcons(const QString &iconListFile, const QString &folder) const;

    QString m_outputFolder;
    const StopFlag *m_stop;
    BookSecurity *m_bookSecurity = nullptr;
    bool m_previewMode = false;
    QString m_downloadCfgWorkspace;
};
