#pragma once
// A compass model and its node over the GUI client and the real back end,
// with a pseudo-terminal playing the compass on the back end's serial line.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/node/DeviceCompassNode.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"
#include "framework/base/tests/SerialSensorBackEnd.h"

#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>

#include <vector>

namespace compasstest {

using namespace gui;
using Compass = VQF::CompassDataRecord;

constexpr std::int32_t kLinePort = 7;
constexpr std::uint32_t kCompassConnectionKind = 1;
constexpr std::int32_t kCompassDeviceType = 17;
constexpr int kCompassType = 33;

class CompassPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
        if (modelType == DeviceAuxCompass::kTypeId)
            compass = std::make_shared<DeviceAuxCompass>(DeviceCatalogue().findType(modelType));
        else
            compass = std::make_shared<DeviceCompass>(DeviceCatalogue().findType(modelType));
        compass->onSetConnectionPort(portName);
        backEndNode = devicestest::openSerialSensor(kCompassConnectionKind, portName, compass->getDeviceID(),
                                                    kCompassDeviceType);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceCompassNode>(compass, backEndNode);
        QObject::connect(compass.get(), &DeviceCompass::processCompassRec,
                         [this](Compass record) { headings.push_back(record); });
        QObject::connect(compass.get(), &DeviceCompass::processNavAHRSRawData,
                         [this](VQF::AHRSRawDataRecord record) { raw.push_back(record); });
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }

    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // A data message of the node's device carrying `bytes` as a record of `kind`.
    void deliver(std::uint8_t kind, const std::vector<std::uint8_t>& bytes)
    {
        SensorDataMessage message;
        message.header.length = sizeof message;
        message.header.deviceId = static_cast<std::uint16_t>(compass->getDeviceID());
        message.header.nodeId = backEndNode;
        message.recordLength = static_cast<std::uint16_t>(bytes.size());
        message.kind = kind;
        message.record = bytes.data();
        onConsole([&] {
            client->onMessage(backEndNode, console::MsgV4Data, sizeof message, reinterpret_cast<const char*>(&message));
        });
        QCoreApplication::processEvents();
    }

    int modelType = kCompassType;
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::shared_ptr<DeviceCompass> compass;
    std::shared_ptr<DeviceCompassNode> node;
    std::uint16_t backEndNode = 0;
    std::vector<Compass> headings;
    std::vector<VQF::AHRSRawDataRecord> raw;
};

} // namespace compasstest
