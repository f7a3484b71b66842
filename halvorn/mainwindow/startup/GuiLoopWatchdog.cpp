#include "mainwindow/startup/GuiLoopWatchdog.h"

#include "mainwindow/startup/RunningStackSample.h"
#include "mainwindow/startup/SleepingCall.h"
#include "mainwindow/startup/ThreadStackSample.h"
#include "mainwindow/startup/WaitKind.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace startup {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

constexpr long kRunning = -3;      // on a processor
constexpr long kNotInCall = -1;    // off a processor but not in a system call (preempted)
constexpr long kUnreadable = -4;
// Blocked waits other than the program's own whose place on the GUI thread's
// stack is logged (every one is sampled, to tell whose it was).
constexpr int kLoggedStacks = 20;

// The system call a thread of this process sleeps in, from its proc entry.
long sleepingIn(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return kUnreadable;
    char text[32] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return kUnreadable;
    if (std::strncmp(text, "running", 7) == 0)
        return kRunning;
    char* end = nullptr;
    const long call = std::strtol(text, &end, 10);
    return end == text ? kUnreadable : call;
}

// The event loop's own waits: sleeping there is the loop being idle.
bool isEventLoopWait(long call)
{
    switch (call) {
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
    case SYS_ppoll:
    case SYS_pselect6:
    case SYS_epoll_pwait:
        return true;
    default:
        return false;
    }
}

// Whether a thread sleeps and how often it has been switched off a
// processor, from its proc entry: a thread seen asleep twice with no switch
// in between slept all the while, in one sleep.
struct Sleeper {
    bool readable = false;
    bool asleep = false;
    unsigned long long switches = 0;
};

unsigned long long numberAfter(const char* text, const char* label)
{
    const char* at = std::strstr(text, label);
    return at ? std::strtoull(at + std::strlen(label), nullptr, 10) : 0;
}

Sleeper sleeperFrom(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[4096] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    const char* state = got > 0 ? std::strstr(text, "\nState:") : nullptr;
    if (!state || !std::strstr(text, "nonvoluntary_ctxt_switches:"))
        return {};
    state += std::strlen("\nState:");
    while (*state == ' ' || *state == '\t')
        ++state;
    Sleeper sleeper;
    sleeper.readable = true;
    sleeper.asleep = *state == 'S' || *state == 'D';
    sleeper.switches = numberAfter(text, "\nvoluntary_ctxt_switches:") + numberAfter(text, "nonvoluntary_ctxt_switches:");
    return sleeper;
}

// The thread's scheduling times from its proc entry: nanoseconds run on a
// processor and nanoseconds spent ready to run, waiting for one; 0 when unreadable.
struct SchedTimes {
    unsigned long long run = 0;
    unsigned long long waiting = 0;
};

SchedTimes schedTimes(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[128] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return {};
    SchedTimes times;
    char* end = nullptr;
    times.run = std::strtoull(text, &end, 10);
    times.waiting = std::strtoull(end, nullptr, 10);
    return times;
}

// How long a sample waits for the sampled thread to answer: longer than a
// time slice it may wait for a processor on a loaded machine.
constexpr std::chrono::microseconds kStackAnswer { 20000 };

std::optional<long> positiveNumber(const QByteArray& text)
{
    bool ok = false;
    const long value = text.trimmed().toLong(&ok);
    return ok && value > 0 ? std::optional<long>(value) : std::nullopt;
}

} // namespace

std::string describe(const BlockedWait& wait)
{
    std::string text = std::to_string(wait.length.count()) + " ms " + phraseOf(wait.kind) + " " + wait.call;
    if (!wait.on.empty())
        text += " on " + wait.on;
    if (!wait.where.empty())
        text += "; code addresses on its stack: " + wait.where;
    return text;
}

std::string describe(const WorkStretch& stretch)
{
    std::string text = std::to_string(stretch.length.count()) + " ms before its event loop answered (" +
                       std::to_string(stretch.onProcessor.count()) + " ms on a processor, " +
                       std::to_string(stretch.waitingForProcessor.count()) + " ms waiting for one)";
    if (!stretch.stack.empty())
        text += "; the stack seen longest (" + std::to_string(stretch.stackSamples) + " of " +
                std::to_string(stretch.samples) + " samples): " + stretch.stack;
    return text;
}

