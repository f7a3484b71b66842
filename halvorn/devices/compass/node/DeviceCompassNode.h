#pragma once
// The client node of a compass or attitude sensor: opens its port with the
// compass processing (kind 1), takes the back end's status of its device
// (type 17), sends the model's configuration as a command for the processing,
// and the attitude sensor's commands (each the command code with its
// argument bytes), and turns the heading (kind 2) and raw attitude (kind 17)
// records of its node, and the sensor's replies and alive status under node
// 228, into copies for the model.

#include "devices/compass/records/AttitudeSensorRecords.h"
#include "framework/generic/DeviceGenericNode.h"
#include "devices/sensorhub/records/HubRecords.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QString>

namespace gui {

class DeviceCompassNode : public DeviceGenericNode {
    Q_OBJECT
public:
    static constexpr std::uint8_t kConfigureCommand = 2;
    static constexpr rdx::UInt32 kSonarAhrsNodeA = 100;
    static constexpr rdx::UInt32 kSonarAhrsNodeB = 101;
    // The node the attitude sensor's replies and alive status come from.
    static constexpr rdx::UInt32 kSensorReplyNode = 228;
    // The attitude sensor's command codes.
    enum Command : std::uint8_t {
        QueryProductInfo = 19,
        ScanForDevice = 25,
        StopCalibration = 27,
        AbortCalibration = 28,
        GotoConfig = 29,
        WriteResults = 31,
        ResetOrientation = 32,
        UndoResetOrientation = 33,
        SetNoRotation = 40,
        ResetHeading = 41,
        SetMountingMode = 42,
        ResetMfmResults = 51,
        CalculateHprFromRaw = 53,
        IsZephalLumoraAhrs = 55,
        ResetOrientationVerticalCw = 57,
        ResetOrientationVerticalCcw = 59,
    };

    DeviceCompassNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);

    void attach() override;
    // Records reach the model through onMessage, which checks their length.
    void processDataRecord(const void*) override {}
    void processConfigRecord(const void*) override {}

public slots:
    // The block's name is the label when it has none; auxNode, when not 0, is the node the command is for.
    void onConfigureCompass(Processor::CompassConfig config, QString label, rdx::UInt16 auxNode);
    void onQueryAHRSProductInfo();
    // The port number as "COM<n>", then the baud rate.
    void onScanForAHRSDevice(uint portNumber, int baudRate);
    void onStopAHRSCalibration();
    void onAbortAHRSCalibration();
    void onGotoConfigAHRSDevice();
    void onWriteAHRSResults();
    void onResetAHRSOrientation(bool isStoring, bool rotate90deg, bool cw);
    void onResetAHRSOrientation(bool isStoring, bool rotate90deg);
    void onResetAHRSOrientation(bool isStoring);
    void onUndoResetAHRSOrientation();
    void onSetAHRSNoRotation();
    void onResetAHRSHeading(bool isStoring);
    void onSetMountingMode(int mode);
    void onResetMFMResults();
    void onSetCalculateHPRFromRaw(bool enabled);
    void onSetIsZephalLumoraAHRS(bool enabled);
    void onAttachToNode(rdx::UInt16 nodeID);
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

private:
    bool fromOwnSensor(rdx::UInt32 node) const;
    // Set for the compass that is an imaging sonar's own attitude sensor; fixed
    // at construction, read on the thread that delivers the messages.
    bool m_sonarOwnAhrs = false;
    // A command for the node's own sensor: `count` is the byte count the
    // command carries, also when it has no argument bytes.
    void sendCommand(std::uint8_t code, std::uint16_t count, std::vector<std::uint8_t> argument = {});
    void sendFlagCommand(std::uint8_t code, bool flag);
    // The sensor's replies and alive status; true when the message was one.
    bool takeSensorReply(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value);

signals:
    void processCompassRecord(VQF::CompassDataRecord compassRec);
    void processNavAHRSRawData(VQF::AHRSRawDataRecord ahrsRawData);
    void processVersionMsg(gui::sensorhub::VersionMsg verMsg);
    void processBBUserMsg(gui::NavPipitSenBBUserMsg msg);
    void setV4Status(gui::sensorhub::AliveStatus v4Status);
};

} // namespace gui
