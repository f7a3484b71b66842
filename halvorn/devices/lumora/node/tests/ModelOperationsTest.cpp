// The model's position, connection, output and zoom operations reach the
// node as exact properties, and refused ones send nothing.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "devices/lumora/node/tests/PropertyRecorder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace gui;
using lumoratest::bytesOf;
using lumoratest::PropertyRecorder;
using lumoratest::Sent;

namespace {

// Each test builds a Bench, calls one operation on its sonar model and reads the recorder to see
// which property messages came out of the attached node. Attaching and preparing a case may send
// messages too, so the recorder is cleared after both, and what remains belongs to the operation
// under test. Two tests run tables of cases, one for operations that send and one for operations
// that stay silent; the others follow sequences such as connecting, going alive or changing the
// range. AuxBench adds a fake compass on port 1 and installs shared service callbacks that last as
// long as the bench does.
constexpr rdx::UInt16 kNode = 7;
// Two bytes wide as the status record stores it; addressBlock() widens it to four.
constexpr std::uint16_t kDeviceId = 300;
// The same type number that getAuxPortDeviceType() gives for a newly enabled port in the last
// test.
constexpr int kAuxCompassType = 39;

// A host with one adapter, 10.0.1.5/24, so that no address check depends on the machine.
struct OneAdapter : gui::lumora::HostAdapters {
    // The adapter words hold the first octet high, so 0x0A000105 reads 0A.00.01.05, which is
    // 10.0.1.5.
    std::vector<gui::lumora::HostAdapterAddress> addresses() override { return {{0x0A000105, 0xFFFFFF00, false}}; }
};

// The sonar's status record with the fields these operations read.
VQF::LumoraStatusRecord statusRecord(std::uint32_t sonarAddress, std::uint32_t mask, bool pingBroadcast)
{
    // Bytes not set below stay zero, so the model sees a record with just these fields filled.
    unsigned char b[232] = {};
    // Ping broadcast is a single bit, 0x04, of byte 4; the other bits of that byte are zero here.
    b[4] = pingBroadcast ? 0x04 : 0x00;
    b[5] = 29;   // type 41
    std::memcpy(b + 6, &kDeviceId, 2);
    // Offsets 177 and 185 are not multiples of four, so the words are copied bytewise instead of
    // being written through a pointer.
    std::memcpy(b + 177, &sonarAddress, 4);
    std::memcpy(b + 185, &mask, 4);
    VQF::LumoraStatusRecord record;
    // The copy below writes the whole record, so a change in its size must stop the build rather
    // than overrun it or leave part of it unset.
    static_assert(sizeof record == sizeof b, "status record size");
    std::memcpy(static_cast<void*>(&record), b, sizeof b);
    return record;
}

// The node's address block: the octets in order, then the device id and the two broadcast flags.
std::vector<uint8_t> addressBlock(std::array<uint8_t, 4> address, std::array<uint8_t, 4> mask, bool statusBroadcast,
                                  bool pingBroadcast)
{
    std::vector<uint8_t> block(16, 0);
    std::copy(address.begin(), address.end(), block.begin());
    std::copy(mask.begin(), mask.end(), block.begin() + 4);
    // The id is widened first because four bytes are copied from it; copying them straight from
    // the 16-bit constant would read past its end.
    const std::uint32_t id = kDeviceId;
    std::memcpy(block.data() + 8, &id, 4);
    block[12] = statusBroadcast ? 1 : 0;
    block[13] = pingBroadcast ? 1 : 0;
    return block;
}

// Address words as the model takes them (the panel's fields): first octet in the low byte.
constexpr std::uint32_t k10_0_1_7 = 0x0701000A;
// The address OneAdapter gives the host, in the opposite octet order: 0x0501000A here and
// 0x0A000105 there. Asking for it for the sonar is the clash that must be refused.
constexpr std::uint32_t k10_0_1_5 = 0x0501000A;
constexpr std::uint32_t k10_0_1_99 = 0x6301000A;
// The three low bytes are 255 and the high one is 0, so in this order the word reads
// 255.255.255.0.
constexpr std::uint32_t kMask24 = 0x00FFFFFF;
// The same in the status record, which carries the first octet high.
constexpr std::uint32_t kStatus10_0_1_99 = 0x0A000163;
// Must describe the same mask as kMask24, or the case for an address the sonar already has would
// compare two different settings.
constexpr std::uint32_t kStatusMask24 = 0xFFFFFF00;

// A model, its node and a recorder wired together, with nothing recorded yet when the constructor
// returns. The type defaults to 41, the one statusRecord() reports.
struct Bench {
    explicit Bench(int type = 41)
        : model(std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type))), node(model, kNode), recorder(node)
    {
        model->setDeviceID(kDeviceId);
        model->links().setHostAdapters(std::make_unique<OneAdapter>());
        node.attach();
        // Drops whatever attaching sent, so that tests can count from zero.
        recorder.sent.clear();
    }
    // Returns copies in sending order, leaving out parameter messages even when their id matches.
    // The result is empty if nothing fits, so callers check its size before indexing.
    std::vector<Sent> sentWith(uint32_t id) const
    {
        std::vector<Sent> found;
        std::copy_if(recorder.sent.begin(), recorder.sent.end(), std::back_inserter(found),
                     [id](const Sent& s) { return !s.param && s.id == id; });
        return found;
    }
    // The order of these members matters: the node is built from the model and the recorder from
    // the node, and they are destroyed in reverse.
    std::shared_ptr<DeviceLumora> model;
    DeviceLumoraNode node;
    PropertyRecorder recorder;
};