GuiLoopWatchdog::GuiLoopWatchdog(GuiWatchLimits limits, QObject* parent, std::function<bool()> waitsCount)
    : QObject(parent)
    , m_limits(limits)
    , m_waitsCount(std::move(waitsCount))
    , m_guiThread(static_cast<pid_t>(::syscall(SYS_gettid)))
{
    m_thread = std::thread([this] { watch(); });
}

GuiLoopWatchdog::~GuiLoopWatchdog() { stop(); }

void GuiLoopWatchdog::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_limits.logged)
        logSummary("at the end", report());
}

std::optional<GuiWatchLimits> GuiLoopWatchdog::limitsFromEnvironment()
{
    const QByteArray value = qgetenv("HALVORN_GUI_WATCHDOG");
    if (value.isEmpty())
        return std::nullopt;
    const QList<QByteArray> parts = value.split(',');
    GuiWatchLimits limits;
    const auto period = positiveNumber(parts.front());
    if (!period || *period > 60000)
        return std::nullopt;
    limits.probePeriod = milliseconds(*period);
    if (parts.size() > 1) {
        const auto stall = positiveNumber(parts.at(1));
        if (!stall || *stall > 600000)
            return std::nullopt;
        limits.stall = milliseconds(*stall);
    }
    if (parts.size() > 2) {
        const auto stretch = positiveNumber(parts.at(2));
        if (!stretch || *stretch > 600000)
            return std::nullopt;
        limits.workStretch = milliseconds(*stretch);
    }
    return limits;
}

GuiWatchReport GuiLoopWatchdog::report() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_report;
}

bool GuiLoopWatchdog::event(QEvent* event)
{
    if (event->type() != kProbeEvent)
        return QObject::event(event);
    milliseconds answer {};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        answer = duration_cast<milliseconds>(Clock::now() - m_probeSent);
        m_probeOutstanding = false;
        ++m_report.probesAnswered;
        m_lastAnswer = answer;
        m_report.longestAnswer = std::max(m_report.longestAnswer, answer);
        if (answer > m_limits.stall)
            ++m_report.stalls;
    }
    if (answer > m_limits.stall && m_limits.logged) {
        SYS_LOG(warning) << "GUI event loop stalled: a probe was answered after " << answer.count() << " ms";
    }
    return true;
}

