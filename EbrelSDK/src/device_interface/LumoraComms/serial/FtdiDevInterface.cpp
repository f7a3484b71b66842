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
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    m_device.reset();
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
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (m_device)
        m_device->closePort();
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
    std::unique_ptr<SerialSonar> old;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (!m_device || !m_plainDevice) {
            ++m_switches;
            return;
        }
        const std::string name = m_device->deviceName();
        const int32_t port = m_device->portNumber();
        const bool negotiate = m_device->negotiate();
        const bool fullDuplex = m_device->fullDuplex();
        const uint32_t baud = m_device->baudRate();
        old = std::move(m_device);
        old->closePort();
        m_plainDevice = false;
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
    old.reset();
    ++m_switches;
}

} // namespace rdx
