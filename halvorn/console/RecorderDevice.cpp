/*
 * Refuses every parameter and property call with a status word and passes each message to an
 * optional tap, which setMessageTap replaces under the mutex that onMessage holds while calling
 * it.
 */
#include "console/RecorderDevice.h"

#include "console/StatusWords.h"

namespace console {

uint32_t RecorderDevice::setParam(uint32_t, uint32_t, const void*) { return status::UnknownParameter; }
uint32_t RecorderDevice::getParam(uint32_t, uint32_t, void*) { return status::UnknownParameter; }
uint32_t RecorderDevice::setProperty(uint32_t, uint32_t, const void*) { return status::UnknownProperty; }
uint32_t RecorderDevice::getProperty(uint32_t, uint32_t, void*) { return status::UnknownProperty; }

void RecorderDevice::onMessage(uint32_t node, uint32_t type, int32_t length, const uint8_t* data)
{
    std::lock_guard<std::mutex> lock(m_tapMutex);
    // A tap must not call setMessageTap: m_tapMutex is held here and is not recursive.
    if (m_tap)
        m_tap(node, type, length, data);
}

void RecorderDevice::setMessageTap(MessageTap tap)
{
    std::lock_guard<std::mutex> lock(m_tapMutex);
    m_tap = std::move(tap);
}

} // namespace console
