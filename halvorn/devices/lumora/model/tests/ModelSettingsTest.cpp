// Change operations follow the common rule, keyed properties map to them, and
// a project's property tree gives back every saved setting.

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

using namespace gui;
using boost::property_tree::ptree;
using devicestest::ScopedRunMode;

namespace {

// Types 12 and 13 have no catalogue entry; their record is made here.
std::shared_ptr<DeviceLumora> model(int type)
{
    // A miss is seen only by the id: a record whose id differs from the requested type is replaced
    // by a hand-made one that carries the type and empty texts. The tests can therefore build a
    // model of types without an entry in the same way as the others.
    DeviceType record = DeviceCatalogue().findType(type);
    if (record.id() != type)
        record = DeviceType(type, QString(), QString(), QString(), 0, 1, 1);
    // Each call builds a new model with its own state, so a test that calls this twice can save
    // from one model and load into another that still has its defaults.
    return std::make_shared<DeviceLumora>(record);
}

} // namespace

// The first three calls hand in what a new model of type 41 already holds: range 20, grid on,
// palette "Spectrum". If one of these defaults changes, this test fails although the rule that
// equal values are silent still holds.
TEST(LumoraModelChanges, EqualValueChangesNothing)
{
    auto m = model(41);
    QSignalSpy range(m.get(), &DeviceLumora::rangeChanged);
    QSignalSpy updated(m.get(), &DeviceLumora::updated);
    QSignalSpy property(m.get(), &DeviceLumora::propertyChanged);
    m->changeRange(20.0);
    m->changeDrawGrid(true);
    m->changePalette("Spectrum");
    EXPECT_EQ(range.size(), 0);
    EXPECT_EQ(updated.size(), 0);
    EXPECT_EQ(property.size(), 0);

    // A real change, from 20 to 30, gives exactly one signal of each kind. The first argument of
    // propertyChanged is the property's key, and 2 is the key of the range.
    m->changeRange(30.0);
    // The count is asserted, not just expected, because the next checks index into the recorded
    // signals and would read past the end of an empty list.
    ASSERT_EQ(range.size(), 1);
    ASSERT_EQ(property.size(), 1);
    EXPECT_EQ(property[0][0].toInt(), 2);
    EXPECT_EQ(updated.size(), 1);
}

TEST(LumoraModelChanges, RangeIsLimitedByTheModelAndZeroIsRefused)
{
    auto m = model(41);
    // Too large a value is cut to the limit and still takes effect: 500 becomes 150 for type 41.
    // Zero and negative values are handled differently, as they are dropped and leave the 150 in
    // place.
    m->changeRange(500.0);
    EXPECT_EQ(m->range(), 150.0);
    m->changeRange(0.0);
    m->changeRange(-3.0);
    EXPECT_EQ(m->range(), 150.0);
    // With a maximum of 0 even a smaller range than the current one is turned down: 10 is asked
    // for and the default of 20 stays.
    auto group = model(47);   // no maximum range: nothing is above 0
    group->changeRange(10.0);
    EXPECT_EQ(group->range(), 20.0);
}

TEST(LumoraModelChanges, ApertureWidthIsSymmetricAndPicksTheSector)
{
    auto m = model(41);
    QSignalSpy sectors(m.get(), &DeviceLumora::sectorChanged);
    // The width is split evenly about the centre: 60 gives a start of +30 and an end of -30. The
    // start is the larger angle, so the width read back through key 16 is start minus end, 30 -
    // (-30) = 60.
    m->changeAperture(60.0);
    EXPECT_EQ(m->startAngle(), 30.0);
    EXPECT_EQ(m->endAngle(), -30.0);
    ASSERT_EQ(sectors.size(), 1);
    EXPECT_EQ(sectors[0][0].toInt(), 2);
    EXPECT_EQ(m->onGetProperty(16).toDouble(), 60.0);
    // A negative width is not refused as a negative range is. It reads back as its magnitude, 120;
    // only the width is checked here, not which end received which sign.
    m->changeAperture(-120.0);
    EXPECT_EQ(m->onGetProperty(16).toDouble(), 120.0);
}

TEST(LumoraModelChanges, FrequencyModeAnnouncesInOrder)
{
    auto m = model(41);
    QSignalSpy property(m.get(), &DeviceLumora::propertyChanged);
    QSignalSpy mode(m.get(), &DeviceLumora::frequencyModeChanged);
    // Each call announces key 46 first and key 3 second, so two calls give four property signals
    // and two mode signals. Listeners see the new mode before the value that depends on it.
    m->changeFrequencyMode(2);
    m->changeFrequencyMode(2);   // no equality test
    ASSERT_EQ(property.size(), 4);
    EXPECT_EQ(property[0][0].toInt(), 46);
    EXPECT_EQ(property[1][0].toInt(), 3);
    // The value announced for key 3 is not the one read back: the signal carries 150 while
    // onGetProperty(3) returns 50. Both are pinned, so a change to either side shows up here.
    EXPECT_EQ(property[1][1].toDouble(), 150.0);
    EXPECT_EQ(m->onGetProperty(3).toDouble(), 50.0);
    EXPECT_EQ(mode.size(), 2);
}

TEST(LumoraModelChanges, RangeLineFilterPresets)
{
    struct Case { uint mode; uint sens, level; };
    // Modes 0 and 1 bring their own pair of values, 8/5 and 10/10. Mode 2 has none and leaves the
    // 3/4 set by hand below.
    const Case cases[] = {{0, 8, 5}, {1, 10, 10}, {2, 3, 4}};
    for (const Case& c : cases) {
        auto m = model(41);
        // The starting values 3 and 4 occur in neither preset, so a preset that fails to write one
        // of them is noticed, and so is mode 2 if it overwrites them.
        m->changeSaturationFilterSens(3);
        m->changeSaturationFilterLevel(4);
        // The spy is made after the manual changes, so it counts only what the mode change sends.
        // One signal is expected in mode 2 as well, although the sensitivity stays 3 there.
        QSignalSpy sens(m.get(), &DeviceLumora::setSaturationFilterSens);
        m->changeRangeLineFilterMode(c.mode);
        EXPECT_EQ(m->lumoraConfig().saturationSensitivity, c.sens) << c.mode;
        EXPECT_EQ(m->lumoraConfig().saturationLevel, c.level) << c.mode;
        EXPECT_EQ(sens.size(), 1);
    }
}

