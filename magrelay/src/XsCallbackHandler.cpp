/*
 * Turns the mapper's notifications into flags and codes for the bridge's worker to read, and
 * passes two kinds straight on to the host. A scan result picks the first device found; later
 * results, logging codes and live data count only if they concern it. Each finished flag is set
 * last, so a reader that sees it also finds the data it announces.
 */
#include "XsCallbackHandler.h"

#include "OrientationRecord.h"

#include <algorithm>
#include <climits>

namespace magrelay {

void XsCallbackHandler::clearForRun()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_selected = kit::DeviceId{};
        m_liveDataCalls = 0;
    }
    m_resultCode = NoResult;
    m_loggingCode = 0;
    m_deviceFound = false;
    m_processingFinished = false;
    m_scanFinished = false;
}

kit::DeviceId XsCallbackHandler::selectedDevice() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_selected;
}

void XsCallbackHandler::onScanResult(const std::vector<kit::DeviceId>& devices)
{
    if (!devices.empty()) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_selected = devices.front();
        }
        m_deviceFound.exchange(true);
    }
    m_scanFinished.exchange(true);
}

void XsCallbackHandler::onProcessingFinished(const kit::DeviceId& device, int resultCode)
{
    if (device.id == selectedDevice().id)
        m_resultCode = resultCode;
    // A result for another device still ends the wait but leaves the code as it was, 4 after
    // clearForRun.
    m_processingFinished.exchange(true);
}

void XsCallbackHandler::onLoggingStatus(const kit::DeviceId& device, int code, int)
{
    if (device.id == selectedDevice().id)
        m_loggingCode = code;
}

void XsCallbackHandler::onTransmissionRequest(int channel, const uint8_t* data, std::size_t size)
{
    if (!m_host || channel != RelayChannel || !data || size == 0 || size > UINT_MAX)
        return;
    m_host->sendDataToDevice(data, static_cast<unsigned int>(size));
}

void XsCallbackHandler::onLiveData(const std::vector<kit::DeviceId>& devices, const std::vector<kit::DataPacket>& packets)
{
    if (!m_host)
        return;
    kit::DeviceId selected;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_selected.empty() || std::find(devices.begin(), devices.end(), m_selected) == devices.end())
            return;
        // Calls 1 to 5 return here; the 6th makes the counter 6, passes and resets it, so the 12th
        // is next. Calls without the selected device were turned away above and don't count.
        if (++m_liveDataCalls <= LiveDataSkipped)
            return;
        m_liveDataCalls = 0;
        selected = m_selected;
    }
    deliverOrientations(*m_host, selected.number(), packets);
}

} // namespace magrelay
