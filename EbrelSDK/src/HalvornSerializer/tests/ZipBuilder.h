/*
 * Builds two byte runs in one pass over the members, the local headers with their data and the
 * matching central directory, then joins them, adds the end record and writes the whole buffer to
 * disk.
 */
#pragma once
// Writes a zip archive of stored members byte by byte, so that tests can make
// archives no zip tool would (members named "../x" or "/abs").

#include "ByteBuilder.h"

#include <zlib.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace vqftest {

inline void writeStoredZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members)
{
    Bytes file, central;
    for (const auto& m : members) {
        uint32_t crc = crc32(0, m.second.data(), static_cast<uInt>(m.second.size()));
        // Taken before this member's header is appended, since the directory must point at the
        // header's first byte. A first member with a one-byte name and five bytes of data fills 30
        // + 1 + 5 bytes, so the second one's offset is 36.
        uint32_t offset = static_cast<uint32_t>(file.get().size());
        uint32_t size = static_cast<uint32_t>(m.second.size());
        uint16_t nameLength = static_cast<uint16_t>(m.first.size());
        file.u32(0x04034b50).u16(20).u16(0).u16(0).u16(0).u16(0x21).u32(crc).u32(size).u32(size).u16(nameLength).u16(0);
        file.raw(std::vector<uint8_t>(m.first.begin(), m.first.end())).raw(m.second);
        central.u32(0x02014b50).u16(20).u16(20).u16(0).u16(0).u16(0).u16(0x21).u32(crc).u32(size).u32(size);
        central.u16(nameLength).u16(0).u16(0).u16(0).u16(0).u32(0).u32(offset);
        central.raw(std::vector<uint8_t>(m.first.begin(), m.first.end()));
    }
    uint32_t centralOffset = static_cast<uint32_t>(file.get().size());
    file.raw(central.get());
    uint16_t count = static_cast<uint16_t>(members.size());
    file.u32(0x06054b50).u16(0).u16(0).u16(count).u16(count).u32(static_cast<uint32_t>(central.get().size()));
    file.u32(centralOffset).u16(0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.get().data()), static_cast<std::streamsize>(file.get().size()));
}

} // namespace vqftest