// The first argument of onSetProperty is a property key, the argument of model() a device type;
// both happen to be 15 here. Key 15 switches the trigger.
TEST(LumoraModelChanges, AutoPingRunModeFollowsTheTrigger)
{
    // Declared before the model, so the guard is destroyed after it and stays in force for the
    // model's whole life.
    ScopedRunMode diver(app::RunMode::diver, false);
    auto m = model(15);   // auto ping run mode on, no speed-of-sound sensor
    QSignalSpy modes(m.get(), &DeviceLumora::pingRunModeChanged);
    // A model of type 15 starts in mode 1, so going to 0 is a real change and gives the first
    // signal. Trigger on then moves it to 1 with a period of 0, and trigger off back to 0, which
    // makes the three signals counted below.
    m->changePingRunMode(0);
    m->onSetProperty(15, 1);
    EXPECT_EQ(m->pingRunMode(), 1);
    EXPECT_EQ(m->interPingPeriod(), 0u);
    m->onSetProperty(15, 0);
    EXPECT_EQ(m->pingRunMode(), 0);
    EXPECT_EQ(modes.size(), 3);
    auto other = model(41);   // the trigger counts only for types 15, 56 and 65
    // External TTL is switched on as well, to show that neither it nor the trigger property moves
    // a type 41 model out of mode 0.
    other->changeExternalTTL(true);
    other->onSetProperty(15, 1);
    EXPECT_EQ(other->pingRunMode(), 0);
}

TEST(LumoraModelChanges, SuspendPingingWaitsForTheSerialSonarWithoutBlocking)
{
    ScopedRunMode diver(app::RunMode::diver, false);
    auto m = model(15);
    // Even a delay of 0 does not make the change immediate: after suspendPinging(true) returns,
    // the mode is still 1, and it changes only when the event loop runs.
    m->setPingSuspendDelayMs(0);
    QSignalSpy powerDowns(m.get(), &DeviceLumora::setDisableAFEPowerdowns);
    QSignalSpy modes(m.get(), &DeviceLumora::pingRunModeChanged);
    ASSERT_EQ(m->pingRunMode(), 1);
    m->suspendPinging(true);
    // The front end is told first; the mode changes only once the delay has passed.
    ASSERT_EQ(powerDowns.size(), 1);
    EXPECT_TRUE(powerDowns[0][0].toBool());
    EXPECT_EQ(m->pingRunMode(), 1);
    // wait() runs the event loop until the signal arrives; the 5000 ms is an upper bound, not a
    // pause. Without it the delayed change would never be delivered in this test.
    ASSERT_TRUE(modes.wait(5000));
    EXPECT_EQ(m->pingRunMode(), 0);
    // Resuming is delayed in the same way, so it needs its own wait. It brings back mode 1, the
    // mode in force before the suspension, and the last front-end signal carries false.
    m->suspendPinging(false);
    ASSERT_TRUE(modes.wait(5000));
    EXPECT_EQ(m->pingRunMode(), 1);
    EXPECT_FALSE(powerDowns.last()[0].toBool());

    auto other = model(41);   // no front-end switch, at once
    // Mode 2 is chosen so that resuming has to restore the mode that was in use. Going back to the
    // default of 0 would look the same as staying suspended.
    other->changePingRunMode(2);
    other->suspendPinging(true);
    EXPECT_EQ(other->pingRunMode(), 0);
    other->suspendPinging(false);
    EXPECT_EQ(other->pingRunMode(), 2);
}

// Two signals with different conditions: updateAuxPortDevice goes out for every change to an
// existing port, also offline, while configureAuxPort needs a transmitting sonar and an enabled
// port, or a change of the enabled switch itself.
TEST(LumoraModelChanges, AuxPortConfiguredOnlyWhileTransmitting)
{
    auto m = model(41);
    QSignalSpy configured(m.get(), &DeviceLumora::configureAuxPort);
    QSignalSpy updatedDevice(m.get(), &DeviceLumora::updateAuxPortDevice);
    // The updates add up from here: 1 for this call, 2 for going online, 1 for the repeated baud
    // rate, 2 for enabling and disabling, 0 for port 2, so 6. The repeated 38400 counts although
    // the value is the same, as aux port changes have no equality test.
    m->changeAuxPortBaudRate(1, 38400);
    EXPECT_EQ(configured.size(), 0);
    m->getStatus().setTransmitting(true);
    m->changeAuxPortBaudRate(1, 38400);
    EXPECT_EQ(configured.size(), 0);   // the port is not enabled
    m->changeAuxPortEnabled(1, true);
    m->changeAuxPortEnabled(1, false);  // switching off is sent as well
    EXPECT_EQ(configured.size(), 2);
    m->changeAuxPortBaudRate(2, 9600);  // no such port
    // One per change of port 1, and both ports when the sonar went online.
    EXPECT_EQ(updatedDevice.size(), 6);
    EXPECT_EQ(m->auxConfig(1).baud, 38400u);
}

