// Area definition, modem, positioning, altimeter with AHRS, distance marker and image filtering records.
#include "RoundTrip.h"
#include "TreeSupport.h"

#include "devicesettings/AreaDefinitionSettings.h"
#include "devicesettings/DistanceMarkerSettings.h"
#include "devicesettings/SettingsNode.h"
#include "devicesettings/ZephalModemSettings.h"

#include <gtest/gtest.h>

namespace devset {
namespace {

using test::ptree;

TEST(OtherSettings, RoundTripThroughTheProjectText)
{
    test::expectRoundTrip(test::RoundTripCase<AreaDefinitionSettings>("area_definition"));
    test::expectRoundTrip(test::RoundTripCase<DistanceMarkerSettings>("distance_marker"));
    test::expectRoundTrip(test::RoundTripCase<DeviceZephalModemSettings>("zephal_modem"));
}

} // namespace
} // namespace devset
