#pragma once

#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"

#include <QHash>
#include <QObject>

class BackupSettings;

// Undo and redo of the open book's template settings over a BackupSettings
// step list. It acts on the book template, or on the mobile template while
// the book is edited in the HTML5 display mode. Each change records a step;
// undo and redo load a recorded step back into that template. An edit after
// some undos drops the steps redo would have reached, so the history stays
// one line of edits. Each step also keeps the book's protection as it stood
// (BookSecurity::shareInstance): the protection row of the template only
// names the mode, while the writer uses the password, the pages left open
// and the readers, so undo and redo put those back with the row. Main
// thread only.
class TemplateSettingsHistory : public QObject
{
    Q_OBJECT
public:
    // The preview part to rebuild after a step was loaded: the template-property
    // files (the book writer's TemplateFilesFlag).
    static constexpr quint32 kTemplateFilesChanged = 0x8;

    // `steps` is not owned; by default the process-wide history.
    explicit TemplateSettingsHistory(QObject *parent = nullptr);
    TemplateSettingsHistory(BackupSettings &steps, QObject *parent = nullptr);

    // Neither template is owned; set null before one goes.
    FlashTemplate *desktopTemplate() const { return m_desktopTemplate; }
    void setDesktopTemplate(FlashTemplate *flashTemplate);
    FlashTemplate *mobileTemplate() const { return m_mobileTemplate; }
    void setMobileTemplate(FlashTemplate *flashTemplate);
    // A switch of the display mode starts a new history of the template now
    // edited: a step of one template must never load into the other.
    bool isHtml5Version() const { return m_isHtml5Version; }
    void setIsHtml5Version(bool isHtml5Version);
    // The template undo and redo act on now.
    FlashTemplate *currentTemplate() const;

    // Forgets every step and records the current settings as the first one
    // (a template or a book was opened).
    void resetHistory();
    // Records the current settings as a step (a value was changed). True when
    // a step was recorded; unchanged settings record nothing.
    bool onTemplateSettingsChanged();
    // Loads the step before / after the current one into the current template.
    // Answers kTemplateFilesChanged when it did (the preview must rebuild the
    // template files), 0 when there was no step or its file could not be read.
    quint32 onUnDoSetting();
    quint32 onReDoSetting();
    bool canUnDo() const;
    bool canReDo() const;

signals:
    // canUnDo() or canReDo() may have changed.
    void stateChanged();
    // A step was loaded into `flashTemplate`: views showing its values must
    // read them again.
    void settingsRestored(FlashTemplate *flashTemplate);

private:
    enum class Direction { Back, Forward };
    quint32 restore(Direction direction);
    // Keeps the shared protection for the current step and forgets those of
    // steps no longer recorded.
    void keepProtectionOfCurrentStep();
    void restoreProtectionOfCurrentStep();
    QString currentStepName() const;

    BackupSettings &m_steps;
    FlashTemplate *m_desktopTemplate = nullptr;
    FlashTemplate *m_mobileTemplate = nullptr;
    bool m_isHtml5Version = false;
    // By step file name; a step made while no protection was set keeps an open book's.
    QHash<QString, BookSecurity> m_protections;
};
