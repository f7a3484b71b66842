#pragma once
// What the GUI-side proxies of the V4 heads' nodes share, the scanning
// sonar's and the sub-bottom profiler's: the model's signals become property
// requests to the back end (commands on property 3 whose block is a copy
// local to the sending call, which the back end reads during the call), and
// the messages published for the head's node, and for the sensor nodes it
// attached itself to, become typed signals carrying copies. Each family's
// node adds its binding rule, its reply decoding and its own commands.
//
// Threads: onMessage runs on the thread that publishes the back-end message,
// so what it shares with the sending slots is kept in atomics. The hub's node
// is found by the model (the device list is the GUI thread's) and handed in.

#include "framework/base/DeviceBase.h"
#include "devices/mechanical/records/MechanicalMetaTypes.h"

#include "gui/ClientNode.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace console {
struct DeviceStatusMessage;
}

namespace gui {

class V4HeadDevice;

namespace v4prop {
constexpr rdx::UInt32 Open = 1;
constexpr rdx::UInt32 BaudRate = 2;
constexpr rdx::UInt32 Command = 3;
constexpr rdx::UInt32 PortName = 4;
} // namespace v4prop

class V4HeadNode : public ClientNode {
    Q_OBJECT
public:
    static constexpr std::uint16_t kDefaultHub = 252;

    bool isBound() const;
    bool throughHub() const { return m_hub.load(); }
    rdx::UInt16 hubNode() const { return m_hubNode.load(); }

public slots:
    void onRebootSonar();
    void onSetSonUserConfig(mechsonar::SonUserCfg config);
    void onSetSonarParams(devset::ParamsBInfo params);
    void onSetSonarGain(mechsonar::GainBInfo gain);
    void onSetSonarConfig(mechsonar::SonarConfigBlock config);
    void onConnected(bool isOnline);
    void onOnline(bool isOnline);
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
    void processSonarVersionMsg(mechsonar::VersionMsg reply);
    void processSonarBBUserMsg(mechsonar::SonarBBUserMsg reply);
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

protected:
    struct Rules {
        std::int32_t statusCode;     // the back end's type of this head
        std::uint32_t familyBase;    // the back end's first device id of the family
        // Every command waits for a bound node (a command for node 255
        // would reach the status device); otherwise only those that follow
        // the head's coming and going do.
        bool commandsNeedBinding;
        // Attaching to a sensor node waits for a bound node.
        bool attachNeedsBinding;
        // An unbound node takes a status published on any node.
        bool bindsFromAnyNode;
    };

    V4HeadNode(const DeviceBasePtr& model, rdx::UInt16 nodeID, Rules rules);

    rdx::UInt16 commandTarget() const;
    void sendCommand(rdx::UInt16 target, std::uint8_t code, const void* block, std::uint16_t length,
                     std::uint8_t nodeByte);
    void sendCommand(rdx::UInt16 target, std::uint8_t code, const void* block, std::uint16_t length);
    // The connections every V4 head's model and node make; the family's node adds its own.
    void connectModel(V4HeadDevice* model);
    // Whether the status names this node's head.
    virtual bool ownsStatus(const console::DeviceStatusMessage& status) const = 0;
    virtual void onHeadReply(const std::uint8_t* record, std::size_t length) = 0;
    // A compass record from a sensor node; only a head that takes a heading handles it.
    virtual void onCompassData(const std::uint8_t*, std::size_t) {}

    DeviceBasePtr m_model;
    std::atomic<std::uint32_t> m_deviceID{0};
    std::atomic<bool> m_hub{false};
    std::atomic<rdx::UInt16> m_hubNode{kDefaultHub};

private:
    void onStatus(rdx::UInt32 size, const char* value);
    void onSensorRecord(rdx::UInt32 size, const char* value);
    void onProgrammingStatus(rdx::UInt32 size, const char* value);

    const Rules m_rules;
};

} // namespace gui
