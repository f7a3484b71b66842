/*
 * The maker registered for these sixteen type ids casts the base device to DeviceLumora and builds
 * the panel under the given parent; a device of another class yields a null pointer instead of a
 * panel.
 */
#include "devices/lumora/panel/LumoraPanelRegistration.h"

#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "framework/base/DeviceFactory.h"

namespace gui {

void registerLumoraPanel()
{
    registerPropertiesPanel({11, 12, 13, 14, 15, 16, 17, 18, 38, 41, 47, 50, 56, 60, 64, 65},
                            [](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
                                auto sonar = std::dynamic_pointer_cast<DeviceLumora>(device);
                                if (!sonar)
                                    return nullptr;
                                return new DeviceLumoraProps(sonar, parent);
                            });
}

} // namespace gui
