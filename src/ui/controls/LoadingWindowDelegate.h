#pragma once

#include <QDialog>
#include <QVariantMap>

#include <functional>

class ProgressSpinner;
class QFrame;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class WrappedMessageLine;

// The small floating window that stands over a window while long work runs
// (import, publish, copies, opening a project): a spinner or a bar, a message
// line in the larger modes, the fraction done when asked for, and a Cancel
// button when the caller can stop the work.
//
// Modes (a change takes effect at the next displayView):
//   0     spinner                      at least 320 x 40
//   1     bar                          at least 320 x 18
//   2     spinner above a message line at least 320 x 62
//   other bar above a message line     at least 320 x 68
// The window is 320 wide; it grows in height, never in width, to show the
// whole message (which wraps) and the Cancel button in a row of its own
// below the indicator, where nothing covers it.
//
// Closing the window ends a modal run with closeMode(): 0 after the user
// cancelled, 1 when it was closed otherwise (the work ended).
class LoadingWindowDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit LoadingWindowDelegate(QWidget *parent = nullptr);

    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }
    // Whether setDegreeValue shows the fraction done.
    bool isDispDegree() const { return m_isDispDegree; }
    void setIsDispDegree(bool show) { m_isDispDegree = show; }
    int closeMode() const { return m_closeMode; }

    // Rebuilds the content for the current mode, with an indeterminate
    // indicator and an empty message line, sizes the window and centres it
    // over its parent's window (or on the screen when that is not shown).
    // Does not show the window.
    void displayView();
    // The fraction done, 0 to 1. With isDispDegree() the indicator turns
    // determinate and shows it; otherwise it keeps turning and ignores it.
    void setDegreeValue(double fraction);
    // The message line's text; nothing in modes without a line.
    void setMessage(const QString &message);

    // Takes a progress request: "mode" and "degree" (the isDispDegree switch;
    // the window is laid out again when either differs or it never was),
    // "index" of "count" as the fraction done (0 without a count), "message"
    // and "title" when present. Missing mode and switch keep the current ones.
    // Does not show the window: its owner does.
    void applyProgress(const QVariantMap &request);

    // Shows a Cancel button that calls `handler` (through cancelRequested) when
    // the user cancels, by the button or by Esc. An empty handler hides the
    // button again, and Esc then does nothing: work that cannot stop keeps
    // its window.
    void setCancelHandler(std::function<void()> handler);

signals:
    // The user asked to stop the work; the window has closed with closeMode 0.
    void cancelRequested();

public slots:
    // Esc: a cancel when the caller can cancel, else nothing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cancel();
    void placeOverOwner();
    // Sizes the window to what it holds now: the width of the mode (or what
    // the controls need at least), the height the content takes at it.
    void fitToContent();
    bool isCancellable() const;

    QFrame *m_frame = nullptr;
    QVBoxLayout *m_content = nullptr;
    QProgressBar *m_bar = nullptr;
    ProgressSpinner *m_spinner = nullptr;
    WrappedMessageLine *m_message = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QMetaObject::Connection m_cancelConnection;
    int m_leastHeight = 0;
    int m_mode = 0;
    bool m_isDispDegree = false;
    int m_closeMode = 0;
};
