#pragma once
// The GUI client over a back end that runs the navigation hub's device on the
// sockets a simulated hub serves in the test's own runtime folder. SetUp
// returns once the hub's device (node 90) has reached the simulator; a
// test's own TearDown removes its nodes, then calls this one.

#include "gui/tests/ClientFixture.h"

#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/hub/HubFactory.h"
#include "console/devices/hub/Wayhold.h"
#include "console/devices/remote/DummyFactory.h"

#include "NavHubSim.h"
#include "support/Eventually.h"
#include "support/ScopedEnv.h"
#include "transport/SerialOpenPause.h"

#include <chrono>
#include <memory>

namespace guitest {

class NavHubFixture : public ClientFixture {
protected:
    static constexpr std::uint16_t kNavHubNode = 90;

    void SetUp() override
    {
        ClientFixture::SetUp();
        // The hub's lines are the simulator's local sockets: their opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installHubDevices(factories);
        console::installDummyDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        hub = std::make_unique<navhubsim::NavHubSim>(runtime.path() + "/halvorn");
        // The simulator navigation mode makes the hub's device when live data resumes.
        backEnd.setState(console::runstate::SimulatorNavigation);
        backEnd.setState(console::runstate::ResumeLive);
        ASSERT_TRUE(testsupport::eventually([&] {
            return std::dynamic_pointer_cast<console::Wayhold>(backEnd.nodeTable().at(kNavHubNode)) != nullptr;
        }));
        ASSERT_TRUE(hub->waitForConnection(std::chrono::seconds(30)));
    }
    void TearDown() override
    {
        console::DeviceController::instance().setState(console::runstate::Stop);
        ClientFixture::TearDown();
        hub.reset();
    }

    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::unique_ptr<navhubsim::NavHubSim> hub;
};

} // namespace guitest
