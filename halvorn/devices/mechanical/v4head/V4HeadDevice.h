#pragma once
// What the GUI-side models of the V4 heads share, the scanning sonar's and
// the sub-bottom profiler's: the head's identification and user-block
// state, the rule by which changes reach the head (sent while the head is
// alive or the model is passive, else held as pending), the port and the
// sensor nodes the head listens to, the GPS offsets and processing sources,
// and the signals their client nodes turn into head commands. Each family's
// model adds its own blocks, replies and geometry. GUI thread only.

#include "application/widgets/DynamicRange.h"
#include "framework/base/DeviceBase.h"
#include "framework/base/DevicePosition.h"
#include "framework/firmware/DeviceFirmware.h"
#include "devices/mechanical/records/MechanicalMetaTypes.h"
#include "gui/ClientTypes.h"

#include "devicesettings/AuxPortLists.h"
#include "devicesettings/V4HeadSettings.h"

#include "vqf/SensorDataRecords.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <string>

namespace gui {

class V4HeadDevice : public DeviceBase {
    Q_OBJECT
public:
    explicit V4HeadDevice(const DeviceType& type, QObject* parent = nullptr) : DeviceBase(type, parent) {}

    // The head's blocks and identification.
    const mechsonar::SonUserCfg& sonUserConfig() const { return m_sonUser; }
    bool sonUserReceived() const { return m_sonUserReceived; }
    bool digSonUserReceived() const { return m_digSonUserReceived; }
    bool versionReceived() const { return m_versionReceived; }
    const std::array<std::uint8_t, 8>& versionBytes() const { return m_versionBytes; }
    std::uint16_t versionBuild() const { return m_versionBuild; }
    std::uint8_t versionNode() const { return m_versionNode; }
    bool fpgaVersionReceived() const { return m_fpgaVersionReceived; }
    const std::array<std::uint8_t, 14>& fpgaVersion() const { return m_fpgaVersion; }
    bool fpgaCalibrationReceived() const { return m_fpgaCalibrationReceived; }
    const std::array<std::uint8_t, 66>& fpgaCalibration() const { return m_fpgaCalibration; }
    bool parametersPending() const { return m_paramsPending; }
    bool configurationPending() const { return m_configPending; }
    bool openPending() const { return m_openPending; }
    bool positionPending() const { return m_positionPending; }
    DeviceFirmware& firmware() { return m_firmware; }
    const devset::SonarAuxConfig& auxPort() const { return m_aux; }
    const QStringList& portList() const { return m_ports; }
    QString serialPort() const override;
    // May the model talk to the head now: alive or passive.
    bool maySend();

    // Head parameters as the model holds them.
    std::uint16_t rangeDm() const { return m_rangeDm; }
    int resolution() const { return m_resolution; }
    float speedOfSound() const { return m_speedOfSound; }
    unsigned gainPercent(int channel) const { return m_gainPercent[channel == 2 ? 1 : 0]; }
    bool usesChannel2() const { return (headSettings().head.headControl & devset::ParamsBInfo::kUseChannel2) != 0; }

