#pragma once
// The sonar-specific command messages, built whole with their destination
// node. Bytes 1-6 of the header are left 0: the device's send fills the link
// version, the id and the destination.

#include <cstdint>
#include <vector>

namespace lmr::commands {

struct CommandMessage {
    std::vector<uint8_t> bytes;
    uint8_t destination = 2;
};

namespace type {
constexpr uint8_t FlashLed = 0xC7;
constexpr uint8_t DaBoardPowerOff = 0xC8;
constexpr uint8_t VelocimeterCoefficients = 0x24;
constexpr uint8_t TxDriveGpi = 0x33;
constexpr uint8_t GpoWrite = 0x34;
constexpr uint8_t GpioRead = 0x35;
constexpr uint8_t SacPhaseFilter = 0x3F;
constexpr uint8_t FixedFirmwareGain = 0xF1;
} // namespace type

// Sent to every node of the sonar at once.
constexpr uint8_t AllNodes = 30;

CommandMessage flashLed();
CommandMessage daBoardPowerOff();
CommandMessage velocimeterCoefficients(uint32_t a, uint32_t b);
CommandMessage txDriveGpi(uint16_t value);
// Bit 0 from a, bits 1-2 the kind (1..3, else 0), bit 3 when b's low 16
// bits are not 0.
CommandMessage gpoWrite(uint32_t a, uint32_t kind, uint32_t b);
CommandMessage gpioRead();
CommandMessage sacPhaseFilter(uint8_t value);

// The fixed firmware gain spread over 256 words of at most 4095 each.
constexpr uint32_t FixedGainWords = 256;
constexpr uint32_t FixedGainStep = 4095;
// The largest gain the table can carry; larger gains fill every word.
constexpr uint32_t MaxFixedGain = FixedGainWords * FixedGainStep;
CommandMessage fixedFirmwareGain(uint32_t gain);

} // namespace lmr::commands
