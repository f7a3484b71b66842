// Two sonars of the sonarsim program at its defaults and the back end at
// its defaults: ping mode 0 with no frame-rate limit, so both synchronise
// and are asked to ping in turn, each ping by one configuration. Both are
// configured again and again and both deliver images, on the real clock.
#include "support/ChildProgram.h"
#include "support/Eventually.h"

#include "devices/lumora/LumoraDevice.h"

#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/tests/BusClient.h"
#include "console/tests/FreshController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>

namespace lumoratest {
namespace {

using namespace std::chrono_literals;
using console::DeviceController;
using testsupport::eventually;

class DefaultPairLoopbackTest : public consoletest::FreshController {
protected:
    void TearDown() override
    {
        clients.clear();
        DeviceController::instance().setState(console::runstate::Stop);
        consoletest::FreshController::TearDown();
        if (program) {
            program->signal(SIGTERM);
            program->finish(30s);
        }
    }

    std::unique_ptr<testsupport::ChildProgram> program;
    std::vector<std::unique_ptr<consoletest::BusClient>> clients;
    std::atomic<int> images[2] {};
};

TEST_F(DefaultPairLoopbackTest, BothSynchronisedSonarsAreConfiguredAndImagedInTurn)
{
    // Ids 1297 and 1298 at 127.0.0.1 and 127.0.0.2; model 33 is a plain
    // single-fan head.
    program = std::make_unique<testsupport::ChildProgram>(
        SONARSIM_PROGRAM,
        std::vector<std::string> { "--ids", "1297", "--count", "2", "--model", "33", "--interval-ms", "100",
                                   "--run-time", "300" },
        testsupport::ChildOutput::Merged);
    ASSERT_TRUE(program->waitForOutput("pinging once per ping configuration", 30s)) << program->out();

    console::installLumoraDevices();
    DeviceController::instance().setState(console::runstate::Standard);
    auto& nodes = DeviceController::instance().nodeTable();
    ASSERT_TRUE(eventually([&] { return nodes.at(100) && nodes.at(101); }));
    for (uint16_t node : {100, 101}) {
        std::atomic<int>& count = images[nodes.at(node)->getDeviceId() - 1297];
        clients.push_back(std::make_unique<consoletest::BusClient>(
            node, [&count](int32_t, int32_t type, int32_t, const uint8_t*) {
                if (type == console::MsgSonarImage)
                    ++count;
            }));
        const uint8_t online = 1;
        ASSERT_EQ(console::setProperty(clients.back()->get(), node, 0, 1, &online), 0u);
    }
    // The program pings only when configured, so each image stands for a
    // configuration: a run of them from both means the cycle keeps handing
    // out requests to both.
    EXPECT_TRUE(eventually([&] { return images[0] >= 10 && images[1] >= 10; }))
        << images[0] << " and " << images[1] << " images";
    const auto listed = DeviceController::instance().synchronisationList();
    EXPECT_EQ(listed.size(), 2u);
    uint32_t synchronised = 0;
    for (uint16_t node : {100, 101}) {
        nodes.at(node)->getProperty(29, sizeof synchronised, &synchronised);
        EXPECT_EQ(synchronised, 1u) << "node " << node;
    }
}

} // namespace
} // namespace lumoratest
