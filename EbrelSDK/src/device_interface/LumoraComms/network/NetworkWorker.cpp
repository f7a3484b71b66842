// The network worker: every sonar's periodic jobs at 1, 5, 10, 25 and 50 ms.
#include "network/LumoraNetwork.h"

#include "sonar/LmrSonar.h"

#include <chrono>

namespace lmr {

void CLumoraNetwork::wakeWorker()
{
    std::lock_guard lock(m_workerMutex);
    ++m_wakeCount;
    m_workerCondition.notify_all();
}

void CLumoraNetwork::WorkerThread()
{
    while (m_running) {
        bool woken;
        bool anySonar;
        {
            std::lock_guard listLock(m_sonarListMutex);
            anySonar = !m_sonars.empty();
        }
        {
            std::unique_lock lock(m_workerMutex);
            if (--m_wakeCount < 0) {
                const auto timeout = anySonar ? std::chrono::milliseconds(10) : std::chrono::milliseconds(1000);
                woken = m_workerCondition.wait_for(lock, timeout, [this] { return m_wakeCount >= 0; });
            } else {
                woken = true;
            }
            m_wakeCount = 0;
        }
        if (woken)
            break;
        runPeriodicJobs();
    }
}

void CLumoraNetwork::runPeriodicJobs()
{
    static constexpr int64_t Periods[5] = {1, 5, 10, 25, 50};
    const int64_t now = m_platform.clock->nowNs();
    bool due[5];
    for (int i = 0; i < 5; ++i)
        due[i] = elapsedMs(m_jobStamps[i], now) >= Periods[i];

    const auto sonars = sonarSnapshot();
    for (const auto& sonar : *sonars) {
        if (due[0])
            sonar->ResendSerialData();
        if (due[1])
            sonar->CheckStalledPing();
        if (due[2])
            sonar->CheckTransferTimeout();
        if (due[3]) {
            sonar->FlushSerialLinks();
            sonar->CheckSerialLine();
        }
        if (due[4])
            sonar->AgeStatus();
    }
    for (int i = 0; i < 5; ++i)
        if (due[i])
            m_jobStamps[i] = now;
}

} // namespace lmr
