/*
 * Holds the settings of one GPS receiver, sends them out as a configuration block and passes its
 * records on. Setters for receiver options store the value and call sendConfiguration, which emits
 * the whole block or, while the receiver is silent, marks it pending until the status turns alive.
 * Incoming records go through handleRecord, which updates the status, emits the record and may set
 * the project's latitude. The receiver's name links it to that latitude source, so renaming also
 * updates the project.
 */
#include "devices/gps/model/DeviceGps.h"

#include "framework/base/DeviceStatus.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

// Put before the name to form the label in loadSettings; onConnectedToNode takes the name back out
// of the label.
constexpr const char* kLabelPrefix = "GPS - ";
// The latitude source that takes the latitude from every GPS.
constexpr const char* kAnyGps = "GPS";
constexpr int kGpsType = 34;
constexpr int kPositioningType = 24;
// The sensor hub's port a lone GPS beside a positioning system takes.
const QString kHubGpsPort = QStringLiteral("Hub D");
// The display name of the acoustic positioning system's navigation unit holds this.
const QString kNavigationUnit = QStringLiteral("ZephalNav");

} // namespace

DeviceGps::DeviceGps(const DeviceType& type, QObject* parent) : DeviceGeneric(type, parent)
{
    qRegisterMetaType<VQF::GpsDataRecord>("VQF::GpsDataRecord");
    qRegisterMetaType<VQF::CompassDataRecord>("VQF::CompassDataRecord");
    qRegisterMetaType<Processor::GpsConfig>("Processor::GpsConfig");
    // A change made while the receiver was silent goes out when it answers again.
    connect(&getStatus(), &DeviceStatus::setAlive, this, [this](bool alive) {
        // isAlive() must already be true when this signal arrives, since sendConfiguration asks it
        // again and would otherwise only mark the change pending once more.
        if (alive && m_configurationPending)
            sendConfiguration();
    });
}

Processor::GpsConfig DeviceGps::configuration() const
{
    Processor::GpsConfig config;
    // Clears padding and unused name bytes too, so the block holds no stray memory.
    std::memset(&config, 0, sizeof config);
    config.isOsgb = m_settings.osgb;
    config.posMsg = m_settings.positionSentence;
    config.cogSogMsg = m_settings.courseSpeedSentence;
    config.hdgMsg = m_settings.headingSentence;
    config.satMsg = m_settings.satelliteSentence;
    config.timeMsg = m_settings.timeSentence;
    config.ellipsoid = m_settings.ellipsoid;
    config.verifyChecksum = m_settings.verifyChecksum;
    // A long name is cut to leave one byte, which stays zero from the memset and ends the string.
    const std::size_t length = std::min(m_settings.name.size(), sizeof config.name - 1);
    std::memcpy(config.name, m_settings.name.data(), length);
    config.gpsType = m_settings.type;
    return config;
}

void DeviceGps::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    m_settings.save(node);
}

void DeviceGps::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    m_settings.load(node);
    emit markerChanged();
    // A saved name "Ship" gives the label "GPS - Ship"; without a name the label is left alone.
    if (!m_settings.name.empty())
        setLabel(QString::fromStdString(kLabelPrefix + m_settings.name));
}

void DeviceGps::processGenericData(const void* record)
{
    if (!record)
        return;
    VQF::GpsDataRecord copy;
    // Copied bytewise, so the pointer needs no particular alignment, but it must lead to a whole
    // GpsDataRecord.
    std::memcpy(&copy, record, sizeof copy);
    handleRecord(copy);
}

void DeviceGps::setDeviceConfig(const void* config)
{
    if (!config)
        return;
    Processor::GpsConfig block;
    std::memcpy(&block, config, sizeof block);
    // Every field but the name is taken over; block.name is ignored, as a name change has to go
    // through rename to keep the latitude source in step.
    m_settings.osgb = block.isOsgb;
    m_settings.positionSentence = block.posMsg;
    m_settings.courseSpeedSentence = block.cogSogMsg;
    m_settings.headingSentence = block.hdgMsg;
    m_settings.satelliteSentence = block.satMsg;
    m_settings.timeSentence = block.timeMsg;
    m_settings.ellipsoid = block.ellipsoid;
    m_settings.verifyChecksum = block.verifyChecksum;
    m_settings.type = block.gpsType;
    sendConfiguration();
}

