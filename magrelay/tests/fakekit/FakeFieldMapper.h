#pragma once
#include "FakeKit.h"
#include "FakeMapperThread.h"

namespace magrelay::fake {

class FakeFieldMapper : public kit::FieldMapper {
public:
    explicit FakeFieldMapper(FakeKit& kit);
    ~FakeFieldMapper() override;

    void addCallbackHandler(kit::MapperCallback* callback, int chain) override;
    void scanMfmDevice(const kit::PortInfo& port) override;
    void scanMfmDeviceOnCustomChannel(int channel, int scanTimeMs, int flags) override;
    std::vector<kit::DeviceId> loadInputFile(const std::string& path) override;
    void startLogging(const kit::DeviceId& device, const std::string& logName) override;
    void stopLogging(const kit::DeviceId& device) override;
    int startProcessing(const kit::DeviceId& device) override;
    int writeResultToMt(const kit::DeviceId& device) override;
    void reset() override;
    void transmissionReceived(int channel, const uint8_t* data, std::size_t size) override;

    // For FakeKit: notifications made on the mapper's thread.
    std::future<void> post(std::function<void()> task) { return m_thread.post(std::move(task)); }
    void releaseHeld();
    kit::MapperCallback* callback() const { return m_callback; }

private:
    void deliver(Delivery when, std::function<void()> notification);
    void startScan();

    FakeKit& m_kit;
    kit::MapperCallback* m_callback = nullptr;
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_held;
    std::vector<std::function<void()>> m_onAnswer;
    FakeMapperThread m_thread;   // last: its thread ends before the rest goes
};

} // namespace magrelay::fake
