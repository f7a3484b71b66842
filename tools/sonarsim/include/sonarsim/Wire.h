#pragma once
// Ports, message type codes, the common 8-byte header and the little-endian
// byte helpers shared by every message family of the sonar network.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonarsim {

using Bytes = std::vector<uint8_t>;

// Sonars are heard on 52900 and take commands on 52901; hubs use 52902/52903.
constexpr uint16_t kSonarDataPort = 52900;
constexpr uint16_t kSonarCommandPort = 52901;
constexpr uint16_t kHubDataPort = 52902;
constexpr uint16_t kHubCommandPort = 52903;
// They lie in the kernel's range of ports it picks itself: a socket bound to
// a port of its choosing takes none of them, since the simulator or a host
// may bind one later.
constexpr bool isSimulatorPort(uint16_t port) { return port >= kSonarDataPort && port <= kHubCommandPort; }

namespace type {
// Host to device.
constexpr uint8_t StayAlive = 0x20;
constexpr uint8_t WriteToFlash = 0x22;           // '"'
constexpr uint8_t ReadFromFlash = 0x23;          // '#'
constexpr uint8_t DeviceSetup = 0x24;            // '$' with a sub-command at byte 8
constexpr uint8_t ReadFlashInfoBlock = 0x25;     // '%'
constexpr uint8_t Reboot = 0x2B;                 // '+'
constexpr uint8_t RequestTestResult = 0x2C;      // ','
constexpr uint8_t ProductionTest = 0x2D;         // '-'
constexpr uint8_t PowerOnSelfTest = 0x2E;        // '.'
constexpr uint8_t AbortProductionTest = 0x2F;    // '/'
constexpr uint8_t RequestRetry = 0x30;           // '0'
constexpr uint8_t NetworkConfig = 0x31;          // '1'
constexpr uint8_t Mdio = 0x32;                   // '2'
constexpr uint8_t RequestDiagnosticInfo = 0x36;  // '6'
constexpr uint8_t OfflineConfig = 0x37;          // '7'
constexpr uint8_t ResetMaxTemps = 0x38;          // '8'
constexpr uint8_t SerialConfig = 0xB6;
constexpr uint8_t HubPortConfig = 0xB0;
constexpr uint8_t HubSerialCommand = 0xB1;
constexpr uint8_t HubLedTest = 0xB3;
// Device to host.
constexpr uint8_t SonarStatus = 0x40;            // '@'
constexpr uint8_t Ack = 0x44;                    // 'D'
constexpr uint8_t FlashBlock = 0x45;             // 'E'
constexpr uint8_t DeviceStatus = 0x4D;           // 'M'
constexpr uint8_t HubStatus = 0xA0;
constexpr uint8_t HubSerialData = 0xA1;
constexpr uint8_t HubSerialAck = 0xA2;
constexpr uint8_t HubPassOn = 0xA3;
} // namespace type

// Destination mask values of byte 6.
namespace node {
constexpr uint8_t Host = 1;
constexpr uint8_t Node2 = 2;
constexpr uint8_t Node4 = 4;
constexpr uint8_t Node8 = 8;
constexpr uint8_t Node16 = 16;
constexpr uint8_t AllNodes = 30;
} // namespace node

constexpr std::size_t kHeaderSize = 8;

struct CommonHeader {
    uint8_t type = 0;
    uint8_t linkVersion = 1;
    uint16_t deviceId = 0;
    uint16_t word4 = 0;
    uint8_t destination = 0;
    uint8_t source = 1;

    bool operator==(const CommonHeader& o) const
    {
        return type == o.type && linkVersion == o.linkVersion && deviceId == o.deviceId && word4 == o.word4
            && destination == o.destination && source == o.source;
    }
};

void writeHeader(Bytes& out, const CommonHeader& header);   // out must hold at least 8 bytes
std::optional<CommonHeader> readHeader(const uint8_t* data, std::size_t size);
inline std::optional<CommonHeader> readHeader(const Bytes& b) { return readHeader(b.data(), b.size()); }

// Little-endian field access with bounds checks; get* return 0 past the end.
void putU8(Bytes& b, std::size_t offset, uint8_t v);
void putU16(Bytes& b, std::size_t offset, uint16_t v);
void putU32(Bytes& b, std::size_t offset, uint32_t v);
void putU64(Bytes& b, std::size_t offset, uint64_t v);
// An IPv4 address held in host order (127.0.0.1 = 0x7F000001) written first octet first.
void putAddress(Bytes& b, std::size_t offset, uint32_t hostOrderAddress);
uint8_t getU8(const uint8_t* d, std::size_t size, std::size_t offset);
uint16_t getU16(const uint8_t* d, std::size_t size, std::size_t offset);
uint32_t getU32(const uint8_t* d, std::size_t size, std::size_t offset);
uint64_t getU64(const uint8_t* d, std::size_t size, std::size_t offset);
uint32_t getAddress(const uint8_t* d, std::size_t size, std::size_t offset);

// Parses dotted IPv4 text into a host-order value; nullopt for anything else.
std::optional<uint32_t> parseIPv4(const std::string_view& text);
std::string formatIPv4(uint32_t hostOrderAddress);
inline bool isLoopback(uint32_t hostOrderAddress) { return (hostOrderAddress >> 24) == 127; }

} // namespace sonarsim
