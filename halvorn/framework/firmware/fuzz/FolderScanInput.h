#pragma once
// The input of the firmware folder scan target, shared with the seed writer:
// up to 16 files, each as a name length (byte), the name (anything but '/'
// and NUL stands; those become '_', and "." and ".." become "_"), a
// little-endian u16 content length and the content, cut short where the
// input ends.

#include <cstdint>
#include <string>
#include <vector>

namespace fwfuzz {

constexpr int kMaxFiles = 16;

inline void appendFile(std::vector<uint8_t>& input, const std::string& name, const std::vector<uint8_t>& content)
{
    input.push_back(static_cast<uint8_t>(name.size()));
    input.insert(input.end(), name.begin(), name.end());
    const auto length = static_cast<uint16_t>(content.size());
    input.insert(input.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
    input.insert(input.end(), content.begin(), content.begin() + length);
}

} // namespace fwfuzz
