/*
 * Turns a list of recorded settings files into undo and redo for whichever template is being
 * edited. A change points the step list at that template, records a step and files a copy of the
 * shared protection under the step's name. Undo and redo move through the same list, load the file
 * it names and then put the matching protection back. The step list and the protection copies must
 * stay in line, so a reset clears both together.
 */
#include "book/TemplateSettingsHistory.h"

#include "book/BackupSettings.h"
#include "book/FlashTemplate.h"

#include <QFileInfo>

TemplateSettingsHistory::TemplateSettingsHistory(QObject *parent)
    : TemplateSettingsHistory(BackupSettings::shareInstance(), parent)
{
}

TemplateSettingsHistory::TemplateSettingsHistory(BackupSettings &steps, QObject *parent)
    : QObject(parent)
    , m_steps(steps)
{
}

void TemplateSettingsHistory::setDesktopTemplate(FlashTemplate *flashTemplate)
{
    m_desktopTemplate = flashTemplate;
}

void TemplateSettingsHistory::setMobileTemplate(FlashTemplate *flashTemplate)
{
    m_mobileTemplate = flashTemplate;
}

void TemplateSettingsHistory::setIsHtml5Version(bool isHtml5Version)
{
    if (m_isHtml5Version == isHtml5Version)
        return;
    m_isHtml5Version = isHtml5Version;
    resetHistory();
}

FlashTemplate *TemplateSettingsHistory::currentTemplate() const
{
    return m_isHtml5Version ? m_mobileTemplate : m_desktopTemplate;
}

void TemplateSettingsHistory::resetHistory()
{
    m_steps.reset();
    // The list must hold the current template before the first step is recorded, or that step
    // would describe the template edited before the switch.
    m_steps.setFlashTemplate(currentTemplate());
    m_steps.backupAfterCurrent();
    m_protections.clear();
    keepProtectionOfCurrentStep();
    emit stateChanged();
}

bool TemplateSettingsHistory::onTemplateSettingsChanged()
{
    // The template setters only store a pointer, so the step list is told of the current template
    // before each use.
    m_steps.setFlashTemplate(currentTemplate());
    const bool recorded = m_steps.backupAfterCurrent();
    if (recorded)
        keepProtectionOfCurrentStep();
    emit stateChanged();
    return recorded;
}

quint32 TemplateSettingsHistory::onUnDoSetting()
{
    return restore(Direction::Back);
}

quint32 TemplateSettingsHistory::onReDoSetting()
{
    return restore(Direction::Forward);
}

quint32 TemplateSettingsHistory::restore(Direction direction)
{
    FlashTemplate *flashTemplate = currentTemplate();
    m_steps.setFlashTemplate(flashTemplate);
    quint32 changed = 0;
    const bool possible = direction == Direction::Back ? m_steps.canUnDo() : m_steps.canReDo();
    if (flashTemplate && possible) {
        const QString file = direction == Direction::Back ? m_steps.undo() : m_steps.redo();
        if (QFileInfo(file).isFile()) {
            flashTemplate->loadStyleSettingsFromFile(file);
            // This comes after the move, because the protection is looked up by the name of the
            // step now current.
            restoreProtectionOfCurrentStep();
            changed = kTemplateFilesChanged;
        }
    }
    // Emitted once settings and protection are both in place, so a slot reads the restored state.
    if (changed)
        emit settingsRestored(flashTemplate);
    emit stateChanged();
    return changed;
}

bool TemplateSettingsHistory::canUnDo() const
{
    return m_steps.canUnDo();
}

bool TemplateSettingsHistory::canReDo() const
{
    return m_steps.canReDo();
}

QString TemplateSettingsHistory::currentStepName() const
{
    const QStringList files = m_steps.files();
    const int index = m_steps.undoIndex();
    return index >= 0 && index < files.size() ? files[index] : QString();
}

void TemplateSettingsHistory::keepProtectionOfCurrentStep()
{
    const QString step = currentStepName();
    if (step.isEmpty())
        return;
    const QStringList files = m_steps.files();
    // With steps a, b, c, undoing to a and then recording d leaves a and d, so the copies for b
    // and c go.
    m_protections.removeIf([&files](const auto &kept) { return !files.contains(kept.key()); });
    const std::shared_ptr<BookSecurity> shared = BookSecurity::shareInstance();
    m_protections.insert(step, shared ? *shared : BookSecurity());
}

void TemplateSettingsHistory::restoreProtectionOfCurrentStep()
{
    const auto kept = m_protections.constFind(currentStepName());
    const std::shared_ptr<BookSecurity> shared = BookSecurity::shareInstance();
    // Copied into the shared instance: windows and writers hold on to it.
    if (kept != m_protections.constEnd() && shared)
        *shared = *kept;
}
