/*
 * Holds the client's state of one KA200/500 + AHRS unit and carries traffic both ways through
 * signals. Settings, port and baud rate changes are stored and emitted towards the unit; replies,
 * status messages and data records come in through the onProcess methods, are stored and then
 * announced to listeners. An alive status leads to a query for the user block until a usable one
 * has been reported, and the block and FPGA replies can start the firmware check, which needs an
 * earlier version reply. Altitudes are corrected with the attitude from the last compass record,
 * so the two kinds of record share state.
 */
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"

#include "framework/base/DeviceStatus.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <QTimer>

#include <cmath>
#include <cstring>

namespace gui {

namespace {
// onConnectedToNode and onPortsUpdated compare the port with this text and don't open a port of
// this name.
const std::string kNoPort = "<None>";

// Decides whether onSetKestrelAHRSGuiCfg passes a change on. A field added to the struct must be
// added here too, or a change to that field alone would be dropped.
bool sameGui(const KESTRELAHRSGUIConfig& a, const KESTRELAHRSGUIConfig& b)
{
    return a.colour200kHz == b.colour200kHz && a.colour500kHz == b.colour500kHz &&
           a.displayFlippedAltitude == b.displayFlippedAltitude && a.displayHprInToolBar == b.displayHprInToolBar &&
           a.display3DAltitude == b.display3DAltitude && a.timeRangeDisplay == b.timeRangeDisplay;
}
} // namespace

DeviceKestrelAHRS::DeviceKestrelAHRS(const DeviceType& type, QObject* parent) : DeviceGeneric(type, parent)
{
    kestrel::registerKestrelMetaTypes();
    qRegisterMetaType<VQF::AltimeterDataRecord>("VQF::AltimeterDataRecord");
    qRegisterMetaType<VQF::CompassDataRecord>("VQF::CompassDataRecord");
    qRegisterMetaType<KESTRELAHRSGUIConfig>("KESTRELAHRSGUIConfig");
    // There may be no project; then nothing is connected, and environmentSos() returns 0.
    if (app::ProjectSettings* project = app::ProjectSettings::instance())
        connect(&project->environment, &app::EnvironmentSettings::sosFixedChanged, this,
                &DeviceKestrelAHRS::onEnvironmentalSosChanged);
}

float DeviceKestrelAHRS::environmentSos() const
{
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    return project ? static_cast<float>(project->environment.sosFixed) : 0.0f;
}

// The project's speed of sound matters to this unit in mode 3 alone; in other modes its changes
// are not passed on.
void DeviceKestrelAHRS::onEnvironmentalSosChanged(double sos)
{
    if (m_sosMode == 3)
        emit sosEnvironmentalChanged(static_cast<float>(sos));
}

// Emitted while the object's connections still exist; QObject's own destructor removes them later.
DeviceKestrelAHRS::~DeviceKestrelAHRS() { emit closeDevice(); }

QString DeviceKestrelAHRS::versionText() const
{
    return QStringLiteral("S") + QString::number(m_versionData[0]);
}

// Flags held as numbers are saved as booleans, so a value of 2 is written as true and comes back
// from loadSettings as 1. Of the user block just the two force flags are kept; the rest isn't
// saved here.
void DeviceKestrelAHRS::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    devset::DeviceKestrelAHRSSettings settings;
    settings.port = m_port;
    settings.baudRate = m_baudRate;
    settings.unit.forceV4Mode = m_userCfg.forceV4Mode != 0;
    settings.unit.forceDefaults = m_userCfg.forceDefaults != 0;
    settings.unit.interrogateKa200 = m_params.interrogateKa200 != 0;
    settings.unit.interrogateKa500 = m_params.interrogateKa500 != 0;
    settings.unit.asAltitudeKa200 = m_params.asAltitudeKa200 != 0;
    settings.unit.asAltitudeKa500 = m_params.asAltitudeKa500 != 0;
    settings.name = m_params.nameText();
    settings.gui = m_gui;
    settings.sosMode = m_sosMode;
    settings.sosFixed = m_sosFixed;
    settings.sosSonar = m_sosSonar;
    settings.save(node);
}

