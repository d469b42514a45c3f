#include "output/ProjectSaveProgress.h"

#include "core/AppStrings.h"
#include "output/ConvertBookInfo.h"
#include "output/ConvertBookNotification.h"

#include <QVariantMap>

#include <algorithm>

namespace {
QString packingText()
{
    return loadAppText("ProjectSaveP-", "Packing the project file...");
}
} // namespace

ProjectSaveProgress::ProjectSaveProgress(Listener listener, const QString &taskID)
    : m_listener(std::move(listener))
    , m_taskID(taskID)
{
    if (m_listener)
        m_observer = NotificationCenter::defaultCenter().addObserver(
            ConvertBookNotification::name, nullptr, [this](const Notification &note) { onWriterStep(note.userInfo); });
}

ProjectSaveProgress::~ProjectSaveProgress()
{
    if (m_observer != 0)
        NotificationCenter::defaultCenter().removeObserver(m_observer);
}

void ProjectSaveProgress::onWriterStep(const QVariantMap &userInfo)
{
    if (userInfo.value(QStringLiteral("id")).toString() != m_taskID)
        return;
    bool isStep = false;
    const int type = userInfo.value(QStringLiteral("type")).toInt(&isStep);
    const int count = userInfo.value(QStringLiteral("count")).toInt();
    if (!isStep || !ConvertBookInfo::isStepType(type) || count <= 0)
        return;
    // A step tells that it started; a long one also how far into it it is.
    double steps = userInfo.value(QStringLiteral("index")).toDouble();
    const double total = userInfo.value(QStringLiteral("total")).toDouble();
    if (total > 0)
        steps += userInfo.value(QStringLiteral("done")).toDouble() / total - 1;
    // The writer's last step is the book written: packing comes next.
    tell(writerShare * steps / count,
         type == ConvertBookInfo::lastType ? packingText() : ConvertBookInfo::localizedStepText(type));
}

void ProjectSaveProgress::packing(double fraction)
{
    tell(writerShare + (1 - writerShare) * fraction, packingText());
}

void ProjectSaveProgress::finished()
{
    tell(1, packingText());
}

void ProjectSaveProgress::tell(double fraction, const QString &step)
{
    if (!m_listener)
        return;
    const std::lock_guard lock(m_mutex);
    // Steps of the writer's threads may come out of order: never go back.
    m_fraction = std::max(m_fraction, std::clamp(fraction, 0.0, 1.0));
    m_listener(m_fraction, step);
}
