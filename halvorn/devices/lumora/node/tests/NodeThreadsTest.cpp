// The sonar's client node lives on the console thread and ends there, while
// its model on the GUI thread goes on asking it for things. The client
// removes the node as the device controller asks it to, and the node's
// links with its model are cut on the model's thread before the node ends:
// nothing of them is left behind (the test build's leak check fails the
// program otherwise).

#include "gui/tests/ClientFixture.h"

#include "devices/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <memory>

using namespace gui;

namespace {

class LumoraNodeThreads : public guitest::ClientFixture {};

} // namespace

TEST_F(LumoraNodeThreads, ANodeRemovedWhileItsModelAsksEndsWithoutLeavingItsLinksBehind)
{
    const auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(41));
    model->setDeviceID(300);
    int asked = 0;
    for (int round = 0; round < 400; ++round) {
        std::atomic<bool> ended { false };
        {
            ClientNodePtr node = shareNode(new DeviceLumoraNode(model, 7));
            QObject::connect(node.get(), &QObject::destroyed, [&ended] { ended = true; });
            // Linked on the console thread, as the client does.
            addNode(7, node);
            // Removed there as the device controller's request arrives, while the model goes on.
            QMetaObject::invokeMethod(client.get(), [this, node] { client->onRemoveNode(node); },
                                      Qt::QueuedConnection);
        }
        QElapsedTimer clock;
        clock.start();
        while (!ended.load() && clock.elapsed() < 30000) {
            emit model->rangeChanged(10.0 + round);
            ++asked;
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(ended.load()) << "round " << round << ": the removed node did not end";
    }
    EXPECT_GT(asked, 0);
}
