// The positioning system's model: what the hub reports. Fixes, ping notices
// and interrogation status make the status line; diver status raises and
// clears the alarms; alive reports and their time-out; the replies of the
// hub, the AHRS and the attitude sensor; heading, position and raw AHRS data.
#include "devices/positioning/model/DeviceZephalNav.h"

#include "application/files/CsvFile.h"
#include "application/settings/StoreWrites.h"
#include "application/threading/DiskAnswer.h"

#include "devices/positioning/warning/DiverDistressWarning.h"

#include "framework/base/AliveTimer.h"
#include "framework/base/DeviceTypeIds.h"

#include "application/shell/MainShell.h"
#include "application/shell/MainWindowAccess.h"
#include "logger/Log.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <QDir>
#include "application/widgets/FileChooser.h"
#include <QFileInfo>

#include <cmath>

namespace gui {

namespace {

// These five bits of a heading record's statusFlags mark it as an acknowledgement or notice, not a
// measurement. onProcessNavCompassRecord tests them before it reads any angle.
constexpr std::uint32_t kConfigAckBit = 0x10;
constexpr std::uint32_t kMeasurementAckBit = 0x20;
constexpr std::uint32_t kMfmSuccessBit = 0x40;
constexpr std::uint32_t kFactoryRestoreAckBit = 0x100000;
constexpr std::uint32_t kResetMfmAckBit = 0x200000;
// The ping ID that means no ping is going out: it ends the transmitting state and leaves the
// status line as it is.
constexpr std::uint32_t kNoPing = 0xFFFF;

QString fixed2(double value) { return QString::number(value, 'f', 2); }

} // namespace

// ---- Algorithm 2: a position fix.

void DeviceZephalNav::onProcessNavDataMsg(positioning::ZeRavQXNavDataMsg message)
{
    // Fixes are dropped during calibration, and so are those sent by a node other than the hub.
    // This comes first, so a dropped fix neither marks the device as receiving nor completes a
    // status line.
    if (m_calibrationMode || message.sourceNode() != positioning::kHubNode)
        return;
    getStatus().setReceiving(true);
    // The pointer refers to this call's own by-value copy, which is gone once the slot returns.
    // Receivers therefore need a direct connection; a queued one would run after the record has
    // ended.
    emit processNavDataMsg(&message);
    emit displayDiagnosticsString(QStringLiteral(" << Navigation Data Reply, Unit ID = %1").arg(message.trackedUnit()));
    // A fix shows that the hub is talking, so a configuration that is still pending is applied
    // again now instead of waiting for the next alive report.
    if (m_navConfigPending)
        applyNavConfig();
    // A non-empty text means a ping notice has opened a line that has no result yet. "Ping T3"
    // becomes "Ping T3 OK" or "Ping T3 TMO" and is then emptied, so a second reply, or a later
    // interrogation status, adds nothing to it.
    if (!m_statusText.isEmpty()) {
        m_statusText += message.replyOk() ? QStringLiteral(" OK") : QStringLiteral(" TMO");
        if (!m_offline)
            emit setStatus(m_statusText);
        m_statusText.clear();
    }
    // A device that is not passive ends here, with a sound at most. Only a passive one goes on to
    // feed its data outputs.
    if (!isPassive()) {
        if (m_settings.playPingSounds && message.replyOk())
            playSound(m_pingReturnSound, ":/sounds/ping-return.wav");
        return;
    }
    if (anyOutputEnabled())
        emit sendNavDataMsg(message);
}

// ---- Algorithm 3: a ping notice.

void DeviceZephalNav::onProcessNavPingID(uint pingID)
{
    getStatus().setReceiving(true);
    if (pingID == kNoPing) {
        getStatus().setTransmitting(false);
        emit transmitStatus(false);
        return;
    }
    getStatus().setTransmitting(true);
    emit transmitStatus(true);
    emit displayDiagnosticsString(QStringLiteral(" << Navigation Ping Data, Ping ID = %1").arg(pingID));
    emit processNavPingID(pingID);
    // ID 0 gives "Ping R0" and ID 5 gives "Ping T5". The text replaces whatever an earlier ping
    // left unanswered, and stays stored for onProcessNavDataMsg or onProcessNavStatusRec,
    // whichever comes first, to complete.
    m_statusText = QStringLiteral("Ping %1%2").arg(pingID != 0 ? QStringLiteral("T") : QStringLiteral("R")).arg(pingID);
    if (!m_offline)
        emit setStatus(m_statusText);
    if (!isPassive() && m_settings.playPingSounds)
        playSound(m_pingSound, ":/sounds/ping.wav");
}

// ---- Algorithm 4: the interrogation status.

void DeviceZephalNav::onProcessNavStatusRec(positioning::USBLStatusRec statusRec)
{
    // With no line open the record is only passed on. A status other than 1, 2 or 3 empties the
    // text before it is sent, which blanks the line on show instead of adding a result.
    if (!m_statusText.isEmpty()) {
        switch (statusRec.status()) {
        case 1: m_statusText += QStringLiteral(" OK"); break;
        case 2: m_statusText += QStringLiteral(" BAD"); break;
        case 3: m_statusText += QStringLiteral(" LOST"); break;
        default: m_statusText.clear(); break;
        }
        if (!m_offline)
            emit setStatus(m_statusText);
        m_statusText.clear();
    }
    emit processNavStatusRec(statusRec);
}

// ---- Algorithm 5: a diver's status.

void DeviceZephalNav::onProcessNavDiverRec(positioning::USBLDiverStatusRec statusRec)
{
    getStatus().setReceiving(true);
    emit processNavDiverRec(statusRec);
    diverAlarmStep(statusRec.trackedUnit(), statusRec.status());
}

// Takes one status report through the alarm book and then brings the warning panel into line with
// the book. The book decides; the panel is never consulted about which alarms stand.
void DeviceZephalNav::diverAlarmStep(std::uint16_t unit, std::uint8_t status)
{
    using Outcome = positioning::DiverAlarmBook::Outcome;
    // This test only writes the log line; the report still goes to the book, whose outcome settles
    // what follows. Unit numbers run from 0 to kUnitCount - 1.
    if (positioning::isDistressStatus(status) && unit >= positioning::kUnitCount) {
        SYS_LOG(warning) << "Diver distress from unit " << unit << ", which the system cannot have, ignored";
    }
    // Ignored leaves the panel untouched and sends no signal. Raised and Cleared are logged as
    // well; any other outcome updates the panel and the views without a log entry.
    const Outcome outcome = m_alarms.onStatus(unit, status);
    if (outcome == Outcome::Ignored)
        return;
    if (outcome == Outcome::Raised) {
        SYS_LOG(warning) << "Diver distress raised by unit " << unit << " (status " << int(status) << ")";
    } else if (outcome == Outcome::Cleared) {
        SYS_LOG(info) << "Diver distress of unit " << unit << " cleared by its status " << int(status);
    }
    // The QPointer turns null when the panel is destroyed, so the alarms are still kept and
    // announced without one.
    if (m_distressWarning) {
        // Whatever hid the panel, an alarm that stands is shown again at the next report.
        if (!m_alarms.empty() && m_distressWarning->isHidden()) {
            m_distressWarning->show();
            m_distressWarning->raise();
        }
        // The panel follows what the book holds now, not the outcome. has() must come before the
        // lookup, since a cleared unit no longer has an entry to read.
        if (m_alarms.has(unit)) {
            m_distressWarning->setDistress(unit, m_alarms.alarms().at(unit).status);
        } else {
            m_distressWarning->clearDistress(unit);
            // With two units in distress, clearing one removes only its entry; the panel is hidden
            // when the last alarm goes.
            if (m_alarms.empty() && m_distressWarning->isVisible())
                m_distressWarning->hide();
        }
    }
    emit diverAlarmsChanged();
}

void DeviceZephalNav::onSetDiverAlarmAck(uchar unitID)
{
    // The acknowledgement is sent out even when the unit has no alarm listed here, but the views
    // are told of a change only when the book had one.
    const bool listed = m_alarms.acknowledge(unitID);
    emit setDiverAlarmAck(unitID);
    if (listed)
        emit diverAlarmsChanged();
}

// ---- Algorithm 6: alive reports and their time-out.

void DeviceZephalNav::restartAliveTimer() { m_aliveTimer->start(kAliveTimeoutMs); }

// Handles the hub's regular sign of life: marks the device alive, asks for a configuration it
// lacks, brings the ping rate into line with the enabled state and starts the time-out afresh.
void DeviceZephalNav::onSetV4Status(positioning::V4AliveStatus status)
{
    emit displayDiagnosticsString(QStringLiteral(" << V4 Alive Status Message, Node = %1").arg(status.byteAt(7)));
    DeviceStatus& deviceStatus = getStatus();
    deviceStatus.onSetAlive(true);
    emit navStatusChanged();
    // While bit 7 of byte 15 is set and no configuration with marker 0xFF is held, every alive
    // report repeats the query, so a lost reply is made up for by a later one.
    if ((status.byteAt(15) & 0x80) && (!m_wayholdCfgReceived || m_wayholdCfg.marker() != 0xFF))
        emit queryUserCfg(status.byteAt(2));
    const bool enabled = deviceStatus.isEnabled();
    // A disabled device is held at rate 0, and an enabled, online one at rate 0 is set to 1. The
    // former rate is not remembered: 0.5 becomes 0 on disabling and 1 on enabling. The stored rate
    // changes first, so later reports do not apply the configuration again for the same reason.
    // The pending case comes last because the other two branches already apply it.
    if (!enabled && m_settings.pingRate != 0.0f) {
        m_settings.pingRate = 0.0f;
        applyNavConfig();
    } else if (enabled && m_settings.pingRate == 0.0f && !m_offline) {
        m_settings.pingRate = 1.0f;
        applyNavConfig();
    } else if (m_navConfigPending) {
        applyNavConfig();
    }
    restartAliveTimer();
    // Must follow onSetAlive, because busy is derived from the alive state just set.
    deviceStatus.setBusy(!deviceStatus.isAlive());
}

void DeviceZephalNav::onTimer()
{
    // Repeats every period until the next alive report.
    restartAliveTimer();
    DeviceStatus& deviceStatus = getStatus();
    deviceStatus.onSetAlive(false);
    // A ping that was waiting for its result when the hub fell silent should not stay on the
    // status line.
    clearStatusLine();
    deviceStatus.setBusy(!deviceStatus.isAlive());
}

void DeviceZephalNav::onHubKey(int key)
{
    QWidget* window = app::mainWindow();
    if (!window)
        return;
    // postEvent takes ownership of the event, so it must come from new and must not be deleted
    // here. The key is handled later by the event loop, not within this call.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
}

// ---- Algorithm 7: the replies.

void DeviceZephalNav::onProcessNavVersionMsg(positioning::VersionMsg message)
{
    getStatus().setReceiving(true);
    // The attitude sensor and the AHRS share m_attVersion, so the later reply replaces the earlier
    // one. Only the attitude sensor's version also goes into m_attFirmware.
    switch (message.node()) {
    case positioning::kHubNode:
        m_hubVersion = message;
        // Only stored here. The hub's firmware entries are filled by refreshFirmwareVersions,
        // which the FPGA version reply or, for major version 0, the user configuration calls.
        m_hubVersionReceived = true;
        break;
    case positioning::kAttitudeNode:
        m_attVersion = message;
        m_attVersionReceived = true;
        m_attFirmware.deviceType = TypePipit;
        m_attFirmware.setVersion(kFirmwareMain, FirmwareVersion(message.major(), message.middle(), message.minor()));
        m_attFirmware.forceCheck = false;
        break;
    case positioning::kAhrsNode:
        m_attVersion = message;
        m_attVersionReceived = true;
        break;
    default:
        break;
    }
    emit processNavVersionInfo();
    emit displayDiagnosticsString(QStringLiteral("<< Version Reply, Node = %1").arg(message.node()));
}

void DeviceZephalNav::onProcessWayholdBBUserMsg(positioning::WayholdBBUserMsg message)
{
    getStatus().setReceiving(true);
    m_wayholdCfg = message.config();
    m_wayholdCfgReceived = true;
    // Set before the label, the icon and refreshFirmwareVersions use it; the last picks the
    // firmware's device type from it.
    m_isZephalNav200 = m_wayholdCfg.isZephalNav200();
    setLabel(QString::fromLatin1(m_isZephalNav200 ? "ZephalNav 200" : "ZephalNav"));
    setIcon(QString::fromLatin1(zephalNavIconPath(m_isZephalNav200)));
    emit processWayholdUserConfig();
    emit displayDiagnosticsString(QStringLiteral("<< Wayhold User BB Reply"));
    applyNavConfig();
    // A hub with major version 0 has its firmware checked here, without waiting for an FPGA
    // version reply.
    if (m_hubVersionReceived && m_hubVersion.major() == 0)
        refreshFirmwareVersions();
}

void DeviceZephalNav::onProcessNavAHRSBBUserMsg(positioning::NavAHRSBBUserMsg message)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< AHRS Sensor User BB Reply"));
    m_ahrsCfg = message.config;
    m_ahrsCfgReceived = true;
    // The hub carries one of the two sensors, so a configuration from one withdraws the other's;
    // onProcessNavPipitSenBBUserMsg does the reverse.
    m_pipitCfgReceived = false;
    emit processNavAHRSUserConfig();
}

