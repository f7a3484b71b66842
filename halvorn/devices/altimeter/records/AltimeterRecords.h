#pragma once
// The altimeter family's small records and rules: the firmware programming
// status its node decodes, the number of scan bins a waterfall of a given
// height asks for, the hysteresis on that height, and the statistics of a
// scan (also taken while a scan is copied). Meta-types for the queued signals that carry the family's records.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace gui::altimeter {

// Message 17 of the altimeter's node: the status text at 24 (24-byte slot),
// the percentage at 48 and the state at 52 of a 56-byte record.
struct FirmwareUpgradeStatus {
    static constexpr std::size_t kSize = 56;
    std::string text;
    std::uint32_t percent = 0;
    std::int32_t state = 0;

    static std::optional<FirmwareUpgradeStatus> decode(const std::uint8_t* record, std::size_t length);
};

constexpr unsigned kMinBins = 10;
constexpr unsigned kMaxBins = 1024;

// Bins for a waterfall `height` pixels high at resolution 0 Low (h/8),
// 1 Medium (h/4), 2 High (h/2) or 3 Ultra (h); within 10 to 1024, 0 gives 10.
unsigned binCountForResolution(unsigned height, unsigned resolution);

// Bytes of `text` that fit `room` without splitting a UTF-8 character.
std::size_t wholeCharacters(const std::string& text, std::size_t room);

// The waterfall's height is adopted only after four consecutive paints more
// than 20 pixels away from the current one.
class HeightHysteresis {
public:
    // The new height when it is to be adopted.
    std::optional<int> paint(int current, int pixels);

private:
    int m_outOfBand = 0;
};

// Mean and peak of a scan's bytes after the first five (which carry no echo).
struct ScanStatistics {
    unsigned mean = 0;
    unsigned peak = 0;
};
std::optional<ScanStatistics> scanStatistics(const std::uint8_t* scan, std::size_t length);
// Copies `length` scan bytes to `target` and answers their statistics as
// scanStatistics does, in one pass over the bytes.
std::optional<ScanStatistics> copyScan(std::uint8_t* target, const std::uint8_t* scan, std::size_t length);

void registerAltimeterMetaTypes();

} // namespace gui::altimeter
