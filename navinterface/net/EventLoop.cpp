/*
 * Runs one thread that sleeps in poll() until a socket is ready, a timer is due or wake() writes
 * to the eventfd. Each turn serves the ready sockets, then the due timers, then the posted tasks.
 * Posted work and the running flag are shared between threads under m_mutex, while the watches and
 * timers have no lock and belong to the loop thread. Callbacks may change watches and timers while
 * they run, so the code looks entries up again and calls copies of the handlers.
 */
#include "EventLoop.h"

#include <future>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace navnet {

std::chrono::milliseconds SteadyClock::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

EventLoop::EventLoop(const Clock* clock) : m_clock(clock ? clock : &m_steady)
{
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0)
        throw std::runtime_error("eventfd failed");
}

EventLoop::~EventLoop()
{
    stop();
    close(m_wakeFd);
}

void EventLoop::start()
{
    // run() takes this lock before anything else, so m_threadId is set before the first task can
    // ask inLoopThread(). A thread that was not joined yet blocks a new start.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running || m_thread.joinable())
        return;
    m_running = true;
    m_thread = std::thread([this] { run(); });
    m_threadId = m_thread.get_id();
}

void EventLoop::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    // Without this, a loop asleep in poll() would notice the cleared flag only at its next
    // timeout.
    wake();
    // A task on the loop may call stop() as well; a thread cannot join itself, so the join is then
    // left to a later call from another thread.
    if (m_thread.joinable() && !inLoopThread())
        m_thread.join();
}

void EventLoop::post(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(std::move(task));
    }
    wake();
}

void EventLoop::call(const Task& task)
{
    // Posting and then waiting here would block the very thread that has to run the task.
    if (inLoopThread()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    // Capturing locals by reference works because this function does not return before the task
    // has run.
    post([&] {
        task();
        done.set_value();
    });
    finished.wait();
}

void EventLoop::wake()
{
    // The eventfd adds up its writes, so several wakes before the next poll are cleared by a
    // single read.
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(m_wakeFd, &one, sizeof one);
}

void EventLoop::watch(int fd, short events, FdHandler handler)
{
    m_watches[fd] = Watch{events, std::move(handler)};
}

void EventLoop::setEvents(int fd, short events)
{
    auto found = m_watches.find(fd);
    if (found != m_watches.end())
        found->second.events = events;
}

void EventLoop::unwatch(int fd) { m_watches.erase(fd); }

EventLoop::TimerId EventLoop::addTimer(std::chrono::milliseconds interval, Task onTick)
{
    const TimerId id = m_nextTimer++;
    m_timers[id] = Timer{interval, std::chrono::milliseconds(0), false, std::move(onTick)};
    return id;
}

void EventLoop::setInterval(TimerId id, std::chrono::milliseconds interval)
{
    auto found = m_timers.find(id);
    // An interval of 0 would never move the due time forward in runTimers(). A running timer keeps
    // its present due time, and the new interval counts from the tick after it.
    if (found != m_timers.end())
        found->second.interval = std::max(interval, std::chrono::milliseconds(1));
}

void EventLoop::startTimer(TimerId id)
{
    auto found = m_timers.find(id);
    // Starting a running timer again does not push its due time back.
    if (found == m_timers.end() || found->second.running)
        return;
    found->second.running = true;
    found->second.due = m_clock->now() + found->second.interval;
}

void EventLoop::stopTimer(TimerId id)
{
    auto found = m_timers.find(id);
    if (found != m_timers.end())
        found->second.running = false;
}

bool EventLoop::timerRunning(TimerId id) const
{
    auto found = m_timers.find(id);
    return found != m_timers.end() && found->second.running;
}

void EventLoop::removeTimer(TimerId id) { m_timers.erase(id); }

int EventLoop::pollTimeout() const
{
    // The clock may be a test's manual one: never sleep past a second, and
    // a due timer means no sleep at all.
    int timeout = 1000;
    const auto now = m_clock->now();
    for (const auto& [id, timer] : m_timers) {
        if (!timer.running)
            continue;
        const auto left = timer.due - now;
        // An overdue timer has negative time left, which is raised to 0; one due in 250 ms
        // shortens the sleep to 250.
        timeout = std::min<int>(timeout, int(std::max<std::chrono::milliseconds::rep>(0, left.count())));
    }
    return timeout;
}

void EventLoop::runTimers()
{
    const auto now = m_clock->now();
    // Ticks may add or remove timers, so the ids are copied first and each is looked up again. A
    // timer added by a tick waits for the next turn.
    std::vector<TimerId> ids;
    for (const auto& [id, timer] : m_timers)
        ids.push_back(id);
    // A clock that jumped ahead gives every tick it passed, as a platform
    // timer with a backlog would.
    for (int round = 0; round < 64; ++round) {
        bool any = false;
        for (TimerId id : ids) {
            auto found = m_timers.find(id);
            if (found == m_timers.end() || !found->second.running || found->second.due > now)
                continue;
            // Counted from the old due time, not from now, so late ticks do not drift. With
            // interval 10, due 100 and now 135, it ticks for 100, 110, 120 and 130 and ends due at
            // 140. What is left after 64 rounds is still due, so the next poll does not sleep.
            found->second.due += found->second.interval;
            any = true;
            // A copy, since the tick may remove its own timer and with it the stored function.
            Task tick = found->second.onTick;
            if (tick)
                tick();
        }
        if (!any)
            break;
    }
}

void EventLoop::runPosted()
{
    // Only what was queued before: work that posts itself again waits for
    // the next poll, so sockets are served between its turns.
    std::deque<Task> batch;
    {
        // Swapping under the lock and running outside it lets a task call post() without deadlock.
        // The tasks, and what they captured, are destroyed when the batch goes out of scope.
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_posted);
    }
    for (auto& task : batch)
        task();
}

void EventLoop::run()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // After stop() the loop goes on until the queue is empty, including tasks that were
            // posted by the last ones.
            if (!m_running && m_posted.empty())
                break;
        }
        std::vector<pollfd> fds;
        fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
        for (const auto& [fd, watch] : m_watches)
            fds.push_back(pollfd{fd, watch.events, 0});
        const int ready = poll(fds.data(), fds.size(), pollTimeout());
        if (ready > 0) {
            if (fds[0].revents & POLLIN) {
                uint64_t count;
                [[maybe_unused]] ssize_t got = read(m_wakeFd, &count, sizeof count);
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                // A handler served earlier in this pass may have unwatched this descriptor.
                auto found = m_watches.find(fds[i].fd);
                if (found == m_watches.end())
                    continue;
                // A copy, so that the handler can unwatch its own descriptor while it runs.
                FdHandler handler = found->second.handler;
                handler(fds[i].revents);
            }
        }
        runTimers();
        runPosted();
    }
}

} // namespace navnet
