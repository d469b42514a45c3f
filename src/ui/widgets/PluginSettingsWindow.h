#pragma once

#include "output/PluginPlacement.h"
#include "output/PluginStrings.h"
#include "output/PluginWorkingFolderBackup.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <memory>

class PlacementEditor;
class PluginPageHost;
class QPushButton;
class QWebEngineView;
class WidgetPreview;

// The settings window of one widget: its settings page from the working
// folder in a web view, a live preview of the widget as the book plays it,
// the placement editor (the page with the widget's rectangle, the four
// margins, transparency and layer), and Default, Cancel and OK. OK saves the
// page's data file and "settings.dat" (close mode 1); Cancel and Esc put the
// working folder back as it was (0); the close box asks. The preview follows
// the page's edits and the placement as they are made, before anything is
// saved.
class PluginSettingsWindow : public QDialog
{
    Q_OBJECT
public:
    enum class CloseAnswer { Ask, Apply, Discard };

    // `languageCode` picks the bundle's string table (English without one).
    PluginSettingsWindow(const QString &bundlePath, const QString &workingFolder, const QString &languageCode = QString(),
                         QWidget *parent = nullptr);
    ~PluginSettingsWindow() override;

    PluginPageHost *pageHost() const { return m_pageHost; }
    QWebEngineView *pageView() const { return m_view; }
    WidgetPreview *preview() const { return m_preview; }
    PlacementEditor *placementEditor() const { return m_placement; }
    QPushButton *defaultButton() const { return m_btnDefault; }

    int closeMode() const { return m_closeMode; }
    // The answer the close box gets without asking (for tests).
    void setCloseAnswer(CloseAnswer answer) { m_closeAnswer = answer; }
    void apply();
    void discard();
    // Shows the bundle's default placement; "settings.dat" takes it with the
    // next save.
    void loadDefaults();

signals:
    // The settings page finished loading (or failed to) and has its data.
    void pageLoaded();

public slots:
    // Esc: Cancel, which puts the working folder back as it was.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString identifier() const;
    QString dataFilePath(const QString &name) const;
    // "settings.dat", else the working folder's defaults, else the bundle's.
    PluginPlacement loadGlobalSettings() const;
    // The page's answer (its data file, or it and the second file) and the
    // placement, written into the working folder.
    bool saveAll(const QVariant &answer);
    bool saveAnswer(const QVariant &answer) const;
    bool saveGlobalSettings() const;
    // Hands the data file's text to the page's loadData().
    void giveDataToPage();
    // The data file's text and the second file's, as saved.
    QStringList savedTexts() const;
    // Asks the page for its data as it stands and shows it when it or the
    // placement changed since the preview last showed them.
    void onRepeatTimer();
    // Shows `texts` and the placement when they differ from what the preview
    // shows and have not changed since the last tick.
    void showWhenSettled(const QStringList &texts);
    void reloadPreview(const QStringList &texts);

    QString m_bundlePath;
    PluginStrings m_strings;
    PluginPageHost *m_pageHost = nullptr;
    QString m_workingFolder;
    std::unique_ptr<PluginWorkingFolderBackup> m_backup;
    QWebEngineView *m_view = nullptr;
    WidgetPreview *m_preview = nullptr;
    PlacementEditor *m_placement = nullptr;
    QPushButton *m_btnDefault = nullptr;
    QTimer m_repeatTimer;
    // What the preview shows: the data texts and the placement.
    QStringList m_shownTexts;
    PluginPlacement m_shownPlacement;
    // What the last tick saw.
    QStringList m_seenTexts;
    PluginPlacement m_seenPlacement;
    bool m_isChange = true;
    bool m_isPageReady = false;
    CloseAnswer m_closeAnswer = CloseAnswer::Ask;
    int m_closeMode = 0;
    bool m_closing = false;
    // False once this window goes: the pages' late answers are dropped then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
