#pragma once
// The client node of a bathymetric sensor: decodes the messages of its back-
// end node (a serial sensor device of type 7) into copies for the model, and
// turns the model's requests into node properties: commands for the
// bathymetric processing as request blocks whose data are copied into the
// request, and port requests. Commands that may have to pass a hub (V7 user
// block, reboot, firmware, node change) go to the hub node while the sensor's
// V7 block says it sits behind one. Every fixed-offset read of a payload is
// checked against the payload's length.
//
// onMessage runs on the thread that publishes the message; the slots run on
// the node's thread, from which the properties are sent.

#include "devices/bathy/records/BathyRecords.h"
#include "devices/bathy/records/RemV4Routing.h"
#include "framework/base/DeviceBase.h"

#include "gui/ClientNode.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <string>

namespace gui {

class DeviceBathy;

namespace bathyprop {
constexpr rdx::UInt32 OpenRouted = 0;
constexpr rdx::UInt32 Open = 1;          // to node 255: the open request; own node: 1 byte releases the port
constexpr rdx::UInt32 BaudRate = 2;
constexpr rdx::UInt32 Command = 3;
constexpr rdx::UInt32 PortName = 4;
constexpr rdx::UInt32 Online = 5;
constexpr rdx::UInt32 CloseRouted = 6;
constexpr rdx::UInt32 BaudRouted = 7;
constexpr rdx::UInt32 ChangeRouted = 8;
} // namespace bathyprop

namespace bathycmd {
constexpr std::uint8_t UserBlock = 4;
constexpr std::uint8_t Reboot = 6;
constexpr std::uint8_t UpdateFirmware = 7;
constexpr std::uint8_t CancelFirmware = 8;
constexpr std::uint8_t Routing = 9;
constexpr std::uint8_t Config = 15;
constexpr std::uint8_t NodeChange = 24;
constexpr std::uint8_t ClearProfile = 34;
constexpr std::uint8_t LoadProfile = 35;
constexpr std::uint8_t QueryProfile = 36;
constexpr std::uint8_t Barometer = 37;
} // namespace bathycmd

class DeviceBathyNode : public ClientNode {
    Q_OBJECT
public:
    static constexpr std::int32_t kBackEndDeviceType = 7;
    static constexpr std::uint32_t kConnectionKind = 2;
    static constexpr rdx::UInt16 kFirstNode = 40;
    static constexpr rdx::UInt16 kLastNode = 44;

    DeviceBathyNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);
    ~DeviceBathyNode() override;

    void attach() override;
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

    rdx::UInt16 hubNode() const { return m_hubNode.load(); }

public slots:
    void onSetBatConfig(Processor::BathyConfig config);
    void onSetBatUserConfig(BatUserCfg block);
    void onSetBatV7UserConfig(BatV7UserCfg block);
    void onSetRemV4Config(bathy::RemV4Routing routing);
    void onSetBaroConfig(Processor::BarometerConfig cfg);
    void onSetHubNode(bool throughHub, rdx::UInt16 hubNode);
    void onRebootBathy();
    void onCloseDevice();
    void onUpdateFirmware(std::string filename, int firmwareType);
    void onCancelFirmwareUpdate();
    void onSetNodeChange(rdx::UInt16 nodeID, QString fn);
    void onClearBathyProfile();
    void onLoadBathyProfile(bathy::BathyProfilePtr profile);
    void onQueryBathyProfile();
    void onOnline(bool isOnline);
    void onSetBaudRate(int baudRate, uint instance);
    void onOpenDevice(std::string portName, int baudRate, uint instance);
    void onOpenPort(std::string portName, int baudRate, uint instance);
    void onClosePort(std::string portName, int baudRate, uint instance);
    void onChangePort(std::string portName, int baudRate, uint instance);
    void onNodeChangeRequested(rdx::UInt16 newNode);

signals:
    void processBathyDataReplyMsg(BathyDataReplyMsg reply);
    void processBathyV7DataReplyMsg(BathyV7DataReplyMsg reply);
    void processBathyDataRec(VQF::DuskfinBathyRec record);
    void processBarometerRecord(VQF::BarometerDataRecord record);
    void processBatVersionMsg(bathy::VersionMsg reply);
    void processBatBBUserMsg(BatBBUserMsg reply);
    void processBatV7BBUserMsg(BatV7BBUserMsg reply);
    void processBatFpgaVersionMsg(bathy::FpgaVersionMsg reply);
    void processBatFpgaCalibrationMsg(bathy::FpgaCalibrationMsg reply);
    void processBathyREMV4String(std::string line);
    void processBatProgStatusMsg(console::FirmwareUpgradeStatus status);
    void setV4Status(QByteArray v4Status);
    void setAlive(bool alive);
    void setOnline(bool alive);
    void firmwareUpdateStatus(std::string status, unsigned percent, int state);
    void bathyProfilePtr(bathy::BathyProfilePtr profile);
    // The node bound to a back-end device whose id the model must take.
    void adoptNode(rdx::UInt16 node);

private:
    void sendCommand(rdx::UInt16 target, std::uint8_t code, const void* data, std::size_t length);
    rdx::UInt16 hubOrOwn() const;
    bool ownIdUsable() const;
    void sendPortRequest(rdx::UInt16 target, rdx::UInt32 property, std::uint32_t kind, const std::string& name,
                         int baudRate, uint instance, std::uint32_t node);
    void decodeStatus(rdx::UInt32 size, const char* value);
    void decodeReply(std::uint8_t kind, const std::uint8_t* data, std::size_t length);
    void decodeSensorReply(const std::uint8_t* data, std::size_t length);

    DeviceBasePtr m_device;
    std::atomic<std::uint32_t> m_deviceID { 0 };
    std::atomic<bool> m_throughHub { false };
    std::atomic<rdx::UInt16> m_hubNode { 252 };
};

} // namespace gui
