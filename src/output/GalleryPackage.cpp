/*
 * Installs a downloaded gallery package into the user's folders and reports the outcome as one
 * Result. install compares the file with what the gallery announced, passes archives through
 * archiveProblem, and then hands over to one installer per kind; pictures are no archives and take
 * a shorter path. Templates and backgrounds are staged beside their destination and renamed into
 * place, while scenes are unpacked in a temporary folder and passed to ScenePackage. Nothing is
 * kept between calls: the methods work from their arguments and the disk. The two version readers
 * at the end expect different XML layouts.
 */
#include "output/GalleryPackage.h"

#include "book/FlashTemplate.h"
#include "book/FlashTemplateStyle.h"
#include "book/PlainName.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "output/ScenePackage.h"
#include "platform/ExtractLimits.h"
#include "platform/XmlReader.h"
#include "platform/ZipArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {
// Used twice: at the root of a template package for its version, and inside an unpacked scene
// folder as the proof that it is a scene.
const QString kGalleryPackageMetaFile = QStringLiteral("Meta.xml");
// Upper limit for reading "Meta.xml" into memory: 4 * 1024 * 1024 = 4194304 bytes.
constexpr qint64 kMaxMeta = 4 * 1024 * 1024;

// The English wording is part of the lookup key and is also handed over as the second argument, so
// rewording a message here changes the key under which its translation is looked up.
QString text(const QString &english)
{
    return loadAppString(QStringLiteral("JSWebV-") + english, english);
}

// Leaves `installed` at its default of false. Without a message of its own the user sees the
// general "invalid" text, while the detailed cause goes into `reason`.
GalleryPackage::Result refused(const QString &reason, const QString &message = QString())
{
    GalleryPackage::Result result;
    result.message = message.isEmpty() ? text(QStringLiteral("The package is invalid!")) : message;
    result.reason = reason;
    return result;
}

GalleryPackage::Result installed(const QString &name, const QString &path)
{
    GalleryPackage::Result result;
    result.installed = true;
    result.name = name;
    result.path = path;
    return result;
}

// Gives only the last suffix, in lower case, so the sets below need lower-case entries only:
// "a.tar.GZ" gives "gz", and a name without a dot gives an empty string.
QString extensionOf(const QString &name)
{
    return QFileInfo(name).suffix().toLower();
}

