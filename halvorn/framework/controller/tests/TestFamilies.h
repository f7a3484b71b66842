#pragma once
// Device families for the controller tests, registered beside the
// framework's own: a generic sensor (compass, GPS, depth, navigation, chart),
// auxiliary-port sensors (39, 40) and a device with its own binary project
// data (52). Registration lasts for the fixture's life.

#include "framework/base/DeviceAux.h"
#include "framework/base/DeviceFactory.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/generic/DeviceGeneric.h"
#include "framework/generic/DeviceGenericNode.h"

#include <istream>
#include <ostream>
#include <string>

namespace devicestest {

class TestSensor : public gui::DeviceGeneric {
public:
    using gui::DeviceGeneric::DeviceGeneric;
    void processGenericData(const void*) override { ++records; }
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override { ++configurations; }
    void onConnectedToNode() override { selectPort(port, 9600); }
    void onPortsUpdated(QStringList ports) override
    {
        m_ports = ports;
        portUpdates++;
    }
    void setPorts(const QStringList& ports) { m_ports = ports; }

    std::string port = "<None>";
    int records = 0;
    int configurations = 0;
    int portUpdates = 0;
};

class TestSensorNode : public gui::DeviceGenericNode {
public:
    TestSensorNode(const gui::DeviceBasePtr& device, rdx::UInt16 id, std::int32_t statusCode = 15)
        : DeviceGenericNode(device, id)
    {
        m_statusCode = statusCode;
        m_dataRecordKind = 1;
    }
    void attach() override { connectDevice(); }
    void processDataRecord(const void* record) override { lastRecord = record; }
    void processConfigRecord(const void*) override {}
    const void* lastRecord = nullptr;
};

class TestAuxSensor : public TestSensor, public gui::DeviceAux {
public:
    explicit TestAuxSensor(const gui::DeviceType& type) : TestSensor(type), gui::DeviceAux({}, 0) {}
    void saveSettings(boost::property_tree::ptree& node) const override
    {
        gui::DeviceAux::saveSettings(node);
        TestSensor::saveSettings(node);
    }
    void loadSettings(const boost::property_tree::ptree& node) override
    {
        gui::DeviceAux::loadSettings(node);
        TestSensor::loadSettings(node);
    }
};

// Writes `payload` as its binary project data and reads back what it finds (up to `readLimit` bytes).
class PayloadDevice : public gui::DeviceBase {
public:
    using gui::DeviceBase::DeviceBase;
    void saveBinary(std::ostream& out) const override { out.write(payload.data(), std::streamsize(payload.size())); }
    void loadBinary(std::istream& in) override
    {
        std::string read(readLimit, '\0');
        in.read(read.data(), std::streamsize(read.size()));
        loaded = read.substr(0, std::size_t(in.gcount()));
    }
    std::string payload;
    std::string loaded;
    std::size_t readLimit = 64;
};

class RegisteredFamilies {
public:
    RegisteredFamilies()
    {
        gui::registerFrameworkFamilies();
        gui::DeviceFamily sensor;
        sensor.makeDevice = [](const gui::DeviceType& r) { return std::make_shared<TestSensor>(r); };
        sensor.makeNode = [](const gui::DeviceBasePtr& d, rdx::UInt16 id) -> gui::ClientNode* {
            return new TestSensorNode(d, id);
        };
        gui::registerDeviceFamily({24, 28, 33, 34, 58}, sensor);
        sensor.makeNode = {};
        gui::registerDeviceFamily({48}, sensor);
        gui::DeviceFamily aux;
        aux.makeDevice = [](const gui::DeviceType& r) { return std::make_shared<TestAuxSensor>(r); };
        aux.makeNode = sensor.makeNode = [](const gui::DeviceBasePtr& d, rdx::UInt16 id) -> gui::ClientNode* {
            return new TestSensorNode(d, id);
        };
        gui::registerDeviceFamily({39, 40}, aux);
        gui::DeviceFamily payload;
        payload.makeDevice = [](const gui::DeviceType& r) { return std::make_shared<PayloadDevice>(r); };
        gui::registerDeviceFamily({52}, payload);
    }
    ~RegisteredFamilies() { gui::clearDeviceFamilies(); }
    RegisteredFamilies(const RegisteredFamilies&) = delete;
    RegisteredFamilies& operator=(const RegisteredFamilies&) = delete;
};

} // namespace devicestest
