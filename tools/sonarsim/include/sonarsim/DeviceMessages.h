#pragma once
// Generic device commands the host sends to sonars and hubs, the answers a
// device gives ('D' acknowledgement, 'E' flash block, 'M' status) and the
// 32-byte progress record the host library hands to its handler.
//
// Every decoder checks the type byte and the exact length of its layout and
// returns nullopt otherwise. Encoders write the type byte of their message
// kind whatever `header.type` holds (except `WordCommand`, which has several).

#include "sonarsim/Wire.h"

#include <array>

namespace sonarsim {

constexpr std::size_t kFlashBlockDataSize = 1024;
constexpr std::size_t kMdioEntryAreaSize = 2048;

// Fixed lengths of the generic messages.
namespace length {
constexpr std::size_t StayAlive = 8;
constexpr std::size_t WriteToFlash = 1040;
constexpr std::size_t ReadFromFlash = 12;
constexpr std::size_t ProgramDeviceId = 28;
constexpr std::size_t AltIpAddress = 152;
constexpr std::size_t ImageValidMarker = 20;
constexpr std::size_t ReadFlashInfoBlock = 12;
constexpr std::size_t Reboot = 12;
constexpr std::size_t WordCommand = 12;   // ',', '.', '/', '6'
constexpr std::size_t ProductionTest = 24;
constexpr std::size_t RequestRetry = 16;
constexpr std::size_t NetworkConfig = 22;
constexpr std::size_t OfflineConfig = 9;
constexpr std::size_t ResetMaxTemps = 10;
constexpr std::size_t SerialConfig = 22;
constexpr std::size_t Ack = 16;
constexpr std::size_t FlashBlock = 1040;
constexpr std::size_t ProgressRecord = 32;
} // namespace length

// Sub-commands of type '$' (32-bit word at 8).
namespace setup {
constexpr uint32_t ProgramDeviceId = 0;
constexpr uint32_t VelocimeterCoefficients = 1;
constexpr uint32_t AltIpAddress = 2;
constexpr uint32_t ImageValidMarker = 3;
} // namespace setup

struct StayAlive {
    CommonHeader header { type::StayAlive, 1, 0, 0, node::Node2, 1 };
};
Bytes encode(const StayAlive& m);
std::optional<StayAlive> decodeStayAlive(const Bytes& b);

struct FlashWrite {
    CommonHeader header { type::WriteToFlash, 1, 0, 0, node::Node2, 1 };
    uint32_t address = 0;
    uint32_t flags = 0;   // bit 0 read back requested, bit 1 last block
    std::array<uint8_t, kFlashBlockDataSize> data {};
    bool readBack() const { return flags & 1u; }
    bool lastBlock() const { return flags & 2u; }
};
Bytes encode(const FlashWrite& m);
std::optional<FlashWrite> decodeFlashWrite(const Bytes& b);

struct FlashRead {
    CommonHeader header { type::ReadFromFlash, 1, 0, 0, node::Node2, 1 };
    uint32_t address = 0;
};
Bytes encode(const FlashRead& m);
std::optional<FlashRead> decodeFlashRead(const Bytes& b);

struct ProgramDeviceId {
    CommonHeader header { type::DeviceSetup, 1, 0, 0, node::Node2, 1 };
    uint32_t word12 = 0;
    uint32_t newId = 0;
    uint32_t word20 = 0;   // 1 when the host's flag was 0
    uint32_t word24 = 0;
};
Bytes encode(const ProgramDeviceId& m);
std::optional<ProgramDeviceId> decodeProgramDeviceId(const Bytes& b);

struct AltIpAddress {
    CommonHeader header { type::DeviceSetup, 1, 0, 0, node::Node2, 1 };
    uint32_t word12 = 0;
    std::array<uint8_t, 4> address {};   // a1..a4 as the host names them (a1 = first octet)
    std::array<uint8_t, 4> mask {};      // m1..m4
    uint32_t wordA = 0;
    uint32_t wordB = 0;
};
Bytes encode(const AltIpAddress& m);
std::optional<AltIpAddress> decodeAltIpAddress(const Bytes& b);

struct ImageValidMarker {
    CommonHeader header { type::DeviceSetup, 1, 0, 0, node::Node2, 1 };
    uint32_t word12 = 0;
    uint32_t value = 0;
};
Bytes encode(const ImageValidMarker& m);
std::optional<ImageValidMarker> decodeImageValidMarker(const Bytes& b);

// The '$' sub-command, or nullopt when the message is no '$' of at least 12 bytes.
std::optional<uint32_t> setupSubCommand(const Bytes& b);

struct FlashInfoRequest {
    CommonHeader header { type::ReadFlashInfoBlock, 1, 0, 0, node::Node2, 1 };
    uint32_t index = 0;
};
Bytes encode(const FlashInfoRequest& m);
std::optional<FlashInfoRequest> decodeFlashInfoRequest(const Bytes& b);

struct RebootCommand {
    enum class Kind { Restart, RestartIntoBootLoader, Inhibit, Other };
    CommonHeader header { type::Reboot, 1, 0, 0, node::Node2, 1 };
    uint32_t word8 = 1;   // byte 8 = mode * 8 + 1 for a reboot; the whole word 2 to inhibit
    Kind kind() const;
    static RebootCommand restart(bool intoBootLoader);
    static RebootCommand inhibit();
};
Bytes encode(const RebootCommand& m);
std::optional<RebootCommand> decodeReboot(const Bytes& b);

// ',' test result request, '.' power-on self-test, '/' abort production test,
// '6' diagnostic information request: header and a 32-bit word at 8.
struct WordCommand {
    CommonHeader header;
    uint32_t word8 = 0;
};
Bytes encode(const WordCommand& m);
std::optional<WordCommand> decodeWordCommand(const Bytes& b, uint8_t expectedType);

struct ProductionTest {
    CommonHeader header { type::ProductionTest, 1, 0, 0, node::Node2, 1 };
    uint32_t a = 0;
    uint32_t b = 0;   // carries bit 31 unless a and b are both 0
    uint8_t flag = 0;
};
Bytes encode(const ProductionTest& m);
std::optional<ProductionTest> decodeProductionTest(const Bytes& b);

struct RetryRequest {
    CommonHeader header { type::RequestRetry, 1, 0, 0, node::Node2, 1 };
    uint16_t requestType = 0;
    uint16_t firstLine = 0;
    uint16_t lineCount = 0;
    uint16_t word14 = 0;
};
Bytes encode(const RetryRequest& m);
std::optional<RetryRequest> decodeRetryRequest(const Bytes& b);

struct NetworkConfig {
    CommonHeader header { type::NetworkConfig, 1, 0, 0, node::Node2, 1 };
    uint8_t interFrameGap1 = 15;
    uint8_t interFrameGap2 = 15;
    uint8_t advertiseGigabit = 0;
    uint8_t rateAdaptionFlags = 0;
    uint32_t serialRateCode = 0xC3500516;
    uint16_t interPacketGap = 0;
    uint16_t routingWord = 0x0100;
    uint16_t fixedValue = 10000;
};
Bytes encode(const NetworkConfig& m);
std::optional<NetworkConfig> decodeNetworkConfig(const Bytes& b);

namespace mdio {
constexpr uint16_t SwitchToEthernet = 85;
constexpr uint16_t SwitchToVdsl = 86;
constexpr uint16_t RegisterWrite = 83;
} // namespace mdio

struct MdioMessage {
    CommonHeader header { type::Mdio, 1, 0, 0, node::Node2, 1 };
    std::vector<uint16_t> entries;   // at most 1024 words; the length word is 2 + 2 * entries
};
Bytes encode(const MdioMessage& m);
// The length word must match the datagram (8 + L bytes) and fit the entry area.
std::optional<MdioMessage> decodeMdio(const Bytes& b);

struct OfflineConfig {
    CommonHeader header { type::OfflineConfig, 1, 0, 0, node::Node2, 1 };
    uint8_t flags = 0;   // bit 0 velocimeter configuration, bit 1 VGA power-up
};
Bytes encode(const OfflineConfig& m);
std::optional<OfflineConfig> decodeOfflineConfig(const Bytes& b);

struct ResetMaxTemps {
    CommonHeader header { type::ResetMaxTemps, 1, 0, 0, node::Node2, 1 };
    uint16_t word8 = 0xFFFF;
};
Bytes encode(const ResetMaxTemps& m);
std::optional<ResetMaxTemps> decodeResetMaxTemps(const Bytes& b);

struct SerialConfig {
    CommonHeader header { type::SerialConfig, 1, 0, 0, node::Node2, 1 };
    uint8_t port = 0;
    uint32_t rateCode = 0xC3500516;
    uint8_t modeFlags = 0;
    uint8_t timeStampFlags = 1;
    uint16_t fixedValue = 10000;
    uint8_t byte17 = 0;
    uint32_t baudRate = 9600;
};
Bytes encode(const SerialConfig& m);
std::optional<SerialConfig> decodeSerialConfig(const Bytes& b);

// Device answers.

struct Ack {
    CommonHeader header { type::Ack, 1, 0, 0, node::Host, node::Node2 };
    uint32_t echo = 0;
    uint16_t status = 0;   // bits 0..14 are error bits
    uint16_t word14 = 0;
};
Bytes encode(const Ack& m);
std::optional<Ack> decodeAck(const Bytes& b);

struct FlashBlock {
    CommonHeader header { type::FlashBlock, 1, 0, 0, node::Host, node::Node2 };
    uint32_t word8 = 0;
    uint32_t word12 = 0;
    std::array<uint8_t, kFlashBlockDataSize> data {};
};
Bytes encode(const FlashBlock& m);
std::optional<FlashBlock> decodeFlashBlock(const Bytes& b);

struct DeviceStatus {
    CommonHeader header { type::DeviceStatus, 1, 0, 0, node::Host, node::Node2 };
    std::array<uint16_t, 6> words {};   // the words at 8, 10, 12, 14, 16, 18
    uint16_t word(std::size_t offset) const { return words[(offset - 8) / 2]; }
    uint16_t& word(std::size_t offset) { return words[(offset - 8) / 2]; }
};
// At least 20 bytes; a larger size pads with zeros.
Bytes encode(const DeviceStatus& m, std::size_t size = 20);
std::optional<DeviceStatus> decodeDeviceStatus(const Bytes& b);

// The record of handler type 34 (not a wire message, but byte-exact).
struct ProgressRecord {
    uint16_t deviceId = 0;
    int32_t code = -1;
    std::array<uint32_t, 5> values {};
};
Bytes encode(const ProgressRecord& m);
std::optional<ProgressRecord> decodeProgressRecord(const uint8_t* data, std::size_t size);

} // namespace sonarsim
