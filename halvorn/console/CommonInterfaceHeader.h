#pragma once
// The 21-byte header that opens every back-end message and every log record.

#include <cstddef>
#include <cstdint>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the header is stored as the host lays it out");

namespace console {

constexpr uint8_t kHeaderMagic = 0x2A;
constexpr uint8_t kHeaderVersion = 2;

#pragma pack(push, 1)
struct CommonInterfaceHeader {
    uint8_t magic = kHeaderMagic;
    uint8_t version = kHeaderVersion;
    uint32_t length = 0;
    double time = 0.0;
    uint8_t deviceClass = 0;
    uint16_t deviceId = 0;
    uint16_t nodeId = 0;
    uint16_t extra = 0;
};
#pragma pack(pop)

static_assert(sizeof(CommonInterfaceHeader) == 21, "header layout");
static_assert(offsetof(CommonInterfaceHeader, length) == 2, "header layout");
static_assert(offsetof(CommonInterfaceHeader, time) == 6, "header layout");
static_assert(offsetof(CommonInterfaceHeader, deviceClass) == 14, "header layout");
static_assert(offsetof(CommonInterfaceHeader, deviceId) == 15, "header layout");
static_assert(offsetof(CommonInterfaceHeader, nodeId) == 17, "header layout");
static_assert(offsetof(CommonInterfaceHeader, extra) == 19, "header layout");

// Field by field: the record is packed and `time` is not 8-aligned.
inline void copyHeader(CommonInterfaceHeader& to, const CommonInterfaceHeader& from)
{
    to.magic = from.magic;
    to.version = from.version;
    to.length = from.length;
    to.time = from.time;
    to.deviceClass = from.deviceClass;
    to.deviceId = from.deviceId;
    to.nodeId = from.nodeId;
    to.extra = from.extra;
}

// Seconds since 1970-01-01 UTC with microsecond resolution.
double timeNowSeconds();

} // namespace console
