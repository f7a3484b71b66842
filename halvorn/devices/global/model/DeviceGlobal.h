#pragma once
// The global device (type 59): sends the point the user clicks in a view to
// another system over a serial port. A generic serial device with device ID
// 1, hidden from the device manager and the carousel. Port and baud rate
// are kept under "device_global_settings".

#include "framework/generic/DeviceOnSerialPort.h"
#include "devices/global/records/CursorRecord.h"

namespace gui {

class DeviceGlobal : public DeviceOnSerialPort {
    Q_OBJECT
public:
    explicit DeviceGlobal(const DeviceType& type, QObject* parent = nullptr);

    const GenericCursorRec& lastRecord() const { return m_last; }

public slots:
    void onSetCursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo) override;

signals:
    void sendCursorCoordinateOutput(gui::GenericCursorRec cursorRec);

private:
    GenericCursorRec m_last;
};

} // namespace gui
