/*
 * Keeps the sensor's processing choices twice, in the saved settings and in the m_config record
 * meant for the back end; the processing slots change both and then call applyBathyConfig. That
 * sends at once when the sensor is alive or the model is passive, and otherwise leaves a pending
 * flag which the reply handlers act on later. Just before a send the environment values are read
 * afresh from the project. Port opening runs beside this: the slots for the connection type and
 * the port name store the choice and go through openIfListed, which decides whether a port is
 * opened and by which signal.
 */
#include "devices/bathy/model/DeviceBathy.h"

#include "framework/base/DeviceStatus.h"

#include "application/project/ProjectSettings.h"
#include "application/threading/DiskWork.h"

#include <boost/property_tree/ptree.hpp>

#include <QDir>

#include <cmath>
#include <utility>

namespace gui {

namespace {

constexpr int kStartTimeoutMs = 15000;

} // namespace

// A function-local static exists from its first use, whatever the order of static initialisation,
// and all models share it. It starts as an empty function, which has to be tested before a call,
// since calling an empty std::function throws.
DeviceBathy::DeviceIdList& DeviceBathy::deviceIdList()
{
    static DeviceIdList list;
    return list;
}

void DeviceBathy::setDeviceIdList(DeviceIdList list) { deviceIdList() = std::move(list); }

DeviceBathy::DeviceBathy(const DeviceType& type, QObject* parent) : DeviceBase(type, parent)
{
    // Qt must know the record types before a queued connection can carry them, so they are
    // registered ahead of the connects.
    bathy::registerBathyMetaTypes();
    qRegisterMetaType<bathy::RemV4Routing>("bathy::RemV4Routing");
    m_settings.verticalRangeMm = std::max(m_settings.verticalRangeMm, kMinimumVerticalRangeMm);
    syncConfigFromSettings();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DeviceBathy::onTimer);
    connect(&getStatus(), &DeviceStatus::statusChanged, this, &DeviceBathy::onStatusChanged);
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        app::EnvironmentSettings* environment = &project->environment;
        connect(environment, &app::EnvironmentSettings::densityChanged, this,
                &DeviceBathy::onEnvironmentalDensityChanged);
        connect(environment, &app::EnvironmentSettings::sosFixedChanged, this,
                &DeviceBathy::onEnvironmentalSosChanged);
        connect(environment, &app::EnvironmentSettings::localGravityChanged, this,
                &DeviceBathy::onEnvironmentalLocalGravityChanged);
        connect(environment, &app::EnvironmentSettings::latitudeChanged, this,
                &DeviceBathy::onEnvironmentalLatitudeChanged);
        connect(environment, &app::EnvironmentSettings::atmosphericPressureChanged, this,
                &DeviceBathy::onEnvironmentalAtmosphericPressureChanged);
    }
    // These are the model's own signals wired back to its own slots, so whoever emits one also has
    // the choice stored in the settings. The slots must not emit the same signal again, or the
    // calls would recurse without end.
    connect(this, &DeviceBathy::setUTCTime, this, &DeviceBathy::onSetUTCTime);
    connect(this, &DeviceBathy::setShowBathyArea, this, &DeviceBathy::onSetShowBathyArea);
    connect(this, &DeviceBathy::setFlipHorizontal, this, &DeviceBathy::onSetFlipHorizontal);
    connect(this, &DeviceBathy::setFlipVertical, this, &DeviceBathy::onSetFlipVertical);
    connect(this, &DeviceBathy::setVerticalRangeInMm, this, &DeviceBathy::onSetVerticalRangeInMm);
    getStatus().setTimeout(kStartTimeoutMs);
}

DeviceBathy::~DeviceBathy() { emit closeDevice(); }

// Control is given only while the sensor is not alive. The const_cast is needed because
// getStatus() is not const; the status is just read.
bool DeviceBathy::canControl() const
{
    return DeviceBase::canControl() && !const_cast<DeviceBathy*>(this)->getStatus().isAlive();
}

