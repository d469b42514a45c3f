#pragma once

#include "book/ImportParament.h"
#include "pages/ChosenPdf.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class AppSettings;
class DragFileImport;
class QButtonGroup;
class QTimer;

namespace Ui {
class ImportWindowDelegate;
}

// The dialog in which the user picks a PDF and how it becomes book pages:
// the file (typed, browsed or dropped on the window), its password when it is
// encrypted, all pages or a range, the page engine, the quality, what is
// taken from the PDF (links, outline, search text) and what happens to wide
// pages. A preview beside the choices shows the PDF as soon as it opens.
//
// The dialog starts from the last import's choices (AppSettings). OK checks
// the file, its password and the range, keeps the choices in AppSettings and
// ends with 1; the caller then runs the import of importParament() with
// pdfPassword(). A wrong password or a range without pages gives an alert and
// leaves the dialog open. Cancel (Escape) ends with 0 and changes nothing.
//
// The password stays in memory: it is never stored, logged or written to the
// download workspace's ".info", whose "pwd" stays empty.
class ImportWindowDelegate : public QDialog
{
    Q_OBJECT
public:
    // What the user confirmed: the import's choices and the PDF's password
    // (empty when it needs none).
    struct Choice
    {
        ImportParament parament;
        QString password;
    };

    // Runs the dialog modally over `parent` with the shared settings; the
    // choice when the user confirmed it. `pdfPath`, when given, replaces the
    // last imported file; `downloadCfgWorkspace`, when given, receives ".info".
    static std::optional<Choice> run(QWidget *parent, const QString &pdfPath = QString(),
                                     const QString &downloadCfgWorkspace = QString());

    explicit ImportWindowDelegate(QWidget *parent = nullptr);
    ImportWindowDelegate(AppSettings &settings, QWidget *parent = nullptr);
    ~ImportWindowDelegate() override;

    // The path in the file field; setting it forgets the password typed for
    // the previous file.
    QString importFile() const;
    void setImportFile(const QString &path);
    // The open book's download-configuration work folder; empty for none.
    QString downloadCfgWorkspace() const { return m_downloadCfgWorkspace; }
    void setDownloadCfgWorkspace(const QString &folder) { m_downloadCfgWorkspace = folder; }

    // The choices as the controls show them.
    ImportParament importParament() const;
    // After OK: the password that unlocked the PDF, empty when it needs none.
    QString pdfPassword() const { return m_pdfPassword; }
    // 1 after OK, 0 after Cancel (or while the dialog runs).
    int closeMode() const { return m_closeMode; }

public slots:
    void accept() override;
    void reject() override;

private:
    void localiseTexts();
    // A size that shows everything at ease, within the screen.
    void fitToScreen();
    void fillControls(const ImportParament &parament);
    void connectControls();
    void onBrowseFileAction();
    void onRangeEdited(const QString &typed);
    // Reads the file with the typed password, then updates the messages,
    // the preview, the range hint and OK.
    void examineFile();
    void showFileInfo();
    void updateRangeInfo();
    void updateEnabling();
    // The password that opens the file: none when it opens without one.
    QString passwordThatOpens() const;
    // Takes the title, the keywords and the file name as the output's defaults.
    void storeOutputDefaults(const ChosenPdf &pdf) const;
    void writeWorkspaceInfo(const ImportParament &parament) const;

    AppSettings &m_settings;
    std::unique_ptr<Ui::ImportWindowDelegate> m_ui;
    QButtonGroup *m_pageRangeType;
    QButtonGroup *m_renderEngineType;
    DragFileImport *m_drop;
    // Reads the file again once typing has paused.
    QTimer *m_examine;
    ChosenPdf m_pdf;
    QString m_downloadCfgWorkspace;
    QString m_pdfPassword;
    int m_closeMode = 0;
};
