#pragma once
// The GUI-side proxy of one sub-bottom profiler's node. The model's signals
// become property requests to the back end: commands on property 3 whose
// block is a copy local to the sending call (the back end reads it during
// the call), each sent only while the node is bound to a back-end node. The
// messages published for its node, and for the sensor nodes it attached
// itself to, become typed signals carrying owned copies; every length a
// reply carries is checked against the bytes delivered, and a reply that
// does not fit is dropped with a diagnostics line.
//
// Threads: onMessage runs on the thread that publishes the back-end message,
// so what it shares with the sending slots is kept in atomics; the hub's
// node is found by the model (the device list is the GUI thread's) and
// handed in.

#include "devices/base/DeviceBase.h"
#include "devices/profiler/records/ProfilerMetaTypes.h"

#include "gui/ClientNode.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <string>

namespace gui {

class DeviceSubBottomProfiler;

namespace sbpprop {
constexpr rdx::UInt32 Open = 1;
constexpr rdx::UInt32 BaudRate = 2;
constexpr rdx::UInt32 Command = 3;
constexpr rdx::UInt32 PortName = 4;
} // namespace sbpprop

class DeviceSubBottomProfilerNode : public ClientNode {
    Q_OBJECT
public:
    static constexpr std::int32_t kStatusCode = 5;   // the back end's type of a profiler
    static constexpr std::uint16_t kDefaultHub = 252;
    static constexpr std::uint32_t kProfilerFamily = 15;

    DeviceSubBottomProfilerNode(const DeviceBasePtr& model, rdx::UInt16 nodeID);

    void attach() override;
    bool isBound() const;
    bool throughHub() const { return m_hub.load(); }
    rdx::UInt16 hubNode() const { return m_hubNode.load(); }

public slots:
    void onRebootSonar();
    void onSetSonUserConfig(mechsonar::SonUserCfg config);
    void onSetDigSonUserConfig(sbp::DigSonPsbpUserCfg config);
    void onSetSonarParams(devset::ParamsBInfo params);
    void onSetSonarGain(mechsonar::GainBInfo gain);
    void onSetSonarConfig(mechsonar::SonarConfigBlock config);
    void onSetNodeChange(rdx::UInt16 nodeID, QString fileName);
    void onConnected(bool isOnline);
    void onOnline(bool isOnline);
    void onQueryUserCfg(uchar node);
    void onConfigureAuxPort(mechsonar::SonarAuxConfigBlock entry);
    void onSetBaudRate(int baudRate);
    void onOpenDevice(std::string portName, int baudRate, uint instance);
    void onCloseDevice() {}
    void onNodeChangeRequested(rdx::UInt16 newNode);
    void onAttachToNode(rdx::UInt16 nodeID);
    void onUpdateFirmware(std::string fileName, int firmwareType);
    void onCancelFirmwareUpdate();
    void onHubNodeChanged(rdx::UInt16 nodeID) { m_hubNode = nodeID; }
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

signals:
    void processSonarDataReplyMsg(sbp::SonarDataReplyMsg reply);
    void processSonarVersionMsg(mechsonar::VersionMsg reply);
    void processSonarBBUserMsg(mechsonar::SonarBBUserMsg reply);
    void processDigSonarBBUserMsg(sbp::DigSonarPsbpBBUserMsg reply);
    void processSonarFpgaVersionMsg(mechsonar::FpgaVersionMsg reply);
    void processSonarFpgaCalibrationMsg(mechsonar::FpgaCalibrationMsg reply);
    void processRatDataMsg(mechsonar::RatDataMsg reply);
    void processSonarAuxMsg(std::string text);
    void processSonarProgStatusMsg(mechsonar::FirmwareUpgradeStatus status);
    void processGPSRecord(mechsonar::GpsRecord record);
    void processNavDataMsg(mechsonar::ZeRavQXNavDataMsg message);
    void setV4Status(QByteArray status);
    void setAlive(bool alive);
    void firmwareUpdateStatus(std::string status, uint percent, int state);

private:
    rdx::UInt16 commandTarget() const;
    // Nothing while the node is unbound: a command for node 255 would reach the status device.
    void sendCommand(rdx::UInt16 target, std::uint8_t code, const void* block, std::uint16_t length,
                     std::uint8_t nodeByte);
    void sendCommand(rdx::UInt16 target, std::uint8_t code, const void* block, std::uint16_t length);
    void onStatus(rdx::UInt32 size, const char* value);
    void onHeadReply(const std::uint8_t* record, std::size_t length);
    void onSensorRecord(rdx::UInt32 size, const char* value);
    void onProgrammingStatus(rdx::UInt32 size, const char* value);

    DeviceBasePtr m_model;
    std::atomic<std::uint32_t> m_deviceID { 0 };
    std::atomic<bool> m_hub { false };
    std::atomic<rdx::UInt16> m_hubNode { kDefaultHub };
};

} // namespace gui
