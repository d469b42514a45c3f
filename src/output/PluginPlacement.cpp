/*
 * Converts a widget's placement between numbers, the six-line settings file and the `PlugIn`
 * element, and works out moves and resizes. Each margin is measured inward from its own edge, so
 * the width is 100 - left - right and the height 100 - top - bottom. Moving and resizing return a
 * changed copy and leave the object as it is. Both written forms round to one decimal, so finer
 * steps do not survive saving and reading back.
 */
#include "output/PluginPlacement.h"

#include "platform/AtomicFile.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

QString decimal(double value)
{
    return QString::asprintf("%.1f", value);
}

QString percent(double value)
{
    return decimal(value) + QLatin1Char('%');
}

// "12.5%" and " 12.5 " both give 12.5; a missing attribute or text that is not a number gives 0.
double number(const QDomElement &element, const QString &name)
{
    QString text = element.attribute(name).trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    return text.toDouble();
}

} // namespace

std::optional<PluginPlacement> PluginPlacement::fromSettingsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    // The sixth line may be empty: five lines with a final "\n" split into six parts, and the
    // empty last one reads as layer 0.
    if (lines.size() < 6)
        return std::nullopt;
    PluginPlacement placement;
    placement.marginLeft = lines.at(0).trimmed().toDouble();
    placement.marginTop = lines.at(1).trimmed().toDouble();
    placement.marginRight = lines.at(2).trimmed().toDouble();
    placement.marginBottom = lines.at(3).trimmed().toDouble();
    placement.alpha = lines.at(4).trimmed().toDouble();
    // Every integer other than 0 means the background layer.
    placement.background = lines.at(5).trimmed().toInt() != 0;
    return placement;
}

PluginPlacement PluginPlacement::fromPlugInElement(const QDomElement &element)
{
    PluginPlacement placement;
    placement.marginLeft = number(element, QStringLiteral("marginLeft"));
    placement.marginTop = number(element, QStringLiteral("marginTop"));
    placement.marginRight = number(element, QStringLiteral("marginRight"));
    placement.marginBottom = number(element, QStringLiteral("marginBottom"));
    placement.alpha = number(element, QStringLiteral("alpha"));
    // Read without regard to case; a missing or different value means the foreground.
    placement.background
        = element.attribute(QStringLiteral("containerType")).toUpper() == QLatin1String("BACKGROUND");
    return placement;
}

// Each pair of opposite margins must have a sum of at least 0, since std::clamp needs its lower
// limit not to exceed the upper one.
PluginPlacement PluginPlacement::movedBy(double dx, double dy) const
{
    PluginPlacement moved = *this;
    // The shift is limited by the margin it takes from, so the size stays.
    dx = std::clamp(dx, -marginLeft, marginRight);
    dy = std::clamp(dy, -marginTop, marginBottom);
    // What one margin gains the opposite one loses. With left 10 and right 30, a dx of 50 is cut
    // to 30 and gives left 40 and right 0; a dx of -25 is cut to -10 and gives left 0 and right
    // 40. The width stays 60 in both cases.
    moved.marginLeft += dx;
    moved.marginRight -= dx;
    moved.marginTop += dy;
    moved.marginBottom -= dy;
    return moved;
}

PluginPlacement PluginPlacement::withEdgeMovedBy(Edge edge, double delta) const
{
    PluginPlacement resized = *this;
    const auto move = [delta](double &margin, double opposite) {
        // With an opposite margin of 30 the limit is 100 - 30 - 20 = 50, so a margin of 40 changed
        // by 25 stops at 50 and leaves a size of 20. When the opposite margin exceeds 80 that
        // limit would be negative; the inner maximum raises it to 0, which keeps the clamp's
        // limits in order and sets this margin to 0.
        margin = std::clamp(margin + delta, 0.0, std::max(0.0, 100 - opposite - kMinimumSize));
    };
    // A positive delta enlarges the margin and so moves the edge inward: for the right and bottom
    // edges that is to the left and up.
    switch (edge) {
    case Edge::Left:
        move(resized.marginLeft, marginRight);
        break;
    case Edge::Right:
        move(resized.marginRight, marginLeft);
        break;
    case Edge::Top:
        move(resized.marginTop, marginBottom);
        break;
    case Edge::Bottom:
        move(resized.marginBottom, marginTop);
        break;
    }
    return resized;
}

bool PluginPlacement::writeSettingsFile(const QString &path) const
{
    // fromSettingsFile() reads these by position, so the order must stay left, top, right, bottom,
    // alpha, layer. The attribute list below uses another order.
    const QStringList lines{decimal(marginLeft), decimal(marginTop),   decimal(marginRight),
                            decimal(marginBottom), decimal(alpha), QString::number(background ? 1 : 0)};
    return AtomicFile::write(path, lines.join(QLatin1Char('\n')).toUtf8());
}

PluginPlacement::Attributes PluginPlacement::plugInAttributes(const QString &name) const
{
    // The viewer reads "Background" with a capital only in that spelling.
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("alpha"), decimal(alpha)},
        {QStringLiteral("marginTop"), percent(marginTop)},
        {QStringLiteral("marginLeft"), percent(marginLeft)},
        {QStringLiteral("marginRight"), percent(marginRight)},
        {QStringLiteral("marginBottom"), percent(marginBottom)},
        {QStringLiteral("viewport"), QStringLiteral("screen")},
        {QStringLiteral("containerType"), background ? QStringLiteral("Background") : QStringLiteral("foreground")},
        {QStringLiteral("setPluginSzie"), QStringLiteral("true")},
    };
}

QDomElement PluginPlacement::plugInElement(QDomDocument &document, const QString &name) const
{
    QDomElement element = document.createElement(QStringLiteral("PlugIn"));
    for (const auto &[key, value] : plugInAttributes(name))
        element.setAttribute(key, value);
    QDomElement swf = document.createElement(QStringLiteral("Swf"));
    // As a text node the path is escaped when the document is written, so a name with "&" in it
    // stays valid XML.
    swf.appendChild(document.createTextNode(swfPathOfPlugin(name)));
    element.appendChild(swf);
    return element;
}

QString PluginPlacement::swfPathOfPlugin(const QString &name)
{
    return QStringLiteral("files/plugin/") + name + QStringLiteral("1.swf");
}

QString PluginPlacement::pluginNameOfSwfPath(const QString &swfPath)
{
    // For "files/plugin/Clock1.swf" the base name is "Clock1", and dropping its last character
    // undoes the "1" that swfPathOfPlugin() adds. An empty path stays empty.
    QString name = QFileInfo(swfPath).completeBaseName();
    name.chop(1);
    return name;
}
