// The generic serial device and node, the annotation and global devices,
// the auxiliary-port link and the group member set, without a back end.
#include "RequestCopy.h"
#include "TestFamilies.h"

#include "devices/annotate/model/DeviceAnnotate.h"
#include "devices/annotate/node/DeviceAnnotateNode.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatusHolder.h"
#include "framework/generic/SensorDataMessage.h"
#include "devices/global/model/DeviceGlobal.h"
#include "devices/global/node/DeviceGlobalNode.h"

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"

#include <boost/property_tree/ptree.hpp>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>

using namespace gui;
using namespace devicestest;

namespace {

// Drives device models and their nodes directly, with the test in the place of the back end.
// Outgoing traffic is caught at the signals: QSignalSpy for the models, Requests for the
// properties a node sets. Incoming traffic is built by statusBytes and dataBytes and handed to
// onMessage. The later tests cover cursor records, the link from an auxiliary sensor to its
// parent, and a group's status, which need no messages.
DeviceType typeOf(int id) { return DeviceCatalogue().findType(id); }

// What a node asked of the back end, copied during the emission.
struct Requests {
    // The connection captures this, so the object must stay where it is for as long as the node
    // can emit.
    explicit Requests(ClientNode& node)
    {
        QObject::connect(&node, &ClientNode::setProperty, [this](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 size, void* v) {
            Request r {n, id, size, {}, {}};
            // The id alone does not tell the payload: id 1 carries a CustomDeviceRequest when a
            // port is opened but a single byte on detach, so the size decides as well.
            if (id == 1 && size == sizeof(console::CustomDeviceRequest))
                r.open = *static_cast<console::CustomDeviceRequest*>(v);
            else if (auto request = copyRequest(id, size, v))
                r.request = *request;
            else if (id == genericprop::PortName && size == sizeof(std::string))
                r.text = *static_cast<std::string*>(v);
            else
                r.bytes.assign(static_cast<std::uint8_t*>(v), static_cast<std::uint8_t*>(v) + size);
            list.push_back(r);
        });
    }
    // One of bytes, text, open and request is filled, according to the branch taken; the others
    // stay empty or zero.
    struct Request {
        rdx::UInt16 node;
        rdx::UInt32 id;
        rdx::UInt32 size;
        std::vector<std::uint8_t> bytes;
        std::string text;
        console::CustomDeviceRequest open {};
        GenericRequest request {};
    };
    std::vector<Request> list;
};

// A status message as the back end would deliver it. For example, statusBytes(15, 4, 61) says that
// the device with id 4 and status code 15 now lives at node 61.
std::vector<char> statusBytes(std::int32_t code, std::uint16_t id, std::uint16_t node, std::uint32_t state = 1)
{
    console::DeviceStatusMessage message;
    message.header.deviceId = id;
    message.header.nodeId = node;
    message.deviceType = code;
    message.state = state;
    std::vector<char> bytes(sizeof(message));
    std::memcpy(bytes.data(), &message, sizeof(message));
    return bytes;
}

// The message carries the record's address, not its bytes, so the record must outlive the
// delivery. A lengthSkew other than zero makes the header disagree with the real size.
std::vector<char> dataBytes(std::uint8_t kind, const void* record, std::uint16_t length, int lengthSkew = 0)
{
    SensorDataMessage message;
    message.kind = kind;
    message.record = record;
    message.recordLength = length;
    // The length covers the message structure alone; the record's own length travels in
    // recordLength.
    message.header.length = std::uint32_t(int(sizeof(message)) + lengthSkew);
    std::vector<char> bytes(sizeof(message));
    std::memcpy(bytes.data(), &message, sizeof(message));
    return bytes;
}

} // namespace

TEST(GenericDevice, SelectPortOpensListedPortsAndTypedPathsAndClosesOnNone)
{
    TestSensor sensor(typeOf(33));
    QSignalSpy opens(&sensor, &DeviceGeneric::openDevice);
    QSignalSpy closes(&sensor, &DeviceGeneric::closeDevice);
    sensor.setPorts({"COM1", "COM2"});
    sensor.selectPort("COM2", 9600);
    sensor.selectPort("COM7", 9600);         // neither listed nor a path
    sensor.selectPort("/dev/pts/7", 19200);  // a path the user typed
    sensor.selectPort("N/A", 4800);
    sensor.selectPort("", 4800);
    sensor.selectPort("<None>", 4800);
    // Six calls give three opens: 9600 for the listed port, 19200 for the typed path, and one at
    // 4800. The last three calls, all at 4800, share that open and the single close.
    ASSERT_EQ(opens.size(), 3);
    EXPECT_EQ(opens[0][1].toInt(), 9600);
    EXPECT_EQ(opens[1][1].toInt(), 19200);
    EXPECT_EQ(opens[2][1].toInt(), 4800);
    EXPECT_EQ(closes.size(), 1);
    // A disabled device opens nothing, not even a listed port.
    sensor.getStatus().onSetEnabled(false);
    sensor.selectPort("COM2", 9600);
    EXPECT_EQ(opens.size(), 3);
}

