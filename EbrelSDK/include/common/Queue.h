#pragma once
// Thread-safe queue handing items from producer threads to consumers.
// Items are held by value; pointer items are never freed by the queue.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <queue>

template <typename T, typename Container = std::deque<T>>
class Queue : public std::queue<T, Container> {
    using Base = std::queue<T, Container>;

public:
    Queue() = default;
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    virtual ~Queue() { clear(); }

    // Appends a copy of item, wakes every waiter and returns the count held.
    uint32_t push(const T& item)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Base::push(item);
        }
        m_signal.notify_all();
        return size();
    }

    bool tryPop(T& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Base::empty())
            return false;
        out = Base::front();
        Base::pop();
        return true;
    }

    // Copies the oldest item without removing it.
    bool front(T& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (Base::empty())
            return false;
        out = Base::front();
        return true;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        while (!Base::empty())
            Base::pop();
    }

    uint32_t size()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<uint32_t>(Base::size());
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;   // signalled by every push
};
