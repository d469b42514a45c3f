/*
 * Carries out the main window's template and theme commands: picking a template, importing and
 * exporting theme files, and saving or loading template settings as text. Picking and loading end
 * in the app delegate, which owns the open book's template and changes it, while exports read that
 * template and write it out here. File choices come from a chooser callback when one is set and
 * from a Qt file dialog otherwise, and an empty answer counts as a cancel in both cases. The
 * template picker is built on first use and kept, so its result arrives later through its finished
 * signal instead of a return value.
 */
#include "ui/main/TemplateCommands.h"

#include "book/FlashTemplate.h"
#include "book/FlashTemplateStyle.h"
#include "core/AppStrings.h"
#include "core/ProductIdentity.h"
#include "platform/TempFolders.h"
#include "ui/controls/LogAlert.h"
#include "ui/design/SelectTemplateWindowDelegate.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QTabWidget>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>

namespace {
// The English text is both the end of the lookup key and the second argument, so rewording a
// message here also changes its key: "Export Theme" is looked up as "SorvaneAppD-Export Theme".
QString templateCommandsText(const QString &english)
{
    return loadAppString(QStringLiteral("SorvaneAppD-") + english, english);
}

// The longer side of a theme's picture in pixels; a pane of 900 x 600 gives a shot of 180 x 120.
constexpr int kShotSide = 180;
constexpr int kShotQuality = 90;

// An existing folder must be writable; a missing one is made with its parents.
bool folderTakesFiles(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir() && info.isWritable();
    // The check has a side effect: a true answer for a missing folder means that it now exists,
    // even if the export fails afterwards.
    return QDir().mkpath(folder);
}
} // namespace

TemplateCommands::TemplateCommands(SorvaneAppDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
}

SelectTemplateWindowDelegate *TemplateCommands::selectTemplateWindow()
{
    // The connection is made together with the window, so reopening the same picker never handles
    // one choice twice.
    if (!m_picker) {
        m_picker = new SelectTemplateWindowDelegate(m_delegate.mainWindow());
        m_picker->setIsModel(false);
        m_picker->setWindowModality(Qt::WindowModal);
        connect(m_picker, &QDialog::finished, this, &TemplateCommands::selectTemplateSheetDidEnd);
    }
    return m_picker;
}

void TemplateCommands::onSelectTemplate()
{
    // In phone mode the command does nothing, since the picker changes the desktop book's
    // template.
    if (m_delegate.isHtml5Version())
        return;
    SelectTemplateWindowDelegate *picker = selectTemplateWindow();
    // Set at each opening because the picker is reused and the book's template may have changed
    // since.
    picker->setDefaultTmplateName(m_delegate.flashTemplate()->tmplName());
    picker->open();
}

void TemplateCommands::onSelectOnlineTemplate()
{
    onSelectTemplate();
    // In phone mode the call above opens nothing, and a picker from an earlier use may still exist
    // hidden, so visibility is tested as well as existence.
    if (m_picker && m_picker->isVisible()) {
        if (QWidget *online = m_picker->tmplTabView()->findChild<QWidget *>(QStringLiteral("online")))
            m_picker->tmplTabView()->setCurrentWidget(online);
    }
}

void TemplateCommands::selectTemplateSheetDidEnd(int returnCode)
{
    // 1 is QDialog::Accepted; closing or cancelling the picker leaves the template alone.
    if (returnCode != 1)
        return;
    const QString shot = m_picker->selectedStyle();
    if (shot.isEmpty())
        return;
    // The choice comes back as the path of a file in the style's folder, and the template's name
    // is the folder above that: "/t/Neat/Blue/shot.png" gives the style folder "/t/Neat/Blue" and
    // the template "Neat".
    const QString styleFolder = QFileInfo(shot).path();
    const QString templateName = QFileInfo(styleFolder).dir().dirName();
    QString error;
    if (!m_delegate.switchTemplate(templateName, styleFolder, &error))
        LogAlert::showOKAlert(templateCommandsText(QStringLiteral("The template could not be loaded.")), error);
}

QStringList TemplateCommands::chooseThemeFiles()
{
    if (m_openChooser)
        return m_openChooser();
    const QString start = m_lastThemeFolder.isEmpty() ? QDir::homePath() : m_lastThemeFolder;
    const QStringList files = QFileDialog::getOpenFileNames(m_delegate.mainWindow(), templateCommandsText(QStringLiteral("Import Theme")),
                                                            start, templateCommandsText(QStringLiteral("Theme files (*.thm)")));
    // A cancelled dialog keeps the folder remembered from the last import.
    if (!files.isEmpty())
        m_lastThemeFolder = QFileInfo(files.first()).path();
    return files;
}

void TemplateCommands::onImportThem()
{
    const QStringList files = chooseThemeFiles();
    if (files.isEmpty())
        return;
    QStringList refused;
    // Each file gets its own style object, and a refused one is noted with its reason while the
    // rest still go in.
    for (const QString &file : files) {
        FlashTemplateStyle style;
        const FlashTemplateStyle::ImportResult result = style.importStyleFromFile(file);
        if (result.outcome != FlashTemplateStyle::ImportOutcome::Installed)
            refused.append(QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), result.reason));
    }
    // Sent once for the whole batch, before the message, so listeners hear of it while the alert
    // is still to come.
    emit themesChanged();
    QString message = templateCommandsText(QStringLiteral(
        "Import finished! Please view the imported themes in the templates/themes selection window."));
    if (!refused.isEmpty())
        message += QStringLiteral("\n\n") + templateCommandsText(QStringLiteral("Not imported:")) + QLatin1Char('\n') + refused.join(QLatin1Char('\n'));
    LogAlert::showOKAlert(templateCommandsText(QStringLiteral("Finished Importing")), message);
}

