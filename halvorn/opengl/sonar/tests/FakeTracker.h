/*
 * Stands in for a tracker and writes what it is told into a TrackerLog that the test reads. The
 * factory makes the trackers. For the asynchronous kind, post() queues a frame, run() takes it off
 * on the worker thread, and processMat() records it and answers through the sink. The log and the
 * queue have a mutex each, and the two are never held together, nor is either held while the sink
 * runs.
 */
#pragma once
// A tracker for the sonar view's tests: records what the view tells it and
// the frames it gets; the asynchronous kind takes frames on its own worker
// thread and answers each with a status from there, as real trackers do.

#include "opengl/sonar/TargetTracking.h"

#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace opengl {
namespace test {

struct TrackerLog {
    // Guards the log against the worker thread. It is not recursive, so frameCount() must not be
    // called by a thread that already holds it.
    std::mutex mutex;
    std::vector<int> createdTypes;
    int destroyed = 0;
    std::vector<tracking::TrackingFrame> frames;
    // Filled under the same lock as frames: entry i is the thread that processed frame i.
    std::vector<Qt::HANDLE> frameThreads;
    QVariantMap parameters;
    bool showDetected = false;
    bool databaseWrite = false;
    QVariantMap databaseSettings;
    int databaseCalls = 0;
    QString softwareId;

    std::size_t frameCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames.size();
    }
};

class FakeTracker : public tracking::TargetTracker {
public:
    FakeTracker(TrackerLog& log, StatusSink sink, bool synchronous)
        : m_log(log), m_sink(std::move(sink)), m_synchronous(synchronous)
    {
        if (!m_synchronous)
            m_worker = std::thread([this] { run(); });
    }
    ~FakeTracker() override
    {
        // The worker is joined before the count goes up, so a tracker counted as destroyed records
        // no more frames.
        shutDown();
        std::lock_guard<std::mutex> lock(m_log.mutex);
        ++m_log.destroyed;
    }
    void shutDown()
    {
        {
            // Set under the mutex, so the worker cannot miss the wake-up between testing its
            // condition and going to sleep.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        // False for a synchronous tracker and after an earlier call, which makes a repeated
        // shutDown() harmless.
        if (m_worker.joinable())
            m_worker.join();
    }

    bool isSynchronous() const override { return m_synchronous; }
    void processMat(const tracking::TrackingFrame& frame) override
    {
        {
            std::lock_guard<std::mutex> lock(m_log.mutex);
            m_log.frames.push_back(frame);
            m_log.frameThreads.push_back(QThread::currentThreadId());
        }
        // The answer carries the frame's width and height in first and last, so a test can tell
        // which frame it belongs to.
        if (m_sink && !m_synchronous) {
            tracking::TargetTrackingStatus status;
            status.first = frame.grey.width();
            status.last = frame.grey.height();
            tracking::TrackedTarget target;
            target.width = 2;
            target.height = 2;
            target.tracked = true;
            status.targets.push_back(target);
            m_sink(status);
        }
    }
    bool post(tracking::TrackingFrame frame) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return false;
        m_queue.push_back(std::move(frame));
        m_wake.notify_one();
        return true;
    }
    void setParameters(const QVariantMap& parameters) override
    {
        std::lock_guard<std::mutex> lock(m_log.mutex);
        m_log.parameters = parameters;
    }
    void setShowDetectedTargets(bool show) override
    {
        std::lock_guard<std::mutex> lock(m_log.mutex);
        m_log.showDetected = show;
    }
    void setDatabaseOutput(bool write, const QVariantMap& settings) override
    {
        std::lock_guard<std::mutex> lock(m_log.mutex);
        m_log.databaseWrite = write;
        m_log.databaseSettings = settings;
        ++m_log.databaseCalls;
    }
    void setSoftwareIdentification(const QString& text) override
    {
        std::lock_guard<std::mutex> lock(m_log.mutex);
        m_log.softwareId = text;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
            // Stopping goes before the queue: frames still waiting at that moment are dropped, not
            // processed.
            if (m_stopped)
                return;
            tracking::TrackingFrame frame = std::move(m_queue.front());
            m_queue.pop_front();
            // Released while the frame is processed, so post() does not have to wait for the sink.
            lock.unlock();
            processMat(frame);
            lock.lock();
        }
    }

    TrackerLog& m_log;
    StatusSink m_sink;
    bool m_synchronous;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<tracking::TrackingFrame> m_queue;
    bool m_stopped = false;
    // Started in the constructor's body, when the mutex, queue and flag it uses already exist.
    std::thread m_worker;
};

// Makes fake trackers for the types 4 and 5 only, as the program's factory.
inline tracking::TrackerFactory fakeFactory(TrackerLog& log, bool synchronous)
{
    // The log is captured by reference and must outlive the factory and its trackers. A refused
    // type gives null and leaves no entry in createdTypes.
    return [&log, synchronous](int type, tracking::TargetTracker::StatusSink sink)
               -> std::unique_ptr<tracking::TargetTracker> {
        if (type != tracking::eAutomaticTracking && type != tracking::eTrainedModelTracking)
            return nullptr;
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            log.createdTypes.push_back(type);
        }
        return std::make_unique<FakeTracker>(log, std::move(sink), synchronous);
    };
}

} // namespace test
} // namespace opengl
