/*
 * Keeps a serial port and baud rate, and turns clicked points into cursor records. The pair is
 * handed to selectPort when the port list changes, when the node connects and when another port is
 * chosen. Clicks pass through cursorRecordFrom and are emitted only if range or bearing from the
 * origin changed.
 */
#include "devices/global/DeviceGlobal.h"

#include <boost/property_tree/ptree.hpp>

namespace gui {

namespace {

// One callback shared by all instances, created on first use.
std::function<bool()>& latLongSource()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

DeviceGlobal::DeviceGlobal(const DeviceType& type, QObject* parent) : DeviceGeneric(type, parent)
{
    qRegisterMetaType<gui::GenericCursorRec>("gui::GenericCursorRec");
}

void DeviceGlobal::setLatLongFormSource(std::function<bool()> source) { latLongSource() = std::move(source); }

void DeviceGlobal::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    boost::property_tree::ptree& own = node.add_child("device_global_settings", {});
    own.put("port", m_settings.port);
    own.put("baud_rate", m_settings.baudRate);
}

void DeviceGlobal::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    const auto own = node.get_child_optional("device_global_settings");
    if (!own)
        return;
    // A missing or unreadable value keeps the current one, so the baud rate stays 9600 until
    // something else is loaded or set.
    m_settings.port = own->get<std::string>("port", m_settings.port);
    m_settings.baudRate = own->get<int>("baud_rate", m_settings.baudRate);
}

void DeviceGlobal::onPortsUpdated(QStringList ports)
{
    m_ports.clear();
    for (const QString& port : ports) {
        // With no port chosen, the first one offered is adopted; a chosen port is kept even if the
        // list lacks it.
        if (m_settings.port.empty())
            m_settings.port = port.toStdString();
        m_ports.append(port);
    }
    emit portsUpdated(m_ports);
    selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceGlobal::onConnectedToNode() { selectPort(m_settings.port, m_settings.baudRate); }

void DeviceGlobal::setConnectionPort(const std::string& port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    selectPort(port, m_settings.baudRate);
}

void DeviceGlobal::setBaudRateAndEmit(int baudRate)
{
    m_settings.baudRate = baudRate;
    emit setBaudRate(baudRate);
}

void DeviceGlobal::onSetCursorCoordinateOutput(QVector3D rel1, QVector3D rel2, QVector3D geo)
{
    // Asked at each click, so a changed display setting applies from the next click.
    const bool latLong = latLongSource() ? latLongSource()() : true;
    const GenericCursorRec record = cursorRecordFrom(rel1, rel2, geo, latLong);
    // A click at another range on the same bearing (or the reverse) is a new point too.
    if (record.originRange != m_last.originRange || record.originBearing != m_last.originBearing)
        emit sendCursorCoordinateOutput(record);
    // Stored whether sent or not. The comparison works on whole tenths, so ranges 12.34 and 12.38
    // both count as 123.
    m_last = record;
}

} // namespace gui
