#pragma once
// The field mapper's notifications on the direct path. They arrive on the
// mapper's threads; writeResultsToSensor waits for them with a time limit.

#include "Magrelay/IMfmXsens.h"
#include "MagrelayKit/FieldMapper.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace magrelay {

class CallbackHandler : public kit::MapperCallback {
public:
    explicit CallbackHandler(IMfmXsens* host) : m_host(host) {}

    // Forgets every notification, so that a processing waits for its own.
    void clearForRun();
    bool waitScanFinished(std::chrono::milliseconds limit);
    bool waitProcessingFinished(std::chrono::milliseconds limit);
    bool deviceFound() const;
    int resultCode() const;
    void selectDevice(const kit::DeviceId& device);

    void onScanResult(const std::vector<kit::DeviceId>& devices) override;
    void onProcessingFinished(const kit::DeviceId& device, int resultCode) override;
    void onLoggingStatus(const kit::DeviceId&, int, int) override {}
    void onTransmissionRequest(int, const uint8_t*, std::size_t) override {}
    void onLiveData(const std::vector<kit::DeviceId>& devices, const std::vector<kit::DataPacket>& packets) override;

private:
    static constexpr int NoResult = 4;

    IMfmXsens* const m_host;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    kit::DeviceId m_selected;
    int m_resultCode = NoResult;
    bool m_deviceFound = false;
    bool m_processingFinished = false;
    bool m_scanFinished = false;
};

} // namespace magrelay
