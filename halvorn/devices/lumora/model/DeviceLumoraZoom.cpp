// The model's acoustic zoom and area-definition tool: the zoom slots hand
// over to the zoom component of the image flow; the tool is the model's own
// and follows the area the tracking application edits.

#include "devices/lumora/model/DeviceLumora.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/zoom/ZoomGeometry.h"
#include "opengl/tools/AreaDefinitionTool.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// The pipe-detection applications, whose gate the tool edits.
constexpr int kPipeTrackingFirst = 1;
constexpr int kPipeTrackingLast = 2;

} // namespace

void DeviceLumora::updateAcousticZoom() { m_imageFlow->zoom().updateAcousticZoom(); }

void DeviceLumora::onSetAcousticZoomArea(QRectF area) { m_imageFlow->zoom().onSetAcousticZoomArea(area); }

void DeviceLumora::onZoomPan(QVector3D offset) { m_imageFlow->zoom().onZoomPan(offset); }

void DeviceLumora::onZoomScroll(QVector3D world, int delta) { m_imageFlow->zoom().onZoomScroll(world, delta); }

QRectF DeviceLumora::zoomArea() const { return m_imageFlow->zoom().zoomArea(); }

QRectF DeviceLumora::getZoomRect() const
{
    double maxBearing = 0.0, minBearing = 0.0;
    lumoraBearingLimits(static_cast<uint32_t>(getModelTypeId()), maxBearing, minBearing);
    return ::lumora::zoomRectFor(std::max(std::fabs(maxBearing), std::fabs(minBearing)), range());
}

bool DeviceLumora::zoomAreaOverlapsSector(QPointF offset) const
{
    return m_imageFlow->zoom().zoomAreaOverlapsSector(offset);
}

bool DeviceLumora::acousticZoomEnabled() const { return m_imageFlow->zoom().settings().config().enabled != 0; }

void DeviceLumora::changeAcousticZoomEnabled(bool on)
{
    if (!supportsFeature(AcousticZoom) || on == acousticZoomEnabled())
        return;
    m_imageFlow->zoom().settings().onEnable(on);
    announce(kAcousticZoomEnabledKey, on);
}

void DeviceLumora::saveAcousticZoomSettings(boost::property_tree::ptree& node) const
{
    if (!supportsFeature(AcousticZoom))
        return;
    const ::lumora::AcousticZoom& zoom = m_imageFlow->zoom();
    zoom.settings().saveSettings(node);
    const QRectF area = zoom.zoomArea();
    node.put("zoom_area_x", area.x());
    node.put("zoom_area_y", area.y());
    node.put("zoom_area_width", area.width());
    node.put("zoom_area_height", area.height());
}

void DeviceLumora::loadAcousticZoomSettings(const boost::property_tree::ptree& node)
{
    if (!supportsFeature(AcousticZoom))
        return;
    ::lumora::AcousticZoom& zoom = m_imageFlow->zoom();
    zoom.settings().loadSettings(node);
    // The loaded sector is kept within the sonar's range and aperture.
    zoom.settings().onSetRangeMaximum(range());
    zoom.settings().onSetBearingLimits({startAngle(), endAngle()});
    const QRectF area = zoom.zoomArea();
    zoom.restore(QRectF(node.get<double>("zoom_area_x", area.x()), node.get<double>("zoom_area_y", area.y()),
                        node.get<double>("zoom_area_width", area.width()),
                        node.get<double>("zoom_area_height", area.height())));
}

QVector3D DeviceLumora::viewToSonarPoint(QVector3D point, QVector3D cameraPos) const
{
    const QVector3D mounting = m_position->position();
    double x = point.x();
    double y = point.y();
    // A sonar mounted below the view's plane: the point under the pointer is
    // where the camera's ray reaches the sonar's depth.
    const QVector3D ray = point - cameraPos;
    if (std::fabs(mounting.z()) > 1e-6 && ray.z() != 0.0f) {
        x += double(ray.x()) / double(ray.z()) * double(mounting.z());
        y += double(ray.y()) / double(ray.z()) * double(mounting.z());
    }
    const double h = m_position->heading() * M_PI / 180.0;
    const double dx = x - double(mounting.x());
    const double dy = y - double(mounting.y());
    double sonarX = dx * std::cos(h) - dy * std::sin(h);
    const double sonarY = dy * std::cos(h) + dx * std::sin(h);
    if (m_drawInvertX)
        sonarX = -sonarX;
    return QVector3D(float(sonarX), float(sonarY), 0.0f);
}

std::shared_ptr<AreaDefinitionTool> DeviceLumora::makeAreaDefinitionTool()
{
    auto tool = std::make_shared<AreaDefinitionTool>();
    // Points edited on the display become the tracking area or the gate.
    connect(tool.get(), &AreaDefinitionTool::setPointsChanged, this, [this](std::vector<CV3> points) {
        if (m_imageFlow)
            m_imageFlow->tracking().onSetAreaDefinitionPoints(points);
    });
    return tool;
}

void DeviceLumora::applyAreaDefinitionTool()
{
    if (!m_imageFlow)
        return;
    lumora::LumoraTrackingControl& tracking = m_imageFlow->tracking();
    // The tracking control edits the tracking area while a template is being selected.
    const bool selectingTemplate = &tracking.editedArea() == &tracking.trackingArea();
    const int type = tracking.trackingType();
    const lumora::AreaDefinition* area = nullptr;
    EAreaDefintionMode mode = eAreaPolygon;
    if (selectingTemplate) {
        area = &tracking.trackingArea();
        mode = eAreaRectangle;
    } else if (type >= kPipeTrackingFirst && type <= kPipeTrackingLast) {
        area = &tracking.pipeDetectionGate();
    }
    if (area) {
        m_areaTool->onEnableTool(area->enabled);
        m_areaTool->onActivateTool(area->active);
        m_areaTool->onPointsChanged(area->points);
        m_areaTool->onSetAreaColour(area->colour);
    } else {
        m_areaTool->onActivateTool(false);
        m_areaTool->onEnableTool(false);
    }
    m_areaTool->onSetMode(mode);
}

} // namespace gui
