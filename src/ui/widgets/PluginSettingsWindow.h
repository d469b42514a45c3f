#pragma once

#include "output/PluginStrings.h"
#include "output/PluginWorkingFolderBackup.h"

#include <QDialog>

#include <memory>

class PluginPageHost;
class QWebEngineView;

// The settings window of one widget: its settings page from the working
// folder in a web view, with Default, Cancel and OK. OK applies (close mode
// 1); Cancel and Esc put the working folder back as it was (0); the close box asks.
class PluginSettingsWindow : public QDialog
{
    Q_OBJECT
public:
    enum class CloseAnswer { Ask, Apply, Discard };

    // `languageCode` picks the bundle's string table (English without one).
    PluginSettingsWindow(const QString &bundlePath, const QString &workingFolder, const QString &languageCode = QString(),
                         QWidget *parent = nullptr);

    PluginPageHost *pageHost() const { return m_pageHost; }
    QWebEngineView *pageView() const { return m_view; }

    int closeMode() const { return m_closeMode; }
    // The answer the close box gets without asking (for tests).
    void setCloseAnswer(CloseAnswer answer) { m_closeAnswer = answer; }
    void apply();
    void discard();
    // Puts the bundle's default placement back into the working folder.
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
    QString defaultsFile() const;
    QString identifier() const;
    bool saveAnswer(const QVariant &answer) const;
    // Hands the data file's text to the page's loadData().
    void giveDataToPage();

    QString m_bundlePath;
    PluginStrings m_strings;
    PluginPageHost *m_pageHost = nullptr;
    QString m_workingFolder;
    std::unique_ptr<PluginWorkingFolderBackup> m_backup;
    QWebEngineView *m_view = nullptr;
    CloseAnswer m_closeAnswer = CloseAnswer::Ask;
    int m_closeMode = 0;
    bool m_closing = false;
};
