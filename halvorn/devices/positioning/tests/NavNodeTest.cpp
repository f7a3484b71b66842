// The positioning node: the bus messages it takes and what it makes of them,
// and every command it sends as node properties (codes, destinations,
// lengths and payload bytes) and port requests, as tables.
#include "NavFixture.h"

#include "devices/positioning/records/NavConfigWire.h"
#include "devices/positioning/records/OutputRoutingWire.h"

#include <QSignalSpy>

using namespace navtest;
using gui::DeviceZephalNavNode;

namespace {

// Checks both directions of the positioning node's traffic. Outgoing calls are made on a node and
// the setProperty values they cause are compared field by field, either through the fixture's sent
// list or through a local list filled by a connected lambda. Incoming messages are pushed in with
// the deliver helpers, and the resulting signals are counted with spies. The fixture's node stands
// for the hub, node 90; tests that need another id, or an unbound node, build their own from the
// same device.
class NavNode : public NavFixture {};

// Each row makes one call and expects exactly one property from it. The expected numbers are
// written out as literals, so a changed code, destination or length fails here, naming its row.
TEST_F(NavNode, CommandsGoOutAsV4CommandBlocksToTheirNodes)
{
    struct Case {
        const char* name;
        std::function<void()> send;
        // The node the property is addressed to, which can differ from the destination inside the
        // command. The AHRS configuration goes to 90 with destination 76, while the attitude
        // sensor configuration goes to 75 with destination 75.
        rdx::UInt16 target;
        std::uint8_t code;
        std::uint8_t destination;
        // Independent of the payload flag: the reboot rows expect length 8 and the query rows
        // length 0, and both expect no payload.
        std::uint16_t length;
        bool payload;
        Bytes bytes;   // compared when not empty
    };
    positioning::WayholdUserCfg hub;
    // A nonzero marker inside the record, so a payload that was blanked or shifted on the way no
    // longer compares equal.
    hub.bytes[100] = 0x5A;
    positioning::PipitSenUserCfg attitude;
    // Index 177 is the last of the 178 bytes its row expects, so a copy that stops one byte early
    // loses the marker.
    attitude.bytes[177] = 0x77;
    positioning::NavAHRSUserCfg ahrs;
    ahrs.modelName = "AHRS";
    // The expected bytes come from the same conversion the configuration type offers. The row
    // therefore proves that the node sends the wire form, not that the wire form itself is laid
    // out correctly.
    const auto ahrsWire = ahrs.toWire();
    positioning::ZeRavQXNavDataMsg fix;
    fix.setTrackedUnit(3);
    VQF::CompassDataRecord heading;
    heading.heading = 12.5;
    Bytes headingBytes(112);
    // The record is expected to travel as its raw memory image, so its size and member layout are
    // part of what the row fixes at 112 bytes.
    std::memcpy(headingBytes.data(), &heading, 112);
    gui::AhrsScanRecord scan;
    // The scan row passes only 16 and 115200, yet its expected record names Hub E: the port name
    // has to come from the node, not from the caller.
    std::strcpy(scan.portName, "Hub E");
    scan.baudRate = 115200;
    Bytes scanBytes(28);
    std::memcpy(scanBytes.data(), &scan, 28);
    // Both wire images are taken from the fixture's device before any command runs, and the rows
    // later pass that same device's outputs and navigation configuration.
    const auto routingWire = positioning::outputRoutingWire(device->outputs());
    const auto navWire = positioning::navConfigWire(device->navConfig());
    DeviceZephalNavNode* n = node.get();
    // The lambdas capture by reference, so the records above must stay alive and unchanged until
    // the loop has run. Firmware payloads are the path characters without a terminator followed by
    // one byte for the number: "/fw/hub.rqz" has 11 characters, plus the 3, which gives length 12.
    // The filter period 6 is expected as four bytes, lowest first.
    const Case cases[] = {
        {"navigation configuration in its wire form", [&] { n->onSetNavConfig(device->navConfig()); }, 90, 0, 90,
         469, true, Bytes(navWire.begin(), navWire.end())},
        {"hub configuration", [&] { n->onSetWayholdUserConfig(hub); }, 90, 4, 90, 153, true,
         Bytes(hub.bytes.begin(), hub.bytes.end())},
        {"AHRS configuration", [&] { n->onSetNavAHRSUserConfig(ahrs); }, 90, 4, 76, 236, true,
         Bytes(ahrsWire.begin(), ahrsWire.end())},
        {"attitude sensor configuration", [&] { n->onSetNavPipitSenUserConfig(attitude); }, 75, 4, 75, 178, true,
         Bytes(attitude.bytes.begin(), attitude.bytes.end())},
        {"reboot hub", [&] { n->onRebootWayhold(); }, 90, 6, 90, 8, false, {}},
        {"reboot attitude sensor", [&] { n->onRebootAttNode(); }, 90, 6, 75, 8, false, {}},
        {"firmware", [&] { n->onUpdateFirmware("/fw/hub.rqz", 3); }, 90, 7, 90, 12, true,
         Bytes{'/', 'f', 'w', '/', 'h', 'u', 'b', '.', 'r', 'q', 'z', 3}},
        {"attitude firmware", [&] { n->onUpdateFirmwareAtt("a", 5); }, 90, 7, 75, 2, true, Bytes{'a', 5}},
        {"cancel firmware", [&] { n->onCancelFirmwareUpdate(); }, 90, 8, 90, 8, false, {}},
        {"cancel attitude firmware", [&] { n->onCancelFirmwareUpdateAtt(); }, 90, 8, 75, 8, false, {}},
        {"outputs in their wire form", [&] { n->onSetRemV4Config(device->outputs()); }, 90, 9, 90, 296, true,
         Bytes(routingWire.begin(), routingWire.end())},
        {"diver alarm acknowledgement", [&] { n->onSetDiverAlarmAck(7); }, 90, 18, 90, 1, true, Bytes{7}},
        {"query AHRS", [&] { n->onQueryUserCfg(76); }, 90, 19, 76, 0, false, {}},
        {"query attitude sensor", [&] { n->onQueryUserCfg(75); }, 90, 19, 75, 0, false, {}},
        {"scan for AHRS", [&] { n->onScanForAHRSDevice(16, 115200); }, 90, 25, 90, 28, true, scanBytes},
        {"stop calibration", [&] { n->onStopAHRSCalibration(); }, 90, 27, 90, 0, false, {}},
        {"abort calibration", [&] { n->onAbortAHRSCalibration(); }, 90, 28, 90, 0, false, {}},
        {"AHRS configuration mode", [&] { n->onGotoConfigAHRSDevice(); }, 90, 29, 90, 0, false, {}},
        {"write AHRS results", [&] { n->onWriteAHRSResults(); }, 90, 31, 90, 0, false, {}},
        {"reset orientation", [&] { n->onResetAHRSOrientation(true); }, 90, 32, 90, 1, true, Bytes{1}},
        {"undo orientation reset", [&] { n->onUndoResetAHRSOrientation(); }, 90, 33, 90, 0, false, {}},
        {"no rotation", [&] { n->onSetAHRSNoRotation(); }, 90, 40, 90, 8, false, {}},
        {"reset heading", [&] { n->onResetAHRSHeading(false); }, 90, 41, 90, 1, true, Bytes{0}},
        {"reboot AHRS", [&] { n->onRebootAHRS(); }, 90, 43, 90, 0, false, {}},
        {"fix to the outputs", [&] { n->onSendNavDataMsg(fix); }, 90, 44, 90, 199, true,
         Bytes(fix.bytes.begin(), fix.bytes.end())},
        {"heading to the outputs", [&] { n->onSendNavCompassMsg(heading); }, 90, 45, 90, 112, true, headingBytes},
        {"FPGA calibrate", [&] { n->onFpgaCalibrate(); }, 90, 46, 90, 8, false, {}},
        {"FPGA zero calibrate", [&] { n->onFpgaZeroCalibrate(); }, 90, 47, 90, 8, false, {}},
        {"gyros", [&] { n->onSetGyrosOn(true); }, 90, 48, 90, 1, true, Bytes{1}},
        {"restore AHRS", [&] { n->onRestoreAHRS(); }, 90, 49, 90, 0, false, {}},
        {"AHRS rate", [&] { n->onSetAHRSBaudRate(); }, 90, 50, 90, 0, false, {}},
        {"reset field mapping", [&] { n->onResetMFMResults(); }, 90, 51, 90, 0, false, {}},
        {"filter period", [&] { n->onSetMagFilterPeriod(6); }, 90, 52, 90, 4, true, Bytes{6, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, properties from earlier rows would stay in the list and the count of one
        // below would fail from the second row on.
        sent.clear();
        c.send();
        // An assertion rather than an expectation, because sent[0] is read next. A failure here
        // leaves the test, so the rows after it are not run.
        ASSERT_EQ(sent.size(), 1u);
        const SentProperty& p = sent[0];
        EXPECT_EQ(p.node, c.target);
        EXPECT_EQ(p.property, gui::navprop::Command);
        EXPECT_EQ(p.code, c.code);
        EXPECT_EQ(p.destination, c.destination);
        EXPECT_EQ(p.length, c.length);
        EXPECT_EQ(p.hasPayload, c.payload);
        // Rows without expected bytes rely on the payload flag alone. A new row that has a payload
        // should list its bytes, or their content goes unchecked.
        if (!c.bytes.empty()) {
            EXPECT_EQ(p.payload, c.bytes);
        }
    }
}

// Covers which requests a node other than 90 may still make. On node 91, opening a port and
// switching Hub E off send nothing, while closing a port and setting a rate still go out.
TEST_F(NavNode, PortRequestsGoOnlyWhereTheHubCanTakeThem)
{
    struct Case {
        const char* name;
        rdx::UInt16 nodeId;
        std::function<void(DeviceZephalNavNode&)> send;
        // When false, the fields after it are placeholders and are not compared.
        bool sent;
        rdx::UInt32 property;
        std::uint32_t kind;
        // The rate expected in the request, not necessarily the one passed in: opening with 1234
        // is expected to go out as 19200, and the Hub E on and off calls, which take no rate,
        // carry 57600.
        std::uint32_t baud;
        const char* port;
        // Compared with the request's deviceId. It is the caller's last argument for open, close,
        // change and rate, and 1 for the Hub E requests.
        std::uint32_t instance;
        // Compared with familyBase, which is separate from the node the property is sent to.
        // Closing on node 91 addresses 91 but still carries 90, and the plain rate request carries
        // 0xFFFFFFFF.
        std::uint32_t v4Node;
    };
    // Missing names are refused in two forms: an empty string stops an open, and "<None>" stops a
    // close. The property number tells the operations apart: 12 open, 6 close, 8 change, 7 rate, 9
    // and 10 for Hub E on and off, 11 for its rate.
    const Case cases[] = {
        {"open", 90, [](auto& n) { n.onOpenPort("COM3", 9600, 501); }, true, 12, 2, 9600, "COM3", 501, 90},
        {"open, odd rate", 90, [](auto& n) { n.onOpenPort("COM3", 1234, 502); }, true, 12, 2, 19200, "COM3", 502, 90},
        {"open without a name", 90, [](auto& n) { n.onOpenPort("", 9600, 501); }, false, 0, 0, 0, "", 0, 0},
        {"open on another node", 91, [](auto& n) { n.onOpenPort("COM3", 9600, 501); }, false, 0, 0, 0, "", 0, 0},
        {"close", 90, [](auto& n) { n.onClosePort("COM3", 4800, 503); }, true, 6, 2, 4800, "COM3", 503, 90},
        {"close on another node", 91, [](auto& n) { n.onClosePort("COM3", 4800, 503); }, true, 6, 2, 4800, "COM3",
         503, 90},
        {"close none", 90, [](auto& n) { n.onClosePort("<None>", 4800, 503); }, false, 0, 0, 0, "", 0, 0},
        {"change", 90, [](auto& n) { n.onChangePort("COM4", 38400, 504); }, true, 8, 2, 38400, "COM4", 504, 90},
        {"rate", 91, [](auto& n) { n.onSetBaudRate(57600, 501); }, true, 7, 10, 57600, "", 501, 0xFFFFFFFFu},
        {"Hub E rate", 90, [](auto& n) { n.onSetHubEBaudRate(115200); }, true, 11, 2, 115200, "Hub E", 1, 90},
        {"Hub E on", 90, [](auto& n) { n.onSetHubEOn(true); }, true, 9, 2, 57600, "Hub E", 1, 90},
        {"Hub E off", 90, [](auto& n) { n.onSetHubEOn(false); }, true, 10, 2, 57600, "Hub E", 1, 90},
        {"Hub E off on another node", 91, [](auto& n) { n.onSetHubEOn(false); }, false, 0, 0, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the node so that it outlives it; the connected lambda holds a reference
        // to this list. A fresh list and node per row keep the rows independent.
        std::vector<SentProperty> seen;
        DeviceZephalNavNode other(device, c.nodeId);
        // A connection to a plain lambda with no receiver object runs directly inside the emit, so
        // the list is complete as soon as the call returns and no event loop is needed.
        QObject::connect(&other, &gui::ClientNode::setProperty,
                         [&](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 size, void* value) {
                             seen.push_back(copyProperty(n, id, size, value));
                         });
        c.send(other);
        if (!c.sent) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].node, c.nodeId);
        EXPECT_EQ(seen[0].property, c.property);
        // The port must be present before its fields are read through it, hence the assertion.
        ASSERT_TRUE(seen[0].port);
        EXPECT_EQ(seen[0].port->kind, c.kind);
        EXPECT_EQ(seen[0].port->baudRate, c.baud);
        EXPECT_EQ(seen[0].port->portName, c.port);
        EXPECT_EQ(seen[0].port->deviceId, c.instance);
        EXPECT_EQ(seen[0].port->familyBase, c.v4Node);
    }
}

// An unbound node has no hub to take the fix, so the expected result is a single port request,
// property 1, addressed from the unbound id and naming 90 as both deviceId and familyBase.
TEST_F(NavNode, AnUnboundNodeAsksForTheHubsDeviceInsteadOfSendingAReplayedFix)
{
    DeviceZephalNavNode unbound(device, gui::kUnboundNode);
    std::vector<SentProperty> seen;
    QObject::connect(&unbound, &gui::ClientNode::setProperty,
                     [&](rdx::UInt16 n, rdx::UInt32 id, rdx::UInt32 size, void* value) {
                         seen.push_back(copyProperty(n, id, size, value));
                     });
    unbound.onSendNavDataMsg(positioning::ZeRavQXNavDataMsg());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].node, gui::kUnboundNode);
    EXPECT_EQ(seen[0].property, 1u);
    ASSERT_TRUE(seen[0].port);
    EXPECT_EQ(seen[0].port->kind, 2u);
    EXPECT_EQ(seen[0].port->baudRate, 115200u);
    // Here "<None>" is a valid name inside the request, unlike in the close row of the port table,
    // where it suppresses the request.
    EXPECT_EQ(seen[0].port->portName, "<None>");
    EXPECT_EQ(seen[0].port->deviceId, 90u);
    EXPECT_EQ(seen[0].port->familyBase, 90u);
    // Firmware never goes to an unbound node.
    seen.clear();
    // The list was emptied just before, so the device request above does not count. Neither call
    // may send a command, and neither may ask for a device as the fix did.
    unbound.onUpdateFirmware("x", 3);
    unbound.onCancelFirmwareUpdateAtt();
    EXPECT_TRUE(seen.empty());
}