TEST(LumoraModelChanges, GoingOnlineSendsTheWholeConfigurationAgain)
{
    auto m = model(14);
    // Enabled while offline and before anything is connected, so the port number collected later
    // can come only from going online.
    m->changeAuxPortEnabled(0, true);
    std::vector<console::LumoraConfig> sent;
    std::vector<int> configuredPorts;
    // A functor connected without a context object is called directly at the emission, so the
    // vectors are already filled when setTransmitting returns and no event loop is needed. The
    // record comes by value, so each entry keeps the state at the time of sending.
    QObject::connect(m.get(), &DeviceLumora::lumoraConfigChanged,
                     [&sent](console::LumoraConfig config) { sent.push_back(config); });
    QObject::connect(m.get(), &DeviceLumora::configureAuxPort,
                     [&configuredPorts](console::LumoraAuxConfig config) { configuredPorts.push_back(config.port); });
    QSignalSpy updatedDevice(m.get(), &DeviceLumora::updateAuxPortDevice);
    m->getStatus().setTransmitting(true);
    // Going online sends one complete record, not one per setting. Its change flags are set
    // although neither the chirp mode nor the frequency was touched, so the receiver takes
    // everything as new.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].spare48, 1);          // chirp mode changed
    EXPECT_EQ(sent[0].frequency.flag, 1u);  // frequency configuration changed
    EXPECT_EQ(sent[0].spare56, 1);          // transmitting
    // Both ports report their device, but only port 0 is configured, because port 1 was never
    // enabled.
    EXPECT_EQ(updatedDevice.size(), 2);
    EXPECT_EQ(configuredPorts, std::vector<int>{0});   // only the enabled port
    // Going offline sends nothing.
    m->getStatus().setTransmitting(false);
    EXPECT_EQ(sent.size(), 1u);
}

TEST(LumoraModelSettings, PropertyTreeRoundTripOfEveryKey)
{
    // The second argument has to be true here: in developer mode with false, the address, gain and
    // saturation keys are neither written nor read, and their checks below would fail.
    ScopedRunMode developer(app::RunMode::developer, true);
    auto m = model(41);
    m->setDeviceID(12);
    m->changeGain(55);
    // Range, grid and palette are moved away from their defaults of 20, on and "Spectrum", so a
    // key that is not saved or not loaded cannot pass unnoticed. A new setting added here should
    // get a non-default value too.
    m->changeRange(42.5);
    m->changeApertureStart(25.0);
    m->changeApertureEnd(-35.0);
    m->changeDrawGrid(false);
    m->changeDrawLabels(false);
    m->changePalette("Copper");
    m->changeRendererName("Spectrum");
    m->changeImprovedRangeResolution(false);
    m->changeChirpMode(1);
    m->changeVdslNoiseLevel(2);
    m->changeFrequencyMode(2);
    m->changeFrequencyAutoRange(33.0);
    m->setSosMode(SosFixed);
    m->setFixedSos(1490.0f);
    m->changePingRunMode(2);
    m->changeInterPingPeriod(150);
    m->changePerformanceLevel(3);
    m->changeDataCompression(true);
    m->changeRleThreshold(9);
    m->changeStayAliveTime(1500);
    m->setSonarAddress(0x0100007F, 0x000000FF);
    m->changeStatusBroadcast(true);
    m->changeHostIpAddress("127.0.0.2");
    // Index 2 is the set saved under the "gain_high_cw" keys, and the fourth number is its clamp.
    // That is why 4 is looked for in "gain_high_cw_clamp" and later in sets[2].clamp.
    m->onSetGainConfig(2, console::LumoraGainConfig {1, 2, 3, 4});
    m->changeSaturationFilter(true);
    // The mode comes before sensitivity and level because modes 0 and 1 overwrite both. Loading
    // must respect this too: under mode 3 the stored 11 and 12 have to survive.
    m->changeRangeLineFilterMode(3);
    m->changeSaturationFilterSens(11);
    m->changeSaturationFilterLevel(12);

    ptree tree;
    m->saveSettings(tree);
    EXPECT_EQ(tree.get<std::string>("sonar_alt_ipaddress"), "127.0.0.1");
    EXPECT_EQ(tree.get<double>("gain_high_cw_clamp"), 4.0);

    // Built fresh, so the tree is the only way a value can get from the saved model into this one.
    auto loaded = model(41);
    loaded->loadSettings(tree);
    EXPECT_EQ(loaded->getDeviceID(), 12u);
    EXPECT_EQ(loaded->gain(), 55);
    EXPECT_EQ(loaded->range(), 42.5);
    EXPECT_EQ(loaded->startAngle(), 25.0);
    EXPECT_EQ(loaded->endAngle(), -35.0);
    EXPECT_FALSE(loaded->gridDrawn());
    EXPECT_FALSE(loaded->labelsDrawn());
    EXPECT_EQ(loaded->palette(), "Copper");
    EXPECT_EQ(loaded->renderer(), "Spectrum");
    EXPECT_EQ(loaded->chirpMode(), 1);
    EXPECT_EQ(loaded->vdslNoiseLevel(), 2);
    EXPECT_EQ(loaded->frequencyMode(), 2);
    EXPECT_EQ(loaded->lumoraConfig().frequency.crossoverRange, 33.0);
    EXPECT_EQ(loaded->sosMode(), SosFixed);
    // The fixed mode makes the stored speed the one in use, so this check needs both the mode and
    // the value to have been loaded.
    EXPECT_EQ(loaded->sosInUse(), 1490.0f);
    EXPECT_EQ(loaded->pingRunMode(), 2);
    EXPECT_EQ(loaded->interPingPeriod(), 150u);
    EXPECT_EQ(loaded->lumoraConfig().performanceLevel, 3);
    EXPECT_EQ(loaded->lumoraConfig().dataCompression, 1);
    EXPECT_EQ(loaded->lumoraConfig().rleThresholdPercent, 9);
    EXPECT_EQ(loaded->lumoraConfig().stayAlivePeriodMs, 1500);
    EXPECT_EQ(loaded->lumoraConfig().improvedRangeResolution, 0);
    EXPECT_EQ(loaded->sonarIpAddress(), 0x0100007Fu);
    EXPECT_EQ(loaded->sonarSubnetMask(), 0x000000FFu);
    EXPECT_EQ(loaded->lumoraConfig().keepAlive, 1);
    EXPECT_EQ(loaded->hostIpAddress(), "127.0.0.2");
    EXPECT_EQ(loaded->gainConfig().sets[2].clamp, 4.0);
    EXPECT_EQ(loaded->lumoraConfig().saturationOn, 1);
    EXPECT_EQ(loaded->lumoraConfig().saturationSensitivity, 11u);
    EXPECT_EQ(loaded->lumoraConfig().saturationLevel, 12u);
    // Nothing else differs in the record that is sent.
    EXPECT_EQ(std::memcmp(&m->lumoraConfig(), &loaded->lumoraConfig(), sizeof(console::LumoraConfig)), 0);
}