// Fills the members directly and announces the display settings alone. The port is opened and the
// parameters are sent later, by onConnectedToNode.
void DeviceKestrelAHRS::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    devset::DeviceKestrelAHRSSettings settings;
    settings.load(node);
    m_port = settings.port;
    m_baudRate = settings.baudRate;
    m_userCfg.forceV4Mode = settings.unit.forceV4Mode ? 1 : 0;
    m_userCfg.forceDefaults = settings.unit.forceDefaults ? 1 : 0;
    m_params.interrogateKa200 = settings.unit.interrogateKa200 ? 1 : 0;
    m_params.interrogateKa500 = settings.unit.interrogateKa500 ? 1 : 0;
    m_params.asAltitudeKa200 = settings.unit.asAltitudeKa200 ? 1 : 0;
    m_params.asAltitudeKa500 = settings.unit.asAltitudeKa500 ? 1 : 0;
    m_params.setName(settings.name);
    m_gui = settings.gui;
    m_sosMode = settings.sosMode;
    m_sosFixed = settings.sosFixed;
    m_sosSonar = settings.sosSonar;
    // An empty name keeps the present label. The dash in this text matters: onConnectedToNode
    // takes the name from what follows it.
    if (!settings.name.empty())
        setLabel(QStringLiteral("KA200/500 + AHRS - ") + QString::fromStdString(m_params.nameText()));
    emit sendConfigGUI(m_gui);
}

void DeviceKestrelAHRS::onConnectedToNode()
{
    emit connectedToNode();
    // Without a port list yet, nothing is opened here; onPortsUpdated does it when the first list
    // arrives.
    if (m_port != kNoPort && !m_port.empty() && !m_ports.isEmpty())
        emit openDevice(m_port, m_baudRate);
    emit connectedState(true);
    const QString label = this->label();
    // The first dash separates the name, so later ones stay part of it: "KA200/500 + AHRS - Bow-2"
    // gives "Bow-2". A label without a dash leaves the name alone.
    const int dash = label.indexOf(QLatin1Char('-'));
    if (dash >= 0)
        m_params.setName(label.mid(dash + 1).trimmed().toStdString());
    emit sendParams(m_params);
    emit sendParams(m_params);
}

void DeviceKestrelAHRS::onDisconnectedFromNode() { emit disconnectedFromNode(); }

void DeviceKestrelAHRS::onSetSerialPort(const std::string& port)
{
    if (port == m_port)
        return;
    m_port = port;
    if (m_userCfgValid) {
        // Another port may hold another unit: the block the last one reported
        // is not this one's. The unit's alive status asks for its own.
        m_userCfgValid = false;
        // Emitted after the flag is cleared, so listeners that look at it find no valid block.
        emit processKestrelAHRSUserConfig();
    }
    // A disabled device still remembers the new port but doesn't open it.
    if (getStatus().isEnabled() && !port.empty())
        emit openDevice(port, m_baudRate);
}

void DeviceKestrelAHRS::onSetBaudRate(int baudRate)
{
    m_baudRate = baudRate;
    emit setBaudRate(baudRate);
}

void DeviceKestrelAHRS::onPortsUpdated(QStringList ports)
{
    // Must be worked out before m_ports is cleared below. Later lists don't open the port again.
    const bool firstList = m_ports.isEmpty() && !ports.isEmpty();
    m_ports.clear();
    for (const QString& port : ports) {
        // With no port set, the first one listed is adopted: COM3 and COM5 give COM3. "<None>"
        // isn't empty, so it stays.
        if (m_port.empty())
            m_port = port.toStdString();
        m_ports.append(port);
    }
    emit portsUpdated(m_ports);
    if (firstList && m_port != kNoPort)
        emit openDevice(m_port, m_baudRate);
}

void DeviceKestrelAHRS::onSetKestrelName(const QString& name)
{
    m_params.setName(name.toStdString());
    emit sendParams(m_params);
}

void DeviceKestrelAHRS::onSetKestrelAHRSParams(const KESTRELAHRSParams& params)
{
    if (params == m_params)
        return;
    m_params = params;
    emit sendParams(m_params);
}

// The block is passed on without being stored; m_reportedCfg changes when the unit's own reply
// arrives.
void DeviceKestrelAHRS::onKestrelAHRSCfgUpdated(const KESTRELAHRSUserCfg& config) { emit sendConfig(config); }

void DeviceKestrelAHRS::onProcessKestrelAHRSVersionMsg(const gui::kestrel::VersionMsg& message)
{
    getStatus().setReceiving(true);
    const std::uint8_t node = message.bytes[18];
    // Replies from other nodes don't touch the stored version, though they are still announced and
    // logged below.
    if (node == kestrel::kNode) {
        std::memcpy(m_versionData, message.bytes + 8, sizeof m_versionData);
        std::memcpy(&m_versionWord, message.bytes + 16, sizeof m_versionWord);
        m_versionNode = node;
        m_versionValid = true;
    }
    emit processKestrelAHRSVersionInfo();
    emit displayDiagnosticsString(QStringLiteral("<< Version Reply, Node = ") + QString::number(node));
}