TEST(GenericDevice, AltimeterMk2CountsOnlyAliveLinesWithoutGetAsSignsOfLife)
{
    const std::pair<const char*, bool> lines[] = {{"ALIVE GET", false}, {"ALIVE", true}, {"12.5m", false}};
    for (const auto& [line, alive] : lines) {
        // A new sensor for each line, since a receiving state left by an earlier line would hide
        // the result.
        TestSensor mk2(typeOf(61));
        QSignalSpy passed(&mk2, &DeviceGeneric::processAsciiString);
        mk2.onProcessAsciiString(line);
        EXPECT_EQ(mk2.getStatus().isReceiving(), alive) << line;
        // The line is passed on whether or not it counts as a sign of life.
        EXPECT_EQ(passed.size(), 1);
    }
    // For this type the same measurement line that left the Mk2 silent does count.
    TestSensor compass(typeOf(33));
    compass.onProcessAsciiString("12.5m");
    EXPECT_TRUE(compass.getStatus().isReceiving());
}

TEST(GenericNode, UnboundItAsksTheStatusDeviceToOpenThenAdoptsTheReportedNode)
{
    auto device = std::make_shared<TestSensor>(typeOf(33));
    device->setDeviceID(4);
    // Starts at node 255, the unbound state, and answers to status code 15.
    TestSensorNode node(device, 255, 15);
    Requests requests(node);
    QSignalSpy alive(&node, &DeviceGenericNode::setAlive);
    node.onOpenDevice("/dev/ttyS3", 28800);
    ASSERT_EQ(requests.list.size(), 1u);
    EXPECT_EQ(requests.list[0].node, 255);
    EXPECT_EQ(requests.list[0].id, 1u);
    EXPECT_EQ(requests.list[0].open.kind, 2u);
    // 28800 was asked for and 19200 goes out: the rate is not simply passed through.
    EXPECT_EQ(requests.list[0].open.baudRate, 19200u);
    EXPECT_EQ(requests.list[0].open.portName, "/dev/ttyS3");
    EXPECT_EQ(requests.list[0].open.deviceId, 4u);
    EXPECT_EQ(requests.list[0].open.familyBase, 0xFFFFu);

    // Right code but device id 5 instead of 4; the next message has the right id but code 16. Both
    // must match before the node is adopted, or one sensor would take over another's node.
    const auto other = statusBytes(15, 5, 61);   // another device
    node.onMessage(255, console::MsgDeviceStatus, rdx::UInt32(other.size()), other.data());
    const auto wrongCode = statusBytes(16, 4, 61);
    node.onMessage(255, console::MsgDeviceStatus, rdx::UInt32(wrongCode.size()), wrongCode.data());
    EXPECT_EQ(node.nodeID(), 255);
    EXPECT_EQ(alive.size(), 0);
    const auto mine = statusBytes(15, 4, 61);
    node.onMessage(255, console::MsgDeviceStatus, rdx::UInt32(mine.size()), mine.data());
    EXPECT_EQ(node.nodeID(), 61);
    ASSERT_EQ(alive.size(), 1);
    EXPECT_TRUE(alive[0][0].toBool());

    // Once bound, opening sets the port name on node 61 and sends no new open request; the 9600
    // does not appear among the requests.
    node.onOpenDevice("/dev/ttyS4", 9600);   // bound: the port name
    node.onSetBaudRate(921600);
    node.onOnline(true);
    node.detach();
    ASSERT_EQ(requests.list.size(), 5u);
    EXPECT_EQ(requests.list[1].id, genericprop::PortName);
    EXPECT_EQ(requests.list[1].text, "/dev/ttyS4");
    EXPECT_EQ(requests.list[2].node, 61);
    // 921600 is 0x000E1000, sent as four bytes with the lowest first.
    EXPECT_EQ(requests.list[2].bytes, (std::vector<std::uint8_t> {0x00, 0x10, 0x0E, 0x00}));
    EXPECT_EQ(requests.list[3].bytes, std::vector<std::uint8_t> {1});
    // Detaching uses the same id as opening, told apart by its one-byte payload.
    EXPECT_EQ(requests.list[4].id, 1u);
    EXPECT_EQ(requests.list[4].bytes, std::vector<std::uint8_t> {1});
}

