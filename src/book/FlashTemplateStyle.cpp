/*
 * Packs a template's style into a zip and installs such a zip for the current user. Export gathers
 * the description, the settings, the files the values name and an optional preview in a working
 * folder, zips that folder and removes it. Import reads the description and the settings straight
 * from the archive and checks every name in them before anything is extracted. The description
 * fields are shared by both directions: export writes them, and import overwrites them and takes
 * the template name from them.
 */
#include "book/FlashTemplateStyle.h"

#include "book/FlashTemplate.h"
#include "book/PlainName.h"
#include "core/AppUtility.h"
#include "platform/ExtractLimits.h"
#include "platform/TempFolders.h"
#include "platform/XmlReader.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamWriter>

namespace {

const QString kMetaFile = QStringLiteral("Meta.xml");
// Far above any real description or settings file.
constexpr qint64 kMaxTextEntry = 4 * 1024 * 1024;

// Every file the settings take from the style folder must be one plain name
// among the package's own files.
QString styleResourceProblem(const QByteArray &settings, const QSet<QString> &entryNames)
{
    // Returns a null text when every line passes, otherwise the reason for the first line that
    // does not. The carriage return is removed so that a Windows line end does not become part of
    // a file name.
    for (QString line : QString::fromUtf8(settings).split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString prefix = FlashTemplate::styleResourcePrefix();
        // The marker is searched only after the first equals sign. Lines lacking either one are
        // ordinary settings and are skipped.
        const qsizetype marker = line.indexOf(prefix, equals + 1);
        if (equals < 0 || marker < 0)
            continue;
        // The name is all that follows the marker, trailing spaces included, and it must match an
        // entry name exactly, letter case too.
        const QString fileName = line.mid(marker + prefix.size());
        if (!PlainName::isPlain(fileName))
            return QStringLiteral("the setting \"%1\" names \"%2\", which is not a plain file name.")
                .arg(line.left(equals), fileName);
        if (!entryNames.contains(fileName))
            return QStringLiteral("the setting \"%1\" names \"%2\", which the package does not hold.")
                .arg(line.left(equals), fileName);
    }
    return QString();
}

} // namespace

bool FlashTemplateStyle::exportStyleToFile(const QString &packagePath, QString *errorText)
{
    const auto fail = [errorText](const QString &reason) {
        if (errorText)
            *errorText = reason;
        return false;
    };
    if (!m_flashTmpl)
        return fail(QStringLiteral("There is no template to export."));
    const QString work = TempFolders::makeUnique(QStringLiteral("style"));
    if (work.isEmpty())
        return fail(QStringLiteral("No working folder could be made."));

    const QString folder = QDir(work).filePath(QStringLiteral("zip"));
    bool written = QDir().mkpath(folder) && writeMetaToFile(QDir(folder).filePath(kMetaFile));
    // Once a step has failed, the short circuit skips the remaining copies while the loop runs
    // out.
    for (const auto &property : m_flashTmpl->properties())
        written = written && copyStyleResourcesTo(folder, *property);
    written = written
        && m_flashTmpl->saveStyleSettingsToFile(QDir(folder).filePath(FlashTemplate::styleSettingsFileName()), true);
    // The preview is optional: when the path is not an existing file, the package simply has no
    // "shot.jpg".
    if (written && QFileInfo(m_styleSnapShotImgFile).isFile())
        written = QFile::copy(m_styleSnapShotImgFile, QDir(folder).filePath(QStringLiteral("shot.jpg")));
    // Zipping is tried only with a complete folder. The working folder is removed before the
    // results are examined, so both failure returns leave after the clean-up.
    const bool zipped = written && AppUtility::zipDirectory(folder, packagePath);
    QDir(work).removeRecursively();

    if (!written)
        return fail(QStringLiteral("The style's files could not be written."));
    if (!zipped)
        return fail(QStringLiteral("The package \"%1\" could not be written.").arg(packagePath));
    return true;
}

