#pragma once
// The raw AHRS samples of the last twenty minutes, newest first, each with
// its local arrival time and the vessel's last GPS record at that moment,
// and their text as a CSV table. Ages are measured on a monotonic clock, so
// midnight or a clock set back keeps the samples, and the count is bounded
// so a fast sensor cannot grow it without limit.

#include "vqf/SensorDataRecords.h"

#include <QString>
#include <QTime>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace positioning {

struct AhrsHistorySample {
    QTime time;
    std::int64_t arrivalMs;   // on the monotonic clock
    VQF::AHRSRawDataRecord raw;
    VQF::GpsDataRecord gps;
};

class AhrsHistory {
public:
    using MonotonicClock = std::function<std::int64_t()>;
    static constexpr std::int64_t kKeptMs = 1200000;
    // Twenty minutes of a sensor sending 400 samples a second.
    static constexpr std::size_t kMaxEntries = 20 * 60 * 400;
    static constexpr double kGravity = 9.80665;

    AhrsHistory();
    void setMonotonicClock(MonotonicClock clock) { m_monotonicMs = std::move(clock); }

    // Puts the sample in front, then drops from the old end whatever is older
    // than twenty minutes or beyond the count bound.
    void add(const QTime& now, const VQF::AHRSRawDataRecord& raw, const VQF::GpsDataRecord& gps);
    const std::deque<AhrsHistorySample>& samples() const { return m_samples; }

    // Magnetometer columns only while the AHRS calibrates its magnetometer.
    QString toCsv(bool calibrationMode) const;

private:
    std::deque<AhrsHistorySample> m_samples;
    MonotonicClock m_monotonicMs;
};

} // namespace positioning
