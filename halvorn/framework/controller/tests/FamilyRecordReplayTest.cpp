// Each serial family's records, made by its simulator on a pseudo-terminal and
// read by its live model through the real back end, are recorded by the
// log-set recorder; a replay of the recording goes through the recorder's GUI
// node, the logger controller and the device controller to that family's
// model, which must show the same records in the same order.
// The back end's headers first: they use names that Qt's keywords would take.
#include "gui/tests/ClientFixture.h"
#include "framework/controller/tests/ShellWiring.h"
#include "console/DeviceController.h"
#include "console/recorders/HalvornLogger.h"
#include "console/tests/ManualTime.h"
#include "console/CustomDeviceRequest.h"
#include "console/StatusDevice.h"
#include "console/devices/mechanical/ScanningSonarDevice.h"
#include "console/devices/mechanical/ScanningSonarFactory.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/hub/HubFactory.h"
#include "console/devices/hub/Wayhold.h"
#include "console/devices/remote/DummyFactory.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/node/DeviceBathyNode.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/node/DeviceCompassNode.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/depth/node/DeviceDepthNode.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/node/DeviceMechanicalSonarNode.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/node/DeviceVehicleNode.h"
#include "devices/positioning/node/DeviceZephalNavNode.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "logger/RecordingControl.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "mainwindow/startup/MetaTypes.h"

#include "framework/base/tests/SerialSensorBackEnd.h"

#include "AhrsSim.h"
#include "AltimeterSim.h"
#include "BathySim.h"
#include "DepthSim.h"
#include "KestrelSim.h"
#include "NavHubSim.h"
#include "NmeaSim.h"
#include "NmeaTestLines.h"
#include "ScanHeadSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "support/ScopedEnv.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace gui;
namespace fs = std::filesystem;

