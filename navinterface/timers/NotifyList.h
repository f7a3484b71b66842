#pragma once
// A list of subscribers to one change. The list does not own them; a
// subscriber takes itself off before it goes away.

#include <functional>
#include <vector>

namespace zephalnav {

class NotifyList {
public:
    using Event = std::function<void(NotifyList& sender)>;

    NotifyList() = default;
    ~NotifyList();
    NotifyList(const NotifyList&) = delete;
    NotifyList& operator=(const NotifyList&) = delete;

    void add(const void* subscriber, Event event);
    void remove(const void* subscriber);
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

    // Every entry in list order, with the count taken at the start: an entry
    // added during the walk waits for the next notification.
    void notify();

private:
    struct Entry {
        const void* subscriber;
        Event event;
    };
    std::vector<Entry> m_entries;
};

} // namespace zephalnav
