/*
 * Carries a device's type id and device ID through a drag as one custom MIME entry; writer and
 * reader share the field order and QDataStream's default byte order, so they must change together.
 */
#include "framework/manager/DeviceDragData.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace gui {

const char* const kDeviceDragFormat = "drag/device-icon-drag";

std::unique_ptr<QMimeData> makeDeviceDragData(int typeId, int deviceId)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(typeId) << qint32(deviceId);
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(kDeviceDragFormat), bytes);
    return data;
}

bool readDeviceDragData(const QMimeData& data, int& typeId, int& deviceId)
{
    if (!data.hasFormat(QLatin1String(kDeviceDragFormat)))
        return false;
    const QByteArray bytes = data.data(QLatin1String(kDeviceDragFormat));
    // Two 4-byte integers are needed; a longer payload passes and its tail is ignored.
    if (bytes.size() < 8)
        return false;
    QDataStream in(bytes);
    qint32 type = 0, id = 0;
    in >> type >> id;
    typeId = type;
    deviceId = id;
    return in.status() == QDataStream::Ok;
}

} // namespace gui