namespace {

// Runs one test body over a table of sensor families, each behind a FamilyRig that hides how its
// simulator, model and node are set up. A rig connects, produces records on request and reduces
// every record a model shows to a 64-bit checksum, so the live and replayed sequences compare as
// plain vectors. The fixture doubles as the rigs' Bench, through which they attach nodes and wait.
// The rig has to exist before the console thread starts, and its node has to be detached before
// the client stops.
constexpr std::int32_t kLinePort = 14;   // the one port number of this test program
// Fewer than the log-set writer's pool of device records: a burst larger than
// the pool may be refused while a loaded machine keeps the writer's thread waiting.
constexpr int kRecords = 8;

// FNV-1a over a record's bytes: records compare by content, padding included.
template <typename Record>
std::uint64_t checksumOf(const Record& record)
{
    // Hashes the object itself, so it suits records without pointers: an address would differ
    // between the live record and the replayed one.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < sizeof record; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The third parameter takes an earlier result as the starting value, so that two buffers can be
// hashed as if they were one. A length of 0 gives that value back unchanged.
std::uint64_t checksumOfBytes(const std::uint8_t* bytes, std::size_t length, std::uint64_t hash = 0xcbf29ce484222325ull)
{
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// Counts the recorder's word that a recording's files are finished: then the
// recording has stopped and its files are closed.
class RecorderStandIn : public ClientNode {
public:
    using ClientNode::ClientNode;
    void onMessage(rdx::UInt32, rdx::UInt32 msgType, rdx::UInt32, const char*) override
    {
        if (msgType == console::MsgFilesFinished)
            ++filesFinished;
    }
    // Atomic, so that it can be raised on one thread while stepUntil() polls it from another.
    std::atomic<int> filesFinished {0};
};

// The room a family's rig works in: the client, the console thread and the events.
class Bench {
public:
    virtual ~Bench() = default;
    virtual void attach(rdx::UInt16 node, const ClientNodePtr& client) = 0;
    virtual void detach(const ClientNodePtr& client) = 0;
    virtual void drainConsole() = 0;
    template <typename Condition>
    static bool arrives(Condition condition)
    {
        // The events have to be run between the checks: records reach a model through this
        // thread's queue, so a plain wait would block the very thing it waits for. False means the
        // condition did not come true, so callers wrap it in an ASSERT.
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
};

// A family's live sensor: its simulator on a pseudo-terminal, its model and node.
class FamilyRig {
public:
    virtual ~FamilyRig() = default;
    virtual int typeId() const = 0;
    // With typeId() this finds the model for the replay. Most rigs read it from their live model,
    // so it may be asked for only after connect() has made one.
    virtual std::uint16_t deviceId() const = 0;
    // The live model and node, connected and past the sensor's start-up.
    virtual void connect(Bench& bench) = 0;
    // Has the sensor send records until the live model has shown `count` more.
    virtual void produce(Bench& bench, int count) = 0;
    // Collects the checksums of the records a model of the family shows.
    virtual void watch(const DeviceBasePtr& model, std::vector<std::uint64_t>& sums) = 0;
    // True when the sensor sends only when asked: then nothing but the records asked for is recorded.
    virtual bool sendsOnlyWhenAsked() const = 0;
    // TearDown() calls this after a failed connect() as well, so a rig has to cope with a node it
    // never made.
    virtual void disconnect(Bench& bench) = 0;
    // Gives the project's model kept for the replay the settings the live one had.
    virtual void setUpLikeLive(const DeviceBasePtr&) {}
    // Where the replayed records stop depending on what the model was shown before the recording.
    virtual std::size_t settledFrom(const std::vector<std::uint64_t>&) const { return 0; }
    // The sensor's records that may still be on their way to the model when a
    // recording begins. A sensor that is asked for its records is asked for no
    // more than the writer's pool holds with these: a loaded machine may keep
    // the writer's thread from emptying it for the whole recording.
    virtual int recordsInFlight() const { return 0; }
    // True when the back end's worker runs for the sensor: it steps the recorders then, and nothing else may.
    virtual bool workerRuns() const { return false; }

    // The checksums of what the live model has shown, oldest first. Watching starts within
    // connect(), so it also holds records from before the recording; the test remembers the index
    // where the recording begins. As a base member it outlives the derived rig's own model
    // reference, whose connections write into it.
    std::vector<std::uint64_t> live;
};

// A depth sensor that answers line by line: the rig writes one line and waits for its record.
class DepthRig : public FamilyRig {
public:
    int typeId() const override { return DeviceDepth::kTypeId; }
    std::uint16_t deviceId() const override { return static_cast<std::uint16_t>(model->getDeviceID()); }
    void connect(Bench& bench) override
    {
        const std::string port = devicestest::offerSerialSensorPort(kLinePort);
        model = std::make_shared<DeviceDepth>(DeviceCatalogue().findType(DeviceDepth::kTypeId));
        model->setLabel("Pressure/Depth - Tank");
        model->onSetConnectionPort(port);
        const std::uint16_t backEndNode = devicestest::openSerialSensor(
            DeviceDepthNode::kConnectionKind, port, model->getDeviceID(), DeviceDepthNode::kStatusCode);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceDepthNode>(model, backEndNode);
        // Watched before the node is attached, so that no record is shown uncounted.
        watch(model, live);
        bench.attach(backEndNode, node);
        // The model asks for its configuration once its node is in place; from then on the rig
        // counts as connected.
        ASSERT_TRUE(Bench::arrives([&] { return model->configurationPending(); }));
    }
    void produce(Bench&, int count) override
    {
        for (int k = 0; k < count; ++k) {
            const std::size_t before = live.size();
            // The two sentence forms alternate and the depth grows by 0.75, from 3.5 for k = 0 to
            // 8.75 for k = 7. Different values give different checksums, so a lost or swapped
            // record shows up.
            sensor.sendLine(depthsim::bodyOf(k % 2 ? depthsim::Form::Dbs : depthsim::Form::Ysi, 3.5 + 0.75 * k));
            // Waiting for each record before the next line leaves none on its way when produce()
            // returns.
            ASSERT_TRUE(Bench::arrives([&] { return live.size() > before; })) << k;
        }
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* depth = dynamic_cast<DeviceDepth*>(device.get());
        ASSERT_NE(depth, nullptr);
        QObject::connect(depth, &DeviceDepth::processDepthRec,
                         [&sums](VQF::DepthDataRecord record) { sums.push_back(checksumOf(record)); });
    }
    bool sendsOnlyWhenAsked() const override { return true; }
    void disconnect(Bench& bench) override
    {
        if (node)
            bench.detach(node);
    }

private:
    // The line comes first because the port link and the simulator are built from it; members are
    // destroyed in reverse, so it also goes last.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    depthsim::DepthSim sensor{line.masterFd()};
    std::shared_ptr<DeviceDepth> model;
    std::shared_ptr<DeviceDepthNode> node;
};

// The altimeter's second type: the same model and node classes as AltimeterRig, but another
// signal, and a unit that streams by itself.
class AltimeterMk2Rig : public FamilyRig {
public:
    int typeId() const override { return DeviceAltimeter::kMk2TypeId; }
    std::uint16_t deviceId() const override { return static_cast<std::uint16_t>(model->getDeviceID()); }
    void connect(Bench& bench) override
    {
        constexpr std::uint32_t kMk2ConnectionKind = 9;
        constexpr std::int32_t kMk2DeviceType = 45;
        const std::string port = devicestest::offerSerialSensorPort(kLinePort);
        model = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
        model->setLabel("Altimeter MKII - Skid");
        model->onSetConnectionPort(port);
        const std::uint16_t backEndNode =
            devicestest::openSerialSensor(kMk2ConnectionKind, port, model->getDeviceID(), kMk2DeviceType);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceAltimeterNode>(model, backEndNode);
        watch(model, live);
        bench.attach(backEndNode, node);
        // The configuration alone is not enough: the first record shows that the stream is running
        // before a recording is started.
        ASSERT_TRUE(Bench::arrives([&] { return model->configReceived() && !live.empty(); }));
    }
    void produce(Bench&, int count) override
    {
        // Nothing is sent to the unit. The target counts from the size at the call, so records
        // shown earlier do not count.
        const std::size_t target = live.size() + static_cast<std::size_t>(count);
        ASSERT_TRUE(Bench::arrives([&] { return live.size() >= target; }));
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* altimeter = dynamic_cast<DeviceAltimeter*>(device.get());
        ASSERT_NE(altimeter, nullptr);
        QObject::connect(altimeter, &DeviceAltimeter::processAltimeterRecordMk2,
                         [&sums](VQF::AltimeterDataRecordMk2 record) { sums.push_back(checksumOf(record)); });
    }
    bool sendsOnlyWhenAsked() const override { return false; }
    // Streaming: a run of records may be on its way.
    int recordsInFlight() const override { return 4; }
    void disconnect(Bench& bench) override
    {
        if (node)
            bench.detach(node);
    }

private:
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    altimetersim::AltimeterSim unit{line.masterFd(), {{0, 12.345}, {1000, 8.5}}};
    std::shared_ptr<DeviceAltimeter> model;
    std::shared_ptr<DeviceAltimeterNode> node;
};

// The bathymetric sensor, whose node starts without a number. It takes no back-end node from
// openSerialSensor(): choosing the serial connection on the model is what leads the node to its
// sensor.
class BathyRig : public FamilyRig {
public:
    int typeId() const override { return DeviceBathy::kTypeId; }
    std::uint16_t deviceId() const override { return static_cast<std::uint16_t>(model->getDeviceID()); }
    void connect(Bench& bench) override
    {
        const std::string port = devicestest::offerSerialSensorPort(kLinePort);
        model = std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId));
        watch(model, live);
        node = std::make_shared<DeviceBathyNode>(model, kUnboundNode);
        // 40 is the node number the simulator answers with; the wait below expects the client's
        // node to have moved from kUnboundNode to it.
        sensor = std::make_unique<bathysim::BathySim>(line.masterFd(), 40, bathysim::Generation::V7);
        bench.attach(kUnboundNode, node);
        // The port is offered first and the serial connection chosen after it, both once the node
        // is attached, so that the node is there to act on the choice.
        model->onPortsUpdated({QString::fromStdString(port)});
        model->onSetConnectionPort(DeviceBathy::Serial);
        ASSERT_TRUE(Bench::arrives([&] { return node->nodeID() == 40 && model->getStatus().isAlive(); }));
        // A reading before the sensor's blocks reboots it; its blocks then let readings through.
        sensor->sendDataReply({1013.25 + 1005.4, 12.0, 40.0, 30.0});
        // Both blocks are needed, as readings are let through only after them; a recording begun
        // earlier could miss its first ones.
        ASSERT_TRUE(Bench::arrives([&] { return model->v7UserBlockReceived() && model->fpgaCalibrationReceived(); }));
        bench.drainConsole();
    }
    void produce(Bench&, int count) override
    {
        const std::size_t target = live.size() + static_cast<std::size_t>(count);
        // The descent has to yield at least count readings from its count - 1 steps, or the second
        // wait below fails.
        sensor->startCast(bathysim::descent(30.0, count - 1, 40.0), std::chrono::milliseconds(5));
        // Asked with a wait of zero, so that the events run between the questions; waiting inside
        // the simulator would hold up this thread.
        ASSERT_TRUE(Bench::arrives([&] { return sensor->waitForCast(std::chrono::milliseconds(0)); }));
        ASSERT_TRUE(Bench::arrives([&] { return live.size() >= target; }));
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* bathy = dynamic_cast<DeviceBathy*>(device.get());
        ASSERT_NE(bathy, nullptr);
        QObject::connect(bathy, &DeviceBathy::processBathyDataRec,
                         [&sums](VQF::DuskfinBathyRec record) { sums.push_back(checksumOf(record)); });
    }
    bool sendsOnlyWhenAsked() const override { return true; }
    void disconnect(Bench& bench) override
    {
        // The simulator goes first, so that nothing more is sent while the node is detached. After
        // a connect() that failed early the pointer is empty and the reset does nothing.
        sensor.reset();
        if (node)
            bench.detach(node);
    }

private:
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::unique_ptr<bathysim::BathySim> sensor;
    std::shared_ptr<DeviceBathy> model;
    std::shared_ptr<DeviceBathyNode> node;
};

// The plain altimeter. It has no simulator: the rig writes finished NMEA sentences onto the line
// itself, one for each record.
class AltimeterRig : public FamilyRig {
public:
    int typeId() const override { return DeviceAltimeter::kTypeId; }
    std::uint16_t deviceId() const override { return static_cast<std::uint16_t>(model->getDeviceID()); }
    void connect(Bench& bench) override
    {
        constexpr std::uint32_t kAltimeterConnectionKind = 3;
        constexpr std::int32_t kAltimeterDeviceType = 15;
        const std::string port = devicestest::offerSerialSensorPort(kLinePort);
        model = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kTypeId));
        model->setLabel("Altimeter - Keel");
        model->onSetConnectionPort(port);
        const std::uint16_t backEndNode = devicestest::openSerialSensor(kAltimeterConnectionKind, port,
                                                                        model->getDeviceID(), kAltimeterDeviceType);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceAltimeterNode>(model, backEndNode);
        watch(model, live);
        bench.attach(backEndNode, node);
        // Heard once, the model sends its configuration.
        line.writeToSlave(echowrighttest::bytesOf(echowrighttest::sentence("SDDBT,,f,7.5,M,,F")));
        // The record alone could come before the status, so both are awaited.
        ASSERT_TRUE(Bench::arrives([&] { return !live.empty() && model->getStatus().isAlive(); }));
        // What the model sent on being heard passes through the console thread; it is finished
        // before connect() returns.
        bench.drainConsole();
    }
    void produce(Bench&, int count) override
    {
        for (int k = 0; k < count; ++k) {
            const std::size_t before = live.size();
            char body[48];
            // Steps of 0.25 print exactly with two decimals, 2.00 for k = 0 up to 3.75 for k = 7,
            // so no two records are rounded to the same value.
            std::snprintf(body, sizeof body, "SDDBT,,f,%.2f,M,,F", 2.0 + 0.25 * k);
            line.writeToSlave(echowrighttest::bytesOf(echowrighttest::sentence(body)));
            ASSERT_TRUE(Bench::arrives([&] { return live.size() > before; })) << k;
        }
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* altimeter = dynamic_cast<DeviceAltimeter*>(device.get());
        ASSERT_NE(altimeter, nullptr);
        QObject::connect(altimeter, &DeviceAltimeter::processAltimeterRecord,
                         [&sums](VQF::AltimeterDataRecord record) { sums.push_back(checksumOf(record)); });
    }
    bool sendsOnlyWhenAsked() const override { return true; }
    void disconnect(Bench& bench) override
    {
        if (node)
            bench.detach(node);
    }

private:
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::shared_ptr<DeviceAltimeter> model;
    std::shared_ptr<DeviceAltimeterNode> node;
};

