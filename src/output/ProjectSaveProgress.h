#pragma once

#include "platform/NotificationCenter.h"

#include <QString>

#include <functional>
#include <mutex>

// How far the save of a project is, as one fraction that only rises: the
// writer's steps (its ConvertBookNotification of one task) make the first
// part, the packing of the archive the rest. Steps arrive on the writer's
// threads, packing on the saving one; the fraction and the step's text go to
// the listener on whichever thread told them, one at a time.
class ProjectSaveProgress
{
public:
    using Listener = std::function<void(double fraction, const QString &step)>;
    // The part of the whole that the writer's steps take; packing takes the rest.
    static constexpr double writerShare = 0.5;

    // Follows the writer running as `taskID` until destroyed.
    ProjectSaveProgress(Listener listener, const QString &taskID);
    ~ProjectSaveProgress();
    ProjectSaveProgress(const ProjectSaveProgress &) = delete;
    ProjectSaveProgress &operator=(const ProjectSaveProgress &) = delete;

    // The archive is written to `fraction` (0 to 1).
    void packing(double fraction);
    // The project file is in place.
    void finished();

private:
    void onWriterStep(const QVariantMap &userInfo);
    void tell(double fraction, const QString &step);

    Listener m_listener;
    QString m_taskID;
    std::mutex m_mutex;
    double m_fraction = 0; // guarded by m_mutex
    NotificationCenter::Token m_observer = 0;
};
