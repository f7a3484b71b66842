/*
 * Plays the track onto a file descriptor, from a thread of its own or one epoch at a time through
 * writeEpoch. Each epoch takes the next track time from m_nextMs, is turned into text by
 * epochText, is damaged if a line fault is due, and is then written and counted. The setters
 * change m_options or m_paused under m_mutex, so a change takes effect from an epoch that reads
 * them afterwards. The mutex is not recursive: epochText and writeEpoch lock it themselves and
 * must be called without it.
 */
#include "NmeaSim.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace nmeasim {

int clampRate(int hz) { return hz < 1 ? 1 : (hz > 10 ? 10 : hz); }

// The seed is read from the member m_options, because the parameter has been moved from by then.
// This relies on m_options being declared before m_faultRandom.
NmeaSim::NmeaSim(int line, Options options, TrackStart start)
    : m_line(line), m_track(std::move(start)), m_options(std::move(options)), m_faultRandom(m_options.faultSeed)
{
    m_options.rateHz = clampRate(m_options.rateHz);
}

NmeaSim::~NmeaSim() { stop(); }

void NmeaSim::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second start while the thread exists does nothing. After stop() has joined it, a new start
    // goes on from the track time reached.
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void NmeaSim::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so that run() cannot test the flag, miss the notification and then
        // sleep out its period. The join comes after the lock is released, since run() needs the
        // mutex to finish.
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void NmeaSim::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paused = paused;
}

void NmeaSim::setBadChecksums(bool bad)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.badChecksums = bad;
}

void NmeaSim::setFix2D(bool fix2D)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.fix2D = fix2D;
}

void NmeaSim::setRmcLatitudeOffset(double degrees)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.rmcLatitudeOffsetDeg = degrees;
}

void NmeaSim::setSentences(std::vector<Sentence> sentences)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.sentences = std::move(sentences);
}

void NmeaSim::setRate(int hz)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.rateHz = clampRate(hz);
}

std::string NmeaSim::epochText(std::int64_t elapsedMs) const
{
    Options options;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        options = m_options;
    }
    Epoch epoch = m_track.at(elapsedMs);
    epoch.fix2D = options.fix2D;
    std::string text;
    for (const Sentence sentence : options.sentences) {
        // A fresh copy for each sentence keeps the RMC offset out of the sentences that follow.
        Epoch shown = epoch;
        if (sentence == Sentence::Rmc)
            shown.latitudeDeg += options.rmcLatitudeOffsetDeg;
        for (const std::string& body : bodiesFor(sentence, shown, options.talker))
            text += frame(body, options.badChecksums);
    }
    return text;
}

void NmeaSim::clearLineFaults()
{
    // An epoch already under way keeps the fault settings it has read.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.garbageEvery = 0;
    m_options.cutEvery = 0;
}

bool NmeaSim::writeEpoch()
{
    std::int64_t at;
    int rate;
    int garbageEvery, cutEvery;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        at = m_nextMs;
        rate = m_options.rateHz;
        // The slot is taken before the write, so an epoch whose write fails still uses up its
        // track time. The division is whole: 3 Hz gives steps of 333 ms.
        m_nextMs += 1000 / rate;
        garbageEvery = m_options.garbageEvery;
        cutEvery = m_options.cutEvery;
    }
    std::string text = epochText(at);
    Epoch epoch = m_track.at(at);
    // Counted from 1, so with cutEvery 2 the second, fourth and sixth epochs are cut.
    const std::uint64_t number = m_written.load() + 1;
    bool whole = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (cutEvery > 0 && number % std::uint64_t(cutEvery) == 0 && text.size() > 2) {
            // Keeps between 1 and size - 2 bytes: something is sent, and at least the closing CR
            // LF is lost.
            text.resize(1 + m_faultRandom() % (text.size() - 2));
            whole = false;
        }
        if (garbageEvery > 0 && number % std::uint64_t(garbageEvery) == 0) {
            // 16 to 200 bytes of any value, '$' and line breaks among them.
            const std::size_t length = 16 + m_faultRandom() % 185;
            for (std::size_t i = 0; i < length; ++i)
                text.push_back(static_cast<char>(m_faultRandom() & 0xFF));
            text += "\r\n";
        }
    }
    if (!writeAll(text))
        return false;
    if (whole)
        ++m_whole;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = epoch;
    }
    // Raised after m_last and m_whole are up to date, so whoever sees the new count finds them at
    // least as recent.
    ++m_written;
    m_changed.notify_all();
    return true;
}

bool NmeaSim::writeAll(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_line, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full non-blocking line is waited on for up to 100 ms at a time and then tried again.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_line, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        return false;
    }
    return true;
}

bool NmeaSim::waitForEpochs(std::uint64_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_written.load() >= count; });
}

Epoch NmeaSim::lastEpoch() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

void NmeaSim::run()
{
    auto next = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        const bool paused = m_paused;
        const int rate = m_options.rateHz;
        // Released here because writeEpoch and the pause branch lock the mutex themselves.
        lock.unlock();
        if (!paused) {
            writeEpoch();
        } else {
            // The track runs on while the receiver is silent.
            std::lock_guard<std::mutex> skip(m_mutex);
            m_nextMs += 1000 / rate;
        }
        // Counted from the previous deadline, so the time spent writing does not add up to drift.
        next += std::chrono::milliseconds(1000 / rate);
        lock.lock();
        // writeEpoch notifies the same condition variable; the predicate sends such wake-ups back
        // to sleep, and only a stop ends the wait early.
        m_changed.wait_until(lock, next, [this] { return m_stop; });
    }
}

} // namespace nmeasim