// The GPS receiver. The simulator writes whole epochs of two sentences, and one epoch may give
// more than one record.
class GpsRig : public FamilyRig {
public:
    static constexpr int kGpsType = 34;
    int typeId() const override { return kGpsType; }
    std::uint16_t deviceId() const override { return static_cast<std::uint16_t>(model->getDeviceID()); }
    void connect(Bench& bench) override
    {
        constexpr std::uint32_t kNmeaConnectionKind = 0;
        constexpr std::int32_t kNmeaDeviceType = 25;
        const std::string port = devicestest::offerSerialSensorPort(kLinePort);
        model = std::make_shared<DeviceGps>(DeviceCatalogue().findType(kGpsType));
        const std::uint16_t backEndNode =
            devicestest::openSerialSensor(kNmeaConnectionKind, port, model->getDeviceID(), kNmeaDeviceType);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceGpsNode>(model, backEndNode);
        watch(model, live);
        bench.attach(backEndNode, node);
        ASSERT_TRUE(sim.writeEpoch());
        ASSERT_TRUE(Bench::arrives([&] { return !live.empty() && model->getStatus().isAlive(); }));
        bench.drainConsole();
    }
    void produce(Bench&, int count) override
    {
        const std::size_t target = live.size() + static_cast<std::size_t>(count);
        // Counts records and not epochs, and may therefore end with more than were asked for.
        while (live.size() < target) {
            const std::size_t before = live.size();
            ASSERT_TRUE(sim.writeEpoch());
            ASSERT_TRUE(Bench::arrives([&] { return live.size() > before; }));
        }
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* gps = dynamic_cast<DeviceGps*>(device.get());
        ASSERT_NE(gps, nullptr);
        QObject::connect(gps, &DeviceGps::processGpsRec,
                         [&sums](VQF::GpsDataRecord record) { sums.push_back(checksumOf(record)); });
    }
    // An epoch's sentences may come as more than one record: the last may still be on its way.
    bool sendsOnlyWhenAsked() const override { return false; }
    // The test asks for nine records instead of eight, so one that was under way when the writer
    // opened may be missing from the recording.
    int recordsInFlight() const override { return 1; }
    void disconnect(Bench& bench) override
    {
        // Stops the simulator before the node goes, so that no epoch is written to a sensor
        // without its client.
        sim.stop();
        if (node)
            bench.detach(node);
    }

private:
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    // The lambda is called on the spot: it lets the options be filled in within a member's
    // initialiser.
    nmeasim::NmeaSim sim{line.masterFd(), [] {
                             nmeasim::Options options;
                             options.sentences = {nmeasim::Sentence::Gga, nmeasim::Sentence::Rmc};
                             return options;
                         }()};
    std::shared_ptr<DeviceGps> model;
    std::shared_ptr<DeviceGpsNode> node;
};

