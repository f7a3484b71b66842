// The positioning system's model: construction, settings, the processing
// and display setting slots, unit selection, the data outputs, the speed of
// sound, the sensor nodes it follows and renamed source devices.
#include "devices/positioning/model/DeviceZephalNav.h"

#include "devices/positioning/model/OutputPortPlan.h"
#include "devices/positioning/records/NavConfigOf.h"
#include "devices/positioning/resources/PositioningResources.h"
#include "devices/positioning/warning/DiverDistressWarning.h"

#include "framework/base/AliveTimer.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/base/LumoraModelTables.h"

#include "application/project/ProjectSettings.h"
#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"

#include <boost/property_tree/ptree.hpp>

#include <QAudioDeviceInfo>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QSound>


namespace gui {

namespace {

// One flag for the whole process: ticking the box for one device silences the warning for the
// others too.
bool g_trailPointWarning = true;

constexpr const char* kZephalNav200Name = "ZephalNav 200";
constexpr const char* kZephalNavName = "ZephalNav";
// The first octet sits in the lowest byte, so a new value has to be written in that byte order.
constexpr std::uint32_t kOutputHost = 0x6501A8C0u;   // 192.168.1.101
constexpr std::uint32_t kOutputPort = 10110;

bool contains(const QString& text, const char* part) { return text.contains(QLatin1String(part)); }

} // namespace

bool DeviceZephalNav::trailPointWarningEnabled() { return g_trailPointWarning; }
void DeviceZephalNav::setTrailPointWarningEnabled(bool enabled) { g_trailPointWarning = enabled; }

DeviceZephalNav::DeviceZephalNav(const DeviceType& type, QObject* parent, FirmwareRegistry* registry,
                                 QWidget* warningParent)
    : DeviceBase(type, parent)
    , m_hubFirmware(nullptr, registry)
    , m_attFirmware(nullptr, registry)
    , m_aliveTimer(makeAliveTimer([this] { onTimer(); }))
    , m_clock([] { return QTime::currentTime(); })
{
    positioning::registerNavMetaTypes();
    positioning::ensureResources();
    // Gives the output entries a UDP target from the start, before loadSettings has read anything.
    for (auto& entry : m_settings.outputs.entries) {
        entry.udpHost = kOutputHost;
        entry.udpPort = kOutputPort;
    }
    m_sendHeadingDiagnostics = true;
    getStatus().setTransmitStatusMode(true);
    // The connection is made once, here. A device built while no project is open gets none.
    if (const std::shared_ptr<app::ProjectSettings> project = app::getProjectSettings())
        connect(&project->environment, &app::EnvironmentSettings::sosFixedChanged, this,
                &DeviceZephalNav::onEnvironmentalSosChanged);
    QWidget* host = warningParent ? warningParent : app::mainWindow();
    m_distressWarning = new DiverDistressWarning(this, host);
    m_distressWarning->hide();
}

DeviceZephalNav::~DeviceZephalNav()
{
    // Stopped before anything is taken apart, so that onTimer does not run on a half-destroyed
    // device.
    m_aliveTimer->stop();
    if (m_distressWarning) {
        // The warning is cut loose from this device first, because deleteLater leaves it alive
        // until the event loop gets to it.
        m_distressWarning->detachFromDevice();
        m_distressWarning->setParent(nullptr);
        m_distressWarning->deleteLater();
    }
    // Still reaches its listeners: QObject drops the connections later, in its own destructor.
    emit closeDevice();
}

// Built afresh from the settings and the offline flag at each call, so both must be up to date
// before applyNavConfig sends the result.
Processor::NavConfig DeviceZephalNav::navConfig() const { return positioning::navConfigOf(m_settings, m_offline); }

void DeviceZephalNav::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
}

