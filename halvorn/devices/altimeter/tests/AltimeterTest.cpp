// The altimeter model and node. Over the GUI client and the real back end,
// with a pseudo-terminal playing the altimeter: the model's configuration
// (its name from the label) reaches the back end's processing as a command,
// and the readings it makes come back to the model, which passes the
// altitude on. The model's range and reading rules on their own.
#include "gui/tests/ClientFixture.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/DeviceList.h"
#include "framework/base/DeviceStatus.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "NmeaTestLines.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <vector>

using namespace gui;
using echowrighttest::bytesOf;
using echowrighttest::sentence;

namespace {

// Tests the altimeter from the serial line up to the model's signals, and then the model, its node
// and its relatives alone. In AltimeterPath, NMEA sentences written to the pseudo-terminal pass
// through the back end and the node to the model, whose signals fill the fixture's vectors, and
// arrives() waits for them while running Qt's events. The other tests call the model directly and
// look at the result straight after the call. The path needs its order: port, model, back-end
// sensor, node, and at the end the node goes before the client.
constexpr std::int32_t kLinePort = 8;
// The same 3 that the node test below expects from connectionKind().
constexpr std::uint32_t kAltimeterConnectionKind = 3;
constexpr std::int32_t kAltimeterDeviceType = 15;

class AltimeterPath : public guitest::ClientFixture {
protected:
    // The port must be on offer before the model and the sensor use its name, and the sensor is
    // opened with the model's id. Both signals are connected before a test adds the node, so the
    // first reading is recorded too.
    void SetUp() override
    {
        ClientFixture::SetUp();
        const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
        altimeter = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kTypeId));
        altimeter->onSetConnectionPort(portName);
        backEndNode = devicestest::openSerialSensor(kAltimeterConnectionKind, portName, altimeter->getDeviceID(),
                                                    kAltimeterDeviceType);
        // A failure here leaves SetUp at once, with `node` still null.
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceAltimeterNode>(altimeter, backEndNode);
        QObject::connect(altimeter.get(), &DeviceAltimeter::processAltimeterRecord,
                         [this](VQF::AltimeterDataRecord record) { readings.push_back(record); });
        QObject::connect(altimeter.get(), &DeviceAltimeter::broadcastAltimeterValue,
                         [this](double metres) { altitudes.push_back(metres); });
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the node may not exist.
        // It is removed while the client fixture is still up.
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }

    template <typename Condition>
    bool arrives(Condition condition)
    {
        // Events are processed before each check, since signals queued for this thread are
        // delivered only when its event loop runs; a plain wait would never see a reading arrive.
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // Declared before comPort, which takes its slave path when it is built. Members are destroyed
    // in reverse, so the port goes before the terminal.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::shared_ptr<DeviceAltimeter> altimeter;
    std::shared_ptr<DeviceAltimeterNode> node;
    std::uint16_t backEndNode = 0;
    std::vector<VQF::AltimeterDataRecord> readings;
    std::vector<double> altitudes;
};

TEST_F(AltimeterPath, TheLabelsNameReachesTheProcessingAndTheReadingsComeBackAsTheAltitude)
{
    // The name sent is the part after the dash, "Keel".
    altimeter->setLabel("Altimeter - Keel");
    // Chosen while the altimeter is silent: it stays with the model until the altimeter answers.
    altimeter->onSetVerifyCheckSum(true);
    addNode(backEndNode, node);
    line.writeToSlave(bytesOf(sentence("SDDBT,,f,7.5,M,,F")));
    // The first reading is what makes the altimeter alive, so it is still made without the name
    // and without the checksum rule.
    ASSERT_TRUE(arrives([&] { return !readings.empty(); }));
    EXPECT_STREQ(readings[0].sourceName, "") << "the processing has no name yet";
    ASSERT_TRUE(arrives([&] { return altimeter->getStatus().isAlive(); }));

    // Alive, the model has sent its configuration: the corrupt line is refused, the name used.
    onConsole([] {});
    // An NMEA sentence ends in two checksum digits, CR and LF, so the third character from the end
    // is the last digit. A '0' becomes '1' and any other digit '0', so the checksum is wrong
    // whatever it was.
    std::string corrupt = sentence("SDDBT,,f,9.5,M,,F");
    corrupt[corrupt.size() - 3] = corrupt[corrupt.size() - 3] == '0' ? '1' : '0';
    // The good line follows the corrupt one in a single write. Had the corrupt one been accepted,
    // its 9.5 m would have arrived first, so 3.25 as the second reading shows that it was refused.
    line.writeToSlave(bytesOf(corrupt + sentence("SDDBT,,f,3.25,M,,F")));
    // Waits for two or more, so that a reading too many fails the exact count below and doesn't
    // run into a timeout.
    ASSERT_TRUE(arrives([&] { return readings.size() >= 2; }));
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[1].altitudeM, 3.25);
    EXPECT_EQ(readings[1].valid, 1);
    EXPECT_STREQ(readings[1].sourceName, "Keel") << "the processing took the name the model sent";
    // The values can be compared exactly because 7.5 and 3.25 have exact binary forms.
    EXPECT_EQ(altitudes, (std::vector<double>{7.5, 3.25}));
    EXPECT_EQ(altimeter->lastRecord().altitudeM, 3.25);
    EXPECT_TRUE(altimeter->getStatus().isValid());
}

