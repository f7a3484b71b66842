/*
 * Keeps a compass's settings, mirrors them into the configuration block for processing, and turns
 * incoming records into signals. A setter that affects the block changes m_settings, copies it
 * with storeConfiguration() and then calls sendConfiguration(), in that order. Live records enter
 * through onProcessCompassRecord() and replayed ones through processGenericData(); both meet in
 * handleRecord(), which sorts them by status bits. Raw samples take their own path into the
 * history that the CSV export reads. m_ahrsActive is shared state, set from records, raw samples
 * and text replies alike.
 */
#include "devices/compass/model/DeviceCompass.h"

#include "framework/base/DeviceStatus.h"

#include "application/cmdline/RunModes.h"

#include "application/files/CsvFile.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskAnswer.h"
#include "logger/Log.h"

#include <QDir>
#include <QFile>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace gui {

namespace {

constexpr const char* kLabelPrefix = "Compass - ";

QString fixed2(double value) { return QString::number(value, 'f', 2); }

} // namespace

DeviceCompass::DeviceCompass(const DeviceType& type, QObject* parent) : DeviceGeneric(type, parent)
{
    // Queued connections have to copy their arguments, which Qt can do only for types registered
    // under the name used in the signal or slot.
    qRegisterMetaType<VQF::CompassDataRecord>("VQF::CompassDataRecord");
    qRegisterMetaType<VQF::AHRSRawDataRecord>("VQF::AHRSRawDataRecord");
    qRegisterMetaType<Processor::CompassConfig>("Processor::CompassConfig");
    qRegisterMetaType<sensorhub::VersionMsg>("gui::sensorhub::VersionMsg");
    qRegisterMetaType<sensorhub::AliveStatus>("gui::sensorhub::AliveStatus");
    qRegisterMetaType<NavPipitSenBBUserMsg>("NavPipitSenBBUserMsg");
    qRegisterMetaType<PipitSenUserCfg>("PipitSenUserCfg");
    // Fields that storeConfiguration() does not fill, such as magneticCalibrationMode, start at
    // zero through this.
    std::memset(&m_config, 0, sizeof m_config);
    storeConfiguration();
    connect(this, &DeviceGeneric::processAsciiString, this, &DeviceCompass::takeTextLine);
    m_timeOfDay = [] { return QTime::currentTime(); };
    m_monotonicMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    m_chooseSaveFile = [](const QString& folder) {
        return filechooser::saveFileName(nullptr, QStringLiteral("Save File"), folder,
                                            QStringLiteral("CSV File (*.csv);"));
    };
}

// Copies the settings into the block without sending it. The name field is cleared first and at
// most its size minus one byte is copied, so it stays zero-terminated; without the clearing, "Bow"
// written over "Stern" would read "Bowrn".
void DeviceCompass::storeConfiguration()
{
    m_config.headingIsTrue = m_settings.headingIsTrue;
    m_config.variation = m_settings.variation;
    m_config.headingMsgType = m_settings.headingMessageType;
    m_config.attitudeMsgType = m_settings.attitudeMessageType;
    m_config.verifyChecksum = m_settings.verifyChecksum;
    m_config.resetOrientation = m_settings.resetOrientation;
    m_config.resetHeading = m_settings.resetHeading;
    std::memset(m_config.name, 0, sizeof m_config.name);
    std::memcpy(m_config.name, m_settings.name.data(), std::min(m_settings.name.size(), sizeof m_config.name - 1));
}

void DeviceCompass::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceGeneric::saveSettings(node);
    m_settings.save(node);
}

// Restores the settings and the block but sends nothing; that waits for the connection. The label
// is rebuilt from the name because takeNameAndSend() later reads the name back out of the label.
// An empty name leaves the label as it is.
void DeviceCompass::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceGeneric::loadSettings(node);
    m_settings.load(node);
    storeConfiguration();
    if (!m_settings.name.empty())
        setLabel(QString::fromStdString(kLabelPrefix + m_settings.name));
}

void DeviceCompass::processGenericData(const void* record)
{
    if (!record)
        return;
    VQF::CompassDataRecord copy;
    // Copied bytewise, so the caller's buffer needs no particular alignment, but it must hold a
    // whole CompassDataRecord.
    std::memcpy(&copy, record, sizeof copy);
    handleRecord(copy);
}