TEST(LumoraModelSettings, PositionSourcesAndOffsetsComeBackFromTheProjectFile)
{
    auto m = model(14);
    m->onSetGpsSource("GPS 2");
    m->onSetHeadingSource("Gyro");
    m->onSetGpsOffsetX(1.5);
    m->onSetGpsOffsetY(-2.25);
    m->onSetGpsOffsetZ(0.5);
    ptree tree;
    m->saveSettings(tree);
    EXPECT_EQ(tree.get<std::string>("device_lumora_settings.gps_source"), "GPS 2");
    EXPECT_EQ(tree.get<std::string>("device_lumora_settings.heading_source"), "Gyro");

    auto loaded = model(14);
    loaded->loadSettings(tree);
    // The connections are made after the load, so the lists hold only what the records fed in
    // below bring about, and nothing the load itself may send.
    std::vector<TP3S> offsets;
    std::vector<double> headings;
    QObject::connect(loaded.get(), &DeviceLumora::processGPSRec,
                     [&offsets](VQF::GpsDataRecord, TP3S o) { offsets.push_back(o); });
    QObject::connect(loaded.get(), &DeviceLumora::processCompassRec,
                     [&headings](VQF::CompassDataRecord r) { headings.push_back(r.heading); });
    // Only the saved sources count, and the fixes go out with the saved offsets.
    struct Case {
        // The two counts are running totals, since the lists are not cleared between cases: "GPS
        // 2" raises positions to 1, and the compass cases after it still expect that 1.
        const char* source;
        bool gps;
        std::size_t positions;
        std::size_t headings;
    };
    for (const Case c : {Case{"GPS 1", true, 0, 0}, Case{"GPS 2", true, 1, 0}, Case{"Compass", false, 1, 0},
                         Case{"Gyro", false, 1, 1}}) {
        // The source name decides whether a record passes. "GPS 1" and "Compass" are well-formed
        // records from sources that were not chosen, and must leave both counts as they were.
        if (c.gps) {
            VQF::GpsDataRecord fix;
            std::memcpy(fix.sourceName, c.source, std::strlen(c.source));   // the record's zeros end it
            loaded->onSetGPSRecord(fix);
        } else {
            VQF::CompassDataRecord heading;
            heading.heading = 33.0;
            heading.statusFlags = VQF::CompassDataRecord::HeadingValid;
            std::memcpy(heading.sourceName, c.source, std::strlen(c.source));
            loaded->onSetCompassRecord(heading);
        }
        EXPECT_EQ(offsets.size(), c.positions) << c.source;
        EXPECT_EQ(headings.size(), c.headings) << c.source;
    }
    ASSERT_EQ(offsets.size(), 1u);
    // The offsets are set as doubles and compared as floats; 1.5, -2.25 and 0.5 are exact in both,
    // so no rounding blurs the comparison.
    EXPECT_FLOAT_EQ(offsets[0].x, 1.5f);
    EXPECT_FLOAT_EQ(offsets[0].y, -2.25f);
    EXPECT_FLOAT_EQ(offsets[0].z, 0.5f);
}

// A reopened project's sonar stands at its stored fixed position at once,
// with or without the switch, and again when its node is bound (the views of
// the project's window are made after the load); a position never set is none.
TEST(LumoraModelSettings, AReopenedProjectPlacesTheSonarAtItsFixedPositionAndAgainWhenItsNodeIsBound)
{
    struct Case {
        const char* name;
        bool useFixed;
        bool positionSet;
    };
    for (const Case c : {Case{"switch on", true, true}, Case{"switch off", false, true},
                         Case{"no position", true, false}}) {
        SCOPED_TRACE(c.name);
        auto saved = model(14);
        saved->onSetUseFixedReference(c.useFixed);
        // In the third case the switch is on but no position is given, which separates "never set"
        // from a position at 0, 0: the former must send nothing at all.
        if (c.positionSet)
            saved->onSetFixedPosition(app::CLatLong(57.125, -2.0625, 0.0));
        ptree tree;
        saved->saveSettings(tree);

        auto loaded = model(14);
        std::vector<std::pair<double, double>> places;
        // Connected before the load this time, because the position sent during loading is the
        // first thing to be checked.
        QObject::connect(loaded.get(), &DeviceLumora::processGPSRec, [&places](VQF::GpsDataRecord r, TP3S) {
            places.emplace_back(r.latitudeDeg, r.longitudeDeg);
        });
        using Places = std::vector<std::pair<double, double>>;
        // Both coordinates are exact in binary (57 1/8 and -2 1/16), so the pairs can be compared
        // with plain equality.
        const std::pair<double, double> place {57.125, -2.0625};
        loaded->loadSettings(tree);
        EXPECT_EQ(loaded->useFixedReference(), c.useFixed);
        EXPECT_EQ(places, c.positionSet ? Places(1, place) : Places());
        // The list is not cleared, so binding the node adds a second, equal entry to the one from
        // the load. Without a stored position it stays empty both times.
        loaded->onConnectedToNode();
        EXPECT_EQ(places, c.positionSet ? Places(2, place) : Places());
    }
}

