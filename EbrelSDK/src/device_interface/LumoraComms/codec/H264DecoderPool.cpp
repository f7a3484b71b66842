#include "codec/H264DecoderPool.h"

#include "common/UsableProcessors.h"

#include <algorithm>
#include <chrono>

namespace lmr {

namespace {
// The first decoder has a slice thread per core, at most 16: a unit that
// finds the pool idle decodes as fast as one picture can. The others have few
// threads each, so that a backlog decodes whole pictures side by side with
// little time lost between threads; together they fill the machine.
constexpr int DefaultThreadsPerDecoder = 2;
constexpr int MaxDecoders = 16;
constexpr int MaxThreads = 16;

int coresOfMachine() { return static_cast<int>(rdx::usableProcessors()); }
} // namespace

bool H264DecoderPool::startsAfresh(const uint8_t* data, size_t length)
{
    const H264UnitContents contents = scanH264Unit(data, length);
    return contents.independentPicture() && contents.carriesParameterSets();
}

H264DecoderPool::H264DecoderPool(int maxRows, int maxWidth, int decoders, int threadsPerDecoder,
                                 std::function<void()> onReady)
    : m_maxRows(std::max(1, maxRows)), m_maxWidth(std::max(1, maxWidth)), m_onReady(std::move(onReady))
{
    const int cores = coresOfMachine();
    const int threads = std::min(threadsPerDecoder > 0 ? threadsPerDecoder : DefaultThreadsPerDecoder, MaxThreads);
    const int count = std::clamp(decoders > 0 ? decoders : 1 + cores / threads, 1, MaxDecoders);
    for (int i = 0; i < count; ++i) {
        auto worker = std::make_unique<Worker>();
        const bool wide = i == 0 && (count > 1 || threadsPerDecoder <= 0);
        const int own = wide ? std::min(cores, MaxThreads) : threads;
        worker->threads = own;
        worker->codec = std::make_unique<LmrH264Codec>(DefaultH264FrameKey, own);   // units come plain
        m_workers.push_back(std::move(worker));
    }
    for (auto& worker : m_workers)
        worker->thread = std::thread([this, w = worker.get()] { run(*w); });
}

H264DecoderPool::~H264DecoderPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    for (auto& worker : m_workers)
        worker->wake.notify_all();
    for (auto& worker : m_workers)
        worker->thread.join();
}

int64_t H264DecoderPool::submit(std::vector<uint8_t> unit)
{
    const H264UnitContents contents = scanH264Unit(unit.data(), unit.size());
    std::unique_lock lock(m_mutex);
    // A picture that needs no other starts afresh on any decoder once the
    // stream's parameter sets are known: the unit takes the kept ones along
    // when it brings none, for a decoder that has never seen them.
    m_parameterSets.observe(unit.data(), unit.size());
    const bool fresh = contents.independentPicture() && (contents.carriesParameterSets() || m_parameterSets.known());
    if (fresh && !contents.carriesParameterSets()) {
        std::vector<uint8_t> whole = m_parameterSets.prefix();
        whole.insert(whole.end(), unit.begin(), unit.end());
        unit = std::move(whole);
    }
    if (fresh) {
        // The many-threaded decoder when it has nothing to do: a unit that
        // keeps pace with the stream decodes as fast as one picture can
        // (its recent time may be one measured while the machine was full).
        // Else the decoder expected to finish the unit first, from its
        // backlog and its recent time for a picture; the many-threaded one
        // first among equals and while no times are known.
        size_t chosen = 0;
        double soonest = expectedFinish(*m_workers[0]);
        for (size_t i = 1; i < m_workers.size() && m_workers[0]->outstanding > 0; ++i) {
            const double finish = expectedFinish(*m_workers[i]);
            if (finish < soonest) {
                soonest = finish;
                chosen = i;
            }
        }
        m_lastWorker = chosen;
    }
    Worker& worker = *m_workers[m_lastWorker];
    ++worker.outstanding;
    const int64_t sequence = m_submitted++;
    worker.jobs.push_back({sequence, std::move(unit)});
    lock.unlock();
    worker.wake.notify_one();
    return sequence;
}

// In units of the first decoder's time when nothing is measured yet: the
// others are taken to be as much slower as they have fewer threads.
double H264DecoderPool::expectedFinish(const Worker& worker) const
{
    double perPicture = worker.secondsPerPicture;
    if (perPicture <= 0) {
        const Worker& first = *m_workers[0];
        const double firstTime = first.secondsPerPicture > 0 ? first.secondsPerPicture : 1.0;
        perPicture = firstTime * first.threads / worker.threads;
    }
    return (worker.outstanding + 1) * perPicture;
}

void H264DecoderPool::run(Worker& worker)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        worker.wake.wait(lock, [&] { return m_stopping || !worker.jobs.empty(); });
        if (m_stopping)
            return;
        Job job = std::move(worker.jobs.front());
        worker.jobs.pop_front();
        lock.unlock();

        const auto started = std::chrono::steady_clock::now();
        Picture picture;
        picture.sequence = job.sequence;
        picture.decoded = worker.codec->DecodePicture(job.unit.data(), job.unit.size(), m_maxRows, m_maxWidth,
                                                      picture.pixels, picture.height, picture.width);

        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        lock.lock();
        --worker.outstanding;
        worker.secondsPerPicture =
            worker.secondsPerPicture > 0 ? 0.75 * worker.secondsPerPicture + 0.25 * seconds : seconds;
        m_done.emplace(job.sequence, std::move(picture));
        if (job.sequence == m_handedBack) {
            m_finished.notify_all();
            if (m_onReady) {
                lock.unlock();
                m_onReady();
                lock.lock();
            }
        }
    }
}

bool H264DecoderPool::takeReady(Picture& picture)
{
    const auto at = m_done.find(m_handedBack);
    if (at == m_done.end())
        return false;
    picture = std::move(at->second);
    m_done.erase(at);
    ++m_handedBack;
    return true;
}

bool H264DecoderPool::next(Picture& picture)
{
    std::unique_lock lock(m_mutex);
    if (m_handedBack == m_submitted)
        return false;
    m_finished.wait(lock, [&] { return m_done.count(m_handedBack) != 0; });
    return takeReady(picture);
}

bool H264DecoderPool::tryNext(Picture& picture)
{
    std::lock_guard lock(m_mutex);
    return takeReady(picture);
}

} // namespace lmr