void DeviceZephalNav::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
    // The run-time copies follow the loaded settings. No sensor has reported yet, so the external
    // speed of sound starts from the fixed one.
    m_sosMode = m_settings.sosMode;
    m_externalVos = m_settings.fixedVos;
    m_wayholdCfgReceived = false;
    setIcon(QString::fromLatin1(zephalNavIconPath(displayName(true) == QLatin1String(kZephalNav200Name))));
    applyNavConfig();
    emit setMagFilterPeriod(m_settings.magFilterPeriod);
    // Old and new routing are the same object here, so comparing them would show no change; the
    // force flag is passed for that reason.
    applyOutputs(m_settings.outputs, true);
}

// ---- Algorithm 1: applying the processing configuration.

void DeviceZephalNav::applyNavConfig()
{
    // The common way out for processing settings: setters store their value and then call this. It
    // first repairs the focus, since the focused unit must be a selected one. With units 3 and 7
    // selected and focus on 5, the focus moves to 3; with none selected it becomes 0.
    auto& gui = m_settings.gui;
    if (!m_settings.unitIds.count(gui.focusedUnit)) {
        std::uint8_t focus = 0;
        for (std::uint16_t unit = 0; unit < positioning::kUnitCount; ++unit)
            if (m_settings.unitIds.count(unit)) {
                focus = static_cast<std::uint8_t>(unit);
                break;
            }
        gui.focusedUnit = focus;
        emit setFocusedUnit(gui.focusedUnit);
    }
    // Sent after the focus is repaired, so receivers do not get a configuration built on a unit
    // that is no longer selected.
    emit setNavConfig(navConfig());
    // Raised diver alarms stay: only the units' own reports clear them.
    if (m_remV4Pending)
        applyOutputs(m_settings.outputs, true);
    // Notes that the configuration is still owed to a device that is not alive; a passive device
    // is not marked.
    m_navConfigPending = !getStatus().isAlive() && !isPassive();
}

// ---- Processing settings.

void DeviceZephalNav::onSetHeadingSource(std::string source) { m_settings.headingSource = source, applyNavConfig(); }
// The comma stores the value before applyNavConfig runs. Keep that order, as the configuration is
// read back from m_settings.
void DeviceZephalNav::onSetAttitudeSource(std::string source) { m_settings.attitudeSource = source, applyNavConfig(); }
void DeviceZephalNav::onSetGpsSource(std::string source) { m_settings.gpsSource = source, applyNavConfig(); }
void DeviceZephalNav::onSetSosSource(std::string source) { m_settings.sosSource = source, applyNavConfig(); }
void DeviceZephalNav::onSetIsFixedPlatform(bool fixed) { m_settings.isFixed = fixed, applyNavConfig(); }

void DeviceZephalNav::onSetFixedLatitude(double latitude)
{
    const app::CLatLong& p = m_settings.fixedPosition;
    // The new position is built completely before it is assigned, so p may refer to the very
    // object being replaced.
    m_settings.fixedPosition = app::CLatLong(latitude, p.longitude(), p.altitude());
    applyNavConfig();
}

void DeviceZephalNav::onSetFixedLongitude(double longitude)
{
    const app::CLatLong& p = m_settings.fixedPosition;
    m_settings.fixedPosition = app::CLatLong(p.latitude(), longitude, p.altitude());
    applyNavConfig();
}

void DeviceZephalNav::onSetFixedPosition(app::CLatLong position)
{
    // An unset position (from a text the zone parser refused) never becomes the platform's.
    if (!app::CLatLong().set(position.latitude(), position.longitude(), position.altitude()))
        return;
    m_settings.fixedPosition = position;
    applyNavConfig();
}

void DeviceZephalNav::onSetUsblTransducerOffsetX(float offset) { m_settings.transducerXOffset = offset, applyNavConfig(); }
void DeviceZephalNav::onSetUsblTransducerOffsetY(float offset) { m_settings.transducerYOffset = offset, applyNavConfig(); }
void DeviceZephalNav::onSetUsblTransducerOffsetZ(float offset) { m_settings.transducerZOffset = offset, applyNavConfig(); }
void DeviceZephalNav::onSetUsblTransducerOffsetR(float offset) { m_settings.transducerROffset = offset, applyNavConfig(); }
void DeviceZephalNav::onSetRemV4ForceRelative(bool en) { m_settings.outputForceRelative = en, applyNavConfig(); }
void DeviceZephalNav::onSetRemV4ShipRelative(bool en) { m_settings.outputShipRelative = en, applyNavConfig(); }
void DeviceZephalNav::onSetRemV4NorthUp(bool en) { m_settings.outputNorthUp = en, applyNavConfig(); }
void DeviceZephalNav::onSetPositionFilterOn(bool on) { m_settings.positionFilterOn = on, applyNavConfig(); }

