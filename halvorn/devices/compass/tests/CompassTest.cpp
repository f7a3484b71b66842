// The compass model and node. Over the GUI client and the real back end,
// with a pseudo-terminal playing the compass: the model's configuration
// reaches the back end's processing as a command, and the headings the
// processing makes come back to the model. The raw attitude record is read
// field by field at its byte offsets, and the model's handling of each kind
// of record follows the status word.
#include "CompassPathFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/controller/DeviceList.h"
#include "devices/compass/model/CompassFamily.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/node/DeviceCompassNode.h"
#include "framework/generic/SensorDataMessage.h"

#include "application/cmdline/RunModes.h"
#include "console/ConsoleMessages.h"
#include "framework/base/tests/SerialSensorBackEnd.h"

#include "NmeaTestLines.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace gui;
using echowrighttest::bytesOf;
using echowrighttest::sentence;
using Compass = VQF::CompassDataRecord;

namespace {

using namespace compasstest;

// The fixture's pseudo-terminal stands in for the compass, so a sentence written to it is parsed
// by the back end and returns through client and node to the model. Configuration takes the
// opposite way, and the test covers both directions on one connection.
TEST_F(CompassPath, TheChosenSentenceAndTheLabelsNameReachTheProcessingAndTheHeadingsComeBack)
{
    // The label must be set before the node is added, because the name sent on connection is taken
    // from it: "Compass - Bow" gives "Bow".
    compass->setLabel("Compass - Bow");
    addNode(backEndNode, node);
    // Connected, the model names itself from its label and sends its configuration.
    ASSERT_TRUE(arrives([&] { return compass->configuration().name == std::string("Bow"); }));
    compass->onSetHeadingMessageType(Processor::HeadingMsgNmeaHdt);
    // An empty call on the console thread serves as a barrier. It runs behind the selection made
    // just before, so the sentences below cannot overtake the new heading type on the way to the
    // processing.
    onConsole([] {});

    // Both sentences go out in one write with the unwanted one in front. Once 271.5 has arrived
    // the HDM line has already been dealt with, so a count of one proves it was dropped and not
    // merely late.
    line.writeToSlave(bytesOf(sentence("HCHDM,10.0,M") + sentence("HEHDT,271.5,T")));
    ASSERT_TRUE(arrives([&] { return !headings.empty(); }));
    // The HDM before it was not chosen.
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].heading, 271.5);
    EXPECT_EQ(headings[0].statusFlags, Compass::HeadingValid);
    EXPECT_STREQ(headings[0].sourceName, "Bow");
    EXPECT_TRUE(compass->getStatus().isValid());
}

// Little-endian bytes of a raw attitude sample, placed at their offsets.
struct RawBytes {
    // The filler is deliberately not zero: a field read from a wrong offset gives a strange value
    // instead of a plausible 0.0. Offsets that a test doesn't set keep 0xA5.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(64, 0xA5);
    // The type of the argument decides how many bytes are written, so a four-byte field needs a
    // float and an eight-byte field a double. Offset plus size must stay within the 64 bytes, as
    // nothing here checks it.
    template <typename T>
    RawBytes& at(std::size_t offset, T value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof value);
        // Returning the object lets a sample be built in one expression, as in RawBytes().at(32,
        // 41.5f).bytes.
        return *this;
    }
};