void GuiLoopWatchdog::watch()
{
    const std::string taskFolder = "/proc/self/task/" + std::to_string(m_guiThread);
    const std::string syscallFile = taskFolder + "/syscall";
    const std::string statusFile = taskFolder + "/status";
    auto nextProbe = Clock::now();
    auto nextSummary = Clock::now() + m_limits.summaryEvery;
    long blockedCall = kRunning;
    unsigned long long blockedSwitches = 0;   // the GUI thread's switch count through the current blocked wait
    Clock::time_point blockedSince, blockedSeen;
    bool toldUnanswered = false;
    milliseconds intervalLongest {};
    uint64_t answeredBefore = 0;
    bool unreadableTold = false;
    int logged = 0;   // blocked waits logged with their stack
    std::string where;   // the current blocked wait's stack sample, once taken
    std::optional<SleepingCall> sleepingOn;   // what the current blocked wait is on, once read

    // The current stretch: a probe not answered for half the work-stretch
    // limit or more, the GUI thread's stack sampled while it runs, told once
    // the probe is answered later than the limit.
    const std::string schedstatFile = taskFolder + "/schedstat";
    const bool watchStretches = m_limits.workStretch.count() > 0;
    std::optional<RunningStackSampler> sampler;
    if (watchStretches)
        sampler.emplace(m_guiThread);
    bool stretching = false;
    std::uint64_t stretchAnswersBefore = 0;   // probes answered when the stretch began
    SchedTimes atProbe;                       // the GUI thread's times when the probe was posted
    SchedTimes stretchStart;
    std::map<std::string, std::pair<int, std::vector<std::uintptr_t>>> stacks;   // by the program's frames
    int stackSamples = 0;

    const auto endStretch = [&](milliseconds length) {
        if (stretching && length > m_limits.workStretch) {
            WorkStretch stretch;
            stretch.length = length;
            const SchedTimes now = schedTimes(schedstatFile);
            stretch.onProcessor = milliseconds((now.run - stretchStart.run) / 1000000);
            stretch.waitingForProcessor = milliseconds((now.waiting - stretchStart.waiting) / 1000000);
            stretch.samples = stackSamples;
            const auto longest = std::max_element(stacks.begin(), stacks.end(), [](const auto& a, const auto& b) {
                return a.second.first < b.second.first;
            });
            if (longest != stacks.end()) {
                // Where it was (the innermost frames of one such sample), then the program's own frames.
                const std::vector<std::uintptr_t>& sample = longest->second.second;
                const std::vector<std::uintptr_t> innermost(sample.begin(),
                                                            sample.begin() + std::min<std::ptrdiff_t>(4, sample.size()));
                const std::string own = programFrames(sample);
                stretch.stack = own.empty() ? nameAddresses(sample, 16) : nameAddresses(innermost) + " ... " + own;
                stretch.stackSamples = longest->second.first;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_report.workStretches.push_back(stretch);
            }
            if (m_limits.logged) {
                SYS_LOG(warning) << "GUI thread stretch of work: " << describe(stretch);
            }
        }
        stretching = false;
        stacks.clear();
        stackSamples = 0;
    };

    const auto endBlocked = [&] {
        const auto length = duration_cast<milliseconds>(blockedSeen - blockedSince);
        if (blockedCall >= 0 && length > m_limits.blocking) {
            const SleepingCall on = sleepingOn.value_or(SleepingCall {});
            const WaitKind kind = kindOfWait(blockedCall, on, where);
            // The program's own waits always come with their stack: they are to be mended.
            const bool logStack = !where.empty() && (isFault(kind) || logged < kLoggedStacks);
            if (logStack && !isFault(kind))
                ++logged;
            const BlockedWait wait {systemCallName(blockedCall), length, logStack ? where : std::string(), on.on,
                                    on.disk, kind == WaitKind::rasteriser, kind};
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_report.blockedWaits.push_back(wait);
            }
            if (m_limits.logged) {
                SYS_LOG(error) << "GUI thread blocked " << describe(wait);
            }
        }
        blockedCall = kRunning;
        where.clear();
        sleepingOn.reset();
    };

    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_wake.wait_for(lock, m_limits.sampling, [this] { return m_stopping; })) {
        const auto now = Clock::now();
        bool post = false;
        milliseconds unanswered {};
        if (m_probeOutstanding) {
            unanswered = duration_cast<milliseconds>(now - m_probeSent);
            intervalLongest = std::max(intervalLongest, unanswered);
        } else if (now >= nextProbe) {
            m_probeOutstanding = true;
            m_probeSent = now;
            nextProbe = now + m_limits.probePeriod;
            toldUnanswered = false;
            post = true;
        }
        const std::uint64_t answered = m_report.probesAnswered;
        const milliseconds lastAnswer = m_lastAnswer;
        GuiWatchReport summary;
        const bool summaryDue = now >= nextSummary;
        if (summaryDue)
            summary = m_report;
        lock.unlock();

        if (post) {
            if (watchStretches)
                atProbe = schedTimes(schedstatFile);
            QCoreApplication::postEvent(this, new QEvent(kProbeEvent), Qt::HighEventPriority);
        }
        if (unanswered > m_limits.stall && !toldUnanswered && m_limits.logged) {
            toldUnanswered = true;
            SYS_LOG(warning) << "GUI event loop has not answered a probe for " << unanswered.count() << " ms";
        }

        // Asleep at both reads of its state with no switch between them: the
        // thread slept in the call read between them, and whether its waits
        // count, read while it slept, held for that sleep.
        const Sleeper before = sleeperFrom(statusFile);
        const auto asleepSince = Clock::now();
        const long call = sleepingIn(syscallFile);
        const bool counts = !m_waitsCount || m_waitsCount();
        const auto asleepUntil = Clock::now();
        const Sleeper after = sleeperFrom(statusFile);
        if ((call == kUnreadable || !before.readable) && !unreadableTold) {
            unreadableTold = true;
            if (m_limits.logged) {
                SYS_LOG(warning) << "GUI watchdog cannot read " << taskFolder << ": blocked waits go unseen";
            }
        }
        const bool oneSleep = before.readable && after.readable && before.asleep && after.asleep &&
                              before.switches == after.switches;
        if (watchStretches) {
            if (stretching && answered > stretchAnswersBefore) {
                endStretch(lastAnswer);
            } else if (!stretching && unanswered >= m_limits.workStretch / 2) {
                stretching = true;
                stretchAnswersBefore = answered;
                stretchStart = atProbe;
            }
            // Sampled while the probe waits and the thread runs: short waits cost nothing.
            if (stretching && call == kRunning) {
                const std::vector<std::uintptr_t> stack = sampler->sample(kStackAnswer);
                if (!stack.empty()) {
                    // Samples are told apart by the program's code they were in, or else by where they were.
                    std::string key = programFrames(stack);
                    if (key.empty())
                        key = nameAddresses(stack, 12);
                    auto& seen = stacks[key];
                    if (seen.first++ == 0)
                        seen.second = stack;
                    ++stackSamples;
                }
            }
        }
        const bool blocked = call >= 0 && !isEventLoopWait(call) && oneSleep && counts;
        if (blocked && call == blockedCall && after.switches == blockedSwitches) {
            blockedSeen = asleepUntil;
            // Read half-way to the limit: a wait that ends just past it has
            // then been seen still in its call, with its stack to tell whose it was.
            const bool halfway = blockedSeen - blockedSince > m_limits.blocking / 2;
            if (halfway && (!sleepingOn || where.empty())) {
                sleepingOn = describeSleepingCall(m_guiThread, call);
                where = threadStackSample(m_guiThread, 24);
                // Read in the same sleep, or taken again at the next look.
                const Sleeper still = sleeperFrom(statusFile);
                if (!still.asleep || still.switches != blockedSwitches) {
                    sleepingOn.reset();
                    where.clear();
                }
            }
        } else {
            endBlocked();
            if (blocked) {
                blockedCall = call;
                blockedSwitches = after.switches;
                blockedSince = asleepSince;
                blockedSeen = asleepUntil;
            }
        }

        if (summaryDue) {
            nextSummary = now + m_limits.summaryEvery;
            if (m_limits.logged) {
                SYS_LOG(info) << "GUI watchdog: " << summary.probesAnswered - answeredBefore << " probes answered in "
                          << m_limits.summaryEvery.count() << " s, longest wait for an answer "
                          << intervalLongest.count() << " ms; " << summary.stalls << " stalls and "
                          << summary.blockedWaits.size() << " blocked waits so far"
                          << (watchStretches ? "; " + std::to_string(summary.workStretches.size()) +
                                                   " stretches of work over " +
                                                   std::to_string(m_limits.workStretch.count()) + " ms"
                                             : std::string());
            }
            answeredBefore = summary.probesAnswered;
            intervalLongest = milliseconds(0);
        }
        lock.lock();
    }
    lock.unlock();
    endBlocked();
}

