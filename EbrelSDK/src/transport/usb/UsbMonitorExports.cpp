#include "transport/LumoraHal.h"

#include "rdx/ComPortMap.h"
#include "usb/PortInUse.h"
#include "usb/PortProbe.h"
#include "usb/UdevEventSource.h"
#include "usb/UsbMonitor.h"

namespace rdx {

namespace {

// Stops the monitor, joining its thread, when the library is unloaded.
struct MonitorStopAtUnload {
    UsbMonitor& monitor;
    ~MonitorStopAtUnload() { monitor.stop(); }
};

UsbMonitor& processMonitor()
{
    // Never destroyed: the HAL's I/O thread may still report a port change
    // while the library unloads. The table is built first so that it
    // outlives the thread, which is joined at unload.
    static UsbMonitor* const monitor = [] {
        ComPortMap::instance();
        return new UsbMonitor(&UdevEventSource::create, &probeMappedComPorts);
    }();
    static MonitorStopAtUnload stopAtUnload { *monitor };
    return *monitor;
}

} // namespace

void markPortInUse(int32_t port, bool inUse)
{
    processMonitor().markPortInUse(port, inUse);
}

} // namespace rdx

HAL_EXPORT void HAL_StartMonitorUsbDevice(HalDeviceCallback onDevice)
{
    rdx::processMonitor().start(std::move(onDevice));
}

HAL_EXPORT void HAL_StopMonitorUsbDevice()
{
    rdx::processMonitor().stop();
}