void DeviceGps::sendConfiguration()
{
    // Several changes during a silence end in one send, because configuration() is built from the
    // settings as they stand at that moment.
    m_configurationPending = !getStatus().isAlive();
    if (!m_configurationPending)
        emit configureGps(configuration());
}

void DeviceGps::updateMarker(const std::shared_ptr<devset::GPSMarker>& marker)
{
    m_settings.marker = marker;
    emit markerUpdated();
}

void DeviceGps::onSetNMEAPosMessage(Processor::EGpsPosMsg msg)
{
    m_settings.positionSentence = msg;
    sendConfiguration();
}

void DeviceGps::onSetNMEACogSogMessage(Processor::EGpsCogSogMsg msg)
{
    m_settings.courseSpeedSentence = msg;
    sendConfiguration();
}

void DeviceGps::onSetNMEAHdgMessage(Processor::EGpsHdgMsg msg)
{
    m_settings.headingSentence = msg;
    sendConfiguration();
}

void DeviceGps::onSetNMEASatMessage(Processor::EGpsSatMsg msg)
{
    m_settings.satelliteSentence = msg;
    sendConfiguration();
}

void DeviceGps::onSetNMEATimeMessage(Processor::EGpsTimeMsg msg)
{
    m_settings.timeSentence = msg;
    sendConfiguration();
}

void DeviceGps::onSetVerifyCheckSum(bool verifyCheckSum)
{
    m_settings.verifyChecksum = verifyCheckSum;
    sendConfiguration();
}

void DeviceGps::onSetIsOSGB(bool isOSGB)
{
    m_settings.osgb = isOSGB;
    sendConfiguration();
}

void DeviceGps::onSetEllipsoid(int ellipsoid)
{
    m_settings.ellipsoid = ellipsoid;
    sendConfiguration();
}

void DeviceGps::onSetGPSType(int gpsType)
{
    m_settings.type = gpsType;
    sendConfiguration();
}

void DeviceGps::onSetShowSatelliteInfo(bool show)
{
    // A display choice that is not part of the configuration block, so it is only signalled and
    // nothing goes to the receiver. The same holds for the status, heading and easting/northing
    // switches below.
    m_settings.showSatellites = show;
    emit setShowSatelliteInfo(show);
}

void DeviceGps::onSetShowStatusInfo(bool show)
{
    m_settings.showStatus = show;
    emit setShowStatusInfo(show);
}

void DeviceGps::onSetShowHeadingInfo(bool show)
{
    m_settings.showHeading = show;
    emit setShowHeadingInfo(show);
}

void DeviceGps::onSetEastingNorthingOn(bool eastingNorthingOn)
{
    m_settings.eastingNorthingInput = eastingNorthingOn;
    emit setDisplayEastingNorthing(eastingNorthingOn);
}

void DeviceGps::onSetVesselDims() { emit setVesselDims(); }

void DeviceGps::onSetMarker(std::shared_ptr<devset::GPSMarker>& marker)
{
    m_settings.marker = marker;
    emit markerChanged();
}

void DeviceGps::onSetConnectionPort(std::string port)
{
    // Choosing the current port again does not trigger a new selection.
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceGps::onSetBaudRate(int rate)
{
    m_settings.baudRate = rate;
    emit setBaudRate(rate);
}

void DeviceGps::onSetGPSName(QString gpsName) { rename(gpsName.toStdString()); }

void DeviceGps::rename(const std::string& name)
{
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        app::EnvironmentSettings& environment = project->environment;
        // Compared while m_settings.name still holds the old name. If the source is "Ship" and
        // this GPS changes from "Ship" to "Bow", the source becomes "Bow"; assigning the name
        // first would lose that link.
        if (environment.latitudeGpsSource == m_settings.name)
            environment.onSetLatitudeGpsSource(name);
        environment.onGpsNameChange();
    }
    m_settings.name = name;
    sendConfiguration();
}

void DeviceGps::onSetAttachToNode(rdx::UInt16 nodeID) { emit attachToNode(nodeID); }

