#include "devices/altimeter/model/DeviceAltimeter.h"

#include "devices/base/DeviceStatus.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gui {

DeviceAltimeter::DeviceAltimeter(const DeviceType& type, QObject* parent) : DeviceGeneric(type, parent)
{
    qRegisterMetaType<VQF::AltimeterDataRecord>("VQF::AltimeterDataRecord");
    qRegisterMetaType<Processor::AltimeterConfig>("Processor::AltimeterConfig");
    m_settings.displayAltitudeLine = true;
    m_settings.altitudeLineAsPoints = false;
    connect(&getStatus(), &DeviceStatus::statusChanged, this, &DeviceAltimeter::onDeviceStatus);
    connect(&getStatus(), &DeviceStatus::enabledChanged, this, &DeviceAltimeter::onDeviceEnabledStatus);
    connect(this, &DeviceGeneric::processAsciiString, this, &DeviceAltimeter::takeTextLine);
    // A change made while the altimeter was silent goes out when it answers again.
    connect(&getStatus(), &DeviceStatus::setAlive, this, [this](bool alive) {
        if (alive && m_configurationPending)
            sendConfiguration();
    });
}

Processor::AltimeterConfig DeviceAltimeter::configuration() const
{
    Processor::AltimeterConfig config;
    config.mode = static_cast<std::uint32_t>(m_settings.altimeterMode);
    config.autoInterrogate = m_settings.autoInterrogate;
    config.interrogateRate = m_settings.interrogateRate;
    config.useManualVos = m_settings.useManualVos;
    config.manualVos = m_settings.manualVos;
    config.messageType = static_cast<std::uint32_t>(m_settings.messageType);
    config.verifyChecksum = m_settings.verifyChecksum;
    std::memcpy(config.name, m_settings.name.data(), std::min(m_settings.name.size(), sizeof config.name - 1));
    return config;
}

void DeviceAltimeter::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    m_settings.save(node);
    node.put(kPaletteKey, m_palette.toStdString());
}

void DeviceAltimeter::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    m_settings.load(node);
    m_palette = QString::fromStdString(node.get<std::string>(kPaletteKey, m_palette.toStdString()));
    m_endRangeMm = m_settings.rangeMm;
}

void DeviceAltimeter::processGenericData(const void* record)
{
    if (!record)
        return;
    VQF::AltimeterDataRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    takeReading(copy);
}

void DeviceAltimeter::sendConfiguration()
{
    if (isPassive())
        return;
    m_configurationPending = !getStatus().isAlive();
    if (!m_configurationPending)
        emit configureAltimeter(configuration(), displayName(false));
}

void DeviceAltimeter::setRange(double metres)
{
    const double clamped = std::min(metres, kLargestRangeMetres);
    const auto mm = static_cast<std::int32_t>(std::floor(clamped * 1000.0 + 0.5));
    if (mm != m_endRangeMm && clamped > 0.0) {
        m_endRangeMm = mm;
        m_settings.rangeMm = mm;
        emit propertyChanged(RangeMetres, clamped);
        emit setEndRange(static_cast<uint>(mm));
    } else if (isPassive()) {
        emit propertyChanged(RangeMetres, clamped);
    }
}

void DeviceAltimeter::onConnectedToNode()
{
    if (!isAttachedThroughHub())
        selectPort(m_settings.port, m_settings.baudRate);
    // "Altimeter - Keel" is named Keel.
    m_settings.name = labelSuffix(displayName(false)).toStdString();
    sendConfiguration();
}

void DeviceAltimeter::onPortsUpdated(QStringList ports)
{
    takeOfferedPorts(ports, m_settings.port);
    if (!isAttachedThroughHub())
        selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceAltimeter::onSetConnectionPort(std::string port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceAltimeter::onSetBaudRate(int rate)
{
    m_settings.baudRate = rate;
    emit setBaudRate(rate);
}

void DeviceAltimeter::onSetMode(int mode)
{
    m_settings.altimeterMode = mode;
    sendConfiguration();
}

void DeviceAltimeter::onSetInterrogateRate(int rate)
{
    m_settings.interrogateRate = rate;
    sendConfiguration();
}

void DeviceAltimeter::onSetAutoInterrogate(bool enabled)
{
    m_settings.autoInterrogate = enabled;
    sendConfiguration();
}

void DeviceAltimeter::onSetVerifyCheckSum(bool verify)
{
    m_settings.verifyChecksum = verify;
    sendConfiguration();
}

void DeviceAltimeter::onSetUseManualVOS(bool useManual)
{
    m_settings.useManualVos = useManual;
    sendConfiguration();
}

void DeviceAltimeter::onSetManualVOS(double vos)
{
    m_settings.manualVos = vos;
    sendConfiguration();
}

void DeviceAltimeter::onSetAltimeterName(QString altimeterName)
{
    m_settings.name = altimeterName.toStdString();
    sendConfiguration();
}

void DeviceAltimeter::onProcessAltimeterRecord(VQF::AltimeterDataRecord altimeterRecord)
{
    if (isPassive())
        return;
    takeReading(altimeterRecord);
}

void DeviceAltimeter::takeReading(const VQF::AltimeterDataRecord& record)
{
    if (!getStatus().isEnabled())
        return;
    const bool valid = record.valid != 0;
    getStatus().onDataReceived(true, valid);
    m_lastRecord = record;
    emit processAltimeterRecord(m_lastRecord);
    emit displayDiagnosticsString(QStringLiteral("<< Data Reply, Altitude value = ") +
                                  QString::number(m_lastRecord.altitudeM, 'g', 6));
    if (valid)
        emit broadcastAltimeterValue(m_lastRecord.altitudeM);
}

void DeviceAltimeter::takeTextLine(const QString& line)
{
    emit diagAsciiString(line);
    if (line.contains(QLatin1String("ALIVE")))
        emit altimeterStatusChanged();
}

void DeviceAltimeter::onDeviceStatus()
{
    if (!getStatus().isAlive())
        emit altimeterStatusChanged();
}

void DeviceAltimeter::onDeviceEnabledStatus(bool enabled)
{
    if (enabled)
        return;
    m_lastRecord.altitudeM = 0.0;
    emit processAltimeterRecord(m_lastRecord);
}

void DeviceAltimeter::onSetProperty(gui::EPropertyType key, QVariant value)
{
    if (key == RangeMetres)
        setRange(value.toDouble());
}

QVariant DeviceAltimeter::onGetProperty(gui::EPropertyType key)
{
    switch (key) {
    case RangeMetres:
        return static_cast<double>(m_endRangeMm / 1000);
    case LargestRange:
        return kLargestRangeMetres;
    case SmallestRange:
        return kSmallestRangeMetres;
    default:
        return QVariant();
    }
}

} // namespace gui
