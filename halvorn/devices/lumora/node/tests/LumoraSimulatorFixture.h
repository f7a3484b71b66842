#pragma once
// One simulated imaging sonar on loopback (run the test in a private network
// namespace), the real back end with its imaging-sonar devices, the GUI
// client and controller, and the imaging-sonar family registered: the
// sonar's status creates its model and node as in the program.

// The back end's headers first: they use names that Qt's keywords would take.
#include "gui/tests/ClientFixture.h"

#include "framework/controller/tests/ShellWiring.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/base/DeviceFactory.h"
#include "devices/lumora/node/LumoraFamily.h"

#include "console/DeviceController.h"
#include "console/devices/lumora/LumoraDevice.h"
#include "sonarsim/SonarSimulator.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

namespace lumoratest {

class LumoraSimulatorFixture : public guitest::ClientFixture {
protected:
    // By default a sonar of code 30, which the GUI knows as type 14.
    explicit LumoraSimulatorFixture(std::uint16_t sonarId, std::uint8_t modelCode = 30, int typeId = 14)
        : sonarId(sonarId), typeId(typeId), simulator(oneSonar(sonarId, modelCode))
    {
    }
    // Several sonars, as `config` lists them; `sonarId` and `typeId` name the
    // one waitForSonarDevice waits for.
    LumoraSimulatorFixture(sonarsim::SimulatorConfig config, std::uint16_t sonarId, int typeId)
        : sonarId(sonarId), typeId(typeId), simulator(std::move(config))
    {
    }

    void SetUp() override
    {
        ClientFixture::SetUp();
        gui::registerFrameworkFamilies();
        gui::registerLumoraFamily();
        installBackEndDevices();
        controller = std::make_unique<gui::DeviceController>();
        devicestest::wireShell(*controller, *client);
        devicestest::handNodeToClient(*client, gui::kUnboundNode,
                                      std::make_shared<gui::DeviceControllerNode>(controller.get()));
    }
    void TearDown() override
    {
        client->stop();
        devicestest::processUntil([] { return !console::DeviceController::instance().nodeTable().at(console::kStatusNode); });
        simulator.stop();
        ClientFixture::TearDown();
        controller.reset();
        gui::clearDeviceFamilies();
    }
    // The back end's imaging-sonar devices; a test that needs the program's
    // whole set (data outputs among them) installs that instead.
    virtual void installBackEndDevices() { console::installLumoraDevices(); }
    // The sonar's model once it has its node; empty when it never came.
    gui::DeviceBasePtr waitForSonarDevice()
    {
        gui::DeviceBasePtr device;
        const bool found = devicestest::processUntil([&] {
            device = controller->findDevice(typeId, sonarId);
            return device && controller->getClientNode(device);
        });
        return found ? device : nullptr;
    }

    const std::uint16_t sonarId;
    const int typeId;
    std::unique_ptr<gui::DeviceController> controller;
    sonarsim::SonarSimulator simulator;

private:
    static sonarsim::SimulatorConfig oneSonar(std::uint16_t id, std::uint8_t modelCode)
    {
        using namespace std::chrono_literals;
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = id;
        sonar.modelCode = modelCode;
        config.sonars.push_back(sonar);
        config.statusInterval = 100ms;
        return config;
    }
};

} // namespace lumoratest
