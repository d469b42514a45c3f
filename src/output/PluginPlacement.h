#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QDomDocument;
class QDomElement;

// Where a book's widget sits on the page: the four margins (percent of the
// page), its transparency and its layer. The widget editor keeps it in the
// six-line text file "settings.dat"; the book configuration carries it as the
// `PlugIn` element.
class PluginPlacement
{
public:
    using Attributes = QList<QPair<QString, QString>>;

    // Reads "settings.dat": UTF-8, "\r" dropped, at least six lines (left,
    // top, right, bottom, alpha, layer); later lines are ignored. Nothing
    // when the file cannot be read or has fewer lines.
    static std::optional<PluginPlacement> fromSettingsFile(const QString &path);
    // Takes the placement from a book's `PlugIn` element; missing numbers
    // count 0, a trailing "%" is ignored.
    static PluginPlacement fromPlugInElement(const QDomElement &element);

    enum class Edge { Left, Top, Right, Bottom };
    // The smallest width and height, in percent of the page, a resize leaves.
    static constexpr double kMinimumSize = 20;

    // Moved by (dx, dy) percent of the page (right and down positive): the
    // size stays and the rectangle stays on the page.
    PluginPlacement movedBy(double dx, double dy) const;
    // One edge's margin changed by `delta`, kept between the page's border
    // and kMinimumSize from the opposite edge.
    PluginPlacement withEdgeMovedBy(Edge edge, double delta) const;

    // The six lines joined by "\n", written atomically.
    bool writeSettingsFile(const QString &path) const;
    // The `PlugIn` attributes for the widget `name`, in the order the book
    // configuration writes them.
    Attributes plugInAttributes(const QString &name) const;
    // A new `PlugIn` element of `document` (not appended) with those
    // attributes and the `Swf` child naming the widget's movie in the book.
    QDomElement plugInElement(QDomDocument &document, const QString &name) const;
    // "files/plugin/<name>1.swf"; the name back from such a text (empty
    // when it does not have that form).
    static QString swfPathOfPlugin(const QString &name);
    static QString pluginNameOfSwfPath(const QString &swfPath);

    bool operator==(const PluginPlacement &) const = default;

    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;
    double alpha = 0;
    bool background = false;
};