void DeviceZephalNav::onSetPingRate(float rate)
{
    m_settings.pingRate = rate;
    applyNavConfig();
    // The rate goes out twice, within the configuration and as a signal of its own; onSetRange
    // does the same.
    emit setPingRate(rate);
}

void DeviceZephalNav::onSetRange(float range)
{
    m_settings.range = range;
    applyNavConfig();
    emit setRange(range);
}

void DeviceZephalNav::onSetFixedVelocityOfSound(double vos)
{
    // Stored in any mode, so that a later switch to the fixed speed finds it. The speed in use,
    // vos, changes only while the fixed mode is active.
    m_settings.fixedVos = vos;
    if (m_sosMode == SosFixed)
        m_settings.vos = static_cast<float>(vos);
    applyNavConfig();
}

void DeviceZephalNav::onSetEnvironmentalVelocityOfSound(double vos)
{
    if (m_sosMode == SosEnvironmental)
        m_settings.vos = static_cast<float>(vos);
    applyNavConfig();
}

void DeviceZephalNav::onSetUseVelocityOfSound(int mode)
{
    // The settings keep the number as given while m_sosMode holds the mode acted on. Modes 0 and 1
    // both become SosFixed there, yet the saved value stays 0 or 1.
    m_settings.sosMode = static_cast<std::uint8_t>(mode);
    m_sosMode = mode;
    switch (mode) {
    case SosExternal:
        // The last speed taken from the external sensor, or the one set by loadSettings if none
        // has arrived since.
        m_settings.vos = static_cast<float>(m_externalVos);
        break;
    case SosEnvironmental: {
        const std::shared_ptr<app::ProjectSettings> project = app::getProjectSettings();
        // Without an open project there is no environmental value, so the fixed speed stands in.
        m_settings.vos = static_cast<float>(project ? project->environment.sosFixed : m_settings.fixedVos);
        break;
    }
    case 0:
    case 1:
        m_sosMode = SosFixed;
        m_settings.vos = static_cast<float>(m_settings.fixedVos);
        break;
    default:
        m_settings.vos = static_cast<float>(m_settings.fixedVos);
        break;
    }
    applyNavConfig();
}

void DeviceZephalNav::onEnvironmentalSosChanged(double sos)
{
    // Only announces the value; the speed in m_settings is changed by
    // onSetEnvironmentalVelocityOfSound.
    if (m_sosMode == SosEnvironmental)
        emit sosEnvironmentalChanged(static_cast<float>(sos));
}

void DeviceZephalNav::onSetExternalVelocityOfSound(rdx::UInt16 node, double vos)
{
    // A measured speed counts only in external mode with a sensor chosen as source; otherwise it
    // is dropped before the device list is searched.
    if (m_settings.sosMode != SosExternal || m_settings.sosSource == "Environmental")
        return;
    for (const DeviceBasePtr& device : listedDevices()) {
        if (nodeOf(device) != node)
            continue;
        // The node alone does not settle the match: the device's label must also be the chosen
        // source. The search goes on after a mismatch, because another listed device may share the
        // node. If none fits, nothing changes.
        if (device->labelSuffix(device->displayName(true)).toStdString() != m_settings.sosSource)
            continue;
        m_externalVos = vos;
        m_settings.vos = static_cast<float>(vos);
        emit sosExternalChanged(m_settings.vos);
        applyNavConfig();
        return;
    }
}

void DeviceZephalNav::onSetAutoRange(bool on)
{
    // A display setting: it is stored and signalled without applyNavConfig, as the processing does
    // not use it.
    m_settings.gui.autoAdjustRange = on;
    emit setAutoRange(on);
}