void DeviceKestrelAHRS::onProcessKestrelAHRSBBUserMsg(const KESTRELAHRSBBUserMsg& message)
{
    getStatus().setReceiving(true);
    m_reportedCfg = message.config;
    m_userCfgValid = true;
    // Ends the busy state that a reboot request began.
    getStatus().setBusy(false);
    emit processKestrelAHRSUserConfig();
    emit displayDiagnosticsString(QStringLiteral("<< KESTREL-AHRS User BB Reply"));
    if (m_versionData[0] == 0)
        checkFirmwareVersion();
}

void DeviceKestrelAHRS::onProcessKestrelAHRSFpgaVersionMsg(const gui::kestrel::FpgaVersionMsg& message)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< FPGA Version Message"));
    std::memcpy(m_fpgaData, message.bytes + 8, sizeof m_fpgaData);
    std::memcpy(&m_fpgaWord, message.bytes + 16, sizeof m_fpgaWord);
    std::memcpy(&m_fpgaShort, message.bytes + 20, sizeof m_fpgaShort);
    m_fpgaValid = true;
    checkFirmwareVersion();
    emit processKestrelAHRSFpgaVersionInfo();
}

// Its callers may get here before a version reply has arrived; then it does nothing. The version
// is made up of byte 8 of the reply and the values at offsets 12 and 16.
void DeviceKestrelAHRS::checkFirmwareVersion()
{
    if (!m_versionValid)
        return;
    m_firmware.deviceType = kTypeId;
    std::uint32_t size = 0;
    std::memcpy(&size, m_versionData + 4, sizeof size);   // offset 12 of the reply
    m_firmware.setVersion(3, FirmwareVersion(m_versionData[0], size, m_versionWord));
    // A passive device has its version recorded but is not checked for an update.
    if (!isPassive())
        getStatus().checkFirmware([this] { return m_firmware.isUpdateNeeded(); });
    // A forced check holds for one run of this method.
    m_firmware.forceCheck = false;
}

void DeviceKestrelAHRS::onProcessKestrelAHRSProgStatusMsg(const KestrelProgStatus& status)
{
    getStatus().setReceiving(true);
    // Listeners get a pointer to the caller's status, so they must use or copy it before they
    // return.
    emit processKestrelAHRSProgStatusMsg(&status);
}

void DeviceKestrelAHRS::onSetV4Status(const KestrelV4Status& status)
{
    emit displayDiagnosticsString(QStringLiteral(" << V4 Alive Status Message"));
    getStatus().onSetAlive(true);
    emit kestrelahrsStatusChanged();
    const bool hasBlock = (status.bytes[kestrel::kStatusFlagsAt] & 0x80) != 0;
    // Asks when the top flag bit is set (0x81 does, 0x01 doesn't) and there is no valid block, or
    // the one reported doesn't start with 0xFF. The query is repeated on each such status until
    // that changes.
    if (hasBlock && (!m_userCfgValid || m_reportedCfg.first != 0xFF))
        emit queryUserCfg(status.bytes[2]);
}

// The busy state set here and in onRebootKestrelAHRS ends with the next user block reply or
// accepted data record.
void DeviceKestrelAHRS::onReboot()
{
    emit reboot();
    getStatus().setBusy(true);
}

void DeviceKestrelAHRS::onRebootKestrelAHRS()
{
    emit rebootKestrelAHRS();
    getStatus().setBusy(true);
}

void DeviceKestrelAHRS::processGenericData(const void* record)
{
    if (!record)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(record);
    // The two record types share one entry point and are told apart by the byte at the altimeter's
    // channel offset: 'A' or 'B' means altimeter, anything else compass. The caller's buffer must
    // hold the whole record of that type, as it is copied out at full size.
    const std::uint8_t channel = bytes[offsetof(VQF::AltimeterDataRecord, channel)];
    if (channel == 'A' || channel == 'B') {
        VQF::AltimeterDataRecord altitude;
        std::memcpy(&altitude, record, sizeof altitude);
        onProcessAltimeterRecord(altitude);
    } else {
        VQF::CompassDataRecord compass;
        std::memcpy(&compass, record, sizeof compass);
        onProcessCompassRecord(compass);
    }
}

