#include "AbsentKit.h"

namespace magrelay::kit {

namespace {

class AbsentFieldMapper : public FieldMapper {
public:
    void addCallbackHandler(MapperCallback* callback, int) override { m_callback = callback; }
    void scanMfmDevice(const PortInfo&) override { reportNothingFound(); }
    void scanMfmDeviceOnCustomChannel(int, int, int) override { reportNothingFound(); }
    std::vector<DeviceId> loadInputFile(const std::string&) override { return {}; }
    void startLogging(const DeviceId&, const std::string&) override {}
    void stopLogging(const DeviceId&) override {}
    int startProcessing(const DeviceId&) override { return 0; }
    int writeResultToMt(const DeviceId&) override { return 0; }
    void reset() override {}
    void transmissionReceived(int, const uint8_t*, std::size_t) override {}

private:
    void reportNothingFound()
    {
        if (m_callback)
            m_callback->onScanResult({});
    }
    MapperCallback* m_callback = nullptr;
};

class AbsentDeviceControl : public DeviceControl {
public:
    void addCallbackHandler(DeviceCallback*, int) override {}
    std::optional<PortInfo> scanPort(const PortInfo&, int, int, int) override { return std::nullopt; }
    bool openPort(const std::string&, int, int, int) override { return false; }
    void closePort(const std::string&) override {}
    std::optional<DeviceId> device(const DeviceId&) override { return std::nullopt; }
    bool isVru(const DeviceId&) const override { return false; }
    bool isAhrs(const DeviceId&) const override { return false; }
    bool gotoConfig(const DeviceId&) override { return false; }
    bool gotoMeasurement(const DeviceId&) override { return false; }
    bool setOutputConfiguration(const DeviceId&, const std::vector<OutputEntry>&) override { return false; }
    int createLogFile(const DeviceId&, const std::string&) override { return 1; }
    bool closeLogFile(const DeviceId&) override { return false; }
    bool isRecording(const DeviceId&) override { return false; }
    bool startRecording(const DeviceId&) override { return false; }
    bool stopRecording(const DeviceId&) override { return false; }
};

} // namespace

std::unique_ptr<FieldMapper> AbsentKit::createFieldMapper() { return std::make_unique<AbsentFieldMapper>(); }
std::unique_ptr<DeviceControl> AbsentKit::createDeviceControl() { return std::make_unique<AbsentDeviceControl>(); }

} // namespace magrelay::kit
