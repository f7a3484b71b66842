// The GPS model on its own: the project latitude it feeds, the configuration
// block it sends once the receiver answers, and what it keeps in a project.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/model/GpsFamily.h"
#include "framework/base/DeviceFactory.h"
#include "devices/gps/node/DeviceGpsNode.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace gui;
using Gps = VQF::GpsDataRecord;

namespace {

constexpr int kModelGpsType = 34;

// Sets just a latitude and the flags, as the flags and not the number decide whether the latitude
// is used.
Gps fixAt(double latitude, std::uint8_t flags)
{
    Gps fix;
    fix.latitudeDeg = latitude;
    fix.flags = flags;
    return fix;
}

// Holds a GPS model without a device list or a node and gathers the configuration blocks it sends.
// Tests read from the list both how many blocks went out and what each one held.
class DeviceGpsModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each block arrives by value and is stored as a copy, so earlier entries keep what was
        // sent when the settings change later.
        QObject::connect(&gps, &DeviceGps::configureGps,
                         [this](Processor::GpsConfig config) { sent.push_back(config); });
    }

    // A recorded fix, as the replay hands it over.
    void feed(const Gps& fix) { gps.processGenericData(&fix); }

    // Never handed to the GPS, yet the fixes change its latitude, so it has to exist while the GPS
    // is in use. Declared first, it is built before the GPS and destroyed after it.
    app::ProjectSettings project;
    DeviceGps gps{DeviceCatalogue().findType(kModelGpsType)};
    std::vector<Processor::GpsConfig> sent;
};

TEST_F(DeviceGpsModel, ThePositionOfItsFixesIsTheProjectLatitudeWhenItIsTheSource)
{
    app::EnvironmentSettings& environment = project.environment;
    environment.latitude = 1.0;
    // The source is matched by name, so the GPS feeds the latitude once it is called Ship as well.
    environment.latitudeGpsSource = "Ship";
    gps.onSetGPSName("Ship");
    EXPECT_EQ(environment.latitudeGpsSource, "Ship");

    feed(fixAt(57.25, Gps::PositionValid));
    EXPECT_EQ(environment.latitude, 57.25);
    // A fix without a position leaves the latitude alone.
    feed(fixAt(0.0, Gps::TimeValid));
    // The latitude bit alone is not enough. Both refused fixes carry 0.0, so one taken by mistake
    // would show as 0 instead of 57.25.
    feed(fixAt(0.0, Gps::LatitudeValid));
    EXPECT_EQ(environment.latitude, 57.25);

    // Renamed, it stays the source.
    gps.onSetGPSName("Bow");
    // Because the source held the old name, the rename changed it too; otherwise the latitude
    // would have stopped following this GPS.
    EXPECT_EQ(environment.latitudeGpsSource, "Bow");
    feed(fixAt(-12.5, Gps::PositionValid));
    EXPECT_EQ(environment.latitude, -12.5);

    // Another source: no change; the source "GPS" takes every GPS.
    environment.latitudeGpsSource = "Stern";
    // The GPS is called Bow by now, so a source named Stern leaves out its fix and the latitude
    // stays at -12.5.
    feed(fixAt(3.0, Gps::PositionValid));
    EXPECT_EQ(environment.latitude, -12.5);
    environment.latitudeGpsSource = "GPS";
    feed(fixAt(3.0, Gps::PositionValid));
    EXPECT_EQ(environment.latitude, 3.0);
}