void DeviceZephalNav::onProcessNavPipitSenBBUserMsg(positioning::NavPipitSenBBUserMsg message)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< Attitude Sensor User BB Reply"));
    m_pipitCfg = message.config();
    m_pipitCfgReceived = true;
    m_ahrsCfgReceived = false;
    emit processNavPipitSenBBUserMsg(&message);
}

void DeviceZephalNav::onProcessNavFpgaCalibrationMsg(positioning::FpgaCalibrationMsg message)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< FPGA Calibration Message"));
    m_fpgaCalibration = message;
    m_fpgaCalibrationReceived = true;
    emit processNavFpgaCalibrationMsg(&message);
}

void DeviceZephalNav::onProcessNavFpgaVersionMsg(positioning::FpgaVersionMsg message)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< FPGA Version Message"));
    m_fpgaVersion = message;
    m_fpgaVersionReceived = true;
    // Done before the signal, so that receivers find the firmware entries already up to date.
    refreshFirmwareVersions();
    emit processNavFpgaVersionInfo();
}

void DeviceZephalNav::refreshFirmwareVersions()
{
    // Without the hub's version there is nothing to compare; the FPGA and hub parts below are
    // optional and are added once their replies have come.
    if (!m_hubVersionReceived)
        return;
    m_hubFirmware.deviceType = m_isZephalNav200 ? TypeZephalNav200 : TypeZephalNav;
    m_hubFirmware.setVersion(kFirmwareMain,
                             FirmwareVersion(m_hubVersion.major(), m_hubVersion.middle(), m_hubVersion.minor()));
    // The checksum takes the place of the minor number: version 7 with checksum 1234 is entered as
    // 7, 0, 1234.
    if (m_fpgaVersionReceived)
        m_hubFirmware.setVersion(kFirmwareFpga, FirmwareVersion(m_fpgaVersion.version(), 0, m_fpgaVersion.checksum()));
    if (m_wayholdCfgReceived)
        m_hubFirmware.setVersion(kFirmwareHub, FirmwareVersion(m_wayholdCfg.hubRevision(), 0, m_wayholdCfg.hubBuild()));
    if (!isPassive())
        getStatus().checkFirmware([this] { return m_hubFirmware.isUpdateNeeded(); });
    m_hubFirmware.forceCheck = false;
}