// Files that run as programs on some system, by their kind.
bool isProgramName(const QString &fileName)
{
    static const QSet<QString> kinds = {
        QStringLiteral("exe"), QStringLiteral("dll"), QStringLiteral("so"), QStringLiteral("dylib"),
        QStringLiteral("bin"), QStringLiteral("run"), QStringLiteral("sh"), QStringLiteral("bash"),
        QStringLiteral("zsh"), QStringLiteral("csh"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("com"), QStringLiteral("command"), QStringLiteral("ps1"), QStringLiteral("py"),
        QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("jar"), QStringLiteral("msi"),
        QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("deb"), QStringLiteral("rpm"),
        QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("vbs"), QStringLiteral("wsf"),
        QStringLiteral("hta"), QStringLiteral("app"), QStringLiteral("pkg")};
    return kinds.contains(extensionOf(fileName));
}

bool isScriptName(const QString &fileName)
{
    static const QSet<QString> kinds = {QStringLiteral("js"),    QStringLiteral("mjs"), QStringLiteral("cjs"),
                                        QStringLiteral("html"),  QStringLiteral("htm"), QStringLiteral("xhtml"),
                                        QStringLiteral("shtml"), QStringLiteral("php"), QStringLiteral("xht")};
    return kinds.contains(extensionOf(fileName));
}

// Programs by their first bytes: ELF, PE ("MZ"), Mach-O (both byte orders,
// fat binaries) and "#!" scripts.
bool isProgramContent(const QByteArray &head)
{
    // The ELF literal is split in two because a hex escape takes as many hex digits as follow: in
    // one piece, the "E" would be read as part of the escape. The longest entries have four bytes,
    // which is why archiveProblem passes the first four bytes of the data.
    static const QList<QByteArray> magics = {QByteArrayLiteral("\x7f" "ELF"), QByteArrayLiteral("MZ"),
                                             QByteArrayLiteral("#!"), QByteArrayLiteral("\xca\xfe\xba\xbe"),
                                             QByteArrayLiteral("\xcf\xfa\xed\xfe"),
                                             QByteArrayLiteral("\xce\xfa\xed\xfe"),
                                             QByteArrayLiteral("\xfe\xed\xfa\xcf"),
                                             QByteArrayLiteral("\xfe\xed\xfa\xce")};
    for (const QByteArray &magic : magics) {
        if (head.startsWith(magic))
            return true;
    }
    return false;
}

// The entry's path segments, or nothing when the name climbs out, is absolute
// or uses another system's separators.
std::optional<QStringList> segmentsOf(const QString &name)
{
    // Matches a drive prefix such as "C:", which would make the name absolute on Windows although
    // it has no leading slash.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar(0)) || drive.match(name).hasMatch())
        return std::nullopt;
    // Empty parts and "." are dropped, so "a//./b" gives [a, b] and "./" gives an empty list. That
    // empty list means the package root itself and differs from nullopt, which means a refused
    // name; callers have to test for both.
    QStringList segments = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Any ".." refuses the name, even in "a/../b", which would stay inside; no path is resolved
    // here.
    for (const QString &segment : segments) {
        if (segment == QLatin1String(".."))
            return std::nullopt;
    }
    segments.removeAll(QStringLiteral("."));
    return segments;
}

// A template's viewer files: its "index.html" and the ".js" files under its
// "js/" folder (segments begin with the template folder).
bool isTemplateViewerFile(const QStringList &segments)
{
    // With two segments only "index.html" passes, so "T/a.js" is no viewer file. Deeper down the
    // second segment must be "js", at any depth: "T/js/lib/a.js" passes and "T/js/a.html" does
    // not. Folder and page names are compared case-sensitively, the suffix is not.
    if (segments.size() == 2)
        return segments.at(1) == QLatin1String("index.html");
    return segments.size() >= 3 && segments.at(1) == QLatin1String("js") && extensionOf(segments.last()) == QLatin1String("js");
}

// Returns an empty string when the file passes, otherwise the reason. The expected version is not
// looked at here, since it can only be compared after "Meta.xml" has been read; installTemplate
// does that.
QString checkFile(const QString &path, const GalleryPackage::Expectation &expected)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("\"%1\" cannot be read.").arg(QFileInfo(path).fileName());
    // A negative size means the gallery gave none. Zero is a real expectation and is compared.
    // This test comes before the digest because it needs no reading of the content.
    if (expected.size >= 0 && file.size() != expected.size)
        return QStringLiteral("The package has %1 bytes; the gallery announced %2.").arg(file.size()).arg(expected.size);
    if (!expected.sha256.isEmpty()) {
        // The hash reads from the open file itself, so a large package is not loaded into memory.
        // toHex gives lower-case digits, hence the lower-casing of the announced digest.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!hash.addData(&file))
            return QStringLiteral("\"%1\" cannot be read.").arg(QFileInfo(path).fileName());
        if (QString::fromLatin1(hash.result().toHex()) != expected.sha256.toLower())
            return QStringLiteral("The package's digest differs from the one the gallery announced.");
    }
    return {};
}

// Passes a null parent on as a null element, so calls can be nested along a path and a missing
// step ends in empty text.
QDomElement firstChild(const QDomElement &parent, const char *name)
{
    return parent.isNull() ? QDomElement() : parent.firstChildElement(QString::fromLatin1(name));
}

// The only top-level folder of a template package (besides "Meta.xml").
QString templateFolderOf(const QList<ZipArchive::Entry> &entries)
{
    // A set, because each file below the folder names the same top again: "Meta.xml", "T/" and
    // "T/a.xml" give just {T}.
    QSet<QString> tops;
    for (const ZipArchive::Entry &entry : entries) {
        const auto segments = segmentsOf(entry.name);
        if (!segments || segments->isEmpty())
            continue;
        if (segments->size() == 1 && !entry.isFolder)
            continue; // top-level files: "Meta.xml" and a preview
        // "__MACOSX" is the side folder that the macOS archiver adds; counting it would make a
        // package with one template look like two.
        if (segments->first() != QLatin1String("__MACOSX"))
            tops.insert(segments->first());
    }
    // No folder and several folders both give an empty string, which installTemplate refuses.
    return tops.size() == 1 ? *tops.begin() : QString();
}

// Returns the folder that holds the first XML file, or the given folder itself when there is none.
QString firstXmlFolderBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (extensionOf(path) == QLatin1String("xml"))
            files.append(QDir(folder).relativeFilePath(path));
    }
    // QDirIterator promises no order, so sorting the relative paths makes the choice repeatable.
    // With "scene/Meta.xml" and "scene/parts/a.xml" the first one wins, as "M" sorts before "p",
    // and the result is the "scene" folder.
    files.sort();
    return files.isEmpty() ? folder : QFileInfo(QDir(folder).filePath(files.first())).absolutePath();
}