void DeviceGps::onNodeAdded()
{
    if (!m_deviceList || !m_nodeId)
        return;
    // The search does not stop at the first match: each navigation unit with a bound node gets its
    // own attachToNode signal.
    for (const DeviceBasePtr& device : m_deviceList()) {
        if (!device || !device->displayName(false).contains(kNavigationUnit))
            continue;
        const rdx::UInt16 node = m_nodeId(device);
        if (node != kUnboundNode)
            emit attachToNode(node);
    }
}

void DeviceGps::onConnectedToNode()
{
    selectPort(m_settings.port, m_settings.baudRate);
    // "GPS - Ship" is named Ship.
    rename(labelSuffix(displayName(false)).toStdString());
    // Covers a navigation unit that is already listed when this GPS connects.
    onNodeAdded();
}

void DeviceGps::onPortsUpdated(QStringList ports)
{
    // A GPS without a port takes the first one offered, unless the hub's GPS port suits it better.
    if (m_settings.port.empty() && !ports.isEmpty())
        m_settings.port = ports.front().toStdString();
    // Runs after the first port was taken and still acts if that one is "<None>"; any other port
    // is kept.
    preferHubPort(ports);
    takeOfferedPorts(ports, m_settings.port);
    selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceGps::preferHubPort(const QStringList& ports)
{
    if (!(m_settings.port.empty() || m_settings.port == "<None>") || !m_deviceList || isAttachedThroughHub())
        return;
    int positioning = 0;
    int receivers = 0;
    for (const DeviceBasePtr& device : m_deviceList()) {
        if (!device)
            continue;
        // The comparison adds 0 or 1. This GPS counts itself when listed, so exactly one receiver
        // means that it has no rival for the hub port.
        positioning += device->typeId() == kPositioningType;
        receivers += device->typeId() == typeId();
    }
    if (positioning < 1 || receivers != 1)
        return;
    for (const QString& port : ports)
        if (port.compare(kHubGpsPort, Qt::CaseInsensitive) == 0) {
            // Stored as the list spells it, since the match ignores case.
            m_settings.port = port.toStdString();
            return;
        }
}

void DeviceGps::onProcessGpsRecord(VQF::GpsDataRecord gpsRecord)
{
    if (isPassive())
        return;
    // The attachment is tried once more at the first record, and only then. Records that arrive
    // while the device is passive do not use up this one attempt.
    if (!m_firstRecord) {
        m_firstRecord = true;
        onNodeAdded();
    }
    handleRecord(gpsRecord);
}

void DeviceGps::onProcessCompassRecord(VQF::CompassDataRecord compassRec)
{
    if (isPassive())
        return;
    emit processCompassRec(compassRec);
}

void DeviceGps::handleRecord(const VQF::GpsDataRecord& record)
{
    getStatus().onDataReceived(true, record.flags != 0);
    emit processGpsRec(record);
    // Only a fix with a position moves the latitude that depths and gravity are worked out with.
    app::ProjectSettings* project = app::ProjectSettings::instance();
    // Compared with the whole mask and not with zero, so every bit of PositionValid has to be set.
    if (!project || (record.flags & VQF::GpsDataRecord::PositionValid) != VQF::GpsDataRecord::PositionValid)
        return;
    app::EnvironmentSettings& environment = project->environment;
    const bool named = environment.latitudeGpsSource == m_settings.name;
    // A source that names this GPS always takes its latitude; the general source "GPS" takes it
    // only from the receiver that feedsAnyGpsSource picks.
    if (named || (environment.latitudeGpsSource == kAnyGps && feedsAnyGpsSource()))
        environment.onSetLatitude(record.latitudeDeg);
}

bool DeviceGps::feedsAnyGpsSource() const
{
    // One receiver only, so that the latitude does not jump between receivers: the first listed GPS that is alive.
    if (!m_deviceList)
        return true;
    // List order decides. With A silent, B alive and C alive, B reaches itself first and feeds the
    // latitude, while C meets the living B and gets false. Once A is alive again, B gets false
    // too.
    for (const DeviceBasePtr& device : m_deviceList()) {
        if (!device || device->typeId() != kGpsType)
            continue;
        if (device.get() == this)
            return true;
        if (device->getStatus().isAlive())
            return false;
    }
    // Reached when this GPS is not in the list and no listed one is alive.
    return true;
}

} // namespace gui
