#pragma once
// The records of the survey network output, built from one ping's detection
// record and what the sonar reports of itself:
//   mode 1: range and bearing packet (type 23), big-endian, with checksum;
//   mode 2: range, intensity and bearing packet (type 24), likewise;
//   mode 3: target record (type 0), little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr::survey {

// What the sonar object reports of itself for one ping's records.
struct SurveySonarValues {
    std::array<char, 32> displayName{};
    uint8_t destinationFirstOctet = 0;
    double operatingFrequencyHz = 0;      // the carrier
    double modulationFrequencyHz = 0;     // exact sample rate
    uint16_t mainGainUnits = 0;
    uint16_t spreadGain = 0;
    uint16_t absorbGain = 0;
    uint16_t transmitLength = 0;
    uint16_t aperture = 0;                // degrees
    uint16_t beamCount = 0;               // of frequency selection 0
    uint16_t transmitAngle = 0;
    uint32_t interPingPeriodUs = 0;
    std::vector<float> beamAngles;        // radians; empty when the sonar has none
    float spanFirst = 0;                  // radians
    float spanLast = 0;
};

// A device time converted by the host's time-sync callback.
struct ConvertedTime {
    int32_t seconds = 0;
    int32_t microseconds = 0;
    bool converted = false;
};

// Everything else a record needs besides the detection record.
struct TargetContext {
    SurveySonarValues sonar;
    ConvertedTime time;
    uint16_t rangeScale = 30000;          // V
    double averagePingRateHz = 0;
};

constexpr uint8_t RangeBearingType = 23;
constexpr uint8_t RangeIntensityBearingType = 24;
constexpr size_t RangeHeaderSize = 72;
constexpr size_t TargetHeaderSize = 112;
constexpr size_t TargetBeamSize = 12;

// Sizes of mode 1 and 2 packets for n beams: one flag nibble per beam, the
// last byte half used for an odd count.
size_t flagBytes(uint32_t beams);
size_t rangeBearingSize(uint32_t beams);
size_t rangeIntensityBearingSize(uint32_t beams);

// record: the detection record (44-byte header, 8 bytes per beam), holding
// at least `beams` entries.
std::vector<uint8_t> buildRangePacket(bool withIntensities, const uint8_t* record, uint32_t beams,
                                      const TargetContext& context);
std::vector<uint8_t> buildTargetRecord(const uint8_t* record, uint32_t beams, const TargetContext& context);

// Sum of the bytes from 4 up to the checksum, modulo 65536.
uint16_t rangePacketChecksum(const uint8_t* packet, size_t lengthWithoutChecksum);

} // namespace lmr::survey
