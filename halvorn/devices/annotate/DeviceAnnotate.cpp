/*
 * Holds a serial port name and baud rate, stores them in the device's settings node, and passes
 * both to selectPort when the port list arrives, the node connects or another port is chosen.
 * Loading only fills the fields, so the port opens on a later one of those calls. A baud rate
 * change does not go through selectPort: it is stored and announced by a signal.
 */
#include "devices/annotate/DeviceAnnotate.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

DeviceAnnotate::DeviceAnnotate(const DeviceType& type, QObject* parent) : DeviceGeneric(type, parent) {}

DeviceAnnotate::~DeviceAnnotate() = default;

void DeviceAnnotate::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    boost::property_tree::ptree& own = node.add_child("device_annotate_settings", {});
    own.put("port", m_settings.port);
    own.put("baud_rate", m_settings.baudRate);
}

void DeviceAnnotate::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    const auto own = node.get_child_optional("device_annotate_settings");
    if (!own)
        return;
    m_settings.port = own->get<std::string>("port", m_settings.port);
    m_settings.baudRate = own->get<int>("baud_rate", m_settings.baudRate);
}

void DeviceAnnotate::onPortsUpdated(QStringList ports)
{
    m_ports.clear();
    for (const QString& port : ports) {
        // Only an empty setting takes a name from the list, so a loaded or chosen port stays even
        // when the list lacks it.
        if (m_settings.port.empty())
            m_settings.port = port.toStdString();
        m_ports.append(port);
    }
    emit portsUpdated(m_ports);
    openPort();
}

void DeviceAnnotate::onConnectedToNode() { openPort(); }

void DeviceAnnotate::setConnectionPort(const std::string& port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    openPort();
}

void DeviceAnnotate::setBaudRateAndEmit(int baudRate)
{
    m_settings.baudRate = baudRate;
    emit setBaudRate(baudRate);
}

} // namespace gui
