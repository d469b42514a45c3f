/*
 * Helper functions for the rest of the program: folders, text conversion, archives, tree copies,
 * recognising books and installing shipped packages. Most stand alone; the package part forms a
 * chain. unzipResourceData() goes through a table and calls installResourceIfNeeded(), which
 * compares the version recorded in the folder and has installPKGFile() unpack and record the new
 * one. installPDF2SWF() follows a similar path into a temporary folder that is shared through a
 * mutex-guarded variable. Files that get replaced are written through a temporary name or
 * AtomicFile.
 */
#include "core/AppUtility.h"

#include "core/LanguageTable.h"
#include "platform/AtomicFile.h"

#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/FileLink.h"
#include "platform/ParallelFor.h"
#include "platform/PathEntry.h"
#include "platform/TempFolders.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
// Lies inside the installed folder, so clearing that folder also removes the record of its
// version.
const QString kVersionFile = QStringLiteral(".ver");
const QString kPackageTag = QStringLiteral("sdapp");
// Passed together with kPackageTag and productOwer() whenever a sealed package is opened, so both
// install paths expect packages sealed in the same way.
constexpr int kCipherBits = 256;
const QString kToolsWantedVersion = QStringLiteral("1.00");
// The two forms of a book's configuration, in its "files" folder.
const QString kConfigXmlName = QStringLiteral("config.xml");
const QString kBookBinName = QStringLiteral("book.bin");

// Held during the whole of installPDF2SWF(), so a second caller waits and then finds the finished
// folder instead of unpacking again.
QMutex toolFolderMutex;
QString toolFolder; // guarded by toolFolderMutex

// The decoded text of `folder`'s ".ver"; nothing when it is missing or unreadable.
std::optional<QString> readVersionFile(const QString &folder)
{
    QFile file(folder + QLatin1Char('/') + kVersionFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A text that does not decode counts the same as a missing file, so callers treat the folder
    // as having no known version.
    const std::optional<QString> decoded = securityDecodeText(QString::fromUtf8(file.readAll()));
    if (!decoded || decoded->isEmpty())
        return std::nullopt;
    return decoded;
}

bool writeVersionFile(const QString &folder, const QString &version)
{
    // An empty result is refused here because readVersionFile() would read it back as no version
    // at all.
    const std::optional<QString> encoded = securityEncodeText(version);
    return encoded && !encoded->isEmpty()
           && AtomicFile::write(folder + QLatin1Char('/') + kVersionFile, encoded->toUtf8());
}

// The number a version text starts with, as C's strtol/strtod read it ("1.00" is 1 or 1.0).
qint64 leadingInteger(const QString &text)
{
    // Stops at the first character that is not a digit, so "1.00" and "1.9" both give 1. Text that
    // does not start with a number captures nothing and gives 0.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
    return number.match(text).captured().trimmed().toLongLong();
}

double leadingDecimal(const QString &text)
{
    // Takes digits with at most one point, or a point followed by digits: "1.10.2" is read as 1.1
    // and ".5" as 0.5. Exponents are not read.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    return number.match(text).captured().trimmed().toDouble();
}

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit() would also accept digits of other scripts, which the callers must not let
    // through.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Copies `from` over `to` through a temporary name, so `to` is never half written.
bool copyReplacing(const QString &from, const QString &to)
{
    const QString temporary = to + QStringLiteral(".copying");
    // QFile::copy() refuses to overwrite, so a leftover from an interrupted run would make each
    // later copy fail.
    QFile::remove(temporary);
    if (!QFile::copy(from, temporary))
        return false;
    // The C function replaces an existing target in one step, while QFile::rename() would refuse.
    // The temporary name is in the same folder and so on the same file system, which rename needs.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

// Archives may come from outside: always under the configured caps.
bool extractCapped(const ZipArchive &archive, const QString &folder, ZipArchive::ExtractMode mode,
                   ExtractLimits::Kind kind)
{
    const bool ok = archive.isOpen() && archive.extractTo(folder, ExtractLimits::fromSettings(kind), mode);
    if (!ok)
        qWarning("unzip into %s failed: %s", qPrintable(folder), qPrintable(archive.errorString()));
    return ok;
}

// One shipped package for unzipResourceData(): where it goes, its version, a file that must exist
// after installing, and its path below the resources.
struct ResourcePackage
{
    // A function and not a path, so the folder is worked out when the package is handled and not
    // when the table is built.
    QString (*folder)();
    const char *version;
    const char *checkFile;
    const char *resource;
};
} // namespace

// --- Folders

QString AppUtility::userAppFolderForSubFolder(const QString &subPath)
{
    // cleanPath() also drops a trailing slash, so callers have to add their own before a file
    // name. The path is returned even when the folder could not be made.
    const QString path = QDir::cleanPath(AppPaths::applicationSupportFolder() + QLatin1Char('/') + subPath);
    QDir().mkpath(path);
    return path;
}

QString AppUtility::userAppResourcePath(const QString &subPath)
{
    // The slash added here does not survive the cleaning: "Fonts" gives
    // "<support>/Tamberlo/zidezido/Fonts".
    return userAppFolderForSubFolder(QStringLiteral("Tamberlo/zidezido/") + subPath + QLatin1Char('/'));
}

QString AppUtility::tmpDiractoryForCurrentUser()
{
    return AppPaths::privateTempBase();
}

QString AppUtility::forceTmpDiractory(const QString &prefix)
{
    return TempFolders::makeUnique(prefix);
}

QString AppUtility::getFlashTrustFolder()
{
    const QString path = QDir::homePath() + QStringLiteral("/.macromedia/Flash_Player/#Security/FlashPlayerTrust");
    QDir().mkpath(path);
    return path;
}

QStringList AppUtility::subFolderOfFolder(const QString &folder)
{
    QStringList folders;
    // Without FollowSymlinks the iterator does not descend into linked folders, and the test below
    // leaves out the links themselves, so a link to a parent cannot cause a loop.
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.isSymLink())
            folders.append(info.filePath());
    }
    return folders;
}

