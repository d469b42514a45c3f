/*
 * Packs a book for a content-management system: the book is generated into a temporary folder, its
 * index page is renamed, and PublishPlugin turns the folder into the package in the output folder.
 * The output folder is only made once the book is complete, and the temporary folder is removed on
 * every way out.
 */
#include "output/FlashBookOutputPlugin.h"

#include "platform/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

FlashBookOutputPlugin::FlashBookOutputPlugin(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                                             const QString &saveToFolder, const QString &saveToFileName,
                                             PublishPlugin::System system)
    : FlashBookOutput(pageSource, flashTemplate, saveToFolder, saveToFileName)
    , m_system(system)
{
    // Drupal starts with version "7", any other system with "2.5". setOptions replaces the whole
    // set, this version included.
    m_options.version = system == PublishPlugin::Drupal ? QStringLiteral("7") : QStringLiteral("2.5");
}

QString FlashBookOutputPlugin::outputFileName() const
{
    // An empty name would leave the package without one, so a fixed name stands in.
    return PublishPlugin::publishPluginFile(saveToFolder(), saveToFileName().isEmpty() ? QStringLiteral("zidezido-plugin")
                                                                                       : saveToFileName());
}

bool FlashBookOutputPlugin::generateBook()
{
    const QString work = TempFolders::makeUnique(QStringLiteral("output/plugin-book"));
    const auto removeWork = qScopeGuard([&] {
        if (!work.isEmpty())
            TempFolders::removeMade(work);
    });
    // The path is put together before the check below, but nothing is made under it when there is
    // no work folder.
    const QString book = QDir(work).filePath(QStringLiteral("book"));
    if (work.isEmpty() || !QDir().mkpath(book)) {
        setFailureText(QStringLiteral("no work folder could be made for the package"));
        return false;
    }
    if (!generateBookIn(book))
        return false;
    // The package's own index page embeds the book page.
    if (!QFile::rename(QDir(book).filePath(QStringLiteral("index.html")), QDir(book).filePath(QStringLiteral("book.html")))) {
        setFailureText(QStringLiteral("the book page could not be named \"book.html\""));
        return false;
    }
    if (!QDir().mkpath(saveToFolder())) {
        setFailureText(QStringLiteral("cannot make the folder \"%1\"").arg(saveToFolder()));
        return false;
    }
    PublishPlugin packer;
    // The packer reads the temporary folder, so this has to finish before the guard removes it.
    if (!packer.publish(m_system, book, outputFileName(), m_options)) {
        setFailureText(packer.failureText());
        return false;
    }
    return true;
}