// The altimeter with attitude: altitude and attitude records, one sequence.
class KestrelRig : public FamilyRig {
public:
    int typeId() const override { return DeviceKestrelAHRS::kTypeId; }
    // Fixed by the simulator, not taken from the model as in the other serial rigs; the request
    // below uses the same number for the device and the family.
    std::uint16_t deviceId() const override { return kestrelsim::KestrelSim::kNode; }
    void connect(Bench& bench) override
    {
        const std::string port = devicestest::offerSerialSensorPort(kLinePort);
        model = std::make_shared<DeviceKestrelAHRS>(DeviceCatalogue().findType(DeviceKestrelAHRS::kTypeId));
        model->setLabel("KA200/500 + AHRS - Skid");
        auto& backEnd = console::DeviceController::instance();
        console::CustomDeviceRequest request;
        request.kind = DeviceKestrelAHRSNode::kOpenKind;
        request.baudRate = 9600;
        request.portName = port;
        request.deviceId = kestrelsim::KestrelSim::kNode;
        request.familyBase = kestrelsim::KestrelSim::kNode;
        // The unit is opened by a request written to the status device, without
        // openSerialSensor(). A result of 0 means accepted; the node table is then asked for the
        // node made.
        ASSERT_EQ(backEnd.statusDevice()->setProperty(1, sizeof(request), &request), 0u);
        const std::uint16_t backEndNode =
            backEnd.nodeTable().findNode(DeviceKestrelAHRSNode::kBackEndType, kestrelsim::KestrelSim::kNode);
        // Stricter than a check for kNoNode: the back end has to list the unit under its own
        // number.
        ASSERT_EQ(backEndNode, kestrelsim::KestrelSim::kNode);
        node = std::make_shared<DeviceKestrelAHRSNode>(model, backEndNode);
        watch(model, live);
        bench.attach(backEndNode, node);
        ASSERT_TRUE(Bench::arrives([&] { return model->getStatus().isAlive() && !live.empty(); }));
    }
    void produce(Bench&, int count) override
    {
        const std::size_t target = live.size() + static_cast<std::size_t>(count);
        ASSERT_TRUE(Bench::arrives([&] { return live.size() >= target; }));
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* unit = dynamic_cast<DeviceKestrelAHRS*>(device.get());
        ASSERT_NE(unit, nullptr);
        // The shift frees the lowest bit as a mark: 0 for an altitude, 1 for an attitude. Both
        // kinds then fit in one sequence, and settledFrom() can tell them apart.
        QObject::connect(unit, &DeviceKestrelAHRS::processAltimeterRec,
                         [&sums](VQF::AltimeterDataRecord record) { sums.push_back(checksumOf(record) << 1); });
        // The shift binds tighter than the |, so the mark is set after the sum has moved up.
        QObject::connect(unit, &DeviceKestrelAHRS::processCompassRec,
                         [&sums](VQF::CompassDataRecord record) { sums.push_back(checksumOf(record) << 1 | 1u); });
    }
    // The model corrects an altitude by the last attitude: the replay's first altitudes have none yet.
    std::size_t settledFrom(const std::vector<std::uint64_t>& shown) const override
    {
        // For altitude, altitude, attitude, altitude this gives 2. Without any attitude it gives
        // the whole length, which the test rejects because it must lie below kRecords.
        const auto attitude = std::find_if(shown.begin(), shown.end(), [](std::uint64_t sum) { return sum & 1u; });
        return static_cast<std::size_t>(attitude - shown.begin());
    }
    bool sendsOnlyWhenAsked() const override { return false; }
    // Streaming: a run of records may be on its way.
    int recordsInFlight() const override { return 4; }
    void disconnect(Bench& bench) override
    {
        if (node)
            bench.detach(node);
    }

private:
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    // Built from the line's descriptor, so it has to stay declared after the line.
    kestrelsim::KestrelSim unit{line.masterFd()};
    std::shared_ptr<DeviceKestrelAHRS> model;
    std::shared_ptr<DeviceKestrelAHRSNode> node;
};

// The compass, asked for one heading sentence at a time.
class CompassRig : public FamilyRig {
public:
    static constexpr int kCompassType = 33;
    int typeId() const override { return kCompassType; }
    std::uint16_t deviceId() const override { return static_cast<std::uint16_t>(model->getDeviceID()); }
    void connect(Bench& bench) override
    {
        constexpr std::uint32_t kCompassConnectionKind = 1;
        constexpr std::int32_t kCompassDeviceType = 17;
        const std::string port = devicestest::offerSerialSensorPort(kLinePort);
        model = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(kCompassType));
        model->setLabel("Compass - Bow");
        model->onSetConnectionPort(port);
        const std::uint16_t backEndNode = devicestest::openSerialSensor(kCompassConnectionKind, port,
                                                                        model->getDeviceID(), kCompassDeviceType);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceCompassNode>(model, backEndNode);
        watch(model, live);
        bench.attach(backEndNode, node);
        // One heading before the recording proves the path from the line to the model; it lies
        // before the index from which records are compared.
        sensor.sendHeading(ahrssim::Sentence::Hdt, 10.0);
        ASSERT_TRUE(Bench::arrives([&] { return !live.empty() && model->getStatus().isAlive(); }));
        bench.drainConsole();
    }
    void produce(Bench&, int count) override
    {
        for (int k = 0; k < count; ++k) {
            const std::size_t before = live.size();
            // Headings run from 20 for k = 0 to 282.5 for k = 7 and so stay below 360 for the
            // eight records asked for; more than ten would pass it. The sentence kind alternates
            // as well.
            sensor.sendHeading(k % 2 ? ahrssim::Sentence::Hdt : ahrssim::Sentence::Hdm, 20.0 + 37.5 * k);
            ASSERT_TRUE(Bench::arrives([&] { return live.size() > before; })) << k;
        }
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* compass = dynamic_cast<DeviceCompass*>(device.get());
        ASSERT_NE(compass, nullptr);
        QObject::connect(compass, &DeviceCompass::processCompassRec,
                         [&sums](VQF::CompassDataRecord record) { sums.push_back(checksumOf(record)); });
    }
    bool sendsOnlyWhenAsked() const override { return true; }
    void disconnect(Bench& bench) override
    {
        if (node)
            bench.detach(node);
    }

private:
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    ahrssim::AhrsSim sensor{line.masterFd()};
    std::shared_ptr<DeviceCompass> model;
    std::shared_ptr<DeviceCompassNode> node;
};

