// The compass model's side of the attitude sensor: its commands passed on
// to the node, its replies and alive status taken in, and the orientation
// reset that follows a change of vertical mounting on an imaging sonar.

#include "devices/compass/model/DeviceCompass.h"

#include "framework/base/DeviceStatus.h"

#include "application/cmdline/RunModes.h"

namespace gui {

// A second way in for text lines, beside the processAsciiString signal connected in the
// constructor.
void DeviceCompass::onProcessAsciiString(QString line) { takeTextLine(line); }

// These commands change nothing in the model. Acknowledgements come back later as status bits,
// which handleRecord() turns into signals.
void DeviceCompass::onResetMFMResults() { emit resetMFMResults(); }
void DeviceCompass::onAHRSGotoConfig() { emit gotoConfigAHRSDevice(); }
void DeviceCompass::onAHRSStopCalibration() { emit stopAHRSCalibration(); }
void DeviceCompass::onAHRSAbortCalibration() { emit abortAHRSCalibration(); }
void DeviceCompass::onAHRSWriteResults() { emit writeAHRSResults(); }
void DeviceCompass::onAHRSUndoResetOrientation() { emit undoResetAHRSOrientation(); }
void DeviceCompass::onAHRSSetNoRotation() { emit setAHRSNoRotation(); }

void DeviceCompass::onScanForAHRSDevice(std::string portName, int baudRate)
{
    // Without a lookup the number is 0, the same as for an unknown port name, and the scan signal
    // is still emitted.
    const unsigned number = m_portNumberOf ? m_portNumberOf(portName) : 0u;
    emit scanForAHRSDevice(number, baudRate);
}

void DeviceCompass::onAHRSResetOrientation(bool isStoring, bool rotate90deg, bool cw)
{
    emit resetAHRSOrientation(isStoring, rotate90deg, cw);
}

void DeviceCompass::onAHRSResetOrientation(bool isStoring, bool rotate90deg)
{
    onAHRSResetOrientation(isStoring, rotate90deg, true);
}

// The shorter overloads end in the three-argument one: no rotation unless asked for, and clockwise
// when no direction is given.
void DeviceCompass::onAHRSResetOrientation(bool isStoring) { onAHRSResetOrientation(isStoring, false, true); }

void DeviceCompass::onAHRSResetHeading(bool isStoring) { emit resetAHRSHeading(isStoring); }

void DeviceCompass::onShowCalibrationProgress(uint progress) { emit showCalibrationProgress(int(progress)); }

void DeviceCompass::onShowCalibrationProgress2(uint progress) { emit showCalibrationProgress2(int(progress)); }

void DeviceCompass::onAHRSGraphTimeChanged(uint mins) { emit setAHRSGraphTimeRange(mins); }

// The unsigned cast keeps node ids above 127 positive: byte 0xC8 shows as 200, not -56. A packet
// too short to hold the byte shows node 0, and the device is marked alive either way.
void DeviceCompass::onSetV4Status(sensorhub::AliveStatus v4Status)
{
    // Byte 7 of the reply is the node id of its RemV4 prefix.
    const int node = v4Status.packet.size() > int(sensorhub::kReplyNodeOffset)
                         ? static_cast<std::uint8_t>(v4Status.packet[int(sensorhub::kReplyNodeOffset)])
                         : 0;
    emit displayDiagnosticsString(QStringLiteral(" << V4 Alive Status Message, Node = %1").arg(node));
    getStatus().onSetAlive(true);
}

void DeviceCompass::onProcessVersionMsg(sensorhub::VersionMsg verMsg)
{
    getStatus().setReceiving(true);
    // Only the attitude sensor's own node updates the stored version and firmware data; a reply
    // from another node still raises the signals below. A passive device stores the version but
    // starts no firmware check.
    if (verMsg.nodeAddress() == kAttitudeSensorNode) {
        m_version = verMsg;
        m_versionReceived = true;
        m_firmware.deviceType = kFirmwareType;
        m_firmware.setVersion(kFirmwareProgram, FirmwareVersion(verMsg.programVersion(), verMsg.programSize(),
                                                                verMsg.programChecksum()));
        if (!isPassive())
            getStatus().checkFirmware([this] { return m_firmware.isUpdateNeeded(); });
    }
    emit processVersionInfo();
    emit displayDiagnosticsString(QStringLiteral("<< Version Reply, Node = %1").arg(verMsg.nodeAddress()));
}

void DeviceCompass::onProcessBBUserMsg(NavPipitSenBBUserMsg msg)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< Wrenlet Sensor UserBB Reply"));
    m_userConfig = msg.config();
    m_userConfigReceived = true;
    // The pointer refers to this call's own parameter and is valid only while the signal is being
    // delivered, so a receiver must copy what it wants to keep. The stored configuration is
    // already up to date by then.
    emit processBBUserMsg(&msg);
}

// Reacts to a changed record only, in a minified program on an imaging sonar; otherwise it returns
// false and the record is shown. With status 0x400000 outside surface mode it asks for an unstored
// clockwise reset at once and, 2000 ms later, for a stored one.
bool DeviceCompass::followVerticalMounting(std::uint32_t status, bool changed)
{
    if (!changed || !app::isMinifiedMode() || !mountsOnImagingSonar())
        return false;
    const bool clockwise = (status & kVerticalClockwise) != 0;
    const bool anticlockwise = (status & kVerticalAnticlockwise) != 0;
    if (app::getSurfaceMode()) {
        snapSonarMounting(clockwise || anticlockwise, clockwise);
        return true;
    }
    if (clockwise || anticlockwise) {
        // Reset now; stored once the new mounting has held for the confirmation time.
        m_mountTimer.disconnect();
        // The old connection is removed first, because a second change within the waiting time
        // would otherwise add another and the stored reset would go out twice. Starting the timer
        // again also restarts the full wait.
        connect(&m_mountTimer, &QTimer::timeout, this, &DeviceCompass::onMountChangeTimer);
        m_mountTimer.setSingleShot(true);
        m_mountTimer.start(kMountConfirmMs);
        emit resetAHRSOrientation(false, true, clockwise);
    } else {
        // Back in the horizontal position, a pending stored reset must be cancelled, or it would
        // fire after the undo.
        m_mountTimer.stop();
        m_mountTimer.disconnect();
        emit undoResetAHRSOrientation();
    }
    return true;
}

void DeviceCompass::onMountChangeTimer()
{
    m_mountTimer.stop();
    m_mountTimer.disconnect();
    // The direction comes from the latest record, not from the one that started the timer.
    emit resetAHRSOrientation(true, true, (m_currentRecord.statusFlags & kVerticalClockwise) != 0);
}

} // namespace gui