// All refusals that depend on the package's content come before the first write, so a refused
// version or name leaves the templates folder as it was.
GalleryPackage::Result installTemplate(const QString &packagePath, const GalleryPackage::Expectation &expected)
{
    const ZipArchive archive = ZipArchive::openFile(packagePath);
    const std::optional<QByteArray> meta = archive.read(kGalleryPackageMetaFile, kMaxMeta);
    if (!meta)
        return refused(QStringLiteral("The package holds no \"Meta.xml\"."));
    const QString version = GalleryPackage::templateVersionOf(*meta);
    if (version.isEmpty())
        return refused(QStringLiteral("\"Meta.xml\" gives no template version."));
    // Compared as plain text, not as numbers: "1.0" and "1.00" count as different versions. An
    // empty expectation accepts whatever version the package holds.
    if (!expected.version.isEmpty() && version != expected.version)
        return refused(QStringLiteral("The package holds version %1; the gallery offers %2.").arg(version, expected.version));
    const QList<ZipArchive::Entry> entries = archive.entries();
    const QString name = templateFolderOf(entries);
    // The name becomes a folder below the user's templates, so it must be plain. A leading dot is
    // refused too, the form that the staging folders use.
    if (name.isEmpty() || !PlainName::isPlain(name) || name.startsWith(QLatin1Char('.')))
        return refused(QStringLiteral("The package must hold exactly one template folder."));
    const QString shipped = FlashTemplate::templateFolderOfName(name);
    const QString userTemplates = QDir::cleanPath(AppUtility::userAppResourcePath(QStringLiteral("Templates")));
    // A template already in the user's folder may be replaced; one found anywhere else counts as
    // shipped and blocks the install. The added slash keeps a sibling such as "Templates2" from
    // passing as a part of "Templates".
    if (!shipped.isNull() && !QDir::cleanPath(shipped).startsWith(userTemplates + QLatin1Char('/')))
        return refused(QStringLiteral("A template named \"%1\" comes with the program.").arg(name));
    bool hasTemplateFile = false;
    for (const ZipArchive::Entry &entry : entries)
        hasTemplateFile = hasTemplateFile || entry.name == name + QLatin1Char('/') + FlashTemplate::flashTemplateFileName();
    if (!hasTemplateFile)
        return refused(QStringLiteral("The template folder holds no \"%1\".").arg(FlashTemplate::flashTemplateFileName()));

    if (!QDir().mkpath(userTemplates))
        return refused(QStringLiteral("The templates folder cannot be made."));
    // Staged inside the templates folder so that the final rename stays on one file system. The
    // folder and whatever is left in it, such as "Meta.xml", are deleted when `staging` goes out
    // of scope.
    QTemporaryDir staging(userTemplates + QStringLiteral("/.gallery-XXXXXX"));
    const QString unpacked = staging.path() + QStringLiteral("/package");
    if (!staging.isValid() || !archive.extractTo(unpacked, ExtractLimits::fromSettings(ExtractLimits::Kind::Package), ZipArchive::ExtractMode::Replace))
        return refused(archive.errorString());
    const QString target = userTemplates + QLatin1Char('/') + name;
    // A rename does not replace a folder that has content, so the former version has to go first.
    QDir(target).removeRecursively();
    if (!QDir().rename(unpacked + QLatin1Char('/') + name, target))
        return refused(QStringLiteral("The template could not be moved into place."));
    return installed(name, target);
}

// Translates the importer's outcome into a Result. A missing template has its own message for the
// user, and any other refusal ends in the general one.
GalleryPackage::Result installTheme(const QString &packagePath)
{
    FlashTemplateStyle style;
    const FlashTemplateStyle::ImportResult result = style.importStyleFromFile(packagePath);
    switch (result.outcome) {
    case FlashTemplateStyle::ImportOutcome::Installed:
        return installed(QFileInfo(result.styleFolder).fileName(), result.styleFolder);
    case FlashTemplateStyle::ImportOutcome::TemplateMissing:
        return refused(result.reason, text(QStringLiteral("The template of the theme is not installed!")));
    case FlashTemplateStyle::ImportOutcome::Refused:
        break;
    }
    return refused(result.reason);
}

