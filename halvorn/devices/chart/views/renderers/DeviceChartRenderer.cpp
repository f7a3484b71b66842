/*
 * Forwards the pointer events of a chart renderer to an area-definition renderer it owns, and
 * answers whether the chart device still exists and is enabled. The device is held as a plain
 * pointer beside a QPointer that is cleared when it goes, so the pointer handlers ask
 * chartDevice() first and do nothing once it is null.
 */
#include "devices/chart/views/renderers/DeviceChartRenderer.h"

#include "framework/base/DeviceStatus.h"
#include "devices/chart/model/DeviceChart.h"

#include "opengl/tools/AreaDefinitionToolRenderer.h"

namespace views {

DeviceChartRenderer::DeviceChartRenderer(gui::DeviceChart& chart, QObject* parent)
    : opengl::ChartRendererBase(parent), m_device(&chart), m_guard(&chart), m_areaDefinitionRenderer(makeAreaRenderer(chart))
{
}

DeviceChartRenderer::~DeviceChartRenderer() = default;

// The display pointer is built on an empty shared_ptr: it gives the chart's address but has no
// control block, so dropping the last copy deletes nothing.
std::unique_ptr<gui::AreaDefinitionToolRenderer> DeviceChartRenderer::makeAreaRenderer(gui::DeviceChart& chart) const
{
    // Not owning: the chart outlives the renderers of its view.
    const opengl::ChartDisplayPtr display(std::shared_ptr<void>(), static_cast<opengl::ChartDisplay*>(&chart));
    return std::make_unique<gui::AreaDefinitionToolRenderer>(chart.areaTool(), display);
}

bool DeviceChartRenderer::chartEnabled() const { return chartDevice() && m_device->getStatus().isEnabled(); }

void DeviceChartRenderer::mousePressEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                                          Qt::CursorShape& cursor)
{
    if (!chartDevice())
        return;
    app::CLatLong centre;
    getSceneCentre(centre);
    // The origin is set before the press is handed on, so the area renderer works from the scene
    // centre of this moment.
    m_areaDefinitionRenderer->setOrigin(centre);
    m_areaDefinitionRenderer->mousePressEvent(event, world, cameraPos, hitRadius, cursor);
}

void DeviceChartRenderer::mouseMoveEvent(QMouseEvent* event, QVector3D world, QVector3D cameraPos, double hitRadius,
                                         Qt::CursorShape& cursor)
{
    if (chartDevice())
        m_areaDefinitionRenderer->mouseMoveEvent(event, world, cameraPos, hitRadius, cursor);
}

void DeviceChartRenderer::mouseReleaseEvent(QMouseEvent* event, Qt::CursorShape& cursor)
{
    if (chartDevice())
        m_areaDefinitionRenderer->mouseReleaseEvent(event, cursor);
}

bool DeviceChartRenderer::measurementToolSupported() { return !m_areaDefinitionRenderer->isDragging(); }

} // namespace views
