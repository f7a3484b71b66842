/*
 * Keeps timed raw samples in a deque and writes them out as CSV rows. add() trims the old end on
 * each insertion, so toCsv() can print whatever is held, newest first, without checking ages.
 */
#include "devices/compass/model/CompassRawHistory.h"

#include <cmath>

namespace gui {

namespace {

QString value3(double value) { return QLatin1Char(',') + QString::number(value, 'f', 3); }

} // namespace

void CompassRawHistory::add(const QTime& timeOfDay, std::int64_t monotonicMs, const VQF::AHRSRawDataRecord& record)
{
    m_entries.push_front({timeOfDay, monotonicMs, record});
    // The sample just added has age 0, so the loop stops there at the latest and back() has an
    // entry to read. An age of exactly 1,200,000 ms is still kept.
    while (m_entries.size() > kMaxEntries || monotonicMs - m_entries.back().arrivalMs > kKeptMs)
        m_entries.pop_back();
}

QString CompassRawHistory::toCsv(bool magneticCalibration) const
{
    QString text = magneticCalibration ? QStringLiteral("Time,MagX,MagY,MagZ,MagNorm\n")
                                       : QStringLiteral("Time,MagX,MagY,MagZ,MagNorm,GrvX,GrvY,GrvZ,Pitch,Roll\n");
    for (const Entry& entry : m_entries) {
        const VQF::AHRSRawDataRecord& r = entry.record;
        const float norm = std::sqrt(r.magX * r.magX + r.magY * r.magY + r.magZ * r.magZ);
        text += entry.time.toString(QStringLiteral("hh:mm:ss"));
        text += value3(r.magX) + value3(r.magY) + value3(r.magZ) + value3(norm);
        if (!magneticCalibration) {
            // Angles are in radians. Gravity (-1, 0, 1) gives roll 0.000 and pitch atan(1 / 1) =
            // 0.785.
            const double roll = std::atan2(r.grvY, r.grvZ);
            const double pitch = std::atan(-r.grvX / (r.grvY * std::sin(roll) + r.grvZ * std::cos(roll)));
            text += value3(r.grvX) + value3(r.grvY) + value3(r.grvZ) + value3(pitch) + value3(roll);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace gui
