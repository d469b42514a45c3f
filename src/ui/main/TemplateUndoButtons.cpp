/*
 * Offers undo and redo of template settings as two buttons with shortcuts. Each button is driven
 * by an action, so a click and its shortcut take the same path: the history makes the step and
 * returns a flag, which is passed on as a request to change the preview. The history's state
 * signal in turn enables or disables the actions, and the buttons follow.
 */
#include "ui/main/TemplateUndoButtons.h"

#include "book/TemplateSettingsHistory.h"
#include "core/AppStrings.h"
#include "ui/controls/AppIcon.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

// The buttons are made from the actions, so the actions have to be created first.
TemplateUndoButtons::TemplateUndoButtons(TemplateSettingsHistory &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
    , m_undoAction(makeAction(QStringLiteral("SorvaneAppD-UnDo"), QStringLiteral("UnDo"), QStringLiteral("undo"),
                              QKeySequence(Qt::CTRL | Qt::Key_Z)))
    , m_redoAction(makeAction(QStringLiteral("SorvaneAppD-ReDo"), QStringLiteral("ReDo"), QStringLiteral("redo"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)))
    , m_undoButton(makeButton(m_undoAction))
    , m_redoButton(makeButton(m_redoAction))
{
    connect(m_undoAction, &QAction::triggered, this, [this] {
        // A flag of 0 sends no request; any other value is passed on unchanged for the receiver to
        // interpret.
        if (const quint32 flag = m_history.onUnDoSetting())
            emit previewChangeRequested(flag);
    });
    connect(m_redoAction, &QAction::triggered, this, [this] {
        if (const quint32 flag = m_history.onReDoSetting())
            emit previewChangeRequested(flag);
    });
    connect(&m_history, &TemplateSettingsHistory::stateChanged, this, &TemplateUndoButtons::showState);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_undoButton);
    layout->addWidget(m_redoButton);
    // The signal reports only later changes, so the starting state is read once here.
    showState();
}

QAction *TemplateUndoButtons::makeAction(const QString &key, const QString &text, const QString &icon,
                                         const QKeySequence &shortcut)
{
    auto *action = new QAction(AppIcon::named(icon), loadAppString(key, text), this);
    action->setShortcut(shortcut);
    // Shows the shortcut in the platform's own notation, for example "UnDo (Ctrl+Z)" when the text
    // isn't translated.
    action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), shortcut.toString(QKeySequence::NativeText)));
    return action;
}

QToolButton *TemplateUndoButtons::makeButton(QAction *action)
{
    auto *button = new QToolButton(this);
    // The button takes its text, icon, tooltip and enabled state from the action and follows later
    // changes. It also adds the action to the button, which is what makes the shortcut work in the
    // window.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAccessibleName(action->text());
    QFont small = button->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    button->setFont(small);
    return button;
}

// Touches only the actions; a disabled one greys its button and stops its shortcut as well.
void TemplateUndoButtons::showState()
{
    m_undoAction->setEnabled(m_history.canUnDo());
    m_redoAction->setEnabled(m_history.canReDo());
}
