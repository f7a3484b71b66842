/*
 * Takes received bytes off LumoraHal's thread and parses them in order of arrival on a worker
 * thread, while onBytes itself keeps the times that tell when a line has stopped yielding frames.
 * Jobs use the object without owning it, so the worker has to end before the members they touch
 * are destroyed.
 */
#include "serial/ThreadedSerialSonar.h"

#include "rdx/IosThread.h"

namespace rdx {

ThreadedSerialSonar::ThreadedSerialSonar(uint8_t model, QuietLine quiet, MessageCallback callback,
                                         std::shared_ptr<IUsbAdapterLibrary> adapters, Clock clock)
    : SerialSonar(std::move(callback), std::move(adapters)),
      m_clock(clock ? std::move(clock) : Clock(serialkind::steadyNs)),
      m_model(model),
      m_quiet(quiet),
      m_ioThread(std::make_unique<IosThread>())
{
    m_lastKeepAlive = m_lastFrame = m_lastReceive = now();
}

ThreadedSerialSonar::~ThreadedSerialSonar() { stopWorker(); }

void ThreadedSerialSonar::stopWorker()
{
    closePort();
    m_ioThread.reset();
}

void ThreadedSerialSonar::post(std::function<void()> job)
{
    if (m_ioThread)
        m_ioThread->post(std::move(job));
}

bool ThreadedSerialSonar::onWorkerThread() const { return m_ioThread && m_ioThread->isWorkerThread(); }

std::future<void> ThreadedSerialSonar::afterPendingJobs()
{
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    post([done] { done->set_value(); });
    return future;
}

size_t ThreadedSerialSonar::heldMessages() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_lock);
    return m_held.size();
}

void ThreadedSerialSonar::onBytes(uint32_t, const uint8_t* bytes, uint32_t count)
{
    if (!bytes || count == 0)
        return;
    const int64_t t = now();
    if (wholeSeconds(t - m_lastReceive) >= m_quiet.quietSeconds) {
        m_silenceLimit = 10;
        if (m_quiet.quietRestartsFrameTime) {
            m_lastFrame = t;
            m_lastReceive = t;
        }
        // Queued rather than done at once, so that bytes received before the quiet spell are
        // parsed first and the new ones meet a fresh parser.
        post([this] { m_parser.reset(); });
    }
    post([this, data = std::vector<uint8_t>(bytes, bytes + count)] {
        m_parser.parse(data.data(), static_cast<uint32_t>(data.size()));
        afterParse();
    });
    // Last frame 12 s ago, last bytes 1 s ago: 12 - 1 = 11 exceeds the limit of 10, so a status
    // goes up and the limit becomes 11. Raising it keeps the next buffers from each causing
    // another status.
    if (wholeSeconds(t - m_lastFrame) - wholeSeconds(t - m_lastReceive) > m_silenceLimit) {
        synthesizeStatus(m_model, m_fullDuplex);
        ++m_silenceLimit;
    }
    m_lastReceive = t;
}

} // namespace rdx
