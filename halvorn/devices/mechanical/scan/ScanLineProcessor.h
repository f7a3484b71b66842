#pragma once
// Turns a scanning-sonar head's pings into the lines of its scan image: line
// i holds the ping at head step left limit + i × step (through step 0 when
// the sector wraps), each line one byte per bin, nearest first. Also the
// per-ping statistics and the parameter re-send rule. A ping whose bin count
// exceeds what any head is asked for is not believed: it is dropped and
// counted, and the image keeps its size.
//
// Plain data, used on one thread (the model's).

#include "devices/mechanical/records/Replies.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mechsonar {

// What the model knows when a ping arrives.
struct PingContext {
    bool userBlockReceived = false;   // either user block
    bool sonUserReceived = false;     // the older-design block
    bool busy = false;
    bool passive = false;
    // The requested sector; a passive model follows the head's.
    std::uint16_t* leftLimit = nullptr;
    std::uint16_t* rightLimit = nullptr;
    std::uint16_t* headControls = nullptr;
};

struct PingResult {
    bool rebootRequested = false;   // dropped: no user block yet
    bool processed = false;          // went on to the views (steps after the checks)
    bool stored = false;
    int lineIndex = -1;
    int parameterResends = 0;
    // The errors met; a ping that got as far as its bearing also has
    // bearingKnown, whose diagnostic the caller formats when anyone listens.
    std::vector<std::string> diagnostics;
    bool bearingKnown = false;
    std::optional<std::uint32_t> mean;
    std::optional<std::uint32_t> peak;
    double bearing = 0.0;
};

class ScanLineProcessor {
public:
    // The first five samples lie inside the head and do not count for the statistics.
    static constexpr std::size_t kSkippedSamples = 5;
    // A ping with more bins than this does not fit any requested geometry.
    static constexpr std::uint16_t kMaxBins = 2000;

    PingResult process(const SonarDataReplyMsg& ping, PingContext& context);
    void clear();

    const std::vector<std::uint8_t>& image() const { return m_image; }
    std::uint32_t lineCount() const { return m_lines; }
    std::uint32_t binCount() const { return m_bins; }
    const std::uint8_t* line(std::uint32_t index) const
    {
        return index < m_lines ? m_image.data() + std::size_t(index) * m_bins : nullptr;
    }
    double currentBearing() const { return m_currentBearing; }
    double stepAngle() const { return m_stepAngle; }
    bool bearingIncreasing() const { return m_increasing; }
    std::uint64_t droppedPings() const { return m_dropped; }

private:
    std::vector<std::uint8_t> m_image;
    std::uint32_t m_lines = 0;
    std::uint32_t m_bins = 0;
    double m_currentBearing = 0.0;
    double m_stepAngle = 0.9;
    bool m_increasing = true;
    std::uint64_t m_dropped = 0;
};

// Line index and line count of a ping at step `w` in the sector m..o.
struct LinePlace {
    std::uint32_t index = 0;
    std::uint32_t lines = 0;
};
LinePlace placeLine(std::uint32_t m, std::uint32_t o, std::uint32_t w, std::uint32_t step);
// "<< Ping Reply (Brg = %1°)" in the general format.
QString bearingDiagnostic(double bearing);
// True when the head is outside the requested sector m..o.
bool outsideSector(std::uint32_t m, std::uint32_t o, std::uint32_t w);

} // namespace mechsonar