// Changes made during silence are held back and leave as one block when the receiver comes alive:
// two changes here, one block sent.
TEST_F(DeviceGpsModel, ChangesWhileTheReceiverIsSilentGoOutWhenItAnswers)
{
    gps.onSetNMEAPosMessage(Processor::GpsPosGga);
    gps.onSetNMEATimeMessage(Processor::GpsTimeZda);
    EXPECT_TRUE(sent.empty());

    gps.getStatus().onSetAlive(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].posMsg, Processor::GpsPosGga);
    EXPECT_EQ(sent[0].timeMsg, Processor::GpsTimeZda);
    // Not set in this test, so it goes out as automatic; the block carries the whole
    // configuration, not just what changed.
    EXPECT_EQ(sent[0].cogSogMsg, Processor::GpsCogSogAuto);

    // While it answers, each change goes at once, with the name in the block.
    gps.onSetGPSName("Ship");
    ASSERT_EQ(sent.size(), 2u);
    // The name is C text, so its characters are compared rather than its address.
    EXPECT_STREQ(sent[1].name, "Ship");

    // Silent again: the change waits, and goes once.
    gps.getStatus().onSetAlive(false);
    gps.onSetVerifyCheckSum(true);
    EXPECT_EQ(sent.size(), 2u);
    gps.getStatus().onSetAlive(true);
    // Nothing changes during this second silence, so coming alive again sends nothing: the count
    // goes from 2 to 3, not to 4.
    gps.getStatus().onSetAlive(false);
    gps.getStatus().onSetAlive(true);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[2].verifyChecksum);
}

TEST_F(DeviceGpsModel, ItsSettingsComeBackFromTheProjectWithItsLabel)
{
    gps.onSetNMEAHdgMessage(Processor::GpsHdgHdt);
    gps.onSetNMEASatMessage(Processor::GpsSatNone);
    gps.onSetGPSName("Ship");
    boost::property_tree::ptree node;
    gps.saveSettings(node);

    // A fresh object is loaded from the tree, so whatever it shows beyond its defaults can have
    // come only from what was saved.
    DeviceGps loaded(DeviceCatalogue().findType(kModelGpsType));
    loaded.loadSettings(node);
    EXPECT_EQ(loaded.label(), "GPS - Ship");
    const Processor::GpsConfig config = loaded.configuration();
    EXPECT_EQ(config.hdgMsg, Processor::GpsHdgHdt);
    EXPECT_EQ(config.satMsg, Processor::GpsSatNone);
    // Left unset before saving, so it must come back as automatic beside the two messages that
    // were changed.
    EXPECT_EQ(config.posMsg, Processor::GpsPosAuto);
    EXPECT_STREQ(config.name, "Ship");
}

} // namespace

namespace {

constexpr int kPositioningType = 24;

// A device list the models look up, as the program's device controller holds it.
struct Listed {
    std::vector<DeviceBasePtr> devices;
    DeviceGps::DeviceListLookup lookup()
    {
        // Keeps a pointer to this object and copies the list at each call, so devices added later
        // are found too. The Listed must therefore outlive the models that use the lookup.
        return [this] { return devices; };
    }
    std::shared_ptr<DeviceGps> addGps()
    {
        auto gps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(kModelGpsType));
        gps->setDeviceListLookup(lookup());
        devices.push_back(gps);
        return gps;
    }
    void addOfType(int typeId)
    {
        // A GPS model given another type number is enough here, as the models under test go by the
        // type of a listed device and not by its class.
        auto device = std::make_shared<DeviceGps>(DeviceCatalogue().findType(kModelGpsType));
        device->setDeviceType(typeId);
        devices.push_back(device);
    }
};

