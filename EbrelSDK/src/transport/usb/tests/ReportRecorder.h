#pragma once
// A device callback that records every report and answers as told.

#include "transport/LumoraHal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace usbtest {

struct Report {
    UsbDeviceType type;
    UsbDeviceStatus status;
    UsbPortList ports;
    std::chrono::steady_clock::time_point at;
};

class ReportRecorder {
public:
    // answer(index) is the callback's answer to the report with that index
    // (from 0); it runs inside the callback and may block.
    using Answer = std::function<bool(std::size_t index)>;
    explicit ReportRecorder(Answer answer = [](std::size_t) { return false; });

    // The recorder must outlive every use of the callback.
    HalDeviceCallback callback();

    bool waitForReports(std::size_t count, std::chrono::milliseconds timeout) const;
    std::vector<Report> reports() const;
    std::size_t count() const;
    // The largest number of callback calls that ran at the same moment.
    int mostCallsAtOnce() const { return m_mostAtOnce; }

private:
    bool record(UsbDeviceType type, UsbDeviceStatus status, const UsbPortList& ports);

    Answer m_answer;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Report> m_reports;
    std::atomic<int> m_callsNow { 0 };
    std::atomic<int> m_mostAtOnce { 0 };
};

} // namespace usbtest
