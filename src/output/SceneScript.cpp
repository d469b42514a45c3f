/*
 * Reads a scene package and turns its items into one script assignment. Flash movies are counted
 * and dropped; the rest keep the loader's order, background before foreground, and become JSON
 * objects. A package that is missing, unreadable or left without items gives an empty text.
 */
#include "output/SceneScript.h"

#include "core/AppLog.h"
#include "output/SceneObject.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// The viewer's names of the places, by layout index.
const char *const kPlaces[] = {"topLeft", "topRight", "bottomLeft", "bottomRight", "scaleToFit"};
} // namespace

QString SceneScript::configLine(const QString &sceneFolder, const QString &filesPath)
{
    const QList<SceneObject> objects = SceneObject::loadSceneObjsFromPath(sceneFolder).value_or(QList<SceneObject>());
    QJsonArray items;
    int flashOnly = 0;
    for (const SceneObject &object : objects) {
        if (object.isFlashOnly()) {
            ++flashOnly;
            continue;
        }
        // Anything outside 0-4 becomes 4, so the lookup in kPlaces stays within its five entries.
        const int layout = object.layoutIndex() >= 0 && object.layoutIndex() <= SceneObject::ScaleToFit
            ? object.layoutIndex()
            : int(SceneObject::ScaleToFit);
        items.append(QJsonObject{
            {QStringLiteral("layer"), object.layerIndex() != SceneObject::Background ? QStringLiteral("foreground")
                                                                                      : QStringLiteral("background")},
            {QStringLiteral("place"), QString::fromLatin1(kPlaces[layout])},
            {QStringLiteral("url"), filesPath + QFileInfo(object.file()).fileName()},
        });
    }
    const QString name = QFileInfo(QDir::cleanPath(sceneFolder)).fileName();
    // Logged before the empty check, so a scene made only of Flash movies leaves a trace too.
    if (flashOnly > 0)
        logSave(QStringLiteral("Scene \"%1\": %2 Flash-only item(s) kept in the package, left out of the HTML5 book")
                    .arg(name)
                    .arg(flashOnly));
    if (items.isEmpty())
        return {};
    const QJsonObject scene{{QStringLiteral("name"), name}, {QStringLiteral("items"), items}};
    // JSON is a script literal; "</" must not close the page's script element.
    QString json = QString::fromUtf8(QJsonDocument(scene).toJson(QJsonDocument::Compact));
    // The escape \/ stands for a plain slash in JSON and script strings alike, so the value stays
    // the same: a</b is written a<\/b.
    json.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    return QStringLiteral("bookConfig.scene=") + json + QStringLiteral(";\n");
}
