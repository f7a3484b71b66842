#pragma once
// A scripted sensor kit for the bridge's tests, the fuzz target and the demo
// host: it finds a sensor or not, gives the result codes it is told, delivers
// its notifications at once, when released or never, and records every call.
// Constructing a FakeKit installs it as the library's kit; destroying it puts
// the previous one back. Change the script only while no bridge is working.

#include "MagrelayKit/KitBackend.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace magrelay::fake {

class FakeFieldMapper;
class FakeDeviceControl;

enum class Delivery {
    Immediately,   // on the mapper's thread before the call returns
    OnAnswer,      // once the sensor's bytes came back on the custom channel
    WhenReleased,  // when the test calls release()
    Never,
};

struct SensorOnPort {
    kit::DeviceId id;
    bool vru = false;
    bool ahrs = true;
    int detectedBaudRate = 0;   // 0: the rate it was scanned with
};

struct Script {
    // Field mapper.
    std::vector<uint8_t> scanProbe;          // asked to be sent when a scan starts
    int probeChannel = 1;
    std::vector<kit::DeviceId> scanFinds;
    Delivery scanResult = Delivery::Immediately;
    bool sendsLoggingStatus = true;
    int loggingCode = 0;
    int startProcessingResult = 1;
    std::optional<kit::DeviceId> processedDevice;   // default: the one processing started for
    int processingResult = 2;
    Delivery processingFinished = Delivery::Immediately;
    int writeResult = 1;
    std::vector<kit::DeviceId> devicesInLog;

    // Device control.
    std::map<std::string, SensorOnPort> sensors;   // by port name
    int openFailures = 0;          // attempts that fail before one succeeds
    int gotoConfigFailures = 0;
    bool setOutputSucceeds = true;
    int createLogResult = 0;
    bool gotoMeasurementSucceeds = true;
    bool startRecordingSucceeds = true;
    bool stopRecordingSucceeds = true;
    bool closeLogSucceeds = true;
};

struct Call {
    std::string name;
    std::vector<std::string> args;
};

kit::DeviceId makeDeviceId(uint64_t id, const std::string& productCode = "MTi-30");
std::string hex(uint64_t value);

class FakeKit : public kit::KitBackend {
public:
    FakeKit();
    ~FakeKit() override;
    FakeKit(const FakeKit&) = delete;
    FakeKit& operator=(const FakeKit&) = delete;

    Script script;
    kit::TimeLimits limits;

    std::unique_ptr<kit::FieldMapper> createFieldMapper() override;
    std::unique_ptr<kit::DeviceControl> createDeviceControl() override;
    kit::TimeLimits timeLimits() const override { return limits; }

    std::vector<Call> calls() const;
    std::vector<std::string> callNames() const;
    std::vector<Call> callsNamed(const std::string& name) const;
    bool waitForCall(const std::string& name, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // Every byte handed to transmissionReceived, in order.
    std::vector<uint8_t> received() const;
    bool waitForReceived(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    std::set<std::string> openPorts() const;
    std::vector<std::string> createdLogs() const;

    // Notifications of the newest mapper, made on its thread; false when there is none.
    bool release();
    bool emitLiveData(const std::vector<kit::DeviceId>& devices, const std::vector<kit::DataPacket>& packets);
    bool emitTransmissionRequest(int channel, const std::vector<uint8_t>& bytes);
    // Live data of the newest device control, on the calling thread.
    bool emitDeviceLiveData(const kit::DeviceId& device, const kit::DataPacket& packet);

private:
    friend class FakeFieldMapper;
    friend class FakeDeviceControl;
    void record(std::string name, std::vector<std::string> args = {});
    void recordReceived(const uint8_t* data, std::size_t size);
    Script currentScript() const;
    void portOpened(const std::string& name);
    void portClosed(const std::string& name);
    void logCreated(const std::string& path);
    void registerMapper(FakeFieldMapper* mapper);
    void unregisterMapper(FakeFieldMapper* mapper);
    void registerControl(FakeDeviceControl* control);
    void unregisterControl(FakeDeviceControl* control);
    bool onNewestMapper(const std::function<void(FakeFieldMapper&)>& action);

    kit::KitBackend* m_previous;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Call> m_calls;
    std::vector<uint8_t> m_received;
    std::set<std::string> m_openPorts;
    std::vector<std::string> m_createdLogs;
    std::mutex m_registryMutex;   // taken before m_mutex, never the other way
    std::vector<FakeFieldMapper*> m_mappers;
    std::vector<FakeDeviceControl*> m_controls;
};

} // namespace magrelay::fake
