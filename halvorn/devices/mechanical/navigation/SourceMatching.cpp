/*
 * Compares and rewrites source names as plain strings, and turns button bits and knob counts into
 * property keys. Nothing here keeps state, so the functions can be called in any order. The
 * relabel rule rests on the suffix rule, which it applies to the old and the new label alike.
 */
#include "devices/mechanical/navigation/SourceMatching.h"

namespace mechsonar {

namespace {

constexpr std::size_t kComparedCharacters = 16;

std::string firstCharacters(const std::string& text) { return text.substr(0, kComparedCharacters); }

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

bool compassRecordMatches(const std::string& headingSource, const std::string& recordSource)
{
    // A named record fills both variants with the same text, so the second comparison matters only
    // for an unnamed one.
    const std::string first = recordSource.empty() ? "Compass" : recordSource;
    const std::string second = recordSource.empty() ? "KA200/500 + AHRS" : recordSource;
    const std::string wanted = firstCharacters(headingSource);
    return wanted == firstCharacters(first) || wanted == firstCharacters(second);
}

std::string gpsRecordName(const std::string& recordSource) { return recordSource.empty() ? "GPS" : recordSource; }

std::string labelSuffix(const std::string& label)
{
    // The first dash splits the label: "GPS - Bow-2" gives "Bow-2".
    const auto dash = label.find('-');
    return dash == std::string::npos ? std::string() : trimmed(label.substr(dash + 1));
}

std::optional<std::string> followRelabel(const std::string& source, const std::string& label,
                                         const std::string& oldLabel)
{
    // Without this check an empty old label would have an empty suffix and match an empty source.
    if (oldLabel.empty())
        return std::nullopt;
    if (source != labelSuffix(oldLabel) && source != oldLabel)
        return std::nullopt;
    const std::string suffix = labelSuffix(label);
    return suffix.empty() ? label : suffix;
}

std::optional<int> buttonKey(std::uint16_t buttons)
{
    // Key 0 marks a bit that ends the search with no key: 0x101 meets 0x100 before 0x01 and
    // announces nothing.
    static constexpr std::pair<std::uint16_t, int> kOrder[] = {{0x80, 59}, {0x40, 58}, {0x20, 60}, {0x100, 0},
                                                               {0x10, 61}, {0x08, 62}, {0x02, 63}, {0x01, 64},
                                                               {0x04, 65}};
    for (const auto& [bit, key] : kOrder)
        if (buttons & bit)
            return key == 0 ? std::nullopt : std::optional<int>(key);
    return std::nullopt;
}

std::vector<RemoteKey> knobKeys(const std::array<std::int16_t, 5>& knobs)
{
    std::vector<RemoteKey> keys;
    const int gain = knobs[0];
    const int range = knobs[2];
    // The sign moves into the key: -3 becomes key 53 with value 3. Knobs 3 and 4 keep their sign
    // in the value.
    if (gain != 0)
        keys.push_back(gain > 0 ? RemoteKey{52, gain} : RemoteKey{53, -gain});
    if (range != 0)
        keys.push_back(range > 0 ? RemoteKey{50, range} : RemoteKey{51, -range});
    if (knobs[3] != 0)
        keys.push_back({57, knobs[3]});
    if (knobs[4] != 0)
        keys.push_back({56, knobs[4]});
    return keys;
}

std::array<unsigned, 2> dynamicRangeStep(unsigned lower, unsigned upper, std::int16_t knob)
{
    if (knob > 0)
        return {lower, upper + 1};
    // The limit is unsigned, so at 0 it stays there instead of wrapping round.
    if (knob < 0)
        return {lower, upper > 0 ? upper - 1 : 0};
    return {lower, upper};
}

} // namespace mechsonar
