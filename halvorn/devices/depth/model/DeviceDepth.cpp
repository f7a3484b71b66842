/*
 * Turns the settings and the project's environment into a configuration block, and incoming
 * readings into signals. A change to the message, checksum, name or environment runs through
 * sendConfiguration(), which re-reads the environment, rebuilds the block and emits it, or only
 * marks it pending while the sensor is neither alive nor passive. Live and replayed readings meet
 * in takeRecord(), which updates the status first and then releases a pending block. Port and baud
 * rate go out on their own, outside the block.
 */
#include "devices/depth/model/DeviceDepth.h"

#include "framework/base/DeviceStatus.h"

#include "application/project/ProjectSettings.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gui {

namespace {

constexpr const char* kLabelPrefix = "Depth - ";

} // namespace

DeviceDepth::DeviceDepth(const DeviceType& type, QObject* parent) : DeviceGeneric(type, parent)
{
    qRegisterMetaType<VQF::DepthDataRecord>("VQF::DepthDataRecord");
    qRegisterMetaType<Processor::DepthConfig>("Processor::DepthConfig");
    qRegisterMetaType<Processor::EDepthMsg>("Processor::EDepthMsg");
    // Gives configuration() a filled block from the start; the project's values come in with the
    // first refreshEnvironment().
    buildConfiguration();
    if (app::ProjectSettings* project = app::ProjectSettings::instance()) {
        app::EnvironmentSettings& environment = project->environment;
        using Env = app::EnvironmentSettings;
        connect(&environment, &Env::atmosphericPressureChanged, this,
                &DeviceDepth::onEnvironmentalAtmosphericPressureChanged);
        connect(&environment, &Env::densityChanged, this, &DeviceDepth::onEnvironmentalDensityChanged);
        connect(&environment, &Env::localGravityChanged, this, &DeviceDepth::onEnvironmentalLocalGravityChanged);
    }
}

DeviceDepth::~DeviceDepth() = default;

void DeviceDepth::buildConfiguration()
{
    // The block is plain bytes with the name in its own fixed slot, so a copy
    // of it is whole and the same on every target.
    Processor::DepthConfig config;
    // Zeroing comes first: it clears any padding and leaves a terminator after the name, which the
    // memcpy below does not write.
    std::memset(&config, 0, sizeof config);
    config.messageSelection = m_settings.messageIndex;
    config.atmosphericPressureMbar = m_settings.atmosphericPressure;
    config.localGravity = m_settings.localGravity;
    config.density = m_settings.waterDensity;
    config.verifyChecksum = m_settings.verifyNmeaChecksum;
    // One byte of the slot is kept back for that terminator, so a longer name is cut, counted in
    // bytes and not in characters.
    const std::size_t length = std::min(m_settings.name.size(), sizeof config.name - 1);
    std::memcpy(config.name, m_settings.name.data(), length);
    m_config = config;
}

void DeviceDepth::refreshEnvironment()
{
    app::ProjectSettings* project = app::ProjectSettings::instance();
    if (!project)
        return;
    const app::EnvironmentSettings& environment = project->environment;
    // The density is rounded to float precision: 1025.1 goes out as about 1025.09998.
    m_settings.waterDensity = static_cast<double>(static_cast<float>(environment.density));
    // Whole millibars, the fraction dropped (1013.75 is 1013).
    const double pressure = environment.atmosphericPressure;
    // The cap keeps the conversion to 32 bits defined; zero, negative and NaN pressures fail the
    // test and give 0.
    m_settings.atmosphericPressure =
        pressure > 0 ? static_cast<double>(static_cast<std::uint32_t>(std::min(pressure, 4294967295.0))) : 0.0;
    m_settings.localGravity = environment.localGravity;
}

void DeviceDepth::sendConfiguration()
{
    // A change made before the sensor answers is not lost: the flag makes takeRecord() call this
    // again, and however many changes came in between, one block with the latest values goes out.
    if (!getStatus().isAlive() && !isPassive()) {
        m_configurationPending = true;
        return;
    }
    refreshEnvironment();
    buildConfiguration();
    m_configurationPending = false;
    emit configureDepth(m_config);
}

void DeviceDepth::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    m_settings.save(node);
}

void DeviceDepth::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    m_settings.load(node);
    if (!m_settings.name.empty())
        setLabel(QString::fromStdString(kLabelPrefix + m_settings.name));
    // sendConfiguration() may only mark the block pending, so it is rebuilt here for
    // configuration() to show the loaded values at once.
    refreshEnvironment();
    buildConfiguration();
    sendConfiguration();
}

void DeviceDepth::processGenericData(const void* record)
{
    if (!record)
        return;
    // The caller must pass a whole DepthDataRecord, as no length comes with the pointer; the
    // bytewise copy assumes no alignment.
    VQF::DepthDataRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    takeRecord(copy);
}

void DeviceDepth::onConnectedToNode()
{
    selectPort(m_settings.port, m_settings.baudRate);
    // The name is taken from the label, replacing the stored one, before the block is sent.
    m_settings.name = labelSuffix(displayName(false)).toStdString();
    sendConfiguration();
}

void DeviceDepth::onSetConnectionPort(std::string port)
{
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceDepth::onSetBaudRate(int rate)
{
    m_settings.baudRate = rate;
    emit setBaudRate(rate);
}

void DeviceDepth::onSetDepthMessage(Processor::EDepthMsg msg)
{
    m_settings.messageIndex = msg;
    sendConfiguration();
}

void DeviceDepth::onSetVerifyCheckSum(bool verifyCheckSum)
{
    m_settings.verifyNmeaChecksum = verifyCheckSum;
    sendConfiguration();
}

void DeviceDepth::onSetDepthName(QString depthName)
{
    m_settings.name = depthName.toUtf8().toStdString();
    sendConfiguration();
}

void DeviceDepth::onPortsUpdated(QStringList ports)
{
    takeOfferedPorts(ports, m_settings.port);
    selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceDepth::onProcessDepthRecord(VQF::DepthDataRecord depthRecord)
{
    if (isPassive())
        return;
    takeRecord(depthRecord);
}

void DeviceDepth::onEnvironmentalAtmosphericPressureChanged(double) { sendConfiguration(); }

void DeviceDepth::onEnvironmentalDensityChanged(double) { sendConfiguration(); }

void DeviceDepth::onEnvironmentalLocalGravityChanged(double) { sendConfiguration(); }

void DeviceDepth::takeRecord(const VQF::DepthDataRecord& record)
{
    // Has to precede the pending check: sendConfiguration() would hold the block back again while
    // the status is not alive.
    getStatus().onDataReceived(true, record.valid != 0);
    // The reading has made the sensor alive: a configuration held back goes out first.
    if (m_configurationPending)
        sendConfiguration();
    emit processDepthRec(record);
    emit displayDiagnosticsString(QStringLiteral("<< Data Reply, Depth(m) = ") +
                                  QString::number(record.depthM, 'g', 6));
}

} // namespace gui
