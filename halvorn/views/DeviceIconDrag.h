#pragma once
// The payload of a device icon dragged from the device carousel onto the view
// grid: the device's type id then its device ID, two 32-bit integers written
// by a QDataStream.

class QMimeData;

namespace views {

extern const char* const deviceIconMimeType;

struct DeviceIconDrag {
    int type = 0;
    unsigned id = 0;
};

// False when the data holds no device icon or too few bytes for both numbers.
bool readDeviceIconDrag(const QMimeData& data, DeviceIconDrag& drag);

} // namespace views
