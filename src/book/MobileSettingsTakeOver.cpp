/*
 * Gives a mobile template its first values from the book's template. Values are taken over in two
 * passes: first through a temporary settings file for the keys both templates share, then through
 * a table that pairs differently named keys. The second pass runs later, so its values win where
 * both set the same key.
 */
#include "book/MobileSettingsTakeOver.h"

#include "book/FlashTemplate.h"
#include "core/AppLog.h"
#include "platform/TempFolders.h"

#include <QDir>

// Each row reads "mobile key=book key". The sides are separate name spaces: "enableAutoPlay" on
// the left receives the book's "autoPlayAutoStart", while on the right it feeds
// "AutoPlayButtonVisible". Row order matters where a mobile key repeats: "toolbarColor" takes
// "mainColor" first, then "barColor" replaces it if the book has that value.
QStringList MobileSettingsTakeOver::keyTable()
{
    return {
        QStringLiteral("ShareButtonVisible=socialShareButtonVisible"),
        QStringLiteral("ThumbnailsButtonVisible=enableThumbnail"),
        QStringLiteral("ZoomButtonVisible=enableZoomIn"),
        QStringLiteral("backGroundImgURL=mainbgImgUrl"),
        QStringLiteral("backGroundImgURL=innerMainbgImgUrl"),
        QStringLiteral("LinkDownColor=linkOverColor"),
        QStringLiteral("LinkAlpha=linkOverColorAlpha"),
        QStringLiteral("OpenWindow=linkOpenedWindow"),
        QStringLiteral("SearchButtonVisible=searchButtonVisible"),
        QStringLiteral("enableAutoPlay=autoPlayAutoStart"),
        QStringLiteral("HardPageEnable=isHardCover"),
        QStringLiteral("RightToLeft=isRightToLeft"),
        QStringLiteral("LeftShadowWidth=leftPageShadowWidth"),
        QStringLiteral("LeftShadowAlpha=pageShadowAlpha"),
        QStringLiteral("RightShadowWidth=rightPageShadowWidth"),
        QStringLiteral("RightShadowAlpha=pageShadowAlpha"),
        QStringLiteral("AutoPlayButtonVisible=enableAutoPlay"),
        QStringLiteral("DownloadButtonVisible=enableDownload"),
        QStringLiteral("DownloadURL=downloadURL"),
        QStringLiteral("HomeButtonVisible=homeButtonVisible"),
        QStringLiteral("HomeURL=btnHomeURL"),
        QStringLiteral("BackgroundSoundURL=bacgroundSoundURL"),
        QStringLiteral("PrintButtonVisible=enablePrint"),
        QStringLiteral("toolbarColor=mainColor"),
        QStringLiteral("toolbarColor=barColor"),
        QStringLiteral("loadingBackground=mainColor"),
        QStringLiteral("loadingBackground=barColor"),
        QStringLiteral("BackgroundSoundButtonVisible=enableFlipSound"),
        QStringLiteral("FlipSound=enableFlipSound"),
        QStringLiteral("MiniStyle=userSmallMode"),
        QStringLiteral("retainBookCenter=moveZideZidoToCenter"),
        QStringLiteral("totalPagesCaption=totalPageNumberCaptionStr"),
        QStringLiteral("pageNumberCaption=pageIndexCaptionStrs"),
    };
}

bool MobileSettingsTakeOver::checkRefreashMobileSettings(const FlashTemplate &bookTemplate,
                                                         FlashTemplate &mobileTemplate,
                                                         const QString &mobileTemplateFile)
{
    // A mobile template that already has a file path is left untouched, and false tells the caller
    // that nothing was taken over.
    if (!mobileTemplate.tmplFilePath().isEmpty())
        return false;
    mobileTemplate.setTmplFilePath(mobileTemplateFile);

    // The settings file carries every value the two templates share by key.
    const QString folder = TempFolders::makeUnique(QStringLiteral("mobile-settings"));
    // Without a working folder, or when saving fails, this pass is skipped and the table below is
    // still applied.
    if (!folder.isEmpty()) {
        const QString settingsFile = QDir(folder).filePath(FlashTemplate::styleSettingsFileName());
        if (bookTemplate.saveStyleSettingsToFile(settingsFile, false)) {
            // Problems met while loading are only logged; they do not stop the take-over or change
            // the answer.
            for (const QString &reason : mobileTemplate.loadStyleSettingsFromFile(settingsFile))
                logSave(QStringLiteral("Mobile template: %1").arg(reason));
        }
        TempFolders::removeMade(folder);
    }

    for (const QString &row : keyTable()) {
        const QStringList keys = row.split(QLatin1Char('='));
        if (keys.size() != 2)
            continue;
        const QString value = bookTemplate.valueOfProperty(keys.at(1));
        // A null value leaves the mobile template's own value in place, whereas an empty text is
        // carried over.
        if (!value.isNull())
            mobileTemplate.setValueOfProperty(keys.at(0), value);
    }
    return true;
}