// The sonar's own settings record: every field a crew changes goes into the
// project and comes back, and loading hands the routing on to the back end.
TEST(LumoraModelSettings, EverySettingOfTheSonarsRecordComesBackAndTheRoutingIsSentAgain)
{
    auto m = model(41);
    // This is a copy, and routingEntry returns a reference into it. The edits below therefore
    // change only the local record, and the model learns of them when it is handed over in
    // onSetRemV4Output.
    console::RemV4OutputRequest routing = m->remV4Config();
    console::RemV4SlotConfig& serial = console::routingEntry(routing, 2);
    serial.enabled = 1;
    serial.outputMode = 1;
    serial.outputFormat = 1;
    serial.commsMode = 3;
    serial.baudRate = 38400;
    serial.setName("/dev/ttyS3");
    serial.udpDestinationPort = 52990;
    serial.imageCompression = 2;
    routing.slotIndex = 2;
    m->onSetRemV4Output(routing);
    m->onSetPKRVTRFrequency(4);
    m->onSetPKRVTRFrame(1);
    m->onSetViewPKRVTR(true);
    m->onSetViewUDP(true);
    m->setSuperSamplingFactor(2.0f);
    m->setRegistrationErrorLimit(0.5f);
    m->changeSimultaneousPing(true);
    m->onSetProperty(lumorakeys::VerticalBeam, 1);
    // Range and multiplier together give the manual pulse checked after loading: 10.4 x 3 = 31.2,
    // held as the whole number 31. The load has to end with both values in place, whatever the
    // order of the keys.
    m->changeRange(10.4);
    m->setAutoTxPulseLength(false);
    m->setTxPulseLengthIndex(3);
    m->changeAuxPortEnabled(1, true);
    m->changeAuxPortRoute(1, "/dev/ttyUSB4");
    m->changeAuxPortBaudRate(1, 19200);
    m->changeAuxPortProcessor(1, 3);
    m->changeAuxPortTimestamps(0, true);
    m->onSetLumoraName("Port head");
    m->onSetShowDepthTextOnly(true);
    m->onSetShowFreezeButton(true);
    m->onSetDistanceMarkerEnabled(true);

    ptree tree;
    m->saveSettings(tree);
    const ptree& record = tree.get_child("device_lumora_settings");
    EXPECT_EQ(record.get<std::string>("name"), "Port head");
    // The name is written under one key only; "lumora_name" is read for older projects but not
    // written again. Likewise the distance marker's node stands beside the record, not inside it.
    EXPECT_FALSE(record.get_child_optional("lumora_name"));
    EXPECT_FALSE(record.get_child_optional("distance_marker_settings"));
    EXPECT_TRUE(tree.get_child_optional("distance_marker_settings"));
    EXPECT_EQ(record.get<std::string>("output_port2"), "/dev/ttyS3");
    EXPECT_EQ(record.get<int>("output_activated_slot"), 2);
    // Slot 0 was not touched, yet it is written with its default rate: the slot number is the
    // suffix of the key, and unused slots are saved too.
    EXPECT_EQ(record.get<int>("output_baud_rate0"), 115200);
    EXPECT_TRUE(tree.get_child_optional("lumora_aux_port_settings"));

    auto loaded = model(41);
    // Connected before the load so that the routing sent by it is caught. Exactly one request is
    // expected, with all slots in it, not one per slot.
    std::vector<console::RemV4OutputRequest> sent;
    QObject::connect(loaded.get(), &DeviceLumora::setRemV4Config,
                     [&sent](console::RemV4OutputRequest r) { sent.push_back(r); });
    loaded->loadSettings(tree);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::memcmp(&sent[0], &routing, sizeof routing), 0);
    EXPECT_EQ(std::memcmp(&loaded->remV4Config(), &routing, sizeof routing), 0);
    EXPECT_EQ(loaded->pkrvtrRate(), 4u);
    EXPECT_EQ(loaded->pkrvtrFrame(), 1u);
    EXPECT_TRUE(loaded->viewPkrvtr());
    EXPECT_TRUE(loaded->viewUdp());
    EXPECT_EQ(loaded->superSamplingFactor(), 2.0f);
    EXPECT_EQ(loaded->registrationErrorLimit(), 0.5f);
    EXPECT_TRUE(loaded->simultaneousPing());
    EXPECT_EQ(loaded->onGetProperty(lumorakeys::VerticalBeam).toInt(), 1);
    EXPECT_FALSE(loaded->autoTxPulseLength());
    EXPECT_EQ(loaded->txPulseLengthIndex(), 3);
    // The manual pulse the sonar is sent again: "Range (metres) x 3" of 10.4 m.
    EXPECT_EQ(loaded->lumoraConfig().manualTxLength, 31u);
    EXPECT_EQ(std::memcmp(&loaded->auxConfig(0), &m->auxConfig(0), sizeof(console::LumoraAuxConfig)), 0);
    EXPECT_EQ(std::memcmp(&loaded->auxConfig(1), &m->auxConfig(1), sizeof(console::LumoraAuxConfig)), 0);
    EXPECT_EQ(loaded->auxConfig(1).name(), "/dev/ttyUSB4");
    EXPECT_EQ(loaded->lumoraName(), "Port head");
    EXPECT_TRUE(loaded->depthAsTextOnly());
    EXPECT_TRUE(loaded->showFreezeButton());
    EXPECT_EQ(loaded->onGetProperty(lumorakeys::ShowFreezeButton).toBool(), true);
    EXPECT_TRUE(loaded->distanceMarkerEnabled());
    // The same project saved again is the same project.
    ptree again;
    loaded->saveSettings(again);
    // Tree equality covers keys, texts and the order of the children, so this also fails if the
    // second save writes the same values in another order or format.
    EXPECT_EQ(again.get_child("device_lumora_settings"), record);
}