void GuiLoopWatchdog::logSummary(const char* what, const GuiWatchReport& report)
{
    milliseconds longestBlocked {}, longestOnDisk {}, longestFault {};
    std::size_t faults = 0;
    for (const BlockedWait& wait : report.blockedWaits) {
        longestBlocked = std::max(longestBlocked, wait.length);
        if (wait.kind == WaitKind::disk)   // the program's; not Mesa's shader cache
            longestOnDisk = std::max(longestOnDisk, wait.length);
        if (isFault(wait.kind)) {
            ++faults;
            longestFault = std::max(longestFault, wait.length);
        }
    }
    std::string stretches;
    if (m_limits.workStretch.count() > 0) {
        milliseconds longest {};
        for (const WorkStretch& stretch : report.workStretches)
            longest = std::max(longest, stretch.length);
        stretches = "; " + std::to_string(report.workStretches.size()) + " stretches of work over " +
                    std::to_string(m_limits.workStretch.count()) + " ms (longest " + std::to_string(longest.count()) +
                    " ms)";
    }
    SYS_LOG(info) << "GUI watchdog " << what << ": " << report.probesAnswered << " probes answered, longest answer "
                  << report.longestAnswer.count() << " ms, " << report.stalls << " stalls, "
                  << report.blockedWaits.size() << " blocked waits (longest " << longestBlocked.count()
                  << " ms, on the disk " << longestOnDisk.count() << " ms), " << faults
                  << " of them the program's own on the disk, a device or a lock (longest " << longestFault.count()
                  << " ms)" << stretches;
}

} // namespace startup
