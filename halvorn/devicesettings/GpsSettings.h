#pragma once
// What a GPS keeps in the project: its connection, the sentences it takes each
// kind of data from, how positions are read, what its view shows, its name and
// type, and its position marker, which copies of the record share.

#include "devicesettings/GpsMarker.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace devset {

struct DeviceGpsSettings {
    static constexpr const char* kNodeName = "device_gps_settings";

    // Creates the marker and resets it.
    DeviceGpsSettings();

    std::string port;
    std::int32_t baudRate = 9600;
    bool eastingNorthingInput = false;
    bool showSatellites = false;
    bool showStatus = false;
    bool showHeading = false;
    bool osgb = false;
    std::int32_t positionSentence = 8;
    std::int32_t courseSpeedSentence = 3;
    std::int32_t headingSentence = 3;
    std::int32_t satelliteSentence = 2;
    std::int32_t timeSentence = 5;
    std::int32_t ellipsoid = 9;
    bool verifyChecksum = false;
    std::string name;
    std::int32_t type = 0;
    std::shared_ptr<GPSMarker> marker;

    void save(boost::property_tree::ptree& entry) const;
    void load(const boost::property_tree::ptree& entry);
};

} // namespace devset
