#pragma once

#include <QWidget>

#include <functional>

class JSWebView;
class QLabel;
class QPushButton;
class QWebEngineView;

// An online gallery in a pane: the page with its bridge, and the buttons to
// reload the page and clear the download cache. The gallery's address is the
// setting `addressKey`; while it is empty the pane says that no gallery is
// configured and loads nothing.
class GalleryPane : public QWidget
{
    Q_OBJECT
public:
    using BridgeFactory = std::function<JSWebView *(QWebEngineView *view, QObject *parent)>;
    // `itemWord` names what the gallery offers in the cache message ("templates and themes").
    GalleryPane(const QString &addressKey, const QString &itemWord, BridgeFactory factory, QWidget *parent = nullptr);
    ~GalleryPane() override;

    static QString addressOf(const QString &addressKey);
    bool isConfigured() const { return !m_address.isEmpty(); }
    // The current bridge; null while no gallery is configured.
    JSWebView *bridge() const { return m_bridge; }
    QWebEngineView *webView() const { return m_webView; }
    // Buttons the owner may add beside the pane's own.
    QPushButton *addButton(const QString &text, const QString &objectName);

    // A new bridge on the page, loading the gallery again.
    void onOnlineRefresh();
    void onClearCache();

signals:
    void bridgeChanged(JSWebView *bridge);

private:
    QString m_address;
    QString m_itemWord;
    BridgeFactory m_factory;
    QWebEngineView *m_webView = nullptr;
    JSWebView *m_bridge = nullptr;
    QWidget *m_buttons = nullptr;
};