// The sonar's own tracking settings go into its node of the project, and a
// replayed sonar loaded from it tracks as the project says.
TEST(LumoraModelSettings, TheSonarsTrackingSettingsComeBackAndAReplayedSonarTracks)
{
    auto m = model(41);
    m->onSetTargetTrackingType(gui::lumora::PipeLayMoonpool);
    m->onSetTargetsColour(QColor(10, 20, 30));
    // The parameters are fetched, changed and handed back as a block, so the fields not named here
    // keep their current values. The Korrant settings below are treated the same way.
    gui::lumora::TrackerParameters pipeBlock = m->pipeDetectionParameters();
    pipeBlock.sensitivity = 37;
    pipeBlock.detectionMethod = gui::lumora::ContrastMethod;
    pipeBlock.guideWidth = 0.8;
    m->onSetPipeDetectionParameters(pipeBlock);
    // The three points are all different, so that checking the third one's x of 5 after loading
    // shows that the order is kept as well as the number.
    const std::vector<app::Vec3> gate {{1, 2, 0}, {3, 4, 0}, {5, 1, 0}};
    m->onSetAreaDefinitionPoints(gate);
    m->onSetPipeDetectionDisplayUTC(false);
    m->onSetPipeDetectionHistogram(45);
    gui::lumora::KorrantSettings korrant = m->korrantSettings();
    korrant.colours[gui::lumora::Tidal] = QColor(1, 2, 3);
    korrant.displayMode = 2;
    korrant.parameters.alertDistance = 7000;
    korrant.parameters.csvFolder = "/tmp/korrant";
    m->onSetTargetTrackingKorrantSettings(korrant);
    m->onSetDataBaseDisplay(true);
    m->onSetTargetTrackingState(true);

    ptree tree;
    m->saveSettings(tree);
    const ptree& tracking = tree.get_child("target_tracking_settings");
    EXPECT_TRUE(tracking.get<bool>("target_tracking_enabled"));
    EXPECT_EQ(tracking.get<int>("target_tracking_type"), gui::lumora::PipeLayMoonpool);

    for (const bool replayed : {false, true}) {
        SCOPED_TRACE(replayed);
        auto loaded = model(41);
        // The replay mode has to be set before loadSettings, since the load itself decides whether
        // tracking starts. The project says "enabled" in both passes, and only the replayed model
        // follows it.
        loaded->setReplayMode(replayed);
        loaded->loadSettings(tree);
        EXPECT_EQ(loaded->targetTrackingType(), gui::lumora::PipeLayMoonpool);
        EXPECT_EQ(loaded->targetsColour(), QColor(10, 20, 30));
        EXPECT_EQ(loaded->pipeDetectionParameters().sensitivity, 37u);
        EXPECT_EQ(loaded->pipeDetectionParameters().detectionMethod, gui::lumora::ContrastMethod);
        EXPECT_DOUBLE_EQ(loaded->pipeDetectionParameters().guideWidth, 0.8);
        const gui::lumora::PipeDetectionSettings shown = loaded->pipeDetectionSettings();
        ASSERT_EQ(shown.gate.size(), gate.size());
        EXPECT_DOUBLE_EQ(shown.gate[2].x, 5.0);
        EXPECT_FALSE(shown.displayUTC);
        EXPECT_EQ(shown.historyLength, 45u);
        EXPECT_EQ(loaded->korrantSettings().colours[gui::lumora::Tidal], QColor(1, 2, 3));
        EXPECT_EQ(loaded->korrantSettings().displayMode, 2);
        EXPECT_EQ(loaded->korrantSettings().parameters.alertDistance, 7000);
        EXPECT_EQ(loaded->korrantSettings().parameters.csvFolder, "/tmp/korrant");
        EXPECT_TRUE(loaded->dataBaseDisplay());
        // Only a replayed sonar starts tracking on loading.
        EXPECT_EQ(loaded->targetTrackingEnabled(), replayed);
    }
}