// ---- Algorithm 8: heading records.

void DeviceZephalNav::onProcessNavCompassRecord(VQF::CompassDataRecord record)
{
    // The bits are tested in a fixed order and the first match ends the call: flags of 0x30 count
    // as a configuration acknowledgement only. Such a record's angles are not passed on.
    const std::uint32_t flags = record.statusFlags;
    if (flags & kConfigAckBit) {
        emit receivedConfigAck();
        return;
    }
    if (flags & kMeasurementAckBit) {
        emit receivedMeasurementAck();
        return;
    }
    if (flags & kMfmSuccessBit) {
        emit receivedMFMSuccessNotify();
        return;
    }
    if (flags & kFactoryRestoreAckBit) {
        onReceivedRestoreAck();
        return;
    }
    if (flags & kResetMfmAckBit) {
        emit receivedResetMFMAck();
        return;
    }
    // None of the five bits is set by now; any other bit still makes the second argument true.
    if (!m_offline)
        getStatus().onDataReceived(true, flags != 0);
    // A heading of exactly 0 is taken as no measurement, and its pitch and roll are dropped with
    // it. The record has already counted as received.
    if (record.heading == 0.0)
        return;
    emit processNavCompassRec(&record);
    emit processCompassRec(record);
    if (m_sendHeadingDiagnostics)
        emit displayDiagnosticsString(QStringLiteral("<< Data Reply, H = %1, P = %2, R = %3")
                                          .arg(fixed2(record.heading), fixed2(record.pitch), fixed2(record.roll)));
    // Until an AHRS configuration or a sensor version arrives it is unknown which sensor is
    // fitted, so each heading record queries both nodes.
    if (!m_ahrsCfgReceived && !m_attVersionReceived) {
        emit queryUserCfg(positioning::kAhrsNode);
        emit queryUserCfg(positioning::kAttitudeNode);
    }
    if (isPassive() && anyOutputEnabled())
        emit sendNavCompassMsg(record);
}