FlashTemplateStyle::ImportResult FlashTemplateStyle::importStyleFromFile(const QString &packagePath)
{
    ImportResult result;
    // Fills the shared result and returns a copy, so each failed check can leave in one statement.
    const auto refuse = [&result, &packagePath](const QString &reason) {
        result.outcome = ImportOutcome::Refused;
        result.reason = QStringLiteral("The style package \"%1\" was not installed: %2").arg(packagePath, reason);
        return result;
    };

    const ZipArchive archive = ZipArchive::openFile(packagePath);
    if (!archive.isOpen())
        return refuse(archive.errorString());
    // Folder entries are left out, so a setting that names a folder counts as naming something the
    // package does not hold.
    QSet<QString> entryNames;
    for (const ZipArchive::Entry &entry : archive.entries()) {
        if (!entry.isFolder)
            entryNames.insert(entry.name);
    }
    const std::optional<QByteArray> meta = archive.read(kMetaFile, kMaxTextEntry);
    if (!meta)
        return refuse(QStringLiteral("it has no \"%1\".").arg(kMetaFile));
    QString reason;
    // From here on the object's fields hold the package's description, even if a later check
    // refuses the package.
    if (!readMetaFromData(*meta, &reason))
        return refuse(reason);
    const std::optional<QByteArray> settings = archive.read(FlashTemplate::styleSettingsFileName(), kMaxTextEntry);
    if (!settings)
        return refuse(QStringLiteral("it has no \"%1\".").arg(FlashTemplate::styleSettingsFileName()));
    reason = styleResourceProblem(*settings, entryNames);
    if (!reason.isEmpty())
        return refuse(reason);

    // Only the last extension is cut: "Blue.v2.thm" installs as "Blue.v2". The folder name comes
    // from the package's file name, not from the style name in the description.
    const QString folderName = QFileInfo(packagePath).completeBaseName();
    if (!PlainName::isPlain(folderName))
        return refuse(
            QStringLiteral("its file name \"%1\" cannot name a style.").arg(QFileInfo(packagePath).fileName()));
    // The template name comes from inside the package and becomes a path part below, so it is
    // checked before it is used for any lookup or path.
    if (!PlainName::isPlain(m_templateName))
        return refuse(QStringLiteral("the template name \"%1\" is not a plain name.").arg(m_templateName));
    // A null folder means that the template is not installed. This has an outcome of its own, so a
    // caller can tell it from a bad package.
    if (FlashTemplate::templateFolderOfName(m_templateName).isNull()) {
        result.outcome = ImportOutcome::TemplateMissing;
        result.reason
            = QStringLiteral("The style is for the template \"%1\", which is not installed.").arg(m_templateName);
        return result;
    }

    const QString styles = AppUtility::userAppResourcePath(QStringLiteral("Styles"));
    const QString destination
        = QDir::cleanPath(styles + QLatin1Char('/') + m_templateName + QLatin1Char('/') + folderName);
    // Only the parent "Styles/<template>" folder is made here; the style's own folder is left to
    // the extraction, which runs in Replace mode.
    if (!QDir().mkpath(QFileInfo(destination).path())
        || !archive.extractTo(destination, ExtractLimits::fromSettings(ExtractLimits::Kind::Package), ZipArchive::ExtractMode::Replace))
        return refuse(archive.errorString());
    result.outcome = ImportOutcome::Installed;
    result.styleFolder = destination;
    return result;
}

bool FlashTemplateStyle::writeMetaToFile(const QString &path) const
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no partial description under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Meta"));
    // "Blue.thm" is the style "Blue".
    const qsizetype dot = m_styleName.lastIndexOf(QLatin1Char('.'));
    // The test is for a dot past the first character, so ".thm" keeps its whole name instead of
    // becoming empty.
    xml.writeTextElement(QStringLiteral("FStyleName"), dot > 0 ? m_styleName.left(dot) : m_styleName);
    xml.writeTextElement(QStringLiteral("FFlashTemplateName"), m_templateName);
    xml.writeTextElement(QStringLiteral("FStyleDesc"), m_styleDesc);
    xml.writeTextElement(QStringLiteral("FTmplVersion"), m_tmplVersion);
    xml.writeTextElement(QStringLiteral("FAppVersion"), m_appVersion);
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && file.commit();
}

bool FlashTemplateStyle::readMetaFromData(const QByteArray &data, QString *errorText)
{
    const XmlReader::Result xml = XmlReader::fromData(data);
    if (!xml.ok()) {
        *errorText = QStringLiteral("its \"%1\" cannot be read (%2).").arg(kMetaFile, xml.errorText);
        return false;
    }
    const QDomElement meta = xml.document.documentElement();
    QStringList values;
    // The order of these names is tied to the indexes used below. The fields are assigned only
    // after all five elements were found, so a failure leaves them unchanged. An element that is
    // present but empty is accepted.
    for (const char *name : {"FStyleName", "FFlashTemplateName", "FStyleDesc", "FTmplVersion", "FAppVersion"}) {
        const QDomElement element = meta.firstChildElement(QLatin1String(name));
        if (element.isNull()) {
            *errorText = QStringLiteral("its \"%1\" has no \"%2\".").arg(kMetaFile, QLatin1String(name));
            return false;
        }
        values.append(element.text());
    }
    m_styleName = values.at(0);
    m_templateName = values.at(1);
    m_styleDesc = values.at(2);
    m_tmplVersion = values.at(3);
    m_appVersion = values.at(4);
    return true;
}

// Walks the property and its descendants depth first and stops at the first copy that fails. A
// null file name means that the property has no file to copy, but its children are still visited.
bool FlashTemplateStyle::copyStyleResourcesTo(const QString &folder, const FlashTemplateProperty &property) const
{
    const QString fileName = FlashTemplate::styleResourceFileName(property);
    if (!fileName.isNull()) {
        const QString target = QDir(folder).filePath(fileName);
        // QFile::copy does not overwrite, so a file of the same name from an earlier property is
        // removed first; the last one copied stays.
        QFile::remove(target);
        if (!QFile::copy(property.value(), target))
            return false;
    }
    for (const auto &child : property.childProperties()) {
        if (!copyStyleResourcesTo(folder, *child))
            return false;
    }
    return true;
}
