#pragma once
// The raw samples of an attitude sensor from the last 20 minutes, newest
// first, each with the local time of day it arrived at, and their text as a
// comma-separated table for export.

#include "vqf/SensorDataRecords.h"

#include <QString>
#include <QTime>

#include <deque>

namespace gui {

class CompassRawHistory {
public:
    static constexpr int kKeptMs = 20 * 60 * 1000;
    // An entry stamped more than this after "now" is from before midnight.
    static constexpr int kFutureToleranceMs = 1000;

    struct Entry {
        QTime time;
        VQF::AHRSRawDataRecord record;
    };

    // Puts the sample in front, then drops the first entry too old (or from
    // before midnight) and everything older behind it.
    void add(const QTime& now, const VQF::AHRSRawDataRecord& record);
    const std::deque<Entry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

    // Magnetic values only while the sensor calibrates its magnetometer; with
    // gravity, pitch and roll otherwise.
    QString toCsv(bool magneticCalibration) const;

private:
    std::deque<Entry> m_entries;
};

} // namespace gui
