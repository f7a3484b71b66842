#pragma once
// What an imaging sonar keeps in its own node of the project: its data-output
// routing, the periodic PKRVTR sentence output, speed-of-sound values, image
// averaging, reference sources and offsets, the fixed reference position,
// display switches, the distance marker and transmit options.

#include "application/records/DistanceMarkerSettings.h"
#include "devicesettings/OutputRouting.h"

#include "application/geodesy/ChartTypes.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace devset {

struct DeviceLumoraSettings {
    static constexpr const char* kNodeName = "device_lumora_settings";

    DeviceLumoraSettings();

    // The PKRVTR output timer's period, at least 1 ms; a frequency of 0 counts as 1 Hz.
    std::uint32_t pkrvtrPeriodMs() const;

    OutputRouting routing;
    std::uint32_t pkrvtrOutputFrame = 0;
    std::uint32_t pkrvtrOutputFrequency = 1;   // Hz, never 0 after a load
    bool enablePkrvtrSettings = false;
    bool enableTgtImgRecSettings = false;
    float fixedVos = 1475.0f;
    float freshwaterVos = 1450.0f;
    float seawaterVos = 1500.0f;
    bool averaging = false;
    float averagingUpsampling = 1.0f;
    float averagingError = 0.75f;
    bool imageFilteringEnabled = false;
    std::string headingSource;
    std::string gpsSource;
    std::string sosSource;
    std::uint32_t modemSource = 1;
    bool useFixedReference = false;
    app::CLatLong fixedReference;   // only latitude and longitude are stored
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float zOffset = 0.0f;
    bool distanceMarkerEnabled = false;
    bool showFreezeButton = false;
    bool showDepthAsTextOnly = false;
    bool trencherModeEnabled = false;
    DistanceMarkerSettings distanceMarker;   // its own node beside this record's
    std::string name;
    bool simultaneousPing = false;
    std::int32_t verticalBeamMode = 0;
    std::uint32_t manualPulseLengthMultiplier = 1;
    bool autoPulseLengthEnabled = true;

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
