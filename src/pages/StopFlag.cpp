/*
 * Raises the flag before calling the listener, under the same lock that guards replacing it.
 */
#include "pages/StopFlag.h"

void StopFlag::set(bool value)
{
    m_set.store(value);
    if (!value)
        return;
    std::lock_guard lock(m_mutex);
    if (m_listener)
        m_listener();
}

void StopFlag::setListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}