TEST(DeviceGpsWithOthers, TheGpsLatitudeSourceTakesOneReceiverTheFirstListedThatIsAlive)
{
    app::ProjectSettings project;
    app::EnvironmentSettings& environment = project.environment;
    environment.latitudeGpsSource = "GPS";
    Listed listed;
    auto first = listed.addGps();
    auto second = listed.addGps();
    // With both alive, just the place in the list decides between them.
    first->getStatus().onSetAlive(true);
    second->getStatus().onSetAlive(true);

    Gps fix = fixAt(10.0, Gps::PositionValid);
    first->processGenericData(&fix);
    EXPECT_EQ(environment.latitude, 10.0);
    fix = fixAt(20.0, Gps::PositionValid);
    second->processGenericData(&fix);
    EXPECT_EQ(environment.latitude, 10.0) << "the second receiver does not move it while the first is alive";

    // The first falls silent: the second takes over.
    first->getStatus().onSetAlive(false);
    // The very fix that was refused above is taken now; nothing but the alive state of the first
    // receiver has changed.
    second->processGenericData(&fix);
    EXPECT_EQ(environment.latitude, 20.0);

    // A receiver named as the source feeds it whatever its place in the list.
    second->onSetGPSName("Bow");
    environment.latitudeGpsSource = "Bow";
    // With the first receiver alive again, the source GPS would pick that one, so the 30.0 below
    // can only come through the name Bow.
    first->getStatus().onSetAlive(true);
    fix = fixAt(30.0, Gps::PositionValid);
    second->processGenericData(&fix);
    EXPECT_EQ(environment.latitude, 30.0);
}

