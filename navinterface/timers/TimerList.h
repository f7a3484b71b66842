#pragma once
// One periodic source that ticks a list of clients. The library runs no
// timer of its own: whoever owns the list (a host or the socket layer) calls
// tick() from its own loop, on one thread.

#include <functional>
#include <vector>

namespace zephalnav {

class TimerList;

class TimerClient {
public:
    using Handler = std::function<void(TimerClient& sender)>;

    explicit TimerClient(Handler onTimer = {});
    ~TimerClient();
    TimerClient(const TimerClient&) = delete;
    TimerClient& operator=(const TimerClient&) = delete;

    bool enabled() const { return m_enabled; }
    // Joins the list (true) or leaves it (false) when a list is set.
    void setEnabled(bool value);
    TimerList* timerList() const { return m_list; }
    void setTimerList(TimerList* list);
    void setOnTimer(Handler handler) { m_onTimer = std::move(handler); }
    const Handler& onTimer() const { return m_onTimer; }

private:
    friend class TimerList;
    bool m_enabled = false;
    TimerList* m_list = nullptr;
    Handler m_onTimer;
};

class TimerList {
public:
    TimerList() = default;
    ~TimerList();
    TimerList(const TimerList&) = delete;
    TimerList& operator=(const TimerList&) = delete;

    void add(TimerClient* client);      // no duplicates
    void remove(TimerClient* client);
    bool contains(const TimerClient* client) const;
    std::size_t size() const { return m_clients.size(); }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool value) { m_enabled = value; }
    unsigned intervalMs() const { return m_intervalMs; }
    void setIntervalMs(unsigned value) { m_intervalMs = value; }
    void setOnTimer(std::function<void()> handler) { m_onTimer = std::move(handler); }

    // One tick: every client from the last registered to the first, then the
    // list's own handler. A client removed during the tick is skipped.
    void tick();

private:
    std::vector<TimerClient*> m_clients;
    std::function<void()> m_onTimer;
    bool m_enabled = true;
    bool m_destroying = false;
    unsigned m_intervalMs = 1000;
};

} // namespace zephalnav
