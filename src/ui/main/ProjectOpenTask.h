#pragma once

#include <QObject>
#include <QString>

#include <memory>

class BookPasswordPrompt;
class BookProject;
class QThread;

// Reads a project on a thread of its own, so that the window stays alive
// while a big book is unpacked and copied; the result comes back on the
// thread that started it. Password prompts go through the given prompt,
// which must be able to ask from the reading thread.
class ProjectOpenTask : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QString sdappPassword;
        bool isLoadProject = false;
    };

    explicit ProjectOpenTask(BookPasswordPrompt *prompt, QObject *parent = nullptr);
    ~ProjectOpenTask() override;

    // Starts reading `path`; false while an earlier open still runs.
    bool start(const QString &path, const Options &options);
    bool isRunning() const { return m_thread != nullptr; }
    // Waits for the running open (at shut-down).
    void wait();

signals:
    // `project` is null when the open failed: `reason` says why, unless the
    // user cancelled a password prompt.
    void finished(const QString &path, std::shared_ptr<BookProject> project, const QString &reason, bool cancelled);

private:
    BookPasswordPrompt *m_prompt;
    QThread *m_thread = nullptr;
};
