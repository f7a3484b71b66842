/*
 * Builds one fixed ping and the exact packets expected from it, so that tests can compare output
 * as whole byte strings. The inputs and the hex texts belong together: a changed value in
 * fourBeamPing can also change packet bytes and, in modes 1 and 2, the checksum at the end.
 */
#pragma once
// One ping of a four-beam sonar as the survey output's tests give it, and
// the packets each mode makes of it, written out byte for byte.

#include "detection/DetectionWire.h"
#include "strategies/SaturationIndication.h"
#include "survey/SurveyRecords.h"
#include "wire/ByteOrder.h"

#include <cstring>
#include <string>
#include <vector>

namespace lmr::survey::test {

struct SurveyPing {
    std::vector<uint8_t> record;
    SurveySonarValues sonar;
    DetectionParameters parameters;
};

// Beams: no detection, 800 (300), no detection, 1600 (60000, saturated at
// its range). Ping 77 of sonar 0x1234 at 5 s, lines 100..2000, 1500 m/s.
inline SurveyPing fourBeamPing(uint64_t pingTimeUs = 5000000)
{
    SurveyPing p;
    const uint32_t positions[4] = {0, 800, 0, 1600};
    const uint16_t intensities[4] = {0, 300, 0, 60000};
    p.record.assign(detection::record::sizeFor(4), 0);
    uint8_t* r = p.record.data();
    r[0] = 0x50;
    writeU16(r, 2, 0x1234);
    writeU32(r, 12, 77);
    r[16] = 1;
    writeU64(r, 20, pingTimeUs);
    writeU16(r, 28, 100);
    writeU16(r, 30, 2000);
    // The builders must mask the top bit off; what is left is 15000 tenths of a m/s.
    writeU16(r, 36, 0x8000 | 15000);
    for (int i = 0; i < 4; ++i) {
        uint8_t* e = r + detection::record::HeaderSize + 8 * i;
        writeU32(e, 0, positions[i]);
        writeU16(e, 4, intensities[i]);
        // A distinct byte per entry, 0x11 to 0x44, shows in mode 3 that no beam is mixed up with
        // another.
        e[6] = static_cast<uint8_t>(0x11 * (i + 1));
    }
    std::strcpy(p.sonar.displayName.data(), "SIM-1234");
    p.sonar.destinationFirstOctet = 127;
    p.sonar.operatingFrequencyHz = 900000.0;
    p.sonar.modulationFrequencyHz = 100000.0;
    p.sonar.mainGainUnits = 400;
    p.sonar.spreadGain = 200;
    p.sonar.absorbGain = 0x1234;
    p.sonar.transmitLength = 20;
    p.sonar.aperture = 120;
    p.sonar.beamCount = 256;
    p.sonar.transmitAngle = 5;
    p.sonar.interPingPeriodUs = 200000;
    p.sonar.beamAngles = {-0.5f, -0.1f, 0.1f, 0.5f};
    p.sonar.spanFirst = -0.5f;
    p.sonar.spanLast = 0.5f;
    // With the default gains, the saturation level is about -11.7 dB at the 1.5 m of position
    // 1600; intensity 60000 is about 11.6 dB and lies above it, while 300 at about -34.5 dB stays
    // below the level of its own range.
    p.parameters.mainGainWord = 0;
    p.parameters.rangeUnit = 0.0075;
    p.parameters.spreadingGain = 0;
    return p;
}

inline std::vector<uint8_t> fromHex(const std::string& hex)
{
    // Two digits make a byte; a single digit left over is ignored, and std::stoul throws on text
    // that is not hex.
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// At 1,700,000,000 s and 250,000 µs, range scale 30000.
inline std::vector<uint8_t> expectedMode1()
{
    return fromHex("00000000ffff0000170000006553f100000000fa0000004d0000007f1fbd038405dc7530000a000f000100280014"
                   "6034400a0078010000050001000f00000078000000000000000400000078000000f070700cf3");
}

inline std::vector<uint8_t> expectedMode2()
{
    // Intensity 60000 arrives as ffff, because saturation is marked before the packet is built.
    return fromHex("00000000ffff0000180000006553f100000000fa0000004d0000007f1fbd038405dc7530000a000f000100280014"
                   "6034400a0078010000050001000f00000078000000000000000400000078000000f070700000012c0000ffff0f1f");
}

// rateMilliHz: the ping-rate field at 56.
inline std::vector<uint8_t> expectedMode3(uint32_t rateMilliHz = 0)
{
    std::vector<uint8_t> b =
        fromHex("00019c003412040000f1536590d0030053494d2d31323334000000000000000000000000000000000000000000000000"
                "a0bb0d0010270000000000004d0000006400d0073c00c80034121600983acff4310b0400000000000000000000000000"
                "00000000000000000000000000000000cff400000000000011000000c3fd2c0120030000220000003d02000000000000"
                "33000000310bffff4006000044000000");
    // This ping's period of 200000 µs gives 5000 here once the measured average agrees with it,
    // and 0 until then.
    writeU32(b.data(), 56, rateMilliHz);
    return b;
}

} // namespace lmr::survey::test
