#pragma once
// The byte-exact records of the library: what the host callback carries and
// what travels to and from the hub. Little-endian, unpadded.

#include <cstddef>
#include <cstdint>

namespace zephalnav {

enum CallbackKind : int32_t {
    KindFix = 0,
    KindAttitude = 1,
    KindManualPing = 2,
    KindDiagnostics = 3,
    KindPacket = 5,
};

#pragma pack(push, 1)
struct TNavFixRecord {
    int32_t unitId;
    double x;
    double y;
    double z;
    double longitude;
    double latitude;
    double height;
    uint8_t geographicFlag;
    uint8_t status;
    uint8_t replyWord[4];
};

struct TNavAttitudeRecord {
    double heading;
    double pitch;
    double roll;
};

struct TNavDiagRecord {
    uint8_t quality;
    int32_t channelCount;
    double qualityFigure;
};

// The navigation data record, the payload of a type 52 message.
struct TNavDataRec {
    int32_t pingValue;
    uint8_t channelSet;
    float angleBaseline2;
    float angleBaseline3;
    float angleBaseline1;
    float errorEstimate;
    float directionQuality;
    float spreadMetres;
    float adjustedVariance[3];
    float spare;
    double roll;
    double pitch;
    double heading;
    uint8_t unused;
    uint16_t unitId;
    double arrayPosition[3];
    float sigmaX;
    float sigmaY;
    float sigmaZ;
    float zeroWord;
    float covarianceXY;
    float soundVelocity;
    double slantRange;
    double attitudePosition[3];
    double longitude;
    double latitude;
    double height;
    double timeStamp;
};
#pragma pack(pop)

static_assert(sizeof(TNavFixRecord) == 58, "fix record is 58 bytes");
static_assert(offsetof(TNavFixRecord, x) == 4 && offsetof(TNavFixRecord, longitude) == 28 &&
                  offsetof(TNavFixRecord, height) == 44 && offsetof(TNavFixRecord, geographicFlag) == 52 &&
                  offsetof(TNavFixRecord, status) == 53 && offsetof(TNavFixRecord, replyWord) == 54,
              "fix record layout");
static_assert(sizeof(TNavAttitudeRecord) == 24, "attitude record is 24 bytes");
static_assert(sizeof(TNavDiagRecord) == 13 && offsetof(TNavDiagRecord, channelCount) == 1 &&
                  offsetof(TNavDiagRecord, qualityFigure) == 5,
              "diagnostics record layout");
static_assert(sizeof(TNavDataRec) == 184, "navigation data record is 184 bytes");
static_assert(offsetof(TNavDataRec, channelSet) == 4 && offsetof(TNavDataRec, angleBaseline2) == 5 &&
                  offsetof(TNavDataRec, errorEstimate) == 17 && offsetof(TNavDataRec, spreadMetres) == 25 &&
                  offsetof(TNavDataRec, roll) == 45 && offsetof(TNavDataRec, heading) == 61 &&
                  offsetof(TNavDataRec, unitId) == 70 && offsetof(TNavDataRec, arrayPosition) == 72 &&
                  offsetof(TNavDataRec, sigmaX) == 96 && offsetof(TNavDataRec, soundVelocity) == 116 &&
                  offsetof(TNavDataRec, slantRange) == 120 && offsetof(TNavDataRec, attitudePosition) == 128 &&
                  offsetof(TNavDataRec, longitude) == 152 && offsetof(TNavDataRec, timeStamp) == 176,
              "navigation data record layout");

// Navigation parameter message: a 110-byte node message, 95-byte payload.
namespace navparams {
constexpr std::size_t MessageSize = 110;
constexpr std::size_t PayloadSize = 95;
constexpr std::size_t Vos = 0;                // float32
constexpr std::size_t MaxRangeTenths = 4;     // float32
constexpr std::size_t ListeningTime = 8;      // int32
constexpr std::size_t TwoWay = 12;
constexpr std::size_t StartFrequency = 15;    // uint32
constexpr std::size_t EndFrequency = 19;
constexpr std::size_t PulseLength = 23;
constexpr std::size_t SampleRate = 27;
constexpr std::size_t RecordingLength = 31;
constexpr std::size_t CurrentUnit = 41;       // uint16
constexpr std::size_t StartFlag = 43;
constexpr std::size_t ReplyFormat = 57;
constexpr std::size_t UnitSet = 59;           // 32 bytes
constexpr std::size_t Float91 = 91;
} // namespace navparams
static_assert(navparams::Float91 + 4 == navparams::PayloadSize, "parameter payload is 95 bytes");

// Attitude sensor parameter message: 132 bytes, 117-byte payload.
constexpr std::size_t AttitudeParamsMessageSize = 132;

} // namespace zephalnav