// Copies the settings into the record for the back end, with flags as 0 or 1. refreshEnvironment
// must run after this, because it replaces manualVos and localGravity with the project's values.
void DeviceBathy::syncConfigFromSettings()
{
    m_config.useAutoVos = m_settings.useAutoVos ? 1 : 0;
    m_config.useAutoDensity = m_settings.useAutoDensity ? 1 : 0;
    m_config.useAutoBaro = m_settings.useAutoBaro ? 1 : 0;
    m_config.applyUnescoDepth = m_settings.applyUnescoDepth ? 1 : 0;
    m_config.manualVos = m_settings.manualVos;
    m_config.localGravity = m_settings.localGravity;
    m_config.doV7Calcs = m_settings.doV7Calcs ? 1 : 0;
    m_config.applySurfaceTime = m_settings.applySurfaceTime ? 1 : 0;
    m_config.surveyUpdateRate = static_cast<std::int16_t>(m_settings.surveyUpdateRate);
    m_config.altimeterVerticalOffsetMm = static_cast<std::int32_t>(m_settings.altimeterVerticalOffset);
    m_config.depthVerticalOffsetMm = m_settings.depthVerticalOffset;
    m_config.depthZeroOffsetMm = m_settings.depthZeroOffset;
}

void DeviceBathy::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
}

void DeviceBathy::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
    // A range of less than one division would stop the view's scrolling
    // (zero steps); a stored range below the smallest choice is taken as it.
    if (m_settings.verticalRangeMm < kMinimumVerticalRangeMm)
        m_settings.verticalRangeMm = kMinimumVerticalRangeMm;
    syncConfigFromSettings();
    refreshEnvironment();
    // The profile files' folder is made on the disk worker: a project loads on the GUI thread.
    if (!m_settings.profileFolder.empty())
        app::diskwork::post([folder = QString::fromStdString(m_settings.profileFolder)] { QDir().mkpath(folder); });
    applyBathyConfig();
    applyRemV4Outputs(outputRouting(), true);
    applyBaroInput(barometerRouting(), true);
}

// Reads the environment into m_config, so that what is sent reflects the project at that moment.
// Without a project the values given here at the top are used.
void DeviceBathy::refreshEnvironment()
{
    double density = 1.029;
    double sos = 1475.0;
    double pressure = 1013.25;
    double latitude = 42.8;
    double gravity = 9.80421;
    if (const app::ProjectSettings* project = app::ProjectSettings::instance()) {
        const app::EnvironmentSettings& e = project->environment;
        density = e.density;
        sos = e.sosFixed;
        pressure = e.atmosphericPressure;
        latitude = e.latitude;
        gravity = e.localGravity;
    }
    m_config.density = static_cast<float>(density);
    m_config.manualVos = sos;
    // A pressure that is zero, negative, NaN or too large for 32 bits is sent as 0; the test comes
    // first because converting an out-of-range double to an integer is undefined. 1013.25 goes out
    // as 1013.
    m_config.atmosphericPressureMbar = pressure > 0.0 && pressure < 4.0e9 ? static_cast<std::uint32_t>(pressure) : 0;
    // Whole degrees, cut towards zero: 42.8 becomes 42 and -42.8 becomes -42. A value that is not
    // finite or lies beyond 90 degrees either way becomes 0.
    m_config.latitudeDeg =
        std::isfinite(latitude) && std::fabs(latitude) <= 90.0 ? static_cast<std::int16_t>(std::trunc(latitude)) : 0;
    m_config.localGravity = gravity;
}

// Opening the sensor's port -----------------------------------------------

void DeviceBathy::openIfListed(const std::string& portName, int baudRate, uint instance)
{
    // A disabled device opens nothing. Below, instances up to 500 belong to the sensor and go out
    // as openDevice; higher ones are data outputs or the barometer and go out as openPort.
    if (!getStatus().isEnabled() || portName.empty())
        return;
    // The back end's network output is always there for the data outputs.
    if (portName == kNetworkOutputPort.toStdString() && instance >= kFirstOutputInstance &&
        instance < kBarometerInstance) {
        emit openPort(portName, baudRate, instance);
        return;
    }
    // A path the user typed names the sensor's or a data output's port though the
    // list need not hold it (a pseudo-terminal, an unmapped adapter); the back end
    // checks that it is a terminal.
    if (portName[0] == '/') {
        if (instance <= kLastSensorInstance)
            emit openDevice(portName, baudRate, instance);
        else
            emit openPort(portName, baudRate, instance);
        return;
    }
    // A name missing from the reported list opens nothing here; onPortsUpdated tries the sensor's
    // serial port again when a list first arrives.
    for (const QString& port : m_ports) {
        if (port.toStdString() != portName)
            continue;
        if (instance <= kLastSensorInstance)
            emit openDevice(portName, baudRate, instance);
        else
            emit openPort(portName, baudRate, instance);
    }
}

