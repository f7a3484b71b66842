#pragma once
// An FPGA image file as a hub's flash regions expect it: the bitstream
// file header (13-byte preamble, four keyed fields, the keyed data length)
// before `size` image bytes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace lmr::test {

inline bool writeHubImage(const std::string& path, size_t size)
{
    std::vector<uint8_t> bytes(13, 0);
    for (const char key : {'a', 'b', 'c', 'd'}) {
        bytes.push_back(static_cast<uint8_t>(key));
        bytes.push_back(0);
        bytes.push_back(1);
        bytes.push_back('x');
    }
    bytes.push_back('e');
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(size >> shift));
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(i * 7));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

} // namespace lmr::test
