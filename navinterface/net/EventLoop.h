#pragma once
// The exchange's own thread: polls its sockets, runs the work posted to it
// (deferred node processing, closing and freeing connections) and ticks its
// timers against an injectable clock. Everything that touches a socket runs
// here; other threads only post.
//
// One lock (m_mutex) guards the posted-work queue and the running flag;
// nothing is called while it is held.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace navnet {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::milliseconds now() const = 0;
};

class SteadyClock : public Clock {
public:
    std::chrono::milliseconds now() const override;
};

class EventLoop {
public:
    using Task = std::function<void()>;
    using FdHandler = std::function<void(short revents)>;
    using TimerId = uint32_t;

    // `clock` (not owned) decides when timers are due; a test that advances
    // a manual clock calls wake() afterwards.
    explicit EventLoop(const Clock* clock = nullptr);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    void start();
    // Runs what is queued, then ends and joins the thread.
    void stop();

    // Any thread.
    void post(Task task);
    // Runs `task` on the loop and waits for it; never from the loop itself.
    void call(const Task& task);
    void wake();
    bool inLoopThread() const { return std::this_thread::get_id() == m_threadId; }

    // Loop thread only.
    void watch(int fd, short events, FdHandler handler);
    void setEvents(int fd, short events);
    void unwatch(int fd);
    TimerId addTimer(std::chrono::milliseconds interval, Task onTick);
    void setInterval(TimerId id, std::chrono::milliseconds interval);
    void startTimer(TimerId id);
    void stopTimer(TimerId id);
    bool timerRunning(TimerId id) const;
    void removeTimer(TimerId id);

private:
    struct Watch {
        short events = 0;
        FdHandler handler;
    };
    struct Timer {
        std::chrono::milliseconds interval{1000};
        std::chrono::milliseconds due{0};
        bool running = false;
        Task onTick;
    };

    void run();
    void runTimers();
    void runPosted();
    int pollTimeout() const;

    SteadyClock m_steady;
    const Clock* m_clock;
    int m_wakeFd = -1;
    std::thread m_thread;
    std::thread::id m_threadId;

    std::mutex m_mutex;
    std::deque<Task> m_posted;
    bool m_running = false;

    std::map<int, Watch> m_watches;
    std::map<TimerId, Timer> m_timers;
    TimerId m_nextTimer = 1;
};

} // namespace navnet
