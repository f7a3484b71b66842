#pragma once
// A serial sensor's device in the real back end, made on a numbered COM port
// the way a GUI model's open request makes it: for tests that follow a sensor
// from its model through the back end to a pseudo-terminal and back.

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/StatusDevice.h"
#include "console/devices/generic/GenericFactory.h"
#include "transport/SerialOpenPause.h"

#include <chrono>

#include <cstdint>
#include <string>

namespace devicestest {

// Gives the back end the generic sensor family and one COM port; returns the
// port's name. The port is a pseudo-terminal, which needs none of the pause a
// real port gets before it is opened: the process's opens take none.
inline std::string offerSerialSensorPort(std::int32_t portNumber)
{
    hal::setSerialOpenPause(std::chrono::milliseconds(0));
    console::DeviceFactories factories;
    console::installGenericSensorDevice(factories);
    auto& backEnd = console::DeviceController::instance();
    backEnd.setFactories(factories);
    rdx::CommPortEntry port;
    port.name = "COM" + std::to_string(portNumber);
    port.portNumber = portNumber;
    backEnd.handleLumoraStatus(0, {port});
    return port.name;
}

// Opens the sensor's device on that port at 4800 baud; returns its back-end
// node, or console::kNoNode when the back end refused the request. A family
// whose nodes are numbered from a base of its own names it.
inline std::uint16_t openSerialSensor(std::uint32_t connectionKind, const std::string& portName, int deviceId,
                                      std::int32_t backEndDeviceType, std::uint32_t familyBase = 0)
{
    auto& backEnd = console::DeviceController::instance();
    console::CustomDeviceRequest request;
    request.kind = connectionKind;
    request.baudRate = 4800;
    request.portName = portName;
    request.deviceId = deviceId;
    request.familyBase = familyBase;
    if (backEnd.statusDevice()->setProperty(1, sizeof(request), &request) != 0u)
        return console::kNoNode;
    return backEnd.nodeTable().findNode(backEndDeviceType, static_cast<std::uint16_t>(deviceId));
}

} // namespace devicestest
