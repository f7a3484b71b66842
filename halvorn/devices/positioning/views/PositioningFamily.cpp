/*
 * Fills in the factory records for two device types and hands them, together with the overlay,
 * renderer and scene-centre makers, to the registries that build devices and views later. The
 * makers are lambdas without captures; they are stored here, not run. Those that are given an
 * existing model cast it first and return an empty result when its class does not match. The
 * replay source kept here is separate: one stored function that is called afresh on each request.
 */
#include "devices/positioning/views/PositioningFamily.h"

#include "devices/positioning/views/PositioningChartUnit.h"
#include "devices/positioning/views/PositioningControllerHook.h"

#include "devices/positioning/views/DeviceZephalNavWidget.h"
#include "devices/positioning/views/ZephalNavControls.h"
#include "devices/positioning/views/ZephalNavToolBar.h"
#include "devices/positioning/views/UnitTableConfiguration.h"
#include "devices/positioning/views/ZephalNavUnitTable.h"

#include "framework/base/DeviceFactory.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/model/PositioningReplayHook.h"
#include "devices/positioning/node/DeviceZephalNavNode.h"
#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/positioning/modem/DeviceZephalModemNode.h"
#include "devices/positioning/panel/modem/DeviceZephalModemProps.h"
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"
#include "devices/positioning/render/HeadingRenderer.h"
#include "devices/positioning/render/ZephalNavSceneCentreSupplier.h"
#include "devices/chart/views/ChartRendererMakers.h"

namespace gui {

namespace {
// The function-local static is built on first use, so it can be set or read at start-up without
// depending on the order in which globals are initialised.
std::function<QObject*()>& replaySource()
{
    static std::function<QObject*()> source;
    return source;
}
} // namespace

void setPositioningReplaySource(std::function<QObject*()> source) { replaySource() = std::move(source); }

// The stored function is called each time and its result is not cached, so an object created after
// installation is still found. Null means that no source is installed or that the source itself
// returned null.
QObject* positioningReplaySource() { return replaySource() ? replaySource()() : nullptr; }

void registerPositioningFamily()
{
    DeviceFamily nav;
    nav.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceZephalNav>(record); };
    nav.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        // A model of another class yields null, so a caller must test the result before using the
        // node.
        if (!std::dynamic_pointer_cast<DeviceZephalNav>(device))
            return nullptr;
        return new DeviceZephalNavNode(device, nodeID);
    };
    nav.makeDefaultView = [](QWidget* parent) -> QWidget* { return new views::DeviceZephalNavWidget(parent); };
    registerDeviceFamily({DeviceZephalNav::kTypeId}, nav);
    registerZephalNavPanel();

    DeviceFamily modem;
    modem.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceZephalModem>(record); };
    modem.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceZephalModem>(device))
            return nullptr;
        return new DeviceZephalModemNode(device, nodeID);
    };
    // Unlike the navigation family, this one leaves makeDefaultView unset.
    registerDeviceFamily({DeviceZephalModem::kTypeId}, modem);
    registerZephalModemPanel();

    views::registerDeviceZephalNavWidget();
    views::registerZephalNavToolBar();
    views::registerZephalNavUnitTable();
    views::registerZephalNavControls();
    views::registerPositioningChartUnit();

    views::registerChartDeviceRenderers({DeviceZephalNav::kTypeId}, [](const DeviceBasePtr& device) {
        const auto model = std::dynamic_pointer_cast<DeviceZephalNav>(device);
        // On a mismatch the chart gets an empty list, not a null entry.
        return model ? opengl::createZephalNavChartRenderers(model) : std::vector<opengl::GLRendererBase*>();
    });
    views::registerSceneCentreSupplier(
        {DeviceZephalNav::kTypeId},
        [](const DeviceBasePtr& device, const opengl::SceneCentreSourcePtr& chartSupplier) -> opengl::SceneCentreSourcePtr {
            const auto model = std::dynamic_pointer_cast<DeviceZephalNav>(device);
            if (!model)
                return {};
            return std::make_shared<opengl::ZephalNavSceneCentreSupplier>(model, chartSupplier);
        });
    registerPositioningControllerHook();
    registerPositioningReplayHook();
}

} // namespace gui
