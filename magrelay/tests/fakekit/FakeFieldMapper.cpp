#include "FakeFieldMapper.h"

namespace magrelay::fake {

FakeFieldMapper::FakeFieldMapper(FakeKit& kit) : m_kit(kit)
{
    m_kit.registerMapper(this);
}

FakeFieldMapper::~FakeFieldMapper()
{
    m_kit.unregisterMapper(this);
}

void FakeFieldMapper::addCallbackHandler(kit::MapperCallback* callback, int chain)
{
    m_kit.record("mapper.addCallbackHandler", {std::to_string(chain)});
    m_callback = callback;
}

void FakeFieldMapper::deliver(Delivery when, std::function<void()> notification)
{
    switch (when) {
    case Delivery::Immediately:
        m_thread.postAndWait(std::move(notification));
        break;
    case Delivery::OnAnswer: {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_onAnswer.push_back(std::move(notification));
        break;
    }
    case Delivery::WhenReleased: {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.push_back(std::move(notification));
        break;
    }
    case Delivery::Never:
        break;
    }
}

void FakeFieldMapper::startScan()
{
    const Script script = m_kit.currentScript();
    auto result = [this, found = script.scanFinds] { m_callback->onScanResult(found); };
    // Waiting for the answer before the probe goes out, which the answer may overtake.
    if (script.scanResult == Delivery::OnAnswer)
        deliver(Delivery::OnAnswer, result);
    if (!script.scanProbe.empty()) {
        m_thread.postAndWait([this, script] {
            m_callback->onTransmissionRequest(script.probeChannel, script.scanProbe.data(), script.scanProbe.size());
        });
    }
    if (script.scanResult != Delivery::OnAnswer)
        deliver(script.scanResult, result);
}

void FakeFieldMapper::scanMfmDevice(const kit::PortInfo& port)
{
    m_kit.record("mapper.scanMfmDevice", {port.portName, std::to_string(port.baudRate), std::to_string(port.linkFlags)});
    startScan();
}

void FakeFieldMapper::scanMfmDeviceOnCustomChannel(int channel, int scanTimeMs, int flags)
{
    m_kit.record("mapper.scanMfmDeviceOnCustomChannel",
                 {std::to_string(channel), std::to_string(scanTimeMs), std::to_string(flags)});
    startScan();
}

std::vector<kit::DeviceId> FakeFieldMapper::loadInputFile(const std::string& path)
{
    m_kit.record("mapper.loadInputFile", {path});
    return m_kit.currentScript().devicesInLog;
}

void FakeFieldMapper::startLogging(const kit::DeviceId& device, const std::string& logName)
{
    m_kit.record("mapper.startLogging", {hex(device.id), logName});
    const Script script = m_kit.currentScript();
    if (script.sendsLoggingStatus)
        deliver(Delivery::Immediately,
                [this, device, code = script.loggingCode] { m_callback->onLoggingStatus(device, code, 0); });
}

void FakeFieldMapper::stopLogging(const kit::DeviceId& device)
{
    m_kit.record("mapper.stopLogging", {hex(device.id)});
}

int FakeFieldMapper::startProcessing(const kit::DeviceId& device)
{
    m_kit.record("mapper.startProcessing", {hex(device.id)});
    const Script script = m_kit.currentScript();
    if (script.startProcessingResult != 0) {
        deliver(script.processingFinished,
                [this, finished = script.processedDevice.value_or(device), code = script.processingResult] {
                    m_callback->onProcessingFinished(finished, code);
                });
    }
    return script.startProcessingResult;
}

int FakeFieldMapper::writeResultToMt(const kit::DeviceId& device)
{
    m_kit.record("mapper.writeResultToMt", {hex(device.id)});
    return m_kit.currentScript().writeResult;
}

void FakeFieldMapper::reset()
{
    m_kit.record("mapper.reset");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held.clear();
    m_onAnswer.clear();
}

void FakeFieldMapper::transmissionReceived(int channel, const uint8_t* data, std::size_t size)
{
    m_kit.record("mapper.transmissionReceived", {std::to_string(channel), std::to_string(size)});
    m_kit.recordReceived(data, size);
    std::vector<std::function<void()>> answered;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        answered.swap(m_onAnswer);
    }
    for (auto& notification : answered)
        m_thread.post(std::move(notification));
}

void FakeFieldMapper::releaseHeld()
{
    std::vector<std::function<void()>> held;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        held.swap(m_held);
    }
    for (auto& notification : held)
        m_thread.post(std::move(notification));
}

} // namespace magrelay::fake
