/*
 * Hooks Qt's process-wide message handler while at least one check is alive and turns warnings
 * about cross-thread use of objects into test failures. The checks share one mutex-guarded state:
 * the first installs the handler, the last puts the former one back, and a matching warning is
 * recorded for each check alive at that moment. Messages of every kind still go on to the former
 * handler.
 */
#include "mainwindow/tests/support/ThreadWarningCheck.h"

#include <QThread>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <mutex>

#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace guitest {

namespace {

// What Qt 5 says when a thread touches an object of another thread. The
// killTimer and ~QObject texts carry "Timers cannot be stopped", startTimer's
// "Timers cannot be started"; QBasicTimer's stop has its own words.
const char* const kPhrases[] = {
    "Timers cannot be stopped from another thread",
    "Timers cannot be started from another thread",
    "timers cannot be stopped from another thread",
    "Possibly trying to stop from a different thread",
    "Socket notifiers cannot be enabled or disabled from another thread",
    "Cannot create children for a parent that is in a different thread",
};

struct State {
    std::mutex mutex;
    // The same index in both vectors belongs to the same check, so they must grow and shrink
    // together.
    std::vector<ThreadWarningCheck*> checks;   // innermost last
    std::vector<std::vector<std::string>> seen;   // beside checks
    QtMessageHandler previous = nullptr;
};

State& state()
{
    static State s;
    return s;
}

// Runs on whichever thread logged the message. The mutex is held only to copy and record;
// reporting and forwarding come after its release, because a message logged under the lock would
// come back here and deadlock.
void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    QtMessageHandler next = nullptr;
    bool watched = false;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        next = s.previous;
        if (type == QtWarningMsg && ThreadWarningCheck::isThreadWarning(message) && !s.checks.empty()) {
            watched = true;
            for (auto& seen : s.seen)
                seen.push_back(message.toStdString());
        }
    }
    if (watched) {
        QThread* thread = QThread::currentThread();
        const std::string name = thread ? thread->objectName().toStdString() : std::string();
        // Reported once per message, however many checks are alive.
        ADD_FAILURE() << "Qt: " << message.toStdString() << " (on thread " << ::syscall(SYS_gettid)
                      << (name.empty() ? std::string() : " \"" + name + "\"") << ")";
#if defined(__SANITIZE_ADDRESS__)
        std::cerr << "The stack of that thread:" << std::endl;
        __sanitizer_print_stack_trace();
#endif
    }
    if (next)
        next(type, context, message);
    else
        std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
}

} // namespace

ThreadWarningCheck::ThreadWarningCheck()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Installing under the lock makes a message that arrives from another thread at this moment
    // wait until previous is stored.
    if (s.checks.empty())
        s.previous = qInstallMessageHandler(handle);
    s.checks.push_back(this);
    s.seen.emplace_back();
}

ThreadWarningCheck::~ThreadWarningCheck()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto at = std::find(s.checks.begin(), s.checks.end(), this);
    if (at == s.checks.end())
        return;
    // Erased first, since erasing from checks invalidates the iterator that gives the index.
    // Checks may end in any order.
    s.seen.erase(s.seen.begin() + (at - s.checks.begin()));
    s.checks.erase(at);
    if (s.checks.empty())
        qInstallMessageHandler(s.previous);
}

bool ThreadWarningCheck::isThreadWarning(const QString& message)
{
    // Matches part of the text, as Qt puts the function's name in front, and is case-sensitive.
    return std::any_of(std::begin(kPhrases), std::end(kPhrases),
                       [&](const char* phrase) { return message.contains(QLatin1String(phrase)); });
}

std::vector<std::string> ThreadWarningCheck::warnings() const
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const auto at = std::find(s.checks.begin(), s.checks.end(), this);
    // Returns a copy, so the caller can read it while other threads go on logging.
    return at == s.checks.end() ? std::vector<std::string>() : s.seen[std::size_t(at - s.checks.begin())];
}

} // namespace guitest
