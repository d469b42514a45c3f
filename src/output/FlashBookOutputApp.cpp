/*
 * Builds a Mac application bundle by copying a stub's Contents folder, changing its icon and
 * Info.plist, and generating the book into Resources. Both generateBook and writeZipContent go
 * through writeBundle: the first builds under a hidden name beside the target and swaps the result
 * in by renames, the second builds straight into the given work folder. The icon, title, version,
 * identifier and window values are read while the bundle is written, so they must be set before
 * either runs. Steps that fail here set a failure text and return false.
 */
#include "output/FlashBookOutputApp.h"

#include "core/AppUtility.h"
#include "output/PublishedFileName.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

// The base class gets the name as PublishedFileName::application returns it, while setChosenName
// gets the name as the caller passed it.
FlashBookOutputApp::FlashBookOutputApp(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                                       const QString &saveToFolder, const QString &saveToFileName)
    : FlashBookOutput(pageSource, flashTemplate, saveToFolder, PublishedFileName::application(saveToFileName))
{
    setChosenName(saveToFileName);
}

QString FlashBookOutputApp::outputFileName() const
{
    return QDir(saveToFolder()).filePath(saveToFileName());
}

QString FlashBookOutputApp::stubContents()
{
    // The choice rests on a "mac.zip" or "mac" among the resources, not on the installed folder
    // being there, so writeBundle still has to check the returned path.
    const QString installed = AppUtility::MAC_APP_ZIP_FOLDER() + QStringLiteral("mac.app/Contents");
    if (QFileInfo::exists(AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mac.zip")))
        || QFileInfo::exists(AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mac"))))
        return installed;
    return AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mac.app/Contents"));
}

bool FlashBookOutputApp::writeInfoPlist(const QString &path)
{
    QString error;
    // An unreadable file and an empty dictionary both end as an empty map. Both are refused,
    // otherwise the file would be rewritten with just the keys set below.
    QVariantMap info = PropertyList::fromFile(path, &error).toMap();
    if (info.isEmpty()) {
        setFailureText(QStringLiteral("cannot read \"%1\": %2").arg(path, error));
        return false;
    }
    // Inserting replaces a key the stub already has; keys not named here keep the stub's values.
    info.insert(QStringLiteral("CFWindowHideInstandClose"), m_windowHideMode);
    info.insert(QStringLiteral("CFBundleName"), m_appTitle);
    info.insert(QStringLiteral("CFBundleShortVersionString"), m_appVersion);
    info.insert(QStringLiteral("CFBundleVersion"), m_appVersion);
    info.insert(QStringLiteral("CFBundleIdentifier"), m_appIdentifier);
    info.insert(QStringLiteral("CFWindowSize"), m_appWindowSize);
    if (!PropertyList::writeXmlFile(info, path, &error)) {
        setFailureText(QStringLiteral("cannot write \"%1\": %2").arg(path, error));
        return false;
    }
    return true;
}

bool FlashBookOutputApp::writeBundle(const QString &bundle)
{
    const QString contents = QDir(bundle).filePath(QStringLiteral("Contents"));
    const QString stub = stubContents();
    // Checked before any folder is made, so a missing stub leaves nothing behind.
    if (!QFileInfo(QDir(stub).filePath(QStringLiteral("Info.plist"))).isFile()) {
        setFailureText(QStringLiteral("the application stub \"%1\" is not installed").arg(stub));
        return false;
    }
    if (!QDir().mkpath(contents)) {
        setFailureText(QStringLiteral("cannot make \"%1\"").arg(contents));
        return false;
    }
    // The icon, the Info.plist and the book follow this step because they change the copy, never
    // the stub.
    AppUtility::copyFromPath(stub, contents, false);
    const QString icon = QDir(contents).filePath(QStringLiteral("Resources/flipbookicons.icns"));
    // The suffix is compared in upper case, so "book.icns" and "book.ICNS" both count, while
    // "book.png" keeps the stub's icon without an error.
    if (QFileInfo(m_appIconFile).isFile() && QFileInfo(m_appIconFile).suffix().toUpper() == QLatin1String("ICNS")) {
        // QFile::copy does not overwrite, so the stub's icon has to go first.
        QFile::remove(icon);
        if (!QFile::copy(m_appIconFile, icon)) {
            setFailureText(QStringLiteral("cannot copy the icon \"%1\"").arg(m_appIconFile));
            return false;
        }
    }
    if (!writeInfoPlist(QDir(contents).filePath(QStringLiteral("Info.plist"))))
        return false;
    setIsNeedBookCover(false);
    return generateBookIn(QDir(contents).filePath(QStringLiteral("Resources")));
}

bool FlashBookOutputApp::writeZipContent(const QString &workFolder)
{
    return writeBundle(QDir(workFolder).filePath(saveToFileName()));
}

bool FlashBookOutputApp::generateBook()
{
    const QString bundle = outputFileName();
    if (!QDir().mkpath(saveToFolder())) {
        setFailureText(QStringLiteral("cannot make the folder \"%1\"").arg(saveToFolder()));
        return false;
    }
    // Made aside in the same folder, so the earlier bundle stays until the
    // new one is whole and a rename puts it in place.
    const QString aside = QDir(saveToFolder())
                              .filePath(QStringLiteral(".%1.%2").arg(saveToFileName(),
                                                                     QUuid::createUuid().toString(QUuid::Id128)));
    bool written = false;
    // An exception must not leave the half-made bundle behind either; it is passed on after the
    // removal.
    try {
        written = writeBundle(aside);
    } catch (...) {
        QDir(aside).removeRecursively();
        throw;
    }
    if (!written) {
        QDir(aside).removeRecursively();
        return false;
    }
    // For "Trip.app" the work name is ".Trip.app." plus 32 hex digits, and the earlier bundle
    // moves to that name plus ".old".
    const QString old = aside + QStringLiteral(".old");
    const bool hadOld = QFileInfo::exists(bundle);
    // If the first rename fails, the earlier bundle still stands and needs no restoring. If only
    // the second fails, its place is empty and it is renamed back.
    if ((hadOld && !QDir().rename(bundle, old)) || !QDir().rename(aside, bundle)) {
        if (hadOld && !QFileInfo::exists(bundle))
            QDir().rename(old, bundle);
        QDir(aside).removeRecursively();
        setFailureText(QStringLiteral("cannot put \"%1\" in place").arg(bundle));
        return false;
    }
    // What stood there may be a plain file the user agreed to replace.
    if (QFileInfo(old).isDir() && !QFileInfo(old).isSymLink())
        QDir(old).removeRecursively();
    else
        QFile::remove(old);
    // The new bundle is in place by now, so the outcome of removing the old one does not change
    // the result.
    return true;
}
