/*
 * Decodes the two numbers of a dragged device icon and leaves the caller's struct untouched unless
 * both were read.
 */
#include "views/DeviceIconDrag.h"

#include <QByteArray>
#include <QDataStream>
#include <QMimeData>

namespace views {

const char* const deviceIconMimeType = "drag/device-icon-drag";

bool readDeviceIconDrag(const QMimeData& data, DeviceIconDrag& drag)
{
    const QString format = QLatin1String(deviceIconMimeType);
    if (!data.hasFormat(format))
        return false;
    const QByteArray bytes = data.data(format);
    // Two 32-bit values take 8 bytes; longer data is accepted and the rest ignored.
    if (bytes.size() < 8)
        return false;
    QDataStream in(bytes);
    qint32 type = 0;
    qint32 id = 0;
    in >> type >> id;
    if (in.status() != QDataStream::Ok)
        return false;
    drag.type = type;
    // The bits are kept, so a stored -1 reads as 4294967295.
    drag.id = static_cast<unsigned>(id);
    return true;
}

} // namespace views
