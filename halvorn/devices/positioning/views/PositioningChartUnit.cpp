/*
 * Registers, under the positioning system's type id, a function that ties one such device to a
 * chart's target panel. It gives the source a callback that lists the selected units when asked,
 * and connects three device signals to the panel. A fix is passed on as plain values, while a new
 * unit or GUI configuration only tells the panel that the units changed.
 */
#include "devices/positioning/views/PositioningChartUnit.h"

#include "devices/chart/views/TargetInfoPanel.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include <memory>

namespace views {

void registerPositioningChartUnit()
{
    registerChartUnitSource(
        gui::DeviceZephalNav::kTypeId, [](const gui::DeviceBasePtr& device, TargetInfoPanel* panel,
                                          ChartUnitSource& source, std::vector<QMetaObject::Connection>& connections) {
            // A device of another class is refused here, before the source or the connections are
            // touched.
            const auto nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(device);
            if (!nav)
                return false;
            const std::weak_ptr<gui::DeviceZephalNav> weak = nav;
            // The weak reference keeps this callback from holding the device alive; once the
            // device is gone the list is empty. Ids from kNavUnitCount up are skipped, as the id
            // indexes unitNames.
            source.selectedUnits = [weak] {
                std::vector<std::pair<int, QString>> units;
                if (const auto device = weak.lock())
                    for (const std::uint16_t id : device->settings().unitIds)   // ascending
                        if (id < devset::kNavUnitCount)
                            units.emplace_back(id, QString::fromStdString(device->settings().gui.unitNames[id]));
                return units;
            };
            // The fix is the sender's own record, valid only while it is emitted: read at once.
            connections.push_back(QObject::connect(
                nav.get(), &gui::DeviceZephalNav::processNavDataMsg, panel,
                [panel](const positioning::ZeRavQXNavDataMsg* fix) {
                    if (fix)
                        panel->onNavUnitFix(fix->trackedUnit(), fix->replyOk(), fix->latitude(), fix->longitude(),
                                            fix->depth());
                },
                Qt::DirectConnection));
            // The panel is the context object, so the connection also ends when the panel is
            // destroyed.
            connections.push_back(QObject::connect(nav.get(), &gui::DeviceZephalNav::setNavConfig, panel,
                                                   [panel](Processor::NavConfig) { panel->onUnitConfigChanged(); }));
            connections.push_back(QObject::connect(nav.get(), &gui::DeviceZephalNav::guiConfigUpdated, panel,
                                                   [panel](devset::NavGUIConfig) { panel->onUnitConfigChanged(); }));
            return true;
        });
}

} // namespace views
