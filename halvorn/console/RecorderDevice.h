#pragma once
// Base of the two permanent recorders (console/recorders): the log-set
// recorder at node 242 and the .ecd recorder at node 243. It lets
// diagnostics and tests watch every message the router hands a recorder.

#include "console/CommonDevice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace console {

class RecorderDevice : public CommonDevice {
public:
    // (sender node, type, length, data), called under the tap's own lock.
    using MessageTap = std::function<void(uint32_t node, uint32_t type, int32_t length, const uint8_t* data)>;

    RecorderDevice(uint32_t deviceId, int32_t deviceType) : CommonDevice(deviceId, deviceType, 0) {}

    void process() override {}
    // How long until a running replay's next record falls due (worker thread);
    // empty while nothing replays or the replay holds.
    virtual std::optional<std::chrono::milliseconds> replayStepIn() const { return std::nullopt; }
    uint32_t setParam(uint32_t, uint32_t, const void*) override;
    uint32_t getParam(uint32_t, uint32_t, void*) override;
    uint32_t setProperty(uint32_t, uint32_t, const void*) override;
    uint32_t getProperty(uint32_t, uint32_t, void*) override;
    // Hands the message to the tap; the recorders record it after that.
    void onMessage(uint32_t node, uint32_t type, int32_t length, const uint8_t* data) override;

    void setMessageTap(MessageTap tap);

    // Sonar images written since the last recording started (the log-set
    // recorder knows them once its files are closed).
    uint64_t imagesRecorded() const { return m_imagesRecorded.load(); }

protected:
    void restartImageCount() { m_imagesRecorded = 0; }
    void countRecordedImage() { ++m_imagesRecorded; }
    void addRecordedImages(uint64_t images) { m_imagesRecorded += images; }

private:
    std::atomic<uint64_t> m_imagesRecorded { 0 };
    std::mutex m_tapMutex;
    MessageTap m_tap;
};

} // namespace console
