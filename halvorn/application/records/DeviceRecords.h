#pragma once
// Persistent settings records of the imaging sonar, its slave head and the
// positioning processor, with their defaults. Their project keys are written
// by the device settings persistence; the records live in the process, except
// the processor's port entry, which keeps its 60-byte layout for the processor.

#include "application/geodesy/ChartTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace RuzI4Viz {

// One data output of a device.
struct RemV4OutputConfig {
    bool enabled = false;
    int outputMode = 0;
    int outputFormat = 0;
    int commsMode = 4;
    bool flag = true;
    int setting = 34;
    int baudRate = 9600;
    std::string port;
    // IPv4 addresses keep their bytes in network order; stored as the number
    // those bytes make read as a little-endian word (192.168.1.80: 1342286016).
    std::uint32_t udpHost = 0x5001A8C0u;
    std::uint32_t addressMask = 0x00FFFFFFu;
    std::uint32_t secondUdpPort = 52905;
    std::uint32_t udpPort = 52904;
    std::uint32_t imageCompression = 1;
};

} // namespace RuzI4Viz

namespace app {

// The bytes of an IPv4 address in network order, as the stored word.
std::uint32_t storedAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);

struct DistanceMarkerSettings {
    bool enabled = false;
    float distance = 10.0f;   // metres
    int colour = static_cast<int>(0xFFFFFF00u);
};

struct DeviceLumoraSettings {
    DeviceLumoraSettings();
    int value = 100;
    std::array<RuzI4Viz::RemV4OutputConfig, 4> outputs;
    int activeOutputSlot = -1;
    std::uint32_t sentenceOutputFrame = 0;
    std::uint32_t sentenceOutputFrequency = 1;
    bool sentenceOutputEnabled = false;
    bool targetImageRecordOutputEnabled = false;
    float fixedVos = 1475.0f;
    float freshwaterVos = 1450.0f;
    float seawaterVos = 1500.0f;
    bool averaging = false;
    float averagingUps = 1.0f;
    float averagingErr = 0.75f;
    bool flag = false;
    bool imageFilteringEnabled = false;
    std::string headingSource;
    std::string gpsSource;
    std::string sosSource;
    std::uint32_t modemSource = 1;
    bool useFixedReference = false;
    CLatLong fixedReference;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float zOffset = 0.0f;
    bool distanceMarkerEnabled = false;
    bool showFreezeButton = false;
    bool showDepthAsTextOnly = false;
    bool trencherModeEnabled = false;
    DistanceMarkerSettings distanceMarker;
    std::string name;
    bool simultaneousPing = false;
    int verticalBeamMode = 0;
    std::uint32_t manualPulseLengthMultiplier = 1;
    bool autoPulseLengthEnabled = true;
};

struct LumoraSlaveSettings {
    int sectorPingMode = 0;
    int sectorNumber = 0;
    int groupRunMode = 0;
};

} // namespace app

namespace Processor {

// One serial port of the positioning processor: 60 bytes, little-endian, the
// port name in the 24-byte slot of the processor's layout.
struct NavPortEntry {
    std::uint32_t word = 0;
    char portName[24] = {};
    std::int32_t baudRate = 9600;
    std::int32_t values[4] = {0, 0, 0, 0};
    std::uint8_t bytes[2] = {0, 0};
    std::uint8_t padding[2] = {0, 0};
    std::int32_t hundred = 100;
    std::int32_t last = 0;
};
static_assert(sizeof(NavPortEntry) == 60, "the processor's port entry is 60 bytes");
static_assert(offsetof(NavPortEntry, portName) == 4);
static_assert(offsetof(NavPortEntry, baudRate) == 28);
static_assert(offsetof(NavPortEntry, values) == 32);
static_assert(offsetof(NavPortEntry, bytes) == 48);
static_assert(offsetof(NavPortEntry, hundred) == 52);
static_assert(offsetof(NavPortEntry, last) == 56);

struct NavConfig {
    float vos = 1475.0f;
    float range = 200.0f;
    std::int32_t wordA = 320;
    std::uint8_t flags[2] = {1, 1};
    std::uint8_t configByte = 30;
    std::int32_t words[7] = {28000, 20000, 50000, 100000, 10000, 2500, 66156};
    std::uint8_t bytesA[2] = {1, 3};
    std::int32_t wordB = 50000;
    float factors[2] = {1.5f, 1.5f};
    std::uint8_t bytesB[2] = {4, 1};
    std::set<std::uint16_t> modemIds{1};
    std::int32_t spareWord = 0;
    std::uint8_t spareByte = 0;
    bool attitudeEnabled = true;
    bool usblEnabled = true;
    std::string headingSource = "Internal";
    std::string attitudeSource = "Internal";
    std::string gpsSource = "Default";
    std::string sosSource = "Environmental";
    std::uint8_t sosSelection = 3;
    double fixedSos = 1475.0;
    std::array<NavPortEntry, 4> ports{};
    bool isFixed = false;
    app::CLatLong fixedPosition{0.0, 0.0, 0.0};
    float transducerXOffset = 0.0f;
    float transducerYOffset = 0.0f;
    float transducerZOffset = 0.0f;
    float pingRate = 1.0f;
    bool positionFilterOn = false;
    std::uint8_t offline = 0;   // positioning paused; never persisted
    double transducerROffset = 0.0;
    bool remv4ForceRelative = false;
    bool remv4ShipRelative = true;
    bool remv4NorthUp = false;

    // The modem ids as stored: a comma-separated list in ascending order.
    std::string modemIdText() const;
};

// The 60 bytes of a port entry, little-endian; the name is cut to 23 bytes and NUL-terminated.
std::array<std::uint8_t, 60> encodePortEntry(const NavPortEntry& entry);
NavPortEntry decodePortEntry(const std::array<std::uint8_t, 60>& bytes);

} // namespace Processor