TEST(GenericNode, DataMessagesAreCheckedAgainstTheirLengthAndKind)
{
    auto device = std::make_shared<TestSensor>(typeOf(33));
    TestSensorNode node(device, 61);
    QSignalSpy text(&node, &DeviceGenericNode::processAsciiString);
    const char line[] = "$HCHDG,101.1,,,,*7F\0garbage";
    // The 19 characters end just before the embedded zero, so the garbage behind it must not show
    // up in the text.
    auto message = dataBytes(datakind::Text, line, 19);
    node.onMessage(61, console::MsgV4Data, rdx::UInt32(message.size()), message.data());
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text[0][0].toString(), "$HCHDG,101.1,,,,*7F");
    const char unterminated[4] = {'A', 'B', 'C', 'D'};
    message = dataBytes(datakind::Text, unterminated, 2);   // never read beyond the record's length
    node.onMessage(61, console::MsgV4Data, rdx::UInt32(message.size()), message.data());
    EXPECT_EQ(text[1][0].toString(), "AB");
    // The header claims one byte more than is delivered, and the message is dropped.
    message = dataBytes(datakind::Text, line, 19, 1);   // size differs from the header's length
    node.onMessage(61, console::MsgV4Data, rdx::UInt32(message.size()), message.data());
    EXPECT_EQ(text.size(), 2);
    const int record = 5;
    message = dataBytes(1, &record, sizeof(record));
    node.onMessage(61, console::MsgV4Data, rdx::UInt32(message.size()), message.data());
    // The node receives the record by address: the pointer is the test's own variable, not a copy.
    EXPECT_EQ(node.lastRecord, &record);
    message = dataBytes(7, &record, sizeof(record));
    node.onMessage(61, console::MsgV4Data, rdx::UInt32(message.size()), message.data());
    // One byte short of the structure, while the header still gives the full length.
    message.resize(message.size() - 1);
    node.onMessage(61, console::MsgV4Data, rdx::UInt32(message.size()), message.data());
    EXPECT_EQ(text.size(), 2);
}

TEST(Annotation, PortsSelectionAndSettings)
{
    DeviceAnnotate annotate(typeOf(51));
    EXPECT_TRUE(annotate.isHidden());
    QSignalSpy opens(&annotate, &DeviceGeneric::openDevice);
    QSignalSpy bauds(&annotate, &DeviceGeneric::setBaudRate);
    // With no port chosen yet, the first one offered is taken and opened at once.
    annotate.onPortsUpdated({"COM3", "COM4"});
    EXPECT_EQ(annotate.settings().port, "COM3");
    EXPECT_EQ(annotate.portList(), (QStringList {"COM3", "COM4"}));
    ASSERT_EQ(opens.size(), 1);
    EXPECT_EQ(opens[0][0].value<std::string>(), "COM3");
    annotate.onPortsUpdated({"COM5"});   // keeps its port, which is no longer offered
    EXPECT_EQ(annotate.settings().port, "COM3");
    EXPECT_EQ(opens.size(), 1);
    annotate.onPortsUpdated({"COM3", "COM4"});
    annotate.setConnectionPort("COM3");
    // Offering COM3 again and selecting it adds one open in total, although the port in the
    // settings has not changed.
    EXPECT_EQ(opens.size(), 2);
    annotate.setConnectionPort("COM4");
    EXPECT_EQ(opens.size(), 3);
    annotate.setBaudRateAndEmit(19200);
    EXPECT_EQ(annotate.settings().baudRate, 19200);
    ASSERT_EQ(bauds.size(), 1);
    // A new baud rate goes out by its own signal and does not reopen the port.
    EXPECT_EQ(opens.size(), 3);

    boost::property_tree::ptree saved;
    annotate.saveSettings(saved);
    // The keys are spelled out because a renamed key would go unnoticed if saving and loading both
    // used the new name.
    EXPECT_EQ(saved.get<std::string>("device_annotate_settings.port"), "COM4");
    EXPECT_EQ(saved.get<int>("device_annotate_settings.baud_rate"), 19200);
    DeviceAnnotate loaded(typeOf(51));
    loaded.loadSettings(saved);
    EXPECT_EQ(loaded.settings().port, "COM4");
    DeviceAnnotateNode node(std::make_shared<DeviceAnnotate>(typeOf(51)), 255);
    EXPECT_EQ(node.connectionKind(), 6);
    // The status code is not the type id: type 51 reports as 41.
    EXPECT_EQ(node.statusCode(), 41);
}

