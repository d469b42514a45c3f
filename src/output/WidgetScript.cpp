/*
 * Builds the script line that hands a widget to the viewer. configLine() reads the widget's data
 * files from the working folder, lets widgetObject() assemble the JSON, then escapes it for use
 * inside a page.
 */
#include "output/WidgetScript.h"

#include "output/PluginWorkspace.h"

#include <QFile>
#include <QJsonDocument>

QJsonObject WidgetScript::widgetObject(const QString &identifier, const PluginPlacement &placement, const QString &data,
                                       const QString &more, const QString &filesPath)
{
    QJsonObject widget{
        {QStringLiteral("name"), identifier},
        {QStringLiteral("left"), placement.marginLeft},
        {QStringLiteral("top"), placement.marginTop},
        {QStringLiteral("right"), placement.marginRight},
        {QStringLiteral("bottom"), placement.marginBottom},
        {QStringLiteral("alpha"), placement.alpha},
        {QStringLiteral("background"), placement.background},
        {QStringLiteral("path"), filesPath},
        {QStringLiteral("data"), data},
    };
    // Without a second text the key is absent rather than an empty string.
    if (!more.isEmpty())
        widget.insert(QStringLiteral("more"), more);
    return widget;
}

QString WidgetScript::configLine(const QString &identifier, const PluginPlacement &placement,
                                 const QString &workingFolder, const QString &filesPath)
{
    const QString dataFile = PluginWorkspace::dataFileName(identifier);
    if (dataFile.isEmpty())
        return QString();
    // An unreadable data file gives an empty line, the same answer as a widget without one.
    QFile file(workingFolder + QLatin1Char('/') + dataFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString more;
    // The second file is optional: no name, or a file that does not open, leaves `more` empty.
    if (QFile second(workingFolder + QLatin1Char('/') + PluginWorkspace::secondDataFileName(identifier));
        !PluginWorkspace::secondDataFileName(identifier).isEmpty() && second.open(QIODevice::ReadOnly))
        more = QString::fromUtf8(second.readAll());
    const QJsonObject widget = widgetObject(identifier, placement, QString::fromUtf8(file.readAll()), more, filesPath);
    // JSON is a script literal; "</" must not close the page's script element.
    QString json = QString::fromUtf8(QJsonDocument(widget).toJson(QJsonDocument::Compact));
    // In compact JSON a "<" can stand only inside a string, where "\/" reads back as "/", so the
    // data is unchanged.
    json.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
    return QStringLiteral("bookConfig.widget=") + json + QStringLiteral(";\n");
}
