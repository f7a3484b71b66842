#pragma once
// The kit's magnetic field mapper as the bridge uses it. The mapper runs its
// own threads: the notifications of MapperCallback arrive on them, never on
// the caller's thread inside a call, unless a back end says otherwise.

#include "MagrelayKit/DataPacket.h"
#include "MagrelayKit/DeviceId.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace magrelay::kit {

class MAGRELAY_EXPORT MapperCallback {
public:
    virtual ~MapperCallback() = default;
    virtual void onScanResult(const std::vector<DeviceId>& devices) = 0;
    virtual void onProcessingFinished(const DeviceId& device, int resultCode) = 0;
    // The mapper's word on the logging it was asked to start.
    virtual void onLoggingStatus(const DeviceId& device, int code, int detail) = 0;
    // The mapper wants these bytes sent to the sensor over a custom channel.
    virtual void onTransmissionRequest(int channel, const uint8_t* data, std::size_t size) = 0;
    virtual void onLiveData(const std::vector<DeviceId>& devices, const std::vector<DataPacket>& packets) = 0;
};

class MAGRELAY_EXPORT FieldMapper {
public:
    virtual ~FieldMapper() = default;
    // The callback stays registered until the mapper is destroyed; no
    // notification is made once the destructor has returned.
    virtual void addCallbackHandler(MapperCallback* callback, int chain) = 0;
    virtual void scanMfmDevice(const PortInfo& port) = 0;
    virtual void scanMfmDeviceOnCustomChannel(int channel, int scanTimeMs, int flags) = 0;
    // The devices whose data the log file holds.
    virtual std::vector<DeviceId> loadInputFile(const std::string& path) = 0;
    virtual void startLogging(const DeviceId& device, const std::string& logName) = 0;
    virtual void stopLogging(const DeviceId& device) = 0;
    // Non-zero when processing started.
    virtual int startProcessing(const DeviceId& device) = 0;
    // Non-zero when the result was written into the sensor.
    virtual int writeResultToMt(const DeviceId& device) = 0;
    virtual void reset() = 0;
    // Bytes the sensor sent on a custom channel; referred to only during the call.
    virtual void transmissionReceived(int channel, const uint8_t* data, std::size_t size) = 0;
};

} // namespace magrelay::kit
