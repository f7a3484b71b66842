// The sonar's client node lives on the console thread and ends there, while
// its model on the GUI thread goes on asking it for things. The client
// removes the node as the device controller asks it to, and the node's
// links with its model are cut on the model's thread before the node ends:
// nothing of them is left behind (the test build's leak check fails the
// program otherwise).

#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

namespace {

class LumoraNodeThreads : public guitest::ClientFixture {};

} // namespace

TEST_F(LumoraNodeThreads, ANodeRemovedWhileItsModelAsksEndsWithoutLeavingItsLinksBehind)
{
    const auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(41));
    model->setDeviceID(300);
    removeWhileModelAsks([&] { return new DeviceLumoraNode(model, 7); },
                         [&](int round) { emit model->rangeChanged(10.0 + round); });
}