void DeviceZephalNav::onSetPlayPingSounds(bool on) { m_settings.playPingSounds = on; }

// ---- Display settings.

void DeviceZephalNav::onSetSubColour(uint unit, QColor colour)
{
    // The number indexes a table with one entry per unit, so one outside it is dropped without a
    // signal. The trail colour and the name are guarded alike.
    if (unit >= static_cast<uint>(positioning::kUnitCount))
        return;
    m_settings.gui.subColours[unit] = colour;
    emit setUnitSubColour(static_cast<int>(unit), colour);
}

void DeviceZephalNav::onSetTrailColour(uint unit, QColor colour)
{
    if (unit >= static_cast<uint>(positioning::kUnitCount))
        return;
    m_settings.gui.trailColours[unit] = colour;
    emit setUnitTrailColour(static_cast<int>(unit), colour);
}

void DeviceZephalNav::onSetSubName(uint unit, std::string name)
{
    if (unit >= static_cast<uint>(positioning::kUnitCount))
        return;
    m_settings.gui.unitNames[unit] = name;
    emit setUnitSubName(static_cast<int>(unit), name);
}

void DeviceZephalNav::onSetNumTrailPoints(int points)
{
    m_settings.gui.numTrailPoints = static_cast<std::uint16_t>(points);
    // Sends the stored 16-bit value and not the argument, so the display works with the same
    // number that is saved.
    emit setSubTrailPoints(m_settings.gui.numTrailPoints);
    trailCheck();
}

void DeviceZephalNav::onSetTrailDisplayOn(bool on)
{
    m_settings.gui.trailPointsOn = on;
    emit setSubTrailDisplayOn(on);
    // Comes last because its message box is modal: the display has already been told and does not
    // wait for the user.
    trailCheck();
}

void DeviceZephalNav::onSetTrailLinks(bool on)
{
    m_settings.gui.trailLinksOn = on;
    emit setSubTrailLinksOn(on);
}

void DeviceZephalNav::onSetVesselOverlayOn(bool on) { m_settings.gui.vesselOverlayOn = on, emit setVesselOverlayOn(on); }
void DeviceZephalNav::onSetIsNorthUp(bool on) { m_settings.gui.northUp = on, emit setIsNorthUp(on); }
void DeviceZephalNav::onSetWorldDisplayOn(bool on) { m_settings.gui.worldDisplayOn = on, emit setWorldDisplayOn(on); }
void DeviceZephalNav::onSetGridLinesOn(bool on) { m_settings.gui.gridLinesOn = on, emit setGridLinesOn(on); }
void DeviceZephalNav::onSetNumGridLines(int lines)
{
    m_settings.gui.numGridLines = static_cast<std::uint32_t>(lines);
    emit setNumGridLines(static_cast<ushort>(lines));
}
void DeviceZephalNav::onSetGridLinesColour(QColor colour)
{
    m_settings.gui.gridLinesColour = colour;
    emit setGridLinesColour(colour);
}
void DeviceZephalNav::onSetGridScaleOn(bool on) { m_settings.gui.gridScaleOn = on, emit setGridScaleOn(on); }

void DeviceZephalNav::onSetFocusedUnit(uchar unit)
{
    m_settings.gui.focusedUnit = unit;
    emit setFocusedUnit(unit);
}

void DeviceZephalNav::onUpdateGuiConfig()
{
    // Hands over the whole display block at once, for receivers that would otherwise need one
    // signal per setting.
    emit guiConfigUpdated(m_settings.gui);
    trailCheck();
}

void DeviceZephalNav::onMagFilterPeriodChanged(uint timeSecs)
{
    m_settings.magFilterPeriod = timeSecs;
    emit setMagFilterPeriod(timeSecs);
}

// Held outside m_settings, so m_settings.save does not write it; the constructor turns it on.
void DeviceZephalNav::onSetSendHeadingDiagnostics(bool en) { m_sendHeadingDiagnostics = en; }

// ---- Unit selection.