// A vehicle taking its heading from the compass it carries: the vehicle's
// record of each heading, live from the compass's node and replayed through
// the controller's routing to vehicles.
class VehicleRig : public FamilyRig {
public:
    // The vehicle needs a port of its own beside the compass's: 15, next to 14.
    static constexpr std::int32_t kVehiclePort = kLinePort + 1;
    int typeId() const override { return DeviceVehicle::kTypeVehicle; }
    std::uint16_t deviceId() const override { return static_cast<std::uint16_t>(vehicle->getDeviceID()); }
    void connect(Bench& bench) override
    {
        constexpr std::uint32_t kCompassConnectionKind = 1;
        constexpr std::int32_t kCompassDeviceType = 17;
        const std::string compassPort = devicestest::offerSerialSensorPort(kLinePort);
        const std::string vehiclePort = "COM" + std::to_string(kVehiclePort);
        std::vector<rdx::CommPortEntry> ports(2);
        ports[0].name = compassPort;
        ports[0].portNumber = kLinePort;
        ports[1].name = vehiclePort;
        ports[1].portNumber = kVehiclePort;
        // Both ports go in one status, so that the back end's table holds the vehicle's port as
        // well as the compass's.
        console::DeviceController::instance().handleLumoraStatus(0, ports);
        const DeviceCatalogue catalogue;
        compass = std::make_shared<DeviceCompass>(catalogue.findType(33));
        compass->setLabel("Compass - Bow");
        compass->onSetConnectionPort(compassPort);
        compassNodeId = devicestest::openSerialSensor(kCompassConnectionKind, compassPort, compass->getDeviceID(),
                                                      kCompassDeviceType);
        ASSERT_NE(compassNodeId, console::kNoNode);
        compassNode = std::make_shared<DeviceCompassNode>(compass, compassNodeId);
        bench.attach(compassNodeId, compassNode);
        // "Compass - Bow" has to have become the configured name "Bow", the name the vehicle looks
        // for as its heading source. Waiting here keeps the vehicle from being set up before the
        // name is there.
        ASSERT_TRUE(Bench::arrives([&] { return std::string(compass->configuration().name) == "Bow"; }));

        VehicleSurroundings surroundings;
        // Stands in for the program's device list: the one compass and its node. The lambda reads
        // the rig's members when it is called, so the rig has to outlive the vehicle's use of it.
        surroundings.listedDevices = [this] {
            return std::vector<VehicleSurroundings::ListedDevice>{{compass, compassNodeId}};
        };
        vehicle = std::make_shared<DeviceVehicle>(catalogue.findType(DeviceVehicle::kTypeVehicle), surroundings);
        // Set before any heading is sent, as the vehicle takes its heading from the source named
        // here.
        vehicle->onSetHeadingSource(kHeadingSource);
        vehicle->onSetConnectionPort(vehiclePort);
        vehicle->onPortsUpdated({QString::fromStdString(vehiclePort)});
        watch(vehicle, live);
        vehicleNode = std::make_shared<DeviceVehicleNode>(vehicle, kUnboundNode);
        bench.attach(kUnboundNode, vehicleNode);
        // The vehicle's node starts unbound like the bathymetric one; a number other than
        // kUnboundNode shows that the back end has made its device.
        ASSERT_TRUE(Bench::arrives([&] { return vehicleNode->nodeID() != kUnboundNode; }));
        // This vehicle was made by the rig and not by the controller, so the rig tells it that its
        // node is there.
        vehicle->onNodeAdded();
        bench.drainConsole();
        // Measured against the size before the heading and not against an empty list, as the
        // vehicle may have shown records already while it was set up.
        const std::size_t before = live.size();
        sensor.sendHeading(ahrssim::Sentence::Hdt, 10.0);
        ASSERT_TRUE(Bench::arrives([&] { return live.size() > before; }));
        bench.drainConsole();
    }
    void produce(Bench&, int count) override
    {
        for (int k = 0; k < count; ++k) {
            const std::size_t before = live.size();
            // Headings from 15 for k = 0 to 303.75 for k = 7, so each of the eight records
            // differs.
            sensor.sendHeading(ahrssim::Sentence::Hdt, 15.0 + 41.25 * k);
            ASSERT_TRUE(Bench::arrives([&] { return live.size() > before; })) << k;
        }
    }
    void setUpLikeLive(const DeviceBasePtr& device) override
    {
        auto* replayed = dynamic_cast<DeviceVehicle*>(device.get());
        ASSERT_NE(replayed, nullptr);
        // The replay's model does not share the live one's settings. Without the same source the
        // replayed headings would not lead to the same vehicle records.
        replayed->onSetHeadingSource(kHeadingSource);
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* unit = dynamic_cast<DeviceVehicle*>(device.get());
        ASSERT_NE(unit, nullptr);
        QObject::connect(unit, &DeviceVehicle::processSeabotixVlbvRecord,
                         [&sums](VQF::VLBVControlsRecord record) { sums.push_back(checksumOf(record)); });
    }
    bool sendsOnlyWhenAsked() const override { return true; }
    void disconnect(Bench& bench) override
    {
        // The vehicle goes before the compass that feeds it. Each is checked on its own, since
        // connect() may have failed between the two.
        if (vehicleNode)
            bench.detach(vehicleNode);
        if (compassNode)
            bench.detach(compassNode);
    }

private:
    static constexpr const char* kHeadingSource = "Bow";
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    // No simulator writes to this line: the vehicle needs a port to open, but its records come
    // from the compass.
    testsupport::PseudoTerminal vehicleLine;
    testsupport::ScopedComPort vehicleComPort{kVehiclePort, vehicleLine.slavePath()};
    ahrssim::AhrsSim sensor{line.masterFd()};
    std::shared_ptr<DeviceCompass> compass;
    std::shared_ptr<DeviceCompassNode> compassNode;
    std::uint16_t compassNodeId = 0;
    std::shared_ptr<DeviceVehicle> vehicle;
    std::shared_ptr<DeviceVehicleNode> vehicleNode;
};

