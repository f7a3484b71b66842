#pragma once
// The raw AHRS samples of the last twenty minutes, newest first, each with
// its local arrival time and the vessel's last GPS record at that moment,
// and their text as a CSV table.

#include "vqf/SensorDataRecords.h"

#include <QString>
#include <QTime>

#include <deque>

namespace positioning {

struct AhrsHistorySample {
    QTime time;
    VQF::AHRSRawDataRecord raw;
    VQF::GpsDataRecord gps;
};

class AhrsHistory {
public:
    static constexpr int kKeptMs = 1200000;
    // A sample stamped more than this after "now" is from before midnight.
    static constexpr int kFutureToleranceMs = 1000;
    static constexpr double kGravity = 9.80665;

    // Puts the sample in front, then drops the first one out of age (and
    // everything behind it).
    void add(const QTime& now, const VQF::AHRSRawDataRecord& raw, const VQF::GpsDataRecord& gps);
    const std::deque<AhrsHistorySample>& samples() const { return m_samples; }

    // Magnetometer columns only while the AHRS calibrates its magnetometer.
    QString toCsv(bool calibrationMode) const;

private:
    std::deque<AhrsHistorySample> m_samples;
};

} // namespace positioning
