#include "console/devices/hub/HubFactory.h"

#include "console/devices/hub/Tidewell.h"
#include "console/devices/hub/Wayhold.h"

namespace console {

void installHubDevices(DeviceFactories& factories)
{
    factories.wayholdHub = [](uint16_t id, bool simulator) -> DevicePtr {
        return std::make_shared<Wayhold>(id, simulator);
    };
    factories.tidewellHub = [](uint16_t id) -> DevicePtr { return std::make_shared<Tidewell>(id); };
}

} // namespace console
