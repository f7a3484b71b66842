#pragma once
// Message types, header offsets and the shortest length each received
// message type must have before any of its fields is read.

#include <cstddef>
#include <cstdint>

namespace lmr::wire {

constexpr size_t HeaderSize = 8;
constexpr size_t TypeOffset = 0;
constexpr size_t LinkVersionOffset = 1;
constexpr size_t DeviceIdOffset = 2;
constexpr size_t DestinationOffset = 6;
constexpr size_t SourceOffset = 7;

constexpr uint8_t HostSource = 1;

// Sonar status ('@'): the routing reads up to the link word at 94-95, the
// status handling also the link-rate fields up to byte 111 on VDSL links.
constexpr size_t StatusMinimumLength = 96;
constexpr size_t StatusLinkWordOffset = 94;
constexpr size_t StatusWithLinkRatesLength = 112;
constexpr size_t StatusRealIdOffset = 10;
constexpr uint16_t StatusReachableBit = 1u << 13;

constexpr size_t AcknowledgmentLength = 16;
constexpr size_t FlashBlockLength = 1040;
constexpr size_t FlashDataOffset = 16;
constexpr size_t FlashDataLength = 1024;
constexpr size_t DeviceStatusMinimumLength = 20;   // 'M'
constexpr size_t SerialAckMinimumLength = 10;      // 'O': link byte 8, sequence byte 9
constexpr size_t WordAckMinimumLength = 10;        // 'T': 16-bit word at 8
constexpr size_t ByteAckMinimumLength = 9;         // block byte at 8

namespace type {
constexpr uint8_t StayAlive = 0x20;
constexpr uint8_t PingConfig = 0x21;
constexpr uint8_t WriteFlash = 0x22;
constexpr uint8_t ReadFlash = 0x23;
constexpr uint8_t DeviceSetup = 0x24;
constexpr uint8_t ReadFlashInfo = 0x25;
constexpr uint8_t Reboot = 0x2B;
constexpr uint8_t RequestTestResult = 0x2C;
constexpr uint8_t ProductionTest = 0x2D;
constexpr uint8_t PowerOnSelfTest = 0x2E;
constexpr uint8_t AbortProductionTest = 0x2F;
constexpr uint8_t RequestRetry = 0x30;
constexpr uint8_t NetworkConfig = 0x31;
constexpr uint8_t Mdio = 0x32;
constexpr uint8_t RequestDiagnostics = 0x36;
constexpr uint8_t OfflineConfig = 0x37;
constexpr uint8_t ResetMaxTemps = 0x38;
constexpr uint8_t SerialConfig = 0xB6;
constexpr uint8_t GuardedConfig = 0xC9;

constexpr uint8_t SonarStatus = 0x40;    // '@'
constexpr uint8_t HubMessage = 0xA0;
} // namespace type

constexpr bool isPlaceholderId(uint16_t id) { return (id & 0xFFF0) == 0xFFF0; }

} // namespace lmr::wire
