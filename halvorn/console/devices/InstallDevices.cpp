/*
 * Registers the device families with the one DeviceController that instance() gives. One family
 * goes straight onto the live hooks, the rest are gathered in a local copy, and a single
 * setFactories() call puts that copy in force.
 */
#include "devices/InstallDevices.h"

#include "devices/diver/DiverFactory.h"
#include "devices/generic/GenericFactory.h"
#include "devices/hub/HubFactory.h"
#include "devices/lumora/LumoraDevice.h"
#include "devices/mechanical/ScanningSonarFactory.h"
#include "devices/netoutput/NetworkOutputFactory.h"
#include "devices/remote/DummyFactory.h"
#include "devices/remote/RemoteSonarDevice.h"
#include "devices/remv4/RemV4LumoraDevice.h"

#include "console/DeviceController.h"
#include "console/recorders/GenericSensorRecordMapping.h"
#include "console/recorders/LumoraImageInput.h"

namespace console {

void installDeviceFamilies()
{
    // The imaging sonar installs itself on the controller's current hooks;
    // the others fill a copy that is put back afterwards.
    installLumoraDevices();
    DeviceController& controller = DeviceController::instance();
    // The copy must be taken after installLumoraDevices() has run. One taken earlier would lack
    // the hooks set there, and setFactories() would then write that older set back over them.
    DeviceFactories factories = controller.factories();
    installGenericSensorDevice(factories);
    installScanningSonarDevice(factories);
    installHubDevices(factories);
    installNetworkOutputDevice(factories);
    installDummyDevice(factories);
    installRemV4LumoraDevice(factories);
    installRemoteSonarDevice(factories);
    installDiverDisplayDevice(factories);
    factories.sonarImageInput = [] { return std::make_shared<const LumoraImageInput>(); };
    controller.setFactories(std::move(factories));
    installGenericSensorRecordMapping(controller);
}

} // namespace console
