#pragma once
// The vehicle's settings panel opened as a user does: a click on the vehicle's
// entry in the device manager's tree, which shows its panel beside the tree.

#include "devices/vehicle/panel/DeviceVehicleProps.h"
#include "framework/base/DeviceBase.h"
#include "framework/controller/tests/ShellWiring.h"
#include "framework/manager/DeviceManagerWidget.h"

#include <QString>
#include <QTest>
#include <QTreeWidget>

namespace vehicletest {

// The shown panel, or null when the entry or the panel never came.
inline gui::DeviceVehicleProps* openVehiclePanel(QWidget* manager, const gui::DeviceBasePtr& vehicle)
{
    auto* devices = manager->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Devices"));
    if (!devices)
        return nullptr;
    QTreeWidgetItem* entry = nullptr;
    if (!devicestest::processUntil([&] {
            for (int i = 0; i < devices->topLevelItemCount(); ++i)
                if (gui::DeviceManagerWidget::deviceOfItem(devices->topLevelItem(i)) == vehicle)
                    entry = devices->topLevelItem(i);
            return entry != nullptr;
        }))
        return nullptr;
    QTest::mouseClick(devices->viewport(), Qt::LeftButton, {}, devices->visualItemRect(entry).center());
    gui::DeviceVehicleProps* panel = nullptr;
    devicestest::processUntil([&] {
        panel = nullptr;
        for (auto* shown : manager->findChildren<gui::DeviceVehicleProps*>())
            if (shown->isVisible())
                panel = shown;
        return panel != nullptr;
    });
    return panel;
}

} // namespace vehicletest
