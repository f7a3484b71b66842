#pragma once
// The model of a pressure/depth sensor on a serial line (type 58): its
// settings, the configuration block its node hands to the back end's depth
// processing (with the project's surface pressure, water density and local
// gravity of the moment), and the readings that processing makes, handed on
// to the views and the panel. The depth comes in the record, in metres.
// GUI thread only.

#include "framework/generic/DeviceGeneric.h"

#include "application/records/DeviceDepthSettings.h"
#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QString>

#include <string>

namespace gui {

class DeviceDepth : public DeviceGeneric {
    Q_OBJECT
public:
    static constexpr int kTypeId = 58;

    explicit DeviceDepth(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceDepth() override;

    const app::DeviceDepthSettings& settings() const { return m_settings; }
    // The block as it goes out: the settings with the environment values taken when last sent.
    const Processor::DepthConfig& configuration() const { return m_config; }
    bool configurationPending() const { return m_configurationPending; }

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // A reading routed by the device controller (replay): taken even while passive.
    void processGenericData(const void* record) override;
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override;

public slots:
    void onConnectedToNode() override;
    void onSetConnectionPort(std::string port);
    void onSetBaudRate(int rate);
    void onSetDepthMessage(Processor::EDepthMsg msg);
    void onSetVerifyCheckSum(bool verifyCheckSum);
    void onSetDepthName(QString depthName);
    void onPortsUpdated(QStringList ports) override;
    // A live reading from the node: dropped while passive.
    void onProcessDepthRecord(VQF::DepthDataRecord depthRecord);
    void onEnvironmentalAtmosphericPressureChanged(double baro);
    void onEnvironmentalDensityChanged(double dens);
    void onEnvironmentalLocalGravityChanged(double grav);

signals:
    void processDepthRec(VQF::DepthDataRecord depthRec);
    void configureDepth(Processor::DepthConfig depthConfig);
    void displayDiagnosticsString(QString text);

private:
    void refreshEnvironment();
    void takeRecord(const VQF::DepthDataRecord& record);
    void buildConfiguration();

    app::DeviceDepthSettings m_settings;
    Processor::DepthConfig m_config;
    bool m_configurationPending = false;
};

} // namespace gui
