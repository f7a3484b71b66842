// The compass model against the attitude sensor simulator on its line, over
// the node and the real back end: the sensor's heading sentences come back as
// headings corrected as configured, a sentence with a wrong checksum is
// dropped once checksums are verified, and the calibration commands of the
// model reach the sensor in the order they were given; the other makers'
// heading and attitude forms (the binary MTData2 message among them) come
// back as the selections take them, and the
// raw samples the sensor sends once the model asks for raw data fill the
// model's history; and each text line and heading record the node takes
// reaches the model once.
#include "CompassPathFixture.h"

#include "AhrsSim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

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

TEST_F(CompassAgainstSimulator, TheMakersFormsComeBackAsTheSelectionsTakeThem)
{
    addNode(backEndNode, node);
    compass->onSetHeadingMessageType(Processor::HeadingMsgTcm2);
    compass->onSetAttitudeMessageType(11);   // TSS1
    compass->onSetVerifyCheckSum(true);
    ASSERT_TRUE(arrives([&] { return compass->configuration().attitudeMsgType == 11; }));
    onConsole([] {});

    // TCM2 gives the heading only; TSS1 pitch and roll; DigiLog neither.
    sensor->sendAttitude(ahrssim::MakerForm::Tcm2, {123.4, 1.5, -2.5});
    sensor->sendAttitude(ahrssim::MakerForm::DigiLog, {200.0, 3.0, 3.0});
    sensor->sendAttitude(ahrssim::MakerForm::Tss1, {0.0, -3.25, 4.0});
    ASSERT_TRUE(arrives([&] { return headings.size() == 2; }));
    // What was not selected would have arrived before the line behind it.
    sensor->sendAttitude(ahrssim::MakerForm::Tcm2, {124.0, 0.0, 0.0});
    ASSERT_TRUE(arrives([&] { return headings.size() == 3; }));
    EXPECT_EQ(headings[0].statusFlags, Compass::HeadingValid);
    EXPECT_NEAR(headings[0].heading, 123.4, 1e-9);
    EXPECT_EQ(headings[1].statusFlags, Compass::PitchValid | Compass::RollValid);
    EXPECT_NEAR(headings[1].pitch, -3.25, 1e-9);
    EXPECT_NEAR(headings[1].roll, 4.0, 1e-9);
    EXPECT_NEAR(headings[2].heading, 124.0, 1e-9);
    EXPECT_NEAR(compass->currentRecord().heading, 124.0, 1e-9);
}

// Each further form with the selections that take it: both, then the heading
// alone or the attitude alone where the form carries only that.
TEST_F(CompassAgainstSimulator, TheFurtherMakersFormsComeBackAsTheSelectionsTakeThem)
{
    struct Case {
        ahrssim::MakerForm form;
        const char* what;
        std::int32_t headingType, attitudeType;
        std::uint32_t flags;
    };
    using F = ahrssim::MakerForm;
    constexpr std::uint32_t kAll = Compass::HeadingValid | Compass::PitchValid | Compass::RollValid;
    constexpr std::uint32_t kAttitude = Compass::PitchValid | Compass::RollValid;
    const Case cases[] = {
        {F::Posii, "POSII", 8, 3, kAll},       {F::Tro, "TRO", 0, 4, kAttitude},
        {F::Trh, "TRH", 0, 5, kAttitude},      {F::Psmcs, "PSMCS", 0, 7, kAttitude},
        {F::Psmcd, "PSMCD", 7, 8, kAll},       {F::Psmcd, "PSMCD heading only", 7, 0, Compass::HeadingValid},
        {F::Hcc, "HCC", 9, 0, Compass::HeadingValid}, {F::MtData2, "MTData2", 11, 12, kAll},
        {F::MtData2, "MTData2 attitude only", 0, 12, kAttitude}, {F::Rnd, "RND", 12, 13, kAll},
        {F::Did, "DID", 13, 14, kAll},         {F::Did, "DID automatic", 14, 15, kAll},
    };
    addNode(backEndNode, node);
    compass->onSetVerifyCheckSum(true);
    onConsole([] {});
    const ahrssim::Attitude attitude{271.5, -3.25, 4.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        compass->onSetHeadingMessageType(static_cast<Processor::EHeadingMsgType>(c.headingType));
        compass->onSetAttitudeMessageType(c.attitudeType);
        // The configuration travels before the line on the same queue to the back end.
        onConsole([] {});
        const std::size_t before = headings.size();
        sensor->sendAttitude(c.form, attitude);
        ASSERT_TRUE(arrives([&] { return headings.size() == before + 1; }));
        const Compass& got = headings.back();
        EXPECT_EQ(got.statusFlags, c.flags);
        EXPECT_NEAR(got.heading, c.flags & Compass::HeadingValid ? 271.5 : 0.0, 1e-4);
        EXPECT_NEAR(got.pitch, c.flags & Compass::PitchValid ? -3.25 : 0.0, 1e-4);
        EXPECT_NEAR(got.roll, c.flags & Compass::RollValid ? 4.0 : 0.0, 1e-4);
    }
}

