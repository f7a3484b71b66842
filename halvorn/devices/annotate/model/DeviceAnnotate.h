#pragma once
// The annotation device (type 51): takes lines of text from a serial port.
// The controller creates it from the display settings; it is hidden from the
// device manager and the carousel. Port and baud rate are kept under
// "device_annotate_settings".

#include "framework/generic/DeviceOnSerialPort.h"

namespace gui {

class DeviceAnnotate : public DeviceOnSerialPort {
    Q_OBJECT
public:
    explicit DeviceAnnotate(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceAnnotate() override;
};

} // namespace gui
