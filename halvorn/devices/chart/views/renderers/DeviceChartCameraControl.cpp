/*
 * Owns the decision of where the chart's camera stands and hands the result to the frame being
 * drawn. A zoom reset, a restored layout and a user's movement all end up as the camera's
 * translation, which paintGL then limits and copies into the GL context as matrix and scale. Two
 * flags order the first frame: a pending restore is applied first, and the opening reset runs only
 * if nothing has placed the camera yet. Without a view, nearly everything here does nothing.
 */
#include "devices/chart/views/renderers/DeviceChartCameraControl.h"

#include "devices/chart/views/renderers/ChartCameraMaths.h"

#include "devices/chart/model/DeviceChart.h"
#include "opengl/render/GLContext.h"

#include <boost/property_tree/ptree.hpp>

namespace views {

namespace {

constexpr int kScaleZoom = 17;

} // namespace

DeviceChartCameraControl::DeviceChartCameraControl(gui::DeviceChart& chart, QObject* parent)
    : DeviceChartRenderer(chart, parent)
{
    connect(&chart, &gui::DeviceChart::resetCameraZoom, this, &DeviceChartCameraControl::onZoomReset);
}

void DeviceChartCameraControl::onViewAttached()
{
    if (m_view)
        connect(m_view.data(), &opengl::GLWidget::zoomReset, this, &DeviceChartCameraControl::onZoomReset,
                Qt::UniqueConnection);
}

float DeviceChartCameraControl::getMaxExtent() const
{
    const gui::DeviceChart* chart = chartDevice();
    return chartMaxExtent(chart ? chart->settings.getChartExtent() : QSizeF(250.0, 250.0));
}

QRectF DeviceChartCameraControl::boundingBox()
{
    if (!chartEnabled())
        return QRectF();
    const double e = getMaxExtent();
    // Reaches twice the largest extent each way from the origin: an extent of 250 gives -500 to
    // 500 on both axes.
    return QRectF(-2.0 * e, -2.0 * e, 4.0 * e, 4.0 * e);
}

QVector3D DeviceChartCameraControl::getZoomResetPosition() const
{
    if (!m_view)
        return QVector3D();
    float extent = 200.0f;
    app::CLatLong centre;
    if (m_sceneCentre) {
        extent = m_sceneCentre->getExtent();
        m_sceneCentre->getSceneCentre(centre);
    }
    const gui::DeviceChart* chart = chartDevice();
    if (chart && chart->settings.displayProjection != UTMProjection) {
        // The extent is in metres, but outside UTM the display unit is not a metre, so it is
        // divided by the scale at the centre's latitude. 200 m at 0.8 metres per unit becomes 250
        // units. A scale of zero or less leaves the extent as it is.
        const double metresPerUnit = chart->getScaleAt(centre.latitude(), kScaleZoom);
        if (metresPerUnit > 0.0)
            extent = static_cast<float>(extent / metresPerUnit);
    }
    return QVector3D(0.0f, 0.0f, chartResetHeight(extent, m_view->getProjection()));
}

void DeviceChartCameraControl::onZoomReset()
{
    if (!m_view)
        return;
    m_view->getCamera().setTranslation(getZoomResetPosition());
    // Sent after the camera has moved, so that the visible area passed on is the new one.
    emit m_view->viewAreaChanged(m_view->getVisibleArea());
    updateView();
}

void DeviceChartCameraControl::paintGL(opengl::GLContext& gl)
{
    if (!m_view)
        return;
    opengl::Camera3D& camera = m_view->getCamera();
    if (m_restorePending) {
        camera.setTranslation(m_restored);
        m_restorePending = false;
    }
    if (!m_cameraInitialised) {
        onZoomReset();
        m_cameraInitialised = true;
    }
    // A restored or freshly reset position passes through the limits too, and the signal goes out
    // only when the limits really changed something. The context is filled last so that it carries
    // the limited camera.
    const QVector3D limited = limitChartCamera(camera.translation(), m_view->getProjection(), getMaxExtent());
    if (limited != camera.translation()) {
        camera.setTranslation(limited);
        emit m_view->viewAreaChanged(m_view->getVisibleArea());
    }
    gl.m_camera = camera.toMatrix();
    gl.m_scale = m_view->getViewScale();
}

void DeviceChartCameraControl::saveSettings(boost::property_tree::ptree& node)
{
    if (!m_view)
        return;
    const QVector3D t = m_view->getCamera().translation();
    boost::property_tree::ptree& camera = node.put(kSettingsNode, "");
    camera.put("x", t.x());
    camera.put("y", t.y());
    camera.put("z", t.z());
}

void DeviceChartCameraControl::loadSettings(const boost::property_tree::ptree& node)
{
    const auto camera = node.get_child_optional(kSettingsNode);
    if (!camera || !m_view)
        return;
    // A coordinate missing from the entry counts as 0. Marking the camera as initialised keeps the
    // first frame from replacing the restored position with a zoom reset.
    m_restored = QVector3D(camera->get<float>("x", 0.0f), camera->get<float>("y", 0.0f), camera->get<float>("z", 0.0f));
    m_view->getCamera().setTranslation(m_restored);
    m_restorePending = true;
    m_cameraInitialised = true;
    updateView();
}

} // namespace views