QStringList AppUtility::filesOfFolder(const QString &folder, const QString &type)
{
    // `type` comes without its dot. The comparison is case-sensitive, so "html" finds "index.html"
    // but not "INDEX.HTML".
    const QString suffix = QLatin1Char('.') + type;
    QStringList names;
    // Looks at direct children only and returns names, not paths. Folders are included when their
    // name has the suffix, as with "Viewer.app" for "app".
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                      QDir::Name)) {
        if (name.endsWith(suffix))
            names.append(name);
    }
    return names;
}

QStringList AppUtility::detectMobileTemplateName()
{
    const QDir root(AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mobile")));
    QStringList names;
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir folder(root.filePath(name));
        // A template counts in either form, packed as a .zhpm file or unpacked with an index.html;
        // other folders are skipped.
        const bool packed = !folder.entryList({QStringLiteral("*.zhpm")}, QDir::Files).isEmpty();
        if (packed || folder.exists(QStringLiteral("index.html")))
            names.append(name);
    }
    return names;
}

// --- Texts and data

QString AppUtility::encodeBase64StringFrom(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

// Collects six bits per character and gives out a byte whenever eight are there. "QQ==" gives 16
// twice: the bits are 1040 with a count of 12, the byte is 1040 >> 4 = 65 ("A"), and the four
// left-over bits are dropped at the first "=".
QByteArray AppUtility::decodebase64String(const QString &text)
{
    QByteArray bytes;
    quint32 bits = 0;
    int count = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int value = -1;
        if (u >= 'A' && u <= 'Z')
            value = u - 'A';
        else if (u >= 'a' && u <= 'z')
            value = u - 'a' + 26;
        else if (u >= '0' && u <= '9')
            value = u - '0' + 52;
        else if (u == '+')
            value = 62;
        else if (u == '/')
            value = 63;
        else if (u == '=')
            break;
        // Characters outside the alphabet, such as line breaks, are passed over and do not end the
        // decoding.
        if (value < 0)
            continue;
        // Bits already given out move up and fall off the top of the unsigned value, which is well
        // defined; at most 12 bits are still needed at a time.
        bits = (bits << 6) | static_cast<quint32>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.append(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return bytes;
}

QString AppUtility::MD5StringOfData(const QByteArray &data)
{
    // Gives 32 lowercase hexadecimal digits, whereas MD5DataOfString() returns the 16 raw bytes.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QString AppUtility::MD5StringOfString(const QString &text)
{
    return MD5StringOfData(text.toUtf8());
}

QByteArray AppUtility::MD5DataOfString(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5);
}

bool AppUtility::writeString(const QString &text, const QString &path)
{
    // The text starts with a UTF-8 byte order mark, so readers that look for one recognise the
    // encoding.
    return AtomicFile::write(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

QDomElement AppUtility::getCDATA(QDomDocument &document, const QString &text, const QString &key)
{
    // The element belongs to `document` but is not placed in it yet; the caller has to append it.
    QDomElement element = document.createElement(key);
    // "]]>" would end the section early: split it across adjacent sections,
    // which readers join back into the same text.
    const QStringList parts = text.split(QStringLiteral("]]>"));
    // The "]]>" removed by split() is shared out between neighbours: "a]]>b" becomes the sections
    // "a]]" and ">b". Empty text still gives one empty section.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts.at(i);
        if (i > 0)
            part.prepend(QLatin1Char('>'));
        if (i + 1 < parts.size())
            part.append(QStringLiteral("]]"));
        element.appendChild(document.createCDATASection(part));
    }
    return element;
}

bool AppUtility::checkSpecialCharAt(const QString &text)
{
    static const QString special = QStringLiteral("&<>\\\"'");
    return std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); });
}

