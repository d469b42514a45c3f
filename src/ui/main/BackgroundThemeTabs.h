#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class CatalogueSettingView;
class SorvaneAppDelegate;
class TemplateCommands;

// The main window's "background" and "theme" tabs: a double click puts a
// background picture behind the book ("mainbgImgUrl", the first entry takes
// it away) or loads a theme (its template with that style). The background
// tab also takes a picture of the user's own and opens the background
// gallery; the theme tab imports theme files and opens the template picker at
// its gallery. Only the user's own entries can be removed, after a question.
// The thumbnails' tips name the book's background and theme.
class BackgroundThemeTabs : public QObject
{
    Q_OBJECT
public:
    BackgroundThemeTabs(SorvaneAppDelegate &delegate, TemplateCommands &commands, QObject *parent = nullptr);

    // Builds both panels and adds them as tabs of the main window.
    void addTabs();
    CatalogueSettingView *backgroundSettingView() const { return m_backgroundSettingView; }
    CatalogueSettingView *themeSettingView() const { return m_themeSettingView; }

    void onCustomBackground();
    // The background gallery (setting "OnlineBackgroundURL"); its Apply sets the book's background.
    void onOnlineBackgrounds();
    void onRemoveBackgrounds();
    void onRemoveThemes();
    void reloadBackgrounds();
    void reloadThemes();
    // Renews the thumbnails' tips from the book's background and theme.
    void updateTips();

    // Tests choose the custom picture without a panel.
    void setPictureChooser(std::function<QString()> chooser) { m_pictureChooser = std::move(chooser); }

private:
    void applyBackground(int index);
    void applyTheme(int index);
    void setBackground(const QString &path);
    bool confirmRemoveSelection();

    SorvaneAppDelegate &m_delegate;
    TemplateCommands &m_commands;
    CatalogueSettingView *m_backgroundSettingView = nullptr;
    CatalogueSettingView *m_themeSettingView = nullptr;
    std::function<QString()> m_pictureChooser;
};
