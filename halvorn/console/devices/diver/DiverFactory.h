#pragma once
// Installs the diver display device (surface or diver side) as the
// controller's device kind for the minified display modes.

#include "console/DeviceFactories.h"

namespace console {

class LumoraLibrary;

// library: the sonar library the diver side drives (LumoraComms when null).
void installDiverDisplayDevice(DeviceFactories& factories, LumoraLibrary* library = nullptr);

} // namespace console
