// Imaging sonar, slave head, aux-port lists, mechanical sonar and profiler records.
#include "RoundTrip.h"
#include "TreeSupport.h"

#include "devicesettings/AuxPortLists.h"
#include "devicesettings/LumoraSettings.h"
#include "devicesettings/LumoraSlaveSettings.h"
#include "devicesettings/MechanicalSonarSettings.h"
#include "devicesettings/SettingsNode.h"
#include "devicesettings/SubBottomProfilerSettings.h"

#include <gtest/gtest.h>

namespace devset {
namespace {

using test::ptree;

struct LumoraAuxList {
    LumoraAuxPorts ports = makeLumoraAuxPorts();
    void save(ptree& entry) const { saveLumoraAuxPorts(ports, entry); }
    void load(const ptree& entry) { loadLumoraAuxPorts(ports, entry); }
};

struct SonarAuxList {
    SonarAuxPorts ports;
    void save(ptree& entry) const { saveSonarAuxPorts(ports, entry); }
    void load(const ptree& entry) { loadSonarAuxPorts(ports, entry); }
};

TEST(SonarSettings, RoundTripThroughTheProjectText)
{
    test::expectRoundTrip(test::RoundTripCase<DeviceLumoraSettings>("lumora"));
    test::expectRoundTrip(test::RoundTripCase<DeviceLumoraSlaveSettings>("lumora_slave"));
    test::expectRoundTrip(test::RoundTripCase<LumoraAuxList>("lumora_aux_ports", {"lumora_aux_port_settings/version"}));
    test::expectRoundTrip(test::RoundTripCase<SonarAuxList>("sonar_aux_ports", {"sonar_aux_port_settings/version"}));
    test::RoundTripCase<DeviceMechanicalSonarSettings> mechanical("mechanical_sonar", {"device_mechanical_sonar_settings/count"});
    mechanical.defaultsLoadBack = false;
    test::expectRoundTrip(mechanical);
    test::expectRoundTrip(test::RoundTripCase<DeviceSubBottomProfilerSettings>("sub_bottom_profiler"));
}

} // namespace
} // namespace devset