void DeviceCompass::sendConfiguration() { emit configureCompass(m_config, displayName(false), m_parentSonarId); }

void DeviceCompass::onConnectedToNode()
{
    selectPort(m_settings.port, m_settings.baudRate);
    takeNameAndSend();
    onNodeAdded();
}

bool DeviceCompass::hasSiblings() const
{
    // The limit is one so that a lone compass does not count as its own sibling; one of each type
    // makes 2 and gives true.
    return listedCountOfType(kCompassTypeId) + listedCountOfType(kAuxCompassTypeId) > 1;
}

// Imaging sonars are recognised by their display name: it must contain "Lumora" and must not
// contain "Compass", which keeps a compass named after its sonar out. Devices without a bound node
// and the sonar's own attitude sensor node are passed over.
void DeviceCompass::onNodeAdded()
{
    if (!app::isMinifiedMode() || !m_listedNodes)
        return;
    for (const ListedNode& entry : m_listedNodes()) {
        if (!entry.device)
            continue;
        const QString name = entry.device->displayName(false);
        if (!name.contains(QLatin1String("Lumora")) || name.contains(QLatin1String("Compass")))
            continue;
        if (entry.nodeId != kUnboundNode && entry.nodeId != kSonarAhrsNodeId)
            emit attachToNode(entry.nodeId);
    }
}

// The label wins over the stored name here, so a device renamed in the list sends its new name on
// the next connection.
void DeviceCompass::takeNameAndSend()
{
    // "Compass - Bow" is named Bow.
    m_settings.name = labelSuffix(displayName(false)).toStdString();
    storeConfiguration();
    sendConfiguration();
}

void DeviceCompass::onSetAttachToNode(rdx::UInt16 nodeID) { emit attachToNode(nodeID); }

void DeviceCompass::onSetConnectionPort(std::string port)
{
    // Choosing the port already in use does not select it again.
    if (port == m_settings.port)
        return;
    m_settings.port = port;
    selectPort(m_settings.port, m_settings.baudRate);
}

void DeviceCompass::onSetBaudRate(int rate)
{
    m_settings.baudRate = rate;
    emit setBaudRate(rate);
}

void DeviceCompass::onSetHeadingMessageType(Processor::EHeadingMsgType type)
{
    m_settings.headingMessageType = type;
    storeConfiguration();
    sendConfiguration();
}

void DeviceCompass::onSetAttitudeMessageType(int type)
{
    m_settings.attitudeMessageType = type;
    storeConfiguration();
    sendConfiguration();
}

void DeviceCompass::onSetVerifyCheckSum(bool verify)
{
    m_settings.verifyChecksum = verify;
    storeConfiguration();
    sendConfiguration();
}

void DeviceCompass::onSetHeadingIsTrue(bool headingIsTrue)
{
    m_settings.headingIsTrue = headingIsTrue;
    storeConfiguration();
    sendConfiguration();
}

void DeviceCompass::onSetVariation(double variation)
{
    m_settings.variation = variation;
    storeConfiguration();
    sendConfiguration();
}

void DeviceCompass::onSetCompassName(QString compassName)
{
    m_settings.name = compassName.toStdString();
    storeConfiguration();
    sendConfiguration();
}

// Takes a complete block from outside. The settings are filled first, then the whole block is
// assigned so that fields without a setting, such as magneticCalibrationMode, are kept too.
// storeConfiguration() then rewrites the shared fields from the settings, which also terminates
// the name.
void DeviceCompass::onConfigureCompass(Processor::CompassConfig config)
{
    m_settings.headingIsTrue = config.headingIsTrue;
    m_settings.variation = config.variation;
    m_settings.headingMessageType = config.headingMsgType;
    m_settings.attitudeMessageType = config.attitudeMsgType;
    m_settings.verifyChecksum = config.verifyChecksum;
    m_settings.resetOrientation = config.resetOrientation;
    m_settings.resetHeading = config.resetHeading;
    // strnlen stops at the end of the field, so a name that fills it without a closing zero is
    // still read within bounds.
    m_settings.name = std::string(config.name, strnlen(config.name, sizeof config.name));
    m_config = config;
    storeConfiguration();
    sendConfiguration();
}

void DeviceCompass::onPortsUpdated(QStringList ports)
{
    takeOfferedPorts(ports, m_settings.port);
    selectPort(m_settings.port, m_settings.baudRate);
}