    // Display and position.
    bool drawGrid() const { return m_drawGrid; }
    bool drawLabels() const { return m_drawLabels; }
    bool drawInvertX() const { return m_drawInvertX; }
    const app::DynamicRange& dynamicRange() const { return m_dynamicRange; }
    app::DynamicRange& dynamicRange() { return m_dynamicRange; }
    DevicePosition& position() { return m_position; }
    const DevicePosition& position() const { return m_position; }
    mechsonar::TP3S gpsOffsets() const
    {
        const devset::V4HeadSettings& s = headSettings();
        return {s.xOffset, s.yOffset, s.zOffset};
    }

public slots:
    // Connection (V4HeadConnection.cpp).
    void onSetSerialPort(std::string port);
    void onSetBaudRate(int baud);
    void onPortsUpdated(QStringList ports) override;
    void onSetAttachToNode(rdx::UInt16 node);
    void onGenericNodeAdded(ushort node);
    void onNodeAdded();
    void onDeviceAdded();
    void onRebootSonar();
    // Identification replies (V4HeadReplies.cpp).
    void onProcessSonarVersionMsg(mechsonar::VersionMsg reply);
    void onProcessSonarFpgaVersionMsg(mechsonar::FpgaVersionMsg reply);
    void onProcessSonarFpgaCalibrationMsg(mechsonar::FpgaCalibrationMsg reply);
    void onProcessSonarProgStatusMsg(mechsonar::FirmwareUpgradeStatus status);
    // Processing sources and offsets (V4HeadSources.cpp).
    void onSetGpsSource(std::string source);
    void onSetModemSource(int unit);
    void onSetGpsOffsetX(double metres);
    void onSetGpsOffsetY(double metres);
    void onSetGpsOffsetZ(double metres);
    void onSetSonarName(QString name);
    virtual void onDeviceLabelChanged(QString label, QString oldLabel) = 0;
    // Display (V4HeadDevice.cpp).
    void onSetDynamicRangeOn(bool on);
    void onSetDynamicRangeAuto(bool on);
    void setDrawGrid(bool on);
    void setDrawLabels(bool on);

signals:
    void closeDevice();
    void rebootSonar();
    void setSonarParams(devset::ParamsBInfo params);
    void setSonarGain(mechsonar::GainBInfo gain);
    void setSonUserConfig(mechsonar::SonUserCfg config);
    void setSonarConfig(mechsonar::SonarConfigBlock config);
    void openDevice(std::string portName, int baudRate, uint instance);
    void setBaudRate(int baudRate);
    void nodeChangeRequested(rdx::UInt16 newNode);
    void setNodeChange(rdx::UInt16 nodeID, QString fileName);
    void sonarStatusChanged();
    void connectedState(bool isOnline);
    void configureAuxPort(mechsonar::SonarAuxConfigBlock entry);
    void processSonarVersionInfo();
    void processSonUserConfig();
    void processDigSonUserConfig();
    void processSonarFpgaVersionInfo();
    void processSonarFpgaCalibrationMsg();
    void processSonarProgStatusMsg(const mechsonar::FirmwareUpgradeStatus* status);
    void processGPSRec(VQF::GpsDataRecord record, mechsonar::TP3S offsets);
    void displayDiagnosticsString(QString text);
    void portsUpdated(QStringList ports);
    void attachToNode(rdx::UInt16 nodeID);
    // The node commands go to while the head is reached through a hub.
    void hubNodeChanged(rdx::UInt16 nodeID);
    void rangeChanged(ushort rangeDm);
    void gpsOffsetChanged(double x, double y, double z);

protected:
    // The property keys both families announce alike.
    static constexpr int kDrawGridKey = 18;
    static constexpr int kDrawLabelsKey = 19;
    static constexpr int kDynamicRangeOnKey = 25;
    static constexpr int kDynamicRangeAutoKey = 84;
    static constexpr int kUserBlockKey = 100;

    // The family's record, of which the fields every V4 head keeps are used here.
    virtual devset::V4HeadSettings& headSettings() = 0;
    virtual const devset::V4HeadSettings& headSettings() const = 0;
    // The processing configuration the head is given.
    virtual mechsonar::SonarConfigBlock configBlock() const = 0;
    // Whether a version reply names one of this family's head nodes.
    virtual bool isHeadNode(unsigned node) const = 0;
    // Whether the head listens to the sensor of this displayed name.
    virtual bool isSourceName(const QString& name) const = 0;
    // The updater's versions from what the head has reported so far.
    virtual void updateFirmwareVersions() = 0;

    void diagnose(const QString& text) { emit displayDiagnosticsString(text); }
    void announce(int key, const QVariant& value) { emit propertyChanged(key, value); }
    void requestOpenDevice(const std::string& port, int baud, std::uint32_t id);
    void requestOpenOwnPort();
    void sendGain();
    // Returns whether the configuration is held back for later.
    bool sendSonarConfig();
    // Takes an analog head's user block and the tuning it implies; the family
    // then recomputes its timing and sends its parameters.
    void takeAnalogUserBlock(const mechsonar::SonarBBUserMsg& reply);
    // One GPS offset, announced with the other two and sent in the configuration.
    void setGpsOffset(float devset::V4HeadSettings::*offset, double metres);

    devset::SonarAuxConfig m_aux;
    std::array<std::uint8_t, 66> m_fpgaCalibration{};
    bool m_fpgaCalibrationReceived = false;
    std::array<std::uint8_t, 14> m_fpgaVersion{};
    bool m_fpgaVersionReceived = false;
    std::array<std::uint8_t, 8> m_versionBytes{};
    std::uint16_t m_versionBuild = 0;
    std::uint8_t m_versionNode = 0;
    bool m_versionReceived = false;
    mechsonar::SonUserCfg m_sonUser;
    bool m_sonUserReceived = false;
    bool m_digSonUserReceived = false;
    bool m_paramsPending = false;
    bool m_openPending = false;
    bool m_configPending = false;
    bool m_positionPending = false;
    float m_speedOfSound = 1500.0f;
    DevicePosition m_position;
    DeviceFirmware m_firmware;
    QStringList m_ports;
    bool m_drawGrid = true;
    bool m_drawLabels = true;
    bool m_drawInvertX = false;
    app::DynamicRange m_dynamicRange{400};
    std::uint16_t m_rangeDm = 200;
    int m_resolution = 2;
    std::array<unsigned, 2> m_gainPercent{{40, 40}};
};

} // namespace gui
