/*
 * Keeps recent raw sensor samples in a deque, newest in front, and prints them as a table in that
 * same order. Each add stamps the sample with the monotonic clock and trims the old end, so
 * trimming happens only when samples arrive.
 */
#include "devices/positioning/model/AhrsHistory.h"

#include <chrono>
#include <cmath>

namespace positioning {

namespace {

QString fixed3(double value) { return QString::number(value, 'f', 3); }

} // namespace

AhrsHistory::AhrsHistory()
    : m_monotonicMs([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      })
{
}

void AhrsHistory::add(const QTime& now, const VQF::AHRSRawDataRecord& raw, const VQF::GpsDataRecord& gps)
{
    const std::int64_t arrival = m_monotonicMs();
    m_samples.push_front({now, arrival, raw, gps});
    // The sample just added has age 0, so the loop stops at it at the latest and back() is not
    // reached on an empty deque.
    while (m_samples.size() > kMaxEntries || arrival - m_samples.back().arrivalMs > kKeptMs)
        m_samples.pop_back();
}

QString AhrsHistory::toCsv(bool calibrationMode) const
{
    QString text = calibrationMode ? QStringLiteral("Time,MagX,MagY,MagZ,MagNorm\n")
                                   : QStringLiteral("Time,MagX,MagY,MagZ,MagNorm,GrvX,GrvY,GrvZ,Pitch,Roll,GPSHdg\n");
    for (const AhrsHistorySample& s : m_samples) {
        const double mx = s.raw.magX, my = s.raw.magY, mz = s.raw.magZ;
        text += s.time.toString(QStringLiteral("hh:mm:ss"));
        text += ',' + fixed3(mx) + ',' + fixed3(my) + ',' + fixed3(mz) + ',' + fixed3(std::sqrt(mx * mx + my * my + mz * mz));
        if (!calibrationMode) {
            const double gx = s.raw.grvX / kGravity, gy = s.raw.grvY / kGravity, gz = s.raw.grvZ / kGravity;
            // Angles come out in radians. They depend only on ratios of the three components, so
            // the division by kGravity does not alter them: equal gy and gz give a roll of 0.785.
            const double roll = std::atan2(gy, gz);
            const double pitch = std::atan(-gx / (gz * std::cos(roll) + gy * std::sin(roll)));
            text += ',' + fixed3(s.raw.grvX) + ',' + fixed3(s.raw.grvY) + ',' + fixed3(s.raw.grvZ) + ',' +
                    fixed3(pitch) + ',' + fixed3(roll) + ',' + fixed3(s.gps.headingDeg);
        }
        text += '\n';
    }
    return text;
}

} // namespace positioning
