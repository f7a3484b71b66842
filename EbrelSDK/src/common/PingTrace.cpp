#include "common/PingTrace.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace pingtrace {

namespace {

const char* nameOf(Stage stage)
{
    switch (stage) {
    case Stage::Received: return "received";
    case Stage::Delivered: return "delivered";
    case Stage::Shown: return "shown";
    case Stage::Painted: return "painted";
    case Stage::Drawn: return "drawn";
    }
    return "unknown";
}

long long keyOf(double pingTime) { return std::llround(pingTime * 1e6); }

long long monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The last kKept keys seen, oldest overwritten first.
class RecentKeys {
public:
    // True when the key was not among them; it is then kept.
    bool add(long long key)
    {
        for (long long k : m_keys)
            if (k == key)
                return false;
        m_keys[m_next] = key;
        m_next = (m_next + 1) % kKept;
        return true;
    }

private:
    static constexpr std::size_t kKept = 64;
    long long m_keys[kKept] = {};
    std::size_t m_next = 0;
};

class Trace {
public:
    Trace()
    {
        const char* path = std::getenv("HALVORN_PING_TRACE");
        if (!path || !*path)
            return;
        m_file = std::fopen(path, "a");
        // Line by line: the program may end by a signal.
        if (m_file)
            std::setvbuf(m_file, nullptr, _IOLBF, 0);
    }
    bool enabled() const { return m_file != nullptr; }

    // `sonar` only for the received stage.
    void write(Stage stage, long long key, long long ns, long sonar = -1)
    {
        const long tid = static_cast<long>(syscall(SYS_gettid));
        std::lock_guard<std::mutex> lock(m_mutex);
        if (sonar >= 0)
            std::fprintf(m_file, "%s %lld %lld %ld %ld\n", nameOf(stage), key, ns, tid, sonar);
        else
            std::fprintf(m_file, "%s %lld %lld %ld\n", nameOf(stage), key, ns, tid);
    }

    // The swap side is the GUI thread's alone.
    std::vector<long long> drawn;
    // The newest pings already drawn and already shown. With more than one
    // sonar a ping may reach the screen after a newer one of another sonar,
    // so "new" is "not among the recent ones", not "newer than the last".
    RecentKeys firstDrawn;
    RecentKeys shown;

private:
    std::FILE* m_file = nullptr;
    std::mutex m_mutex;
};

// Never destroyed: a stage may be marked while the program ends.
Trace& trace()
{
    static Trace* instance = new Trace;
    return *instance;
}

} // namespace

bool enabled() { return trace().enabled(); }

void received(double pingTime, unsigned sonar)
{
    Trace& t = trace();
    if (t.enabled())
        t.write(Stage::Received, keyOf(pingTime), monotonicNs(), static_cast<long>(sonar));
}

void mark(Stage stage, double pingTime)
{
    Trace& t = trace();
    if (t.enabled())
        t.write(stage, keyOf(pingTime), monotonicNs());
}

void drawn(double pingTime)
{
    Trace& t = trace();
    if (!t.enabled() || pingTime <= 0.0)
        return;
    const long long key = keyOf(pingTime);
    for (long long k : t.drawn)
        if (k == key)
            return;
    t.drawn.push_back(key);
    if (t.firstDrawn.add(key))
        t.write(Stage::Drawn, key, monotonicNs());
}

void swapped()
{
    Trace& t = trace();
    if (!t.enabled() || t.drawn.empty())
        return;
    const long long ns = monotonicNs();
    for (long long key : t.drawn) {
        if (t.shown.add(key))
            t.write(Stage::Shown, key, ns);
        t.write(Stage::Painted, key, ns);
    }
    t.drawn.clear();
}

} // namespace pingtrace
