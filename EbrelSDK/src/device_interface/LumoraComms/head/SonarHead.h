#pragma once
// The sonar's head parameters behind a lock of their own, with the choice
// between the two frequencies of a dual-frequency head. The lock is a leaf:
// nothing is called while it is held, so any component may read the head
// while holding its own lock.

#include "head/LmrHeadParameters.h"

#include "transport/LockOrder.h"

#include <atomic>
#include <mutex>

namespace lmr {

class SonarHead {
public:
    // Whether the model pings on two frequencies.
    static bool isDualFrequency(int headType);

    // Runs fn on the parameters under the head's lock and returns its result.
    template <typename Fn>
    auto read(Fn&& fn) const
    {
        std::lock_guard lock(m_mutex);
        return fn(static_cast<const LmrHeadParameters&>(m_params));
    }
    // A copy of the parameters as they stand.
    LmrHeadParameters snapshot() const { return read([](const LmrHeadParameters& p) { return p; }); }

    double sampleRate() const { return read([](const LmrHeadParameters& p) { return p.sampleRate(); }); }
    double adcRate() const { return read([](const LmrHeadParameters& p) { return p.adcRate(); }); }
    int carrierHz() const { return read([](const LmrHeadParameters& p) { return p.carrierHz(); }); }

    void configure(int headType);
    void setDecimation(int decimation);
    // Clock mode from the device's status code, the frequency re-applied.
    void setClockMode(uint8_t mode);

    bool lowFrequency() const { return m_lowFrequency; }
    // Switches a dual-frequency head; any other head keeps its frequency.
    void selectFrequency(bool low);
    // True once after each switch: the ping path forgets its pings then.
    bool takeFrequencyChanged() { return m_frequencyChanged.exchange(false); }
    bool frequencyChanged() const { return m_frequencyChanged; }
    void setLowFrequencyForTest(bool low) { m_lowFrequency = low; }
    // A new transducer sector asks for the same restart as a new frequency.
    void markSectorChanged() { m_frequencyChanged = true; }
    // The aperture becomes that of the frequency row; returns it in degrees.
    int applyRowAperture(int row)
    {
        std::lock_guard lock(m_mutex);
        m_params.apertureForRow(row, m_lowFrequency);
        return m_params.apertureDegrees();
    }

private:
    mutable OrderedMutex m_mutex{LockLevel::Leaf};
    LmrHeadParameters m_params;
    std::atomic<bool> m_lowFrequency{true};
    std::atomic<bool> m_frequencyChanged{false};
};

} // namespace lmr