// ---- Position, texts, programming, raw AHRS samples.

void DeviceZephalNav::onProcessNavGPSRecord(VQF::GpsDataRecord record)
{
    // Kept because onProcessNavAHRSRawData stores each raw sample together with the latest
    // position.
    m_lastGps = record;
    emit processNavGPSRec(&record);
}

void DeviceZephalNav::onProcessNavREMV4String(std::string text)
{
    emit displayDiagnosticsString(QStringLiteral(" >> Output: ") + QString::fromStdString(text));
}

void DeviceZephalNav::onProcessNavProgStatusMsg(positioning::ProgrammingStatus status)
{
    getStatus().onDataReceived(true, true);
    emit processNavProgStatusMsg(&status);
}

void DeviceZephalNav::onProcessNavAHRSRawData(VQF::AHRSRawDataRecord record)
{
    // m_clock must hold a function, since calling an empty std::function throws. The sample is
    // stored even when the diagnostics below are switched off.
    m_ahrsHistory.add(m_clock(), record, m_lastGps);
    emit processNavAHRSRawData(record);
    if (!m_sendHeadingDiagnostics)
        return;
    // The norm is the length of the magnetic vector: 3, 4 and 12 give 13.0.
    const double x = record.magX, y = record.magY, z = record.magZ;
    emit displayDiagnosticsString(QStringLiteral("<< MagX = %1, MagY = %2, MagZ = %3, Norm = %4")
                                      .arg(fixed2(x), fixed2(y), fixed2(z),
                                           QString::number(std::sqrt(x * x + y * y + z * z), 'f', 1)));
    emit displayDiagnosticsString(QStringLiteral("<< GrvX = %1, GrvY = %2, GrvZ = %3")
                                      .arg(fixed2(record.grvX), fixed2(record.grvY), fixed2(record.grvZ)));
}

