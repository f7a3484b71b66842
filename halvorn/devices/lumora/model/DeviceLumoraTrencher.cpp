// The distance marker's switch and settings, which the model keeps and
// saves while the toolbar owns the tool, and trencher mode (key 92), which
// turns the fan to look backwards and inverts the marker with it.

#include "devices/lumora/model/DeviceLumora.h"

#include "framework/base/LumoraModelTables.h"
#include "opengl/tools/DistanceMarkerTool.h"


namespace gui {

namespace {
constexpr double kTrencherHeading = 180.0;
} // namespace

void DeviceLumora::setDistanceMarkerTool(QSharedPointer<DistanceMarkerTool> tool)
{
    if (m_distanceMarkerTool)
        disconnect(m_distanceMarkerTool.data(), nullptr, this, nullptr);
    m_distanceMarkerTool = std::move(tool);
    if (!m_distanceMarkerTool)
        return;
    m_distanceMarkerTool->onSetDistanceMarkerSettings(m_distanceMarker);
    m_distanceMarkerTool->onEnableTool(m_distanceMarkerEnabled);
    connect(m_distanceMarkerTool.data(), &DistanceMarkerTool::setSetPoint, this, &DeviceLumora::onSetSetPointPosition);
    connect(m_distanceMarkerTool.data(), &DistanceMarkerTool::setDistanceMarkerPosition, this,
            &DeviceLumora::onSetDistanceMarkerPosition);
}

void DeviceLumora::onSetDistanceMarkerEnabled(bool enabled)
{
    m_distanceMarkerEnabled = enabled;
    if (m_distanceMarkerTool)
        m_distanceMarkerTool->onEnableTool(enabled);
    emit syncDistanceMarker(m_distanceMarkerEnabled, m_distanceMarker);
}

void DeviceLumora::onSetDistanceMarkerSettings(devset::DistanceMarkerSettings settings)
{
    m_distanceMarker = settings;
    emit syncDistanceMarker(m_distanceMarkerEnabled, m_distanceMarker);
}

void DeviceLumora::onSyncDistanceMarker(bool enabled, devset::DistanceMarkerSettings settings)
{
    m_distanceMarkerEnabled = enabled;
    m_distanceMarker = settings;
}

void DeviceLumora::onSetSetPointPosition(devset::CV3 position) { m_distanceMarker.setPointPosition = position; }

void DeviceLumora::onSetDistanceMarkerPosition(devset::CV3 position) { m_distanceMarker.markerPosition = position; }

void DeviceLumora::onBroadcastAltimeterValue(double altitude)
{
    DistanceMarkerTool* tool = m_distanceMarkerTool.data();
    if (!tool || !tool->isToolEnabled() || !tool->settings().sensorEnabled || tool->m_markerDragged
        || tool->m_setPointDragged || m_freezeDisplay)
        return;
    devset::CV3 position = tool->settings().markerPosition;
    position.y = altitude;
    tool->moveDistanceMarker(position);
}

void DeviceLumora::onSyncTrencherModeState(bool enabled) { m_trencherMode = enabled; }

void DeviceLumora::applyTrencherMode(bool on)
{
    m_trencherMode = on;
    m_showFreezeButton = on;
    announce(lumorakeys::ShowFreezeButton, on);
    changeInvertX(on);
    m_position->OnSetHeading(on ? kTrencherHeading : 0.0);
    m_geometryChanged = true;
    m_distanceMarker.inverted = on;
    emit syncDistanceMarker(m_distanceMarkerEnabled, m_distanceMarker);
    if (m_distanceMarkerTool)
        m_distanceMarkerTool->onSetDistanceMarkerSettings(m_distanceMarker);
    emit updateTrencherMode();
}

} // namespace gui
