/*
 * Makes imaging sonars appear on charts and in the 3-D scene by registering three maker functions
 * for one list of device types. A maker casts the device to DeviceLumora, wraps the model in the
 * source objects the new renderer or supplier reads from, and connects the model's signals to it,
 * so position fixes and other changes arrive without polling. A device of another class gets an
 * empty result and no connections. The carrier lookup outlives the registration call because the
 * scene maker needs it later, whenever a renderer is built.
 */
#include "devices/lumora/views/LumoraPlaces.h"

#include "devices/chart/views/ChartRendererMakers.h"

#include "framework/base/DeviceFactory.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraFanSource.h"
#include "devices/lumora/model/DeviceLumoraPlaceSource.h"

#include "application/units/AppUnits.h"
#include "opengl/sonar/GridImageState.h"
#include "devices/lumora/render/chart/DeviceLumoraChartRenderer.h"
#include "devices/lumora/render/chart/LumoraChartImage.h"
#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"
#include "devices/lumora/render/scene/LumoraSceneCentreSupplier.h"

namespace views {

namespace {

// The imaging heads (a 360-degree group draws through its heads).
const std::initializer_list<int> kImagingHeads = {11, 12, 13, 14, 15, 16, 17, 18, 38, 41, 50, 56, 60, 64, 65};

// Reads the unit system on each call, so the spacing follows a change of units without the
// renderers being rebuilt. Being a plain function, it can be handed to both renderers by address.
double ringSpacing(double range) { return opengl::rangeRingSpacing(range, gui::AppUnits::instance()->system()); }

// Each call builds a new fan source and image over the same model, so a chart renderer and a scene
// renderer of one sonar do not share an image object.
std::unique_ptr<opengl::LumoraChartImage> imageOf(const std::shared_ptr<gui::DeviceLumora>& model)
{
    return std::make_unique<opengl::LumoraChartImage>(std::make_shared<gui::DeviceLumoraFanSource>(model));
}

std::vector<opengl::GLRendererBase*> makeChartRenderers(const gui::DeviceBasePtr& device)
{
    auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(device);
    if (!model)
        return {};
    auto* renderer = new opengl::DeviceLumoraChartRenderer(std::make_shared<gui::DeviceLumoraPlaceSource>(model),
                                                           imageOf(model), &ringSpacing);
    using Renderer = opengl::DeviceLumoraChartRenderer;
    // The connections use the raw pointer, so no lambda holds a share of the model. The renderer
    // is the receiver in each of them, and Qt drops a connection when either end is destroyed.
    gui::DeviceLumora* m = model.get();
    QObject::connect(m, &gui::DeviceLumora::processGPSRec, renderer,
                     [renderer](VQF::GpsDataRecord record, TP3S) { renderer->onProcessGPSRec(record); });
    QObject::connect(m, &gui::DeviceLumora::processCompassRec, renderer, &Renderer::onProcessCompassRec);
    QObject::connect(m, &gui::DeviceBase::updated, renderer, &Renderer::onUpdate);
    QObject::connect(m, &gui::DeviceLumora::rangeChanged, renderer, &Renderer::onRangeChanged);
    QObject::connect(m, &gui::DeviceLumora::apertureChanged, renderer, [renderer] { renderer->onApertureChanged(); });
    QObject::connect(m, &gui::DeviceLumora::gpsOffsetChanged, renderer, &Renderer::onSetGpsOffset);
    QObject::connect(m, &gui::DeviceBase::propertyChanged, renderer, &Renderer::onPropertyChanged);
    // Removing the sonar from the device list disables it.
    QObject::connect(&m->getStatus(), &gui::DeviceStatus::enabledChanged, renderer,
                     [renderer] { renderer->onDeviceListChanged(true); });
    QObject::connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, renderer,
                     &Renderer::onUnitSystemChanged);
    return {renderer};
}

// The second argument is ignored: the centre comes from this sonar alone.
opengl::SceneCentreSourcePtr makeSceneCentre(const gui::DeviceBasePtr& device, const opengl::SceneCentreSourcePtr&)
{
    auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(device);
    if (!model)
        return {};
    auto supplier =
        std::make_shared<opengl::LumoraSceneCentreSupplier>(std::make_shared<gui::DeviceLumoraPlaceSource>(model));
    // The delegate stands in as the connection's receiver for the supplier. As the lambda's
    // context object it also ends the connection when it is destroyed, so the captured raw pointer
    // is not used afterwards.
    opengl::LumoraSupplierDelegate* delegate = supplier->delegate();
    QObject::connect(model.get(), &gui::DeviceLumora::processGPSRec, delegate,
                     [delegate](VQF::GpsDataRecord record, TP3S) { delegate->onProcessGPSRec(record); });
    return supplier;
}

// Returned by reference because registration writes through it and the scene maker reads it. The
// static is built on first use, so it does not depend on the order in which other globals are
// initialised.
opengl::DeviceLumoraSceneRenderer::CarrierLookup& carrierLookup()
{
    static opengl::DeviceLumoraSceneRenderer::CarrierLookup lookup;
    return lookup;
}

std::shared_ptr<DeviceSceneRendererBase> makeSceneRenderer(const gui::DeviceBasePtr& device)
{
    auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(device);
    if (!model)
        return {};
    // On a vehicle that carries it the fan follows the vehicle, else the sonar's own fix.
    auto renderer = std::make_shared<opengl::DeviceLumoraSceneRenderer>(
        device, std::make_shared<gui::DeviceLumoraPlaceSource>(model), imageOf(model), &ringSpacing, carrierLookup());
    opengl::DeviceLumoraSceneRenderer* r = renderer.get();
    QObject::connect(model.get(), &gui::DeviceLumora::processGPSRec, r,
                     [r](VQF::GpsDataRecord record, TP3S) { r->onProcessGPSRec(record); });
    QObject::connect(model.get(), &gui::DeviceLumora::processCompassRec, r,
                     &opengl::DeviceLumoraSceneRenderer::onProcessCompassRec);
    QObject::connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, r,
                     &opengl::DeviceLumoraSceneRenderer::onUnitSystemChanged);
    return renderer;
}

} // namespace

void registerLumoraChartAndScene(opengl::DeviceLumoraSceneRenderer::CarrierLookup carrier)
{
    // Stored before the makers are registered, so a scene renderer cannot be built through them
    // with the lookup still unset. A second call replaces the lookup for renderers built after it.
    carrierLookup() = std::move(carrier);
    registerChartDeviceRenderers(kImagingHeads, &makeChartRenderers);
    registerSceneCentreSupplier(kImagingHeads, &makeSceneCentre);
    gui::registerSceneRenderer(kImagingHeads, &makeSceneRenderer);
}

} // namespace views
