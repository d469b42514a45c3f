#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

class FlashTemplate;

// The undo and redo history of the open book's template settings. Each step
// is the template's values written as a style settings file into a private
// working folder; undo and redo answer the file to apply. A new step is
// appended after all recorded ones, also after undos. The working folder goes
// with the object. All members may be called from any thread.
class BackupSettings
{
public:
    static constexpr qsizetype maxSteps = 65536;

    static BackupSettings &shareInstance();

    BackupSettings();
    ~BackupSettings();
    BackupSettings(const BackupSettings &) = delete;
    BackupSettings &operator=(const BackupSettings &) = delete;

    // Records the template's current values as a new step; false when nothing
    // was recorded (no template, nothing changed since the last step, or no
    // file could be written).
    bool backup();
    // Records the template's values as the step after the current one: the
    // steps redo would have reached are dropped (with their files) first, so
    // undo after an edit made following some undos returns to the state the
    // edit started from. Nothing is recorded (and the redo steps stay) when
    // the values equal the current step's.
    bool backupAfterCurrent();
    // The file of the step before / after the current one, which becomes
    // current; null when there is none.
    QString undo();
    QString redo();
    bool canUnDo() const;
    bool canReDo() const;
    // Forgets the steps (their files stay until the object goes).
    void reset();

    // The template whose values are recorded; not owned: set it to null
    // before the template goes.
    FlashTemplate *flashTemplate() const;
    void setFlashTemplate(FlashTemplate *flashTemplate);
    QStringList files() const;
    int undoIndex() const;
    QString workspace() const;

private:
    enum class Compare { WithLast, WithCurrent };
    bool record(Compare compare);
    // A free file name for a step made now; null after 100 names in use.
    QString newStepName() const;
    QString pathOf(qsizetype index) const;

    mutable std::mutex m_mutex;
    FlashTemplate *m_flashTemplate = nullptr;
    QStringList m_files;
    int m_undoIndex = 0;
    const QString m_workspace;
};
