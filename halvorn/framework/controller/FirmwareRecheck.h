#pragma once
// A device that reported its firmware while the start-up scan of the firmware
// files still ran was compared with none of them (the GUI thread does not
// wait for the scan). When the loader's scan ends, the devices the program
// lists then compare again.

namespace gui {

class FirmwareLoader;

void recheckFirmwareWhenLoaded(FirmwareLoader& loader);

} // namespace gui
