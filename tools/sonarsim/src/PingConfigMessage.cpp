/*
 * Converts a ping configuration between its struct and a datagram of fixed size, with the common
 * header first and the fields at fixed offsets from 8 to 67. Encoding and decoding spell out the
 * same offsets separately, so a field that moves or changes width has to be changed in both.
 * Values pass through unchecked; judging their ranges is left to the users of the struct.
 */
#include "sonarsim/PingConfigMessage.h"

namespace sonarsim {

Bytes encode(const PingConfig& m)
{
    Bytes b(kPingConfigSize, 0);
    CommonHeader h = m.header;
    // The type is set on a copy of the header, so the caller need not fill it in and m stays
    // unchanged.
    h.type = type::PingConfig;
    writeHeader(b, h);
    putU16(b, 8, m.rxAddress1);
    putU16(b, 10, m.txAddress1);
    putU16(b, 12, m.rxAddress2);
    putU16(b, 14, m.txAddress2);
    putU16(b, 16, m.runModeWord);
    putU16(b, 18, m.extModeWord);
    putU16(b, 20, m.startRange);
    putU16(b, 22, m.endRange);
    putU32(b, 24, m.interPingPeriod);
    putU16(b, 28, m.txLengthWord);
    putU16(b, 30, m.txAngle);
    putU16(b, 32, m.mainGainWord);
    putU16(b, 34, m.absorptionGain);
    putU32(b, 36, m.softGain);
    putU16(b, 40, m.spreadingGain);
    putU16(b, 42, m.autoGain);
    putU16(b, 44, m.rangeCodeWord);
    putU16(b, 46, m.shadeBank);
    putU16(b, 48, m.speedOfSound10);
    putU16(b, 50, m.velocimeterMode);
    putU16(b, 52, m.rangeCompressionWord);
    putU16(b, 54, m.runLengthThreshold);
    putU16(b, 56, m.channelSample);
    putU16(b, 58, m.velocimeterGain);
    putU8(b, 60, m.velocimeterTxLength);
    putU8(b, 61, m.txMark);
    putU16(b, 62, m.beamFormerFlags);
    putU8(b, 64, m.powerManagement);
    putU8(b, 65, m.softwareGainRamp);
    putU8(b, 66, m.velocimeterTxPeriod);
    putU8(b, 67, m.velocimeterTxMark);
    return b;
}

std::optional<PingConfig> decodePingConfig(const uint8_t* d, std::size_t size)
{
    auto h = readHeader(d, size);
    // The size must match exactly: one byte more or less is refused. The test of h comes first
    // because the type may only be read from a header that was decoded.
    if (!h || h->type != type::PingConfig || size != kPingConfigSize)
        return std::nullopt;
    PingConfig m;
    m.header = *h;
    m.rxAddress1 = getU16(d, size, 8);
    m.txAddress1 = getU16(d, size, 10);
    m.rxAddress2 = getU16(d, size, 12);
    m.txAddress2 = getU16(d, size, 14);
    m.runModeWord = getU16(d, size, 16);
    m.extModeWord = getU16(d, size, 18);
    m.startRange = getU16(d, size, 20);
    m.endRange = getU16(d, size, 22);
    m.interPingPeriod = getU32(d, size, 24);
    m.txLengthWord = getU16(d, size, 28);
    m.txAngle = getU16(d, size, 30);
    m.mainGainWord = getU16(d, size, 32);
    m.absorptionGain = getU16(d, size, 34);
    m.softGain = getU32(d, size, 36);
    m.spreadingGain = getU16(d, size, 40);
    m.autoGain = getU16(d, size, 42);
    m.rangeCodeWord = getU16(d, size, 44);
    m.shadeBank = getU16(d, size, 46);
    m.speedOfSound10 = getU16(d, size, 48);
    m.velocimeterMode = getU16(d, size, 50);
    m.rangeCompressionWord = getU16(d, size, 52);
    m.runLengthThreshold = getU16(d, size, 54);
    m.channelSample = getU16(d, size, 56);
    m.velocimeterGain = getU16(d, size, 58);
    // Single bytes are read straight from d, without a size argument. The exact size check above
    // covers them as long as kPingConfigSize is greater than 67.
    m.velocimeterTxLength = d[60];
    m.txMark = d[61];
    m.beamFormerFlags = getU16(d, size, 62);
    m.powerManagement = d[64];
    m.softwareGainRamp = d[65];
    m.velocimeterTxPeriod = d[66];
    m.velocimeterTxMark = d[67];
    return m;
}

} // namespace sonarsim
