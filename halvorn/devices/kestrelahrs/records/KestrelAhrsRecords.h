#pragma once
// The combined altimeter and attitude unit's byte-exact records: the user
// block it is configured with and reports, its user-block reply, the
// altimeter parameters, and its version replies. The parameters' name is a
// NUL-terminated text slot, so equal parameters compare by their name text.

#include <QMetaType>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace gui {

#pragma pack(push, 1)
struct KESTRELAHRSUserCfg {
    std::uint8_t first = 0xFF;
    std::uint8_t b1 = 0;
    std::uint16_t w2 = 0x1234;
    std::uint16_t w4 = 0;
    std::uint8_t marker = 15;
    std::uint8_t b7[3] = {};
    std::uint16_t w10 = 0;
    std::uint16_t w12 = 5;
    std::uint16_t w14 = 4;
    std::uint16_t w16 = 2;
    std::uint16_t w18 = 2;
    std::uint16_t w20 = 3;
    std::uint16_t mainBaudLow = 3;
    std::uint16_t mainBaudHigh = 7;
    std::uint32_t d26 = 0;
    std::uint32_t d30 = 0;
    std::uint16_t auxBaudLow = 3;
    std::uint16_t auxBaudHigh = 3;
    std::uint32_t d38 = 0;
    std::uint32_t d42 = 0;
    std::uint8_t node = 45;
    std::uint8_t forceV4Mode = 0;
    std::uint8_t forceDefaults = 0;
    std::uint32_t serialNumber = 1;
    std::uint32_t runTimeS = 0;
    std::uint8_t ahrsStringType = 7;
    std::uint16_t ahrsPeriodMs = 100;
    std::uint8_t asciiNode = 0;

    bool operator==(const KESTRELAHRSUserCfg& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
    bool operator!=(const KESTRELAHRSUserCfg& o) const { return !(*this == o); }
};

struct KESTRELAHRSBBUserMsg {
    std::uint8_t prefix[8] = {};
    KESTRELAHRSUserCfg config;
};

struct KESTRELAHRSParams {
    std::uint8_t b0 = 1;
    std::int32_t i1 = 100;
    std::uint8_t interrogateKa200 = 1;
    std::uint8_t interrogateKa500 = 1;
    std::uint8_t b7 = 1;
    std::uint8_t asAltitudeKa200 = 0;
    std::uint8_t asAltitudeKa500 = 0;
    std::uint8_t b10 = 0;
    std::uint8_t b11 = 0;
    double values[6] = {};
    char name[24] = {};

    void setName(const std::string& text);
    std::string nameText() const;
    bool operator==(const KESTRELAHRSParams& o) const;
    bool operator!=(const KESTRELAHRSParams& o) const { return !(*this == o); }
};

// The unit's version reply (message type 1) and FPGA version reply (57), raw.
// Other families have replies of these names with other layouts, so these
// live in the family's namespace and cross threads under qualified names.
namespace kestrel {
struct VersionMsg {
    std::uint8_t bytes[19] = {};
};
struct FpgaVersionMsg {
    std::uint8_t bytes[22] = {};
};
} // namespace kestrel
// The unit's alive status (the first 28 bytes of its raw V4 reply).
struct KestrelV4Status {
    std::uint8_t bytes[28] = {};
};
// The back end's firmware programming status (message 17), raw: the status
// text in the 24-byte slot at 24, the percentage at 48, the state at 52.
struct KestrelProgStatus {
    std::uint8_t bytes[56] = {};
    std::string text() const;
    std::uint32_t percent() const;
    std::int32_t state() const;
};
#pragma pack(pop)

static_assert(sizeof(KESTRELAHRSUserCfg) == 61, "user block size");
static_assert(offsetof(KESTRELAHRSUserCfg, marker) == 6 && offsetof(KESTRELAHRSUserCfg, mainBaudLow) == 22 &&
                  offsetof(KESTRELAHRSUserCfg, auxBaudLow) == 34 && offsetof(KESTRELAHRSUserCfg, node) == 46 &&
                  offsetof(KESTRELAHRSUserCfg, serialNumber) == 49 && offsetof(KESTRELAHRSUserCfg, runTimeS) == 53 &&
                  offsetof(KESTRELAHRSUserCfg, ahrsStringType) == 57 &&
                  offsetof(KESTRELAHRSUserCfg, ahrsPeriodMs) == 58 && offsetof(KESTRELAHRSUserCfg, asciiNode) == 60,
              "user block layout");
static_assert(sizeof(KESTRELAHRSBBUserMsg) == 69 && offsetof(KESTRELAHRSBBUserMsg, config) == 8,
              "user block reply layout");
static_assert(sizeof(KESTRELAHRSParams) == 84, "parameters size");
static_assert(offsetof(KESTRELAHRSParams, i1) == 1 && offsetof(KESTRELAHRSParams, interrogateKa200) == 5 &&
                  offsetof(KESTRELAHRSParams, asAltitudeKa200) == 8 && offsetof(KESTRELAHRSParams, values) == 12 &&
                  offsetof(KESTRELAHRSParams, name) == 60,
              "parameters layout");
static_assert(sizeof(kestrel::VersionMsg) == 19 && sizeof(kestrel::FpgaVersionMsg) == 22 && sizeof(KestrelV4Status) == 28 &&
                  sizeof(KestrelProgStatus) == 56,
              "version and status sizes");

namespace kestrel {
constexpr std::uint8_t kNode = 45;
constexpr std::uint8_t kBlockMarker = 15;
// The unit's V4 message types.
constexpr std::uint8_t kVersionType = 1;
constexpr std::uint8_t kUserBlockType = 6;
constexpr std::uint8_t kStatusType = 10;
constexpr std::uint8_t kFpgaVersionType = 57;
constexpr std::size_t kStatusFlagsAt = 15;   // bit 7: the unit has a user block to report

void registerKestrelMetaTypes();
} // namespace kestrel

} // namespace gui

Q_DECLARE_METATYPE(gui::KESTRELAHRSUserCfg)
Q_DECLARE_METATYPE(gui::KESTRELAHRSBBUserMsg)
Q_DECLARE_METATYPE(gui::KESTRELAHRSParams)
Q_DECLARE_METATYPE(gui::kestrel::VersionMsg)
Q_DECLARE_METATYPE(gui::kestrel::FpgaVersionMsg)
Q_DECLARE_METATYPE(gui::KestrelV4Status)
Q_DECLARE_METATYPE(gui::KestrelProgStatus)