TEST(DeviceGpsWithOthers, ALoneGpsBesideAPositioningSystemTakesTheHubsGpsPort)
{
    // The ports are in the order offered, receivers counts the GPS under test as well, and
    // expected is the port it ends up with.
    struct Case {
        const char* what;
        QStringList ports;
        bool positioning;
        int receivers;
        std::string expected;
    };
    // The first row is the one where the hub port is taken, matched without regard to case. Each
    // row after it breaks one condition: a second receiver, no positioning system, a COM port at
    // the head of the list, or no hub port.
    const Case cases[] = {
        {"hub port in lower case", {"<None>", "COM3", "hub d"}, true, 1, "hub d"},
        {"two receivers", {"<None>", "COM3", "Hub D"}, true, 2, "<None>"},
        {"no positioning system", {"<None>", "Hub D"}, false, 1, "<None>"},
        {"a COM port first", {"COM3", "Hub D"}, true, 1, "COM3"},
        {"no hub port", {"<None>", "COM3"}, true, 1, "<None>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listed listed;
        if (c.positioning)
            listed.addOfType(kPositioningType);
        auto gps = listed.addGps();
        // Starts at 1 because the GPS under test is already the first receiver.
        for (int i = 1; i < c.receivers; ++i)
            listed.addGps();
        QStringList offered;
        QObject::connect(gps.get(), &DeviceGeneric::portsUpdated, [&](QStringList ports) { offered = ports; });
        gps->onPortsUpdated(c.ports);
        EXPECT_EQ(gps->settings().port, c.expected);
        // Whatever port was chosen, the list is passed on just as it came.
        EXPECT_EQ(offered, c.ports);
    }
}

TEST(DeviceGpsWithOthers, ItAsksForTheMessagesOfEveryBoundNavigationUnit)
{
    // The navigation unit relays the GPS data it takes in; its node is found by its label.
    Listed listed;
    // Keyed by plain address, which stays valid because the device list shares ownership of each
    // device for the whole test.
    std::map<const DeviceBase*, rdx::UInt16> nodes;
    const auto addLabelled = [&](const char* label, rdx::UInt16 node) {
        auto device = std::make_shared<DeviceGps>(DeviceCatalogue().findType(kModelGpsType));
        device->setDeviceType(kPositioningType);
        device->setLabel(QString::fromLatin1(label));
        nodes[device.get()] = node;
        listed.devices.push_back(device);
    };
    addLabelled("ZephalNav - Ship", 40);
    // The label fits but there is no node to ask, so this one must be passed over.
    addLabelled("ZephalNav - Spare", kUnboundNode);
    // Falls one letter short of the name looked for, so its bound node 41 must not be asked.
    addLabelled("Compass - ZephalNa", 41);
    // Differs in case alone, which shows that labels are compared with regard to case.
    addLabelled("zephalnav - lower", 42);
    auto gps = listed.addGps();
    gps->setNodeIdLookup([&](const DeviceBasePtr& device) {
        // A device that is not in the map, such as the GPS itself, counts as unbound.
        const auto found = nodes.find(device.get());
        return found == nodes.end() ? kUnboundNode : found->second;
    });
    std::vector<rdx::UInt16> asked;
    QObject::connect(gps.get(), &DeviceGps::attachToNode, [&](rdx::UInt16 node) { asked.push_back(node); });

    gps->onNodeAdded();
    EXPECT_EQ(asked, std::vector<rdx::UInt16>({40})) << "only a bound node of a label holding ZephalNav";

    // The first live fix asks again, once; a recorded one never does.
    asked.clear();
    Gps fix = fixAt(1.0, Gps::PositionValid);
    gps->processGenericData(&fix);
    EXPECT_TRUE(asked.empty());
    gps->onProcessGpsRecord(fix);
    gps->onProcessGpsRecord(fix);
    EXPECT_EQ(asked, std::vector<rdx::UInt16>({40}));

    // So does the connection of its own node.
    asked.clear();
    // The request made for the first live fix does not hold this one back; connecting asks anew.
    gps->onConnectedToNode();
    EXPECT_EQ(asked, std::vector<rdx::UInt16>({40}));
}

TEST(DeviceGpsWithOthers, ItsNodeJoinsTheNavigationUnitsNodeOnlyOnceBound)
{
    Listed listed;
    auto unit = std::make_shared<DeviceGps>(DeviceCatalogue().findType(kModelGpsType));
    unit->setDeviceType(kPositioningType);
    unit->setLabel(QStringLiteral("ZephalNav"));
    listed.devices.push_back(unit);
    auto gps = listed.addGps();
    gps->setNodeIdLookup([&](const DeviceBasePtr& device) { return device == unit ? 40 : kUnboundNode; });
    // In the first pass the GPS has a bound node, 61, which must join node 40. In the second its
    // own node is unbound, so nothing may be joined although the navigation unit is still at 40.
    for (const rdx::UInt16 own : {rdx::UInt16(61), kUnboundNode}) {
        SCOPED_TRACE(own);
        // Made anew in each pass and destroyed at its end, and Qt then drops its connections,
        // while the GPS lives on through both passes.
        DeviceGpsNode node(gps, own);
        node.attach();
        std::vector<rdx::UInt16> joined;
        // Connected before onNodeAdded, because the request to join is expected during that call.
        QObject::connect(&node, &ClientNode::addClientToNode,
                         [&](rdx::UInt16 id, ClientNode* client) {
                             EXPECT_EQ(client, &node);
                             joined.push_back(id);
                         });
        gps->onNodeAdded();
        EXPECT_EQ(joined, own == kUnboundNode ? std::vector<rdx::UInt16>() : std::vector<rdx::UInt16>({40}));
    }
}

} // namespace

// Device pickers (chart, scene, vehicle and sonar panels) list a GPS by its
// type name and number, followed by the name its user gave it, when it has one.
TEST(DeviceGpsPicker, AGpsIsListedWithItsNameOnceItHasOne)
{
    // Has to come before createDevice, which builds type 34 from the registered families.
    gui::registerGpsFamily({}, {}, {});
    const gui::DeviceBasePtr device = gui::createDevice(34);
    auto* gps = dynamic_cast<gui::DeviceGps*>(device.get());
    ASSERT_NE(gps, nullptr);
    // This is the number shown in brackets after the type name.
    device->setDeviceID(3);
    const QString plain = device->getDeviceType().name() + " (3)";
    EXPECT_EQ(gui::deviceDisplayName(device), plain);
    gps->onSetGPSName("Bow");
    EXPECT_EQ(gui::deviceDisplayName(device), plain + " - Bow");
    // The registration is not tied to this test's objects, so it is taken back here and later
    // tests start without it.
    gui::clearDeviceFamilies();
}