// A routing with slot 2 filled in. The entry is a reference into the request, so the assignments
// change the object that is returned, and slotIndex names that same slot.
console::RemV4OutputRequest serialRouting()
{
    console::RemV4OutputRequest routing;
    console::RemV4SlotConfig& entry = console::routingEntry(routing, 2);
    entry.enabled = 1;
    entry.outputMode = 1;
    entry.baudRate = 38400;
    std::snprintf(entry.portName, sizeof entry.portName, "%s", "/dev/ttyS3");
    routing.slotIndex = 2;
    return routing;
}

// The block expected when the diver display's aux data is switched on: port 1, enabled and
// networked. Other fields keep what the struct's construction gives them.
console::LumoraAuxConfig rzdAuxPort()
{
    console::LumoraAuxConfig port;
    port.port = 1;
    port.enabled = 1;
    port.networked = 1;
    return port;
}

// One table row, shared by the sending and the refusing test. The refusing test does not read id
// and bytes, so its rows hold 0 and an empty list.
struct OperationCase {
    const char* name;
    // May be null, which is why both loops test it first; calling an empty std::function throws.
    std::function<void(Bench&)> setUp;   // before recording starts
    std::function<void(DeviceLumora&)> operation;
    uint32_t id;
    std::vector<uint8_t> bytes;
};

} // namespace

