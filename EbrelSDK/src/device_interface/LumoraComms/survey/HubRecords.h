#pragma once
// Mode 3 records of the serial data that hubs receive on their ports
// (little-endian):
//   hub serial record (type 1): every entry of one serial-data message;
//   hub line record (type 2): one assembled line, or one single byte.

#include "survey/SurveyRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lmr::survey {

constexpr uint8_t HubSerialType = 1;
constexpr uint8_t HubLineType = 2;
constexpr size_t HubRecordHeaderSize = 16;
constexpr size_t HubSerialEntrySize = 12;
// The serial-data message: entry count at 10, 8-byte entries from 16.
constexpr size_t HubMessageCountOffset = 10;
constexpr size_t HubMessageEntriesOffset = 16;
constexpr size_t HubMessageEntrySize = 8;
constexpr uint8_t SingleBytePort = 255;

// Character time of each of a hub's eight ports, whole microseconds.
using PortCharacterTimes = std::array<uint32_t, 8>;
using TimeConverter = std::function<ConvertedTime(uint64_t microseconds)>;

// The character time of a port, 0 for the single-byte port and any other.
uint32_t characterTime(const PortCharacterTimes& times, uint8_t port);

// Nothing for a message too short for its header; entries beyond the
// message's end are not taken.
std::vector<uint8_t> buildHubSerialRecord(uint16_t hubId, const uint8_t* message, size_t length,
                                          const PortCharacterTimes& times, const TimeConverter& convert);

std::vector<uint8_t> buildHubLineRecord(uint16_t hubId, uint8_t port, const uint8_t* bytes, size_t length,
                                        const ConvertedTime& time);

} // namespace lmr::survey
