#pragma once
// The annotation device (type 51): takes lines of text from a serial port.
// The controller creates it from the display settings; it is hidden from the
// device manager and the carousel.

#include "devices/generic/DeviceGeneric.h"

#include <string>

namespace gui {

class DeviceAnnotate : public DeviceGeneric {
    Q_OBJECT
public:
    // Port and baud rate, kept under "device_annotate_settings".
    struct Settings {
        std::string port;
        int baudRate = 9600;
    };

    explicit DeviceAnnotate(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceAnnotate() override;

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
    void onPortsUpdated(QStringList ports) override;
    void onConnectedToNode() override;

private:
    void openPort() { selectPort(m_settings.port, m_settings.baudRate); }

    Settings m_settings;
};

} // namespace gui
