#pragma once
// The acoustic-zoom image of a scanning sonar: the finer samples a ping
// carries for the zoom window become the row of the ping's bearing within
// the zoom sector. A passive model follows the zoom window the head reports.
// Plain data, used on one thread (the model's).

#include "devices/mechanical/records/Replies.h"

#include "devicesettings/HeadParameters.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mechsonar {

struct ZoomRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

struct ZoomPingResult {
    bool stored = false;
    std::vector<std::string> diagnostics;
    // The zoom rectangle the head reported (passive models only).
    std::optional<ZoomRect> area;
};

class ZoomImage {
public:
    static constexpr std::uint16_t kMaxBins = 2000;

    // `zoom` is the model's zoom request; a passive model takes the head's
    // window into it. `numBins` is the model's bin count of a normal ping.
    ZoomPingResult process(const SonarDataReplyMsg& ping, devset::ZoomParamsInfo& zoom, std::uint16_t numBins,
                           bool passive);
    void clear();
    // Every byte 0, the size kept (a new zoom area).
    void zero();

    const std::vector<std::uint8_t>& image() const { return m_image; }
    // Rows are lineCount() + 1; each binCount() bytes.
    std::uint32_t lineCount() const { return m_lines; }
    std::uint32_t binCount() const { return m_bins; }
    std::uint64_t droppedPings() const { return m_dropped; }

private:
    std::vector<std::uint8_t> m_image;
    std::uint32_t m_lines = 0;
    std::uint32_t m_bins = 0;
    std::uint64_t m_dropped = 0;
};

} // namespace mechsonar
