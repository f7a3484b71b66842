#pragma once
// Where the chart view gets what it draws: the chart's own renderers by kind
// (their layers fixed here, so they draw in the same order whoever builds
// them), and, per device type, the renderers and the scene-centre supplier
// of a device shown on the chart. Renderer families register their makers;
// a kind or type nobody registered gives nothing. GUI thread only.

#include "opengl/chart/ChartSources.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace opengl {
class ChartRendererBase;
class GLRendererBase;
} // namespace opengl

namespace gui {
class DeviceBase;
using DeviceBasePtr = std::shared_ptr<DeviceBase>;
class DeviceChart;
} // namespace gui

namespace views {

// In the order the view creates them.
enum class ChartRendererKind : int {
    CameraControl,
    MapRenderer,
    RasterRenderer,
    S57Renderer,
    GridRenderer,
    MarkersRenderer,
    ScenePositionRenderer,
};
constexpr ChartRendererKind kChartRendererKinds[] = {
    ChartRendererKind::CameraControl,  ChartRendererKind::MapRenderer,     ChartRendererKind::RasterRenderer,
    ChartRendererKind::S57Renderer,    ChartRendererKind::GridRenderer,    ChartRendererKind::MarkersRenderer,
    ChartRendererKind::ScenePositionRenderer,
};
unsigned char chartRendererLayer(ChartRendererKind kind);

using ChartRendererMaker = std::function<opengl::ChartRendererBase*(gui::DeviceChart& chart)>;
using DeviceRenderersMaker = std::function<std::vector<opengl::GLRendererBase*>(const gui::DeviceBasePtr& device)>;
// chartSupplier: the chart's own supplier, for devices that fall back on it.
using SceneCentreSupplierMaker = std::function<opengl::SceneCentreSourcePtr(
    const gui::DeviceBasePtr& device, const opengl::SceneCentreSourcePtr& chartSupplier)>;

void registerChartRenderer(ChartRendererKind kind, ChartRendererMaker make);
void registerChartDeviceRenderers(std::initializer_list<int> typeIds, DeviceRenderersMaker make);
void registerSceneCentreSupplier(std::initializer_list<int> typeIds, SceneCentreSupplierMaker make);
// Forgets every registration (tests).
void clearChartRendererMakers();

opengl::ChartRendererBase* makeChartRenderer(ChartRendererKind kind, gui::DeviceChart& chart);
std::vector<opengl::GLRendererBase*> makeChartDeviceRenderers(const gui::DeviceBasePtr& device);
opengl::SceneCentreSourcePtr makeSceneCentreSupplier(const gui::DeviceBasePtr& device,
                                                     const opengl::SceneCentreSourcePtr& chartSupplier);

} // namespace views
