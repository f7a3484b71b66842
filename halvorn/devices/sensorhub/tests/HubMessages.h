#pragma once
// Bus messages of the hub's node as the back end publishes them, each in a
// buffer of exactly its own size so that the sanitizer sees any read past it.

#include "framework/generic/SensorDataMessage.h"
#include "devices/sensorhub/records/HubRecords.h"

#include "console/DeviceStatusMessage.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace hubtest {

using Bytes = std::vector<std::uint8_t>;

inline std::vector<char> statusMessage(std::int32_t code, std::uint16_t deviceId, std::uint32_t state)
{
    console::DeviceStatusMessage message;
    message.header.deviceId = deviceId;
    message.deviceType = code;
    message.state = state;
    std::vector<char> bytes(sizeof(message));
    std::memcpy(bytes.data(), &message, sizeof(message));
    return bytes;
}

// A data block (types 10, 15, 17, 31) pointing at `record`, which must outlive the delivery.
inline std::vector<char> blockMessage(std::uint8_t kind, const void* record, std::uint16_t recordLength)
{
    gui::SensorDataMessage message;
    message.kind = kind;
    message.record = record;
    message.recordLength = recordLength;
    message.header.length = sizeof(message);
    std::vector<char> bytes(sizeof(message));
    std::memcpy(bytes.data(), &message, sizeof(message));
    return bytes;
}

// A RemV4 reply of `length` bytes with its id and node address.
inline Bytes reply(std::uint8_t id, std::size_t length, std::uint8_t node = gui::sensorhub::kHubNodeAddress)
{
    Bytes r(length);
    for (std::size_t i = 0; i < length; ++i)
        r[i] = static_cast<std::uint8_t>(0x40 + i);
    if (length > 5)
        r[5] = id;
    if (length > 7)
        r[7] = node;
    return r;
}

inline Bytes versionReply(std::uint8_t program, std::uint8_t node = gui::sensorhub::kHubNodeAddress)
{
    Bytes r = reply(gui::sensorhub::VersionMsg::kId, gui::sensorhub::VersionMsg::kSize, node);
    r[8] = program;
    r[12] = 0x78, r[13] = 0x56, r[14] = 0x34, r[15] = 0x12;
    r[16] = 0xCD, r[17] = 0xAB;
    r[18] = node;
    return r;
}

inline Bytes configReply(const gui::sensorhub::TidewellUserCfg& config)
{
    Bytes r = reply(gui::sensorhub::TidewellBBUserMsg::kId, gui::sensorhub::TidewellBBUserMsg::kSize);
    std::copy(config.bytes.begin(), config.bytes.end(), r.begin() + gui::sensorhub::kReplyPrefixSize);
    return r;
}

inline Bytes fpgaReply(std::uint8_t value, std::uint8_t version, std::uint16_t checksum)
{
    Bytes r = reply(gui::sensorhub::FpgaVersionMsg::kId, gui::sensorhub::FpgaVersionMsg::kSize);
    r[8] = value;
    r[15] = static_cast<std::uint8_t>(checksum & 0xFF);
    r[16] = static_cast<std::uint8_t>(checksum >> 8);
    r[17] = version;
    return r;
}

// An alive-status packet whose byte 15 is `flags`.
inline Bytes alivePacket(std::uint8_t flags)
{
    Bytes p(20, 0);
    p[2] = p[7] = gui::sensorhub::kHubNodeAddress;
    p[15] = flags;
    return p;
}

inline Bytes keyReport(std::uint16_t bits, std::size_t length = 14)
{
    Bytes r = reply(11, length);
    if (length > 13) {
        r[12] = static_cast<std::uint8_t>(bits & 0xFF);
        r[13] = static_cast<std::uint8_t>(bits >> 8);
    }
    return r;
}

inline gui::sensorhub::ProgrammingStatusRecord programmingRecord(const char* text, std::uint32_t percent,
                                                                  std::int32_t state)
{
    gui::sensorhub::ProgrammingStatusRecord record {};
    std::strncpy(record.text, text, sizeof(record.text) - 1);
    record.percent = percent;
    record.state = state;
    return record;
}

} // namespace hubtest
