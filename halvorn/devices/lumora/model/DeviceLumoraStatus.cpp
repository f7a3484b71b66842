// The model's side of the status record: its status component, and the
// values and announcements the component asks of the model.
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"

#include "framework/base/LumoraModelTables.h"
#include "devices/lumora/model/LumoraDefaults.h"
#include "devices/lumora/status/LumoraStatusFields.h"

#include "application/cmdline/RunModes.h"
#include "application/project/ProjectSettings.h"
#include "logger/Log.h"

#include <QApplication>
#include <QMessageBox>

#include <cstring>

namespace gui {

namespace {

// Keys for the values this part of the model announces. Listeners recognise a value by its number,
// so a number changed here has to change for them too.
enum StatusKey : int { Depth = 85, Temperature = 86, Passive = 101, PingBroadcast = 102 };

// The firmware parts a sonar reports: its main processor's and, on sonars
// with two, the second one's.
constexpr int kFirmwareMain = 2;
// firmwareVersion compares with the plain number 4, so the two have to stay equal.
constexpr int kFirmwareSecond = 4;

// A critical box that does not hold the GUI thread: status records keep
// coming while it is open. None in the minified modes or without widgets.
void showCritical(const QString& title, const QString& text)
{
    // Logged before the early return, so the message leaves a trace even where no box can be
    // shown.
    SYS_LOG(warning) << title.toStdString() << ": " << text.toStdString();
    if (app::isMinifiedMode() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // The box has no parent and outlives this function; WA_DeleteOnClose makes it delete itself
    // once the user closes it.
    auto* box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

// The record is stored before the signal, so a slot that asks the model already gets the new one.
// The status monitor comes last and works on the decoded fields, reaching back into the model
// through DeviceLumoraStatusHost.
void DeviceLumora::onSetLumoraStatus(VQF::LumoraStatusRecord status)
{
    ++m_statusCount;
    m_lastStatus = status;
    emit statusReceived(m_lastStatus);
    m_links->statusMonitor->onSetLumoraStatus(lumora::readLumoraStatus(m_lastStatus));
}

void DeviceLumora::onSetLostPings(uint count)
{
    // A repeated count emits nothing. Widening to 64 bits keeps large unsigned counts from turning
    // negative in the comparison.
    if (m_lostPings == qint64(count))
        return;
    m_lostPings = count;
    emit lostPingsChanged(count);
}

void DeviceLumora::onHibernateTimer() { m_links->statusMonitor->onHibernateTimer(); }

void DeviceLumora::onEthPortsUpdated(QStringList ethPorts)
{
    // Kept as well as passed on, because ethernetAdapters later hands this list to the status
    // component.
    m_ethPorts = ethPorts;
    emit ethPortsUpdated(m_ethPorts);
}

// Component 4 picks the second processor; any other number gives the main one. The slots are
// filled in that order by updateFirmwareVersions.
std::uint16_t DeviceLumora::firmwareVersion(int component) const
{
    return m_firmwareVersions[component == 4 ? 1 : 0];
}

// ---- the status host ----

int DeviceLumoraStatusHost::deviceId() const { return static_cast<int>(m_model.getDeviceID()); }

int DeviceLumoraStatusHost::deviceTypeId() const { return m_model.typeId(); }

// Both versions go back to 0 with the type, since they were reported under the former one;
// updateFirmwareVersions fills them again.
void DeviceLumoraStatusHost::changeDeviceType(int typeId)
{
    m_model.setDeviceType(typeId);
    m_model.m_firmwareVersions = {};
}

void DeviceLumoraStatusHost::applyGainDefaults(const lumora::GainDefaults& gains)
{
    // Works on a copy of the present curves, so sets beyond the end of the defaults keep their
    // values. The four numbers of a curve have to come in the field order of LumoraGainConfig.
    console::LumoraGainConfigArray curves = m_model.gainConfig();
    for (std::size_t set = 0; set < gains.size(); ++set) {
        const lumora::GainCurve& g = gains[set];
        curves.sets[set] = console::LumoraGainConfig {double(g[0]), double(g[1]), double(g[2]), double(g[3])};
    }
    std::memcpy(m_model.m_config.gainBoost, &curves, sizeof curves);
}

void DeviceLumoraStatusHost::updateFirmwareVersions(const lumora::LumoraFirmwareInfo& info)
{
    m_model.m_firmwareVersions = {info.firmwareVersion, info.secondFirmwareVersion};
    DeviceFirmware& firmware = m_model.deviceFirmware();
    firmware.deviceType = info.modelTypeId;
    firmware.versionPattern = info.versionFormat;
    firmware.forceCheck = info.bootloader;
    firmware.setVersion(kFirmwareMain, FirmwareVersion(info.firmwareVersion));
    // A second version of 0 is not handed to the firmware object as a version, though the model's
    // own slot does take the 0.
    if (info.secondFirmwareVersion != 0)
        firmware.setVersion(kFirmwareSecond, FirmwareVersion(info.secondFirmwareVersion));
}

bool DeviceLumoraStatusHost::firmwareUpdateAvailable() const
{
    DeviceFirmware& firmware = m_model.deviceFirmware();
    // Whether an update is needed is asked only once there are files to update from.
    return firmware.hasFirmwareFiles() && firmware.isUpdateNeeded();
}

bool DeviceLumoraStatusHost::isSectorSlave() const { return m_model.isSectorSlave(); }

bool DeviceLumoraStatusHost::transmitOverride() const
{
    return lumorarecord::transmitOverride(m_model.m_config) != 0;
}

bool DeviceLumoraStatusHost::outOfWaterOverride() const { return m_model.m_config.outOfWaterOverride != 0; }

void DeviceLumoraStatusHost::outOfWaterOverrideEnabled(bool enabled) { emit m_model.outOfWaterOverrideEnabled(enabled); }


bool DeviceLumoraStatusHost::hasSerialLink() const { return m_model.supportsFeature(SerialLink); }

// There is no feature of its own for the link state; the one for the VDSL noise level decides.
bool DeviceLumoraStatusHost::hasLinkState() const { return m_model.supportsFeature(VdslNoiseLevel); }

lumora::LumoraSerialLink DeviceLumoraStatusHost::serialLink() const
{
    const console::LumoraMainPortConfig& serial = m_model.m_serial;
    lumora::LumoraSerialLink link;
    // The same reading of the port byte as the project's serial_auto_negotiate key: non-zero means
    // on.
    link.autoNegotiate = serial.port != 0;
    link.serialMode = static_cast<int>(serial.mode);
    link.baudRate = static_cast<int>(serial.baud);
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    link.comPortName = QString::fromLatin1(serial.name, static_cast<int>(strnlen(serial.name, sizeof serial.name)));
    return link;
}

void DeviceLumoraStatusHost::changeSerialPort(const QString& name)
{
    console::LumoraMainPortConfig& serial = m_model.m_serial;
    // Zeroing the array first removes the rest of a longer old name, and cutting the text one
    // short of its size keeps a terminator. The signal goes out once the record is complete.
    std::memset(serial.name, 0, sizeof serial.name);
    const QByteArray text = name.toLatin1().left(static_cast<int>(sizeof serial.name) - 1);
    std::memcpy(serial.name, text.constData(), static_cast<std::size_t>(text.size()));
    emit m_model.serialConfigChanged(serial);
}

void DeviceLumoraStatusHost::lumoraStatusChanged() { emit m_model.lumoraStatusChanged(); }

bool DeviceLumoraStatusHost::isPassive() const { return m_model.isPassive(); }


void DeviceLumoraStatusHost::changePassive(bool passive)
{
    // The model is switched before the announcement, so a listener that reacts at once meets the
    // new mode.
    m_model.setReplayMode(passive);
    m_model.announce(Passive, passive);
}

void DeviceLumoraStatusHost::announcePingBroadcast(bool shown) { m_model.announce(PingBroadcast, shown); }

// The caller gives only the address, mask and connect choice; both broadcast switches are taken
// from the configuration record.
void DeviceLumoraStatusHost::sonarIpAddressChanged(std::uint32_t address, std::uint32_t mask, bool connectOnly)
{
    console::LumoraConfig& config = m_model.m_config;
    // The node's address block takes the first octet from the low byte.
    emit m_model.sonarIpAddressChanged(lumora::swapOctetOrder(address), lumora::swapOctetOrder(mask),
                                       lumorarecord::statusBroadcast(config) != 0,
                                       lumorarecord::pingBroadcast(config) != 0, connectOnly);
}

void DeviceLumoraStatusHost::hostIpAddressChanged(const QString& adapter) { emit m_model.hostIpAddressChanged(adapter); }

QStringList DeviceLumoraStatusHost::ethernetAdapters() const { return m_model.m_ethPorts; }

void DeviceLumoraStatusHost::showInvalidSubnetMessage()
{
    const QString text = QStringLiteral("The IP address and subnet mask for %1 does not match a network adapter. "
                                        "Please ensure the network adapter is configured correctly.")
                             .arg(m_model.displayName(false));
    showCritical(QStringLiteral("Invalid Lumora Subnet Mask"), text);
}

void DeviceLumoraStatusHost::showInvalidAddressMessage(const QString& dottedAddress)
{
    showCritical(QStringLiteral("Invalid IP"), QStringLiteral("IP selected in use by host - ") + dottedAddress);
}

lumora::WaterSite DeviceLumoraStatusHost::waterSite() const
{
    // The project's water and site, or the usual ones without a project.
    const app::EnvironmentSettings defaults;
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    const app::EnvironmentSettings& site = project ? project->environment : defaults;
    // Density and gravity must both be positive, otherwise all three values come from the
    // defaults. A site with density 1.025 and gravity 0 therefore does not keep its own air
    // pressure either, and site values are never mixed with default ones.
    const app::EnvironmentSettings& used = site.density > 0.0 && site.localGravity > 0.0 ? site : defaults;
    lumora::WaterSite water;
    water.atmosphericPressure = used.atmosphericPressure;
    water.density = used.density;   // g/cm³, as the depth formula takes it
    water.localGravity = used.localGravity;
    return water;
}

void DeviceLumoraStatusHost::applyPressureReading(const lumora::LumoraPressureReading& reading)
{
    emit m_model.showDepthGauge(true);
    m_model.announce(Depth, reading.depth);
    m_model.announce(Temperature, reading.temperature);
    // Both water speeds are kept whatever the mode, so they are at hand when the user changes to
    // fresh or sea water later.
    m_model.m_freshWaterSos = reading.freshWaterSos;
    m_model.m_seaWaterSos = reading.seaWaterSos;
    const int mode = m_model.m_sosMode;
    // In the other modes a pressure reading leaves the speed in use alone. In these two the
    // matching speed goes to the configuration: with sea water chosen and a seaWaterSos of 1500,
    // fixedSpeedOfSound becomes 1500. The user's own fixed value in m_fixedSos is not touched
    // here.
    if (mode == SosFreshWater || mode == SosSeaWater) {
        const float sos = mode == SosFreshWater ? reading.freshWaterSos : reading.seaWaterSos;
        m_model.m_config.fixedSpeedOfSound = sos;
        emit m_model.sosFixedChanged(sos);
    }
}

} // namespace gui
