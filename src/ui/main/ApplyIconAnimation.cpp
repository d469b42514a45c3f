/*
 * A repeating timer steps a frame counter and puts the matching picture on the action; stopping
 * rewinds the counter and restores the resting picture. The action is held weakly, so once it is
 * deleted a tick only moves the counter.
 */
#include "ui/main/ApplyIconAnimation.h"

#include "ui/controls/AppIcon.h"

#include <QAction>

namespace {
const QString kRestName = QStringLiteral("apply");

QIcon dimmed(const QIcon &icon)
{
    // The disabled look is stored as normal pixmaps, so an enabled action can show it.
    QIcon result;
    for (const int side : {16, 22, 24, 32, 48, 64})
        result.addPixmap(icon.pixmap(QSize(side, side), QIcon::Disabled));
    return result;
}
} // namespace

ApplyIconAnimation::ApplyIconAnimation(QAction *action, QObject *parent)
    : QObject(parent)
    , m_action(action)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ApplyIconAnimation::advance);
}

void ApplyIconAnimation::start()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void ApplyIconAnimation::stop()
{
    m_timer.stop();
    m_tag = 0;
    if (m_action)
        m_action->setIcon(AppIcon::named(kRestName));
}

QIcon ApplyIconAnimation::frameIcon(int frame)
{
    const QString name = kRestName + QString::number(frame);
    if (!AppIcon::filePath(name).isEmpty())
        return AppIcon::named(name);
    const QIcon plain = AppIcon::named(kRestName);
    return frame == frameCount ? dimmed(plain) : plain;
}

void ApplyIconAnimation::advance()
{
    // Tag 2 shows frame 3, and the next step wraps to tag 0, frame 1.
    m_tag = (m_tag + 1) % frameCount;
    if (m_action)
        m_action->setIcon(frameIcon(m_tag + 1));
}
