#pragma once
// The client node of one imaging sonar. Outbound, each setting signal of the
// model reaches one slot here, which sends one numbered node property with
// the byte count the back end expects (or the whole configuration as
// parameter 0). Inbound, the back end's messages for this node are checked
// against their sizes and terminators, decoded and re-emitted as copies;
// anything short, unterminated or unreadable is refused and counted.

#include "framework/base/DeviceBase.h"
#include "devices/lumora/node/LumoraNodeRecords.h"
#include "devices/lumora/outputs/RemV4Routing.h"

#include "gui/ClientNode.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "vqf/SensorDataRecords.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace lumora {
class LatestFrame;
}

namespace gui {

class DeviceLumora;

// What the node asks of the program's device controller about the sonar's
// auxiliary-port devices; the controller installs it (none in bare tests).
struct LumoraAuxServices {
    // The auxiliary device linked to `sonar` at `port`, or empty.
    std::function<DeviceBasePtr(const DeviceBasePtr& sonar, unsigned port)> findNodeDevice;
    // The client node bound to `device`, or empty.
    std::function<ClientNodePtr(const DeviceBasePtr& device)> clientNode;
    // Switches the use of AHRS data on the devices attached to that node.
    std::function<void(ushort auxNodeID, ushort sonarDeviceID, bool enabled)> enableAhrs;
};
void setLumoraAuxServices(LumoraAuxServices services);

class DeviceLumoraNode : public ClientNode {
    Q_OBJECT
public:
    DeviceLumoraNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);
    ~DeviceLumoraNode() override;

    void attach() override;
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

    // Messages refused for their size, terminator or content since construction.
    int refusedMessageCount() const { return m_refused.load(); }