// The scanning sonar's head: one scan reply per step it is asked to ping.
class ScanningSonarRig : public FamilyRig {
public:
    static constexpr int kSonarType = 8;
    // One number in four places: the simulated head, the request's device and family, and the
    // model looked up for the replay.
    static constexpr std::uint16_t kHeadNode = 2;
    int typeId() const override { return kSonarType; }
    std::uint16_t deviceId() const override { return kHeadNode; }
    void connect(Bench& bench) override
    {
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installScanningSonarDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        // The factories have to be in place before the request below, which makes the back end
        // build the device from them.
        backEnd.setFactories(factories);
        rdx::CommPortEntry entry;
        entry.name = "COM" + std::to_string(kLinePort);
        entry.portNumber = kLinePort;
        backEnd.handleLumoraStatus(0, {entry});
        model = std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(kSonarType));
        // Set before the node is attached, so that the head's first parameters already carry this
        // sector.
        model->onSetAperture(300.0, 60.0, false);
        console::CustomDeviceRequest request;
        request.kind = 2;
        request.baudRate = 115200;
        request.portName = entry.name;
        request.deviceId = kHeadNode;
        request.familyBase = kHeadNode;
        ASSERT_EQ(backEnd.statusDevice()->setProperty(1, sizeof(request), &request), 0u);
        const std::uint16_t backEndNode = backEnd.nodeTable().findNode(console::ScanningSonarDevice::kDeviceType, kHeadNode);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceMechanicalSonarNode>(model, backEndNode);
        watch(model, live);
        bench.attach(backEndNode, node);
        head.sendAlive();
        // The start-up goes in turns: the head says it is alive, receives its parameters, and then
        // sends its user block, which the model has to have taken.
        ASSERT_TRUE(Bench::arrives([&] { return head.parametersReceived(); }));
        head.sendUserBlock();
        ASSERT_TRUE(Bench::arrives([&] { return model->digSonUserReceived(); }));
        const scanheadsim::HeadParameters params = head.parameters();
        // Worked out from the limits the head really received, so the pings lie on steps the sonar
        // was asked to scan.
        steps = scanheadsim::ScanHeadSim::sectorSteps(params.leftLimit, params.rightLimit, params.stepSize);
        // produce() takes k modulo the number of steps, and with none that would be a division by
        // zero.
        ASSERT_FALSE(steps.empty());
        bench.drainConsole();
    }
    void produce(Bench&, int count) override
    {
        for (int k = 0; k < count; ++k) {
            const std::size_t before = live.size();
            // Starts again at the first step when more pings are asked for than the sector has
            // steps.
            head.sendPing(steps[static_cast<std::size_t>(k) % steps.size()]);
            ASSERT_TRUE(Bench::arrives([&] { return live.size() > before; })) << k;
        }
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* sonar = dynamic_cast<DeviceMechanicalSonar*>(device.get());
        ASSERT_NE(sonar, nullptr);
        QObject::connect(sonar, &DeviceMechanicalSonar::processSonarDataReplyMsg,
                         [&sums](const mechsonar::SonarDataReplyMsg& reply) {
                             // The head's bytes are hashed first and their sum starts the hash of
                             // the samples, so a change in either part changes the result.
                             sums.push_back(checksumOfBytes(reply.samples.data(), reply.samples.size(),
                                                            checksumOfBytes(reply.head.data(), reply.head.size())));
                         });
    }
    bool sendsOnlyWhenAsked() const override { return true; }
    void disconnect(Bench& bench) override
    {
        if (node)
            bench.detach(node);
    }

private:
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    scanheadsim::ScanHeadSim head{line.masterFd(), kHeadNode};
    std::vector<std::uint16_t> steps;
    std::shared_ptr<DeviceMechanicalSonar> model;
    std::shared_ptr<DeviceMechanicalSonarNode> node;
};

// The navigation hub in the back end's simulator navigation mode: its position
// fixes, diver statuses, headings and GPS positions, one sequence.
class NavigationRig : public FamilyRig {
public:
    // The node the hub's device gets in the back end; it serves as the device ID for the replay as
    // well.
    static constexpr std::uint16_t kHubNode = 90;
    int typeId() const override { return DeviceZephalNav::kTypeId; }
    std::uint16_t deviceId() const override { return kHubNode; }
    void connect(Bench& bench) override
    {
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installHubDevices(factories);
        console::installDummyDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        // The hub's end of the connection lies in this test's own runtime directory, which
        // XDG_RUNTIME_DIR names for the back end too. It is made before the state changes, so that
        // it is there when the back end connects.
        hub = std::make_unique<navhubsim::NavHubSim>(runtime.path() + "/halvorn");
        // The simulator navigation mode makes the hub's device when live data resumes.
        backEnd.setState(console::runstate::SimulatorNavigation);
        backEnd.setState(console::runstate::ResumeLive);
        // Set before the next ASSERT can leave connect(): disconnect() then still stops the back
        // end, and stepUntil() knows that the worker runs.
        started = true;
        // The device is made by the worker and not by this call, hence the wait. The cast checks
        // that the node is held by a hub device and not by another one.
        ASSERT_TRUE(testsupport::eventually([&] {
            return std::dynamic_pointer_cast<console::Wayhold>(backEnd.nodeTable().at(kHubNode)) != nullptr;
        }));
        ASSERT_TRUE(hub->waitForConnection(std::chrono::seconds(30)));
        model = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(DeviceZephalNav::kTypeId));
        node = std::make_shared<DeviceZephalNavNode>(model, kHubNode);
        watch(model, live);
        bench.attach(kHubNode, node);
        hub->sendAlive();
        ASSERT_TRUE(Bench::arrives([&] { return model->getStatus().isAlive(); }));
        bench.drainConsole();
    }
    void produce(Bench&, int count) override
    {
        // No distress among the statuses: a distress opens the alarm window.
        const std::uint8_t statuses[] = {positioning::USBLDiverStatusRec::PingOk, positioning::USBLDiverStatusRec::PingLost,
                                         positioning::USBLDiverStatusRec::LowBattery};
        for (int k = 0; k < count; ++k) {
            const std::size_t before = live.size();
            // The kind of record goes by k % 4 as well, so the fixes all come from unit 1 and the
            // statuses from unit 2.
            const auto unit = static_cast<std::uint8_t>(1 + k % 4);
            switch (k % 4) {
            case 0: {
                navhubsim::UnitFix fix;
                fix.unit = unit;
                // The values grow with k so that two fixes differ: k = 0 gives offsets of 0 and 0,
                // k = 4 gives 6 and -9.
                fix.offsetX = 1.5 * k;
                fix.offsetY = -2.25 * k;
                fix.latitude = 57.1 + 0.001 * k;
                fix.longitude = -2.1 - 0.001 * k;
                fix.depth = 10.0 + k;
                hub->sendFix(fix);
                break;
            }
            case 1:
                // For eight records this is reached with k = 1 and 5, which send PingLost and
                // LowBattery.
                hub->sendDiverStatus(unit, statuses[k % 3]);
                break;
            case 2:
                hub->sendHeading(30.0 + 11.5 * k, 1.0, -2.0);
                break;
            default:
                hub->sendPosition(57.2 + 0.002 * k, -2.2 + 0.002 * k);
                break;
            }
            // One record is awaited for each message, whatever its kind, which fixes the order in
            // which the four kinds are recorded.
            ASSERT_TRUE(Bench::arrives([&] { return live.size() > before; })) << k;
        }
    }
    void watch(const DeviceBasePtr& device, std::vector<std::uint64_t>& sums) override
    {
        auto* nav = dynamic_cast<DeviceZephalNav*>(device.get());
        ASSERT_NE(nav, nullptr);
        // Each kind of record marked in the sum's lowest bits.
        QObject::connect(nav, &DeviceZephalNav::processNavDataMsg, [&sums](const positioning::ZeRavQXNavDataMsg* fix) {
            sums.push_back(checksumOf(fix->bytes) << 2);
        });
        QObject::connect(nav, &DeviceZephalNav::processNavDiverRec, [&sums](positioning::USBLDiverStatusRec status) {
            sums.push_back(checksumOf(status.bytes) << 2 | 1u);
        });
        // The signal hands over a pointer. A connection without a context object runs at once in
        // the emitting thread, so the record is hashed before the emit returns and is not needed
        // later.
        QObject::connect(nav, &DeviceZephalNav::processNavCompassRec, [&sums](const VQF::CompassDataRecord* heading) {
            sums.push_back(checksumOf(*heading) << 2 | 2u);
        });
        // The marks are 0 for a fix, 1 for a status, 2 for a heading and 3 for a position, so
        // equal sums of different kinds cannot be taken for each other.
        QObject::connect(nav, &DeviceZephalNav::processNavGPSRec, [&sums](const VQF::GpsDataRecord* position) {
            sums.push_back(checksumOf(*position) << 2 | 3u);
        });
    }
    bool sendsOnlyWhenAsked() const override { return true; }
    bool workerRuns() const override { return started; }
    void disconnect(Bench& bench) override
    {
        if (node)
            bench.detach(node);
        // Stopped only if it was started, and after the node has gone; the test's other families
        // run without the worker.
        if (started)
            console::DeviceController::instance().setState(console::runstate::Stop);
    }