TEST_F(CompassPath, ARawAttitudeSampleIsReadAtItsOffsets)
{
    addNode(backEndNode, node);
    // Pairs an offset with the value placed there and a reader for the member that should hold it,
    // so the same table both builds the sample and checks the result.
    struct Field {
        std::size_t offset;
        double value;
        double (*read)(const VQF::AHRSRawDataRecord&);
    };
    // Six floats lie back to back from byte 12 to byte 35. Their values are exact in binary, so
    // the trip from double to float and back compares equal without a tolerance.
    const Field floats[] = {
        {12, 0.25, [](const VQF::AHRSRawDataRecord& r) { return double(r.grvX); }},
        {16, -0.5, [](const VQF::AHRSRawDataRecord& r) { return double(r.grvY); }},
        {20, 9.75, [](const VQF::AHRSRawDataRecord& r) { return double(r.grvZ); }},
        {24, 18.5, [](const VQF::AHRSRawDataRecord& r) { return double(r.magX); }},
        {28, -3.25, [](const VQF::AHRSRawDataRecord& r) { return double(r.magY); }},
        {32, 40.0, [](const VQF::AHRSRawDataRecord& r) { return double(r.magZ); }},
    };
    // The doubles start at 40, leaving bytes 36 to 39 as filler, and the last one ends at 64, the
    // full length of the sample. A reader that packed them directly behind the floats would pick
    // up filler.
    const Field doubles[] = {
        {40, 12.5, [](const VQF::AHRSRawDataRecord& r) { return r.headingZeroOffset; }},
        {48, 0.0, [](const VQF::AHRSRawDataRecord& r) { return r.inclinationZeroOffsetA; }},
        {56, -1.5, [](const VQF::AHRSRawDataRecord& r) { return r.inclinationZeroOffsetB; }},
    };
    RawBytes sample;
    // The cast selects the four-byte form of at(). Without it each value would be written as an
    // eight-byte double and the reader would find only half of it at the offset.
    for (const Field& f : floats)
        sample.at(f.offset, static_cast<float>(f.value));
    for (const Field& f : doubles)
        sample.at(f.offset, f.value);
    deliver(17, sample.bytes);
    ASSERT_TRUE(arrives([&] { return !raw.empty(); }));
    for (const Field& f : floats)
        EXPECT_EQ(f.read(raw[0]), f.value) << "float at " << f.offset;
    for (const Field& f : doubles)
        EXPECT_EQ(f.read(raw[0]), f.value) << "double at " << f.offset;
    EXPECT_TRUE(compass->ahrsActive());
    EXPECT_TRUE(compass->upsideDown()) << "gravity Z positive on a sensor not inside a sonar";
    EXPECT_TRUE(compass->configuration().resetHeading);
    // Expected with offset A at 0.0 and offset B at -1.5, so a zero in A alone must not clear the
    // flag.
    EXPECT_TRUE(compass->configuration().resetOrientation);

    // A sample cut short, or a message whose length is not its size, is dropped.
    deliver(17, std::vector<std::uint8_t>(sample.bytes.begin(), sample.bytes.end() - 1));
    SensorDataMessage stated;
    // The stated length is one too large while the record itself is complete and its recordLength
    // correct, which leaves the header as the only reason to drop the message.
    stated.header.length = sizeof stated + 1;
    stated.recordLength = 64;
    stated.kind = 17;
    // The message holds a pointer and no copy, so the sample has to outlive the delivery below.
    stated.record = sample.bytes.data();
    onConsole([&] {
        client->onMessage(backEndNode, console::MsgV4Data, sizeof stated, reinterpret_cast<const char*>(&stated));
    });
    // A heading after them is the next record the model takes.
    Compass heading;
    heading.statusFlags = Compass::HeadingValid;
    heading.heading = 5.0;
    RawBytes headingBytes;
    // Replaces the 64 filler bytes by the record's own bytes, so the delivered size is exactly
    // that of a heading record.
    headingBytes.bytes.assign(reinterpret_cast<const std::uint8_t*>(&heading),
                              reinterpret_cast<const std::uint8_t*>(&heading) + sizeof heading);
    deliver(2, headingBytes.bytes);
    ASSERT_TRUE(arrives([&] { return !headings.empty(); }));
    // The heading was sent behind the two bad samples. Its arrival shows they have been passed
    // over, so no waiting time is needed to prove that nothing came.
    EXPECT_EQ(raw.size(), 1u);
}

// The compass on a sonar's port (type 39) is the same model behind the same
// node: headings from its line reach it through the back end.
class AuxCompassPath : public CompassPath {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the type is already in place
    // when the set-up starts.
    AuxCompassPath() { modelType = DeviceAuxCompass::kTypeId; }
};

TEST_F(AuxCompassPath, HeadingsFromItsLineReachTheAuxModelAndItsRawSamplesItsHistory)
{
    // The fixture holds the model through its base type. This check makes sure the rest of the
    // test really runs against the auxiliary compass.
    ASSERT_TRUE(dynamic_cast<DeviceAuxCompass*>(compass.get()));
    EXPECT_EQ(node->statusCode(), 37) << "a compass on another device's port reports under its own status";
    compass->setLabel("Compass - Port 1");
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return compass->configuration().name == std::string("Port 1"); }));
    compass->onSetHeadingMessageType(Processor::HeadingMsgNmeaHdt);
    onConsole([] {});
    line.writeToSlave(bytesOf(sentence("HEHDT,93.25,T")));
    ASSERT_TRUE(arrives([&] { return !headings.empty(); }));
    EXPECT_EQ(headings[0].heading, 93.25);
    EXPECT_STREQ(headings[0].sourceName, "Port 1");

    // Only the Z component of the magnetic field is set. The other fields hold filler, so the
    // checks below look at this one alone.
    deliver(17, RawBytes().at(32, 41.5f).bytes);
    ASSERT_TRUE(arrives([&] { return !raw.empty(); }));
    ASSERT_EQ(compass->rawHistory().entries().size(), 1u);
    EXPECT_EQ(compass->rawHistory().entries().front().record.magZ, 41.5f);
}

