#include "FakeKit.h"

#include "FakeDeviceControl.h"
#include "FakeFieldMapper.h"

#include <algorithm>
#include <cstdio>

namespace magrelay::fake {

kit::DeviceId makeDeviceId(uint64_t id, const std::string& productCode)
{
    kit::DeviceId device;
    device.id = id;
    device.productCode = productCode;
    device.hardwareVersion = 1;
    return device;
}

std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

FakeKit::FakeKit() : m_previous(kit::installKitBackend(this)) {}

FakeKit::~FakeKit()
{
    kit::installKitBackend(m_previous);
}

std::unique_ptr<kit::FieldMapper> FakeKit::createFieldMapper()
{
    record("createFieldMapper");
    return std::make_unique<FakeFieldMapper>(*this);
}

std::unique_ptr<kit::DeviceControl> FakeKit::createDeviceControl()
{
    record("createDeviceControl");
    return std::make_unique<FakeDeviceControl>(*this);
}

void FakeKit::record(std::string name, std::vector<std::string> args)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back({std::move(name), std::move(args)});
    }
    m_changed.notify_all();
}

void FakeKit::recordReceived(const uint8_t* data, std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.insert(m_received.end(), data, data + size);
    }
    m_changed.notify_all();
}

Script FakeKit::currentScript() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return script;
}

std::vector<Call> FakeKit::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<std::string> FakeKit::callNames() const
{
    std::vector<std::string> names;
    for (const auto& call : calls())
        names.push_back(call.name);
    return names;
}

std::vector<Call> FakeKit::callsNamed(const std::string& name) const
{
    std::vector<Call> named;
    for (const auto& call : calls()) {
        if (call.name == name)
            named.push_back(call);
    }
    return named;
}

bool FakeKit::waitForCall(const std::string& name, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& call) { return call.name == name; });
    });
}

std::vector<uint8_t> FakeKit::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool FakeKit::waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_received.size() >= count; });
}

std::set<std::string> FakeKit::openPorts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openPorts;
}

std::vector<std::string> FakeKit::createdLogs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_createdLogs;
}

void FakeKit::portOpened(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openPorts.insert(name);
}

void FakeKit::portClosed(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openPorts.erase(name);
}

void FakeKit::logCreated(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_createdLogs.push_back(path);
}

void FakeKit::registerMapper(FakeFieldMapper* mapper)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    m_mappers.push_back(mapper);
}

void FakeKit::unregisterMapper(FakeFieldMapper* mapper)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    m_mappers.erase(std::remove(m_mappers.begin(), m_mappers.end(), mapper), m_mappers.end());
}

void FakeKit::registerControl(FakeDeviceControl* control)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    m_controls.push_back(control);
}

void FakeKit::unregisterControl(FakeDeviceControl* control)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    m_controls.erase(std::remove(m_controls.begin(), m_controls.end(), control), m_controls.end());
}

bool FakeKit::onNewestMapper(const std::function<void(FakeFieldMapper&)>& action)
{
    std::lock_guard<std::mutex> lock(m_registryMutex);
    if (m_mappers.empty())
        return false;
    action(*m_mappers.back());
    return true;
}

bool FakeKit::release()
{
    return onNewestMapper([](FakeFieldMapper& mapper) { mapper.releaseHeld(); });
}

bool FakeKit::emitLiveData(const std::vector<kit::DeviceId>& devices, const std::vector<kit::DataPacket>& packets)
{
    std::future<void> done;
    const bool posted = onNewestMapper([&](FakeFieldMapper& mapper) {
        done = mapper.post([&mapper, devices, packets] {
            if (mapper.callback())
                mapper.callback()->onLiveData(devices, packets);
        });
    });
    if (posted)
        done.wait();
    return posted;
}

bool FakeKit::emitTransmissionRequest(int channel, const std::vector<uint8_t>& bytes)
{
    std::future<void> done;
    const bool posted = onNewestMapper([&](FakeFieldMapper& mapper) {
        done = mapper.post([&mapper, channel, bytes] {
            if (mapper.callback())
                mapper.callback()->onTransmissionRequest(channel, bytes.data(), bytes.size());
        });
    });
    if (posted)
        done.wait();
    return posted;
}

bool FakeKit::emitDeviceLiveData(const kit::DeviceId& device, const kit::DataPacket& packet)
{
    kit::DeviceCallback* callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_registryMutex);
        if (!m_controls.empty())
            callback = m_controls.back()->callback();
    }
    if (!callback)
        return false;
    callback->onLiveData(device, packet);
    return true;
}

} // namespace magrelay::fake
