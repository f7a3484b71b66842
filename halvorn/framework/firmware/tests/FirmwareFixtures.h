#pragma once
// Firmware files made by the tests themselves: sonar images with their
// nine-byte header, program images and hexadecimal image texts.

#include "framework/firmware/FirmwareFileReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fwtest {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Header: unused, sonar type code, version high, version low, firmware type, four unused.
std::vector<uint8_t> sonarHeader(uint8_t code, uint16_t version, uint8_t firmwareType);
std::vector<uint8_t> scrambled(std::vector<uint8_t> header, const gui::RqzHeaderMask& mask);

// Hexadecimal records of `data` at address 0, 16 bytes a line, with the end record.
std::string imageText(const std::vector<uint8_t>& data);
uint16_t byteSum(const std::vector<uint8_t>& data);

} // namespace fwtest