// Compares only the last message of each operation, so an operation may send others before it and
// still pass.
TEST(LumoraModelOperations, SendExactProperties)
{
    // The lambdas capture this by reference, so it has to be declared before the table and outlive
    // the loop.
    const console::RemV4OutputRequest routing = serialRouting();
    const std::vector<OperationCase> cases = {
        {"routing stored and sent", nullptr, [&](DeviceLumora& m) { m.storeAndSendRemV4Config(routing); }, 40,
         bytesOf(routing)},
        {"routing from the panel", nullptr,
         [&](DeviceLumora& m) { m.onSetRemV4Output(routing); }, 40, bytesOf(routing)},
        {"ping broadcast on",
         [](Bench& b) { b.model->onSetLumoraStatus(statusRecord(kStatus10_0_1_99, kStatusMask24, false)); },
         [](DeviceLumora& m) { m.changePingBroadcast(true); }, 14,
         addressBlock({10, 0, 1, 99}, {255, 255, 255, 0}, false, true)},
        {"ping broadcast off",
         [](Bench& b) { b.model->onSetLumoraStatus(statusRecord(kStatus10_0_1_99, kStatusMask24, true)); },
         [](DeviceLumora& m) { m.changePingBroadcast(false); }, 14,
         addressBlock({10, 0, 1, 99}, {255, 255, 255, 0}, false, false)},
        {"sonar address", nullptr, [](DeviceLumora& m) { m.onSetSonarIpAddress(k10_0_1_7, kMask24); }, 14,
         addressBlock({10, 0, 1, 7}, {255, 255, 255, 0}, false, false)},
        {"reboot while alive", [](Bench& b) { b.model->getStatus().onSetAlive(true); },
         [](DeviceLumora& m) { m.onRebootSonar(); }, 22, {}},
        {"diver display's aux data", [](Bench& b) { b.model->getStatus().setTransmitting(true); },
         [](DeviceLumora& m) { m.onSetRZDAuxPortDataOnREMV4(true); }, 15, bytesOf(rzdAuxPort())},
        {"sonar power slot", nullptr, [](DeviceLumora& m) { m.onSetSonarPower(false); }, 43, {4, 0, 0}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bench for each row keeps alive, transmitting and status settings from leaking into
        // the next one.
        Bench bench;
        if (c.setUp)
            c.setUp(bench);
        // Preparing a row can itself send; without this the check could find a message from the
        // setup instead of the operation.
        bench.recorder.sent.clear();
        c.operation(*bench.model);
        // Must be an assertion that returns, because back() on an empty vector is undefined. A
        // failure here also ends the test before the remaining rows.
        ASSERT_FALSE(bench.recorder.sent.empty());
        const Sent& last = bench.recorder.sent.back();
        EXPECT_FALSE(last.param);
        EXPECT_EQ(last.node, kNode);
        EXPECT_EQ(last.id, c.id);
        if (c.id == 43) {
            // Property 43 counts the value's width only: the sub-command leads the block.
            EXPECT_EQ(last.count, 1u);
            // Only the leading sub-command is compared, 4 for the power row; the row's two zeros
            // are not checked.
            EXPECT_EQ(last.bytes[0], c.bytes[0]);
        } else {
            EXPECT_EQ(last.count, c.bytes.size());
            EXPECT_EQ(last.bytes, c.bytes);
        }
    }
}

// Each row is refused for a reason the model already holds: the value is unchanged, the address is
// the host's, the sonar is not alive, or the request calls for no message.
TEST(LumoraModelOperations, RefusedOperationsSendNothing)
{
    const std::vector<OperationCase> cases = {
        {"ping broadcast the sonar already reports",
         [](Bench& b) { b.model->onSetLumoraStatus(statusRecord(kStatus10_0_1_99, kStatusMask24, true)); },
         [](DeviceLumora& m) { m.changePingBroadcast(true); }, 0, {}},
        {"address the sonar already has",
         [](Bench& b) { b.model->onSetLumoraStatus(statusRecord(kStatus10_0_1_99, kStatusMask24, false)); },
         [](DeviceLumora& m) { m.onSetSonarIpAddress(k10_0_1_99, kMask24); }, 0, {}},
        {"address clashing with the host's", nullptr,
         [](DeviceLumora& m) { m.onSetSonarIpAddress(k10_0_1_5, kMask24); }, 0, {}},
        {"reboot of a sonar that is not alive", nullptr, [](DeviceLumora& m) { m.onRebootSonar(); }, 0, {}},
        {"diver display reports a reboot", [](Bench& b) { b.model->getStatus().onSetAlive(true); },
         [](DeviceLumora& m) { m.onSetRZDRebootSonar(); }, 0, {}},
        {"diver display's aux data a second time",
         [](Bench& b) {
             // Transmitting is set and the first call is made here, so the operation below is a
             // repeat with the same flag. The clear before it removes anything the first call
             // sent.
             b.model->getStatus().setTransmitting(true);
             b.model->onSetRZDAuxPortDataOnREMV4(true);
         },
         [](DeviceLumora& m) { m.onSetRZDAuxPortDataOnREMV4(true); }, 0, {}},
    };
    for (const OperationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        if (c.setUp)
            c.setUp(bench);
        bench.recorder.sent.clear();
        c.operation(*bench.model);
        // Looks at the whole list, so a parameter message would fail the row as well.
        EXPECT_TRUE(bench.recorder.sent.empty());
    }
}

// Property 40 goes out at once even though the sonar is not alive, and the model keeps the routing
// to send it once more when the node connects.
TEST(LumoraModelOperations, ARoutingSetBeforeTheSonarIsAliveGoesAgainOnConnection)
{
    Bench bench;
    const console::RemV4OutputRequest routing = serialRouting();
    bench.model->onSetRemV4Output(routing);
    ASSERT_EQ(bench.sentWith(40).size(), 1u);
    bench.model->onConnectedToNode();
    const std::vector<Sent> sent = bench.sentWith(40);
    // Two in total, the immediate one and the repeat; this also guards the index used next.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, bytesOf(routing));

    // Applied while alive, nothing is pending.
    Bench alive;
    // Being alive must come before the routing is set. The count then stays at 1 after connecting,
    // against 2 above.
    alive.model->getStatus().onSetAlive(true);
    alive.model->onSetRemV4Output(routing);
    alive.model->onConnectedToNode();
    EXPECT_EQ(alive.sentWith(40).size(), 1u);
}

// Property 22 is what onRebootSonar() sends. The diver display's report sends none of it and
// changes only the busy state, and that only once the sonar is alive.
TEST(LumoraModelOperations, DiverDisplayRebootOnlyMarksTheSonarBusy)
{
    Bench bench;
    bench.model->onSetRZDRebootSonar();
    EXPECT_FALSE(bench.model->getStatus().isBusy());
    bench.model->getStatus().onSetAlive(true);
    bench.model->onSetRZDRebootSonar();
    EXPECT_TRUE(bench.model->getStatus().isBusy());
    EXPECT_TRUE(bench.sentWith(22).empty());
}

TEST(LumoraModelOperations, ZoomIsRevalidatedAfterRangeApertureAndFrequency)
{
    constexpr uint32_t kZoomProperty = 23;
    struct Case {
        const char* name;
        std::function<void(DeviceLumora&)> operation;
        // The property that carries the change itself. Both aperture operations share 24 and both
        // frequency operations share 17.
        uint32_t changeProperty;
    };
    const std::vector<Case> cases = {
        {"range", [](DeviceLumora& m) { m.changeRange(12.0); }, 1},
        {"aperture", [](DeviceLumora& m) { m.changeAperture(90.0); }, 24},
        {"aperture start", [](DeviceLumora& m) { m.changeApertureStart(40.0); }, 24},
        {"frequency mode", [](DeviceLumora& m) { m.changeFrequencyMode(1); }, 17},
        {"frequency auto range", [](DeviceLumora& m) { m.changeFrequencyAutoRange(25.0); }, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench(41);
        bench.model->imageFlow().zoom().settings().onEnable(true);
        // Enabling the zoom may send its record, so the list is emptied to make sure the record
        // found below was caused by the change.
        bench.recorder.sent.clear();
        c.operation(*bench.model);
        const auto& sent = bench.recorder.sent;
        // Finds the first message with the change's id. The zoom search starts from this position,
        // so a zoom record sent only before the change would not count.
        const auto change = std::find_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.id == c.changeProperty; });
        ASSERT_NE(change, sent.end());
        // The zoom record follows the change and is forced on the sonar.
        const auto zoom = std::find_if(change, sent.end(), [&](const Sent& s) { return s.id == kZoomProperty; });
        ASSERT_NE(zoom, sent.end());
        // The length is checked before the copy, which reads a full record from the message's
        // bytes.
        ASSERT_EQ(zoom->count, sizeof(LmrAcousticZoomConfig));
        LmrAcousticZoomConfig record;
        std::memcpy(&record, zoom->bytes.data(), sizeof record);
        EXPECT_EQ(record.force, 1);
    }
    // With the zoom off nothing is revalidated.
    Bench off(41);
    off.model->changeRange(12.0);
    EXPECT_TRUE(off.sentWith(kZoomProperty).empty());
}