// A sonar's tracking node as a project holds it: what the model steers comes
// back through the model, and the rest (the automatic and trained-model
// groups, the lanes and display of the gates, Korrant's range filter) is
// written back as it was read, not as the defaults.
TEST(LumoraModelSettings, TheTrackingNodeKeepsWhatTheModelDoesNotSteer)
{
    std::istringstream xml(
        "<device><target_tracking_settings>"
        "<target_tracking_enabled>false</target_tracking_enabled><target_tracking_type>3</target_tracking_type>"
        "<pipe_detection_settings><area_definition_settings>"
        "<area_definition_lane_number>7</area_definition_lane_number>"
        "<area_definition_dir_northsouth>true</area_definition_dir_northsouth>"
        "</area_definition_settings></pipe_detection_settings>"
        "<auto_tracking_settings><auto_tracking_colour>-16776961</auto_tracking_colour>"
        "<auto_target_tracking_parameters>"
        "<basic_target_tracking_parameters><basic_target_tracking_sensitivity>40</basic_target_tracking_sensitivity>"
        "</basic_target_tracking_parameters>"
        "<auto_target_tracking_min_length>0.25</auto_target_tracking_min_length>"
        "</auto_target_tracking_parameters></auto_tracking_settings>"
        "<trained_model_tracking_settings>"
        "<trained_model_tracking_frame_size>640</trained_model_tracking_frame_size>"
        "<trained_model_tracking_fwrite_to_database>true</trained_model_tracking_fwrite_to_database>"
        "<odbc_settings><odbc_dsn_name>Targets</odbc_dsn_name></odbc_settings>"
        "<trained_model_tracking_parameters>"
        "<trained_model_tracking_weights_file_name>/data/models/pipes.zip</trained_model_tracking_weights_file_name>"
        "</trained_model_tracking_parameters></trained_model_tracking_settings>"
        "<korrant_tracking_settings><area_definition_settings>"
        "<area_definition_is_displayed>true</area_definition_is_displayed></area_definition_settings>"
        "<korrant_tracking_parameters>"
        "<korrant_tracking_apply_range_filter>false</korrant_tracking_apply_range_filter>"
        "<korrant_alert_distance_in_mm>6500</korrant_alert_distance_in_mm>"
        "</korrant_tracking_parameters></korrant_tracking_settings>"
        "</target_tracking_settings></device>");
    ptree project;
    boost::property_tree::read_xml(xml, project);
    auto m = model(41);
    // read_xml puts the document element under the root of the tree, so the model is given the
    // "device" child, the level at which saveSettings writes its nodes.
    m->loadSettings(project.get_child("device"));
    EXPECT_EQ(m->targetTrackingType(), gui::lumora::KorrantTracking);
    EXPECT_EQ(m->korrantSettings().parameters.alertDistance, 6500);

    ptree saved;
    m->saveSettings(saved);
    const ptree& tracking = saved.get_child("target_tracking_settings");
    // Paths are relative to the tracking node, and values are compared as text. A value that comes
    // back equal but in another form, such as 40 as 40.0, therefore counts as changed.
    const struct {
        const char* path;
        const char* text;
    } kept[] = {
        {"target_tracking_type", "3"},
        {"pipe_detection_settings.area_definition_settings.area_definition_lane_number", "7"},
        {"pipe_detection_settings.area_definition_settings.area_definition_dir_northsouth", "true"},
        {"auto_tracking_settings.auto_tracking_colour", "-16776961"},
        {"auto_tracking_settings.auto_target_tracking_parameters.basic_target_tracking_parameters"
         ".basic_target_tracking_sensitivity",
         "40"},
        {"auto_tracking_settings.auto_target_tracking_parameters.auto_target_tracking_min_length", "0.25"},
        {"trained_model_tracking_settings.trained_model_tracking_frame_size", "640"},
        {"trained_model_tracking_settings.trained_model_tracking_fwrite_to_database", "true"},
        {"trained_model_tracking_settings.odbc_settings.odbc_dsn_name", "Targets"},
        {"trained_model_tracking_settings.trained_model_tracking_parameters.trained_model_tracking_weights_file_name",
         "/data/models/pipes.zip"},
        {"korrant_tracking_settings.area_definition_settings.area_definition_is_displayed", "true"},
        {"korrant_tracking_settings.korrant_tracking_parameters.korrant_tracking_apply_range_filter", "false"},
        {"korrant_tracking_settings.korrant_tracking_parameters.korrant_alert_distance_in_mm", "6500"},
    };
    // The fallback text turns an absent key into a readable failure for that path; a plain get
    // would throw and end the test before the remaining keys are checked.
    for (const auto& key : kept)
        EXPECT_EQ(tracking.get<std::string>(key.path, "(missing)"), key.text) << key.path;

    // Read and written again, the node stays the same.
    auto reopened = model(41);
    // The second save is compared with the first one, not with the XML above, so keys that saving
    // adds to that partial node do not matter. What must hold is that loading and saving no longer
    // alter anything.
    reopened->loadSettings(saved);
    ptree again;
    reopened->saveSettings(again);
    EXPECT_EQ(again.get_child("target_tracking_settings"), tracking);
}

// A sonar's node as the settings record's own layout has it: the record's
// keys in "device_lumora_settings", the distance marker beside it.
TEST(LumoraModelSettings, ANodeOfTheRecordsLayoutIsRead)
{
    std::istringstream xml(
        "<device><device_lumora_settings>"
        "<PKRVTR_output_frequency>3</PKRVTR_output_frequency><PKRVTR_output_frame>1</PKRVTR_output_frame>"
        "<enable_PKRVTR_settings>true</enable_PKRVTR_settings>"
        "<output_enabled1>true</output_enabled1><output_baud_rate1>57600</output_baud_rate1>"
        "<output_port1>/dev/ttyS2</output_port1><output_mode1>1</output_mode1><output_format1>1</output_format1>"
        "<comms_mode1>3</comms_mode1><output_activated_slot>1</output_activated_slot>"
        "<averaging_ups>5</averaging_ups><averaging_err>0.5</averaging_err>"
        "<name>Bow</name><simultaneous_ping>true</simultaneous_ping><vertical_beam_mode>1</vertical_beam_mode>"
        "<manual_pulse_length_multiplier>4</manual_pulse_length_multiplier>"
        "<auto_pulse_length_enabled>false</auto_pulse_length_enabled>"
        "</device_lumora_settings>"
        "<distance_marker_settings><distance_marker_inverted>true</distance_marker_inverted></distance_marker_settings></device>");
    ptree project;
    boost::property_tree::read_xml(xml, project);
    auto m = model(41);
    m->loadSettings(project.get_child("device"));
    // A local copy is needed because slot refers into it; it has to live as long as slot is used.
    // Slot 1 is the one filled by the keys that end in 1.
    console::RemV4OutputRequest routing = m->remV4Config();
    const console::RemV4SlotConfig& slot = console::routingEntry(routing, 1);
    EXPECT_EQ(slot.enabled, 1u);
    EXPECT_EQ(slot.baudRate, 57600u);
    EXPECT_EQ(slot.name(), "/dev/ttyS2");
    EXPECT_EQ(slot.commsMode, 3u);
    EXPECT_EQ(m->remV4Config().slotIndex, 1u);
    EXPECT_EQ(m->pkrvtrRate(), 3u);
    EXPECT_EQ(m->pkrvtrFrame(), 1u);
    EXPECT_TRUE(m->viewPkrvtr());
    // Some keys differ from the names in the model: "averaging_ups" gives the super sampling
    // factor, "averaging_err" the registration error limit, and "manual_pulse_length_multiplier"
    // the pulse length index. Renaming a member must not rename its key.
    EXPECT_EQ(m->superSamplingFactor(), 5.0f);
    EXPECT_EQ(m->registrationErrorLimit(), 0.5f);
    EXPECT_EQ(m->lumoraName(), "Bow");
    EXPECT_TRUE(m->simultaneousPing());
    EXPECT_EQ(m->verticalBeamMode(), 1);
    EXPECT_EQ(m->txPulseLengthIndex(), 4);
    EXPECT_FALSE(m->autoTxPulseLength());
    EXPECT_TRUE(m->distanceMarkerSettings().inverted);
}