// Calibration mode, calculation from raw and display type are not part of the configuration block;
// each is stored in the settings and announced by its own signal, with no call to
// sendConfiguration().
void DeviceCompass::onSetCalibrationMode(bool is3D)
{
    m_settings.calibrationMode3D = is3D;
    emit setCalibrationModeIs3D(is3D);
}

void DeviceCompass::onSetAHRSCalculateFromRaw(bool enabled)
{
    m_settings.hprFromRawAhrs = enabled;
    emit setCalculateHPRFromRaw(enabled);
}

void DeviceCompass::onSetDisplayType(int type)
{
    m_settings.displayType = static_cast<devset::DeviceCompassSettings::ECompassDisplayType>(type);
    emit setDisplayType(type);
}

void DeviceCompass::onSetIsZephalLumoraAHRS(bool enabled) { emit setIsZephalLumoraAHRS(enabled); }

void DeviceCompass::onQueryAHRSProductInfo() { emit queryAHRSProductInfo(); }

void DeviceCompass::onMountingModeChanged(int mode) { emit setMountingMode(mode); }

void DeviceCompass::onAHRSGraphDataExport()
{
    if (m_rawHistory.empty())
        return;
    // The table is made before the file dialog opens, so samples that arrive while the user
    // chooses a file are not in it.
    const QString text = m_rawHistory.toCsv(m_config.magneticCalibrationMode);
    const QString folderKey =
        QString::fromLatin1(kExportSettingsGroup) + QLatin1Char('/') + QString::fromLatin1(kExportFolderKey);
    const QString fileName = m_chooseSaveFile(app::store::value(folderKey).toString());
    if (fileName.isEmpty())
        return;
    // Another kind of file chosen by mistake keeps its contents, and the user hears why nothing was written.
    if (!app::hasCsvSuffix(fileName)) {
        SYS_LOG(warning) << "AHRS samples not written to " << fileName.toStdString() << ": the name does not end in .csv";
        emit exportNotWritten(fileName, tr("the name of a CSV export must end in \".csv\""));
        return;
    }
    // Written on the disk worker from this copy of the samples' text.
    app::diskwork::ask<bool>(
        this, [fileName, text] { return app::writeCsvFile(fileName, text); },
        [this, fileName, folderKey](bool written) {
            if (!written) {
                SYS_LOG(warning) << "AHRS samples not written to " << fileName.toStdString();
                emit exportNotWritten(fileName, tr("the file could not be written"));
                return;
            }
            // The folder is remembered only after a successful write: saving /data/run/a.csv makes
            // the next dialog start in /data/run.
            app::store::writeLater({{folderKey, QFileInfo(fileName).absolutePath()}});   // on the disk worker
        });
}

void DeviceCompass::becomeAhrs()
{
    m_ahrsActive = true;
    emit setCalculateHPRFromRaw(m_settings.hprFromRawAhrs);
}

// Each matching line replaces the product information, but becomeAhrs() runs only if the sensor
// was not yet marked an AHRS. Once m_productInfo is filled, AHRS records can count as valid in
// handleRecord().
void DeviceCompass::takeTextLine(const QString& line)
{
    if (!line.contains(QLatin1String("ahrs_info")))
        return;
    m_productInfo = line;
    if (!m_ahrsActive)
        becomeAhrs();
}

void DeviceCompass::onProcessCompassRecord(VQF::CompassDataRecord compassRec)
{
    // A passive device drops live records here; replayed ones come in through
    // processGenericData(), which has no such test.
    if (isPassive())
        return;
    handleRecord(compassRec);
}