namespace {

// The auxiliary compass on the sonar's port 1, as far as the sonar's node sees it.
class FakeCompass : public DeviceBase {
    Q_OBJECT
public:
    using DeviceBase::DeviceBase;
public slots:
    // The compass model's slot the sonar's node calls; it tells the sensor.
    void onMountingModeChanged(int mode) { emit setMountingMode(mode); }
signals:
    // The spied end of the fake: one emission for each call of the slot, carrying the mode it was
    // given.
    void setMountingMode(int mode);
};

// The compass's own node, only its id read.
struct IdleNode : ClientNode {
    using ClientNode::ClientNode;
    void onMessage(rdx::UInt32, rdx::UInt32, rdx::UInt32, const char*) override {}
};

// A bench whose sonar finds a compass on port 1 through the aux services. The callbacks hold a
// pointer to this object and setLumoraAuxServices() is a free function, so one such bench should
// exist at a time.
struct AuxBench : Bench {
    AuxBench()
    {
        compass = std::make_shared<FakeCompass>(DeviceCatalogue().findType(kAuxCompassType));
        LumoraAuxServices services;
        services.findNodeDevice = [this](const DeviceBasePtr& sonar, unsigned port) -> DeviceBasePtr {
            // Any other sonar or port gets a null device, as if nothing were plugged in.
            return sonar == model && port == 1 ? compass : DeviceBasePtr();
        };
        // Reads compassNode when called, not when installed, so a test can swap the node later and
        // the model gets the new one.
        services.clientNode = [this](const DeviceBasePtr& device) -> ClientNodePtr {
            return device == compass ? compassNode : ClientNodePtr();
        };
        // Records the call instead of passing it on, so that the tests can compare its arguments.
        services.enableAhrs = [this](ushort nodeID, ushort deviceID, bool enabled) {
            ahrsCalls.push_back({nodeID, deviceID, enabled});
        };
        setLumoraAuxServices(services);
    }
    // Replaces the callbacks before the members they use are destroyed; left in place they would
    // point at a dead bench.
    ~AuxBench() { setLumoraAuxServices({}); }