// One of the minified programs' modes for the length of a test.
class ProgramMode {
public:
    // The earlier state of the flag is read in the initialiser list, before the body overwrites
    // it.
    explicit ProgramMode(app::RunMode mode) : m_mode(mode), m_was(app::runmodes_detail::flag(mode))
    {
        app::runmodes_detail::setFlag(mode, true);
    }
    // Puts back the remembered state instead of plain false, so a mode that was already on
    // survives and later tests in the same process see what they would have seen without this one.
    ~ProgramMode() { app::runmodes_detail::setFlag(m_mode, m_was); }

private:
    app::RunMode m_mode;
    bool m_was;
};

// An imaging sonar's own attitude sensor, as the diver program binds it (node
// 111): it reports under the sonar's node, which the compass listens to once
// the sonar's node is known.
class SonarOwnSensorPath : public guitest::ClientFixture {
protected:
    // Plays a heading record sent under node `from`. The message points at the local heading and
    // the lambda captures both by reference, so this relies on onConsole returning only after the
    // lambda has run.
    void deliverHeading(rdx::UInt16 from, double value)
    {
        Compass heading;
        heading.statusFlags = Compass::HeadingValid;
        heading.heading = value;
        SensorDataMessage message;
        message.header.length = sizeof message;
        message.header.nodeId = from;
        message.recordLength = sizeof heading;
        message.kind = 2;
        message.record = reinterpret_cast<const std::uint8_t*>(&heading);
        onConsole([&] {
            client->onMessage(from, console::MsgV4Data, sizeof message, reinterpret_cast<const char*>(&message));
        });
    }
};

TEST_F(SonarOwnSensorPath, InTheDiverProgramTheSensorHearsTheImagingSonarsNode)
{
    // A stand-in named as an imaging sonar ("Lumora R100", type 11) on node 100.
    auto sonar = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(11));
    auto compass = std::make_shared<DeviceAuxCompass>(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId), sonar);
    // Has the same type 11 as the sonar and differs by its label, so it can only be told apart as
    // a compass by name.
    auto namedCompass = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(11));
    namedCompass->setLabel(QStringLiteral("Lumora Compass"));
    // Every entry except the first is there to be refused: a compass by label, the sensor itself,
    // and the sonar again without a bound node. Capturing by reference also keeps the compass from
    // owning itself through its own callback.
    compass->setListedNodes([&] {
        return std::vector<DeviceCompass::ListedNode>{
            {sonar, 100}, {namedCompass, 102}, {compass, DeviceCompass::kSonarAhrsNodeId}, {sonar, kUnboundNode}};
    });
    QSignalSpy attached(compass.get(), &DeviceCompass::attachToNode);
    std::vector<double> headings;
    QObject::connect(compass.get(), &DeviceCompass::processCompassRec,
                     [&](Compass record) { headings.push_back(record.heading); });
    auto node = std::make_shared<DeviceCompassNode>(compass, DeviceCompass::kSonarAhrsNodeId);
    addNode(DeviceCompass::kSonarAhrsNodeId, node);

    // Called first without the diver mode as a counter-check; the same call with the same list
    // must attach once the mode is on.
    compass->onNodeAdded();
    EXPECT_TRUE(attached.isEmpty()) << "the full program binds no sensor to a sonar's node";

    ProgramMode diver(app::RunMode::diver);
    compass->onNodeAdded();
    ASSERT_EQ(attached.count(), 1) << "only the sonar's own node, not a compass's, the sensor's or an unbound one";
    EXPECT_EQ(attached.at(0).at(0).value<rdx::UInt16>(), 100);
    // The attachment is made on the console thread, before this runs there.
    onConsole([] {});
    // The sensor's own node is kSonarAhrsNodeId, so a heading sent under 100 can reach it only
    // through the attachment.
    deliverHeading(100, 12.5);
    ASSERT_TRUE(testsupport::eventually([&] {
        // Headings cross from the console thread to this one, so the test has to run its own event
        // loop while it polls.
        QCoreApplication::processEvents();
        return !headings.empty();
    }));
    EXPECT_EQ(headings.front(), 12.5);
    // The node is taken off while the compass, the sonar and the list callback's captured
    // variables still exist.
    removeNode(node);
}

