#pragma once

#include "ui/controls/SvPanelResult.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QFileDialog;

// The open and save panels of the window controllers. The caller fills the
// properties, names itself owner (`ower`) and calls runModel(): the panel
// opens as a window-modal sheet on the owner's window and the call returns at
// once. When the user confirms, the owner's end handler runs on a new thread
// of its own (never the main thread) with the choice as a plain value;
// cancelling, or a panel without owner, calls nothing.
//
// The end handler is endPanelSelector when set; otherwise the owner's
// endOpenPanel() or endSavePanel() when it implements SvOpenPanelOwner or
// SvSavePanelOwner; otherwise nothing runs. Handlers hand window work back
// to the main thread with queued calls (a blocking call could wait for an
// application that waits for the handler while it quits).
//
// An owner must outlive its handlers: one that can be destroyed while a
// handler may still run calls waitForEndHandlers(this) first thing in its
// destructor. The application waits for all handlers before it quits.
//
// The SvPanel object itself may go once runModel() has returned: the running
// panel keeps its own copy of the settings.
class SvPanel
{
public:
    using EndPanelSelector = std::function<void(const SvPanelResult &)>;

    SvPanel();

    bool isOpenPanel() const { return m_isOpenPanel; }
    void setIsOpenPanel(bool value) { m_isOpenPanel = value; }
    // The panel's window title.
    QString title() const { return m_title; }
    void setTitle(const QString &value) { m_title = value; }
    // The title of the confirm button.
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &value) { m_prompt = value; }
    // The label before the name field.
    QString nameFieldLabel() const { return m_nameFieldLabel; }
    void setNameFieldLabel(const QString &value) { m_nameFieldLabel = value; }
    // A line of explanation shown in the panel. Only the program's own file
    // dialog can show it, so a panel with a message never uses the desktop's.
    QString message() const { return m_message; }
    void setMessage(const QString &value) { m_message = value; }
    // The folder the panel starts in; the user's Documents folder when it is
    // unset or is no existing folder.
    QString directory() const { return m_directory; }
    void setDirectory(const QString &value) { m_directory = value; }
    // The proposed file name.
    QString nameFieldStringValue() const { return m_nameFieldStringValue; }
    void setNameFieldStringValue(const QString &value) { m_nameFieldStringValue = value; }
    // The owner: the sheet goes on its window, the end handler runs for it.
    // Not held: a destroyed owner leaves the panel without one.
    QWidget *ower() const { return m_ower; }
    void setOwer(QWidget *value) { m_ower = value; }
    // Open panel: with canChooseDirectories the user picks folders (only
    // folders are listed when canChooseFiles is off); otherwise files.
    bool canChooseFiles() const { return m_canChooseFiles; }
    void setCanChooseFiles(bool value) { m_canChooseFiles = value; }
    bool canChooseDirectories() const { return m_canChooseDirectories; }
    void setCanChooseDirectories(bool value) { m_canChooseDirectories = value; }
    // Open panel, files: several may be chosen.
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool value) { m_allowsMultipleSelection = value; }
    // Files outside the type list may be chosen too.
    bool allowsOtherFileTypes() const { return m_allowsOtherFileTypes; }
    void setAllowsOtherFileTypes(bool value) { m_allowsOtherFileTypes = value; }
    EndPanelSelector endPanelSelector() const { return m_endPanelSelector; }
    void setEndPanelSelector(EndPanelSelector value) { m_endPanelSelector = std::move(value); }

    // Allowed extensions without the dot; an empty list allows every file.
    void setTypes(const QStringList &types) { m_panelTypes = types; }
    QStringList types() const { return m_panelTypes; }
    void addType(const QString &type) { m_panelTypes.append(type); }
    void removeType(const QString &type) { m_panelTypes.removeAll(type); }

    // Opens the panel and returns it (it deletes itself once it ends).
    QFileDialog *runModel();

    // Returns once every end handler started for `owner` has finished.
    static void waitForEndHandlers(const QObject *owner);

private:
    QFileDialog *startOpenPanel();
    QFileDialog *startSavePanel();
    // The settings both kinds share; the dialog is shown by the caller.
    QFileDialog *makePanel(bool open);
    QString startFolder() const;
    // What runs on the handler thread for `result`; empty when the owner
    // takes nothing.
    static std::function<void()> endHandler(QWidget *owner, const EndPanelSelector &selector, const SvPanelResult &result);

    bool m_isOpenPanel = false;
    QString m_title;
    QString m_prompt;
    QString m_nameFieldLabel;
    QString m_message;
    QString m_directory;
    QString m_nameFieldStringValue;
    QPointer<QWidget> m_ower;
    bool m_canChooseFiles = false;
    bool m_canChooseDirectories = false;
    bool m_allowsMultipleSelection = false;
    bool m_allowsOtherFileTypes = false;
    EndPanelSelector m_endPanelSelector;
    QStringList m_panelTypes;
};
