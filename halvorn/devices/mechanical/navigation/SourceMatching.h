#pragma once
// Which heading and position records a scanning sonar takes, how its source
// names follow a relabelled device, and the keys its hand controller's
// buttons and knobs announce.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mechsonar {

// A compass record matches the heading source when their first 16
// characters agree; an unnamed record stands for "Compass" and for
// "KA200/500 + AHRS".
bool compassRecordMatches(const std::string& headingSource, const std::string& recordSource);
// The name a GPS record goes by: its source, or "GPS" when it has none.
std::string gpsRecordName(const std::string& recordSource);

// The part of a label after its first '-', trimmed; empty when there is none.
std::string labelSuffix(const std::string& label);
// The source's new name when it named the relabelled device (by the old
// label's suffix or the whole old label); nothing otherwise.
std::optional<std::string> followRelabel(const std::string& source, const std::string& label,
                                         const std::string& oldLabel);

// Property keys of the hand controller.
struct RemoteKey {
    int key = 0;
    int value = 0;
    bool operator==(const RemoteKey& o) const { return key == o.key && value == o.value; }
};

// The one key the first set button in the controller's order announces (value 1).
std::optional<int> buttonKey(std::uint16_t buttons);
// The keys of knobs 0, 2, 3 and 4 in knob order; knob 1 (dynamic range) is
// not among them, zero knobs are skipped.
std::vector<RemoteKey> knobKeys(const std::array<std::int16_t, 5>& knobs);
// Knob 1 moves the upper dynamic-range limit by one, up or down.
std::array<unsigned, 2> dynamicRangeStep(unsigned lower, unsigned upper, std::int16_t knob);

} // namespace mechsonar
