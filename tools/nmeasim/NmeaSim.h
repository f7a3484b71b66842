#pragma once
// A simulated GPS receiver on the master side of a pseudo-terminal: it plays
// the scripted track as NMEA 0183 sentences, one epoch per period at 1-10 Hz,
// and can pause (the receiver falls silent), send bad checksums, report a
// 2-D fix or send an RMC whose position is off the track. A test fixture and
// demonstration tool, never shipped. The settings may change while it plays.

#include "NmeaSentences.h"
#include "NmeaTrack.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace nmeasim {

struct Options {
    int rateHz = 1;   // 1-10
    std::vector<Sentence> sentences = allSentences();
    bool badChecksums = false;
    bool fix2D = false;
    // Added to the latitude of RMC sentences only (degrees).
    double rmcLatitudeOffsetDeg = 0.0;
    std::string talker = "GP";
    // A faulty line (0: never): after every garbageEvery-th epoch a burst of
    // seeded random bytes and a line break; every cutEvery-th epoch stops at
    // a seeded place inside it, its end never sent.
    int garbageEvery = 0;
    int cutEvery = 0;
    std::uint32_t faultSeed = 1;
};

class NmeaSim {
public:
    // `line` is the master side of the pseudo-terminal; it stays the caller's.
    explicit NmeaSim(int line, Options options = Options(), TrackStart start = TrackStart());
    ~NmeaSim();
    NmeaSim(const NmeaSim&) = delete;
    NmeaSim& operator=(const NmeaSim&) = delete;

    // Plays on its own thread from now on, epoch n at n periods after the start.
    void start();
    void stop();
    void setPaused(bool paused);
    void setBadChecksums(bool bad);
    void setFix2D(bool fix2D);
    void setRmcLatitudeOffset(double degrees);
    void setSentences(std::vector<Sentence> sentences);
    // Ends the garbage bursts and cut epochs.
    void clearLineFaults();
    // Epochs written whole (not cut) so far.
    std::uint64_t wholeEpochsWritten() const { return m_whole.load(); }
    // Clamped to 1-10.
    void setRate(int hz);

    // The bytes of the epoch `elapsedMs` into the track, as the current options give them.
    std::string epochText(std::int64_t elapsedMs) const;
    // Writes the next epoch now (the thread need not run); false when the write failed.
    bool writeEpoch();
    // Epochs written so far, and a wait until at least `count` were.
    std::uint64_t epochsWritten() const { return m_written.load(); }
    bool waitForEpochs(std::uint64_t count, std::chrono::milliseconds timeout) const;
    // The last epoch written (its state before the options changed it).
    Epoch lastEpoch() const;

private:
    void run();
    bool writeAll(const std::string& text);

    const int m_line;
    const NmeaTrack m_track;
    mutable std::mutex m_mutex;   // guards everything below but the counter
    mutable std::condition_variable m_changed;
    Options m_options;
    bool m_paused = false;
    bool m_stop = false;
    std::int64_t m_nextMs = 0;
    Epoch m_last;
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_whole{0};
    std::mt19937 m_faultRandom;   // with m_mutex
    std::thread m_thread;
};

// Clamps a rate to the receiver's 1-10 Hz.
int clampRate(int hz);

} // namespace nmeasim
