#pragma once
// Records what the libraries log while it lives, for tests that check a
// diagnostic. Boost.Log stays in LogRecorder.cpp.

#include "logger/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace haltest {

struct LogLine {
    logger::Severity severity = logger::Severity::trace;
    std::string message;
};

class LogRecorder {
public:
    // Adds a sink that takes every record of every channel.
    LogRecorder();
    // Removes it again.
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<LogLine> lines() const;
    // The messages of the records at or above the severity, in order.
    std::vector<std::string> messages(logger::Severity atLeast = logger::Severity::trace) const;

    // The next time the logging core asks this sink's filter, the filter
    // throws, as a host's filter that fails on a record does.
    void failNextFilter();

private:
    struct Sink;
    std::shared_ptr<Sink> m_sink;
};

} // namespace haltest