// Checks the picture itself, because install does not send backgrounds through archiveProblem.
GalleryPackage::Result installBackground(const QString &packagePath)
{
    const QString fileName = QFileInfo(packagePath).fileName();
    const QString kind = extensionOf(fileName);
    QImageReader reader(packagePath);
    // The reader looks at the content, so suffix and data have to agree: a PNG renamed to "a.jpg"
    // is refused.
    const QByteArray format = reader.format();
    const bool jpeg = (kind == QLatin1String("jpg") || kind == QLatin1String("jpeg")) && format == "jpeg";
    const bool png = kind == QLatin1String("png") && format == "png";
    if (!jpeg && !png)
        return refused(QStringLiteral("\"%1\" is no JPEG or PNG picture.").arg(fileName));
    if (!PlainName::isPlain(fileName) || fileName.startsWith(QLatin1Char('.')))
        return refused(QStringLiteral("\"%1\" cannot name a background.").arg(fileName));
    const QString folder = QDir::cleanPath(AppUtility::userAppResourcePath(QStringLiteral("Background")));
    // A plain file in the folder's place would make mkpath fail, so it is removed.
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        QFile::remove(folder);
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + fileName;
    // Copied under a second name first, such as "a.png.incoming", so a copy that breaks off leaves
    // the existing background untouched.
    const QString incoming = target + QStringLiteral(".incoming");
    // QFile::copy and QFile::rename do not overwrite. A leftover from an earlier run is cleared
    // here, and the old picture just before the rename.
    QFile::remove(incoming);
    if (!QFile::copy(packagePath, incoming))
        return refused(QStringLiteral("The background could not be copied."));
    QFile::remove(target);
    if (!QFile::rename(incoming, target)) {
        QFile::remove(incoming);
        return refused(QStringLiteral("The background could not be moved into place."));
    }
    // The reported name drops only the last suffix: "sea.view.png" becomes "sea.view".
    return installed(QFileInfo(fileName).completeBaseName(), target);
}

GalleryPackage::Result installScene(const QString &packagePath)
{
    // The scene is named after the package file, not after anything inside it, so the name can be
    // checked before unpacking.
    const QString name = QFileInfo(packagePath).completeBaseName();
    if (const auto problem = ScenePackage::refusalOfName(name))
        return refused(problem->reason, problem->message);
    // Deleted with everything unpacked into it when the function returns, so ScenePackage::install
    // must be done with `source` by then.
    QTemporaryDir work;
    const QString unpacked = work.path() + QStringLiteral("/tempScene");
    const ZipArchive archive = ZipArchive::openFile(packagePath);
    if (!work.isValid() || !archive.extractTo(unpacked, ExtractLimits::fromSettings(ExtractLimits::Kind::Package), ZipArchive::ExtractMode::Replace))
        return refused(archive.errorString());
    // The scene is the folder of the package's first XML file, as the galleries deliver nested packages.
    const QString source = firstXmlFolderBelow(unpacked);
    if (!QFileInfo::exists(source + QLatin1Char('/') + kGalleryPackageMetaFile))
        return refused(QStringLiteral("The package holds no scene (no \"Meta.xml\")."));
    ScenePackage::Refusal refusal;
    const auto target = ScenePackage::install(source, ScenePackage::userScenesFolder(), name, &refusal);
    if (!target)
        return refused(refusal.reason, refusal.message);
    return installed(name, *target);
}
} // namespace

// `kind` is written only when the suffix is known, so on false the caller's value is unchanged.
// The scene test comes before the template test: "a.zip" is a Scene with `sceneGallery` set and a
// Template without it, while "a.scp" is a Scene either way.
bool GalleryPackage::kindOfFile(const QString &fileName, bool sceneGallery, Kind *kind)
{
    const QString extension = extensionOf(fileName);
    Kind found;
    if (extension == QLatin1String("thm"))
        found = Kind::Theme;
    else if (extension == QLatin1String("scp") || (sceneGallery && extension == QLatin1String("zip")))
        found = Kind::Scene;
    else if (extension == QLatin1String("zip"))
        found = Kind::Template;
    else if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") || extension == QLatin1String("png"))
        found = Kind::Background;
    else
        return false;
    *kind = found;
    return true;
}

