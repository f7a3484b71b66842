/*
 * Builds small firmware files in memory and writes them to disk, so that tests know each version,
 * size and checksum in advance. Headers are made plain and masked in a separate step, which lets
 * one header serve both kinds of sonar file.
 */
#include "FirmwareFixtures.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fwtest {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in error through the write, so one check covers both.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> sonarHeader(uint8_t code, uint16_t version, uint8_t firmwareType)
{
    return {0x11, code, static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version & 0xFF), firmwareType,
            0x22, 0x33, 0x44, 0x55};
}

std::vector<uint8_t> scrambled(std::vector<uint8_t> header, const gui::RqzHeaderMask& mask)
{
    // XOR undoes itself, so a second pass with the same mask restores the header.
    for (size_t i = 0; i < mask.size() && i < header.size(); ++i)
        header[i] ^= mask[i];
    return header;
}

std::string imageText(const std::vector<uint8_t>& data)
{
    std::string text;
    char field[8];
    for (size_t at = 0; at < data.size(); at += 16) {
        const size_t n = std::min<size_t>(16, data.size() - at);
        // The record type is 00 and adds nothing to the sum. Addresses have four digits, so data
        // may hold at most 65536 bytes.
        unsigned sum = static_cast<unsigned>(n) + ((at >> 8) & 0xFF) + (at & 0xFF);
        std::snprintf(field, sizeof field, ":%02X", static_cast<unsigned>(n));
        text += field;
        std::snprintf(field, sizeof field, "%04X00", static_cast<unsigned>(at));
        text += field;
        for (size_t i = 0; i < n; ++i) {
            std::snprintf(field, sizeof field, "%02X", data[at + i]);
            text += field;
            sum += data[at + i];
        }
        // Sixteen bytes of 0x42 at address 0 sum to 0x430, giving D0. The outer mask turns 0x100
        // into 00.
        std::snprintf(field, sizeof field, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
    }
    return text + ":00000001FF\n";
}

uint16_t byteSum(const std::vector<uint8_t>& data)
{
    unsigned sum = 0;
    for (uint8_t b : data)
        sum += b;
    return static_cast<uint16_t>(sum & 0xFFFF);
}

} // namespace fwtest