    // Largest text a diver message or palette name may carry.
    static constexpr rdx::UInt32 kMaxMessageText = 4096;

public slots:
    // Each returns 0 when sent, else the unbound node id (255 or 0xFFFF).
    rdx::UInt16 onOnline(bool isOnline);
    rdx::UInt16 onSetRange(double range);
    rdx::UInt16 onSetGain(double gain);
    rdx::UInt16 onSerialConfig(console::LumoraMainPortConfig config);
    rdx::UInt16 onSetVDSLNoise(uint vdslNoise);
    rdx::UInt16 onSonarIpAddress(uint address, uint subnet, bool broadcastStatus, bool broadcastPing,
                                 bool connectOnly = false);
    rdx::UInt16 onSetSosMode(int mode);
    rdx::UInt16 onSetSosFixed(float sos);
    rdx::UInt16 onSetPingMode(uint mode);
    rdx::UInt16 onSetChirp(uint mode);
    rdx::UInt16 onSetInterPingPeriod(uint period);
    rdx::UInt16 onConfigureAuxPort(console::LumoraAuxConfig config);
    rdx::UInt16 onSetFrequencyConfig(console::LumoraFrequencyConfig config);
    rdx::UInt16 onSimulateAdcModeEnabled(bool enabled);
    rdx::UInt16 onOutOfWaterOverrideEnabled(bool enabled);
    rdx::UInt16 onUpdateFirmware(std::string filename, int firmwareType);
    rdx::UInt16 onCancelFirmwareUpdate();
    rdx::UInt16 onRebootSonar();
    rdx::UInt16 onSetAcousticZoom(LmrAcousticZoomConfig config);
    rdx::UInt16 onSetAperture(console::ApertureConfig config);
    rdx::UInt16 onSetGainConfig(console::LumoraGainConfigArray config);
    rdx::UInt16 onSetStayAliveTime(ushort time);
    rdx::UInt16 onH264CompressionEnabled(bool enabled);
    rdx::UInt16 onNoiseReductionEnabled(bool enabled);
    rdx::UInt16 onImprovedRangeResolutionEnabled(bool enabled);
    rdx::UInt16 onSetTxMarkConfig(uchar txMark);
    rdx::UInt16 onSetPerformanceLevel(uint level);
    rdx::UInt16 onSetScreenLockPixels(uint pixels);
    rdx::UInt16 onSendDiverMessage(std::string message);
    rdx::UInt16 onSendDiverTarget(double x, double y, double z);
    rdx::UInt16 onSendDiverPalette(std::string palette);
    rdx::UInt16 onLongRangeLFUpdateRateEnabled(bool enabled);
    rdx::UInt16 onSetLumoraR165Config(console::LumoraR165Config config);
    rdx::UInt16 onRequestSurfaceConfig();
    rdx::UInt16 onTransmitOverrideEnabled(bool enabled);
    rdx::UInt16 onLumoraR140BeamformerChanged(uint mode);
    rdx::UInt16 onSetSimultaneousPingEnabled(bool enabled);
    rdx::UInt16 onSendDiverMeasurementPos(console::LumoraMeasurementPos pos);
    rdx::UInt16 onSetRemV4TrackingOutput(std::string outputString);
    rdx::UInt16 onSetDisableAFEPowerdowns(bool disabled);
    rdx::UInt16 onSetDataCompressionOn(bool enabled);
    rdx::UInt16 onSetRLEThreshold(ushort percent);
    rdx::UInt16 onSetMaxFrameRate(uint maxFrames);
    rdx::UInt16 onEnableAHRS(bool enabled);
    rdx::UInt16 onSetSaturationFilter(bool enabled);
    rdx::UInt16 onSetSaturationFilterSens(uint level);
    rdx::UInt16 onSetSaturationFilterLevel(uint level);
    rdx::UInt16 onHostIpAddress(QString hostIPAddress);
    rdx::UInt16 onSetManualTxPulseLength(uint length);
    rdx::UInt16 onSetLumoraConfig(console::LumoraConfig config);
    rdx::UInt16 onSetRemV4Config(console::RemV4OutputRequest config);
    // The auxiliary compass on port 1, once identified, takes the sonar's mounting mode.
    void onSetMountingMode(int mode);
    // Display commands (property 43).
    rdx::UInt16 onBrightnessChanged(double value);
    rdx::UInt16 onSetSonarPower(bool powerOn);
    rdx::UInt16 onshutdownSubSeaComputer();
    rdx::UInt16 onUnitSystemChanged(uchar unitSystem);
    rdx::UInt16 onDrawLabels(bool enabled);
    rdx::UInt16 onDrawGrid(bool enabled);
    void onAttachToNode(ushort nodeID);

signals:
    // The frame the node decoded, by reference: a direct receiver reads it in
    // place; a queued one gets Qt's one copy.
    void setImage(const CTgtImg& image);
    void setLumoraStatus(VQF::LumoraStatusRecord status);
    void setLostPings(uint count);
    void setAlive(bool alive);
    void setTransmitting(bool online);
    void setOnline(bool isOnline);
    void setDiverButtonPressed(console::ELumoraDiverButton button);
    void setDiverMessageReceived(std::string message);
    void setDiverTargetReceived(double x, double y, double z);
    void setMeasurementToolCoordinate(console::LumoraMeasurementPos pos);
    void setBatteryStatus(double percentRemaining);
    void setCompassRecord(VQF::CompassDataRecord record);
    void setGPSRecord(VQF::GpsDataRecord record);
    void setRZDAuxPortDataOnREMV4(bool online);
    void setRZDRebootSonar();
    void processRatDataMsg(QByteArray record);
    // A navigation unit's fix, as the unit sent it.
    void setNavDataMsg(QByteArray fix);
    void firmwareUpdateStatus(std::string status, uint percent, int state);
    void propertyChanged(int key, QVariant value);
    // Sub-code 0 of a remote display report: the model resends its configuration.
    void reapplyConfiguration();

private:
    rdx::UInt16 sendTo(rdx::UInt16 node, rdx::UInt32 property, rdx::UInt32 count, const void* data);
    rdx::UInt16 send(rdx::UInt32 property, rdx::UInt32 count, const void* data);
    rdx::UInt16 sendDisplayCommand(uint16_t subCommand, const void* value, rdx::UInt32 count);
    uint32_t modelDeviceId() const;
    // The auxiliary compass on the sonar's port 1, or empty.
    DeviceBasePtr auxCompass() const;
    void refuse();

    void onSonarStatus(rdx::UInt32 size, const char* value);
    void onSonarImage(rdx::UInt32 size, const char* value);
    void onDeviceState(rdx::UInt32 size, const char* value);
    void onSensorRecord(rdx::UInt32 size, const char* value);
    void onFirmwareProgress(rdx::UInt32 node, rdx::UInt32 size, const char* value);
    void onDiverText(rdx::UInt32 msgType, rdx::UInt32 size, const char* value);
    void onRemoteDisplayReport(rdx::UInt32 size, const char* value);
    void onRatData(rdx::UInt32 size, const char* value);
    void onNavigationReply(rdx::UInt32 size, const char* value);

    DeviceBasePtr m_device;
    // The model's device id, kept here because messages are read on the delivering thread.
    std::atomic<uint32_t> m_deviceId{0};
    std::atomic<int> m_refused{0};
    // The last decoded frame; its pixel buffer serves the next one.
    CTgtImg m_frame;
    // The newest decoded frame waiting for the model's thread; shared with the
    // deliveries queued there, which may outlive the node.
    std::shared_ptr<::lumora::LatestFrame> m_latestFrame;
};

} // namespace gui
