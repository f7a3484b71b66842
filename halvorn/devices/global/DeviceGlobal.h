#pragma once
// The global device (type 59): sends the point the user clicks in a view to
// another system over a serial port. A generic serial device with device ID
// 1, hidden from the device manager and the carousel.

#include "devices/generic/DeviceGeneric.h"
#include "devices/global/CursorRecord.h"

#include <functional>
#include <string>

namespace gui {

class DeviceGlobal : public DeviceGeneric {
    Q_OBJECT
public:
    // Port and baud rate, kept under "device_global_settings".
    struct Settings {
        std::string port;
        int baudRate = 9600;
    };

    explicit DeviceGlobal(const DeviceType& type, QObject* parent = nullptr);

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    bool isHidden() const override { return true; }
    void processGenericData(const void*) override {}
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override {}

    void setConnectionPort(const std::string& port);
    void setBaudRateAndEmit(int baudRate);
    const Settings& settings() const { return m_settings; }
    const GenericCursorRec& lastRecord() const { return m_last; }

    // Whether positions go out as latitude/longitude (else grid); the
    // application's coordinate display setting. Latitude/longitude unless set.
    static void setLatLongFormSource(std::function<bool()> source);

public slots:
    void onPortsUpdated(QStringList ports) override;
    void onConnectedToNode() override;
    void onSetCursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo) override;

signals:
    void sendCursorCoordinateOutput(gui::GenericCursorRec cursorRec);

private:
    Settings m_settings;
    GenericCursorRec m_last;
};

} // namespace gui
