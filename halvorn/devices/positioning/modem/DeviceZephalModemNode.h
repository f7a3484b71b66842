#pragma once
// The acoustic modem's client node: turns its back-end device's messages
// (replies of its configuration mode, alive status, programming status)
// into signals for the model, and the model's requests into node
// properties: the port request that makes the back-end device, closing and
// renaming the port, the baud rate, and the V4 commands. Node id 255 while
// unbound; bound to the model's device ID once its port request has gone or
// the back end announces the modem. Lives on the console thread; onMessage
// runs on the delivering thread and only reads the message.

#include "devices/positioning/modem/ModemRecords.h"

#include "gui/ClientNode.h"
#include "gui/ClientTypes.h"

#include <memory>
#include <string>

namespace gui {

class DeviceBase;
class DeviceZephalModem;

namespace modemprop {
constexpr rdx::UInt32 OpenOrClose = 1;
constexpr rdx::UInt32 BaudRate = 2;
constexpr rdx::UInt32 Command = 3;
constexpr rdx::UInt32 RenamePort = 4;
} // namespace modemprop

enum ModemCommand : std::uint8_t {
    ModemCmdSendConfig = 4,
    ModemCmdReboot = 6,
    ModemCmdUpdateFirmware = 7,
    ModemCmdCancelFirmware = 8,
    ModemCmdRebootToConfiguration = 20,
};

class DeviceZephalModemNode : public ClientNode {
    Q_OBJECT
public:
    static constexpr rdx::UInt16 kUnbound = 255;
    // The back end's device code of the modem family in its status messages.
    static constexpr std::int32_t kBackEndModemType = 10;

    DeviceZephalModemNode(const std::shared_ptr<DeviceBase>& device, rdx::UInt16 nodeID);

    void attach() override;
    void detach() override;
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void nodeDisconnected();
    void processModemVersionMsg(positioning::VersionMsg message);
    void processModemBBUserMsg(positioning::MurmelBBUserMsg message);
    void processModemFpgaVersionMsg(positioning::FpgaVersionMsg message);
    void processModemProgStatusMsg(positioning::ProgrammingStatus status);
    void setV4Status(positioning::ModemAliveStatus status);
    void firmwareUpdateStatus(std::string status, unsigned percent, int state);

public slots:
    void onOpenDevice(std::string portName, int baudRate);
    void onFindDevice(std::string portName, int baudRate);
    void onSendConfig(positioning::ModemUserCfg config);
    void onReboot() { sendCommand(ModemCmdReboot, 8, nullptr); }
    void onRebootModem() { sendCommand(ModemCmdRebootToConfiguration, 8, nullptr); }
    void onSetBaudRate(int baudRate);
    void onUpdateFirmware(std::string filename, int firmwareType);
    void onCancelFirmwareUpdate();

private:
    bool isBound() const { return nodeID() != kUnbound && nodeID() != 0xFFFF; }
    rdx::UInt16 deviceNode() const;
    void sendCommand(std::uint8_t code, std::uint16_t length, const void* payload);

    std::shared_ptr<DeviceZephalModem> m_device;
};

} // namespace gui