// Draws the pages pane into a JPEG. False when the pane gives no picture, as with an empty size,
// or when the file can't be written.
bool TemplateCommands::snapshotPreviewToFile(const QString &path) const
{
    const QImage picture = m_delegate.mainWindow()->pagesPane()->grab().toImage();
    if (picture.isNull())
        return false;
    return picture.scaled(kShotSide, kShotSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32)
        .save(path, "JPG", kShotQuality);
}

QString TemplateCommands::chooseExportFile()
{
    if (m_saveChooser)
        return m_saveChooser();
    return QFileDialog::getSaveFileName(m_delegate.mainWindow(), templateCommandsText(QStringLiteral("Export Theme")),
                                        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                        templateCommandsText(QStringLiteral("Theme files (*.thm)")));
}

void TemplateCommands::onExportTheme()
{
    FlashTemplate *flashTemplate = m_delegate.flashTemplate();
    if (!flashTemplate)
        return;
    const QString snapFolder = TempFolders::makeUnique(QStringLiteral("snap"));
    const QString shot = QDir(snapFolder).filePath(QStringLiteral("shot.jpg"));
    snapshotPreviewToFile(shot);
    // A cancel doesn't return early: it falls through to the end, where the picture's folder is
    // removed.
    QString path = chooseExportFile();
    if (!path.isEmpty()) {
        if (!folderTakesFiles(QFileInfo(path).path())) {
            LogAlert::showOKAlert(templateCommandsText(QStringLiteral("The application can't export the theme to the selected folder!")),
                                  templateCommandsText(QStringLiteral("Please try the folder \"~/Documents/\".")));
        } else {
            // Done before the style takes its name from the path, so typing "Blue" gives both the
            // file and the style name "Blue.thm". A name that already has a suffix is kept.
            if (QFileInfo(path).suffix().isEmpty())
                path += QStringLiteral(".thm");
            FlashTemplateStyle style;
            style.setFlashTmpl(flashTemplate);
            style.setStyleDesc(QString());
            style.setStyleName(QFileInfo(path).fileName());
            style.setStyleSnapShotImgFile(shot);
            style.setTemplateName(flashTemplate->tmplName());
            style.setTmplVersion(flashTemplate->tmplVersion());
            style.setAppVersion(ProductIdentity::appVersion());
            QString error;
            if (style.exportStyleToFile(path, &error))
                LogAlert::showOKAlert(templateCommandsText(QStringLiteral("Finished Exporting")),
                                      templateCommandsText(QStringLiteral("Exported the theme sucessfully!")));
            else
                LogAlert::showOKAlert(templateCommandsText(QStringLiteral("Failed to export!")),
                                      templateCommandsText(QStringLiteral("Sorry,failed to exprot the theme.")) + QLatin1Char('\n') + error);
        }
    }
    // QDir takes an empty path as the current directory, so without this test a failed makeUnique
    // could have the working directory deleted.
    if (!snapFolder.isEmpty())
        QDir(snapFolder).removeRecursively();
}

// Saving and loading settings share this folder, so a load starts where the last save went;
// Documents serves until one of them has run.
QString TemplateCommands::directoryForPanel() const
{
    return m_directoryForPanel.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                         : m_directoryForPanel;
}

void TemplateCommands::onExportTmplSettings()
{
    FlashTemplate *flashTemplate = m_delegate.flashTemplate();
    if (!flashTemplate)
        return;
    QString path = m_saveChooser ? m_saveChooser()
                                 : QFileDialog::getSaveFileName(m_delegate.mainWindow(),
                                                                templateCommandsText(QStringLiteral("Save a template setting file(*.txt)")),
                                                                directoryForPanel(), QStringLiteral("*.txt"));
    if (path.isEmpty())
        return;
    if (!folderTakesFiles(QFileInfo(path).path())) {
        LogAlert::showOKAlert(templateCommandsText(QStringLiteral("The application can't export the template's setting to the selected folder!")),
                              templateCommandsText(QStringLiteral("Please try the folder \"~/Documents/\".")));
        return;
    }
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    // Success is silent; only a failure is reported, with the path that was tried.
    if (!flashTemplate->saveStyleSettingsToFile(path, true))
        LogAlert::showOKAlert(templateCommandsText(QStringLiteral("Failed to export!")), path);
    m_directoryForPanel = QFileInfo(path).path();
}

void TemplateCommands::onImportTmplSettings()
{
    if (!m_delegate.flashTemplate())
        return;
    // The dialog's single path is wrapped in a list to match the callback's type. Only the first
    // entry is used, and value(0) gives an empty string for an empty list, so both kinds of cancel
    // end at the same test.
    const QStringList chosen = m_openChooser
        ? m_openChooser()
        : QStringList{QFileDialog::getOpenFileName(m_delegate.mainWindow(),
                                                   templateCommandsText(QStringLiteral("Load a template setting file(*.txt)")),
                                                   directoryForPanel(), QStringLiteral("*.txt"))};
    const QString path = chosen.value(0);
    if (path.isEmpty())
        return;
    m_delegate.applyTemplateSettingsText(path);
    m_directoryForPanel = QFileInfo(path).path();
}
