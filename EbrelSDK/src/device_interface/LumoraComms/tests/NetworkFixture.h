/*
 * Gives the network tests a fresh CLumoraNetwork on a fake platform, with a recorder standing in
 * for the host's handler. The recorder is one shared instance, so it is emptied before and after
 * each test.
 */
#pragma once
#include "FakeTransport.h"
#include "HandlerRecorder.h"
#include "WireBuilders.h"

#include "hub/LmrHub.h"
#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"

#include <gtest/gtest.h>

namespace lmr::test {

class NetworkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        HandlerRecorder::instance().clear();
        network = std::make_unique<CLumoraNetwork>(fakes.platform());
    }
    void TearDown() override
    {
        // The network goes first, so a report made while it shuts down is cleared with the rest.
        network.reset();
        HandlerRecorder::instance().clear();
    }

    void startWithHandler(int32_t mode = 5)
    {
        ASSERT_TRUE(network->Init());
        network->setSoftwareMode(mode);
        network->SetHandlerFunction(&HandlerRecorder::handler);
        // Registering a handler reports the adapter list at once, and tests that count reports
        // must not see it.
        recorder().clear();
    }

    // A started network with one sonar of a model, ready to send.
    std::shared_ptr<CLmrSonar> readySonar(uint16_t id, int32_t model, int32_t mode)
    {
        startWithHandler(mode);
        auto sonar = network->GetSonar(id);
        sonar->SetHeadType(model);
        sonar->setDeviceState(CLmrDevice::ReadyState);
        return sonar;
    }

    static HandlerRecorder& recorder() { return HandlerRecorder::instance(); }
    FakeTransport& transport() { return *fakes.transport; }
    void deliver(const std::vector<uint8_t>& datagram) { transport().deliverToSonarSocket(datagram); }

    // Declared before the network, so it is destroyed after it and outlives its use.
    FakePlatform fakes;
    std::unique_ptr<CLumoraNetwork> network;
};

} // namespace lmr::test