QString GalleryPackage::archiveProblem(const QString &packagePath, Kind kind)
{
    const ZipArchive archive = ZipArchive::openFile(packagePath);
    if (!archive.isOpen())
        return QStringLiteral("The package is no zip archive: %1").arg(archive.errorString());
    const ExtractLimits limits = ExtractLimits::fromSettings(ExtractLimits::Kind::Package);
    const QList<ZipArchive::Entry> entries = archive.entries();
    // A limit of zero or less switches this test off, and likewise the size test below.
    if (limits.maxEntries > 0 && entries.size() > limits.maxEntries)
        return QStringLiteral("The package holds too many entries.");
    qint64 inflated = 0;
    for (const ZipArchive::Entry &entry : entries) {
        const auto segments = segmentsOf(entry.name);
        if (!segments)
            return QStringLiteral("The entry \"%1\" leaves the package's folder.").arg(entry.name);
        // The file type bits of the stored mode. They are zero when the archive carries no Unix
        // mode, which is accepted; otherwise only regular files and folders pass, so symbolic
        // links are refused here.
        const mode_t type = entry.unixMode & S_IFMT;
        if (type != 0 && type != S_IFREG && type != S_IFDIR)
            return QStringLiteral("The entry \"%1\" is a link or a special file.").arg(entry.name);
        // Looks at each segment and not just the last, so a file deep inside an ".app" bundle is
        // refused through its folder's name.
        for (const QString &segment : *segments) {
            if (segment == QLatin1String("PellinBookTemplate") || extensionOf(segment) == QLatin1String("app"))
                return text(QStringLiteral("The package is invalid or it isn't for this system. Stop install process..."));
        }
        // Folders must leave the loop before the mode test, because on a folder the execute bits
        // mean permission to enter: an ordinary 0755 folder would otherwise be reported as a
        // program.
        if (entry.isFolder || type == S_IFDIR || segments->isEmpty())
            continue;
        // 0111 covers the execute bits of owner, group and others: a mode of 0755 leaves 0111 and
        // is refused, 0644 leaves 0 and goes on to the name test.
        if ((entry.unixMode & 0111) != 0 || isProgramName(segments->last()))
            return QStringLiteral("The entry \"%1\" is a program.").arg(entry.name);
        if (isScriptName(segments->last()) && !(kind == Kind::Template && isTemplateViewerFile(*segments)))
            return QStringLiteral("The entry \"%1\" is a script.").arg(entry.name);
        // Added up before the read, so an entry that takes the total past the limit is refused
        // without being unpacked.
        inflated += entry.size;
        if (limits.maxInflatedBytes > 0 && inflated > limits.maxInflatedBytes)
            return QStringLiteral("The package unpacks past the allowed size.");
        // The whole entry is read although only its start is examined, so an entry that cannot be
        // unpacked is found before an installer writes anything.
        const std::optional<QByteArray> data = archive.read(entry.name, limits.maxInflatedBytes);
        if (!data)
            return QStringLiteral("The entry \"%1\" cannot be read: %2").arg(entry.name, archive.errorString());
        if (isProgramContent(data->left(4)))
            return QStringLiteral("The entry \"%1\" is a program.").arg(entry.name);
    }
    return {};
}

GalleryPackage::Result GalleryPackage::install(Kind kind, const QString &packagePath, const Expectation &expected)
{
    if (const QString problem = checkFile(packagePath, expected); !problem.isEmpty())
        return refused(problem);
    // Must stay ahead of archiveProblem, which would refuse a picture for being no zip archive.
    if (kind == Kind::Background)
        return installBackground(packagePath);
    if (const QString problem = archiveProblem(packagePath, kind); !problem.isEmpty())
        return refused(problem);
    switch (kind) {
    case Kind::Template:
        return installTemplate(packagePath, expected);
    case Kind::Theme:
        return installTheme(packagePath);
    case Kind::Scene:
        return installScene(packagePath);
    // Already handled above; listed so that the switch covers each Kind.
    case Kind::Background:
        break;
    }
    return refused(QStringLiteral("Unknown package kind."));
}

GalleryPackage::Result GalleryPackage::install(Kind kind, const QString &packagePath)
{
    // A default Expectation has size -1 and empty texts, so size, digest and version go unchecked
    // while the archive tests still run.
    return install(kind, packagePath, Expectation());
}

// Gives an empty string both for XML that does not parse and for a missing element;
// installTemplate refuses the package in either case. If several "tmpl" elements exist, the first
// one counts.
QString GalleryPackage::templateVersionOf(const QByteArray &metaXml)
{
    const XmlReader::Result xml = XmlReader::fromData(metaXml, XmlReader::Repair::Never);
    if (!xml.ok())
        return {};
    return firstChild(firstChild(firstChild(xml.document.documentElement(), "templates"), "tmpl"), "tmplVersion")
        .text()
        .trimmed();
}

QString GalleryPackage::installedTemplateVersion(const QString &templateName)
{
    const QString folder = FlashTemplate::templateFolderOfName(templateName);
    if (folder.isNull())
        return {};
    // The file name is appended without a separator, so this relies on the template folder's path
    // ending in a slash.
    const XmlReader::Result xml
        = XmlReader::fromFile(folder + FlashTemplate::flashTemplateFileName(), XmlReader::Repair::Never);
    // An unreadable file gives the same empty string as a template that is not installed, so
    // callers cannot tell the two apart.
    if (!xml.ok())
        return {};
    return firstChild(firstChild(xml.document.documentElement(), "info"), "tmplVersion").text().trimmed();
}
