#pragma once
// A network talking to one simulated sonar over loopback: the simulator,
// the network in a software mode, and the sonar made ready by its first
// status. Socket tests only (they run in a private network namespace).

#include "support/Eventually.h"

#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace lmr::test {

struct SimulatedSonar {
    // Fatal failures end the calling test (use ASSERT_NO_FATAL_FAILURE).
    void start(uint16_t id, uint8_t model, int32_t softwareMode, LmrHandlerFunction handler = nullptr,
               const std::function<void(CLmrSonar&)>& beforeHeadType = {})
    {
        using namespace std::chrono_literals;
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar simulated;
        simulated.id = id;
        simulated.modelCode = model;
        config.sonars.push_back(simulated);
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        network = std::make_unique<CLumoraNetwork>(LmrPlatform::system());
        ASSERT_TRUE(network->Init());
        network->setSoftwareMode(softwareMode);
        if (handler)
            network->SetHandlerFunction(handler);
        sonar = network->GetSonar(id);
        // Commands go to the simulator on loopback, never to a default address.
        sonar->UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0);
        sonar->TxToAltIPAddress(1);
        if (beforeHeadType)
            beforeHeadType(*sonar);
        sonar->SetHeadType(model);
        simulator->sendStatus(id);
        ASSERT_TRUE(testsupport::eventually([&] { return sonar->deviceState() == CLmrDevice::ReadyState; }));
    }

    void stop()
    {
        sonar.reset();
        network.reset();
        if (simulator)
            simulator->stop();
    }

    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::unique_ptr<CLumoraNetwork> network;
    std::shared_ptr<CLmrSonar> sonar;
};

} // namespace lmr::test
