/*
 * Holds three tables of maker functions in one registry and looks them up when the chart view
 * needs a renderer or a supplier. Registration must come before the lookup, since nothing is built
 * or cached here: each successful lookup calls the maker again. A later registration for the same
 * key replaces the earlier one.
 */
#include "devices/chart/views/ChartRendererMakers.h"

#include "framework/base/DeviceBase.h"

#include "opengl/chart/ChartRendererBase.h"

#include <map>

namespace views {

namespace {

struct Registry {
    std::map<ChartRendererKind, ChartRendererMaker> chart;
    std::map<int, DeviceRenderersMaker> devices;
    std::map<int, SceneCentreSupplierMaker> suppliers;
};

Registry& registry()
{
    // Built on first use, so a maker can be registered even during another source file's static
    // initialisation.
    static Registry r;
    return r;
}

} // namespace

unsigned char chartRendererLayer(ChartRendererKind kind)
{
    switch (kind) {
    case ChartRendererKind::CameraControl: return 0;
    case ChartRendererKind::MapRenderer: return 1;
    case ChartRendererKind::RasterRenderer: return 2;
    case ChartRendererKind::S57Renderer: return 3;
    case ChartRendererKind::GridRenderer: return 4;
    // Layers do not follow the enum order: markers get 7, above the 5 of the scene position
    // renderer that is created after them.
    case ChartRendererKind::MarkersRenderer: return 7;
    case ChartRendererKind::ScenePositionRenderer: return 5;
    }
    return 0;
}

void registerChartRenderer(ChartRendererKind kind, ChartRendererMaker make) { registry().chart[kind] = std::move(make); }

void registerChartDeviceRenderers(std::initializer_list<int> typeIds, DeviceRenderersMaker make)
{
    for (int type : typeIds)
        registry().devices[type] = make;
}

void registerSceneCentreSupplier(std::initializer_list<int> typeIds, SceneCentreSupplierMaker make)
{
    for (int type : typeIds)
        registry().suppliers[type] = make;
}

void clearChartRendererMakers() { registry() = Registry(); }

opengl::ChartRendererBase* makeChartRenderer(ChartRendererKind kind, gui::DeviceChart& chart)
{
    const auto found = registry().chart.find(kind);
    // An empty std::function can be registered too, and calling it would throw, so it counts as
    // not registered.
    if (found == registry().chart.end() || !found->second)
        return nullptr;
    opengl::ChartRendererBase* renderer = found->second(chart);
    // A maker may return null, which is passed on to the caller without a layer being set.
    if (renderer)
        renderer->setLayer(chartRendererLayer(kind));
    return renderer;
}

std::vector<opengl::GLRendererBase*> makeChartDeviceRenderers(const gui::DeviceBasePtr& device)
{
    if (!device)
        return {};
    const auto found = registry().devices.find(device->typeId());
    if (found == registry().devices.end() || !found->second)
        return {};
    return found->second(device);
}

opengl::SceneCentreSourcePtr makeSceneCentreSupplier(const gui::DeviceBasePtr& device,
                                                     const opengl::SceneCentreSourcePtr& chartSupplier)
{
    if (!device)
        return {};
    const auto found = registry().suppliers.find(device->typeId());
    if (found == registry().suppliers.end() || !found->second)
        return {};
    // The chart's supplier is only handed through; whether to fall back on it is the maker's
    // choice.
    return found->second(device, chartSupplier);
}

} // namespace views
