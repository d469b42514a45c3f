#pragma once

#include <QWidget>

class QAction;
class QToolButton;
class TemplateSettingsHistory;

// The UnDo and ReDo buttons of the template settings, side by side, each with
// its picture above its title. They stand for two actions (Ctrl+Z and
// Ctrl+Shift+Z) that the main window can also put into its Edit menu; both
// are enabled only while the history has a step to go to.
class TemplateUndoButtons : public QWidget
{
    Q_OBJECT
public:
    // The history is not owned and must outlive the buttons.
    explicit TemplateUndoButtons(TemplateSettingsHistory &history, QWidget *parent = nullptr);

    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }
    QToolButton *undoButton() const { return m_undoButton; }
    QToolButton *redoButton() const { return m_redoButton; }

signals:
    // An undo or redo loaded settings: the preview must rebuild the parts in
    // `previewChangeFlag` (the template files).
    void previewChangeRequested(quint32 previewChangeFlag);

private:
    QAction *makeAction(const QString &key, const QString &text, const QString &icon, const QKeySequence &shortcut);
    QToolButton *makeButton(QAction *action);
    void showState();

    TemplateSettingsHistory &m_history;
    QAction *m_undoAction;
    QAction *m_redoAction;
    QToolButton *m_undoButton;
    QToolButton *m_redoButton;
};