private:
    testsupport::TempDir runtime;
    // Needs the directory's path, so it is declared after it. Both are made with the rig, before
    // the console thread starts.
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::unique_ptr<navhubsim::NavHubSim> hub;
    bool started = false;
    std::shared_ptr<DeviceZephalNav> model;
    std::shared_ptr<DeviceZephalNavNode> node;
};

// make is called in SetUp(), so a rig and its pseudo-terminal exist only for the one test that
// uses them, and not for the whole table.
struct Family {
    const char* name;
    std::function<std::unique_ptr<FamilyRig>()> make;
};

// GoogleTest prints a parameter with this operator; without it a failure would show the struct's
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Family& family) { return out << family.name; }

// Sets up client, controller and recorder around one rig, and is itself the Bench the rig is
// handed, so the rigs depend on three calls and not on the fixture.
class FamilyRecordReplay : public guitest::ClientFixture, public Bench, public ::testing::WithParamInterface<Family> {
public:
    void attach(rdx::UInt16 node, const ClientNodePtr& client) override { addNode(node, client); }
    void detach(const ClientNodePtr& client) override { removeNode(client); }
    // An empty task used as a barrier: once it has run, the work queued on the console thread
    // before it has run too.
    void drainConsole() override { onConsole([] {}); }

protected:
    void SetUp() override
    {
        // Made before the console thread starts: the rig's port links set
        // the environment, which a starting thread reads.
        rig = GetParam().make();
        ClientFixture::SetUp();
        app::registerMetaTypes();
        // Before the controller is made and asked for devices, since it builds its models from the
        // registered families.
        registerFrameworkFamilies();
        controller = std::make_unique<DeviceController>();
        devicestest::wireShell(*controller, *client);
        auto& nodes = console::DeviceController::instance().nodeTable();
        // The recorder sits at a fixed node. The cast gives null for an empty place or another
        // type, and the test then stops here.
        logSet = std::dynamic_pointer_cast<console::HalvornLogger>(nodes.at(console::kLogSetRecorderNode));
        ASSERT_TRUE(logSet);
    }
    void TearDown() override
    {
        // The tap holds this fixture, so it is taken off first. logSet is empty if SetUp() stopped
        // before finding the recorder.
        if (logSet)
            logSet->setMessageTap({});
        // Detaching needs a client that still works, so it comes before the stop below.
        if (rig)
            rig->disconnect(*this);
        client->stop();
        ClientFixture::TearDown();
        // Kept until the base class has been torn down, the reverse of SetUp(), because the rig's
        // members change the environment.
        rig.reset();
        controller.reset();
        // Last, when neither the rig nor the controller holds a model any more.
        clearDeviceFamilies();
    }

    // Hands over the address and size of the object itself, which also serves for a property tree
    // or a vector of strings, as both ends are in one process. The receiver has to read it as the
    // same type. The value is captured by reference, so this relies on onConsole() returning only
    // after the task has run.
    template <typename T>
    void set(const ClientNodePtr& from, std::uint32_t id, const T& value)
    {
        onConsole([&] { emit from->setProperty(console::kLogSetRecorderNode, id, sizeof value, const_cast<T*>(&value)); });
    }
    // Text goes as its characters and their count, without a closing NUL; set() would pass the
    // string object instead.
    void setText(const ClientNodePtr& from, std::uint32_t id, const std::string& text)
    {
        onConsole([&] {
            emit from->setProperty(console::kLogSetRecorderNode, id, uint32_t(text.size()), const_cast<char*>(text.data()));
        });
    }

    // Steps the log-set recorder until `done`: on this thread, or, where the
    // back end's worker runs, by waiting for the worker's own steps (a
    // recorder is stepped from one thread only).
    template <typename Condition>
    bool stepUntil(Condition done)
    {
        if (rig->workerRuns())
            return devicestest::processUntil(done);
        // Steps first and asks afterwards, so the condition sees what the latest step did.
        return devicestest::processUntil([&] {
            logSet->process();
            return done();
        });
    }

    std::unique_ptr<DeviceController> controller;
    std::shared_ptr<console::HalvornLogger> logSet;
    std::unique_ptr<FamilyRig> rig;
    // Empty while recording; made just before the replay, whose pace the test then sets itself.
    std::optional<consoletest::ManualTime> time;
    std::atomic<int> handed {0};   // messages the router handed the recorder while it recorded
};

