/*
 * Opens two window-modal dialogs on the open book, one to publish it and one for a website
 * package, and hands each a callback that makes its writer through the application delegate. Both
 * open without blocking, so QPointer members record which dialog still exists. The publish sheet
 * is filled from the settings and reports back to publishSheetDidEnd, which stores the choices,
 * lets the dialog go and queues an upload if one was asked for. followWriting ties either dialog's
 * running state to the delegate.
 */
#include "ui/main/PublishCommand.h"

#include "core/AppSettings.h"
#include "output/FlashBookOutput.h"
#include "output/OutputOperation.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MobileFilesCheck.h"
#include "ui/main/OnlineCommands.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/output/OutputReport.h"
#include "ui/output/PublishBookWindowDelegate.h"

#include <QAction>

PublishCommand::PublishCommand(SorvaneAppDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
}

PublishCommand::~PublishCommand()
{
    // For a command destroyed while its sheet is open. If the dialog has gone already, the
    // QPointer is null and the delete does nothing.
    delete m_outputWindowDelegate;
}

// The mirror of storeInSettings: a choice added to one must be added to the other, or it is lost
// between two publishes.
ConvertParament PublishCommand::paramentFromSettings()
{
    const AppSettings &settings = AppSettings::shareInstance();
    ConvertParament para;
    para.setIOutputType(settings.outputType());
    para.setStrOutputFolder(settings.lastOutputFileFolder());
    para.setStrOutputName(settings.lastOutputFileName());
    para.setStrTitle(settings.lastOutputFileTitle());
    para.setStrKeywords(settings.lastOutputKeyWords());
    para.setStrDecription(settings.lastOutputDescription());
    para.setStrScripts(settings.lastOutputAddScript());
    para.setLoadType(settings.loadType());
    para.setCompressToZip(settings.compressToZip());
    para.setIsConvertBasicHtml(settings.convertBasicHtml());
    return para;
}

void PublishCommand::storeInSettings(const ConvertParament &para)
{
    AppSettings &settings = AppSettings::shareInstance();
    settings.setOutputType(para.iOutputType());
    settings.setLastOutputFileFolder(para.strOutputFolder());
    settings.setLastOutputFileName(para.strOutputName());
    settings.setLastOutputFileTitle(para.strTitle());
    settings.setLastOutputKeyWords(para.strKeywords());
    settings.setLastOutputDescription(para.strDecription());
    settings.setLastOutputAddScript(para.strScripts());
    settings.setLoadType(para.loadType());
    settings.setCompressToZip(para.compressToZip());
    settings.setConvertBasicHtml(para.isConvertBasicHtml());
    // Saved once, after all the values have been set.
    settings.saveSettings();
}

// A template because the two dialog classes are connected through their own runningChanged signal;
// each also has to offer stopAndWait().
template <class Dialog>
void PublishCommand::followWriting(Dialog *dialog)
{
    // While the dialog writes, quitting asks first and stops the writer.
    connect(dialog, &Dialog::runningChanged, this, [this, dialog](bool running) {
        // The handler holds a plain pointer to the dialog, so it is replaced by an empty function
        // as soon as writing ends.
        m_delegate.setIsWritingBook(running);
        m_delegate.setStopBookWritingHandler(running ? std::function<void()>([dialog] { dialog->stopAndWait(); })
                                                     : std::function<void()>());
    });
}

void PublishCommand::onConvertToZideZido()
{
    // The source is tested for null before its pages are asked for, so the order of these tests
    // matters.
    if (m_outputWindowDelegate || !m_delegate.flashTemplate() || !m_delegate.flashPageSource()
        || m_delegate.flashPageSource()->pages().isEmpty())
        return;
    MainWindow *window = m_delegate.mainWindow();
    // Stays off until publishSheetDidEnd turns it on again.
    window->publishAction()->setEnabled(false);
    auto *dialog = new PublishBookWindowDelegate(
        [this](const QString &folder, const QString &name, int kind) {
            return m_delegate.makePublishWriter(folder, name, kind);
        },
        window, m_desktop);
    m_outputWindowDelegate = dialog;
    dialog->setConvertPara(paramentFromSettings());
    dialog->setUploadsAvailable(true);
    // The first callback tells whether the phone pages are out of step, the second starts the
    // check's work. Both ask the delegate for the page source when called, not now.
    dialog->setPhonePagesCheck(
        [this] { return MobileFilesCheck::isOutOfStep(*m_delegate.flashPageSource()); },
        [this] { m_delegate.mobileFilesCheck()->start(*m_delegate.flashPageSource(), *m_delegate.flashTemplate()); });
    followWriting(dialog);
    connect(dialog, &QDialog::finished, this, &PublishCommand::publishSheetDidEnd);
    dialog->setWindowModality(Qt::WindowModal);
    // Returns at once; the result arrives later through the finished signal.
    dialog->open();
}

void PublishCommand::onPublishWebsitePackage()
{
    if (m_packageDelegate || m_outputWindowDelegate || !m_delegate.flashTemplate() || !m_delegate.flashPageSource()
        || m_delegate.flashPageSource()->pages().isEmpty())
        return;
    auto *dialog = new PublishPluginDelegate(
        [this](const QString &folder, const QString &name, int kind) {
            return m_delegate.makePublishWriter(folder, name, kind);
        },
        m_delegate.mainWindow(), m_desktop);
    m_packageDelegate = dialog;
    // Closing deletes the dialog, which sets m_packageDelegate to null and lets the command open
    // another.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    followWriting(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void PublishCommand::publishSheetDidEnd(int code)
{
    PublishBookWindowDelegate *dialog = m_outputWindowDelegate;
    // Comes before the null test, so the action is usable again even if the dialog has gone.
    m_delegate.mainWindow()->publishAction()->setEnabled(true);
    if (!dialog)
        return;
    // Runs for any code, so the choices of a cancelled sheet are kept as well.
    storeInSettings(dialog->convertPara());
    // Only a sheet that ended with 1 can lead on to an upload.
    const int followUp = code == 1 ? dialog->openPanelNumber() : OutputReport::NoFollowUp;
    const QString published = dialog->projectFilePath();
    const QStringList entries = OutputOperation::publishedEntries(dialog->convertPara(), published);
    // Cleared before the signal goes out, so a slot sees no open sheet and may start a new one.
    // The dialog is still emitting finished here, hence deleteLater() and not delete.
    m_outputWindowDelegate = nullptr;
    dialog->deleteLater();
    emit publishSheetEnded(code);
    // The report's upload buttons lead on to the upload windows, once the
    // publish sheet has gone.
    if (followUp == OutputReport::OnlineUpload)
        QMetaObject::invokeMethod(m_delegate.onlineCommands(), &OnlineCommands::onUploadOnline, Qt::QueuedConnection);
    else if (followUp == OutputReport::FtpUpload)
        // The book just published goes up as it was written.
        QMetaObject::invokeMethod(
            m_delegate.onlineCommands(),
            [online = m_delegate.onlineCommands(), published, entries] {
                // Works on copies of the path and entries taken before the dialog was let go, as
                // this runs from the event loop.
                online->uploadByFtpFromFolder(published, entries);
            },
            Qt::QueuedConnection);
}
