#include "devices/global/model/DeviceGlobal.h"

#include "application/project/ProjectSettings.h"

namespace gui {

namespace {

// Positions go out in the form the user chose for coordinates: latitude and
// longitude, or grid for any other choice.
bool latLongForm()
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return !project || project->coordinates.coordType == app::coordLatLong;
}

} // namespace

DeviceGlobal::DeviceGlobal(const DeviceType& type, QObject* parent)
    : DeviceOnSerialPort(type, "device_global_settings", parent)
{
    qRegisterMetaType<gui::GenericCursorRec>("gui::GenericCursorRec");
}

void DeviceGlobal::onSetCursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo)
{
    const GenericCursorRec record = cursorRecordFrom(rel1, rel2, geo, latLongForm());
    // A click at another range on the same bearing (or the reverse) is a new point too.
    if (record.originRange != m_last.originRange || record.originBearing != m_last.originBearing)
        emit sendCursorCoordinateOutput(record);
    m_last = record;
}

} // namespace gui
