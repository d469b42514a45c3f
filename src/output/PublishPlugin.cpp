/*
 * Builds a content-management package in a temporary folder and zips it to the requested file.
 * Publishing first checks the options, then lays out the chosen system's templates with their
 * placeholders filled, copies the book in, and archives the result. Values are escaped by the
 * suffix of the file they are written to. The first step that fails stores a reason and ends the
 * run, and the work folder is removed on success and failure alike. The book folder is only read:
 * the page title is changed in the copy.
 */
#include "output/PublishPlugin.h"

#include "core/AppUtility.h"
#include "core/ProductIdentity.h"
#include "core/TextTemplate.h"
#include "output/PublishedFileName.h"
#include "platform/AppPaths.h"
#include "platform/StagedFile.h"
#include "platform/TempFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

namespace {

const QString kTemplates = QStringLiteral("dataFiles/zidezido_plugin");

enum class Language { Html, Xml, Php, Plain };

QString publishPluginEscaped(const QString &value, Language language)
{
    switch (language) {
    case Language::Html:
    case Language::Xml:
        // Qt's HTML escaping leaves the apostrophe alone, so it is replaced separately for values
        // that stand in single-quoted attributes.
        return value.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    case Language::Php: {
        // Inside a single-quoted PHP string only the backslash and the quote count.
        QString text = value;
        // Backslashes must be doubled first; the other way round, the backslash added before a
        // quote would be doubled too and the quote would end the string.
        return text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    }
    case Language::Plain:
        break;
    }
    return value;
}

// Decided by the last suffix in any letter case: "default.php" and "zidezido1.module" are PHP,
// while "zidezido1.info" is plain and takes its values unchanged.
Language languageOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html"))
        return Language::Html;
    if (suffix == QLatin1String("xml"))
        return Language::Xml;
    if (suffix == QLatin1String("php") || suffix == QLatin1String("module"))
        return Language::Php;
    return Language::Plain;
}

bool publishPluginReadText(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

// The bytes go to a temporary file that replaces the target only on commit, so a failed or short
// write leaves the earlier content.
bool publishPluginWriteText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Fills `target` from the template file `source` with the named values, each
// escaped for the target's language.
bool fill(const QString &source, const QString &target, const QVariantMap &values)
{
    // The whole template is in memory and its file closed before writing starts, so source and
    // target may be the same file, as with the WordPress index page.
    QString text;
    if (!publishPluginReadText(source, text))
        return false;
    TextTemplate filled(text);
    const Language language = languageOf(target);
    for (auto it = values.begin(); it != values.end(); ++it)
        filled.setItem(it.key(), publishPluginEscaped(it.value().toString(), language));
    return publishPluginWriteText(target, filled.parse());
}

// QFile::copy refuses to overwrite, so a target that already exists counts as done instead of
// failing the layout.
bool copyFile(const QString &source, const QString &target)
{
    return QFileInfo::exists(target) || QFile::copy(source, target);
}

} // namespace

bool PublishPlugin::fail(const QString &text)
{
    m_failureText = text;
    return false;
}

// The name follows the same rule as other packages: folder "out" and name "shop" give
// "out/shop.zip", and a path in the name is cut to its last part.
QString PublishPlugin::publishPluginFile(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(PublishedFileName::package(name));
}

// Reads the number before the first space. Text that is no number counts as 0 and so gives "1.5";
// "2.5 or later" gives "2.5", and "3" gives "3.0".
QString PublishPlugin::joomlaVersion(const QString &text)
{
    const double value = text.section(QLatin1Char(' '), 0, 0).toDouble();
    return value < 2.5 ? QStringLiteral("1.5") : QString::asprintf("%.1f", value);
}

// Takes the whole number before the first space: "7 x" gives "7", while "5" and text without a
// number give "6".
QString PublishPlugin::drupalVersion(const QString &text)
{
    const int value = text.section(QLatin1Char(' '), 0, 0).toInt();
    return QString::number(value < 6 ? 6 : value);
}

bool PublishPlugin::replaceTitleInFile(const QString &page, const QString &title)
{
    QString text;
    if (!publishPluginReadText(page, text))
        return false;
    const qsizetype open = text.indexOf(QLatin1String("<title>"));
    const qsizetype close = text.indexOf(QLatin1String("</title>"));
    // The opening tag is seven characters long. With it at 0 and the closing tag at 10, three
    // characters are replaced. A missing closing tag is -1 and fails here too, as does one that
    // comes before the title's text.
    if (open < 0 || close < open + 7)
        return false;
    text.replace(open + 7, close - open - 7, title.toHtmlEscaped());
    return publishPluginWriteText(page, text);
}

// Resets the status and reason of an earlier run. The result bit is added to Running, so the
// status ends as 0x3 after success and 0x81 after failure; test single bits, not the whole number.
bool PublishPlugin::publish(System system, const QString &bookFolder, const QString &packageFile,
                            const Options &options)
{
    m_convertStatus = Running;
    m_failureText.clear();
    const bool written = pack(system, bookFolder, packageFile, options);
    m_convertStatus |= written ? Written : Failed;
    return written;
}