// Projects this program wrote before kept the name as "lumora_name" and the
// distance marker inside the record's node; both are still read.
TEST(LumoraModelSettings, TheNameAndDistanceMarkerOfAnOlderProjectAreRead)
{
    auto m = model(41);
    devset::DistanceMarkerSettings marker;
    marker.inverted = true;
    marker.setPointPosition.y = 4.5;
    ptree tree;
    m->saveSettings(tree);
    // The older layout is made from a current save. The marker's present node and the "name" key
    // are removed first, so the values can come only from the old places.
    tree.erase(devset::DistanceMarkerSettings::kNodeName);
    ptree& record = tree.get_child("device_lumora_settings");
    record.erase("name");
    record.put("lumora_name", "Old head");
    marker.save(record);

    auto loaded = model(41);
    loaded->loadSettings(tree);
    EXPECT_EQ(loaded->lumoraName(), "Old head");
    EXPECT_TRUE(loaded->distanceMarkerSettings().inverted);
    EXPECT_EQ(loaded->distanceMarkerSettings().setPointPosition.y, 4.5);
}

TEST(LumoraModelSettings, DeveloperKeysOnlyInDeveloperMode)
{
    ptree tree;
    {
        // The inner block ends this guard before the one for the second half is made, so the two
        // modes do not overlap.
        ScopedRunMode developer(app::RunMode::developer, false);
        auto m = model(41);
        m->changeSaturationFilter(true);
        m->saveSettings(tree);
        EXPECT_FALSE(tree.get_optional<bool>("saturation_filter_on"));
        EXPECT_FALSE(tree.get_optional<double>("gain_low_cw_start"));
        EXPECT_FALSE(tree.get_optional<std::string>("sonar_alt_ipaddress"));
        // The key is put in by hand because saving left it out. Loading must ignore it as well, so
        // a project written in developer mode does not switch the filter on elsewhere.
        tree.put("saturation_filter_on", true);
        auto loaded = model(41);
        loaded->loadSettings(tree);
        EXPECT_EQ(loaded->lumoraConfig().saturationOn, 0);
        EXPECT_EQ(loaded->sonarIpAddress(), 0u);
    }
    ScopedRunMode developer(app::RunMode::developer, true);
    // Mode 1 is a preset, and on loading it wins over the stored sensitivity: the tree says 3, the
    // model ends with 10 for both sensitivity and level. The switch itself is still in the tree
    // from the first half.
    tree.put("saturation_filter_mode", 1);
    tree.put("saturation_filter_sensitivity", 3);
    auto loaded = model(41);
    loaded->loadSettings(tree);
    EXPECT_EQ(loaded->lumoraConfig().saturationOn, 1);
    EXPECT_EQ(loaded->lumoraConfig().saturationSensitivity, 10u);
    EXPECT_EQ(loaded->lumoraConfig().saturationLevel, 10u);
}

TEST(LumoraModelSettings, UnreadableAddressGivesZero)
{
    for (const char* text : {"", "1.2.3", "300.1.1.1", "1.2.3.4x", "a.b.c.d"}) {
        ptree tree;
        // The tree holds this one key, so the load also has to get through with all other settings
        // absent.
        tree.put("sonar_alt_ipaddress", text);
        auto m = model(41);
        m->loadSettings(tree);
        EXPECT_EQ(m->sonarIpAddress(), 0u) << text;
    }
}

TEST(LumoraModelProperties, KeyedPropertiesReachTheChangeOperations)
{
    auto m = model(41);
    m->onSetProperty(2, 33.0);
    EXPECT_EQ(m->onGetProperty(2).toDouble(), 33.0);
    m->onSetProperty(5, 44);
    EXPECT_EQ(m->onGetProperty(5).toInt(), 44);
    m->onSetProperty(18, false);
    EXPECT_FALSE(m->onGetProperty(18).toBool());
    m->onSetProperty(28, QString("Red"));
    EXPECT_EQ(m->onGetProperty(28).toString(), "Red");
    m->onSetProperty(11, 0);
    EXPECT_EQ(m->onGetProperty(11).toInt(), 0);
    m->onSetProperty(8, 0);
    EXPECT_EQ(m->onGetProperty(8).toInt(), 0);
    // Made after the earlier changes so that the count starts at zero and property[0] belongs to
    // key 81.
    QSignalSpy property(m.get(), &DeviceLumora::propertyChanged);
    m->onSetProperty(81, 0.75);
    ASSERT_EQ(property.size(), 1);
    // The announced value is not the one set: 0.75 goes in and 25 comes out as the signal's second
    // argument. Listeners must not take the two for the same scale.
    EXPECT_EQ(property[0][1].toInt(), 25);
    m->onSetProperty(34, 5);
    EXPECT_EQ(property.size(), 2);
    // An unknown key gives an invalid QVariant rather than a zero, so a caller can tell "no such
    // property" from a value of 0.
    EXPECT_FALSE(m->onGetProperty(999).isValid());
    EXPECT_EQ(m->onGetProperty(4).toDouble(), 1.0);
}
