#pragma once
// One block of a coefficient table on its way to the sonar: a 1033-byte
// message of the table's type with a block byte and 1024 data bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lmr {

class CLmrCoefficientsPacket {
public:
    static constexpr size_t Length = 1033;
    static constexpr size_t BlockOffset = 8;
    static constexpr size_t DataOffset = 9;
    static constexpr size_t DataLength = 1024;
    static constexpr size_t SourceOffset = 7;

    CLmrCoefficientsPacket(uint8_t type, bool frequencyFlag);
    virtual ~CLmrCoefficientsPacket() = default;

    virtual uint8_t GetBlock() const { return 0; }
    virtual void SetBlock(uint8_t) {}

    // Copies up to DataLength bytes into the data; the rest becomes 0.
    void SetData(const uint8_t* data, size_t length);
    const uint8_t* Message() const { return m_message.data(); }
    uint8_t Type() const { return m_message[0]; }
    uint8_t Source() const { return m_message[SourceOffset]; }
    bool FrequencyFlag() const { return m_frequencyFlag; }

protected:
    std::array<uint8_t, Length> m_message{};
    bool m_frequencyFlag;
};

// Gain-table packets mark the table of the high frequency of a
// dual-frequency head by a clear bit 7 of the block byte.
class CGainCoefficientsPacket : public CLmrCoefficientsPacket {
public:
    static constexpr uint8_t DigitalGainType = 0xC1;
    static constexpr uint8_t TimeVariedGainType = 0xC0;
    static constexpr uint8_t AmplifierGainType = 0xC4;

    using CLmrCoefficientsPacket::CLmrCoefficientsPacket;

    uint8_t GetBlock() const override { return m_message[BlockOffset]; }
    void SetBlock(uint8_t block) override;

    // The sonar's acknowledgement of a block as the transfer compares it:
    // its header, and its block byte under the same frequency rule. None
    // for a message too short to hold a block byte.
    static std::optional<CGainCoefficientsPacket> FromAcknowledgement(const uint8_t* message, size_t length,
                                                                      bool frequencyFlag);
};

// The frequency flag of a model's gain tables.
bool gainTableFrequencyFlag(int32_t modelCode, bool lowFrequency);

} // namespace lmr
