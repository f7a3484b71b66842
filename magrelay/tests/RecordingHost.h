/*
 * Stores the bridge's calls in order under one mutex and wakes waiting tests after each. The
 * bridge may call from its own threads while the test thread reads, so the readers return copies.
 * The waits look through everything kept so far and not only at what is new, so a report that came
 * before the wait began still counts.
 */
#pragma once
// A host that keeps every report, record and byte the bridge hands it, and
// lets a test wait for them.

#include "Magrelay/IMfmXsens.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace magrelaytest {

using Report = std::pair<int, int>;

class RecordingHost : public IMfmXsens {
public:
    void onOrientationData(unsigned int deviceNumber, const void* record, int size) override
    {
        // A record of any other size is kept as zeros with its real size, so a test can see the
        // mismatch.
        XsensOrientationRecord copy{};
        if (size == static_cast<int>(sizeof copy))
            std::memcpy(&copy, record, sizeof copy);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back({deviceNumber, size, copy});
        m_changed.notify_all();
    }
    void sendDataToDevice(const unsigned char* data, unsigned int size) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent.emplace_back(data, data + size);
        m_changed.notify_all();
    }
    void onXsensState(XSENS_STATES state, XSENS_ERROR error) override
    {
        // Copied under the lock but called after its release, so the hook may itself call
        // reports() or setOnReport, which take the same mutex. The copy also stays valid if the
        // hook is replaced meanwhile.
        std::function<void(int, int)> hook;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.emplace_back(state, error);
            hook = m_onReport;
            m_changed.notify_all();
        }
        if (hook)
            hook(state, error);
    }

    // Called after each report is kept, on the reporting thread.
    void setOnReport(std::function<void(int, int)> hook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onReport = std::move(hook);
    }

    struct Record {
        unsigned int deviceNumber;
        int size;
        XsensOrientationRecord values;
    };

    std::vector<Report> reports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }
    std::vector<Record> records() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }
    std::vector<std::vector<unsigned char>> sent() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sent;
    }
    // Until `report` arrived `times` times in all.
    bool waitForReport(Report report, int times = 1, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Counts from the first report on: with {2, 0} already kept once, times = 1 returns at
        // once and times = 2 waits for another. False means the time ran out.
        return m_changed.wait_for(lock, timeout, [&] {
            int seen = 0;
            for (const auto& kept : m_reports)
                seen += kept == report ? 1 : 0;
            return seen >= times;
        });
    }
    // Until a report ending the run arrived: an error, 7 or 12.
    bool waitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            for (const auto& kept : m_reports) {
                // {2, 1} ends the wait by its error and {12, 0} by its state, while {2, 0} does
                // neither.
                if (kept.second != 0 || kept.first == XSENS_STOPPED || kept.first == XSENS_WRITE_DONE)
                    return true;
            }
            return false;
        });
    }

private:
    // Mutable, like the condition variable, so that the const readers and waits can lock it.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Report> m_reports;
    std::vector<Record> m_records;
    std::vector<std::vector<unsigned char>> m_sent;
    std::function<void(int, int)> m_onReport;
};

} // namespace magrelaytest
