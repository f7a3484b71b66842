/*
 * Calls the stored events of a list of subscribers, identified by address, and reports a list
 * destroyed while entries remain.
 */
#include "timers/NotifyList.h"

#include "core/DebugOutput.h"

namespace zephalnav {

NotifyList::~NotifyList()
{
    if (!m_entries.empty())
        debugOutput("SysDefs.TNotifyList is not empty");
}

void NotifyList::add(const void* subscriber, Event event) { m_entries.push_back({subscriber, std::move(event)}); }

void NotifyList::remove(const void* subscriber)
{
    // Takes out all entries of the subscriber, since add() accepts duplicates; erase() returns the
    // next valid iterator.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->subscriber == subscriber)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

void NotifyList::notify()
{
    const std::size_t count = m_entries.size();
    // The second bound stops the walk in time when an event shortens the list.
    for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
        // A copy: the event may remove its own entry while it runs.
        Entry entry = m_entries[i];
        if (entry.subscriber && entry.event)
            entry.event(*this);
    }
}

} // namespace zephalnav
