#pragma once
// The kit's device API as the direct path uses it: ports, the device on an
// open port, and its modes, outputs and recording. Live data arrive through
// DeviceCallback on the kit's threads.

#include "MagrelayKit/DataPacket.h"
#include "MagrelayKit/DeviceId.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace magrelay::kit {

struct OutputEntry {
    uint16_t dataIdentifier = 0;
    uint16_t frequency = 0;
    bool operator==(const OutputEntry& other) const
    {
        return dataIdentifier == other.dataIdentifier && frequency == other.frequency;
    }
};

class MAGRELAY_EXPORT DeviceCallback {
public:
    virtual ~DeviceCallback() = default;
    virtual void onLiveData(const DeviceId& device, const DataPacket& packet) = 0;
};

class MAGRELAY_EXPORT DeviceControl {
public:
    virtual ~DeviceControl() = default;
    virtual void addCallbackHandler(DeviceCallback* callback, int chain) = 0;

    // The port information of a sensor found on the port, none when none answered.
    virtual std::optional<PortInfo> scanPort(const PortInfo& port, int baudRate, int singleScanTimeoutMs,
                                             int detectRs485) = 0;
    virtual bool openPort(const std::string& portName, int baudRate, int timeout, int detectRs485) = 0;
    virtual void closePort(const std::string& portName) = 0;
    // The device with this id on an open port; an empty id asks for the device
    // of a port opened without a scan.
    virtual std::optional<DeviceId> device(const DeviceId& id) = 0;

    virtual bool isVru(const DeviceId& id) const = 0;
    virtual bool isAhrs(const DeviceId& id) const = 0;

    virtual bool gotoConfig(const DeviceId& device) = 0;
    virtual bool gotoMeasurement(const DeviceId& device) = 0;
    virtual bool setOutputConfiguration(const DeviceId& device, const std::vector<OutputEntry>& entries) = 0;
    // 0 when the log file was created.
    virtual int createLogFile(const DeviceId& device, const std::string& path) = 0;
    virtual bool closeLogFile(const DeviceId& device) = 0;
    virtual bool isRecording(const DeviceId& device) = 0;
    virtual bool startRecording(const DeviceId& device) = 0;
    virtual bool stopRecording(const DeviceId& device) = 0;
};

} // namespace magrelay::kit