QString AppUtility::checkIntegerValueString(const QString &text)
{
    // Digits are kept in order and everything else is dropped, sign and point included: "-1.5"
    // becomes "15".
    QString digits;
    for (const QChar c : text) {
        if (isAsciiDigit(c))
            digits.append(c);
    }
    return digits;
}

// Keeps digits and the first point, so "1.2.3" becomes "1.23". Text without any digit or point
// gives an empty string.
QString AppUtility::checkFloatValueString(const QString &text)
{
    QString result;
    bool hasPoint = false;
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            result.append(c);
        } else if (c == QLatin1Char('.') && !hasPoint) {
            hasPoint = true;
            qsizetype zeros = 0;
            // Leading zeros go when the point arrives: "007.5" becomes "7.5", and "00.5" or ".5"
            // becomes "0.5". Without a point they stay, so "007" is unchanged.
            while (zeros < result.size() && result.at(zeros) == QLatin1Char('0'))
                ++zeros;
            result.remove(0, zeros);
            if (result.isEmpty())
                result = QStringLiteral("0");
            result.append(c);
        }
    }
    return result;
}

void AppUtility::copyString2Pasteboard(const QString &text)
{
    // The clipboard needs a QGuiApplication. In a console process, or before the application
    // object exists, the cast gives null and the call does nothing.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(text);
}

// --- Archives and copies

bool AppUtility::zipDirectory(const QString &folder, const QString &archivePath,
                              const std::function<void(double)> &progress)
{
    return ZipArchive::zipFolder(folder, archivePath, ZipArchive::FolderContent::Everything, progress);
}

bool AppUtility::zipDirectoryInProcess(const QString &folder, const QString &archivePath)
{
    return ZipArchive::zipFolder(folder, archivePath, ZipArchive::FolderContent::VisibleFilesOnly);
}

bool AppUtility::unzipArchive(const QString &archivePath, const QString &folder)
{
    // Uses the Package limits and replaces on extraction, unlike unzipData(), which merges into
    // the folder under the Project limits.
    return extractCapped(ZipArchive::openFile(archivePath), folder, ZipArchive::ExtractMode::Replace,
                         ExtractLimits::Kind::Package);
}

bool AppUtility::unzipData(const QByteArray &data, const QString &folder)
{
    return !data.isEmpty()
           && extractCapped(ZipArchive::openData(data), folder, ZipArchive::ExtractMode::Merge,
                            ExtractLimits::Kind::Project);
}