void DeviceBathy::openSensorPort()
{
    // The device ID serves as the port instance. Ethernet and ArcNet use fixed names with baud
    // rate 0, and these too open only if the name is among the reported ports.
    switch (m_settings.connectionType) {
    case Ethernet:
        openIfListed("localhost", 0, getDeviceID());
        break;
    case Serial:
        if (m_settings.port != "<None>")
            openIfListed(m_settings.port, m_settings.baudRate, getDeviceID());
        break;
    case ArcNet:
        openIfListed("ArcNet", 0, getDeviceID());
        break;
    default:
        break;
    }
}

void DeviceBathy::onConnectedToNode()
{
    openSensorPort();
    applyBathyConfig();
}

void DeviceBathy::onSetConnectionPort(int connectionType)
{
    m_settings.connectionType = static_cast<std::uint32_t>(connectionType);
    openSensorPort();
}

void DeviceBathy::onSetSerialPort(std::string portName)
{
    // Choosing the same port again must not open it a second time.
    if (portName == m_settings.port)
        return;
    m_settings.port = portName;
    openIfListed(portName, m_settings.baudRate, getDeviceID());
}

void DeviceBathy::onSetBaudRate(int baudRate, uint instance)
{
    m_settings.baudRate = baudRate;
    emit setBaudRate(baudRate, instance);
}

void DeviceBathy::onPortsUpdated(QStringList ports)
{
    // Taken before the list is cleared: the sensor's port is opened only when the earlier list was
    // empty, so later reports over a filled list do not open it again.
    const bool wasEmpty = m_ports.isEmpty();
    m_ports.clear();
    for (const QString& port : ports) {
        // With no port chosen yet, the first one reported becomes the choice.
        if (m_settings.port.empty())
            m_settings.port = port.toStdString();
        m_ports.append(port);
    }
    if (wasEmpty && m_settings.connectionType == Serial && m_settings.port != "<None>")
        openIfListed(m_settings.port, m_settings.baudRate, getDeviceID());
    emit portsUpdated(m_ports);
}

// The processing configuration ---------------------------------------------

void DeviceBathy::applyBathyConfig()
{
    if (m_routingPending) {
        applyRemV4Outputs(outputRouting(), true);
        applyBaroInput(barometerRouting(), true);
    }
    // A passive model sends without waiting for an alive sensor. Otherwise the flag stays set
    // until a reading, data reply, user block or alive status calls this again, so several changes
    // made meanwhile go out as one record.
    if (getStatus().isAlive() || isPassive()) {
        refreshEnvironment();
        emit setBatConfig(m_config);
        m_configurationPending = false;
    } else {
        m_configurationPending = true;
    }
}

// This slot and the ones below follow one pattern: the setting is kept for saving, m_config is
// changed to match, and the whole record is sent or marked pending. A setting changed without its
// twin in m_config would be missing from the record sent.
void DeviceBathy::onSetUseAutoVOS(bool on)
{
    m_settings.useAutoVos = on;
    m_config.useAutoVos = on ? 1 : 0;
    applyBathyConfig();
}

void DeviceBathy::onSetUseAutoDensity(bool on)
{
    m_settings.useAutoDensity = on;
    m_config.useAutoDensity = on ? 1 : 0;
    applyBathyConfig();
}

void DeviceBathy::onSetUseAutoBaro(bool on)
{
    m_settings.useAutoBaro = on;
    m_config.useAutoBaro = on ? 1 : 0;
    applyBathyConfig();
}

void DeviceBathy::onSetApplyUNESCODepth(bool on)
{
    m_settings.applyUnescoDepth = on;
    m_config.applyUnescoDepth = on ? 1 : 0;
    applyBathyConfig();
}

