/*
 * Derives the output's file name from the name the user chose and the kind of output. Each rule
 * first cuts the name to its last path component, then keeps, appends or replaces an extension.
 * The sealed book and the package build on the archive rule, so a change there reaches them too.
 */
#include "output/PublishedFileName.h"

#include "book/ConvertParament.h"
#include "output/BookFolderNames.h"

#include <QFileInfo>

namespace {
// The name comes from the user: only its last component counts.
QString plainName(const QString &chosenName)
{
    // "out/Guide" gives "Guide"; "out/" has no last component and gives "index".
    const QString name = QFileInfo(chosenName).fileName();
    return name.isEmpty() ? QStringLiteral("index") : name;
}

bool hasExtension(const QString &name, QLatin1String extension)
{
    return QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) == 0;
}

QString withoutExtension(const QString &name)
{
    // Only the last extension goes: "report.v2.zip" gives "report.v2". A name such as ".zip" has
    // nothing before its dot and is kept whole.
    const QString base = QFileInfo(name).completeBaseName();
    return base.isEmpty() ? name : base;
}
} // namespace

QString PublishedFileName::of(const QString &chosenName, int kind, bool zipped)
{
    // These kinds have a fixed form and ignore the zipped flag. For the others it must be tested
    // before the application and executable names, since the archive is then what gets written.
    switch (kind) {
    case ConvertParament::ZipArchive:
        return zipArchive(chosenName);
    case ConvertParament::SealedOfflineBook:
        return sealedBook(chosenName);
    case ConvertParament::WordPressPackage:
    case ConvertParament::JoomlaPackage:
    case ConvertParament::DrupalPackage:
        return package(chosenName);
    default:
        break;
    }
    if (zipped)
        return zipArchive(chosenName);
    if (kind == ConvertParament::MacApplication)
        return application(chosenName);
    if (kind == ConvertParament::WindowsExecutable)
        return executable(chosenName);
    return indexPage(chosenName);
}

QString PublishedFileName::indexPage(const QString &chosenName)
{
    const QString name = plainName(chosenName);
    return name.endsWith(BookFolderNames::indexSuffix()) ? name : name + BookFolderNames::indexSuffix();
}

QString PublishedFileName::zipArchive(const QString &chosenName)
{
    const QString name = plainName(chosenName);
    return hasExtension(name, QLatin1String("zip")) ? name : name + QStringLiteral(".zip");
}

QString PublishedFileName::sealedBook(const QString &chosenName)
{
    // Going through the archive name protects a dot in the title: "report.v2" becomes
    // "report.v2.zip" and then "report.v2.sdapp", not "report.sdapp".
    return withoutExtension(zipArchive(chosenName)) + QStringLiteral(".sdapp");
}

QString PublishedFileName::application(const QString &chosenName)
{
    return withoutExtension(plainName(chosenName)) + QStringLiteral(".app");
}

QString PublishedFileName::executable(const QString &chosenName)
{
    const QString name = plainName(chosenName);
    return hasExtension(name, QLatin1String("exe")) ? name : withoutExtension(name) + QStringLiteral(".exe");
}

QString PublishedFileName::package(const QString &chosenName)
{
    return zipArchive(chosenName);
}