namespace {
// Walks the tree below `source` and has `place` put each file at its place
// below `target`; see copyFromPath.
void placeTree(const QString &source, const QString &target, bool withHiddenFiles,
               bool (*place)(const QString &from, const QString &to, QString *reason))
{
    // Only the walk and the grouping run on the calling thread; the files are placed afterwards,
    // when all folders exist.
    const QDir root(source);
    if (!root.exists())
        return;
    // A target inside the source must not be copied into itself.
    const QString targetPath = QFileInfo(target).absoluteFilePath();
    // The files are placed folder by folder, the folders side by side: the
    // file system lets one folder take one new name at a time, but many
    // folders at once (a book's page folders each hold hundreds).
    QHash<QString, QList<std::pair<QString, QString>>> filesByFolder;
    QStringList folders;
    QDirIterator it(root.absolutePath(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = root.relativeFilePath(info.absoluteFilePath());
        // Tests the start of the path relative to the source: ".git/config" is left out, while
        // "files/.ver" is still placed.
        if (!withHiddenFiles && relative.startsWith(QLatin1Char('.')))
            continue;
        // Symbolic links are not placed. The slash in the prefix test keeps a neighbour apart:
        // with the target "/a/out", "/a/out2/x" is still copied.
        if (info.isSymLink() || !info.exists() || info.absoluteFilePath() == targetPath
            || info.absoluteFilePath().startsWith(targetPath + QLatin1Char('/')))
            continue;
        const QString destination = target + QLatin1Char('/') + relative;
        if (info.isDir()) {
            // Folders are listed for their own sake too, so empty ones also appear in the target.
            folders.append(destination);
            continue;
        }
        const QString folder = QFileInfo(destination).path();
        // The first file of a folder puts that folder on the list. This covers the target itself,
        // which is no entry of the walk, for files directly below the source.
        auto found = filesByFolder.find(folder);
        if (found == filesByFolder.end()) {
            folders.append(folder);
            found = filesByFolder.insert(folder, {});
        }
        found->append({info.filePath(), destination});
    }
    folders.removeDuplicates();
    for (const QString &folder : std::as_const(folders)) {
        if (!QFileInfo(folder).isDir())
            QDir().mkpath(folder);
    }
    const QList<QList<std::pair<QString, QString>>> groups = filesByFolder.values();
    // Each group holds the files of one destination folder, so no two groups write into the same
    // one. The result of `place` is not used: a file that fails is left out and the others go on.
    ParallelFor::run(int(groups.size()), [&](int index) {
        for (const auto &[from, to] : groups.at(index)) {
            // What is there already stays.
            if (!PathEntry::exists(to))
                place(from, to, nullptr);
        }
    });
}
} // namespace

void AppUtility::copyFromPath(const QString &source, const QString &target, bool withHiddenFiles)
{
    placeTree(source, target, withHiddenFiles, &FileCopy::copy);
}

void AppUtility::linkFromPath(const QString &source, const QString &target, bool withHiddenFiles)
{
    placeTree(source, target, withHiddenFiles, &FileLink::linkOrCopy);
}

// --- Flash Player trust, books, language code

void AppUtility::makeDiractoryTrustByFlash(const QString &folder)
{
    writeTrustedFolderContent(folder, getFlashTrustFolder() + QStringLiteral("/PT.cfg"));
}

void AppUtility::writeTrustedFolderContent(const QString &folder, const QString &flashPath)
{
    QString content;
    QFile file(flashPath);
    if (file.open(QIODevice::ReadOnly)) {
        // A byte order mark at the start sets the byte order and is not part of the decoded text,
        // which is why the encoder below has to write one again.
        QStringDecoder decoder(QStringConverter::Utf16);
        content = decoder(file.readAll());
        file.close();
    }
    if (content.isEmpty()) {
        content = folder;
    } else {
        // Compares whole lines, so "/Books" still gets its own line when "/Books/A" is listed. A
        // folder already present leaves the file untouched.
        if (content.split(QLatin1Char('\n')).contains(folder))
            return;
        content += QLatin1Char('\n') + folder;
    }
    QStringEncoder encoder(QStringConverter::Utf16, QStringConverter::Flag::WriteBom);
    AtomicFile::write(flashPath, encoder(content));
}

bool AppUtility::isFlipProject(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    // A page stands for the folder it lies in: "/Books/A/index.html" is judged by "/Books/A", so
    // the test looks for "/Books/A/files/config.xml" or "book.bin" beside it.
    if (info.suffix().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        info = QFileInfo(info.path());
    if (!info.exists())
        return false;
    if (info.isDir()) {
        QString base = info.filePath();
        // An application bundle keeps the book among its resources, not at its top level.
        if (info.suffix() == QLatin1String("app"))
            base += QStringLiteral("/Contents/Resources");
        // Our books carry their configuration; a viewer movie is not needed.
        const QString files = base + QStringLiteral("/files/");
        return QFileInfo(files + kConfigXmlName).isFile() || QFileInfo(files + kBookBinName).isFile();
    }
    // A .sdapp file is accepted by its suffix alone, without being opened.
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("sdapp"))
        return true;
    if (suffix != QLatin1String("zip"))
        return false;
    // The central directory alone tells whether the archive holds a book.
    const ZipArchive archive = ZipArchive::openFile(info.filePath());
    if (!archive.isOpen())
        return false;
    const QList<ZipArchive::Entry> entries = archive.entries();
    return std::any_of(entries.cbegin(), entries.cend(), [](const ZipArchive::Entry &entry) {
        // Archives made on a Mac can carry a parallel __MACOSX tree with file metadata, which does
        // not count as book content.
        if (entry.isFolder || entry.name.startsWith(QLatin1String("__MACOSX/")))
            return false;
        for (const QString &name : {kConfigXmlName, kBookBinName}) {
            const QString inFiles = QStringLiteral("files/") + name;
            // The book may be at the top of the archive or in a folder: "files/config.xml" and
            // "MyBook/files/config.xml" match, "myfiles/config.xml" does not.
            if (entry.name == inFiles || entry.name.endsWith(QLatin1Char('/') + inFiles))
                return true;
        }
        return false;
    });
}

void AppUtility::saveLanguageCode(const QString &code)
{
    // An empty code, or one that cannot be encoded, leaves the saved choice as it was.
    if (code.isEmpty())
        return;
    const std::optional<QString> encoded = securityEncodeText(code);
    if (!encoded || encoded->isEmpty())
        return;
    const QString folder = userAppFolderForSubFolder(QStringLiteral("Tamberlo/") + AppPaths::appFolderName());
    AtomicFile::write(folder + QStringLiteral("/.appLanguageCode"), encoded->toUtf8());
}

QString AppUtility::savedLanguageCode()
{
    const QString folder = userAppFolderForSubFolder(QStringLiteral("Tamberlo/") + AppPaths::appFolderName());
    QFile file(folder + QStringLiteral("/.appLanguageCode"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Reads at most 256 bytes, plenty for a short code, so a huge file in its place is not loaded
    // whole. A failed decoding gives an empty text.
    const QString code = securityDecodeText(QString::fromUtf8(file.read(256).trimmed())).value_or(QString());
    // A code the language table does not know counts as none saved, so callers get either a known
    // code or a null string.
    return LanguageTable::indexOfLanguageCode(code) == LanguageTable::NotFound ? QString() : code;
}

// --- Installed packages

bool AppUtility::isNeedInstallPKGToPath(const QString &folder, const QString &version)
{
    // More than a query: when the recorded version is older, the folder is emptied for the new
    // package. Without a readable version the answer is also true, but the content stays.
    const std::optional<QString> installed = readVersionFile(folder);
    if (!installed)
        return true;
    // Only the leading whole numbers count: "2" replaces "1", while "1.5" does not replace "1.2".
    if (leadingInteger(*installed) >= leadingInteger(version))
        return false;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return true;
}

bool AppUtility::installPKGFile(const QString &packageFile, const QString &folder, const QString &version)
{
    bool installed = false;
    // Three forms are told apart: a sealed package is opened into an archive and unpacked, a file
    // starting with "PK" is unpacked as a ZIP, and anything else is copied into the folder under
    // its own name.
    if (securityVerifySealedFile(packageFile, productOwer())) {
        const std::optional<QString> archive = securityOpenSealedFile(packageFile, productOwer(), kCipherBits, kPackageTag);
        if (!archive)
            return false;
        installed = unzipArchive(*archive, folder);
        // The opened archive is an intermediate file and is removed whether or not the unpacking
        // worked.
        QFile::remove(*archive);
    } else {
        QFile package(packageFile);
        if (!package.open(QIODevice::ReadOnly))
            return false;
        const bool isZip = package.read(2) == "PK";
        package.close();
        if (isZip) {
            installed = unzipArchive(packageFile, folder);
        } else {
            installed = QDir().mkpath(folder)
                        && copyReplacing(packageFile, folder + QLatin1Char('/') + QFileInfo(packageFile).fileName());
        }
    }
    if (!installed)
        return false;
    // The version goes in last, after the content, so a failed install does not record the new
    // version. With an empty `version` nothing is recorded.
    return version.isEmpty() || writeVersionFile(folder, version);
}

bool AppUtility::installResourceIfNeeded(const QString &resource, const QString &folder, const QString &version,
                                         const QString &checkFile)
{
    const QString package = AppPaths::resourcePath(resource);
    if (!QFileInfo::exists(package))
        return false;
    // The version test must run first because it may empty the folder. If the version is current
    // but the check file is gone, the package is installed again over what is there.
    if (!isNeedInstallPKGToPath(folder, version) && QFileInfo::exists(folder + QLatin1Char('/') + checkFile))
        return false;
    return installPKGFile(package, folder, version);
}

void AppUtility::installPDF2SWF()
{
    // Comes before the first decoding of a version file and before the sealed package is opened.
    loadSvSecurityDylib();
    QMutexLocker lock(&toolFolderMutex);
    if (!toolFolder.isEmpty() && QFileInfo(toolFolder).isDir()) {
        const std::optional<QString> installed = readVersionFile(toolFolder);
        // An equal text or a higher number lets the folder be used again: "1.2" passes for the
        // wanted "1.00", "0.9" does not. The folder must still exist, since temporary folders can
        // disappear while the process runs.
        if (installed && (*installed == kToolsWantedVersion || leadingDecimal(*installed) > leadingDecimal(kToolsWantedVersion)))
            return;
    }
    // A fresh folder, which the unpacking fills where it is; left empty
    // (nothing shipped, or nothing unpacked) it goes again.
    toolFolder = forceTmpDiractory(QStringLiteral("pageTemp"));
    if (toolFolder.isEmpty())
        return;
    // rmdir() removes only an empty folder, so unpacked tools stay. The guard is declared after
    // the lock and so runs before the mutex is released.
    const auto removeIfEmpty = qScopeGuard([] { QDir().rmdir(toolFolder); });
    const QString package = AppPaths::resourcePath(QStringLiteral("lib/PDF2SWF106"));
    if (!QFileInfo::exists(package))
        return;
    const std::optional<QString> archive = securityOpenSealedFile(package, productOwer(), kCipherBits, kPackageTag);
    if (!archive)
        return;
    // Written only after a complete unpacking; without it the next call does not accept this
    // folder and starts with a new one.
    if (unzipArchive(*archive, toolFolder))
        writeVersionFile(toolFolder, kToolsWantedVersion);
    QFile::remove(*archive);
}

QString AppUtility::MAC10_5_FLASH_LIB()
{
    // Waits for a running installPDF2SWF(). The result is empty until that function has been
    // called.
    QMutexLocker lock(&toolFolderMutex);
    return toolFolder;
}

void AppUtility::unzipResourceData()
{
    static const ResourcePackage packages[] = {
        {&AppUtility::MAC_APP_ZIP_FOLDER, "2", "mac.app", "AppFiles/TmplData/mac"},
        {&AppUtility::WIN_EXE_ZIP_FOLDER, "1", "book.data", "AppFiles/TmplData/book.data.zip"},
        {&AppUtility::PLUGIN_BUNDLE_ZIP_FOLDER, "2", "Wendmark.app/Contents/MacOS/Wendmark", "AppFiles/TmplData/Wendmark"},
    };
    // Results are not looked at, so a package that is current, absent or failing does not keep the
    // following ones from their turn.
    for (const ResourcePackage &package : packages)
        installResourceIfNeeded(QLatin1String(package.resource), package.folder(), QLatin1String(package.version),
                                QLatin1String(package.checkFile));
}

QString AppUtility::MAC_APP_ZIP_FOLDER()
{
    // Only builds the path, with its trailing slash, and does not create the folder, unlike
    // userAppResourcePath(). The two functions below do the same for their packages.
    return AppPaths::applicationSupportFolder() + QStringLiteral("/Tamberlo/zidezido/ZipApp/");
}

QString AppUtility::WIN_EXE_ZIP_FOLDER()
{
    return AppPaths::applicationSupportFolder() + QStringLiteral("/Tamberlo/zidezido/ZipExe/");
}

QString AppUtility::PLUGIN_BUNDLE_ZIP_FOLDER()
{
    return AppPaths::applicationSupportFolder() + QStringLiteral("/Tamberlo/zidezido/Wendmark/");
}
