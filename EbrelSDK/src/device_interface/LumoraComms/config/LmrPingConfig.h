/*
 * Holds the ping record as raw message bytes, so sending needs no conversion step. Callers name a
 * field by its byte offset and choose the accessor of matching width; the bit constants are masks
 * for particular words among those fields.
 */
#pragma once
// The 68-byte ping configuration: at once the sonar object's record of how
// to ping and the '!' message sent to the sonar. Fields are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lmr {

class LmrPingConfig {
public:
    static constexpr size_t Length = 68;

    // Field offsets.
    static constexpr size_t RxAddress1 = 8, TxAddress1 = 10, RxAddress2 = 12, TxAddress2 = 14, RunModeWord = 16,
                            ExtModeWord = 18, StartRange = 20, EndRange = 22, InterPingPeriod = 24,
                            TxLengthWord = 28, TxAngle = 30, MainGainWord = 32, AbsorbGain = 34, SoftGain = 36,
                            SpreadGain = 40, AutoGain = 42, RangeCodeWord = 44, ShadeBank = 46, SpeedOfSound = 48,
                            VelocimeterMode = 50, CompressionWord = 52, RleThreshold = 54, ChannelSample = 56,
                            VelocimeterGain = 58, VelocimeterTxLength = 60, TxMark = 61, BeamFormerFlags = 62,
                            PowerManagement = 64, SoftwareGainRamp = 65, VelocimeterTxPeriod = 66,
                            VelocimeterTxMark = 67;

    static constexpr uint16_t ChirpRangeCodeBit = 0x8000;
    static constexpr uint16_t ChirpCompressionBit = 0x0100;
    // Belongs to TxLengthWord, while TablesLoadedBit has the same value but belongs to
    // MainGainWord.
    static constexpr uint16_t MultiBeamOverrideBit = 0x1000;
    static constexpr uint16_t TablesLoadedBit = 0x1000;
    static constexpr uint8_t PingPacingBit = 0x01;
    static constexpr uint8_t AuxPowerBit = 0x02;
    static constexpr uint8_t DefaultTxMark = 29;

    LmrPingConfig();
    // Bytes 8..67 take their defaults; the header is kept.
    void setToDefaults();

    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }

    // The offset isn't range-checked: it must be below Length, and for the wider accessors the
    // whole field must fit.
    uint8_t u8(size_t offset) const { return m_bytes[offset]; }
    void setU8(size_t offset, uint8_t value) { m_bytes[offset] = value; }
    uint16_t u16(size_t offset) const;
    void setU16(size_t offset, uint16_t value);
    uint32_t u32(size_t offset) const;
    void setU32(size_t offset, uint32_t value);

    // The two low bits of the run mode; pacing and profile timing apply to mode 0.
    uint16_t pingMode() const { return u16(RunModeWord) & 3; }
    // Drops the high byte, which can carry MultiBeamOverrideBit, so a zero here doesn't mean the
    // whole word is zero.
    uint8_t transmitLength() const { return static_cast<uint8_t>(u16(TxLengthWord)); }

private:
    std::array<uint8_t, Length> m_bytes{};
};

} // namespace lmr
