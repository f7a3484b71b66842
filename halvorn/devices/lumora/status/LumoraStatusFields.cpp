/*
 * Copies fields out of a raw status block at fixed byte offsets and maps the sonar's type code to
 * a device type id. The pointer overload checks the size before the first read, and the record
 * overload goes through it, so both share one set of offsets. The two type functions share one
 * code table and differ only in their head-flag mask.
 */
#include "devices/lumora/status/LumoraStatusFields.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"

#include <cstring>

namespace gui::lumora {

namespace {

// Offsets may be unaligned, such as a double at 9, so the bytes are copied instead of read through
// a cast pointer.
template <typename T>
T at(const unsigned char* bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Only code 28 looks at the flags: head flags 0x4 give 0 under mask 0x3 but 50 under mask 0x6.
int typeForCode(int code, std::uint16_t headFlags, std::uint16_t groupMask)
{
    switch (code) {
    case 0: return 11;
    case 1: return 13;
    case 2: return 17;
    case 28: return (headFlags & groupMask) ? 50 : 0;
    case 29: return 41;
    case 30: return 14;
    case 31: return 15;
    case 33: return 16;
    case 39: return 56;
    case 40: return 60;
    case 41: return 64;
    case 49: return 65;
    default: return 0;
    }
}

} // namespace

std::optional<LumoraStatusFields> readLumoraStatus(const void* data, std::size_t size)
{
    if (!data || size < LumoraStatusFields::kBytesRead)
        return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(data);
    LumoraStatusFields f;
    f.firmwareVersion = at<std::uint16_t>(bytes, 0);
    f.secondFirmwareVersion = at<std::uint16_t>(bytes, 2);
    f.modeFlags = at<std::uint8_t>(bytes, 4);
    f.sonarType = at<std::int8_t>(bytes, 5);
    f.deviceId = at<std::int16_t>(bytes, 6);
    // Fifteen doubles fill bytes 9 to 128, right up to the link word at 129.
    for (std::size_t i = 0; i < f.diagnostics.size(); ++i)
        f.diagnostics[i] = at<double>(bytes, 9 + 8 * i);
    f.linkStatus = at<std::uint16_t>(bytes, 129);
    f.linkSpeed = at<double>(bytes, 131);
    f.sonarIpAddress = at<std::uint32_t>(bytes, 177);
    f.hostIpAddress = at<std::uint32_t>(bytes, 181);
    f.subnetMask = at<std::uint32_t>(bytes, 185);
    f.bootStatus = at<std::uint32_t>(bytes, 195);
    f.secondBootStatus = at<std::uint8_t>(bytes, 199);
    f.headFlags = at<std::uint16_t>(bytes, 211);
    f.faultFlags = at<std::uint16_t>(bytes, 213);
    return f;
}

LumoraStatusFields readLumoraStatus(const VQF::LumoraStatusRecord& record)
{
    static_assert(sizeof(VQF::LumoraStatusRecord) == LumoraStatusFields::kRecordBytes, "status record size");
    // The asserted record size exceeds kBytesRead, so the optional holds a value here.
    return *readLumoraStatus(&record, sizeof record);
}

std::string dottedAddress(std::uint32_t w)
{
    return std::to_string(w >> 24) + '.' + std::to_string((w >> 16) & 0xff) + '.' + std::to_string((w >> 8) & 0xff) +
           '.' + std::to_string(w & 0xff);
}

int lumoraDeviceTypeFromStatus(const LumoraStatusFields& status)
{
    return typeForCode(status.sonarType, status.headFlags, 0x3);
}

int lumoraDeviceTypeFromSonarType(int sonarType, std::uint16_t headFlags)
{
    return typeForCode(sonarType, headFlags, 0x6);
}

} // namespace gui::lumora
