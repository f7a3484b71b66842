#include "FakeDeviceControl.h"

#include <fstream>

namespace magrelay::fake {

FakeDeviceControl::FakeDeviceControl(FakeKit& kit) : m_kit(kit)
{
    const Script script = m_kit.currentScript();
    m_openFailuresLeft = script.openFailures;
    m_gotoConfigFailuresLeft = script.gotoConfigFailures;
    m_kit.registerControl(this);
}

FakeDeviceControl::~FakeDeviceControl()
{
    m_kit.unregisterControl(this);
}

void FakeDeviceControl::addCallbackHandler(kit::DeviceCallback* callback, int chain)
{
    m_kit.record("control.addCallbackHandler", {std::to_string(chain)});
    m_callback = callback;
}

std::optional<kit::PortInfo> FakeDeviceControl::scanPort(const kit::PortInfo& port, int baudRate,
                                                         int singleScanTimeoutMs, int detectRs485)
{
    m_kit.record("control.scanPort", {port.portName, std::to_string(port.baudRate), std::to_string(port.linkFlags),
                                      std::to_string(baudRate), std::to_string(singleScanTimeoutMs),
                                      std::to_string(detectRs485)});
    const Script script = m_kit.currentScript();
    const auto found = script.sensors.find(port.portName);
    if (found == script.sensors.end())
        return std::nullopt;
    kit::PortInfo filled = port;
    filled.deviceId = found->second.id;
    if (found->second.detectedBaudRate != 0)
        filled.baudRate = found->second.detectedBaudRate;
    return filled;
}

bool FakeDeviceControl::openPort(const std::string& portName, int baudRate, int timeout, int detectRs485)
{
    m_kit.record("control.openPort", {portName, std::to_string(baudRate)});
    // A negative count fails every attempt.
    if (m_openFailuresLeft != 0) {
        if (m_openFailuresLeft > 0)
            --m_openFailuresLeft;
        return false;
    }
    if (m_kit.currentScript().sensors.count(portName) == 0)
        return false;
    m_kit.portOpened(portName);
    m_lastOpened = portName;
    return true;
}

void FakeDeviceControl::closePort(const std::string& portName)
{
    m_kit.record("control.closePort", {portName});
    m_kit.portClosed(portName);
    m_recording = false;
}

std::optional<SensorOnPort> FakeDeviceControl::sensorWithId(const kit::DeviceId& id) const
{
    for (const auto& [name, sensor] : m_kit.currentScript().sensors) {
        if (sensor.id == id)
            return sensor;
    }
    return std::nullopt;
}

std::optional<kit::DeviceId> FakeDeviceControl::device(const kit::DeviceId& id)
{
    m_kit.record("control.device", {hex(id.id)});
    const Script script = m_kit.currentScript();
    const std::set<std::string> open = m_kit.openPorts();
    if (id.empty()) {
        const auto found = script.sensors.find(m_lastOpened);
        if (found == script.sensors.end() || open.count(m_lastOpened) == 0 || found->second.id.empty())
            return std::nullopt;
        return found->second.id;
    }
    for (const auto& [name, sensor] : script.sensors) {
        if (sensor.id == id && open.count(name) != 0)
            return sensor.id;
    }
    return std::nullopt;
}

bool FakeDeviceControl::isVru(const kit::DeviceId& id) const
{
    const auto sensor = sensorWithId(id);
    return sensor && sensor->vru;
}

bool FakeDeviceControl::isAhrs(const kit::DeviceId& id) const
{
    const auto sensor = sensorWithId(id);
    return sensor && sensor->ahrs;
}

bool FakeDeviceControl::gotoConfig(const kit::DeviceId& device)
{
    m_kit.record("control.gotoConfig", {hex(device.id)});
    if (m_gotoConfigFailuresLeft != 0) {
        if (m_gotoConfigFailuresLeft > 0)
            --m_gotoConfigFailuresLeft;
        return false;
    }
    return true;
}

bool FakeDeviceControl::gotoMeasurement(const kit::DeviceId& device)
{
    m_kit.record("control.gotoMeasurement", {hex(device.id)});
    return m_kit.currentScript().gotoMeasurementSucceeds;
}

bool FakeDeviceControl::setOutputConfiguration(const kit::DeviceId& device, const std::vector<kit::OutputEntry>& entries)
{
    std::vector<std::string> args{hex(device.id)};
    for (const auto& entry : entries)
        args.push_back(hex(entry.dataIdentifier) + "@" + std::to_string(entry.frequency));
    m_kit.record("control.setOutputConfiguration", args);
    return m_kit.currentScript().setOutputSucceeds;
}

int FakeDeviceControl::createLogFile(const kit::DeviceId& device, const std::string& path)
{
    m_kit.record("control.createLogFile", {hex(device.id), path});
    const int result = m_kit.currentScript().createLogResult;
    if (result == 0) {
        std::ofstream log(path, std::ios::binary | std::ios::trunc);
        log << "fake log";
        m_kit.logCreated(path);
    }
    return result;
}

bool FakeDeviceControl::closeLogFile(const kit::DeviceId& device)
{
    m_kit.record("control.closeLogFile", {hex(device.id)});
    return m_kit.currentScript().closeLogSucceeds;
}

bool FakeDeviceControl::isRecording(const kit::DeviceId& device)
{
    m_kit.record("control.isRecording", {hex(device.id)});
    return m_recording;
}

bool FakeDeviceControl::startRecording(const kit::DeviceId& device)
{
    m_kit.record("control.startRecording", {hex(device.id)});
    m_recording = m_kit.currentScript().startRecordingSucceeds;
    return m_recording;
}

bool FakeDeviceControl::stopRecording(const kit::DeviceId& device)
{
    m_kit.record("control.stopRecording", {hex(device.id)});
    const bool stopped = m_kit.currentScript().stopRecordingSucceeds;
    if (stopped)
        m_recording = false;
    return stopped;
}

} // namespace magrelay::fake
