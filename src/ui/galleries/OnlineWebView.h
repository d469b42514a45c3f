#pragma once

#include <QDialog>

class BGWebView;
class GalleryPane;
class ItemGalleryView;
class JSWebView;
class SCWebView;

// The gallery window of backgrounds ("background") or scenes ("scene"): the
// gallery page, installed items going straight into the user's folders.
// Closes with 1 after Apply (selectedIndex() names the item in the installed
// list) and 0 otherwise.
class OnlineWebView : public QDialog
{
    Q_OBJECT
public:
    explicit OnlineWebView(const QString &windowID, QWidget *parent = nullptr);

    QString windowID() const { return m_windowID; }
    bool isSceneGallery() const;
    GalleryPane *galleryPane() const { return m_pane; }
    // The current bridge (a BGWebView or an SCWebView); null without a configured gallery.
    ItemGalleryView *itemView() const;
    BGWebView *bgView() const;
    SCWebView *scView() const;
    // The index chosen by Apply in the installed list; -1 when nothing was applied.
    int selectedIndex() const { return m_selectedIndex; }

private:
    QString m_windowID;
    GalleryPane *m_pane;
    int m_selectedIndex = -1;
};
