/*
 * Copies the files named by template settings into the book folder, first for the book template
 * and then, when there is one, for the mobile template. Each pass walks the setting tree: the top
 * level has its own loop, and everything below it goes through one recursive method that picks the
 * copy step by property type and value source. The target folder is handed down the walk, so both
 * templates share the same code. The stop flag is asked before each setting, and a stop leaves the
 * files copied so far in place.
 */
#include "output/PropertyFilesCopier.h"

#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "book/OtherIconItem.h"
#include "book/ToolbarIconSet.h"
#include "output/BookFileCopy.h"
#include "output/DownloadFilesCopier.h"
#include "output/ShareIconsCopier.h"
#include "pages/StopFlag.h"
#include "platform/PathEntry.h"

#include <QFile>
#include <QFileInfo>

PropertyFilesCopier::PropertyFilesCopier(const QString &outputFolder, const StopFlag *stop)
    : m_outputFolder(outputFolder)
    , m_stop(stop)
{
}

// The user list is written only for a real publish with user-list protection, never in preview
// mode, and only beside the book template's files. The mobile pass is skipped when a stop came
// during the first one.
void PropertyFilesCopier::copyPropertyFilesTo(const FlashTemplate &flashTemplate, const FlashTemplate *mobileTemplate)
{
    const QString folder = m_outputFolder + QLatin1Char('/') + extFilesFolder();
    BookFileCopy::ensureFolder(folder);
    if (!m_previewMode && m_bookSecurity && m_bookSecurity->securityType() == BookSecurity::UsersList)
        m_bookSecurity->exportUsersListToFile(folder + QStringLiteral("/users.txt"));
    copyTopLevelProperties(flashTemplate.properties(), folder);
    if (mobileTemplate && !isStopped()) {
        const QString mobileFolder = m_outputFolder + QLatin1Char('/') + mobileExtFilesFolder();
        BookFileCopy::ensureFolder(mobileFolder);
        copyTopLevelProperties(mobileTemplate->properties(), mobileFolder);
    }
}

// Without a stop flag the copy cannot be interrupted.
bool PropertyFilesCopier::isStopped() const
{
    return m_stop && m_stop->isSet();
}

void PropertyFilesCopier::copyTopLevelProperties(const FlashTemplateProperty::Children &properties,
                                                 const QString &folder)
{
    for (const auto &property : properties) {
        if (isStopped())
            return;
        if (!property)
            continue;
        if (property->propertyType() == FlashTemplateProperty::pt_file) {
            const QString target = fileTarget(*property, folder);
            // A value that already is its place in the book was copied before.
            if (target.isEmpty() || BookFileCopy::isSamePath(property->value(), target))
                continue;
            // A stale copy goes even when the chosen file has gone meanwhile.
            QFile::remove(target);
            BookFileCopy::replaceFile(property->value(), target);
            copyToolbarIcons(*property, folder);
        }
        copyChildProperties(*property, folder);
    }
}

// Works depth first: a setting's own file is handled before its children. Empty values are passed
// over for files, icon lists and nothing else, since the download button takes its documents from
// the workspace rather than from its value.
void PropertyFilesCopier::copyChildProperties(const FlashTemplateProperty &parent, const QString &folder)
{
    for (const auto &child : parent.childProperties()) {
        if (isStopped())
            return;
        if (!child)
            continue;
        const QString value = child->value();
        const qint32 type = child->propertyType();
        if (type == FlashTemplateProperty::pt_file && !value.isEmpty()) {
            const QString target = fileTarget(*child, folder);
            // A nested setting whose file is gone or is not a regular file is passed over before
            // anything is replaced, so an earlier copy at the target stays.
            if (target.isEmpty() || BookFileCopy::isSamePath(value, target) || !PathEntry::isRegularFile(value))
                continue;
            BookFileCopy::replaceFile(value, target);
            copyToolbarIcons(*child, folder);
        } else if (type == FlashTemplateProperty::pt_form_icons && child->valueSource() == QLatin1String("Icons")
                   && !value.isEmpty()) {
            copyIcons(value, folder);
        } else if (type == FlashTemplateProperty::pt_form_other && child->valueSource() == QLatin1String("downloads")) {
            // Documents and share icons go to fixed places under the book folder, whichever
            // template is being walked; only the other kinds follow the folder argument.
            DownloadFilesCopier::copyDownloadFiles(m_downloadCfgWorkspace,
                                                   m_outputFolder + QStringLiteral("/files/downloads"));
        } else if (type == FlashTemplateProperty::pt_form_other
                   && child->valueSource() == QLatin1String("setsocialsharelinks")) {
            ShareIconsCopier::copyShareIcons(value, m_outputFolder + QLatin1Char('/') + extFilesFolder()
                                                        + QStringLiteral("/shares"));
        }
        copyChildProperties(*child, folder);
    }
}

QString PropertyFilesCopier::fileTarget(const FlashTemplateProperty &property, const QString &folder) const
{
    // The key gives the name and the chosen file only its last suffix: key "logo" with
    // "pics/front.v2.png" becomes "logo.png".
    const QString name = property.key() + QLatin1Char('.') + QFileInfo(property.value()).suffix();
    return BookFileCopy::targetIn(folder, name, QStringLiteral("setting"));
}

void PropertyFilesCopier::copyToolbarIcons(const FlashTemplateProperty &property, const QString &folder) const
{
    // Only settings fed by the icon form hold an icon-set zip. Its pictures go into a subfolder of
    // the current target, so the book's and the mobile template's sets stay apart.
    if (property.valueSource() == QLatin1String("icons_form"))
        ToolbarIconSet::writePicturesOfZip(property.value(), folder + QLatin1Char('/') + ToolbarIconSet::bookFolderName());
}

void PropertyFilesCopier::copyIcons(const QString &iconListFile, const QString &folder) const
{
    const auto items = OtherIconItem::iconItemsFromFile(iconListFile);
    if (!items)
        return;
    for (const OtherIconItem &item : *items) {
        // The name depends only on the picture's path, so a picture listed twice has one target
        // and is copied once.
        const QString target = folder + QLatin1Char('/') + OtherIconItem::bookPictureName(item.file());
        BookFileCopy::copyIfMissing(item.file(), target);
    }
}
