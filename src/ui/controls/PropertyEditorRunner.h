#pragma once

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

// Runs the editor window of a template property: centres it over the window
// it edits for and runs it modally, answering its result (1 accepted, 0
// cancelled). Every editor a property opens goes through one runner, so tests
// replace the way it runs, fill the window and hand a result back without
// anyone at the screen.
class PropertyEditorRunner
{
public:
    using Run = std::function<int(QDialog &)>;

    // The window editors are centred over; not owned.
    QWidget *owner() const { return m_owner; }
    void setOwner(QWidget *owner) { m_owner = owner; }
    // Replaces QDialog::exec(); an empty function restores it.
    void setRun(Run run) { m_run = std::move(run); }

    // Centres the window over the owner's, then runs it.
    int run(QDialog &dialog) const;
    void place(QDialog &dialog) const;

private:
    QPointer<QWidget> m_owner;
    Run m_run;
};
