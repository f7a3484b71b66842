/*
 * Stores each report and wakes the waiting tests before it asks for the answer, so a test can
 * examine a report while its callback is still blocked.
 */
#include "ReportRecorder.h"

namespace usbtest {

ReportRecorder::ReportRecorder(Answer answer)
    : m_answer(std::move(answer))
{
}

HalDeviceCallback ReportRecorder::callback()
{
    return [this](UsbDeviceType type, UsbDeviceStatus status, UsbPortList& ports) {
        return record(type, status, ports);
    };
}

bool ReportRecorder::record(UsbDeviceType type, UsbDeviceStatus status, const UsbPortList& ports)
{
    const int now = ++m_callsNow;
    int most = m_mostAtOnce;
    // A failed exchange reloads most, so the loop ends once this call has stored its count or
    // another thread has stored one at least as high.
    while (now > most && !m_mostAtOnce.compare_exchange_weak(most, now)) {
    }

    std::size_t index;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_reports.size();
        m_reports.push_back(Report { type, status, ports, std::chrono::steady_clock::now() });
    }
    m_changed.notify_all();
    // Called without the mutex, since a blocking answer would otherwise hold up reports() and
    // count() too.
    const bool answer = m_answer(index);
    --m_callsNow;
    return answer;
}

bool ReportRecorder::waitForReports(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_reports.size() >= count; });
}

std::vector<Report> ReportRecorder::reports() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

std::size_t ReportRecorder::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports.size();
}

} // namespace usbtest