TEST(CompassOnAnImagingSonar, InTheSurfaceProgramATurnedSensorHasTheSonarSnapItsMounting)
{
    ProgramMode surface(app::RunMode::surface);
    struct Snap {
        DeviceBasePtr sonar;
        bool vertical, clockwise;
    };
    std::vector<Snap> snaps;
    // The callback is registered before the device is made, since it has to be in place when the
    // factory builds the compass. It writes into the local `snaps` by reference and must not
    // outlive it.
    registerCompassFamily([&](const DeviceBasePtr& sonar, bool vertical, bool clockwise) {
        snaps.push_back({sonar, vertical, clockwise});
    });
    // The family goes back to no snap however the test ends, before `snaps` goes.
    struct Reregister {
        ~Reregister() { registerCompassFamily(); }
    } reregister;
    auto sonar = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(11));
    // Made through the factory and not directly, because the snap callback is given to the
    // registered family and not to a constructor.
    auto made = std::dynamic_pointer_cast<DeviceAuxCompass>(createDevice(DeviceAuxCompass::kTypeId));
    ASSERT_TRUE(made);
    // The qualified name picks the device's parent; the model also inherits QObject, which has a
    // setParent of its own.
    made->DeviceAux::setParent(sonar);
    made->setPortIndex(1);
    QSignalSpy resets(made.get(), &DeviceCompass::resetAHRSOrientation);
    QSignalSpy shown(made.get(), &DeviceCompass::processCompassRec);
    const auto record = [](std::uint32_t extra) {
        Compass r;
        r.statusFlags = Compass::HeadingValid | DeviceCompass::FromAhrs | extra;
        return r;
    };
    const Compass level = record(0), clockwise = record(DeviceCompass::kVerticalClockwise),
                  anticlockwise = record(DeviceCompass::kVerticalAnticlockwise);
    // Five records split into three snaps and two shown. Level is shown, clockwise snaps,
    // clockwise again is shown, anticlockwise snaps, and level snaps back. A record that changes
    // the mounting is held back from display.
    made->processGenericData(&level);
    made->processGenericData(&clockwise);
    made->processGenericData(&clockwise);
    made->processGenericData(&anticlockwise);
    made->processGenericData(&level);
    ASSERT_EQ(snaps.size(), 3u);
    EXPECT_EQ(snaps[0].sonar, sonar);
    EXPECT_TRUE(snaps[0].vertical && snaps[0].clockwise);
    EXPECT_TRUE(snaps[1].vertical && !snaps[1].clockwise);
    // Going back to level is reported as well, with clockwise false because a level mounting has
    // no turning direction.
    EXPECT_TRUE(!snaps[2].vertical && !snaps[2].clockwise);
    EXPECT_EQ(shown.count(), 2) << "the first level record and the unchanged clockwise one";
    EXPECT_TRUE(resets.isEmpty()) << "the surface program resets no orientation";
}

TEST(CompassLabels, ACompassAndAnAuxCompassTogetherAreSiblings)
{
    DeviceList list;
    auto compass = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(kCompassType));
    auto aux = std::make_shared<DeviceAuxCompass>(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId));
    list.addDevice(compass, false);
    EXPECT_FALSE(compass->hasSiblings());
    list.addDevice(aux, false);
    // Asked of the compass that was in the list first: adding the second device must change the
    // answer for the earlier one too, even though their types differ.
    EXPECT_TRUE(compass->hasSiblings());
    EXPECT_TRUE(aux->hasSiblings());
    EXPECT_EQ(compass->displayName(false), QStringLiteral("Compass - %1").arg(compass->getDeviceID()));
}

// Drives the model directly, with no node, back end or second thread. Signals run their handlers
// during the call, so `shown` is up to date when a call returns and the tests need no waiting.
class CompassModel : public ::testing::Test {
protected:
    CompassModel()
    {
        QObject::connect(&compass, &DeviceCompass::processCompassRec, [this](Compass r) { shown.push_back(r); });
    }
    // Roll and pitch default to different non-zero values, so a change of sign or a swap of the
    // two shows up in the result.
    static Compass record(std::uint32_t status, double roll = 2.0, double pitch = 3.0)
    {
        Compass r;
        r.statusFlags = status;
        r.heading = 45.0;
        r.roll = roll;
        r.pitch = pitch;
        return r;
    }

    DeviceCompass compass{DeviceCatalogue().findType(kCompassType)};
    std::vector<Compass> shown;
};

