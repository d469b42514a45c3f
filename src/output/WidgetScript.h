#pragma once

#include "output/PluginPlacement.h"

#include <QJsonObject>
#include <QString>

// The line of the HTML5 viewer's configuration that plays a book's widget:
// its name, its rectangle and layer, where its files lie in the book and
// the text of its data file (and of its second file, "more", when it has one).
class WidgetScript
{
public:
    // "bookConfig.widget={...};\n"; empty when the widget has no data file
    // the viewer can play.
    static QString configLine(const QString &identifier, const PluginPlacement &placement,
                              const QString &workingFolder, const QString &filesPath);
    // The widget object of that line, from the data texts themselves (`more`
    // left out when empty).
    static QJsonObject widgetObject(const QString &identifier, const PluginPlacement &placement, const QString &data,
                                    const QString &more, const QString &filesPath);
};
