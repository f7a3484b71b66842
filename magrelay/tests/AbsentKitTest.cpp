// A library built without the licensee's kit: every run ends in a reported failure.

#include "Magrelay/HalvornMagrelay.h"
#include "Magrelay/Magrelay.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

namespace {

using magrelaytest::RecordingHost;
using magrelaytest::Report;

TEST(AbsentKit, ARelayedRunEndsAsNoSensor)
{
    RecordingHost host;
    {
        HalvornMagrelay bridge(&host);
        ASSERT_TRUE(bridge.startCalibration());
        ASSERT_TRUE(host.waitForEnd());
        EXPECT_FALSE(bridge.isInCalibration());
    }
    // The last pair repeats state 2 with error 1, no device. The bridge is destroyed before the
    // comparison, so a report made by its destructor would show up here too.
    EXPECT_EQ(host.reports(), (std::vector<Report>{{1, 0}, {2, 0}, {2, 1}}));
}

TEST(AbsentKit, TheDirectBridgeFindsNothing)
{
    RecordingHost host;
    Magrelay bridge(&host);
    // Both ways to a port are tried: a tty name goes through a port scan, while a pipe is opened
    // directly.
    EXPECT_EQ(bridge.scanForDevice("/dev/ttyUSB0", 115200), 0u);
    EXPECT_EQ(bridge.scanForDevice("/run/sensor-pipe", 115200), 0u);
    EXPECT_FALSE(bridge.startCalibration());
    EXPECT_FALSE(bridge.stopCalibration());
    EXPECT_FALSE(bridge.writeResultsToSensor());
}

} // namespace