void DeviceZephalNav::onUnitCheckBoxToggled(ushort unitID, bool checked)
{
    // Both operations are harmless when repeated: inserting a selected unit or erasing an absent
    // one leaves the set as it was.
    if (checked)
        m_settings.unitIds.insert(unitID);
    else
        m_settings.unitIds.erase(unitID);
    // Needs the changed selection, since the number of units multiplies the trail points. If its
    // box appears, the new configuration goes out after it is closed.
    trailCheck();
    applyNavConfig();
    emit unitsSelectedChanged();
}

void DeviceZephalNav::onClearUnitsSelected()
{
    m_settings.unitIds.clear();
    trailCheck();
    // With no unit left, this also puts the focus on 0.
    applyNavConfig();
    emit unitsSelectedChanged();
}

// ---- Algorithm 14: the trail check.

int DeviceZephalNav::trailPointCount() const
{
    const auto& gui = m_settings.gui;
    // Trail points count per selected unit, ship points once: 500 points for 4 units and 200 for
    // the ship make 2200. A trail that is switched off adds nothing.
    return (gui.trailPointsOn ? gui.numTrailPoints : 0) * static_cast<int>(m_settings.unitIds.size()) +
           (gui.shipPointsOn ? gui.numShipPoints : 0);
}

void DeviceZephalNav::trailCheck()
{
    // A total equal to the limit still passes without a warning.
    if (trailPointCount() <= kTrailPointWarningLimit || !g_trailPointWarning)
        return;
    QMessageBox box(QMessageBox::Warning, tr("WARNING"), tr("Large numbers of trail points may cause performance issues!"),
                    QMessageBox::Ok);
    auto* dontShow = new QCheckBox(tr("Don't show this message again"), &box);
    box.setCheckBox(dontShow);
    box.exec();
    // Read while the box still exists, since the check box is its child and goes with it.
    if (dontShow->isChecked())
        g_trailPointWarning = false;
}

// ---- Configuration blocks.

void DeviceZephalNav::onSetWayholdUserConfig(positioning::WayholdUserCfg config)
{
    // An unchanged block is not sent again, which spares the device a needless configuration. The
    // comparison is with the last block accepted here, and the two setters below follow the same
    // pattern.
    if (config == m_wayholdCfg)
        return;
    m_wayholdCfg = config;
    emit setWayholdUserConfig(m_wayholdCfg);
}

void DeviceZephalNav::onSetNavPipitSenUserConfig(positioning::PipitSenUserCfg config)
{
    if (config == m_pipitCfg)
        return;
    m_pipitCfg = config;
    emit setNavPipitSenUserConfig(m_pipitCfg);
}

void DeviceZephalNav::onSetNavAHRSUserConfig(positioning::NavAHRSUserCfg config)
{
    if (config == m_ahrsCfg)
        return;
    m_ahrsCfg = config;
    emit setNavAHRSUserConfig(m_ahrsCfg);
}

// ---- Commands.

void DeviceZephalNav::onSetHubEOn(bool on)
{
    // Stored the other way round from the argument: true means switched off.
    m_hubEOff = !on;
    emit setHubEOn(on);
}

void DeviceZephalNav::onAHRSToggleCalibrationMode()
{
    m_calibrationMode = !m_calibrationMode;
    // The signal carries no value, so a receiver has to ask the device which mode now holds.
    emit ahrsCalibrationModeChange();
}

void DeviceZephalNav::onRebootWayhold()
{
    emit rebootWayhold();
    getStatus().setBusy(true);
}

void DeviceZephalNav::onRebootAttNode()
{
    emit rebootAttNode();
    getStatus().setBusy(true);
}

// The hub's AHRS port and the AHRS each need their time to settle after a
// change of rate; the waits run on the event loop so the window stays live.
void DeviceZephalNav::onRecoverAHRS()
{
    // The hub's port goes to 115200 before the AHRS is addressed and returns to 57600 as the last
    // step. The steps capture this device, so they must not outlive it.
    m_steps.run({{0, [this] { emit setHubEBaudRate(115200); }},
                 {2000, [this] { emit gotoConfigAHRSDevice(); }},
                 {500, [this] { emit setAHRSBaudRate(); }},
                 {2000, [this] { emit setHubEBaudRate(57600); }}});
}

