#pragma once
// The client node of the positioning system: turns the model's commands into
// node properties for the hub's back-end device (property 3, the V4 command
// block; properties 6-12, port requests) and decodes the hub's bus messages
// into signals for the model. Lives on the console thread; onMessage runs on
// the delivering thread and passes on only copies.

#include "framework/base/DeviceBase.h"
#include "devices/positioning/records/NavMetaTypes.h"

#include "application/records/DeviceRecords.h"
#include "gui/ClientNode.h"
#include "vqf/SensorDataRecords.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace gui {

class DeviceZephalNav;

namespace navprop {
constexpr rdx::UInt32 StatusRequest = 1;   // to node 255: add the back end's device of a port
constexpr rdx::UInt32 Command = 3;         // a V4 command block
constexpr rdx::UInt32 ClosePort = 6;
constexpr rdx::UInt32 SetBaudRate = 7;
constexpr rdx::UInt32 ChangePort = 8;
constexpr rdx::UInt32 HubEOn = 9;
constexpr rdx::UInt32 HubEOff = 10;
constexpr rdx::UInt32 HubEBaudRate = 11;
constexpr rdx::UInt32 OpenPort = 12;
} // namespace navprop

// The V4 command codes of property 3.
enum NavCommand : std::uint8_t {
    CmdNavConfig = 0,
    CmdUserConfig = 4,
    CmdReboot = 6,
    CmdUpdateFirmware = 7,
    CmdCancelFirmware = 8,
    CmdOutputs = 9,
    CmdDiverAlarmAck = 18,
    CmdQueryUserConfig = 19,
    CmdScanForAhrs = 25,
    CmdStopAhrsCalibration = 27,
    CmdAbortAhrsCalibration = 28,
    CmdAhrsConfigMode = 29,
    CmdWriteAhrsResults = 31,
    CmdResetAhrsOrientation = 32,
    CmdUndoOrientationReset = 33,
    CmdAhrsNoRotation = 40,
    CmdResetAhrsHeading = 41,
    CmdRebootAhrs = 43,
    CmdFixToOutputs = 44,
    CmdHeadingToOutputs = 45,
    CmdFpgaCalibrate = 46,
    CmdFpgaZeroCalibrate = 47,
    CmdGyros = 48,
    CmdRestoreAhrs = 49,
    CmdAhrsBaudRate = 50,
    CmdResetMfm = 51,
    CmdMagFilterPeriod = 52,
};

// Commands without a payload that still announce a length.
constexpr std::uint16_t kEmptyCommandLength = 8;

// The record of the AHRS scan: the port name in a 24-byte slot, then the rate.
struct AhrsScanRecord {
    char portName[24] = {};
    std::int32_t baudRate = 0;
};
static_assert(sizeof(AhrsScanRecord) == 28, "scan record");

class DeviceZephalNavNode : public ClientNode {
    Q_OBJECT
public:
    DeviceZephalNavNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    void detach() override {}
    bool isBound() const;

signals:
    void processNavDataMsg(positioning::ZeRavQXNavDataMsg message);
    void processNavPingID(uint pingID);
    void processNavDiagRec(positioning::USBLDiagRec record);
    void processNavStatusRec(positioning::USBLStatusRec record);
    void processNavDiverRec(positioning::USBLDiverStatusRec record);
    void processNavAHRSRawData(VQF::AHRSRawDataRecord record);
    void processNavVersionMsg(positioning::VersionMsg message);
    void processWayholdBBUserMsg(positioning::WayholdBBUserMsg message);
    void processNavAHRSBBUserMsg(positioning::NavAHRSBBUserMsg message);
    void processNavPipitSenBBUserMsg(positioning::NavPipitSenBBUserMsg message);
    void processNavFpgaVersionMsg(positioning::FpgaVersionMsg message);
    void processNavFpgaCalibrationMsg(positioning::FpgaCalibrationMsg message);
    void processNavProgStatusMsg(positioning::ProgrammingStatus status);
    void processNavCompassRecord(VQF::CompassDataRecord record);
    void processNavGPSRecord(VQF::GpsDataRecord record);
    void processNavREMV4String(std::string text);
    void setV4Status(positioning::V4AliveStatus status);
    void setAlive(bool alive);
    void firmwareUpdateStatus(std::string status, unsigned percent, int state);
    void setExternalVelocityOfSound(rdx::UInt16 node, float vos);
    // A button of the hub's panel (a Qt::Key), reported only while the node
    // is bound and the hub has reported itself alive.
    void hubKeyPressed(int key);

public slots:
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

    void onSetNavConfig(Processor::NavConfig config);
    void onSetWayholdUserConfig(positioning::WayholdUserCfg config);
    void onSetNavAHRSUserConfig(positioning::NavAHRSUserCfg config);
    void onSetNavPipitSenUserConfig(positioning::PipitSenUserCfg config);
    void onSetRemV4Config(devset::OutputRouting outputs);
    void onSetDiverAlarmAck(uchar unit);
    void onSendNavDataMsg(positioning::ZeRavQXNavDataMsg message);
    void onSendNavCompassMsg(VQF::CompassDataRecord record);
    void onCloseDevice() {}
    void onRebootWayhold();
    void onRebootAttNode();
    void onQueryUserCfg(uchar node);
    void onAttachToNode(rdx::UInt16 nodeID);
    void onUpdateFirmware(std::string filename, int firmwareType);
    void onUpdateFirmwareAtt(std::string filename, int firmwareType);
    void onCancelFirmwareUpdate();
    void onCancelFirmwareUpdateAtt();

    void onOpenPort(std::string portName, int baudRate, uint instance);
    void onClosePort(std::string portName, int baudRate, uint instance);
    void onChangePort(std::string portName, int baudRate, uint instance);
    void onSetBaudRate(int baudRate, uint instance);
    void onSetHubEBaudRate(int baudRate);
    void onSetHubEOn(bool on);

    void onScanForAHRSDevice(uint portID, int baud);
    void onStopAHRSCalibration();
    void onAbortAHRSCalibration();
    void onGotoConfigAHRSDevice();
    void onWriteAHRSResults();
    void onResetAHRSOrientation(bool isStoring);
    void onUndoResetAHRSOrientation();
    void onSetAHRSNoRotation();
    void onResetAHRSHeading(bool isStoring);
    void onRebootAHRS();
    void onFpgaCalibrate();
    void onFpgaZeroCalibrate();
    void onSetGyrosOn(bool on);
    void onRestoreAHRS();
    void onSetAHRSBaudRate();
    void onResetMFMResults();
    void onSetMagFilterPeriod(uint timeSecs);

private:
    // Property 3 to `target` (the node's own id when empty), addressed to
    // `destination` (the node's own V4 node when negative).
    void sendCommand(std::uint8_t code, std::uint16_t length, const void* payload, int destination = -1,
                     int target = -1);
    void sendBytes(std::uint8_t code, const std::vector<std::uint8_t>& payload, int destination = -1, int target = -1);
    void sendPortRequest(rdx::UInt32 property, std::uint32_t kind, int baudRate, const std::string& name,
                         std::uint32_t instance, std::int32_t v4Node, rdx::UInt16 target);
    void sendFirmware(std::string filename, int firmwareType, int destination);

    std::shared_ptr<DeviceZephalNav> m_device;
    std::atomic<bool> m_hubAlive { false };
};

} // namespace gui
