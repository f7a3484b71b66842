// The status record as the back end builds it from the sonar's own status
// message, through the GUI's reading of it.
#include "FakeStatusHost.h"
#include "StatusRecordBytes.h"

#include "devices/lumora/status/LumoraStatusMonitor.h"

#include "console/devices/lumora/LumoraStatus.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/tests/ManualTimers.h"

#include <gtest/gtest.h>

#include <array>

using namespace gui::lumora;
using lumoratest::word;

namespace {

// A sonar's status message (kind 2) as the sonar library hands it over.
std::array<std::uint8_t, console::LumoraStatus::kStatusRecordBytes> sonarStatusMessage()
{
    std::array<std::uint8_t, console::LumoraStatus::kStatusRecordBytes> m {};
    const auto put16 = [&m](std::size_t at, std::uint16_t v) {
        m[at] = static_cast<std::uint8_t>(v);
        m[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    const auto address = [&m](std::size_t at, std::array<std::uint8_t, 4> octets) {
        for (std::size_t i = 0; i < 4; ++i)
            m[at + i] = octets[i];   // network order
    };
    put16(2, 3);          // sonar id
    m[7] = 2;             // status kind
    put16(8, 0x2104);     // firmware
    put16(24, 33 << 8);   // type code 33
    put16(32, 700);       // a temperature reading and its limit
    put16(74, 800);
    put16(34, 2);         // pressure sensor fitted
    put16(72, 2);         // out of water
    address(16, {10, 0, 5, 5});
    address(20, {10, 0, 1, 10});
    address(58, {255, 255, 0, 0});
    return m;
}

} // namespace

TEST(BackEndStatus, TheGuiReadsWhatTheBackEndWrites)
{
    const auto message = sonarStatusMessage();
    console::LumoraStatus backEnd;
    const VQF::LumoraStatusRecord record = backEnd.update(message.data(), int32_t(message.size()));

    const LumoraStatusFields f = readLumoraStatus(record);
    EXPECT_EQ(f.deviceId, 3);
    EXPECT_EQ(f.sonarType, 33);
    EXPECT_EQ(f.firmwareVersion, 0x2104);
    EXPECT_EQ(dottedAddress(f.sonarIpAddress), "10.0.5.5");
    EXPECT_EQ(dottedAddress(f.hostIpAddress), "10.0.1.10");
    EXPECT_EQ(dottedAddress(f.subnetMask), "255.255.0.0");
    EXPECT_TRUE(f.outOfWater());
    EXPECT_TRUE(f.hasPressureSensor());
    EXPECT_NE(f.diagnostics[LumoraStatusFields::kFpgaTemperature], 0.0);

    devicestest::ManualTimers timers;
    lumoratest::FakeStatusHost host;
    lumoratest::FakeAdapters adapters;
    adapters.list = {{word(10, 0, 1, 10), word(255, 255, 0, 0), false}};
    gui::DeviceStatus status;
    LumoraStatusMonitor monitor(host, status, adapters);
    monitor.setRunModes([] { return LumoraRunModes {}; });
    ASSERT_TRUE(monitor.onSetLumoraStatus(&record, sizeof record));
    EXPECT_TRUE(status.isAlive());
    EXPECT_TRUE(status.alerts().hasAlert(alertid::OutOfWater));
    EXPECT_TRUE(monitor.hibernateTimerActive());
    // Reporting to this computer, on its subnet: free to transmit.
    EXPECT_FALSE(status.alerts().hasAlert(alertid::ControlledElsewhere));
    EXPECT_FALSE(status.alerts().hasAlert(alertid::SubnetMismatch));
    EXPECT_FALSE(status.isTransmitInhibited());
    EXPECT_EQ(host.readings.size(), 1u);
}
