#pragma once

#include "book/ConvertParament.h"
#include "ui/output/PublishBookWindowDelegate.h"
#include "ui/output/PublishPluginDelegate.h"

#include <QObject>
#include <QPointer>

class DesktopFileManager;
class SorvaneAppDelegate;

// The main window's Publish command: opens the publish dialog as a sheet on
// the open book, filled with the output choices of the last publish, and
// keeps the choices when the sheet ends. While a book is being written,
// quitting asks first and stops the writer.
class PublishCommand : public QObject
{
    Q_OBJECT
public:
    PublishCommand(SorvaneAppDelegate &delegate, QObject *parent = nullptr);
    ~PublishCommand() override;

    // The output choices kept in the application settings.
    static ConvertParament paramentFromSettings();
    static void storeInSettings(const ConvertParament &para);

    // Opens the dialog; nothing happens while one is open or the book has
    // no pages.
    void onConvertToZideZido();
    // Opens the website package dialog (WordPress, Joomla, Drupal) on the
    // open book; nothing happens while one is open or the book has no pages.
    void onPublishWebsitePackage();
    PublishPluginDelegate *packageDelegate() const { return m_packageDelegate; }
    // The open dialog, if any.
    PublishBookWindowDelegate *outputWindowDelegate() const { return m_outputWindowDelegate; }
    // What the report's buttons ask of the desktop; tests give a recorder.
    void setDesktop(DesktopFileManager *desktop) { m_desktop = desktop; }

signals:
    // The sheet ended with `code` (1 published, 0 cancelled).
    void publishSheetEnded(int code);

private:
    void publishSheetDidEnd(int code);
    template <class Dialog>
    void followWriting(Dialog *dialog);

    SorvaneAppDelegate &m_delegate;
    DesktopFileManager *m_desktop = nullptr;
    QPointer<PublishBookWindowDelegate> m_outputWindowDelegate;
    QPointer<PublishPluginDelegate> m_packageDelegate;
};