TEST_F(CompassModel, AcknowledgementsAndCalibrationNoticesAreNoHeadings)
{
    QSignalSpy configAcks(&compass, &DeviceCompass::receivedConfigAck);
    QSignalSpy measurementAcks(&compass, &DeviceCompass::receivedMeasurementAck);
    QSignalSpy mfm(&compass, &DeviceCompass::receivedMFMSuccessNotify);
    QSignalSpy resetMfm(&compass, &DeviceCompass::receivedResetMFMAck);
    QSignalSpy fromRaw(&compass, &DeviceCompass::setCalculateHPRFromRaw);
    QSignalSpy angles(&compass, &DeviceCompass::processCalibrationAngles);
    std::vector<std::uint32_t> states;
    QObject::connect(&compass, &DeviceCompass::receivedAHRSCalibrationState,
                     [&](std::uint32_t s) { states.push_back(s); });

    // An acknowledgement from a sensor not yet known as an AHRS makes it one.
    compass.onProcessCompassRecord(record(DeviceCompass::ConfigAck));
    EXPECT_EQ(configAcks.count(), 1);
    EXPECT_EQ(fromRaw.count(), 1);
    EXPECT_TRUE(compass.ahrsActive());
    compass.onProcessCompassRecord(record(DeviceCompass::ConfigAck | DeviceCompass::FromAhrs));
    // Still one: this acknowledgement comes from a sensor already known as an AHRS, so the raw
    // setting is not sent again.
    EXPECT_EQ(fromRaw.count(), 1);
    compass.onProcessCompassRecord(record(DeviceCompass::MeasurementAck | DeviceCompass::FromAhrs));
    compass.onProcessCompassRecord(record(DeviceCompass::MfmSuccess));
    compass.onProcessCompassRecord(record(DeviceCompass::ResetMfmAck));
    compass.onProcessCompassRecord(record(0x100));   // calibration finished
    EXPECT_EQ(measurementAcks.count(), 1);
    EXPECT_EQ(mfm.count(), 1);
    EXPECT_EQ(resetMfm.count(), 1);
    // Compares the whole list, which also shows that none of the acknowledgements before it was
    // reported as a calibration state.
    EXPECT_EQ(states, std::vector<std::uint32_t>{0x100});
    // Six records have gone in, each carrying a heading of 45, and none was shown: the status word
    // decides, not the presence of a value.
    EXPECT_TRUE(shown.empty());

    // Calibration angles with a state bit: angles, the running state, then the record itself.
    compass.onProcessCompassRecord(record(DeviceCompass::CalibrationAngles | 0x200 | DeviceCompass::FromAhrs));
    EXPECT_EQ(angles.count(), 1);
    // The state bit 0x200 is reported as the running state, while 0x100 above was passed on as it
    // came.
    EXPECT_EQ(states.back(), DeviceCompass::kCalibrationRunning);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].roll, 2.0) << "calibration angles are never turned";
}

TEST_F(CompassModel, AnAhrsRollAndPitchAreTurnedWhenItsPlaceMatchesTheRawSetting)
{
    // Lists all four combinations. The angles are turned exactly when `integrated` and `fromRaw`
    // are equal.
    struct Case {
        bool integrated;
        bool fromRaw;
        bool turned;
    } cases[] = {{true, true, true}, {false, false, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.integrated << c.fromRaw);
        // The list grows with each record, so it is emptied to let index 0 mean this case's
        // record.
        shown.clear();
        compass.onSetAHRSCalculateFromRaw(c.fromRaw);
        // RollValid is left out, yet roll is expected to change sign together with pitch: the turn
        // follows the sensor's place and the raw setting, not the valid bits.
        const std::uint32_t status = Compass::HeadingValid | Compass::PitchValid | DeviceCompass::FromAhrs |
                                     (c.integrated ? DeviceCompass::IntegratedAhrs : 0u);
        compass.onProcessCompassRecord(record(status));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].roll, c.turned ? -2.0 : 2.0);
        EXPECT_EQ(shown[0].pitch, c.turned ? -3.0 : 3.0);
    }
    // A plain compass's record is shown as it is; a passive one takes only recorded records.
    shown.clear();
    compass.onProcessCompassRecord(record(Compass::HeadingValid));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].roll, 2.0);
    // From here a record handed straight to onProcessCompassRecord is ignored, while one entering
    // through processGenericData is taken. The list held one entry, so a final size of two means
    // that only the recorded one was added.
    compass.setReplayMode(true);
    compass.onProcessCompassRecord(record(Compass::HeadingValid));
    const Compass recorded = record(Compass::HeadingValid);
    compass.processGenericData(&recorded);
    EXPECT_EQ(shown.size(), 2u);
}

} // namespace
