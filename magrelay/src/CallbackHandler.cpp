#include "CallbackHandler.h"

#include "OrientationRecord.h"

#include <algorithm>

namespace magrelay {

void CallbackHandler::clearForRun()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resultCode = NoResult;
    m_deviceFound = false;
    m_processingFinished = false;
    m_scanFinished = false;
}

bool CallbackHandler::waitScanFinished(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_scanFinished; });
}

bool CallbackHandler::waitProcessingFinished(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_processingFinished; });
}

bool CallbackHandler::deviceFound() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deviceFound;
}

int CallbackHandler::resultCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_resultCode;
}

void CallbackHandler::selectDevice(const kit::DeviceId& device)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_selected = device;
}

void CallbackHandler::onScanResult(const std::vector<kit::DeviceId>& devices)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!devices.empty()) {
            m_selected = devices.front();
            m_deviceFound = true;
        }
        m_scanFinished = true;
    }
    m_changed.notify_all();
}

void CallbackHandler::onProcessingFinished(const kit::DeviceId& device, int resultCode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (device.id == m_selected.id)
            m_resultCode = resultCode;
        m_processingFinished = true;
    }
    m_changed.notify_all();
}

void CallbackHandler::onLiveData(const std::vector<kit::DeviceId>& devices, const std::vector<kit::DataPacket>& packets)
{
    if (!m_host)
        return;
    kit::DeviceId selected;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        selected = m_selected;
    }
    if (std::find(devices.begin(), devices.end(), selected) == devices.end())
        return;
    deliverOrientations(*m_host, selected.number(), packets);
}

} // namespace magrelay
