#pragma once
// Types that the host shares with LumoraComms: handler signatures, handler
// message types and the list records passed with types 33, 37 and 38.

#include <cstdint>
#include <string>

#define LMR_EXPORT extern "C" __attribute__((visibility("default")))

// Data handed to a handler belongs to the library and is valid only during
// the call. A length of -1 means the length follows from the message layout.
using LmrHandlerFunction = void (*)(int32_t type, int32_t length, void* data);
using LmrProgressFunction = void (*)(int32_t type, int32_t length, void* data);
using LmrRollSyncFunction = void (*)(double timeSeconds, uint16_t sonarId, float* roll);
using LmrSectorAngleSyncFunction = void (*)(uint16_t sonarId, float* first, float* second);
using LmrTimeSyncFunction = uint8_t (*)(uint64_t time, int32_t* first, int32_t* second);

// Entry of the COM port list (types 33 and 37 pass a std::vector of them).
struct LmrComPortRecord {
    std::string name;
    uint16_t portNumber = 0;
    uint8_t busy = 0;
    uint8_t spare = 0;
};

// Beam column of a completed ping (handler types 7 and 32, software modes 2
// and 4): one 8-bit sample per range line. Valid during the handler call.
struct LmrBeamColumnRecord {
    uint8_t type;          // 0x60
    uint8_t linkVersion;   // 1
    uint16_t deviceId;     // 0
    uint16_t reserved;
    uint8_t byte6;         // 0
    uint8_t byte7;         // 1
    uint16_t beam;
    uint16_t sampleCount;  // range lines of the ping
    const uint8_t* samples;
};

// The acoustic zoom request, passed by value to LMRX_SetAcousticZoomConfig
// and copied out by LMRX_GetAcousticZoomConfig (48 bytes).
struct LmrAcousticZoomConfig {
    uint8_t zoomOn;       // non-zero: the sonar also sends the zoomed window
    uint8_t force;        // store even when nothing changed
    uint8_t compared;     // compared for changes only
    uint8_t padding[5];
    double zoomFactor;
    double rangeStart;    // metres
    double rangeEnd;
    double angleStart;    // degrees, at least -60
    double angleEnd;      // degrees, at most +60
};
static_assert(sizeof(LmrAcousticZoomConfig) == 48, "the zoom record is 48 bytes");

namespace lmr {

enum class SoftwareMode : int32_t { Quill = 1, Driftline = 2, Prod = 3, DriftlineC = 4, QuillC = 5 };

namespace handler {
constexpr int32_t PingHead = 0;
constexpr int32_t PingLine = 1;
constexpr int32_t PingComplete = 2;      // the whole ping (head with its line table)
constexpr int32_t SonarStatus = 3;
constexpr int32_t MessageI = 4;
constexpr int32_t SerialPortData = 5;
constexpr int32_t Acknowledgment = 6;
constexpr int32_t BeamColumn = 7;
constexpr int32_t FlashBlock = 8;
constexpr int32_t MessageJ = 9;
constexpr int32_t PingTail = 10;         // the tail record
constexpr int32_t UnknownMessage = 12;
constexpr int32_t MessageG = 13;
constexpr int32_t BridgedComPortBytes = 14;
constexpr int32_t MessageK = 15;
constexpr int32_t MessageL = 16;
constexpr int32_t DeviceStatus = 17;
constexpr int32_t MessageN = 20;
constexpr int32_t SerialAcknowledgment = 21;
constexpr int32_t DetectionData = 22;
constexpr int32_t MessageS = 23;
constexpr int32_t ZoomPingHead = 28;
constexpr int32_t ZoomPingLine = 29;
constexpr int32_t ZoomPingComplete = 30;
constexpr int32_t ZoomPingTail = 31;
constexpr int32_t ZoomBeamColumn = 32;
constexpr int32_t ComPortList = 33;
constexpr int32_t Progress = 34;
constexpr int32_t PlaceholderResolved = 36;
constexpr int32_t ComPortInUse = 37;
constexpr int32_t AdapterList = 38;
constexpr int32_t HubDatagram = 100;
} // namespace handler

} // namespace lmr