TEST(AltimeterNode, IsMadeForItsTypeWithItsBackEndStatus)
{
    DeviceCatalogue catalogue;
    const auto own = std::make_shared<DeviceAltimeter>(catalogue.findType(DeviceAltimeter::kTypeId));
    const auto onPort = std::make_shared<DeviceAuxAltimeter>(catalogue.findType(DeviceAuxAltimeter::kTypeId));
    // One node class serves both kinds of altimeter; the status code follows the device it is
    // given.
    EXPECT_EQ(DeviceAltimeterNode(own, 255).statusCode(), 15);
    EXPECT_EQ(DeviceAltimeterNode(onPort, 255).statusCode(), 36);
    EXPECT_EQ(DeviceAltimeterNode(own, 255).connectionKind(), 3);
    EXPECT_TRUE(onPort->isAttachedThroughHub());
}

class AltimeterModel : public ::testing::Test {
protected:
    AltimeterModel()
    {
        // The signal carries every property, so only the range's key is kept.
        QObject::connect(&altimeter, &DeviceAltimeter::propertyChanged, [this](int key, QVariant value) {
            if (key == DeviceAltimeter::RangeMetres)
                rangeReports.push_back(value.toDouble());
        });
        QObject::connect(&altimeter, &DeviceAltimeter::setEndRange,
                         [this](uint mm) { endRanges.push_back(mm); });
    }
    static VQF::AltimeterDataRecord reading(double metres, bool valid)
    {
        VQF::AltimeterDataRecord r;
        r.altitudeM = metres;
        r.rangeM = metres;
        r.valid = valid ? 1 : 0;
        return r;
    }

    DeviceAltimeter altimeter{DeviceCatalogue().findType(DeviceAltimeter::kTypeId)};
    std::vector<double> rangeReports;
    std::vector<uint> endRanges;
};

TEST_F(AltimeterModel, RangesAreClampedToAHundredMetresInWholeMillimetres)
{
    // The cases run on one altimeter, each starting from the range the last one left, so their
    // order matters.
    struct Case {
        double metres;
        std::int32_t endRangeMm;   // afterwards
        bool sent;
    };
    const Case cases[] = {{150.0, 100000, false},   // clamped to the range it already had
                          {12.3456, 12346, true},   {0.0, 12346, false},  {-4.0, 12346, false},
                          {99.999, 99999, true},    {250.0, 100000, true}};
    for (const Case& c : cases) {
        const std::size_t before = endRanges.size();
        altimeter.setRange(c.metres);
        EXPECT_EQ(altimeter.endRangeMm(), c.endRangeMm) << c.metres;
        EXPECT_EQ(endRanges.size() - before, c.sent ? 1u : 0u) << c.metres;
    }
    EXPECT_EQ(altimeter.settings().rangeMm, 100000);
    EXPECT_EQ(altimeter.onGetProperty(DeviceAltimeter::RangeMetres).toDouble(), 100.0);
    EXPECT_EQ(altimeter.onGetProperty(DeviceAltimeter::LargestRange).toDouble(), 100.0);
    // A key the model doesn't know gives an invalid QVariant.
    EXPECT_FALSE(altimeter.onGetProperty(77).isValid());

    // A replayed altimeter reports its range whatever it was.
    altimeter.setReplayMode(true);
    ASSERT_TRUE(altimeter.isPassive());
    const std::size_t reports = rangeReports.size();
    // The range is already 100 m. In the first case, before replay, a range that came out
    // unchanged sent nothing.
    altimeter.setRange(100.0);
    EXPECT_EQ(rangeReports.size(), reports + 1);
    EXPECT_EQ(endRanges.back(), 100000u);
}

