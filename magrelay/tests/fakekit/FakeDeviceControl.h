#pragma once
#include "FakeKit.h"

namespace magrelay::fake {

class FakeDeviceControl : public kit::DeviceControl {
public:
    explicit FakeDeviceControl(FakeKit& kit);
    ~FakeDeviceControl() override;

    void addCallbackHandler(kit::DeviceCallback* callback, int chain) override;
    std::optional<kit::PortInfo> scanPort(const kit::PortInfo& port, int baudRate, int singleScanTimeoutMs,
                                          int detectRs485) override;
    bool openPort(const std::string& portName, int baudRate, int timeout, int detectRs485) override;
    void closePort(const std::string& portName) override;
    std::optional<kit::DeviceId> device(const kit::DeviceId& id) override;
    bool isVru(const kit::DeviceId& id) const override;
    bool isAhrs(const kit::DeviceId& id) const override;
    bool gotoConfig(const kit::DeviceId& device) override;
    bool gotoMeasurement(const kit::DeviceId& device) override;
    bool setOutputConfiguration(const kit::DeviceId& device, const std::vector<kit::OutputEntry>& entries) override;
    int createLogFile(const kit::DeviceId& device, const std::string& path) override;
    bool closeLogFile(const kit::DeviceId& device) override;
    bool isRecording(const kit::DeviceId& device) override;
    bool startRecording(const kit::DeviceId& device) override;
    bool stopRecording(const kit::DeviceId& device) override;

    kit::DeviceCallback* callback() const { return m_callback; }

private:
    std::optional<SensorOnPort> sensorWithId(const kit::DeviceId& id) const;

    FakeKit& m_kit;
    kit::DeviceCallback* m_callback = nullptr;
    // The bridge calls the control from one thread at a time.
    int m_openFailuresLeft;
    int m_gotoConfigFailuresLeft;
    std::string m_lastOpened;
    bool m_recording = false;
};

} // namespace magrelay::fake
