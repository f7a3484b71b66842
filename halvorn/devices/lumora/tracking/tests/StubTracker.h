#pragma once
// A tracker for tests: it records every call, keeps posted frames, and
// answers one when the test says so (on the test's thread), or, with a
// worker, answers each frame on its own thread.

#include "devices/lumora/tracking/TargetTracking.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumoratest {

class StubTracker : public gui::lumora::TargetTracking {
public:
    StubTracker(int type, StatusSink sink, bool worker) : type(type), m_sink(std::move(sink))
    {
        if (worker)
            m_thread = std::thread([this] { run(); });
    }
    ~StubTracker() override { stop(); }

    void reset() override { log("reset"); }
    void setParameters(const gui::lumora::TrackerParameters& p) override
    {
        parameters.push_back(p);
        log("setParameters");
    }
    void selectTarget(const CTgtImg&, const QPointF& p) override
    {
        selected.push_back(p);
        log("selectTarget");
    }
    void setTemplateImage(const gui::lumora::TemplateImage&) override { log("setTemplateImage"); }
    void setShowDetectedTargets(bool) override { log("setShowDetectedTargets"); }
    void setTrackingMode(unsigned) override { log("setTrackingMode"); }
    void setMatchTemplateMethod(unsigned) override { log("setMatchTemplateMethod"); }
    void setSelectTemplate(bool) override { log("setSelectTemplate"); }
    // Kept apart from the call log: the order tests predate it.
    void setRegionTransform(const std::array<float, 16>& matrix) override { regionTransform = matrix; }
    std::array<float, 16> regionTransform {};

    bool post(const CTgtImg& image, std::uint32_t id) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return false;
        posted.emplace_back(id, image.m_rangeCount);
        m_queue.push_back(id);
        m_wake.notify_one();
        return true;
    }
    void stop() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    // Answers the oldest posted frame with `targets`; false when none waits.
    bool answer(std::vector<Target> targets = {})
    {
        std::uint32_t id = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty())
                return false;
            id = m_queue.front();
            m_queue.pop_front();
        }
        TargetTrackingStatus status;
        status.frameId = id;
        status.targets = std::move(targets);
        m_sink(status);
        return true;
    }
    void answerWith(std::uint32_t id)
    {
        TargetTrackingStatus status;
        status.frameId = id;
        m_sink(status);
    }
    std::size_t postedCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return posted.size();
    }
    // The range count of the last frame posted; 0 before the first.
    std::uint32_t lastPostedMarker()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return posted.empty() ? 0 : posted.back().second;
    }

    int type;
    std::vector<std::string> calls;
    std::vector<gui::lumora::TrackerParameters> parameters;
    std::vector<QPointF> selected;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> posted;   // (id, range count)

private:
    void log(const char* call) { calls.emplace_back(call); }
    void run()
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
            if (m_stopped)
                return;
            lock.unlock();
            answer();
        }
    }

    StatusSink m_sink;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::uint32_t> m_queue;
    bool m_stopped = false;
    std::thread m_thread;
};

} // namespace lumoratest
