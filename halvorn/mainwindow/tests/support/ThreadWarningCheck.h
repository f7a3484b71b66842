#pragma once
// The window tests' check that a QObject lives and dies on its own thread.
// Qt tells of an object touched from another thread only in a warning (its
// timers stopped as it is destroyed there, started or stopped from there, its
// socket notifiers switched, a child made for it there) and goes on; the
// timer left behind then fires on a freed object. While a check lives, each
// such warning fails the running test at once, naming the thread it came
// from, with that thread's stack on the error output (sanitizer builds);
// every message still goes on to the handler installed before.
//
// Checks nest: each one made restores the handler before it when it goes.

#include <QString>

#include <string>
#include <vector>

namespace guitest {

class ThreadWarningCheck {
public:
    ThreadWarningCheck();
    ~ThreadWarningCheck();
    ThreadWarningCheck(const ThreadWarningCheck&) = delete;
    ThreadWarningCheck& operator=(const ThreadWarningCheck&) = delete;

    // Whether Qt's message says an object was touched from a thread not its own.
    static bool isThreadWarning(const QString& message);

    // The warnings this check has seen, in order.
    std::vector<std::string> warnings() const;
};

} // namespace guitest
