#pragma once
// The field mapper's notifications on the relayed path. They arrive on the
// mapper's threads and are read by the bridge's worker; bytes the mapper
// wants sent on channel 1 go to the host, and one live data notification in
// six reaches it.

#include "Magrelay/IMfmXsens.h"
#include "MagrelayKit/FieldMapper.h"

#include <atomic>
#include <mutex>

namespace magrelay {

class XsCallbackHandler : public kit::MapperCallback {
public:
    static constexpr int RelayChannel = 1;

    explicit XsCallbackHandler(IMfmXsens* host) : m_host(host) {}

    IMfmXsens* host() const { return m_host; }
    // Forgets the notifications of an earlier run.
    void clearForRun();
    bool scanFinished() const { return m_scanFinished.load(); }
    bool deviceFound() const { return m_deviceFound.load(); }
    bool processingFinished() const { return m_processingFinished.load(); }
    int resultCode() const { return m_resultCode.load(); }
    int loggingCode() const { return m_loggingCode.load(); }
    kit::DeviceId selectedDevice() const;

    void onScanResult(const std::vector<kit::DeviceId>& devices) override;
    void onProcessingFinished(const kit::DeviceId& device, int resultCode) override;
    void onLoggingStatus(const kit::DeviceId& device, int code, int detail) override;
    void onTransmissionRequest(int channel, const uint8_t* data, std::size_t size) override;
    void onLiveData(const std::vector<kit::DeviceId>& devices, const std::vector<kit::DataPacket>& packets) override;

private:
    static constexpr int NoResult = 4;
    // Live data notifications passed over between two that reach the host.
    static constexpr int LiveDataSkipped = 5;

    IMfmXsens* const m_host;
    mutable std::mutex m_mutex;   // the selected device and the live data counter
    kit::DeviceId m_selected;
    int m_liveDataCalls = 0;
    std::atomic<int> m_resultCode{NoResult};
    std::atomic<int> m_loggingCode{0};
    std::atomic<bool> m_deviceFound{false};
    std::atomic<bool> m_processingFinished{false};
    std::atomic<bool> m_scanFinished{false};
};

} // namespace magrelay
