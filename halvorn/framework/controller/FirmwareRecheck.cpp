#include "framework/controller/FirmwareRecheck.h"

#include "framework/controller/DeviceController.h"
#include "framework/firmware/FirmwareLoader.h"

namespace gui {

void recheckFirmwareWhenLoaded(FirmwareLoader& loader)
{
    // The controller is made with the main window, after the loader started.
    QObject::connect(&loader, &FirmwareLoader::loadFinished, &loader, [] {
        if (DeviceController* controller = DeviceController::instance())
            controller->recheckFirmware();
    });
}

} // namespace gui
