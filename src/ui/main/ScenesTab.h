#pragma once

#include "ui/controls/PropertyEditorRunner.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class BackgroundSettingView;
class FlashScenesDelegate;
class QPushButton;
class ScenesMaker;

// The main window's scenes tab: the scene catalogue with pictures; a double
// click chooses the book's scene (None clears it), "Import Scene" installs a
// ".scp"/".zip" package and chooses it, "Customize" opens the scene maker on
// the selected scene (a shipped one is copied under "<name> New") and
// installs what it saved, and Remove deletes the user's own scenes after a
// question. The list reports double clicks and selection changes as the
// panel notifications, which the application delegate hands back to
// onSceneApplied() and onSelectionCount(). `markChanged` marks the book's
// scene changed.
class ScenesTab : public QObject
{
    Q_OBJECT
public:
    explicit ScenesTab(std::function<void()> markChanged, QObject *parent = nullptr);
    ~ScenesTab() override;

    BackgroundSettingView *view() const { return m_view; }
    QPushButton *btnCustomize() const { return m_btnCustomize; }
    // The book's scene model; the book's writers take it.
    std::shared_ptr<FlashScenesDelegate> model() const { return m_model; }
    // The scene maker's work folder; made on first use.
    QString scenesMakerWorkspace() const { return m_scenesMakerWorkspace; }

    // Rebuilds the list from disk, keeping the chosen scene by name.
    void reloadScenes();
    // The chosen entry's prepared description; none for "None".
    void applySelectedSceneXML();
    // Takes the scene chosen in a book read back (by name).
    void takeChoiceOf(const FlashScenesDelegate *loaded);

    // Panel notifications of the model.
    void onSceneApplied();
    void onSelectionCount(int removable);

    void onImportScene();
    bool importSceneFrom(const QString &path);
    void onRemoveScenes();
    // The scene gallery (setting "OnlineSceneURL"); its Apply chooses the scene.
    void onOnlineScenes();
    void onOpenScenesMaker();

    // Tests answer the open panel and run the maker without showing it.
    void setFileChooser(std::function<QString()> chooser) { m_fileChooser = std::move(chooser); }
    PropertyEditorRunner &makerRunner() { return m_makerRunner; }
    // Called with the maker before it runs (tests fill it).
    void setMakerPrepared(std::function<void(ScenesMaker &)> prepared) { m_makerPrepared = std::move(prepared); }

private:
    void chooseRow(int row);
    QList<int> selectedRows() const;
    void fillView();
    // The thumbnails' tips, as the scene model words them.
    void updateTips();

    std::function<void()> m_markChanged;
    std::shared_ptr<FlashScenesDelegate> m_model;
    BackgroundSettingView *m_view;
    QPushButton *m_btnCustomize;
    QString m_scenesMakerWorkspace;
    std::function<QString()> m_fileChooser;
    PropertyEditorRunner m_makerRunner;
    std::function<void(ScenesMaker &)> m_makerPrepared;
};
