#pragma once
// The simulated sonar, the real back end and the GUI client of the sonar
// fixture, with the step every panel test starts from: the sonar started in
// standard mode and its model linked under its node, having heard at least
// two of the sonar's status messages.

// The back end's headers first: they use names that Qt's keywords would take.
#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "gui/RunState.h"
#include "devices/lumora/panel/DeviceLumoraProps.h"

#include <memory>

namespace lumoratest {

class LivePanelFixture : public LumoraSimulatorFixture {
protected:
    using LumoraSimulatorFixture::LumoraSimulatorFixture;

    // The live sonar's model; empty when it never came or never reported.
    std::shared_ptr<gui::DeviceLumora> startLiveSonar()
    {
        simulator.start();
        client->setRunMode(gui::runstate::Standard);
        auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(waitForSonarDevice());
        if (!model || !devicestest::processUntil([&] { return model->statusCount() >= 2; }))
            return nullptr;
        return model;
    }
};

} // namespace lumoratest
