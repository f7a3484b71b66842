// The annotation and global pseudo-devices of the application settings:
// always device ID 1, created on demand, unbound until added. Both are
// serial-port devices of the framework, so their families stay out of here.
#include "framework/controller/DeviceController.h"

#include "framework/generic/DeviceOnSerialPort.h"

namespace gui {

namespace {

// One fixed ID makes every call below reach the same single device of each type.
constexpr std::uint16_t kPseudoDeviceId = 1;

} // namespace

// Can be called again for an existing device: it is found instead of created, unbound again and
// given the new port and rate.
void DeviceController::addPseudoDevice(int typeId, const std::string& port, int baudRate)
{
    const DeviceBasePtr d = findDevice(typeId, kPseudoDeviceId, true, false);
    if (!d)
        return;
    d->setDeviceID(kPseudoDeviceId);
    bindNode(d, kUnboundNode);
    // A device that is not a serial-port one stays listed but takes no settings. The port is set
    // before the baud rate, so whatever setBaudRateAndEmit triggers already finds the new port.
    if (auto* device = dynamic_cast<DeviceOnSerialPort*>(d.get())) {
        device->setConnectionPort(port);
        device->setBaudRateAndEmit(baudRate);
    }
}

void DeviceController::onAddAnnotateDevice(std::string connectionPort, int baudRate)
{
    addPseudoDevice(TypeAnnotate, connectionPort, baudRate);
}

void DeviceController::onAddGlobalDevice(std::string connectionPort, int baudRate)
{
    addPseudoDevice(TypeGlobal, connectionPort, baudRate);
}

void DeviceController::onRemoveAnnotateDevice()
{
    // Searches the list directly, which never creates, so removing an absent device does nothing.
    if (const DeviceBasePtr d = m_list.findDevice(TypeAnnotate, kPseudoDeviceId))
        OnRemoveDevice(d);
}

void DeviceController::onRemoveGlobalDevice()
{
    // Like the annotation device, it is looked up without creating it just to remove it.
    if (const DeviceBasePtr d = m_list.findDevice(TypeGlobal, kPseudoDeviceId))
        OnRemoveDevice(d);
}

void DeviceController::onRequestAnnotateDeviceSettings()
{
    const DeviceBasePtr d = m_list.findDevice(TypeAnnotate, kPseudoDeviceId);
    // The cast of a null pointer gives null, so an absent device sends no signal; one request can
    // bring two answers, one or none.
    if (const auto* annotate = dynamic_cast<const DeviceOnSerialPort*>(d.get()))
        emit sendAnnotateDeviceSettings(QString::fromStdString(annotate->settings().port), annotate->settings().baudRate);
    // The cursor output with it: the page asking shows both as they run.
    const DeviceBasePtr g = m_list.findDevice(TypeGlobal, kPseudoDeviceId);
    if (const auto* global = dynamic_cast<const DeviceOnSerialPort*>(g.get()))
        emit sendGlobalDeviceSettings(QString::fromStdString(global->settings().port), global->settings().baudRate);
}

void DeviceController::onSetAnnotateDeviceConnectionPort(std::string connectionPort)
{
    // The third argument asks for creation, so a port set before the device was added is not lost.
    // Unlike addPseudoDevice, this does not touch the node binding.
    const DeviceBasePtr d = findDevice(TypeAnnotate, kPseudoDeviceId, true, false);
    if (auto* annotate = dynamic_cast<DeviceOnSerialPort*>(d.get()))
        annotate->setConnectionPort(connectionPort);
}

void DeviceController::onSetGlobalDeviceConnectionPort(std::string connectionPort)
{
    const DeviceBasePtr d = findDevice(TypeGlobal, kPseudoDeviceId, true, false);
    if (auto* global = dynamic_cast<DeviceOnSerialPort*>(d.get()))
        global->setConnectionPort(connectionPort);
}

void DeviceController::onSetAnnotateDeviceBaudRate(int baudRate)
{
    // Changes only the rate; the port keeps its value. The device is created here too if it is
    // missing.
    const DeviceBasePtr d = findDevice(TypeAnnotate, kPseudoDeviceId, true, false);
    if (auto* annotate = dynamic_cast<DeviceOnSerialPort*>(d.get()))
        annotate->setBaudRateAndEmit(baudRate);
}

void DeviceController::onSetGlobalDeviceBaudRate(int baudRate)
{
    // A null result fails the cast as well, so a device that could not be made is passed over.
    const DeviceBasePtr d = findDevice(TypeGlobal, kPseudoDeviceId, true, false);
    if (auto* global = dynamic_cast<DeviceOnSerialPort*>(d.get()))
        global->setBaudRateAndEmit(baudRate);
}


} // namespace gui
