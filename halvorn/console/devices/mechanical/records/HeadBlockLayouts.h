#pragma once
// The sizes and layouts of the blocks a scanning-sonar head is sent: the
// head parameters with their gain tail, the acoustic-zoom request, the user
// blocks, the processing configuration, the aux-port entry and the
// node-change and firmware requests. Byte-exact: packed, little-endian.
// Shared by the back end, which checks each command's block, and the GUI's
// scanning-sonar family, which fills them.

#include <cstddef>
#include <cstdint>

namespace mechsonar {

constexpr std::size_t kParamsBInfoSize = 67;
constexpr std::size_t kGainBInfoSize = 16;
constexpr std::size_t kGainOffsetInParams = 51;
constexpr std::size_t kZoomParamsInfoSize = 37;
// The text slots of the blocks that hold text: NUL-terminated, cut to fit.
constexpr std::size_t kTextSlot = 24;
// The user blocks of heads of the older design and of digital heads.
constexpr std::size_t kSonUserCfgSize = 186;
constexpr std::size_t kDigSonUserCfgSize = 238;

#pragma pack(push, 1)
// The processing configuration (command 38).
struct SonarConfigBlock {
    char headingSource[kTextSlot] = {};
    char gpsSource[kTextSlot] = {};
    char sosSource[kTextSlot] = {};
    std::int32_t modemSource = 0;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float zOffset = 0.0f;
    char name[kTextSlot] = {};
};

// The aux-port entry (command 22).
struct SonarAuxConfigBlock {
    std::uint8_t enabled = 0;
    char portName[kTextSlot] = {};
    std::uint8_t flag = 1;
    std::uint32_t baud = 9600;
    std::uint32_t processor = 1;
};

// Command 24: the head's new node number and the file the change needs.
struct NodeChangeBlock {
    std::uint32_t node = 0;
    char fileName[kTextSlot] = {};
};

// Command 7: the firmware file and its kind.
struct FirmwareRequestBlock {
    char fileName[kTextSlot] = {};
    std::uint32_t kind = 0;
};
#pragma pack(pop)

static_assert(sizeof(SonarConfigBlock) == 112 && offsetof(SonarConfigBlock, modemSource) == 72 &&
                  offsetof(SonarConfigBlock, name) == 88,
              "processing configuration layout");
static_assert(sizeof(SonarAuxConfigBlock) == 34 && offsetof(SonarAuxConfigBlock, baud) == 26, "aux entry layout");
static_assert(sizeof(NodeChangeBlock) == 28 && sizeof(FirmwareRequestBlock) == 28, "request block layouts");

} // namespace mechsonar
