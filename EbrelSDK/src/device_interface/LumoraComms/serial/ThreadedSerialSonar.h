#pragma once
// What the model-specific serial sonars share: bytes arrive on LumoraHal's
// I/O thread and are parsed and decoded on the object's own I/O thread, so
// that the line can be reopened from a decode without waiting on itself; a
// line that falls silent is reported by a status made up here; on a
// half-duplex line outgoing messages are held until the sonar hands over the
// turn.
//
// Threads: onBytes runs on LumoraHal's I/O thread and only posts; the
// parser, the decode and every job a kind posts run on the object's own
// thread. Locks: SerialSonar's `lock` guards the line, the held messages and
// the last keep-alive time.

#include "serial/SerialKindMessages.h"
#include "serial/SerialSonar.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>

namespace rdx {

class IosThread;

class ThreadedSerialSonar : public SerialSonar {
public:
    using Clock = std::function<int64_t()>;   // steady time in nanoseconds

    // How a kind treats a quiet line: after a quiet spell of at least
    // `quietSeconds` whole seconds the parser starts afresh and the silence
    // limit goes back to its start; `quietRestartsFrameTime` also counts the
    // new bytes as the last frame, so no made-up status follows at once.
    struct QuietLine {
        int64_t quietSeconds;
        bool quietRestartsFrameTime;
    };

    ~ThreadedSerialSonar() override;

    void onBytes(uint32_t connectionId, const uint8_t* bytes, uint32_t count) final;

    size_t heldMessages() const;
    // Ready once every job posted to the I/O thread before the call has run.
    std::future<void> afterPendingJobs();

protected:
    ThreadedSerialSonar(uint8_t model, QuietLine quiet, MessageCallback callback,
                        std::shared_ptr<IUsbAdapterLibrary> adapters, Clock clock);

    // Runs the job on the object's own I/O thread; dropped once it stopped.
    void post(std::function<void()> job);
    bool onWorkerThread() const;
    // Closes the port (its receive path posts here) and ends the I/O thread.
    // A kind calls it first in its destructor, before the members its jobs
    // use go.
    void stopWorker();
    // On the I/O thread, after each run of received bytes was parsed.
    virtual void afterParse() {}

    int64_t now() const { return m_clock(); }
    static int64_t wholeSeconds(int64_t ns) { return ns / 1000000000; }

    const Clock m_clock;
    std::atomic<bool> m_turnToken{false};
    int64_t m_lastKeepAlive = 0;   // under `lock`
    std::atomic<int64_t> m_lastFrame{0};
    std::atomic<int64_t> m_lastReceive{0};
    std::atomic<int32_t> m_silenceLimit{10};
    HalfDuplexHold m_held;   // under `lock`

private:
    const uint8_t m_model;
    const QuietLine m_quiet;
    std::unique_ptr<IosThread> m_ioThread;
};

} // namespace rdx