TEST(GlobalDevice, CursorRecordsRangesBearingsAndPosition)
{
    // Ranges are in tenths of a unit and bearings in tenths of a degree, clockwise from the
    // positive y axis. The first pair is measured from (0, 0) to the release, the second from the
    // press to the release. In the last case the release is at the origin, giving 0 and 0, while
    // from the press at (10, 0) it lies 10 units towards negative x: 100 and 2700.
    struct Case {
        QVector3D press, release;
        std::uint32_t range, bearing, pressRange, pressBearing;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 10, 0}, 100, 0, 100, 0},
        {{0, 0, 0}, {10, 0, 0}, 100, 900, 100, 900},
        {{0, 0, 0}, {0, -10, 0}, 100, 1800, 100, 1800},
        {{10, 0, 0}, {0, 0, 0}, 0, 0, 100, 2700},
    };
    for (const Case& c : cases) {
        const GenericCursorRec r = cursorRecordFrom(c.press, c.release, c.release, true);
        EXPECT_EQ(r.valid, 1);
        EXPECT_EQ(r.originRange, c.range);
        EXPECT_EQ(r.originBearing, c.bearing);
        EXPECT_EQ(r.pressRange, c.pressRange);
        EXPECT_EQ(r.pressBearing, c.pressBearing);
        EXPECT_EQ(r.geoPresent, 0);
    }
    // The third point counts as a geographic position only if it differs from the second by more
    // than a small tolerance; 0.001 is not enough, while the 4 in the next call is.
    EXPECT_EQ(cursorRecordFrom({}, {1, 50, 0}, {1.001f, 50, 0}, true).geoPresent, 0);
    const GenericCursorRec geo = cursorRecordFrom({}, {1, 50, 0}, {5, 50, 0}, true);
    EXPECT_EQ(geo.geoPresent, 1);
    EXPECT_DOUBLE_EQ(geo.latitude, 50);
    // x is the longitude and y the latitude. With false as the last argument the same fields of
    // the point are read as a grid position, and the latitude stays 0.
    EXPECT_DOUBLE_EQ(geo.longitude, 5);
    const GenericCursorRec grid = cursorRecordFrom({}, {1, 50, 0}, {400000, 5000000, 0}, false);
    EXPECT_EQ(grid.latLongForm, 0);
    EXPECT_DOUBLE_EQ(grid.easting, 400000);
    EXPECT_DOUBLE_EQ(grid.latitude, 0);

    const auto bytes = geo.encode();
    EXPECT_EQ(bytes.size(), 83u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1] | bytes[2] << 8, 500);   // range of (1, 50) times 10, cut
    EXPECT_EQ(bytes[17], 1);
    EXPECT_EQ(bytes[18], 1);
    double latitude = 0;
    // Copied with memcpy because offset 19 is not aligned for a double.
    std::memcpy(&latitude, bytes.data() + 19, 8);
    EXPECT_DOUBLE_EQ(latitude, 50);
}

TEST(GlobalDevice, EmitsANewPointWhenItsRangeOrBearingChanges)
{
    DeviceGlobal global(typeOf(59));
    QSignalSpy sent(&global, &DeviceGlobal::sendCursorCoordinateOutput);
    global.onSetCursorCoordinateOutput({}, {0, 10, 0}, {0, 10, 0});
    global.onSetCursorCoordinateOutput({}, {0, 10, 0}, {0, 10, 0});   // the same point
    global.onSetCursorCoordinateOutput({}, {0, 20, 0}, {0, 20, 0});   // same bearing, other range
    global.onSetCursorCoordinateOutput({}, {20, 0, 0}, {20, 0, 0});   // same range, other bearing
    // Four calls, three signals. The third call keeps bearing 0 and moves the range from 100 to
    // 200; the fourth keeps 200 and turns the bearing to 900.
    EXPECT_EQ(sent.size(), 3);
    EXPECT_EQ(global.lastRecord().originBearing, 900u);

    auto device = std::make_shared<DeviceGlobal>(typeOf(59));
    DeviceGlobalNode node(device, 80);
    EXPECT_EQ(node.connectionKind(), 8);
    EXPECT_EQ(node.statusCode(), 24);
    Requests requests(node);
    node.onSendCursorCoordinateOutput(cursorRecordFrom({}, {0, 10, 0}, {0, 10, 0}, true));
    ASSERT_EQ(requests.list.size(), 1u);
    EXPECT_EQ(requests.list[0].node, 80);
    EXPECT_EQ(requests.list[0].id, genericprop::Request);
    EXPECT_EQ(requests.list[0].request.code, 54);
    EXPECT_EQ(requests.list[0].request.nodeLow, 80);
    // The same 83 bytes that encode() gives, carried as the data of a generic request.
    EXPECT_EQ(requests.list[0].request.data.size(), 83u);
}

