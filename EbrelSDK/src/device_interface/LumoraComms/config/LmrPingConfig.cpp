/*
 * Fills the ping record with its header and defaults, and reads and writes its multi-byte fields
 * through the byte-order helpers. The constructor sets the header first, because setToDefaults()
 * starts at byte 8 and never touches it.
 */
#include "config/LmrPingConfig.h"

#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

namespace lmr {

LmrPingConfig::LmrPingConfig()
{
    m_bytes[wire::TypeOffset] = wire::type::PingConfig;
    m_bytes[wire::LinkVersionOffset] = 1;
    m_bytes[wire::SourceOffset] = wire::HostSource;
    setToDefaults();
}

void LmrPingConfig::setToDefaults()
{
    // Clearing must come before the field writes below; a field they don't name stays 0.
    for (size_t i = 8; i < Length; ++i)
        m_bytes[i] = 0;
    setU16(ExtModeWord, 4);
    setU16(EndRange, 33);
    setU32(InterPingPeriod, 200000);
    setU16(TxLengthWord, 4);
    setU16(MainGainWord, 1000);
    setU32(SoftGain, 0xFF00);
    setU16(SpreadGain, 250);
    setU16(ShadeBank, 1);
    // Stored in tenths, so 15000 is a speed of 1500.
    setU16(SpeedOfSound, 15000);
    setU16(VelocimeterMode, 1);
    setU8(VelocimeterTxLength, 1);
    setU8(TxMark, DefaultTxMark);
    setU8(PowerManagement, 5);
    // setTransmitLength() puts back this period and mark whenever it turns the transmit on.
    setU8(VelocimeterTxPeriod, 30);
    setU8(VelocimeterTxMark, 17);
}

uint16_t LmrPingConfig::u16(size_t offset) const { return readU16(m_bytes.data(), offset); }
void LmrPingConfig::setU16(size_t offset, uint16_t value) { writeU16(m_bytes.data(), offset, value); }
uint32_t LmrPingConfig::u32(size_t offset) const { return readU32(m_bytes.data(), offset); }
void LmrPingConfig::setU32(size_t offset, uint32_t value) { writeU32(m_bytes.data(), offset, value); }

} // namespace lmr