TEST_F(CompassAgainstSimulator, RawSamplesAskedForFillTheModelsHistory)
{
    addNode(backEndNode, node);
    compass->onSetAHRSCalculateFromRaw(true);
    ASSERT_TRUE(arrives([&] { return sensor->rawDataOn(); })) << "command 53 with its argument reached the sensor";
    ahrssim::RawSample sample;
    sample.gravity = {0.25, -0.5, 9.75};
    sample.magnetic = {210.5, -40.25, 380.0};
    sample.headingZero = 12.0;
    sensor->sendRawSample(sample);
    ASSERT_TRUE(arrives([&] { return raw.size() == 1; }));
    EXPECT_FLOAT_EQ(raw[0].grvZ, 9.75f);
    EXPECT_FLOAT_EQ(raw[0].magX, 210.5f);
    EXPECT_FLOAT_EQ(raw[0].magY, -40.25f);
    EXPECT_DOUBLE_EQ(raw[0].headingZeroOffset, 12.0);
    ASSERT_EQ(compass->rawHistory().entries().size(), 1u);
    EXPECT_FLOAT_EQ(compass->rawHistory().entries().front().record.magZ, 380.0f);
    EXPECT_TRUE(compass->settings().resetHeading) << "the sensor's heading zero is in force";

    compass->onSetAHRSCalculateFromRaw(false);
    ASSERT_TRUE(arrives([&] { return !sensor->rawDataOn(); }));
}

} // namespace

namespace {

// The node's generic handling and its compass handling both see text lines
// and heading records; each reaches the model once, so an acknowledgement
// cannot advance a calibration twice.
TEST_F(CompassPath, EachTextLineAndHeadingRecordReachesTheModelOnce)
{
    addNode(backEndNode, node);
    std::vector<QString> lines;
    int hprFromRawSends = 0;
    QObject::connect(compass.get(), &DeviceGeneric::processAsciiString, [&](QString text) { lines.push_back(text); });
    QObject::connect(compass.get(), &DeviceCompass::setCalculateHPRFromRaw, [&](bool) { ++hprFromRawSends; });
    int acks = 0;
    QObject::connect(compass.get(), &DeviceCompass::receivedConfigAck, [&] { ++acks; });

    const std::string info = "ahrs_info,Wrenlet,SN1234,2.1.0,511";
    std::vector<std::uint8_t> text(info.begin(), info.end());
    text.push_back(0);
    deliver(0, text);
    ASSERT_TRUE(arrives([&] { return !lines.empty(); }));
    Compass ack;
    ack.statusFlags = DeviceCompass::ConfigAck | DeviceCompass::FromAhrs;
    std::vector<std::uint8_t> ackBytes(sizeof ack);
    std::memcpy(ackBytes.data(), &ack, sizeof ack);
    deliver(2, ackBytes);
    Compass heading;
    heading.heading = 42.0;
    heading.statusFlags = Compass::HeadingValid;
    std::vector<std::uint8_t> headingBytes(sizeof heading);
    std::memcpy(headingBytes.data(), &heading, sizeof heading);
    deliver(2, headingBytes);
    ASSERT_TRUE(arrives([&] { return !headings.empty(); }));
    // Anything delivered twice would be queued behind the heading by now.
    onConsole([] {});
    QCoreApplication::processEvents();

    EXPECT_EQ(lines, std::vector<QString>{QString::fromStdString(info)});
    EXPECT_EQ(compass->productInfo(), QString::fromStdString(info));
    EXPECT_EQ(hprFromRawSends, 1) << "the first information line makes it an AHRS once";
    EXPECT_EQ(acks, 1);
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].heading, 42.0);
}

} // namespace
