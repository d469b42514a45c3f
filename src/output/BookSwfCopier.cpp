/*
 * Puts the template's viewer movie into the output folder and, when the template names a
 * preloader, gives the book's entry name to that preloader and moves the viewer to a second name.
 */
#include "output/BookSwfCopier.h"

#include "book/FlashTemlPreloaderItem.h"
#include "book/FlashTemplate.h"
#include "output/BookFileCopy.h"
#include "output/BookFolderNames.h"

void BookSwfCopier::copyBookSwf(const FlashTemplate &flashTemplate, const QString &outputFolder)
{
    QList<FlashTemlPreloaderItem> preloaders;
    FlashTemlPreloaderItem::collectPreloaders(QString(), preloaders);
    const QString preloader = flashTemplate.valueOfProperty(QStringLiteral("tmplPreloader"), QString());
    const QString bookSwf = outputFolder + QLatin1Char('/') + BookFolderNames::viewerMovie();
    QString viewer = bookSwf;
    if (!preloader.isEmpty()) {
        // A negative index means the named preloader is not among the collected ones, so no
        // preloader is copied.
        const int index = FlashTemlPreloaderItem::preloaderNamed(preloader, preloaders);
        if (index >= 0)
            BookFileCopy::replaceFile(preloaders.at(index).prlFile(), bookSwf);
        viewer = outputFolder + QLatin1Char('/') + BookFolderNames::viewerContentMovie();
    }
    flashTemplate.copyTemplateSWFToFolder(viewer);
}
