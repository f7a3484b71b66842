#pragma once
// The drag payload of a device tile dropped onto the view grid: the device's
// type id then its device ID, as two big-endian signed 32-bit integers.

#include <QString>

#include <memory>

class QMimeData;

namespace gui {

extern const char* const kDeviceDragFormat;   // "drag/device-icon-drag"

std::unique_ptr<QMimeData> makeDeviceDragData(int typeId, int deviceId);
// False when the data is not a device drag or is too short.
bool readDeviceDragData(const QMimeData& data, int& typeId, int& deviceId);

} // namespace gui