void DeviceKestrelAHRS::onProcessAltimeterRecord(const VQF::AltimeterDataRecord& record)
{
    // A passive device takes altitudes even when disabled; onProcessCompassRecord makes no such
    // exception.
    if (!isPassive() && !getStatus().isEnabled())
        return;
    getStatus().onDataReceived(true, record.valid != 0);
    getStatus().setBusy(false);
    m_altitude = record;
    constexpr std::uint32_t kAttitude = VQF::CompassDataRecord::PitchValid | VQF::CompassDataRecord::RollValid;
    // Both attitude flags and a valid altitude are needed; otherwise the altitude is passed on as
    // received.
    if ((m_compass.statusFlags & kAttitude) == kAttitude && m_altitude.valid) {
        const auto radians = [](double degrees) { return static_cast<float>(degrees / 180.0 * M_PI); };
        const float cosPitch = std::cos(radians(m_compass.pitch));
        const float cosRoll = std::cos(radians(m_compass.roll));
        // Turns the slant range into a vertical height: 10 m at 10 degrees pitch and 20 degrees
        // roll gives 10 x 0.985 x 0.940, about 9.25 m. The absolute value keeps it positive when
        // the unit is upside down.
        m_altitude.altitudeM = std::fabs(m_altitude.rangeM * static_cast<double>(cosPitch) * static_cast<double>(cosRoll));
    }
    emit processAltimeterRec(m_altitude);
    emit displayDiagnosticsString(record.channel == 'A' ? QStringLiteral("<< Altitude Record received, Freq = 200kHz")
                                                        : QStringLiteral("<< Altitude Record received, Freq = 500kHz"));
}

void DeviceKestrelAHRS::onProcessCompassRecord(const VQF::CompassDataRecord& record)
{
    if (!getStatus().isEnabled())
        return;
    getStatus().onDataReceived(true, (record.statusFlags & 0x7) != 0);
    getStatus().setBusy(false);
    // Stored even without valid flags. A record lacking pitch or roll thus switches off the
    // altitude correction until a better one comes.
    m_compass = record;
    emit processCompassRec(m_compass);
    emit displayDiagnosticsString(QStringLiteral("<< Compass Record received, Node = 45"));
}

void DeviceKestrelAHRS::onSetKestrelAHRSGuiCfg(const KESTRELAHRSGUIConfig& config)
{
    if (sameGui(config, m_gui))
        return;
    m_gui = config;
    emit sendConfigGUI(m_gui);
}

void DeviceKestrelAHRS::onFindDevice(const std::string& portName, int baudRate)
{
    atNineThousandSixHundred(portName, baudRate, false);
}

void DeviceKestrelAHRS::onPassthroughDevice(const std::string& portName, int baudRate)
{
    atNineThousandSixHundred(portName, baudRate, true);
}

// Sends the request at 9600 baud and then returns to the given rate. With 115200: 9600 at once,
// the request after 200 ms, 115200 after 400 ms. m_baudRate is not touched.
void DeviceKestrelAHRS::atNineThousandSixHundred(const std::string& portName, int baudRate, bool passthrough)
{
    constexpr int kSettleMs = 200;
    // A scheduler set beforehand is kept. The default timer is tied to this object, so steps still
    // waiting are dropped when the device is destroyed.
    if (!m_schedule)
        m_schedule = [this](int ms, std::function<void()> step) { QTimer::singleShot(ms, this, std::move(step)); };
    emit setBaudRate(9600);
    // The port name is captured by value, because the caller's string may be gone when the step
    // runs.
    m_schedule(kSettleMs, [this, portName, baudRate, passthrough] {
        if (passthrough)
            emit passthroughDevice(portName, baudRate);
        else
            emit findDevice(portName, baudRate);
        // Scheduled inside the first step, so the rate is restored a full 200 ms after the request
        // went out.
        m_schedule(kSettleMs, [this, baudRate] { emit setBaudRate(baudRate); });
    });
}

// This setter and the two below just store values for saveSettings and emit nothing; the mode also
// decides whether onEnvironmentalSosChanged passes changes on.
void DeviceKestrelAHRS::onSetSoSMode(int mode) { m_sosMode = mode; }

void DeviceKestrelAHRS::onSetSoSFixed(float sos) { m_sosFixed = sos; }

void DeviceKestrelAHRS::onSetSoSSonar(float sos) { m_sosSonar = sos; }

} // namespace gui