void DeviceZephalNav::exportAhrsHistory()
{
    // The text is built before the user is asked, so samples that arrive while the dialog is open
    // are not in the file.
    const QString text = m_ahrsHistory.toCsv(m_calibrationMode);
    const QString folderKey = QStringLiteral("AHRS Raw Data/save_directory");
    const QString folder = app::store::value(folderKey).toString();
    const QString path = m_chooseSaveFile ? m_chooseSaveFile(folder)
                                          : filechooser::saveFileName(nullptr, tr("Save File"), folder,
                                                                         tr("CSV File (*.csv);"));
    // An empty path means the user cancelled: nothing is written, no signal is sent and the
    // remembered folder stays.
    if (path.isEmpty())
        return;
    // A name without the ".csv" suffix is refused before anything is opened,
    // so an existing file of another kind keeps its contents; the user hears why.
    if (!app::hasCsvSuffix(path)) {
        SYS_LOG(warning) << "AHRS history not written to " << path.toStdString() << ": the name does not end in .csv";
        emit exportNotWritten(path, tr("the name of a CSV export must end in \".csv\""));
        return;
    }
    // Written on the disk worker from this copy of the text.
    app::diskwork::ask<bool>(
        this, [path, text] { return app::writeCsvFile(path, text); },
        [this, path, folderKey](bool written) {
            if (!written) {
                SYS_LOG(warning) << "AHRS history not written to " << path.toStdString();
                emit exportNotWritten(path, tr("the file could not be written"));
                return;
            }
            // The folder is remembered only after a successful write, so a place that could not be
            // written does not become the next starting folder. "/data/run1.csv" stores "/data".
            app::store::writeLater({{folderKey, QFileInfo(path).absolutePath()}});   // on the disk worker
        });
}

} // namespace gui
