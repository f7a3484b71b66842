/*
 * Turns settings records into the byte blocks a sonar head is sent, and turns the parameter and
 * zoom blocks back into records. The encoders write each field at a fixed byte offset and the
 * matching decoders read the same offsets, so a layout change has to be made on both sides at
 * once. The gain tail has one writer, shared by the full parameter block and the standalone gain
 * block. The configuration and aux-port blocks are structs instead, filled field by field, with
 * their strings going through putText. The functions keep no state between calls and can be called
 * in any order.
 */
#include "devices/mechanical/records/HeadBlocks.h"

#include "devices/mechanical/records/Bytes.h"

#include <algorithm>

namespace mechsonar {

namespace {

// Writes 16 bytes from g on, six single bytes and then five 16-bit words, so the caller must have
// that much room. The offsets count from the start of the tail, which lets the same code fill a
// GainBytes at 0 and a ParamsBytes at kGainOffsetInParams.
void putGainTail(std::uint8_t* g, const devset::ParamsBInfo& p)
{
    g[0] = p.adSpanLo;
    g[1] = p.adSpanHi;
    g[2] = p.adLowLo;
    g[3] = p.adLowHi;
    g[4] = p.gainLo;
    g[5] = p.gainHi;
    putAt<std::uint16_t>(g, 6, p.word32);
    putAt<std::uint16_t>(g, 8, p.slopeLo);
    putAt<std::uint16_t>(g, 10, p.slopeHi);
    putAt<std::uint16_t>(g, 12, p.slopeDelayLo);
    putAt<std::uint16_t>(g, 14, p.slopeDelayHi);
}

} // namespace

// Fields sit back to back with no padding, so many words start at odd offsets and go through putAt
// rather than a struct copy. Words are stored low byte first: a rangeDm of 750 (0x02EE) becomes
// 0xEE at byte 21 and 0x02 at byte 22.
ParamsBytes encodeParams(const devset::ParamsBInfo& p)
{
    ParamsBytes out{};
    std::uint8_t* b = out.data();
    putAt<std::uint16_t>(b, 0, p.headControl);
    b[2] = p.byte2;
    putAt<std::uint32_t>(b, 3, p.txLoFrequency);
    putAt<std::uint32_t>(b, 7, p.txHiFrequency);
    putAt<std::uint32_t>(b, 11, p.rxLoFrequency);
    putAt<std::uint32_t>(b, 15, p.rxHiFrequency);
    putAt<std::uint16_t>(b, 19, p.txLength);
    putAt<std::uint16_t>(b, 21, p.rangeDm);
    putAt<std::uint16_t>(b, 23, p.leftLimit);
    putAt<std::uint16_t>(b, 25, p.rightLimit);
    putAt<std::uint16_t>(b, 27, p.word11);
    b[29] = p.channel1Gain;
    b[30] = p.channel2Gain;
    putAt<std::uint16_t>(b, 31, p.word14);
    putAt<std::uint16_t>(b, 33, p.word15);
    b[35] = p.motorTime;
    b[36] = p.stepSize;
    putAt<std::uint16_t>(b, 37, p.adInterval);
    putAt<std::uint16_t>(b, 39, p.numBins);
    putAt<std::uint16_t>(b, 41, p.maxAdBuffer);
    putAt<std::uint16_t>(b, 43, p.lockoutMm);
    putAt<std::uint16_t>(b, 45, p.minorDirection);
    b[47] = p.majorAxisCode;
    b[48] = p.controlFlags2;
    // Signed, unlike the other words: -3 is stored as 0xFD 0xFF and has to be read back as int16_t
    // to stay -3. It ends at byte 50, right before the gain tail.
    putAt<std::int16_t>(b, 49, p.scanZ);
    putGainTail(b + kGainOffsetInParams, p);
    return out;
}

// The mirror of encodeParams: encoding the result gives the same bytes again. The fixed array size
// guarantees that every offset is present, so there is no length check and no failure result.
// Field values are taken as they come, without a range check.
devset::ParamsBInfo decodeParams(const ParamsBytes& bytes)
{
    const std::uint8_t* b = bytes.data();
    devset::ParamsBInfo p;
    p.headControl = getAt<std::uint16_t>(b, 0);
    p.byte2 = b[2];
    p.txLoFrequency = getAt<std::uint32_t>(b, 3);
    p.txHiFrequency = getAt<std::uint32_t>(b, 7);
    p.rxLoFrequency = getAt<std::uint32_t>(b, 11);
    p.rxHiFrequency = getAt<std::uint32_t>(b, 15);
    p.txLength = getAt<std::uint16_t>(b, 19);
    p.rangeDm = getAt<std::uint16_t>(b, 21);
    p.leftLimit = getAt<std::uint16_t>(b, 23);
    p.rightLimit = getAt<std::uint16_t>(b, 25);
    p.word11 = getAt<std::uint16_t>(b, 27);
    p.channel1Gain = b[29];
    p.channel2Gain = b[30];
    p.word14 = getAt<std::uint16_t>(b, 31);
    p.word15 = getAt<std::uint16_t>(b, 33);
    p.motorTime = b[35];
    p.stepSize = b[36];
    p.adInterval = getAt<std::uint16_t>(b, 37);
    p.numBins = getAt<std::uint16_t>(b, 39);
    p.maxAdBuffer = getAt<std::uint16_t>(b, 41);
    p.lockoutMm = getAt<std::uint16_t>(b, 43);
    p.minorDirection = getAt<std::uint16_t>(b, 45);
    p.majorAxisCode = b[47];
    p.controlFlags2 = b[48];
    p.scanZ = getAt<std::int16_t>(b, 49);
    // The tail is read in place here, so these offsets must follow putGainTail when that changes.
    const std::uint8_t* g = b + kGainOffsetInParams;
    p.adSpanLo = g[0];
    p.adSpanHi = g[1];
    p.adLowLo = g[2];
    p.adLowHi = g[3];
    p.gainLo = g[4];
    p.gainHi = g[5];
    p.word32 = getAt<std::uint16_t>(g, 6);
    p.slopeLo = getAt<std::uint16_t>(g, 8);
    p.slopeHi = getAt<std::uint16_t>(g, 10);
    p.slopeDelayLo = getAt<std::uint16_t>(g, 12);
    p.slopeDelayHi = getAt<std::uint16_t>(g, 14);
    return p;
}

// Uses the same writer as encodeParams, so for equal params these bytes match the end of the full
// block exactly.
GainBytes encodeGain(const devset::ParamsBInfo& params)
{
    GainBytes out{};
    putGainTail(out.data(), params);
    return out;
}

// Packed like the parameter block. The single factor byte at 8 pushes everything after it to odd
// offsets, including the two 8-byte doubles at 9 and 17, and the last word ends the block at byte
// 36.
ZoomBytes encodeZoom(const devset::ZoomParamsInfo& z)
{
    ZoomBytes out{};
    std::uint8_t* b = out.data();
    putAt<std::uint16_t>(b, 0, z.leftLimit);
    putAt<std::uint16_t>(b, 2, z.rightLimit);
    putAt<std::uint16_t>(b, 4, z.startBin);
    putAt<std::uint16_t>(b, 6, z.endBin);
    b[8] = z.factor;
    putAt<double>(b, 9, z.positionX);
    putAt<double>(b, 17, z.positionY);
    putAt<std::uint16_t>(b, 25, z.width);
    putAt<std::uint16_t>(b, 27, z.height);
    putAt<std::uint16_t>(b, 29, z.areaX);
    putAt<std::uint16_t>(b, 31, z.areaY);
    putAt<std::uint16_t>(b, 33, z.areaWidth);
    putAt<std::uint16_t>(b, 35, z.areaHeight);
    return out;
}

devset::ZoomParamsInfo decodeZoom(const ZoomBytes& bytes)
{
    const std::uint8_t* b = bytes.data();
    devset::ZoomParamsInfo z;
    z.leftLimit = getAt<std::uint16_t>(b, 0);
    z.rightLimit = getAt<std::uint16_t>(b, 2);
    z.startBin = getAt<std::uint16_t>(b, 4);
    z.endBin = getAt<std::uint16_t>(b, 6);
    z.factor = b[8];
    z.positionX = getAt<double>(b, 9);
    z.positionY = getAt<double>(b, 17);
    z.width = getAt<std::uint16_t>(b, 25);
    z.height = getAt<std::uint16_t>(b, 27);
    z.areaX = getAt<std::uint16_t>(b, 29);
    z.areaY = getAt<std::uint16_t>(b, 31);
    z.areaWidth = getAt<std::uint16_t>(b, 33);
    z.areaHeight = getAt<std::uint16_t>(b, 35);
    return z;
}

// At most kTextSlot - 1 characters are copied, so the last byte stays NUL whatever the length of
// the text. An empty text leaves the slot all zeros.
void putText(char (&slot)[kTextSlot], const std::string& text)
{
    // Clearing the whole slot first supplies the terminator and keeps leftover bytes from being
    // sent after a short text.
    std::fill(std::begin(slot), std::end(slot), '\0');
    std::copy_n(text.data(), std::min(text.size(), kTextSlot - 1), slot);
}

// The search for the NUL stops at the end of the slot, so a slot filled to its last byte gives
// kTextSlot characters instead of reading on into the next field.
std::string textOf(const char (&slot)[kTextSlot])
{
    return std::string(slot, strnlen(slot, kTextSlot));
}

// The four strings are cut to their slots without any report, so a long source name arrives
// shortened. The numbers are copied unchanged.
SonarConfigBlock makeSonarConfigBlock(const SonarConfigSources& s)
{
    SonarConfigBlock block;
    putText(block.headingSource, s.headingSource);
    putText(block.gpsSource, s.gpsSource);
    putText(block.sosSource, s.sosSource);
    block.modemSource = s.modemSource;
    block.xOffset = s.xOffset;
    block.yOffset = s.yOffset;
    block.zOffset = s.zOffset;
    putText(block.name, s.name);
    return block;
}

// The two booleans become explicit 1 or 0 bytes, and flag carries the entry's decode setting. The
// rate is sent as the number itself, not as one of the baud codes that auxBaudOfCode reads.
SonarAuxConfigBlock makeAuxConfigBlock(const devset::SonarAuxConfig& entry)
{
    SonarAuxConfigBlock block;
    block.enabled = entry.enabled ? 1 : 0;
    putText(block.portName, entry.routeToComPort);
    block.flag = entry.decode ? 1 : 0;
    block.baud = static_cast<std::uint32_t>(entry.baudRate);
    block.processor = static_cast<std::uint32_t>(entry.processorType);
    return block;
}

} // namespace mechsonar
