/*
 * Adds nothing to the serial-port base class but the name of its settings node.
 */
#include "devices/annotate/model/DeviceAnnotate.h"

namespace gui {

DeviceAnnotate::DeviceAnnotate(const DeviceType& type, QObject* parent)
    : DeviceOnSerialPort(type, "device_annotate_settings", parent)
{
}

DeviceAnnotate::~DeviceAnnotate() = default;

} // namespace gui
