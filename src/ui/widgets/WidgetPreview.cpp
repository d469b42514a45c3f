/*
 * Shows a widget in two steps: showWidget() stores it and starts loading the player page, and the
 * finished load hands it to the page's script.
 */
#include "ui/widgets/WidgetPreview.h"

#include "ui/widgets/ScriptLiteral.h"
#include "ui/widgets/SettingsPage.h"

#include <QUrl>

WidgetPreview::WidgetPreview(const QString &workingFolder, QWidget *parent)
    : QWebEngineView(parent)
    , m_pageFile(workingFolder + QStringLiteral("/js/preview.html"))
{
    setPage(new SettingsPage(workingFolder, this));
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadFinished, this, &WidgetPreview::onLoadFinished);
}

WidgetPreview::~WidgetPreview()
{
    *m_alive = false;
}

QString WidgetPreview::filesPath()
{
    // The player page lies in "js", one level below the working folder.
    return QStringLiteral("../");
}

void WidgetPreview::showWidget(const QJsonObject &widget)
{
    m_widget = widget;
    load(QUrl::fromLocalFile(m_pageFile));
}

void WidgetPreview::onLoadFinished(bool ok)
{
    // A load that finishes before any widget was given shows nothing.
    if (!ok || m_widget.isEmpty())
        return;
    page()->runJavaScript(QStringLiteral("typeof showWidget === 'function' ? showWidget(%1) : 0").arg(scriptLiteral(m_widget)),
                          [this, alive = m_alive](const QVariant &count) {
                              // The shared flag outlives the view, so a late answer can still test
                              // it.
                              if (*alive)
                                  emit widgetShown(count.toInt());
                          });
}
