// The surface program's sonar model changes its display settings and the
// surface's diver-display device in the back end, reached through the sonar's
// node and the real GUI client, sends each down its link to the diver: the
// 2-byte code and the value's bytes, as the diver's display reads them. The
// diver's end of the line is a pseudo-terminal the test holds.

// The back end's headers first: they use names that Qt's keywords would take.
#include "DiverBench.h"
#include "NullModem.h"

#include "console/devices/diver/DiverLink.h"
#include "console/devices/remote/RemV4Slot.h"

#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::uint16_t kLinkPort = 7;

template <typename T>
std::vector<std::uint8_t> command(std::uint16_t code, T value)
{
    std::vector<std::uint8_t> bytes(2 + sizeof value);
    std::memcpy(bytes.data(), &code, 2);
    std::memcpy(bytes.data() + 2, &value, sizeof value);
    return bytes;
}

class LumoraNodeDiverDisplay : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        surface = std::make_shared<console::DiverDisplay>(console::DiverDisplay::kPlaceholderId, false, library,
                                                          linkClock.clock());
        console::DevicePtr asDevice = surface;
        ASSERT_TRUE(console::CommonDevice::addToNodeTable(asDevice));
        nodeId = console::DeviceController::instance().nodeTable().indexOf(surface.get());
        console::DeviceController::instance().handleLumoraStatus(0, {divertest::listedPort("RZD", kLinkPort)});
        surface->process();
        ASSERT_TRUE(surface->linkSlot() && surface->linkSlot()->channelOpen());

        model = std::make_shared<gui::DeviceLumora>(gui::DeviceCatalogue().findType(15));
        node = gui::shareNode(new gui::DeviceLumoraNode(model, nodeId));
        addNode(nodeId, node);
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        node.reset();
        surface.reset();
        ClientFixture::TearDown();
    }
    // The status codes the surface had queued for the diver, up to the token it passes back.
    std::vector<std::vector<std::uint8_t>> statusCodes()
    {
        // The node's requests run on the console thread, in the order the model made them.
        onConsole([] {});
        peer.send(29, {29});
        EXPECT_TRUE(peer.inbox.waitUntil([](const std::vector<remv4test::Received>& m) {
            return !m.empty() && m.back().kind == 29;
        }));
        std::vector<std::vector<std::uint8_t>> codes;
        for (const remv4test::Received& m : peer.inbox.waitFor(0))
            if (m.kind == console::diverlink::kStatusCode)
                codes.push_back(m.data);
        return codes;
    }

    devicestest::ScopedRunMode surfaceMode {app::RunMode::surface, true};
    remv4test::NullModem cable;
    divertest::ScopedComTable ports {{{kLinkPort, cable.endA()}}};
    divertest::RawPeer peer {cable.endB()};
    divertest::LinkClock linkClock;
    lumoratest::RecordingLibrary library;
    std::shared_ptr<console::DiverDisplay> surface;
    std::uint16_t nodeId = 0;
    std::shared_ptr<gui::DeviceLumora> model;
    gui::ClientNodePtr node;
};

} // namespace

TEST_F(LumoraNodeDiverDisplay, TheModelsDisplaySettingsGoDownTheLinkWithTheirValues)
{
    model->changeBrightness(0.75);
    model->changeSonarPower(false);
    model->onSetUnitSystem(2);
    model->changeDrawLabels(false);
    model->changeDrawGrid(false);
    model->setSosMode(gui::SosEnvironment);

    const std::vector<std::vector<std::uint8_t>> expected {
        command<double>(3, 0.75),
        command<std::uint8_t>(4, 0),
        command<std::uint8_t>(7, 2),
        command<std::uint8_t>(8, 0),
        command<std::uint8_t>(9, 0),
        command<std::int32_t>(10, gui::SosEnvironment),
    };
    EXPECT_EQ(statusCodes(), expected);
}
