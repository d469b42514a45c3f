#include "output/BookSwfCopier.h"

#include "book/FlashTemlPreloaderItem.h"
#include "book/FlashTemplate.h"
#include "output/BookFileCopy.h"

void BookSwfCopier::copyBookSwf(const FlashTemplate &flashTemplate, const QString &outputFolder)
{
    QList<FlashTemlPreloaderItem> preloaders;
    FlashTemlPreloaderItem::collectPreloaders(QString(), preloaders);
    const QString preloader = flashTemplate.valueOfProperty(QStringLiteral("tmplPreloader"), QString());
    const QString bookSwf = outputFolder + QStringLiteral("/book.swf");
    QString viewer = bookSwf;
    if (!preloader.isEmpty()) {
        const int index = FlashTemlPreloaderItem::preloaderNamed(preloader, preloaders);
        if (index >= 0)
            BookFileCopy::replaceFile(preloaders.at(index).prlFile(), bookSwf);
        viewer = outputFolder + QStringLiteral("/bookContent.swf");
    }
    flashTemplate.copyTemplateSWFToFolder(viewer);
}