    struct AhrsCall {
        ushort node;
        ushort device;
        bool enabled;
        // Needed to compare whole vectors of calls with EXPECT_EQ.
        bool operator==(const AhrsCall& o) const { return node == o.node && device == o.device && enabled == o.enabled; }
    };
    std::shared_ptr<FakeCompass> compass;
    // The id 42 is what the AHRS test expects as the node of the recorded call.
    ClientNodePtr compassNode = std::make_shared<IdleNode>(42);
    std::vector<AhrsCall> ahrsCalls;
};

} // namespace

// The model announces every real change of mode, but passes it to the compass only while that
// compass is alive.
TEST(LumoraModelOperations, MountingModeReachesTheIdentifiedAuxCompass)
{
    AuxBench bench;
    QSignalSpy compassModes(bench.compass.get(), &FakeCompass::setMountingMode);
    QSignalSpy modelModes(bench.model.get(), &DeviceLumora::setMountingMode);

    // A compass that has not reported is not told.
    bench.model->devicePosition().OnSetMountingMode(DevicePosition::MountingInverted);
    EXPECT_EQ(modelModes.count(), 1);
    EXPECT_EQ(compassModes.count(), 0);
    // The inverted mode is kept by the model, and reads as true, although the compass was not
    // told.
    EXPECT_TRUE(bench.model->onGetProperty(lumorakeys::VerticalMounting).toBool());

    bench.compass->getStatus().onSetAlive(true);
    bench.model->devicePosition().OnSetMountingMode(DevicePosition::MountingNormal);
    // One and not two: going alive did not replay the earlier inverted mode.
    ASSERT_EQ(compassModes.count(), 1);
    EXPECT_EQ(compassModes.at(0).at(0).toInt(), DevicePosition::MountingNormal);
    // The same mode again is no change.
    bench.model->devicePosition().OnSetMountingMode(DevicePosition::MountingNormal);
    EXPECT_EQ(compassModes.count(), 1);
    // Only the mounting sends nothing to the sonar itself.
    EXPECT_TRUE(bench.recorder.sent.empty());
}

// The sonar and the compass get opposite senses of the same switch: property 54 carries 1 for
// disabled, while enableAhrs takes enabled and so gets false.
TEST(LumoraModelOperations, AhrsSwitchReachesTheSonarAndItsAuxCompass)
{
    AuxBench bench;
    bench.model->changeAhrsDisabled(true);
    const std::vector<Sent> sent = bench.sentWith(54);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, std::vector<uint8_t>({1}));
    // Node 42 is the compass's, but the device id is the sonar's own 300.
    const std::vector<AuxBench::AhrsCall> expected = {{42, kDeviceId, false}};
    EXPECT_EQ(bench.ahrsCalls, expected);
    EXPECT_FALSE(bench.model->isAhrsEnabled());

    // A compass whose own node is not bound is left alone.
    bench.compassNode = std::make_shared<IdleNode>(255);
    bench.model->changeAhrsDisabled(false);
    // Still the one call from before, while the sonar itself does get its property with 0.
    EXPECT_EQ(bench.ahrsCalls.size(), 1u);
    EXPECT_EQ(bench.sentWith(54).back().bytes, std::vector<uint8_t>({0}));
}

// The sensor type follows from the port's enabled flag and its processor: 39 once enabled, 40 with
// processor 3 and 0 with processor 2.
TEST(LumoraModelOperations, AuxPortsNameTheirSensorsToTheController)
{
    Bench bench;
    DeviceLumora& m = *bench.model;
    EXPECT_FALSE(m.auxPortHasDevice(0));
    m.changeAuxPortEnabled(0, true);
    EXPECT_TRUE(m.auxPortHasDevice(0));
    EXPECT_EQ(m.getAuxPortDeviceType(0), 39);
    m.changeAuxPortProcessor(0, 3);
    EXPECT_EQ(m.getAuxPortDeviceType(0), 40);
    m.changeAuxPortProcessor(0, 2);
    EXPECT_EQ(m.getAuxPortDeviceType(0), 0);
    // The port is still enabled here; a type of 0 is enough for it to count as having no device.
    EXPECT_FALSE(m.auxPortHasDevice(0));
    EXPECT_EQ(m.getAuxPortDeviceType(2), 0);
    EXPECT_FALSE(m.auxPortHasDevice(2));
}

#include "ModelOperationsTest.moc"