void DeviceZephalNav::onReceivedRestoreAck()
{
    // The same frame as in onRecoverAHRS, but without the step into configuration mode.
    m_steps.run({{0, [this] { emit setHubEBaudRate(115200); }},
                 {2000, [this] { emit setAHRSBaudRate(); }},
                 {2000, [this] { emit setHubEBaudRate(57600); }}});
}

void DeviceZephalNav::emitDeviceRemoved()
{
    // Cancelled before the base class announces the removal, so that no waiting step sends a
    // command for a removed device.
    m_steps.cancel();
    DeviceBase::emitDeviceRemoved();
}

// ---- Online and FPGA calibration.

void DeviceZephalNav::clearStatusLine()
{
    // Clears the kept text as well as the displayed one, so the old message cannot be shown again
    // from m_statusText.
    m_statusText.clear();
    emit setStatus(QString());
    emit informNavTMO();
}

void DeviceZephalNav::onSetIsOnline(bool online)
{
    // Set before applyNavConfig, because navConfig() passes the flag on. Going online leaves the
    // status line alone; going offline clears it.
    m_offline = !online;
    applyNavConfig();
    emit setIsOnline(online);
    if (!online)
        clearStatusLine();
}

void DeviceZephalNav::onSetFpgaCalibrate()
{
    // Calibration starts from the offline state: flag, configuration and signal all go out before
    // the command itself. The device stays offline afterwards until onSetIsOnline(true) is called.
    m_offline = true;
    applyNavConfig();
    emit setIsOnline(false);
    clearStatusLine();
    emit fpgaCalibrate();
}

void DeviceZephalNav::onSetFpgaZeroCalibrate()
{
    // Keeps the order of onSetFpgaCalibrate; only the final command differs.
    m_offline = true;
    applyNavConfig();
    emit setIsOnline(false);
    clearStatusLine();
    emit fpgaZeroCalibrate();
}

// ---- Node, ports and outputs.

void DeviceZephalNav::onConnectedToNode()
{
    attachToSensorNodes();
    // Raised before applyNavConfig, which then sends the outputs again with force, so a newly
    // connected node gets them along with the configuration.
    m_remV4Pending = true;
    applyNavConfig();
    emit setMagFilterPeriod(m_settings.magFilterPeriod);
}

void DeviceZephalNav::onPortsUpdated(QStringList ports)
{
    m_ports = ports;
    emit portsUpdated(m_ports);
}

void DeviceZephalNav::onSetRemV4Output(devset::OutputRouting outputs)
{
    // Applied before it is stored: applyOutputs compares the new routing with the one still in
    // m_settings, and storing first would hide the differences.
    applyOutputs(outputs, false);
    m_settings.outputs = outputs;
}

void DeviceZephalNav::applyOutputs(const devset::OutputRouting& next, bool force)
{
    emit setRemV4Config(next);
    // Decided anew at each call: while the device is not alive the outputs stay pending and the
    // next applyNavConfig repeats them.
    m_remV4Pending = !getStatus().isAlive();
    for (const positioning::PortAction& a :
         positioning::outputPortPlan(m_settings.outputs, next, force, getStatus().isEnabled())) {
        switch (a.kind) {
        case positioning::PortAction::Open: emit openPort(a.portName, a.baudRate, a.instance); break;
        case positioning::PortAction::Close: emit closePort(a.portName, a.baudRate, a.instance); break;
        case positioning::PortAction::Change: emit changePort(a.portName, a.baudRate, a.instance); break;
        case positioning::PortAction::SetBaud: emit setBaudRate(a.baudRate, a.instance); break;
        }
    }
}

bool DeviceZephalNav::anyOutputEnabled() const
{
    for (const auto& entry : m_settings.outputs.entries)
        if (entry.enabled)
            return true;
    return false;
}

// ---- The device list.

