/*
 * Keeps the chart's settings, device list and focus, and tells the rest of the program about
 * changes through signals. The slots write to settings first and emit afterwards, so a listener
 * that reads settings during the signal finds the new value. Conversions between positions and
 * display points hold no state of their own: they are set up from the current settings and project
 * at each call.
 */
#include "devices/chart/DeviceChart.h"

#include "devices/chart/DisplayProjection.h"

#include "application/project/ProjectSettings.h"

#include <algorithm>

namespace gui {

DeviceChart::DeviceChart(const DeviceType& type, QObject* parent) : DeviceBase(type, parent) {}

DeviceChart::~DeviceChart() = default;

int DeviceChart::ellipsoid() const
{
    // Looked up at each call, so a project opened or changed later counts from the next conversion
    // on.
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? project->coordinates.ellipsoid : app::CEllipsoid::WGS84;
}

QPointF DeviceChart::latLongToDisplay(const app::CLatLong& position) const
{
    // The projection is built anew from settings, so there is no cached copy to refresh when the
    // origin or projection changes. It takes displayOrigin without the offset, as do the two
    // conversions below; the three must agree for a point to convert there and back.
    return DisplayProjection(settings.displayProjection, settings.displayOrigin, ellipsoid()).latLongToDisplay(position);
}

app::CLatLong DeviceChart::displayToLatLong(const QPointF& display) const
{
    return DisplayProjection(settings.displayProjection, settings.displayOrigin, ellipsoid()).displayToLatLong(display);
}

double DeviceChart::getScaleAt(double latitude, int zoom) const
{
    return DisplayProjection(settings.displayProjection, settings.displayOrigin, ellipsoid()).getScaleAt(latitude, zoom);
}

void DeviceChart::setFocus(int type, int id)
{
    // Both halves are stored before the signal, so isFocus already answers for the new pair. The
    // signal goes out even when the pair is unchanged.
    settings.targetType = type;
    settings.targetId = id;
    emit setDeviceTarget(static_cast<EDeviceTypeID>(type), id);
}

void DeviceChart::addDeviceToChart(const DeviceBasePtr& device)
{
    // A null pointer or a device already listed changes nothing and emits nothing.
    if (!device || std::find(m_chartDevices.begin(), m_chartDevices.end(), device) != m_chartDevices.end())
        return;
    m_chartDevices.push_back(device);
    emit deviceAddedToChart(device);
    // A GPS takes the focus only while the chart itself has it. With the chart in focus, adding
    // GPS 3 moves the focus to it; GPS 4 added next leaves it there, as the target type is now
    // TypeGps.
    if (device->typeId() == TypeGps && settings.targetType == TypeChart)
        setFocus(TypeGps, static_cast<int>(device->getDeviceID()));
}

void DeviceChart::removeDeviceFromChart(const DeviceBasePtr& device)
{
    // Null is never found, since addDeviceToChart refuses it, so the device can be dereferenced
    // below.
    const auto found = std::find(m_chartDevices.begin(), m_chartDevices.end(), device);
    if (found == m_chartDevices.end())
        return;
    m_chartDevices.erase(found);
    // The focus falls back to this chart before the removal is announced, so listeners to
    // deviceRemovedFromChart no longer find the removed device as the focus.
    if (isFocus(device->typeId(), static_cast<int>(device->getDeviceID())))
        setFocus(TypeChart, static_cast<int>(getDeviceID()));
    emit deviceRemovedFromChart(device);
}

void DeviceChart::emitDisplayOriginUpdated(const app::CLatLong& origin)
{
    // The signal carries no position, so the origin must be stored first for listeners to read.
    settings.displayOrigin = origin;
    emit displayOriginUpdated();
}

void DeviceChart::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    settings.save(node);
}

void DeviceChart::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    // The values are stored without the chart's change signals, unlike in the slots below.
    settings.load(node);
}

void DeviceChart::onSetChartRasterOn(bool on)
{
    settings.rasterOn = on;
    emit setChartRasterOn(on);
}

void DeviceChart::onSetChartMarkersOn(bool on)
{
    settings.markersOn = on;
    emit setChartMarkersOn(on);
}

void DeviceChart::onSetLumoraMosaicingOn(bool on)
{
    settings.mosaicing = on;
    emit setLumoraMosaicingOn(on);
}

void DeviceChart::onSetCalderwynMosaicingOn(bool on)
{
    settings.mosaicingCalderwyn = on;
    emit setCalderwynMosaicingOn(on);
}

void DeviceChart::onSetGridLinesOn(bool on)
{
    settings.gridLinesOn = on;
    emit setGridLinesOn(on);
}

void DeviceChart::onSetNumGridLines(int num)
{
    // The setting keeps the int while the signal carries a ushort, so counts from 0 to 65535
    // arrive unchanged.
    settings.gridLinesCount = num;
    emit setNumGridLines(static_cast<ushort>(num));
}

void DeviceChart::onSetGridLinesColour(QColor colour)
{
    settings.gridLinesColour = colour;
    emit setGridLinesColour(colour);
}

void DeviceChart::onSetGridScaleOn(bool on)
{
    settings.gridScaleOn = on;
    emit setGridScaleOn(on);
}

void DeviceChart::onSetGridScaleColour(QColor colour)
{
    settings.gridScaleColour = colour;
    emit setGridScaleColour(colour);
}

void DeviceChart::onSetShowMarkersTable(bool enabled)
{
    settings.markersTableShow = enabled;
    emit setShowMarkersTable(enabled);
}

void DeviceChart::onSetMarkersTableShowTime(bool enabled)
{
    settings.markersTableShowTime = enabled;
    emit setShowTableTime(enabled);
}

void DeviceChart::onSetMarkersTableShowDepth(bool enabled)
{
    settings.markersTableShowDepth = enabled;
    emit setShowTableDepth(enabled);
}

void DeviceChart::onSetMarkersTableShowID(bool enabled)
{
    settings.markersTableShowId = enabled;
    emit setShowTableID(enabled);
}

void DeviceChart::onSetDefaultTextColour(QColor newColor)
{
    settings.defaultTextColour = newColor;
    // The text colour has no signal of its own; listeners to this general one read settings again.
    emit updateChartSettings();
}

void DeviceChart::onUpdateOriginFromGPS(bool enabled)
{
    settings.updateOriginFromGps = enabled;
    emit updateChartSettings();
}

// Stored without a signal, so an open view is not told of the new name.
void DeviceChart::onSetChartName(QString chartName) { settings.name = chartName.toStdString(); }

} // namespace gui
