#pragma once
// A hidden pseudo-device that talks over one serial port of its own choosing
// (the annotation and global devices): keeps its port and baud rate under
// its own settings key and opens the port once its node is there.

#include "framework/generic/DeviceGeneric.h"

#include <string>

namespace gui {

class DeviceOnSerialPort : public DeviceGeneric {
    Q_OBJECT
public:
    struct Settings {
        std::string port;
        int baudRate = 9600;
    };

    // settingsKey: the node the port and baud rate are kept under.
    DeviceOnSerialPort(const DeviceType& type, const char* settingsKey, QObject* parent = nullptr);
    ~DeviceOnSerialPort() override;

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    bool isHidden() const override { return true; }
    void processGenericData(const void*) override {}
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override {}

    void setConnectionPort(const std::string& port);
    void setBaudRateAndEmit(int baudRate);
    const Settings& settings() const { return m_settings; }

public slots:
    // The first port offered becomes the device's port when it has none.
    void onPortsUpdated(QStringList ports) override;
    void onConnectedToNode() override;

private:
    void openPort() { selectPort(m_settings.port, m_settings.baudRate); }

    const char* m_settingsKey;
    Settings m_settings;
};

} // namespace gui