bool PublishPlugin::pack(System system, const QString &bookFolder, const QString &packageFile, const Options &options)
{
    static const QRegularExpression size(QStringLiteral("^\\d{1,5}(\\.\\d{1,3})?(%|px|em|pt)?$"));
    static const QRegularExpression number(QStringLiteral("^\\d{1,9}$"));
    static const QRegularExpression version(QStringLiteral("^\\d{1,3}(\\.\\d{1,3})?$"));
    // "100%", "640" and "12.5px" pass; an empty text, a sign or an unknown unit does not.
    if (!size.match(options.width).hasMatch() || !size.match(options.height).hasMatch())
        return fail(QStringLiteral("the book's width and height must be numbers with a unit"));
    // ID and version become parts of folder and file names for Joomla and Drupal, so they must
    // match before any path is built. The WordPress names use neither.
    if (system != WordPress
        && (!number.match(options.id).hasMatch() || !version.match(options.version).hasMatch()))
        return fail(QStringLiteral("the module's ID and version must be numbers"));
    const QString root = TempFolders::makeUnique(QStringLiteral("output/plugin"));
    if (root.isEmpty())
        return fail(QStringLiteral("no work folder could be made for the package"));
    // Set up right after the folder is made, so each return below removes it.
    const auto removeRoot = qScopeGuard([&] { TempFolders::removeMade(root); });
    if (!layOut(system, root, bookFolder, options))
        return false;
    // The earlier package stays until the new one is whole.
    StagedFile staged(packageFile);
    // The in-process archiver is tried only when the first way fails; both write to the staged
    // path, not to the package itself.
    if (!AppUtility::zipDirectory(root, staged.path()) && !AppUtility::zipDirectoryInProcess(root, staged.path()))
        return fail(QStringLiteral("cannot write \"%1\"").arg(packageFile));
    QString error;
    if (!staged.commit(&error))
        return fail(QStringLiteral("cannot write \"%1\": %2").arg(packageFile, error));
    return true;
}

bool PublishPlugin::layOut(System system, const QString &root, const QString &bookFolder, const Options &options)
{
    const QDir templates(AppPaths::resourcePath(kTemplates));
    const QString generator = ProductIdentity::packageGeneratorText();
    const QVariantMap values{
        {QStringLiteral("title"), options.title},
        {QStringLiteral("keywords"), options.keywords},
        {QStringLiteral("description"), options.description},
        {QStringLiteral("generator"), generator},
        {QStringLiteral("w"), options.width},
        {QStringLiteral("h"), options.height},
        {QStringLiteral("version"), options.version},
        {QStringLiteral("DrupalVersion"), options.version},
        {QStringLiteral("id"), options.id},
        {QStringLiteral("creationDate"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))},
    };
    // Template names on disk hold the placeholders literally. Source paths keep them and target
    // paths go through this: with ID 7, "mod_zidezido_${id}" becomes "mod_zidezido_7".
    const auto named = [&](QString name) {
        return name.replace(QStringLiteral("${id}"), options.id).replace(QStringLiteral("${DrupalVersion}"), options.version);
    };
    QString bookTarget;
    bool ok = true;
    if (system == WordPress) {
        const QString plugin = QDir(root).filePath(QStringLiteral("zidezido-plugin"));
        ok = QDir().mkpath(plugin);
        AppUtility::copyFromPath(templates.filePath(QStringLiteral("zidezido-plugin")), plugin, false);
        bookTarget = QDir(plugin).filePath(QStringLiteral("data"));
        // The data folder comes from the copied template, so its presence shows that the copy
        // arrived.
        ok = ok && QFileInfo(bookTarget).isDir();
        const QString index = QDir(bookTarget).filePath(QStringLiteral("index.html"));
        ok = ok && fill(index, index, values);
    } else if (system == Joomla) {
        const QString source = templates.filePath(QStringLiteral("mod_zidezido_${id}"));
        const QString module = QDir(root).filePath(named(QStringLiteral("mod_zidezido_${id}")));
        bookTarget = QDir(module).filePath(QStringLiteral("tmpl"));
        // Versions below 2.5 use another manifest template, yet both are written under the same
        // target name.
        const QString xml = options.version.toDouble() < 2.5 ? QStringLiteral("mod_zidezido_${id}(1.5).xml")
                                                              : QStringLiteral("mod_zidezido_${id}.xml");
        // Making the inner folder makes the module folder as well. The chain stops at the first
        // failure, so later files are not tried.
        ok = QDir().mkpath(bookTarget)
            && copyFile(QDir(source).filePath(QStringLiteral("index.html")), QDir(module).filePath(QStringLiteral("index.html")))
            && copyFile(QDir(source).filePath(QStringLiteral("mod_zidezido_${id}.php")),
                        QDir(module).filePath(named(QStringLiteral("mod_zidezido_${id}.php"))))
            && fill(QDir(source).filePath(xml), QDir(module).filePath(named(QStringLiteral("mod_zidezido_${id}.xml"))), values)
            && copyFile(QDir(source).filePath(QStringLiteral("tmpl/index.html")), QDir(bookTarget).filePath(QStringLiteral("index.html")))
            && fill(QDir(source).filePath(QStringLiteral("tmpl/default.php")), QDir(bookTarget).filePath(QStringLiteral("default.php")), values);
    } else {
        const QString source = templates.filePath(QStringLiteral("mod_drupal${DrupalVersion}_zidezido${id}"));
        bookTarget = QDir(root).filePath(named(QStringLiteral("mod_drupal${DrupalVersion}_zidezido${id}")));
        ok = QDir().mkpath(bookTarget);
        for (const QString &file : {QStringLiteral("index.html"), QStringLiteral("zidezido${id}.info"),
                                    QStringLiteral("zidezido${id}.module")})
            ok = ok && fill(QDir(source).filePath(file), QDir(bookTarget).filePath(named(file)), values);
    }
    if (!ok)
        return fail(QStringLiteral("the package templates in \"%1\" are missing or could not be copied").arg(templates.path()));
    // The book goes in only after the templates are complete. Its title is replaced afterwards
    // because the page must already be in the package; a page without a title does not fail the
    // package.
    AppUtility::copyFromPath(bookFolder, bookTarget, false);
    replaceTitleInFile(QDir(bookTarget).filePath(QStringLiteral("book.html")), options.title);
    return true;
}