// One node receives the whole sequence, so the expected counts are running totals. A message added
// in the middle shifts the later counts for its signal.
TEST_F(NavNode, MessagesBecomeSignalsByTypeKindAndNode)
{
    using N = DeviceZephalNavNode;
    // The spies must be connected before the first delivery, since signals emitted earlier would
    // not be recorded.
    QSignalSpy fixes(node.get(), &N::processNavDataMsg);
    QSignalSpy pings(node.get(), &N::processNavPingID);
    QSignalSpy statuses(node.get(), &N::processNavStatusRec);
    QSignalSpy divers(node.get(), &N::processNavDiverRec);
    QSignalSpy raw(node.get(), &N::processNavAHRSRawData);
    QSignalSpy versions(node.get(), &N::processNavVersionMsg);
    QSignalSpy hubConfigs(node.get(), &N::processWayholdBBUserMsg);
    QSignalSpy ahrsConfigs(node.get(), &N::processNavAHRSBBUserMsg);
    QSignalSpy pipitConfigs(node.get(), &N::processNavPipitSenBBUserMsg);
    QSignalSpy fpga(node.get(), &N::processNavFpgaVersionMsg);
    QSignalSpy calibration(node.get(), &N::processNavFpgaCalibrationMsg);
    QSignalSpy compass(node.get(), &N::processNavCompassRecord);
    QSignalSpy gps(node.get(), &N::processNavGPSRecord);
    std::vector<std::string> texts;
    QObject::connect(node.get(), &N::processNavREMV4String, [&](const std::string& t) { texts.push_back(t); });
    QSignalSpy speeds(node.get(), &N::setExternalVelocityOfSound);
    QSignalSpy alive(node.get(), &N::setAlive);
    QSignalSpy v4(node.get(), &N::setV4Status);
    QSignalSpy keys(node.get(), &N::hubKeyPressed);
    QSignalSpy diag(node.get(), &N::processNavDiagRec);

    const Bytes fix = fixRecord(3, true, 3, 4);
    deliverBlock(10, 4, fix);
    ASSERT_EQ(fixes.size(), 1);
    EXPECT_EQ(fixes[0][0].value<positioning::ZeRavQXNavDataMsg>().trackedUnit(), 3);
    // 198 bytes is one short of the 199-byte record the first test sends, so this is the boundary
    // case.
    deliverBlock(10, 4, Bytes(fix.begin(), fix.begin() + 198));
    EXPECT_EQ(fixes.size(), 1) << "a short fix is dropped";
    deliverBlock(10, 4, fix, 91);
    EXPECT_EQ(fixes.size(), 1) << "another node's fix is not the hub's";

    deliverPing(5);
    ASSERT_EQ(pings.size(), 1);
    EXPECT_EQ(pings[0][0].toUInt(), 5u);
    deliverStatus(2);
    ASSERT_EQ(statuses.size(), 1);
    EXPECT_EQ(statuses[0][0].value<positioning::USBLStatusRec>().status(), 2u);
    deliverDiver(4, 7);
    ASSERT_EQ(divers.size(), 1);
    EXPECT_EQ(divers[0][0].value<positioning::USBLDiverStatusRec>().trackedUnit(), 4);
    deliverBlock(35, 0x11, Bytes(64, 1));
    EXPECT_EQ(raw.size(), 1);
    deliverBlock(35, 0x11, Bytes(63, 1));
    EXPECT_EQ(raw.size(), 1) << "a short raw sample is dropped";
    deliverBlock(13, 0x64, Bytes(12, 0));
    EXPECT_EQ(diag.size(), 1);

    // The second argument is the reply size, so index 18 is the last byte of this 19-byte version
    // reply. The configuration replies below are eight bytes longer than the payloads sent for the
    // same parts: 153 becomes 161, 178 becomes 186 and 236 becomes 244.
    Bytes version = reply(1, 19, 90);
    version[18] = 90;
    deliverBlock(10, 3, version);
    EXPECT_EQ(versions.size(), 1);
    // Configuration replies share the same type, kind and code 6. The replying node selects the
    // signal: 90 for the hub, 75 for the attitude sensor, 76 for the AHRS.
    deliverBlock(10, 3, reply(6, 161, 90));
    EXPECT_EQ(hubConfigs.size(), 1);
    deliverBlock(10, 3, reply(6, 186, 75));
    EXPECT_EQ(pipitConfigs.size(), 1);
    deliverBlock(10, 3, reply(6, 244, 76));
    EXPECT_EQ(ahrsConfigs.size(), 1);
    // The size is valid for a hub configuration, so only the unknown node 42 can cause the drop.
    // Summing the three counts shows that it was not passed on as another part's configuration
    // either.
    deliverBlock(10, 3, reply(6, 161, 42));
    EXPECT_EQ(hubConfigs.size() + pipitConfigs.size() + ahrsConfigs.size(), 3) << "a node of no part of the system";
    deliverBlock(10, 3, reply(57, 22, 90));
    EXPECT_EQ(fpga.size(), 1);
    deliverBlock(10, 3, reply(63, 74, 90));
    EXPECT_EQ(calibration.size(), 1);
    // One byte below the 74 accepted just before.
    deliverBlock(10, 3, reply(63, 73, 90));
    EXPECT_EQ(calibration.size(), 1) << "a short calibration reply is dropped";

    // Sound speeds: kind 13 of type 10 (also from node 40, which gives nothing else), types 1 and 32.
    Bytes sos(64, 0);
    const double v = 1490.5;
    // The speed is a double in the last eight bytes of the 64-byte block, and the signal delivers
    // it as a float.
    std::memcpy(sos.data() + 56, &v, 8);
    deliverBlock(10, 13, sos, 40);
    ASSERT_EQ(speeds.size(), 1);
    EXPECT_EQ(speeds[0][0].value<rdx::UInt16>(), 40);
    EXPECT_FLOAT_EQ(speeds[0][1].toFloat(), 1490.5f);
    // This is the version message that was accepted from the hub above, so the sender is the only
    // difference.
    deliverBlock(10, 3, version, 40);
    EXPECT_EQ(versions.size(), 1) << "node 40 gives only its sound speed";
    std::vector<char> image(90, 0);
    const float imageSos = 1501.25f;
    // In these two message types the speed is a float rather than a double, at offset 84 for type
    // 32 and 36 for type 1. The offsets count from the start of the whole message, because deliver
    // is given complete messages rather than blocks.
    std::memcpy(image.data() + 84, &imageSos, 4);
    deliver(32, image, 120);
    ASSERT_EQ(speeds.size(), 2);
    EXPECT_FLOAT_EQ(speeds[1][1].toFloat(), 1501.25f);
    std::vector<char> one(40, 0);
    const float oneSos = 1480.0f;
    std::memcpy(one.data() + 36, &oneSos, 4);
    deliver(1, one, 7);
    ASSERT_EQ(speeds.size(), 3);
    EXPECT_FLOAT_EQ(speeds[2][1].toFloat(), 1480.0f);
    // The float occupies bytes 36 to 39, so 40 bytes is the shortest message that holds it and 39
    // cuts off its last byte.
    deliver(1, std::vector<char>(39, 0), 7);
    EXPECT_EQ(speeds.size(), 3) << "a message too short for its speed";

    // Type 9: the length field must match the delivered size.
    VQF::CompassDataRecord heading;
    heading.heading = 45.0;
    Bytes headingBytes(112);
    std::memcpy(headingBytes.data(), &heading, 112);
    deliverBlock(9, 2, headingBytes);
    ASSERT_EQ(compass.size(), 1);
    auto message = blockMessage(2, headingBytes.data(), 112);
    // The message was built with a length field for 112 bytes; the extra byte makes the delivered
    // size one larger while the field stays the same.
    message.push_back(0);
    deliver(9, message);
    EXPECT_EQ(compass.size(), 1) << "a length field that differs from the size";
    deliverBlock(9, 1, Bytes(336, 0));
    EXPECT_EQ(gps.size(), 1);
    const char text[] = "$PKRVTR,1,2*00";
    // sizeof includes the terminating zero, so 15 bytes are delivered for 14 characters. The
    // comparison below also fails if that zero ends up inside the string.
    deliverBlock(9, 107, Bytes(text, text + sizeof(text)));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "$PKRVTR,1,2*00");

    // Alive: device status of the hub's type, and V4 alive status.
    deliver(2, statusMessage(11, 1));
    deliver(2, statusMessage(29, 0));
    // Two status messages went in and one signal is expected, carrying true, so the message with
    // 29 and 0 must not produce a second signal.
    ASSERT_EQ(alive.size(), 1);
    EXPECT_TRUE(alive[0][0].toBool());
    deliverAlive(0x80);
    ASSERT_EQ(v4.size(), 1);
    EXPECT_EQ(v4[0][0].value<positioning::V4AliveStatus>().byteAt(15), 0x80);

    // Buttons: F1 and F2 from the hub we are bound to and hear.
    Bytes buttons = reply(11, 14, 90);
    // Bytes 12 and 13 are the last two of the 14-byte message. With byte 12 at zero, 0x04 in byte
    // 13 gives F1 and 0x02 gives F2.
    buttons[12] = 0x00;
    buttons[13] = 0x04;
    deliverBlock(31, 8, buttons);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_F1));
    buttons[13] = 0x02;
    deliverBlock(31, 8, buttons);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys[1][0].toInt(), int(Qt::Key_F2));
    // With no button bit set, no key may be reported, so a release does not count as a press. The
    // message of kind 7 after it must not add one either.
    buttons[13] = 0x00;
    deliverBlock(31, 8, buttons);
    deliverBlock(31, 7, reply(11, 14, 90));
    EXPECT_EQ(keys.size(), 2);

    // Types 0 and 36 and above are dropped, and so is anything of another node.
    deliverBlock(36, 4, fix);
    deliverBlock(0, 4, fix);
    deliverBlock(22, 0x10, Bytes{4, 1, 0, 0, 0, 0, 0, 90}, 91);
    // Both counts are unchanged since the first accepted fix and diver message.
    EXPECT_EQ(fixes.size(), 1);
    EXPECT_EQ(divers.size(), 1);
}

// The signal carries the node to attach to, here 40, not the id of the node that asks.
TEST_F(NavNode, AttachingToAnotherNodeNeedsABoundNode)
{
    QSignalSpy adds(node.get(), &gui::ClientNode::addClientToNode);
    node->onAttachToNode(40);
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds[0][0].value<rdx::UInt16>(), 40);
    DeviceZephalNavNode unbound(device, gui::kUnboundNode);
    // Spies on the unbound node itself; the spy above watches only the fixture's node and would
    // miss a signal from this one.
    QSignalSpy none(&unbound, &gui::ClientNode::addClientToNode);
    unbound.onAttachToNode(40);
    EXPECT_EQ(none.size(), 0);
}

} // namespace