TEST_P(FamilyRecordReplay, TheRecordedRecordsComeBackToTheFamilysModelInOrder)
{
    // An ASSERT inside a rig's method leaves only that method. The wrapper makes its failure end
    // the test here too.
    ASSERT_NO_FATAL_FAILURE(rig->connect(*this));

    // A node's properties go only to nodes the client has: a stand-in for the program's recorder node.
    auto* recorderStandIn = new RecorderStandIn(console::kLogSetRecorderNode);
    const ClientNodePtr standIn = shareNode(recorderStandIn);
    addNode(console::kLogSetRecorderNode, standIn);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string setFolder = folder.filePath("set").toStdString();
    fs::create_directories(setFolder);
    boost::property_tree::ptree settings;
    settings.put("record_node", 0);
    setText(standIn, console::recorder::DataFolder, setFolder);
    set(standIn, console::recorder::StartRecording, settings);
    // The state says recording before the writer is open: records count from then.
    ASSERT_TRUE(stepUntil([&] { return logSet->writing(); }));
    ASSERT_EQ(logSet->state(), console::recorder::Recording);
    // Records published while the writer was being opened are not in the
    // recording; a loaded machine may take long enough over the opening for a
    // run of them to wait in this thread's queue. They are shown first, so that
    // what is shown from here on was published with the writer open.
    QCoreApplication::sendPostedEvents();
    // An index into the live sums: what is shown from here on is compared with the replay.
    const std::size_t firstRecorded = rig->live.size();
    // What the router hands the recorder while it records, told when the replay fails.
    logSet->setMessageTap([this](uint32_t, uint32_t, int32_t, const uint8_t*) { ++handed; });

    // A sensor's records still on their way to the model when the recording
    // began count as shown here but are not in the recording: as many more are
    // asked for, so that at least kRecords are in it on a loaded machine.
    ASSERT_NO_FATAL_FAILURE(rig->produce(*this, kRecords + rig->recordsInFlight()));
    // The recorder writes a record when it is published, before the model is handed it.
    drainConsole();
    set(standIn, console::recorder::StopRecording, std::uint16_t(0));
    // The state is idle before the files are closed; their word comes after.
    ASSERT_TRUE(stepUntil([&] { return recorderStandIn->filesFinished.load() > 0; }));
    ASSERT_EQ(logSet->state(), console::recorder::Idle);
    logSet->setMessageTap({});
    // Taken after the recorder has stopped, so the difference from firstRecorded is the number
    // shown during the recording.
    const std::size_t lastShown = rig->live.size();

    std::vector<std::string> dataFiles;
    for (const auto& entry : fs::recursive_directory_iterator(setFolder))
        if (entry.path().extension() == ".dat")
            dataFiles.push_back(entry.path().string());
    // Exactly one data file: the replay below is given this list, and a second file would change
    // what its record count means.
    ASSERT_EQ(dataFiles.size(), 1u);

    // The replay, to the project's model of the family kept for it.
    removeNode(standIn);
    auto logger = std::make_shared<LoggerController>();
    connectReplayToDevices(*logger, *controller, [] { return true; });
    const ClientNodePtr logSetNode = std::make_shared<HalvornLoggerNode>(logger);
    addNode(console::kLogSetRecorderNode, logSetNode);
    // Set before replay mode is entered: entering it without a source that says yes empties the
    // device list.
    controller->setKeepDevicesForPlaybackSource([] { return true; });
    controller->OnReplayModeChanged(true);
    const DeviceBasePtr replayed = controller->findDevice(rig->typeId(), rig->deviceId(), true, true);
    ASSERT_TRUE(replayed) << "the project lists a model of the family";
    ASSERT_NO_FATAL_FAILURE(rig->setUpLikeLive(replayed));
    std::vector<std::uint64_t> shown;
    // Watched before any file is loaded, so that the first replayed record is seen.
    ASSERT_NO_FATAL_FAILURE(rig->watch(replayed, shown));
    uint total = 0;
    // A slow load reports the records indexed so far on its way: the count is the recording's once loaded.
    QObject::connect(logger.get(), &LoggerController::replayLoadStatus, [&total](uint records, uint progress, uint) {
        if (progress == 100)
            total = records;
    });
    // In place before the files are handed over, so that the whole replay runs on the time the
    // test advances.
    time.emplace();
    set(logSetNode, console::recorder::ReplayFiles, dataFiles);
    const auto replayedAll = [&] {
        std::uint32_t next = 0;
        logSet->getProperty(console::recorder::SeekRecord, sizeof next, &next);
        // Without the check for a total, 0 >= 0 would be true before the files are loaded and the
        // replay would seem finished at once.
        return total > 0 && next >= total;
    };
    ASSERT_TRUE(stepUntil([&] {
        // Every check moves the time on by 250 ms, so the replay advances with the steps and not
        // with the machine's clock.
        time->advance(std::chrono::milliseconds(250));
        return replayedAll();
    })) << "the replay did not reach its end: " << total << " records listed, " << dataFiles[0] << " "
        << (fs::exists(dataFiles[0]) ? fs::file_size(dataFiles[0]) : 0u) << " bytes recorded; "
        << handed.load() << " messages handed to the recorder while it recorded, " << lastShown - firstRecorded
        << " records shown";
    // The last records are on their way to the model: through the console thread, then the GUI's queue.
    drainConsole();
    const std::size_t recorded = lastShown - firstRecorded;
    // A streaming sensor's recording may begin or end within a run of records: at least the records asked for.
    const std::size_t expected = rig->sendsOnlyWhenAsked() ? recorded : static_cast<std::size_t>(kRecords);
    // The result is not looked at: if records are missing, the assertions below fail and tell how
    // many there were at each stage.
    devicestest::processUntil([&] { return shown.size() >= expected; });

    ASSERT_GE(shown.size(), static_cast<std::size_t>(kRecords))
        << "records replayed to the family's model, of " << total << " in the recording; " << handed.load()
        << " messages handed to the recorder while it recorded, " << lastShown - firstRecorded << " records shown";
    // The replayed records are a run of the live ones, in their order.
    const std::size_t settled = rig->settledFrom(shown);
    // With at least kRecords shown, this leaves one or more to search for. An empty run would be
    // found at the very start and prove nothing.
    ASSERT_LT(settled, static_cast<std::size_t>(kRecords));
    // Looks for the replayed sums as one unbroken run, so a record that is missing, doubled or out
    // of order within it makes the search fail.
    const auto start = std::search(rig->live.begin(), rig->live.end(),
                                   shown.begin() + static_cast<std::ptrdiff_t>(settled), shown.end());
    ASSERT_NE(start, rig->live.end()) << "the replayed records are not the live ones";
    // Stricter for sensors that send on request: the replay has to equal the live sums from
    // firstRecorded to the end, with none lost at either edge.
    if (rig->sendsOnlyWhenAsked()) {
        EXPECT_EQ(shown, std::vector<std::uint64_t>(rig->live.begin() + static_cast<std::ptrdiff_t>(firstRecorded),
                                                    rig->live.end()))
            << "exactly the records shown while recording";
    }
}

// A new family needs a rig and a row here. The name ends up in the test's name, so it has to be
// unique and made of letters and digits.
const Family kFamilies[] = {
    {"Depth", [] { return std::unique_ptr<FamilyRig>(new DepthRig); }},
    {"Altimeter", [] { return std::unique_ptr<FamilyRig>(new AltimeterRig); }},
    {"Gps", [] { return std::unique_ptr<FamilyRig>(new GpsRig); }},
    {"AltimeterMk2", [] { return std::unique_ptr<FamilyRig>(new AltimeterMk2Rig); }},
    {"AltimeterWithAttitude", [] { return std::unique_ptr<FamilyRig>(new KestrelRig); }},
    {"Bathymetric", [] { return std::unique_ptr<FamilyRig>(new BathyRig); }},
    {"Compass", [] { return std::unique_ptr<FamilyRig>(new CompassRig); }},
    {"ScanningSonar", [] { return std::unique_ptr<FamilyRig>(new ScanningSonarRig); }},
    {"Vehicle", [] { return std::unique_ptr<FamilyRig>(new VehicleRig); }},
    {"NavigationHub", [] { return std::unique_ptr<FamilyRig>(new NavigationRig); }},
};

// Names each case after its family instead of its index, so a single family can be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(SerialFamilies, FamilyRecordReplay, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace
