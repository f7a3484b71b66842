// Area definition, modem, positioning, altimeter with AHRS, distance marker and image filtering records.
#include "RoundTrip.h"
#include "TreeSupport.h"

#include "devicesettings/AreaDefinitionSettings.h"
#include "devicesettings/DistanceMarkerSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "devicesettings/KestrelAhrsSettings.h"
#include "devicesettings/SettingsNode.h"
#include "devicesettings/ZephalModemSettings.h"
#include "devicesettings/ZephalNavSettings.h"

#include <gtest/gtest.h>

namespace devset {
namespace {

using test::ptree;

TEST(OtherSettings, RoundTripThroughTheProjectText)
{
    test::expectRoundTrip(test::RoundTripCase<AreaDefinitionSettings>("area_definition"));
    test::expectRoundTrip(test::RoundTripCase<DistanceMarkerSettings>("distance_marker"));
    test::expectRoundTrip(test::RoundTripCase<DeviceZephalModemSettings>("zephal_modem"));
    test::expectRoundTrip(test::RoundTripCase<DeviceZephalNavSettings>("zephal_nav"));
    test::expectRoundTrip(test::RoundTripCase<DeviceKestrelAHRSSettings>("kestrel_ahrs"));
    test::expectRoundTrip(test::RoundTripCase<ImageFilteringSettings>("image_filtering"));
}

} // namespace
} // namespace devset
