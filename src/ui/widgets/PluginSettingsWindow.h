#pragma once

#include "output/PluginWorkingFolderBackup.h"

#include <QDialog>

#include <memory>

class QWebEngineView;

// The settings window of one widget: its settings page from the working
// folder in a web view, with Default, Cancel and OK. OK applies (close mode
// 1); Cancel puts the working folder back as it was (0); the close box asks.
class PluginSettingsWindow : public QDialog
{
    Q_OBJECT
public:
    enum class CloseAnswer { Ask, Apply, Discard };

    PluginSettingsWindow(const QString &bundlePath, const QString &workingFolder, QWidget *parent = nullptr);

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

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString defaultsFile() const;
    QString identifier() const;
    // Hands the data file's text to the page's loadData().
    void giveDataToPage();

    QString m_bundlePath;
    QString m_workingFolder;
    std::unique_ptr<PluginWorkingFolderBackup> m_backup;
    QWebEngineView *m_view = nullptr;
    CloseAnswer m_closeAnswer = CloseAnswer::Ask;
    int m_closeMode = 0;
    bool m_closing = false;
};
