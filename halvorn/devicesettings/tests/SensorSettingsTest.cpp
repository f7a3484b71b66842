// Altimeter, bathymetric sensor, camera, compass and GPS records.
#include "RoundTrip.h"
#include "TreeSupport.h"

#include "devicesettings/AltimeterSettings.h"
#include "devicesettings/BathySettings.h"
#include "devicesettings/CameraSettings.h"
#include "devicesettings/CompassSettings.h"
#include "devicesettings/GpsSettings.h"
#include "devicesettings/SettingsNode.h"

#include <gtest/gtest.h>

namespace devset {
namespace {

using test::ptree;

// An entry holding one record node with the given keys and texts.
ptree entryWith(const char* nodeName, const std::vector<std::pair<std::string, std::string>>& keys)
{
    ptree entry;
    NodeWriter w(addChild(entry, nodeName));
    for (const auto& key : keys)
        w.put(key.first, key.second);
    return entry;
}

std::string savedText(const ptree& entry, const std::string& path)
{
    return entry.get<std::string>(ptree::path_type(path, '/'));
}

TEST(SensorSettings, RoundTripThroughTheProjectText)
{
    test::expectRoundTrip(test::RoundTripCase<DeviceAltimeterSettings>("altimeter"));
    test::expectRoundTrip(test::RoundTripCase<DeviceCompassSettings>("compass"));
    test::expectRoundTrip(test::RoundTripCase<DeviceCameraSettings>("camera"));

    test::RoundTripCase<DeviceBathySettings> bathy("bathy");
    bathy.normalise = [](std::string text) {
        const std::string folder = DeviceBathySettings::defaultProfileFolder();
        for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
            text.replace(at, folder.size(), "DEFAULT_PROFILE_FOLDER");
        return text;
    };
    test::expectRoundTrip(bathy);

    test::RoundTripCase<DeviceGpsSettings> gps("gps");
    gps.make = [] {
        DeviceGpsSettings settings;
        settings.marker->reset(1700000000);   // mk472222.222222
        return settings;
    };
    test::expectRoundTrip(gps);
}

} // namespace
} // namespace devset
