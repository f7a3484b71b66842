// Rate changes of a generic sensor device's line (property 2), checked on
// the pseudo-terminal's own side: each change reaches the line, one after
// another and when several arrive before the worker takes the first.

#include "GenericBench.h"
#include "PeerLineRate.h"

#include <vector>

using namespace console;

namespace {

constexpr int32_t kGenericType = 25;   // custom device kind 0
constexpr uint32_t kDeviceId = 3;
constexpr uint32_t kOpenedAt = 115200;   // the rate GenericBench opens the port at

class GenericLineRate : public generictest::GenericBench {
protected:
    void SetUp() override
    {
        GenericBench::SetUp();
        ASSERT_TRUE(addDevice(kGenericType, 0, 0, kDeviceId, "COM7"));
        ASSERT_NE(device->ports().at(0).connection, nullptr);
        ASSERT_TRUE(lineAt(kOpenedAt));
    }
    bool lineAt(unsigned rate) const
    {
        const generictest::LineRate seen = generictest::peerLineRate(line.masterFd());
        return seen.input == rate && seen.output == rate;
    }
    unsigned lineRate() const { return generictest::peerLineRate(line.masterFd()).output; }
    // The worker's turn, as often as the line needs to follow.
    bool workerBringsLineTo(unsigned rate)
    {
        return testsupport::eventually([&] {
            device->process();
            return lineAt(rate);
        });
    }
};

TEST_F(GenericLineRate, EveryRateChangeReachesTheLine)
{
    struct Step {
        const char* what;
        std::vector<uint32_t> asked;   // before the worker's next turn
        uint32_t onLine;
    } steps[] = {
        {"one change", {9600}, 9600},
        {"the next change, after the worker took the first", {kOpenedAt}, kOpenedAt},
        {"two in quick succession: the later holds", {57600, 9600}, 9600},
        {"and back again the same way", {19200, kOpenedAt}, kOpenedAt},
        {"a rate outside the standard list", {250000}, 250000},
    };
    for (const Step& step : steps) {
        for (const uint32_t rate : step.asked)
            ASSERT_EQ(device->setProperty(2, sizeof(rate), &rate), 0u) << step.what;
        ASSERT_TRUE(workerBringsLineTo(step.onLine)) << step.what << ": line at " << lineRate();
        EXPECT_EQ(device->ports().at(0).baud, step.onLine) << step.what;
        // Nothing left over from the step moves the line afterwards.
        for (int turn = 0; turn < 3; ++turn)
            device->process();
        EXPECT_TRUE(lineAt(step.onLine)) << step.what << ": line at " << lineRate();
    }
}

} // namespace
