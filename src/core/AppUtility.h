#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QDomDocument;
class QDomElement;

// The shared routines of the whole program: per-user and temporary folders,
// Base64 and MD5 texts, zip and unzip, folder copies, small text files, the test
// for published books, the language-code file and the installation of shipped
// packages with their ".ver" version files. Stateless but for the tool folder of
// installPDF2SWF; every member may be called from any thread.
class AppUtility
{
public:
    // --- Folders
    // The per-user data folder joined with `subPath`, created when missing.
    static QString userAppFolderForSubFolder(const QString &subPath);
    // "<data>/Tamberlo/zidezido/<subPath>", created when missing.
    static QString userAppResourcePath(const QString &subPath = QString());
    // The program's private temporary base (AppPaths::privateTempBase()).
    static QString tmpDiractoryForCurrentUser();
    // A new "temp.XXXXXX" folder inside "<private temp>/<prefix>"; empty on failure.
    static QString forceTmpDiractory(const QString &prefix);
    // "~/.macromedia/Flash_Player/#Security/FlashPlayerTrust", created when missing.
    static QString getFlashTrustFolder();
    // Full paths of all folders below `folder`, hidden ones included, links not entered.
    static QStringList subFolderOfFolder(const QString &folder);
    // Names of `folder`'s direct entries ending in "." + `type` (exact case), sorted.
    static QStringList filesOfFolder(const QString &folder, const QString &type);
    // The installed mobile templates: folders in the resources'
    // "AppFiles/TmplData/mobile" that hold a viewer ("index.html" or a packed
    // "*.zhpm"); the catalogue folders beside them are not templates.
    static QStringList detectMobileTemplateName();

    // --- Texts and data
    static QString encodeBase64StringFrom(const QByteArray &data);
    // Skips characters outside the alphabet and stops at the first "=".
    static QByteArray decodebase64String(const QString &text);
    // 32 lower-case hexadecimal characters.
    static QString MD5StringOfData(const QByteArray &data);
    static QString MD5StringOfString(const QString &text);
    static QByteArray MD5DataOfString(const QString &text);
    // Writes a UTF-8 byte-order mark and the text, atomically.
    static bool writeString(const QString &text, const QString &path);
    // A `key` element of `document` holding `text` as CDATA (one section, or
    // several adjacent ones when the text contains "]]>").
    static QDomElement getCDATA(QDomDocument &document, const QString &text, const QString &key);
    // True when the text holds any of & < > \ " '.
    static bool checkSpecialCharAt(const QString &text);
    // Only the digits 0-9, in order.
    static QString checkIntegerValueString(const QString &text);
    // The digits and the first "."; the part before the point loses its leading
    // zeros, and is "0" when nothing else is left.
    static QString checkFloatValueString(const QString &text);
    // Puts the text on the clipboard; does nothing without a GUI application.
    static void copyString2Pasteboard(const QString &text);

    // --- Archives and copies (in process; archives from outside are capped by
    // ExtractLimits::fromSettings() and never write outside the target)
    // Zips everything below `folder`, hidden entries and folders included;
    // `progress` hears how much of the archive is written (0 to 1) as it goes.
    static bool zipDirectory(const QString &folder, const QString &archivePath,
                             const std::function<void(double)> &progress = {});
    // Zips the files below `folder` whose own names do not begin with ".".
    static bool zipDirectoryInProcess(const QString &folder, const QString &archivePath);
    // Replaces `folder` with the archive's content (a package: held to the
    // packages' ceiling); on failure `folder` stays as it was.
    static bool unzipArchive(const QString &archivePath, const QString &folder);
    // Adds the archive's content (a project's, at most) to `folder`; false for empty data.
    static bool unzipData(const QByteArray &data, const QString &folder);
    // Copies the tree below `source` into `target`. Without hidden files, entries whose
    // path relative to `source` begins with "." are left out. Existing files are kept;
    // links are not copied.
    static void copyFromPath(const QString &source, const QString &target, bool withHiddenFiles);
    // The same for a tree that is only read from then on: each file becomes a
    // second name of its source (FileLink), a copy where that cannot be.
    static void linkFromPath(const QString &source, const QString &target, bool withHiddenFiles);

    // --- Flash Player trust, books, language code
    static void makeDiractoryTrustByFlash(const QString &folder);
    // Adds `folder` as a line of the UTF-16 trust file at `flashPath` unless it is there.
    static void writeTrustedFolderContent(const QString &folder, const QString &flashPath);
    // Whether `path` is one of our books: a folder (or its HTML page, or an
    // ".app" bundle's "Contents/Resources") whose "files" holds the book's
    // configuration ("config.xml" or "book.bin"), a ".zip" holding one, or a
    // sealed ".sdapp" (taken by its extension).
    static bool isFlipProject(const QString &path);
    // Writes the encoded language code to ".appLanguageCode" in the application folder.
    static void saveLanguageCode(const QString &code);
    // The code saveLanguageCode stored, when it is one of the interface
    // languages; null otherwise.
    static QString savedLanguageCode();

    // --- Installed packages
    // Whether `folder` must be (re)installed for `version`; empties it when it holds
    // an older version. A missing or unreadable ".ver" gives true and leaves it alone.
    static bool isNeedInstallPKGToPath(const QString &folder, const QString &version);
    // Unpacks a sealed or zip package into `folder` (replacing it), or copies any
    // other file into it. Writes ".ver" with `version` (when given) only after that
    // worked, so a failed installation is tried again next time.
    static bool installPKGFile(const QString &packageFile, const QString &folder, const QString &version);
    // Installs the resource `resource` into `folder` when it exists and the folder is
    // out of date or lacks `checkFile`; true when it was installed now.
    static bool installResourceIfNeeded(const QString &resource, const QString &folder, const QString &version,
                                        const QString &checkFile);
    // Unpacks the PDF conversion tools into a fresh temporary folder once per run.
    static void installPDF2SWF();
    // The folder installPDF2SWF chose in this run; empty before.
    static QString MAC10_5_FLASH_LIB();
    // Installs the application stub, the Windows executable data and the widget
    // editor host from the resources when needed.
    static void unzipResourceData();
    static QString MAC_APP_ZIP_FOLDER();
    static QString WIN_EXE_ZIP_FOLDER();
    static QString PLUGIN_BUNDLE_ZIP_FOLDER();
};
