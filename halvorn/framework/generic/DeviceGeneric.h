#pragma once
// The model base of plain serial and network sensors: a port list, the
// open/close/baud requests for its node, and text lines as signs of life.

#include "framework/base/DeviceBase.h"
#include "framework/base/StringMetaType.h"

#include <QStringList>

#include <string>

namespace gui {

class DeviceGeneric : public DeviceBase {
    Q_OBJECT
public:
    explicit DeviceGeneric(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceGeneric() override;

    // One data record of the family (replay and the family's node).
    virtual void processGenericData(const void* record) = 0;
    virtual void setDeviceConfig(const void* config) = 0;
    // A device reached through a sensor hub's port opens and closes no port of its own.
    virtual bool isAttachedThroughHub() const { return false; }
    virtual void sendConfiguration() = 0;

    // Emits the open (or close) request for a port the device may use.
    void selectPort(const std::string& portName, int baudRate);
    const QStringList& portList() const { return m_ports; }
    QString serialPort() const override { return m_requestedPort; }

public slots:
    virtual void onConnectedToNode() = 0;
    virtual void onNodeIDChanged() { sendConfiguration(); }
    void onProcessAsciiString(QString text);

signals:
    void portsUpdated(QStringList ports);
    void setBaudRate(int baudRate);
    void openDevice(std::string portName, int baudRate);
    void closeDevice();
    void processAsciiString(QString text);

protected:
    // Keeps the ports offered to the device and announces them; the first
    // offered becomes the device's port when it has none.
    void takeOfferedPorts(const QStringList& ports, std::string& devicePort);

    QStringList m_ports;

private:
    QString m_requestedPort;   // the last port an open request named
};

} // namespace gui