std::vector<DeviceBasePtr> DeviceZephalNav::listedDevices() const
{
    // Without a device source the list is empty, so the loops over it simply do nothing.
    return m_deviceSource ? m_deviceSource() : std::vector<DeviceBasePtr>();
}

int DeviceZephalNav::nodeOf(const DeviceBasePtr& device) const
{
    // Here -1 stands for "no node". It cannot equal the unsigned node number in
    // onSetExternalVelocityOfSound, and attachToSensorNodes skips it.
    return m_nodeLookup ? m_nodeLookup(device) : -1;
}

void DeviceZephalNav::connectLabelChanges()
{
    // Runs over the whole list whenever a device is added, so Qt::UniqueConnection is needed:
    // without it one renaming would call the slot several times. The device does not follow its
    // own label.
    for (const DeviceBasePtr& device : listedDevices())
        if (device.get() != this)
            connect(device.get(), &DeviceBase::deviceLabelChanged, this, &DeviceZephalNav::onDeviceLabelChanged,
                    Qt::UniqueConnection);
}

void DeviceZephalNav::onDeviceAdded() { connectLabelChanges(); }

void DeviceZephalNav::onNodeAdded() { attachToSensorNodes(); }

void DeviceZephalNav::attachToSensorNodes()
{
    // Sensors are recognised by parts of their display names, so a renamed product line must be
    // changed here too. This runs on connection and for each added node, hence the same node can
    // be announced more than once.
    for (const DeviceBasePtr& device : listedDevices()) {
        const QString name = device->displayName(true);
        const bool lumora = contains(name, "Lumora") && !contains(name, "Compass");
        if (lumora || contains(name, "Bathy")) {
            const int node = nodeOf(device);
            if (node < 0 || node == 255)
                continue;
            // A sonar whose model cannot follow positioning units is passed
            // over; the sensors listed after it are still attached.
            if (lumora && !lumoraModelSupports(static_cast<std::uint32_t>(device->typeId()), 5))
                continue;
            emit attachToNode(static_cast<rdx::UInt16>(node));
        } else if (contains(name, "Calderwyn") || contains(name, "Super Duskfin") ||
                   contains(name, "Super Brightgill") || (contains(name, "Zephal") && !contains(name, kZephalNavName))) {
            // Set and not cleared in this loop, so it stays true once such a sonar has been
            // listed.
            m_sonarPresent = true;
        }
    }
}

void DeviceZephalNav::onDeviceLabelChanged(QString label, QString oldLabel)
{
    // A first label replaces nothing, so no source can refer to it yet.
    if (oldLabel.isEmpty())
        return;
    const std::string oldSuffix = labelSuffix(oldLabel).toStdString();
    const std::string newSuffix = labelSuffix(label).toStdString();
    // A source is stored by the label's suffix; the whole label serves when there is no suffix.
    const std::string renamed = newSuffix.empty() ? label.toStdString() : newSuffix;
    // The attitude source follows its device too: a stale name would leave the hub on none.
    for (std::string* source : {&m_settings.gpsSource, &m_settings.headingSource, &m_settings.sosSource,
                                &m_settings.attitudeSource}) {
        // The stored name may be either form of the old label, so both are tried. A device that
        // serves as several sources is renamed in each, with one applyNavConfig per match.
        if (*source == oldSuffix || *source == oldLabel.toStdString()) {
            *source = renamed;
            applyNavConfig();
        }
    }
}

// ---- AHRS history export.

void DeviceZephalNav::onAHRSGraphDataExport() { exportAhrsHistory(); }

void DeviceZephalNav::playSound(QSound*& sound, const char* resource)
{
    // Made on first use: a device that never pings aloud asks nothing of the audio system.
    if (QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).isEmpty()) {
        // The sound object is not created on this path, so the next call looks for an audio output
        // again.
        QApplication::beep();
        return;
    }
    // The pointer is passed by reference, so the object made here is kept by the caller's variable
    // and reused; this device is its parent and deletes it.
    if (!sound)
        sound = new QSound(QString::fromLatin1(resource), this);
    sound->play();
}

} // namespace gui
