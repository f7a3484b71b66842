/*
 * Turns a port choice into open and close requests, and incoming text into signs of life.
 * selectPort checks the choice against the list kept by takeOfferedPorts and emits a signal, which
 * the connected node carries out. The port last asked for is remembered for serialPort.
 */
#include "framework/generic/DeviceGeneric.h"

#include "framework/base/DeviceTypeIds.h"

namespace gui {

DeviceGeneric::DeviceGeneric(const DeviceType& type, QObject* parent) : DeviceBase(type, parent)
{
    qRegisterMetaType<std::string>("std::string");
}

DeviceGeneric::~DeviceGeneric() { emit closeDevice(); }

void DeviceGeneric::onProcessAsciiString(QString text)
{
    // An Altimeter Mk2 counts as alive only on text with "ALIVE" and without "GET"; for other
    // types any text will do.
    const bool signOfLife = typeId() != TypeAltimeterMk2 ||
                            (text.contains(QLatin1String("ALIVE")) && !text.contains(QLatin1String("GET")));
    if (signOfLife)
        getStatus().setReceiving(true);
    emit processAsciiString(text);
}

void DeviceGeneric::selectPort(const std::string& portName, int baudRate)
{
    if (!getStatus().isEnabled() || portName.empty() || isAttachedThroughHub())
        return;
    if (portName == "<None>") {
        m_requestedPort.clear();
        emit closeDevice();
        return;
    }
    if (portName == "N/A") {
        m_requestedPort.clear();
        emit openDevice(portName, baudRate);
        return;
    }
    const QString name = QString::fromStdString(portName);
    // A path the user typed names a port the list need not hold (a pseudo-terminal, an unmapped adapter).
    if (portName[0] == '/') {
        m_requestedPort = name;
        emit openDevice(portName, baudRate);
        return;
    }
    // A name that is not in the offered list emits nothing and leaves the remembered port
    // unchanged.
    for (const QString& port : m_ports)
        if (port == name) {
            m_requestedPort = name;
            emit openDevice(portName, baudRate);
        }
}

void DeviceGeneric::takeOfferedPorts(const QStringList& ports, std::string& devicePort)
{
    m_ports = ports;
    for (const QString& port : ports) {
        if (!devicePort.empty())
            break;
        devicePort = port.toStdString();
    }
    emit portsUpdated(m_ports);
}

} // namespace gui