TEST(AuxiliaryLink, FollowsTheParentsIdAndKeepsItsRecordWhenTheParentGoes)
{
    auto sonar = std::make_shared<DeviceBase>(typeOf(11));
    TestAuxSensor compass(typeOf(39));
    QSignalSpy followed(&compass.events(), &DeviceAuxEvents::parentDeviceIDChanged);
    // Qualified because QObject has a setParent of its own.
    compass.DeviceAux::setParent(sonar);
    sonar->setDeviceID(140);
    EXPECT_EQ(compass.getParentID(), 140u);
    // Linking and the change of id together report twice, the second time with the new id.
    ASSERT_EQ(followed.size(), 2);
    EXPECT_EQ(followed[1][0].toUInt(), 140u);
    // Drops the last owning reference. The sensor does not keep its parent alive, but the id and
    // type it recorded remain, so the link can still be described.
    sonar.reset();
    EXPECT_FALSE(compass.lockParent());
    EXPECT_EQ(compass.getParentID(), 140u);
    EXPECT_EQ(compass.getParentDeviceType(), 11);

    boost::property_tree::ptree sparse;
    sparse.put("parent_device_type", 7);
    compass.setPortIndex(1);
    // The tree has no parent id, so the old 140 gives way to 0xFFFF instead of lingering beside
    // the new type. The port index, also absent, still reads 1.
    compass.DeviceAux::loadSettings(sparse);
    EXPECT_EQ(compass.getParentID(), 0xFFFFu);
    EXPECT_EQ(compass.getParentDeviceType(), 7);
    EXPECT_EQ(compass.portIndex(), 1u);
}

TEST(GroupMembers, StatusFollowsTheEnabledMembers)
{
    DeviceStatusHolder holder;
    holder.status().onSetAlive(true);
    holder.status().setTransmitStatusMode(true);
    holder.status().setTransmitting(true);
    // A group without members is neither alive nor transmitting, so the update clears the flags
    // set by hand above.
    holder.updateAlive();
    holder.updateTransmitting();
    EXPECT_FALSE(holder.status().isAlive());
    EXPECT_FALSE(holder.status().isTransmitting());

    auto a = std::make_shared<DeviceBase>(typeOf(50));
    auto b = std::make_shared<DeviceBase>(typeOf(50));
    holder.addMember(a);
    holder.addMember(a);
    holder.addMember(b);
    // Adding the same member twice keeps one entry.
    EXPECT_EQ(holder.members().size(), 2u);
    a->getStatus().onSetAlive(true);
    holder.updateAlive();
    // One live member is not enough while another enabled one is silent. Once b is disabled it no
    // longer counts, and a alone makes the group alive.
    EXPECT_FALSE(holder.status().isAlive());
    b->getStatus().onSetEnabled(false);
    holder.updateAlive();
    EXPECT_TRUE(holder.status().isAlive());
    EXPECT_FALSE(holder.status().aliveTimerActive());   // never times out by itself

    QSignalSpy alerts(&holder.status().alerts(), &DeviceAlerts::alertsChanged);
    // The source is the holder's own alerts object, and one change signal still goes out.
    holder.setAlerts(holder.status().alerts());
    EXPECT_EQ(alerts.size(), 1);
    DeviceAlerts head;
    head.onAddAlert(6);
    holder.setAlerts(head);
    EXPECT_TRUE(holder.status().alerts().hasAlert(6));
    holder.removeMember(a);
    EXPECT_EQ(holder.members(), std::vector<DeviceBasePtr> {b});
}
