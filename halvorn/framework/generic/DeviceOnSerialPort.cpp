/*
 * Keeps a port and baud rate in the settings and asks for the port to be opened when the port list
 * arrives, the node connects or the port changes. Each path ends in selectPort, which decides
 * whether a request goes out.
 */
#include "framework/generic/DeviceOnSerialPort.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

DeviceOnSerialPort::DeviceOnSerialPort(const DeviceType& type, const char* settingsKey, QObject* parent)
    : DeviceGeneric(type, parent), m_settingsKey(settingsKey)
{
}

DeviceOnSerialPort::~DeviceOnSerialPort() = default;

void DeviceOnSerialPort::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    boost::property_tree::ptree& own = node.add_child(m_settingsKey, {});
    own.put("port", m_settings.port);
    own.put("baud_rate", m_settings.baudRate);
}

void DeviceOnSerialPort::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    const auto own = node.get_child_optional(m_settingsKey);
    if (!own)
        return;
    // A missing value keeps the current one: without "baud_rate", a new device stays at 9600.
    m_settings.port = own->get<std::string>("port", m_settings.port);
    m_settings.baudRate = own->get<int>("baud_rate", m_settings.baudRate);
}

void DeviceOnSerialPort::onPortsUpdated(QStringList ports)
{
    takeOfferedPorts(ports, m_settings.port);
    openPort();
}

void DeviceOnSerialPort::onConnectedToNode() { openPort(); }

void DeviceOnSerialPort::setConnectionPort(const std::string& port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    openPort();
}

void DeviceOnSerialPort::setBaudRateAndEmit(int baudRate)
{
    // Stored before the signal, so a later openPort uses the new rate too.
    m_settings.baudRate = baudRate;
    emit setBaudRate(baudRate);
}

} // namespace gui
