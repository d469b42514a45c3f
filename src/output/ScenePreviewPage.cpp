/*
 * Fills the scene maker's page by switching slots on: html first hides all ten combinations of
 * place and layer, then each item shows its own slot and gives it a source, under the key slotKey
 * builds. The picture for the package is made separately by writeShot.
 */
#include "output/ScenePreviewPage.h"

#include "core/TextTemplate.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QUrl>

namespace {
const char *const kPlaceKeys[] = {"topLeft", "topRight", "bottomLeft", "bottomRight", "scaleToFix"};
const QString kHidden = QStringLiteral("display:none");
} // namespace

QString ScenePreviewPage::templateForHtml()
{
    QFile file(AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/sceneMaker.html")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString ScenePreviewPage::slotKey(const SceneObject &object)
{
    // Indexes outside 0-3 fall to the last key, which keeps the array access in range; layout 1 on
    // layer 1 gives topRightF.
    const int layout = object.layoutIndex() >= 0 && object.layoutIndex() < SceneObject::ScaleToFit
        ? object.layoutIndex()
        : int(SceneObject::ScaleToFit);
    return QString::fromLatin1(kPlaceKeys[layout])
        + (object.layerIndex() != SceneObject::Background ? QLatin1Char('F') : QLatin1Char('B'));
}

QString ScenePreviewPage::html(const QString &pageTemplate, const QList<SceneObject> &objects)
{
    TextTemplate page(pageTemplate);
    for (const char *place : kPlaceKeys) {
        page.setItem(QString::fromLatin1(place) + QStringLiteral("B.style"), kHidden);
        page.setItem(QString::fromLatin1(place) + QStringLiteral("F.style"), kHidden);
    }
    for (const SceneObject &object : objects) {
        const QString key = slotKey(object);
        // The empty style replaces the display:none set above, so this slot becomes visible.
        page.setItem(key + QStringLiteral(".style"), QString());
        // The address goes into an attribute: encoded, it can hold no quote.
        page.setItem(key + QStringLiteral(".src"),
                     QString::fromLatin1(QUrl::fromLocalFile(object.file()).toEncoded()));
    }
    return page.parse();
}

bool ScenePreviewPage::writeShot(const QImage &picture, const QString &folder)
{
    if (picture.isNull())
        return false;
    // The longer side becomes kShotSide; a thin picture keeps at least a pixel.
    QSize size = picture.size().scaled(kShotSide, kShotSide, Qt::KeepAspectRatio);
    // 1600x800 becomes 180x90, while 2000x5 would become 180x0 and is raised to 180x1. Small
    // pictures are enlarged: 90x45 also gives 180x90.
    size = size.expandedTo(QSize(1, 1));
    const QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency, so the picture is made opaque before it is saved.
    return scaled.convertToFormat(QImage::Format_RGB32).save(folder + QStringLiteral("/shot.jpg"), "JPG", 97);
}
