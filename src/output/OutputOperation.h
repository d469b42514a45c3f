#pragma once

#include "book/ConvertParament.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

class FlashBookOutput;

// One publish of the open book in the kind the publish dialog chose: it sets
// the writer up for the kind and the load type, runs it on the caller's
// (worker) thread and keeps how the run ended and where the result is. A
// book folder is written aside and swapped in only when whole (the writer's
// staged folder), so a cancelled or failed run leaves the earlier book as it
// was. One operation serves one run.
class OutputOperation
{
public:
    enum Status { Finished = 0, Failed = 1, Cancelled = 2, Running = 128 };
    // Load types: the order in which the viewer tries its two versions.
    enum LoadType { FlashThenHtml5 = 0, Html5ThenFlash = 1, FlashOnly = 2, Html5Only = 3 };

    explicit OutputOperation(const ConvertParament &para);

    // The kinds this program writes now; the packaged kinds (application,
    // executable, content-management packages) join as they are built.
    static bool isKindAvailable(int kind);
    // The content-management packages: zip archives whatever compressToZip says.
    static bool isPackageKind(int kind);
    // The extension of the file a publish of `kind` makes ("html", "app",
    // "exe", "zip"); "zip" for every kind when compressed.
    static QString outputExtension(int kind, bool compressToZip);

    // The names the book a finished publish of `para` wrote into `folder`
    // takes there (its index page, "files", "mobile", the viewer...), as the
    // book lists them; empty when the result is one archive or bundle.
    static QStringList publishedEntries(const ConvertParament &para, const QString &folder);

    const ConvertParament &convertPara() const { return m_para; }
    // Where the writer is made: the parameters' folder and name.
    QString writerFolder() const { return m_para.strOutputFolder(); }
    QString writerName() const { return m_para.strOutputName(); }
    // Gives the writer the index-page settings and the version choices of
    // the kind and load type; `otherScript` is the template's.
    void configureWriter(FlashBookOutput &writer, const QString &otherScript) const;

    // The run, on the calling thread. Returns whether it finished.
    bool main(FlashBookOutput &writer);
    // Any thread: stops the writer of a running run at its next step.
    void cancel();

    int status() const { return m_status; }
    // The result: the book's folder, or the archive when zipped.
    QString projectFilePath() const { return m_projectFilePath; }
    // Why a failed run wrote nothing; empty otherwise.
    QString failureText() const { return m_failureText; }
    // Some file of the executable has a name that is not plain ASCII, which
    // the book program may not find on every system.
    bool isFileInfoError() const { return m_isFileInfoError; }

private:
    ConvertParament m_para;
    std::atomic<int> m_status{Finished};
    std::atomic<bool> m_cancelled{false};
    std::mutex m_writerMutex;
    FlashBookOutput *m_writer = nullptr; // guarded by m_writerMutex, set during main()
    QString m_projectFilePath;
    QString m_failureText;
    bool m_isFileInfoError = false;
};