// The order of the tests matters: acknowledgements and notifications return before the data
// status, the mounting state and m_currentRecord are touched, so they cannot disturb the last real
// reading.
void DeviceCompass::handleRecord(const VQF::CompassDataRecord& record)
{
    const std::uint32_t status = record.statusFlags;
    m_ahrsActive = (status & FromAhrs) != 0;
    m_integratedAhrs = (status & IntegratedAhrs) != 0;
    // Acknowledgements and notifications carry no heading.
    if (status & (ConfigAck | MeasurementAck)) {
        // The flag was just read from this record, so this runs for an acknowledgement without the
        // FromAhrs bit. If both acknowledgement bits are set, only the configuration one is
        // reported.
        if (!m_ahrsActive)
            becomeAhrs();
        if (status & ConfigAck)
            emit receivedConfigAck();
        else
            emit receivedMeasurementAck();
        return;
    }
    if (status & MfmSuccess) {
        emit receivedMFMSuccessNotify();
        return;
    }
    if (status & ResetMfmAck) {
        emit receivedResetMFMAck();
        return;
    }
    const bool calibrationAngles = (status & CalibrationAngles) != 0;
    // A record with calibration angles goes on to be displayed as well, while a bare calibration
    // state ends here. Status 0x800080 takes the first branch and 0x800100 the second, which
    // passes on the whole status word.
    if (calibrationAngles) {
        emit processCalibrationAngles(record);
        emit receivedAHRSCalibrationState(kCalibrationRunning);
    } else if (status & CalibrationState) {
        emit receivedAHRSCalibrationState(status);
        return;
    }
    // An AHRS's records count as valid once it has told what it is (or in a replay).
    const bool valid = status != 0 && (!m_ahrsActive || isPassive() || !m_productInfo.isEmpty());
    getStatus().onDataReceived(true, valid);

    const bool vertical = (status & (kVerticalClockwise | kVerticalAnticlockwise)) != 0;
    const bool clockwise = (status & kVerticalClockwise) != 0;
    // Both values are compared because going from clockwise to anticlockwise leaves vertical true
    // and changes only the direction. The new state is stored at once, so a change is reported for
    // one record. Both start false, so a first record from a vertical sensor counts as a change.
    const bool mountChanged = vertical != m_lastVerticalMount || clockwise != m_lastMountClockwise;
    m_lastVerticalMount = vertical;
    m_lastMountClockwise = clockwise;

    // Stored even when the record is not shown, since the mounting timer later reads the direction
    // from its status flags.
    m_currentRecord = record;
    if (!calibrationAngles && m_ahrsActive) {
        // Signs are flipped when both flags are true or both are false: a roll of 5 becomes -5 for
        // an integrated AHRS calculating from raw, and stays 5 when only one flag is set.
        // Calibration angles keep their signs.
        if (m_integratedAhrs == m_settings.hprFromRawAhrs) {
            m_currentRecord.roll = -m_currentRecord.roll;
            m_currentRecord.pitch = -m_currentRecord.pitch;
        }
        // While the sensor is turned over to its new mounting, its angles are not shown.
        if (followVerticalMounting(status, mountChanged))
            return;
    }
    emit processCompassRec(m_currentRecord);
    emit displayDiagnosticsString(QStringLiteral("<< Data Reply, Heading value = ") +
                                  QString::number(m_currentRecord.heading, 'g', 6));
}

void DeviceCompass::onProcessNavAHRSRawData(VQF::AHRSRawDataRecord raw)
{
    m_ahrsActive = true;
    // The sign of gravity that means upside down is opposite for an integrated AHRS and a separate
    // one, so m_integratedAhrs must be right before raw samples arrive.
    m_upsideDown = m_integratedAhrs ? raw.grvZ < 0 : raw.grvZ > 0;
    // What the sensor has in force; the block is not sent for this.
    m_settings.resetHeading = raw.headingZeroOffset != 0.0;
    m_settings.resetOrientation = raw.inclinationZeroOffsetA != 0.0 || raw.inclinationZeroOffsetB != 0.0;
    m_config.resetHeading = m_settings.resetHeading;
    m_config.resetOrientation = m_settings.resetOrientation;
    // Both clocks are called without a test, so their setters must not be given an empty function.
    m_rawHistory.add(m_timeOfDay(), m_monotonicMs(), raw);
    emit processNavAHRSRawData(raw);
    const double norm = std::sqrt(double(raw.magX) * raw.magX + double(raw.magY) * raw.magY + double(raw.magZ) * raw.magZ);
    emit displayDiagnosticsString(QStringLiteral("<< MagX = %1, MagY = %2, MagZ = %3, Norm = %4")
                                      .arg(fixed2(raw.magX), fixed2(raw.magY), fixed2(raw.magZ),
                                           QString::number(norm, 'f', 1)));
    emit displayDiagnosticsString(QStringLiteral("<< GrvX = %1, GrvY = %2, GrvZ = %3")
                                      .arg(fixed2(raw.grvX), fixed2(raw.grvY), fixed2(raw.grvZ)));
}

} // namespace gui
