/*
 * Registers, under the GPS device type, a callback that ties one GPS to the target info panel. It
 * marks the source as own position and connects the fix and configuration signals to the panel.
 * Both connections go into the caller's list, through which the caller can undo them.
 */
#include "devices/gps/render/GpsChartUnit.h"

#include "framework/base/DeviceTypeIds.h"
#include "devices/chart/views/TargetInfoPanel.h"
#include "devices/gps/model/DeviceGps.h"

namespace gpsrender {

void registerGpsChartUnit()
{
    views::registerChartUnitSource(
        gui::TypeGps, [](const gui::DeviceBasePtr& device, views::TargetInfoPanel* panel, views::ChartUnitSource& source,
                         std::vector<QMetaObject::Connection>& connections) {
            auto* gps = qobject_cast<gui::DeviceGps*>(device.get());
            // A device of another class is turned down before the source or the list is touched.
            if (!gps)
                return false;
            source.ownPosition = true;
            connections.push_back(
                QObject::connect(gps, &gui::DeviceGps::processGpsRec, panel, &views::TargetInfoPanel::onProcessGpsRec));
            connections.push_back(QObject::connect(gps, &gui::DeviceGps::configureGps, panel,
                                                   [panel](Processor::GpsConfig) { panel->onGPSConfigUpdated(); }));
            return true;
        });
}

} // namespace gpsrender
