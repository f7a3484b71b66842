/*
 * Forwards each call of the programming thread to the real device, keeping no state beyond the
 * device reference, so the programmer depends on the interface alone and can run against a
 * substitute.
 */
#include "firmware/FlashProgrammingPeer.h"

#include "device/LmrDevice.h"

namespace lmr {

int32_t DeviceFlashPeer::deviceState() const { return m_device.deviceState(); }
int32_t DeviceFlashPeer::modelCode() const { return m_device.modelCode(); }
// The link kind alone decides this: on any link but Ethernet, a block is confirmed by its
// acknowledgment without comparing the data.
bool DeviceFlashPeer::readBackWanted() const { return m_device.linkKind() == LinkKind::Ethernet; }
void DeviceFlashPeer::send(const uint8_t* message, uint32_t length, uint8_t destination)
{
    m_device.Send(message, length, destination);
}
void DeviceFlashPeer::requestDiagnosticInfo() { m_device.RequestDiagnosticInfo(); }
CountingEvent& DeviceFlashPeer::acknowledgmentEvent() { return m_device.acknowledgmentEvent(); }
CountingEvent& DeviceFlashPeer::flashBlockEvent() { return m_device.flashBlockEvent(); }
std::array<uint8_t, 16> DeviceFlashPeer::lastAcknowledgment() const { return m_device.lastAcknowledgment(); }
std::array<uint8_t, 1040> DeviceFlashPeer::lastFlashBlock() const { return m_device.lastFlashBlock(); }
bool DeviceFlashPeer::abortRequested() const { return m_device.programmingAbortRequested(); }
void DeviceFlashPeer::clearAbortRequest() { m_device.clearAbortRequest(); }
bool DeviceFlashPeer::restartDetected() const { return m_device.restartDetected(); }
// Only ever clears the flag; the programmer reads it between blocks and ends the run if it has
// been set.
void DeviceFlashPeer::clearRestartDetected() { m_device.setRestartDetected(false); }
void DeviceFlashPeer::reportProgress(int32_t code, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5)
{
    m_device.ReportProgress(code, v1, v2, v3, v4, v5);
}

} // namespace lmr
