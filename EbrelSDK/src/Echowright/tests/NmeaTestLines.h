#pragma once
// NMEA lines for the tests, with their checksums computed here.

#include <cstdint>
#include <string>
#include <vector>

namespace echowrighttest {

// "$" + body + "*HH\r\n" with the right checksum.
std::string sentence(const std::string& body);
// The same with a checksum off by one.
std::string badChecksum(const std::string& body);
std::vector<uint8_t> bytesOf(const std::string& text);

} // namespace echowrighttest
