#include "serial/FtdiDevInterface.h"

#include "serial/LumoraR140.h"
#include "serial/ZephalLumora.h"

#include "rdx/IosThread.h"

#include "logger/Log.h"

namespace rdx {

std::unique_ptr<SerialSonar> makeSerialSonarOfModel(uint8_t model, SerialSonar::MessageCallback callback,
                                                    std::function<int64_t()> clock)
{
    if (model == LumoraR140::Model)
        return std::make_unique<LumoraR140>(std::move(callback), nullptr, std::move(clock));
    if (model == ZephalLumora::Model)
        return std::make_unique<ZephalLumora>(std::move(callback), nullptr, std::move(clock));
    return nullptr;
}

FtdiDevInterface::FtdiDevInterface(DeviceFactory factory, std::shared_ptr<IUsbAdapterLibrary> adapters)
    : m_factory(factory ? std::move(factory) : DeviceFactory([](uint8_t model, ReceiveCallback callback) { return makeSerialSonarOfModel(model, std::move(callback)); })), m_adapters(std::move(adapters)), m_worker(std::make_unique<IosThread>())
{
}

FtdiDevInterface::~FtdiDevInterface()
{
    m_worker.reset();   // a switch still queued is dropped
    std::shared_ptr<SerialSonar> device;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        device = std::move(m_device);
    }
    device.reset();   // closes its line, with the lock let go of
}

void FtdiDevInterface::setReceiveCallback(ReceiveCallback callback)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_callbackMutex);
    m_receiveCallback = std::move(callback);
}

FtdiDevInterface::ReceiveCallback FtdiDevInterface::receiveCallback()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_callbackMutex);
    return m_receiveCallback;
}

bool FtdiDevInterface::configure(const std::string& portName, int32_t portNumber, bool flag)
{
    // A line connected on another port is closed first, with the lock let
    // go of, so that the open below never closes it under the lock.
    std::shared_ptr<SerialSonar> stale;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (m_device && portNumber != 0 && m_device->portNumber() != portNumber && m_device->connected())
            stale = m_device;
    }
    if (stale)
        stale->closePort();
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (!m_device) {
        try {
            m_device = std::make_unique<SerialSonar>(
                [this](uint32_t id, const uint8_t* data, uint32_t count) { onDeviceData(id, data, count); },
                m_adapters);
            m_plainDevice = true;
        } catch (const std::exception& e) {
            SYS_LOG(error) << "Serial sonar on " << portName << " not created: " << e.what();
            return false;
        }
    }
    if (m_device->deviceName() == portName && m_device->portNumber() == portNumber && m_device->connected())
        return true;
    return m_device->openByEntry({portName, portNumber}, portNumber, flag);
}

bool FtdiDevInterface::open(bool negotiate, bool fullDuplex, uint32_t baud, const std::string& portName,
                            int32_t portNumber)
{
    if (!configure(portName, portNumber, fullDuplex))
        return false;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (!m_device)
        return false;
    return m_device->open(negotiate, fullDuplex, baud, {portName, portNumber}, portNumber);
}

void FtdiDevInterface::close()
{
    std::shared_ptr<SerialSonar> device;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        device = m_device;
    }
    if (device)
        device->closePort();
}

int32_t FtdiDevInterface::portNumber() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_device ? m_device->portNumber() : 0;
}

void FtdiDevInterface::send(const uint8_t* message, uint32_t length)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (m_device)
        m_device->sendMessage(message, length);
}

void FtdiDevInterface::reset()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (m_device)
        m_device->reset();
}

// From a periodic job: a line busy opening or switching is checked next time.
void FtdiDevInterface::checkTimeouts()
{
    std::unique_lock<lmr::OrderedMutex> lock(m_mutex, std::try_to_lock);
    if (lock.owns_lock() && m_device)
        m_device->checkTimeouts();
}

bool FtdiDevInterface::hasDevice() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_device != nullptr;
}

void FtdiDevInterface::onDeviceData(uint32_t, const uint8_t* data, uint32_t count)
{
    if (!data || count <= ModelOffset)
        return;
    if (m_identified.exchange(true))
        return;
    const uint8_t model = data[ModelOffset];
    m_worker->post([this, model] { switchModel(model); });
}

void FtdiDevInterface::switchModel(uint8_t model)
{
    // The plain device is taken out and its line closed with the lock let go
    // of; meanwhile the line has no device and sends go nowhere. The kind
    // for the model then opens the same line, unless a configuration made a
    // new plain device in between, which is examined again.
    std::shared_ptr<SerialSonar> old;
    std::string name;
    int32_t port = 0;
    bool negotiate = false;
    bool fullDuplex = false;
    uint32_t baud = 0;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (!m_device || !m_plainDevice) {
            ++m_switches;
            return;
        }
        name = m_device->deviceName();
        port = m_device->portNumber();
        negotiate = m_device->negotiate();
        fullDuplex = m_device->fullDuplex();
        baud = m_device->baudRate();
        old = std::move(m_device);
        m_plainDevice = false;
    }
    old->closePort();
    old.reset();
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (m_device) {
            m_identified = false;
        } else {
            m_device = m_factory ? m_factory(model, receiveCallback()) : nullptr;
            if (!m_device) {
                // No kind for this model: the next plain device is examined again.
                SYS_LOG(warning) << "Serial sonar of model " << int(model) << " on COM" << port << " is not supported";
                m_identified = false;
            } else {
                const bool started = m_device->openByEntry({name, port}, port, fullDuplex) &&
                                     m_device->open(negotiate, fullDuplex, baud, {name, port}, port);
                m_identified = started;
            }
        }
    }
    ++m_switches;
}

} // namespace rdx
