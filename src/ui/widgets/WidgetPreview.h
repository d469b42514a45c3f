#pragma once

#include <QJsonObject>
#include <QWebEngineView>

#include <memory>

// The widget as a book plays it, in a web view: the book viewer's own widget
// player (the working folder's "js/preview.html") with the widget at its
// place on the viewer's area. Each widget shown loads the page afresh, so
// nothing of the last one keeps running. Links leave only for the browser.
class WidgetPreview : public QWebEngineView
{
    Q_OBJECT
public:
    WidgetPreview(const QString &workingFolder, QWidget *parent = nullptr);
    ~WidgetPreview() override;

    // `widget` is the viewer's widget object (WidgetScript::widgetObject),
    // its files' path relative to the working folder.
    void showWidget(const QJsonObject &widget);
    // The path of the working folder's files as the preview page sees them.
    static QString filesPath();

signals:
    // The preview page has the widget; `count` is how many it shows (0 when
    // its data cannot be played).
    void widgetShown(int count);

private:
    void onLoadFinished(bool ok);

    QString m_pageFile;
    QJsonObject m_widget;
    // False once this view goes: the page's late answer is dropped then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
