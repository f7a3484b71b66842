#pragma once
// What the USBL acoustic positioning device keeps in the project: speed of
// sound and range, the configured unit ids, reference sources, the fixed
// platform position and transducer offsets, data outputs, sound and
// magnetometer options, and the plan view's display configuration with the
// units' names and colours.

#include "devicesettings/OutputRouting.h"

#include "application/geodesy/ChartTypes.h"
#include "application/records/DeviceRecords.h"

#include <QColor>

#include <boost/property_tree/ptree_fwd.hpp>

#include <array>
#include <cstdint>
#include <set>
#include <string>

namespace devset {

constexpr int kNavUnitCount = 17;          // unit 0 is the reference, 1-16 transponders
constexpr int kNavStoredColourUnits = 16;  // unit 16's colours are not stored

// "R0" for unit 0, "T" and the number for the others.
std::string zephalNavUnitName(int unit);

struct NavGUIConfig {
    NavGUIConfig();

    std::array<QColor, kNavUnitCount> subColours;
    std::array<QColor, kNavUnitCount> trailColours;
    std::array<std::string, kNavUnitCount> unitNames;
    std::uint16_t numTrailPoints = 20;
    bool trailPointsOn = true;
    bool trailLinksOn = false;
    std::uint16_t numShipPoints = 20;
    bool shipPointsOn = false;
    bool shipLinksOn = false;
    QColor shipTrailColour{0xFF, 0xFF, 0x00};
    bool northUp = false;
    bool vesselOverlayOn = false;
    std::uint32_t vesselLength = 150;
    std::uint32_t vesselBeam = 60;
    std::uint32_t bowAngle = 45;
    QColor vesselOverlayColour{0xC8, 0xC8, 0xC8};
    bool vesselOverlayFill = false;
    bool worldDisplayOn = false;
    bool gridLinesOn = true;
    std::uint32_t numGridLines = 5;
    QColor gridLinesColour{0xC8, 0xC8, 0xC8};
    bool gridScaleOn = true;
    QColor gridScaleColour{0xC8, 0xC8, 0xC8};
    bool platformOverlayOn = true;
    QColor platformOverlayColour{0xC8, 0xC8, 0xC8};
    bool autoAdjustRange = false;
    std::int32_t unitTableLarge = 0;
    bool unitTableLocations = true;
    bool unitTableRanges = true;
    bool unitTableBearings = true;
    bool unitTableDepths = true;
    std::uint8_t focusedUnit = 1;

    // The display node and, beside it, the unit colours and names.
    void save(boost::property_tree::ptree& settingsNode) const;
    void load(const boost::property_tree::ptree& settingsNode);
};

// The processor's numeric configuration, which the project does not keep.
struct NavNumericBlock {
    std::int32_t wordA = 320;
    std::uint8_t flags[2] = {1, 1};
    std::uint8_t configByte = 30;
    std::int32_t words[7] = {28000, 20000, 50000, 100000, 10000, 2500, 66156};
    std::uint8_t bytesA[2] = {1, 3};
    std::int32_t wordB = 50000;
    float factors[2] = {1.5f, 1.5f};
    std::uint8_t bytesB[2] = {4, 1};
};

struct DeviceZephalNavSettings {
    static constexpr const char* kNodeName = "device_zephal_nav_settings";

    DeviceZephalNavSettings();
    // The numeric part of the defaults.
    void setDefaults();

    float vos = 1475.0f;
    float range = 200.0f;
    NavNumericBlock numeric;
    std::set<std::uint16_t> unitIds{1};
    std::int32_t word = 0;
    std::uint8_t flag = 0;
    bool attitudeEnabled = true;
    bool usblEnabled = true;
    std::string headingSource = "Internal";
    std::string attitudeSource = "Internal";
    std::string gpsSource = "Default";
    std::string sosSource = "Environmental";
    std::uint8_t sosMode = 3;
    double fixedVos = 1475.0;
    std::array<Processor::NavPortEntry, 4> ports{};
    bool isFixed = false;
    app::CLatLong fixedPosition{0.0, 0.0, 0.0};
    float transducerXOffset = 0.0f;
    float transducerYOffset = 0.0f;
    float transducerZOffset = 0.0f;
    float pingRate = 1.0f;
    bool positionFilterOn = false;
    double transducerROffset = 0.0;
    bool outputForceRelative = false;
    bool outputShipRelative = true;
    bool outputNorthUp = false;
    NavGUIConfig gui;
    OutputRouting outputs;
    std::int32_t word2 = -1;
    bool playPingSounds = false;
    std::uint32_t magFilterPeriod = 2;   // seconds

    // The unit ids ascending, joined by ",".
    std::string unitIdText() const;

    void save(boost::property_tree::ptree& entry) const;
    // A unit id list that does not read whole keeps the ids as they were.
    void load(const boost::property_tree::ptree& entry);
};

// Reads "1,5,12": every field a 32-bit integer, kept to its low 16 bits; an
// empty text gives no ids. False (ids untouched) when a field is not a number.
bool unitIdsFromText(const std::string& text, std::set<std::uint16_t>& ids);

} // namespace devset
