/*
 * Lays out the survey packets as byte vectors: buildRangePacket for modes 1 and 2 in big-endian
 * order, buildTargetRecord for mode 3 in little-endian. Both size the vector from the beam count,
 * fill a fixed header from the detection record and the context, then write the data of each beam.
 * The vectors start zeroed, so header bytes that are not written go out as 0.
 */
#include "survey/SurveyRecords.h"

#include "detection/DetectionWire.h"
#include "wire/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lmr::survey {

namespace r = detection::record;

namespace {

constexpr double Pi = 3.14159265358979323846;

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
double rounded(double x) { return std::floor(x + 0.5); }

// Fields hold what fits: out-of-range values stop at the field's ends
// rather than wrap.
uint16_t toU16(double x)
{
    // Written as a negated test so that NaN also ends at 0; converting NaN to an integer is
    // undefined.
    if (!(x > 0))
        return 0;
    return x >= 65535.0 ? 65535 : static_cast<uint16_t>(x);
}

int16_t toI16(double x)
{
    if (std::isnan(x))
        return 0;
    return static_cast<int16_t>(std::clamp(x, -32768.0, 32767.0));
}

uint32_t toU32(double x)
{
    if (!(x > 0))
        return 0;
    return x >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(x);
}

void putBe16(uint8_t* p, size_t at, uint16_t v)
{
    p[at] = static_cast<uint8_t>(v >> 8);
    p[at + 1] = static_cast<uint8_t>(v);
}

void putBe32(uint8_t* p, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

const uint8_t* entryOf(const uint8_t* record, uint32_t i) { return record + r::HeaderSize + size_t{i} * r::EntrySize; }

// The top bit is not part of the speed: 0x8000 | 15000 gives 1500.0 m/s.
double speedOfSound(const uint8_t* record) { return (readU16(record, r::SpeedOfSoundOffset) & 0x7FFF) / 10.0; }

// Metres per range line.
double rangeResolution(const uint8_t* record, double modulationHz)
{
    // Sound travels out and back, hence the half: 1500 m/s at 100000 Hz gives 0.0075 m per line.
    return modulationHz > 0 ? (speedOfSound(record) / 2.0) / modulationHz : 0.0;
}

} // namespace

size_t flagBytes(uint32_t beams) { return (size_t{beams} + 1) / 2; }
size_t rangeBearingSize(uint32_t beams) { return RangeHeaderSize + 2 * size_t{beams} + flagBytes(beams) + 2; }
size_t rangeIntensityBearingSize(uint32_t beams) { return rangeBearingSize(beams) + 2 * size_t{beams}; }

uint16_t rangePacketChecksum(const uint8_t* packet, size_t lengthWithoutChecksum)
{
    uint32_t sum = 0;
    for (size_t i = 4; i < lengthWithoutChecksum; ++i)
        sum += packet[i];
    return static_cast<uint16_t>(sum);
}

std::vector<uint8_t> buildRangePacket(bool withIntensities, const uint8_t* record, uint32_t beams,
                                      const TargetContext& c)
{
    const SurveySonarValues& s = c.sonar;
    const size_t size = withIntensities ? rangeIntensityBearingSize(beams) : rangeBearingSize(beams);
    std::vector<uint8_t> out(size, 0);
    uint8_t* p = out.data();
    const double resolution = rangeResolution(record, s.modulationFrequencyHz);
    const double firstLine = readU16(record, r::FirstLineOffset);
    const double lastLine = readU16(record, r::LastLineOffset);

    p[4] = 0xFF;
    p[5] = 0xFF;
    p[8] = withIntensities ? RangeIntensityBearingType : RangeBearingType;
    putBe32(p, 12, static_cast<uint32_t>(c.time.seconds));
    putBe32(p, 16, static_cast<uint32_t>(c.time.microseconds / 1000));
    putBe32(p, 20, readU32(record, r::PingNumberOffset));
    putBe32(p, 24, s.destinationFirstOctet);
    putBe16(p, 28, 8125);
    putBe16(p, 30, toU16(rounded(s.operatingFrequencyHz / 1000.0)));
    putBe16(p, 32, toU16(rounded(speedOfSound(record))));
    putBe16(p, 34, c.rangeScale);
    putBe16(p, 36, 10);
    putBe16(p, 38, toU16(rounded(lastLine * resolution)));
    putBe16(p, 40, 1);
    putBe16(p, 42, toU16(rounded(s.mainGainUnits / 10.0)));
    putBe16(p, 44, s.transmitLength);
    // A gain of 200 gives 96. The product is taken in 32 bits and capped at 255 before it is cut
    // to a byte.
    p[46] = static_cast<uint8_t>(std::min<uint32_t>(255, uint32_t{s.spreadGain} * 240 / 500));
    // Just the low byte fits here, so 0x1234 goes out as 0x34; mode 3 carries the full value.
    p[47] = static_cast<uint8_t>(s.absorbGain);
    p[48] = 0x40;
    p[49] = 0x0A;
    putBe16(p, 50, s.aperture);
    putBe16(p, 52, s.beamCount);
    putBe16(p, 54, s.transmitAngle);
    putBe16(p, 56, toU16(rounded(firstLine * resolution)));
    putBe16(p, 58, toU16(rounded(lastLine * resolution)));
    putBe16(p, 62, 120);
    putBe16(p, 70, static_cast<uint16_t>(std::min<uint32_t>(beams, 65535)));

    uint8_t* ranges = p + RangeHeaderSize;
    uint8_t* flags = ranges + 2 * size_t{beams};
    // In mode 1 this points at the checksum, so it may be written through only with intensities.
    uint8_t* intensities = flags + flagBytes(beams);
    for (uint32_t i = 0; i < beams; ++i) {
        const uint8_t* e = entryOf(record, i);
        const uint32_t position = readU32(e, r::PositionOffset);
        uint16_t range = 0;
        // Position 800 at scale 30000 and 100000 Hz gives 120. Without a sample rate the range
        // stays 0, though the beam's flag is still set.
        if (position != 0 && s.modulationFrequencyHz > 0)
            range = toU16(rounded(position * 0.5 * c.rangeScale / s.modulationFrequencyHz));
        putBe16(ranges, 2 * size_t{i}, range);
        // Two beams share a byte, the even one in the low half: detections in beams 1 and 3 give
        // 0x70 0x70.
        if (position != 0)
            flags[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? 0x07 : 0x70);
        if (withIntensities)
            putBe16(intensities, 2 * size_t{i}, readU16(e, r::IntensityOffset));
    }
    // The sum covers the fields from byte 4 on, so it has to be written last.
    putBe16(p, size - 2, rangePacketChecksum(p, size - 2));
    return out;
}

std::vector<uint8_t> buildTargetRecord(const uint8_t* record, uint32_t beams, const TargetContext& c)
{
    const SurveySonarValues& s = c.sonar;
    std::vector<uint8_t> out(TargetHeaderSize + TargetBeamSize * size_t{beams}, 0);
    uint8_t* p = out.data();
    const uint32_t modulationHz = toU32(rounded(s.modulationFrequencyHz));

    p[0] = 0;
    p[1] = 1;
    // The length leaves out the first four bytes: 4 beams make 160 bytes and the field says 156.
    writeU16(p, 2, static_cast<uint16_t>(std::min<size_t>(out.size() - 4, 65535)));
    writeU16(p, 4, readU16(record, r::DeviceIdOffset));
    writeU16(p, 6, static_cast<uint16_t>(std::min<uint32_t>(beams, 65535)));
    writeU32(p, 8, static_cast<uint32_t>(c.time.seconds));
    writeU32(p, 12, static_cast<uint32_t>(c.time.microseconds));
    std::memcpy(p + 16, s.displayName.data(), s.displayName.size());
    // A name that fills all 32 bytes loses its last character to the terminator.
    p[16 + s.displayName.size() - 1] = 0;
    writeU32(p, 48, toU32(rounded(s.operatingFrequencyHz)));
    writeU32(p, 52, modulationHz ? 1000000000u / modulationHz : 0);
    uint32_t rateMilliHz = 0;
    // The rate is sent only if the low two mode bits are 1 and the measured average confirms the
    // reported period: 200000 µs is 5 Hz, so an average within 0.2 Hz of 5 gives 5000, otherwise
    // 0.
    if ((record[r::ModeOffset] & 3) == 1 && s.interPingPeriodUs != 0 &&
        std::fabs(c.averagePingRateHz - 1000000.0 / s.interPingPeriodUs) <= 0.2)
        rateMilliHz = 1000000000u / s.interPingPeriodUs;
    writeU32(p, 56, rateMilliHz);
    writeU32(p, 60, readU32(record, r::PingNumberOffset));
    writeU16(p, 64, readU16(record, r::FirstLineOffset));
    writeU16(p, 66, readU16(record, r::LastLineOffset));
    writeU16(p, 68, toU16(rounded(s.mainGainUnits * 100.0 / 665.0)));
    writeU16(p, 70, s.spreadGain);
    writeU16(p, 72, s.absorbGain);
    // This value is cut, not rounded: 20 at 900000 Hz gives 22.2 and is sent as 22.
    writeU16(p, 74, s.operatingFrequencyHz > 0 ? toU16(s.transmitLength * 1000000.0 / s.operatingFrequencyHz) : 0);
    writeU16(p, 76, readU16(record, r::SpeedOfSoundOffset) & 0x7FFF);
    const double toHundredths = 180.0 / Pi * 100.0;
    // Angles are signed hundredths of a degree in two's complement: -0.5 rad becomes -2865, sent
    // as 0xF4CF.
    writeU16(p, 78, static_cast<uint16_t>(toI16(rounded(s.spanFirst * toHundredths))));
    writeU16(p, 80, static_cast<uint16_t>(toI16(rounded(s.spanLast * toHundredths))));
    p[82] = static_cast<uint8_t>(std::min<size_t>(s.beamAngles.size(), 255));
    p[83] = c.time.converted ? 0 : 1;

    for (uint32_t i = 0; i < beams; ++i) {
        const uint8_t* e = entryOf(record, i);
        uint8_t* b = p + TargetHeaderSize + TargetBeamSize * size_t{i};
        // Beams beyond the reported angles get bearing 0, so a sonar without angles still yields a
        // full record.
        const int16_t bearing = i < s.beamAngles.size() ? toI16(rounded(s.beamAngles[i] * toHundredths)) : 0;
        writeU16(b, 0, static_cast<uint16_t>(bearing));
        writeU16(b, 2, readU16(e, r::IntensityOffset));
        writeU32(b, 4, readU32(e, r::PositionOffset));
        writeU32(b, 8, e[r::ExtraByteOffset]);
    }
    return out;
}

} // namespace lmr::survey