TEST_F(AltimeterModel, OnlyValidReadingsOfAnEnabledAltimeterArePassedOn)
{
    std::vector<double> altitudes;
    std::vector<double> shown;
    QObject::connect(&altimeter, &DeviceAltimeter::broadcastAltimeterValue,
                     [&](double metres) { altitudes.push_back(metres); });
    QObject::connect(&altimeter, &DeviceAltimeter::processAltimeterRecord,
                     [&](VQF::AltimeterDataRecord r) { shown.push_back(r.altitudeM); });
    VQF::AltimeterDataRecord invalid = reading(9.0, false);
    // This entry takes the record by pointer, the one below by value; both lead to the same
    // signals.
    altimeter.processGenericData(&invalid);
    VQF::AltimeterDataRecord valid = reading(4.5, true);
    altimeter.onProcessAltimeterRecord(valid);
    // An invalid reading is still shown, but its altitude is not broadcast.
    EXPECT_EQ(shown, (std::vector<double>{9.0, 4.5}));
    EXPECT_EQ(altitudes, std::vector<double>{4.5});

    // Disabling shows the last reading at altitude 0; readings then are dropped.
    altimeter.getStatus().onSetEnabled(false);
    // Checked first, since the lines below read the entry that disabling added.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back(), 0.0);
    EXPECT_EQ(altimeter.lastRecord().rangeM, 4.5) << "only the altitude is zeroed";
    altimeter.onProcessAltimeterRecord(valid);
    EXPECT_EQ(shown.size(), 3u);
    // Still one: neither the zero shown on disabling nor the dropped reading was broadcast as an
    // altitude.
    EXPECT_EQ(altitudes.size(), 1u);
    // A null record has to be tolerated; the test asks only that the call returns.
    altimeter.processGenericData(nullptr);
}

// Altimeters of different kinds in one device list are told apart by their ids.
TEST(AltimeterSiblings, AltimetersOfDifferentKindsAreOneAnothersSiblings)
{
    DeviceList list;
    auto first = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kTypeId));
    list.addDevice(first, false);
    EXPECT_FALSE(first->hasSiblings());
    // Taken while the altimeter is alone, to compare with its name once a sibling has joined.
    const QString alone = first->displayName(false);
    auto second = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
    list.addDevice(second, false);
    EXPECT_TRUE(first->hasSiblings());
    EXPECT_TRUE(second->hasSiblings());
    EXPECT_NE(first->displayName(false), alone) << "the label carries the id";
    EXPECT_TRUE(first->displayName(false).contains(QString::number(first->getDeviceID())));
}

// The unit keeps 23 bytes of its name: a longer one is cut to whole
// characters, never through one.
TEST(AltimeterName, ALongNameIsCutToWholeCharacters)
{
    DeviceAltimeter altimeter(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
    altimeter.onSetAltimeterName(QString::fromUtf8("Skid"));
    EXPECT_STREQ(altimeter.configuration().name, "Skid");
    // 21 ASCII bytes then "ü" (two bytes) and "x": the cut would split the "ü" at byte 23.
    const QString name = QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTU\xC3\xBC\xC3\xBCx");
    altimeter.onSetAltimeterName(name);
    // The 21 letters and the first "ü" fill the 23 bytes exactly. The second "ü" would need bytes
    // 24 and 25, so it goes whole, and the "x" after it goes too.
    EXPECT_EQ(QString::fromUtf8(altimeter.configuration().name), QString::fromUtf8("ABCDEFGHIJKLMNOPQRSTU\xC3\xBC"));
    // The settings hold the cut name as well, so they agree with what is sent to the unit.
    EXPECT_EQ(altimeter.settings().name, "ABCDEFGHIJKLMNOPQRSTU\xC3\xBC");
}

TEST(AuxAltimeter, KeepsItsParentPortAndSettingsInTheProject)
{
    DeviceCatalogue catalogue;
    auto sonar = std::make_shared<DeviceBase>(catalogue.findType(15));
    sonar->setDeviceID(6);
    DeviceAuxAltimeter saved(catalogue.findType(DeviceAuxAltimeter::kTypeId), sonar);
    saved.setPortIndex(0);
    saved.onSetManualVOS(1502.5);
    saved.setRange(42.0);
    boost::property_tree::ptree node;
    saved.saveSettings(node);

    // Built without a parent, so the parent's id and type checked below can come only from the
    // saved tree.
    DeviceAuxAltimeter loaded(catalogue.findType(DeviceAuxAltimeter::kTypeId));
    loaded.loadSettings(node);
    EXPECT_EQ(loaded.getParentID(), 6u);
    EXPECT_EQ(loaded.getParentDeviceType(), 15);
    EXPECT_EQ(loaded.portIndex(), 0u);
    EXPECT_EQ(loaded.configuration().manualVos, 1502.5);
    // 42.0 m was set, and the model holds it in millimetres.
    EXPECT_EQ(loaded.endRangeMm(), 42000);
    // The test never sets a palette, so this is the model's own default, still there after
    // loading.
    EXPECT_EQ(loaded.paletteName(), QStringLiteral("Echosounder"));
}

} // namespace
