#pragma once
// The input of the web-map cache index target, shared with the seed writer:
//   u16    the cache's limit in units of 16 bytes, little-endian
//   u16    the bytes a save needs room for
//   then up to 64 entries below the cache folder, each as
//     byte   kind: 0 a file, 1 a folder, 2 a link to a file outside the
//            cache, 3 a link to a folder outside it (modulo 4)
//     byte   name length, then the name: '/' separates folders; empty, "."
//            and ".." parts become "_"
//     byte   age: the file's last use, two days a step before now
//     u16    the file's size (zeros), little-endian

#include <cstdint>
#include <string>
#include <vector>

namespace webmapfuzz {

constexpr int kMaxEntries = 64;
enum Kind : uint8_t { File = 0, Folder = 1, LinkToFile = 2, LinkToFolder = 3 };

inline void appendHeader(std::vector<uint8_t>& input, uint16_t limitSixteens, uint16_t need)
{
    input.insert(input.end(), {static_cast<uint8_t>(limitSixteens), static_cast<uint8_t>(limitSixteens >> 8),
                               static_cast<uint8_t>(need), static_cast<uint8_t>(need >> 8)});
}

inline void appendEntry(std::vector<uint8_t>& input, Kind kind, const std::string& name, uint8_t ageSteps,
                        uint16_t size)
{
    input.push_back(kind);
    input.push_back(static_cast<uint8_t>(name.size()));
    input.insert(input.end(), name.begin(), name.end());
    input.insert(input.end(), {ageSteps, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)});
}

} // namespace webmapfuzz
