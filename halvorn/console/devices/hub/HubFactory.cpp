#include "console/devices/hub/HubFactory.h"

#include "console/devices/hub/Tidewell.h"
#include "console/devices/hub/Wayhold.h"

#include "console/devices/generic/SimulatorPipes.h"

namespace console {

void installHubDevices(DeviceFactories& factories)
{
    factories.wayholdHub = [](uint16_t id, bool simulator) -> DevicePtr {
        return std::make_shared<Wayhold>(id, simulator);
    };
    factories.tidewellHub = [](uint16_t id) -> DevicePtr { return std::make_shared<Tidewell>(id); };
    // The simulated hub's main port, where its commands go as on a real hub's "Hub Main".
    factories.simulatorPortName = [](int key) -> std::string {
        const auto pipe = simulatorPipeOfKind(key);
        return pipe ? std::string(pipe->name) : std::string();
    };
}

} // namespace console
