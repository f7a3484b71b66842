// The compass model against the attitude sensor simulator on its line, over
// the node and the real back end: the sensor's heading sentences come back as
// headings corrected as configured, a sentence with a wrong checksum is
// dropped once checksums are verified, and the calibration commands of the
// model reach the sensor in the order they were given.
#include "CompassPathFixture.h"

#include "AhrsSim.h"

#include <gtest/gtest.h>

#include <memory>

using namespace compasstest;

namespace {

class CompassAgainstSimulator : public CompassPath {
protected:
    void SetUp() override
    {
        CompassPath::SetUp();
        sensor = std::make_unique<ahrssim::AhrsSim>(line.masterFd());
    }
    void TearDown() override
    {
        sensor.reset();
        CompassPath::TearDown();
    }

    std::unique_ptr<ahrssim::AhrsSim> sensor;
};

TEST_F(CompassAgainstSimulator, MagneticHeadingsComeBackCorrectedByTheVariationAndTrueOnesAsTheyAre)
{
    addNode(backEndNode, node);
    compass->onSetVariation(15.0);
    ASSERT_TRUE(arrives([&] { return compass->configuration().variation == 15.0; }));
    onConsole([] {});

    sensor->sendHeading(ahrssim::Sentence::Hdg, 350.0);
    ASSERT_TRUE(arrives([&] { return headings.size() == 1; }));
    EXPECT_DOUBLE_EQ(headings[0].heading, 5.0) << "350 magnetic + 15 variation, past north";
    sensor->sendHeading(ahrssim::Sentence::Hdt, 271.5);
    ASSERT_TRUE(arrives([&] { return headings.size() == 2; }));
    EXPECT_DOUBLE_EQ(headings[1].heading, 271.5);
    EXPECT_EQ(headings[1].statusFlags, Compass::HeadingValid);
}

TEST_F(CompassAgainstSimulator, AWrongChecksumIsDroppedOnceChecksumsAreVerified)
{
    addNode(backEndNode, node);
    compass->onSetVerifyCheckSum(true);
    onConsole([] {});

    sensor->sendHeading(ahrssim::Sentence::Hdt, 200.0, true);
    sensor->sendHeading(ahrssim::Sentence::Hdt, 201.0);
    ASSERT_TRUE(arrives([&] { return !headings.empty(); }));
    // The lines travel in order: the good one behind the bad one arrived, the bad one did not.
    sensor->sendHeading(ahrssim::Sentence::Hdt, 202.0);
    ASSERT_TRUE(arrives([&] { return headings.size() == 2; }));
    EXPECT_DOUBLE_EQ(headings[0].heading, 201.0);
    EXPECT_DOUBLE_EQ(headings[1].heading, 202.0);
}

TEST_F(CompassAgainstSimulator, TheCalibrationCommandsReachTheSensorInOrder)
{
    addNode(backEndNode, node);
    onConsole([] {});
    compass->onAHRSGotoConfig();
    compass->onAHRSStopCalibration();
    compass->onAHRSWriteResults();
    compass->onAHRSAbortCalibration();
    ASSERT_TRUE(arrives([&] { return sensor->commands().size() >= 4; }));
    const auto commands = sensor->commands();
    ASSERT_EQ(commands.size(), 4u);
    const std::uint8_t expectedCodes[] = {29, 27, 31, 28};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(commands[i].type, expectedCodes[i]);
        EXPECT_EQ(commands[i].node, static_cast<std::uint8_t>(backEndNode & 0xFF));
        EXPECT_TRUE(commands[i].payload.empty());
    }
}

} // namespace
