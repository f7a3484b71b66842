/*
 * Drives the recorder by hand: start() and stop() just set properties on its node, and a later
 * recorder->process(), called by the test or by pump(), carries them out. Images and readings
 * enter through the test sonar's publish, and the recorder's messages come back in seen. That
 * listener's client also sends the settings, so SetUp must have registered it first.
 */
#pragma once
// The back end's log-set recorder for a test: a fresh controller's recorder
// reading the test's images, a test sonar on the bus, a client of the
// recorder's node whose messages are kept, and the recorder stepped on the
// test's own clock.
#include "RecorderTestSupport.h"

#include "FreshController.h"
#include "ManualTime.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/recorders/HalvornLogger.h"

#include "support/Eventually.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace rectest {

class LogSetRecorderBench : public consoletest::FreshController {
protected:
    void SetUp() override
    {
        FreshController::SetUp();
        console::DeviceController& controller = console::DeviceController::instance();
        recorder = std::dynamic_pointer_cast<console::HalvornLogger>(
            controller.nodeTable().at(console::kLogSetRecorderNode));
        ASSERT_TRUE(recorder);
        recorder->setSonarImageInput(std::make_shared<TestImageInput>());
        sonar = std::make_shared<consoletest::TestDevice>(6, 14);
        console::DevicePtr added = sonar;
        ASSERT_TRUE(console::CommonDevice::addToNodeTable(added));
        sonarNode = controller.nodeTable().indexOf(sonar.get());
        ASSERT_EQ(console::registerClient(console::kLogSetRecorderNode, seen.callback(), &client), 0u);
    }
    void TearDown() override
    {
        // Null if SetUp failed before registering. Otherwise it goes before the controller does.
        if (client)
            console::unregisterClient(client, console::kLogSetRecorderNode);
        FreshController::TearDown();
    }

    void publishImage(const CTgtImg& frame)
    {
        TestImageMessage message;
        // A pointer to the caller's frame, which must live through the publish call.
        message.frame = &frame;
        sonar->publish(message.header, console::MsgSonarImage, sizeof message);
    }
    void publishReading(uint32_t type, uint8_t kind, const std::vector<uint8_t>& payload)
    {
        console::SensorDataMessage message;
        message.kind = kind;
        // The length has 16 bits, so a payload may hold at most 65535 bytes; 65536 would be
        // announced as 0.
        message.payloadLength = uint16_t(payload.size());
        message.record = payload.data();
        sonar->publish(message.header, type, sizeof message);
    }
    template <typename Done>
    bool pump(Done done, std::chrono::milliseconds step = std::chrono::milliseconds(250))
    {
        // The clock moves before the pass, so even the first try sees time gone by.
        return testsupport::eventually([&] {
            time.advance(step);
            recorder->process();
            return done();
        });
    }
    uint32_t start(const std::string& folder, boost::property_tree::ptree settings = {})
    {
        // The folder goes first, with its ending zero counted: "/tmp/a" is sent as 7 bytes. If it
        // is refused, no recording is requested.
        if (uint32_t status = console::setProperty(client, console::kLogSetRecorderNode, console::recorder::DataFolder,
                                                   uint32_t(folder.size() + 1), folder.c_str()))
            return status;
        // Hands over the address of the tree object itself, not a serialized form.
        return console::setProperty(client, console::kLogSetRecorderNode, console::recorder::StartRecording,
                                    sizeof settings, &settings);
    }
    uint32_t stop()
    {
        const uint16_t node = 0;
        return console::setProperty(client, console::kLogSetRecorderNode, console::recorder::StopRecording,
                                    sizeof node, &node);
    }

    consoletest::ManualTime time;
    std::shared_ptr<console::HalvornLogger> recorder;
    std::shared_ptr<consoletest::TestDevice> sonar;
    uint16_t sonarNode = console::kNoNode;
    console::IClient* client = nullptr;
    RecorderListener seen;
};

} // namespace rectest
