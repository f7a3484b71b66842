/*
 * Stores a maker of DiverDisplay devices that passes on the opposite of the surface flag and
 * captures the library by reference, so the library must outlive it.
 */
#include "console/devices/diver/DiverFactory.h"

#include "console/devices/diver/DiverDisplay.h"
#include "devices/lumora/LumoraLibrary.h"

namespace console {

void installDiverDisplayDevice(DeviceFactories& factories, LumoraLibrary* library)
{
    LumoraLibrary& lib = library ? *library : sonarLibrary();
    factories.rzdDevice = [&lib](uint16_t id, bool surface) -> DevicePtr {
        return std::make_shared<DiverDisplay>(id, !surface, lib);
    };
}

} // namespace console
