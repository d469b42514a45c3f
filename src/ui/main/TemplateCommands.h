#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class SelectTemplateWindowDelegate;
class SorvaneAppDelegate;
class QWidget;

// The main window's design commands: the template and theme picker (a sheet
// whose choice is loaded into the open book), importing theme files into the
// user's themes, and exporting the book's look as a theme file with a picture
// of the preview pane.
class TemplateCommands : public QObject
{
    Q_OBJECT
public:
    explicit TemplateCommands(SorvaneAppDelegate &delegate, QObject *parent = nullptr);

    // Opens the picker as a sheet at the book's template; nothing happens in
    // the phone display mode.
    void onSelectTemplate();
    // The same, showing the online gallery tab.
    void onSelectOnlineTemplate();
    // The picker's end: code 1 loads the chosen template and theme.
    void selectTemplateSheetDidEnd(int returnCode);
    // The picker, made on first use and kept.
    SelectTemplateWindowDelegate *selectTemplateWindow();

    // Installs the chosen theme files; the closing message names any refused.
    void onImportThem();
    void onExportTheme();
    // The template's values as a settings text (".txt" added to a bare name),
    // and such a text applied to the book; both panels open in directoryForPanel().
    void onExportTmplSettings();
    void onImportTmplSettings();
    QString directoryForPanel() const;
    // Writes a picture of the preview pane (of the page strip before there is
    // a preview), at most 180 by 180, as JPEG.
    bool snapshotPreviewToFile(const QString &path) const;

    // Tests choose files without a panel.
    void setOpenChooser(std::function<QStringList()> chooser) { m_openChooser = std::move(chooser); }
    void setSaveChooser(std::function<QString()> chooser) { m_saveChooser = std::move(chooser); }

signals:
    // The user's themes changed (an import installed one).
    void themesChanged();

private:
    QStringList chooseThemeFiles();
    QString chooseExportFile();

    SorvaneAppDelegate &m_delegate;
    QPointer<SelectTemplateWindowDelegate> m_picker;
    std::function<QStringList()> m_openChooser;
    std::function<QString()> m_saveChooser;
    QString m_lastThemeFolder;
    QString m_directoryForPanel;
};
