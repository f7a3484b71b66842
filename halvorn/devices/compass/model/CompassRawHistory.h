#pragma once
// The raw samples of an attitude sensor from the last 20 minutes, newest
// first, each with the local time of day it arrived at, and their text as a
// comma-separated table for export. Ages are measured on a monotonic clock,
// so midnight or a clock set back keeps the samples, and the count is bounded
// so a fast sensor cannot grow it without limit.

#include "vqf/SensorDataRecords.h"

#include <QString>
#include <QTime>

#include <cstddef>
#include <cstdint>
#include <deque>

namespace gui {

class CompassRawHistory {
public:
    static constexpr std::int64_t kKeptMs = 20 * 60 * 1000;
    // Twenty minutes of a sensor sending 400 samples a second.
    static constexpr std::size_t kMaxEntries = 20 * 60 * 400;

    struct Entry {
        QTime time;
        std::int64_t arrivalMs;   // on the monotonic clock
        VQF::AHRSRawDataRecord record;
    };

    // Puts the sample in front, then drops from the old end whatever is older
    // than 20 minutes or beyond the count bound.
    void add(const QTime& timeOfDay, std::int64_t monotonicMs, const VQF::AHRSRawDataRecord& record);
    const std::deque<Entry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

    // Magnetic values only while the sensor calibrates its magnetometer; with
    // gravity, pitch and roll otherwise.
    QString toCsv(bool magneticCalibration) const;

private:
    std::deque<Entry> m_entries;
};

} // namespace gui
