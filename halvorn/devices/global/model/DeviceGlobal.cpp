#include "devices/global/model/DeviceGlobal.h"

namespace gui {

namespace {

std::function<bool()>& latLongSource()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

DeviceGlobal::DeviceGlobal(const DeviceType& type, QObject* parent)
    : DeviceOnSerialPort(type, "device_global_settings", parent)
{
    qRegisterMetaType<gui::GenericCursorRec>("gui::GenericCursorRec");
}

void DeviceGlobal::setLatLongFormSource(std::function<bool()> source) { latLongSource() = std::move(source); }

void DeviceGlobal::onSetCursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo)
{
    const bool latLong = latLongSource() ? latLongSource()() : true;
    const GenericCursorRec record = cursorRecordFrom(rel1, rel2, geo, latLong);
    // A click at another range on the same bearing (or the reverse) is a new point too.
    if (record.originRange != m_last.originRange || record.originBearing != m_last.originBearing)
        emit sendCursorCoordinateOutput(record);
    m_last = record;
}

} // namespace gui