void DeviceBathy::onSetAltOffset(ushort offsetMm)
{
    // A signed millimetre count in 16 bits, widened with its sign.
    const std::int32_t widened = static_cast<std::int16_t>(offsetMm);
    // An argument of 65436 means -100. The settings field is unsigned and holds it as 4294967196,
    // while m_config takes the signed value; syncConfigFromSettings casts it back.
    m_settings.altimeterVerticalOffset = static_cast<std::uint32_t>(widened);
    m_config.altimeterVerticalOffsetMm = widened;
    applyBathyConfig();
}

void DeviceBathy::onSetDepthOffset(ushort offsetMm)
{
    m_settings.depthVerticalOffset = static_cast<std::int16_t>(offsetMm);
    m_config.depthVerticalOffsetMm = m_settings.depthVerticalOffset;
    applyBathyConfig();
}

void DeviceBathy::onSetDepthZero(ushort offsetMm)
{
    m_settings.depthZeroOffset = static_cast<std::int16_t>(offsetMm);
    m_config.depthZeroOffsetMm = m_settings.depthZeroOffset;
    applyBathyConfig();
}

void DeviceBathy::onSetUseHalvornCalcs(bool on)
{
    m_settings.doV7Calcs = on;
    m_config.doV7Calcs = on ? 1 : 0;
    applyBathyConfig();
}

void DeviceBathy::onSetUseHalvornTimeStamp(bool on)
{
    m_settings.applySurfaceTime = on;
    m_config.applySurfaceTime = on ? 1 : 0;
    applyBathyConfig();
}

// The environment values that leave the model are read again before each
// send (refreshEnvironment); these only keep the change and send it.
void DeviceBathy::onEnvironmentalDensityChanged(double dens)
{
    m_config.density = static_cast<float>(dens);
    applyBathyConfig();
}

void DeviceBathy::onEnvironmentalSosChanged(double sos)
{
    m_config.manualVos = sos;
    applyBathyConfig();
}

void DeviceBathy::onEnvironmentalLocalGravityChanged(double grav)
{
    m_config.localGravity = grav;
    applyBathyConfig();
}

// The argument is left unused: refreshEnvironment reads the latitude from the project, with its
// range check, before the send.
void DeviceBathy::onEnvironmentalLatitudeChanged(double) { applyBathyConfig(); }

void DeviceBathy::onEnvironmentalAtmosphericPressureChanged(double) { applyBathyConfig(); }

// Display settings ---------------------------------------------------------

void DeviceBathy::onSetTimeRange(int timeRange)
{
    // The display settings are no part of m_config, so they are stored and signalled without a
    // call to applyBathyConfig.
    m_settings.timeRange = timeRange;
    emit setTimeRange(timeRange);
}

void DeviceBathy::onSetDepthColour(QColor colour)
{
    m_settings.depthColour = colour;
    emit setDepthColour(colour);
}

void DeviceBathy::onSetAltitudeColour(QColor colour)
{
    m_settings.altitudeColour = colour;
    emit setAltitudeColour(colour);
}

void DeviceBathy::onSetDisplayCTData(bool en)
{
    m_settings.displayCt = en;
    emit displayCTData(en);
}

void DeviceBathy::onSetUTCTime(bool on) { m_settings.useUtc = on; }
void DeviceBathy::onSetFlipHorizontal(bool on) { m_settings.flipHorizontal = on; }
void DeviceBathy::onSetFlipVertical(bool on) { m_settings.flipVertical = on; }
void DeviceBathy::onSetShowBathyArea(bool on) { m_settings.showBathyArea = on; }

void DeviceBathy::onSetVerticalRangeInMm(int rangeMm)
{
    // Keeps the lower limit that loading also enforces: 2000 is stored as 5000, 8000 as it is.
    m_settings.verticalRangeMm = std::max(rangeMm, kMinimumVerticalRangeMm);
}

void DeviceBathy::onBathyProfilePtr(bathy::BathyProfilePtr pBathyProfile)
{
    // The pointer is stored before the signal goes out, because the signal carries nothing and
    // receivers fetch the profile through bathyProfile().
    m_profile = std::move(pBathyProfile);
    emit bathyProfilePtr();
}

} // namespace gui
