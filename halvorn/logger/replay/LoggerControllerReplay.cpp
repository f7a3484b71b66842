// The replay half of the logger controller: forwards the user's play
// commands to the logger nodes, keeps the replay position, applies the
// recorded device configuration when the replay moves to a file recorded with
// another one, and hands every replayed record to the device model that is to
// receive it.
#include "logger/LoggerController.h"

#include "logger/replay/ReplayTime.h"

#include "application/cmdline/RunModes.h"
#include "application/settings/StoreWrites.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kRepeatKey = QStringLiteral("logger/repeat");

} // namespace

void LoggerController::loadReplaySettings() { m_repeat = app::store::value(kRepeatKey, false).toBool(); }

// Written on the disk worker: the exit never waits for the store's file.
void LoggerController::saveReplaySettings() const { app::store::writeLater({{kRepeatKey, m_repeat}}); }

// Starts a replay session: position, record count and stored configurations are reset even when
// the list is empty, in which case no signal is sent. Otherwise the replay begins paused, and the
// first name with a known suffix fixes the format for the whole list: a.txt, b.ecd, c.dat selects
// ecdFiles.
void LoggerController::onReplayFiles(std::vector<std::string> filenames)
{
    m_replayActive = true;
    m_currentFrame = 0;
    m_recordCount = 0;
    m_replayConfigurations.clear();
    // No configuration has index -1, so the first file that has one gets it applied.
    m_appliedConfigIndex = -1;
    if (filenames.empty())
        return;
    emit replayPaused(true);
    emit replayMode(true);
    for (const std::string& name : filenames) {
        const QString suffix = QFileInfo(QString::fromStdString(name)).suffix();
        if (suffix == QLatin1String("dat") || suffix == QLatin1String("cfg")) {
            emit setDataLoggingFormat(app::LoggerDataSettings::logSets, true);
            break;
        }
        if (suffix == QLatin1String("ecd")) {
            emit setDataLoggingFormat(app::LoggerDataSettings::ecdFiles, true);
            break;
        }
    }
    emit replayFilenames(filenames);
    emit replayRepeat(m_repeat);
    emit replaySpeed(m_speed);
}

void LoggerController::onPlay(bool play)
{
    // Play at the last record starts over: with 100 records the last frame is 99, and 99 + 1 >=
    // 100 sends the replay to 0. Until onReplayStatus has brought a count it is 0, and playing
    // starts at frame 0 as well.
    if (play && static_cast<unsigned>(m_currentFrame) + 1u >= m_recordCount) {
        m_currentFrame = 0;
        emit replayFrame(0);
    }
    emit replayPaused(!play);
}

void LoggerController::onStop()
{
    m_currentFrame = 0;
    emit replayPaused(true);
    emit replayFrame(0);
}

// m_currentFrame is left alone here; it follows when the record of that frame comes back through
// showReplayedFrame or onReplayFrameIndex.
void LoggerController::onPlayFrame(int frame) { emit replayFrame(frame); }

void LoggerController::onPlayFile(uint fileIndex)
{
    emit replaySpeed(m_speed);
    emit replayFileIndex(static_cast<int>(fileIndex));
}

// Zero is ignored, so m_speed keeps the last speed accepted, which onReplayFiles and onPlayFile
// send again.
void LoggerController::onSetSpeed(double speed)
{
    if (speed == 0.0)
        return;
    m_speed = speed;
    emit replaySpeed(speed);
}

void LoggerController::onSetRepeat(bool repeat)
{
    m_repeat = repeat;
    emit replayRepeat(repeat);
}

void LoggerController::onRepeat() { emit logRepeating(); }

// Ends the session and clears position and count; the stored configurations stay until the next
// onReplayFiles.
void LoggerController::onCloseReplay()
{
    m_replayActive = false;
    emit replayStop(true);
    emit replayMode(false);
    m_currentFrame = 0;
    m_recordCount = 0;
}

// The record count kept here is what onPlay compares with to find the end; the other two numbers
// are only passed on.
void LoggerController::onReplayStatus(uint records, uint processedRecords, uint fileCount)
{
    m_recordCount = records;
    emit replayLoadStatus(records, processedRecords, fileCount);
}

void LoggerController::onReplayFilesOpened(std::vector<std::string> filenames) { emit replayFilesOpened(filenames); }

void LoggerController::onReplayConfigurationList(std::vector<std::shared_ptr<boost::property_tree::ptree>> ptreeList)
{
    m_replayConfigurations.add(ptreeList);
}

// Called with the file the replay has moved to. With files 0 and 1 on configuration 0 and file 2
// on configuration 1, going from 0 to 1 leaves the devices alone, while going from 1 to 2 resets
// them and sends configuration 1. The file information is sent in either case.
void LoggerController::onReplayFileIndex(uint index)
{
    const std::optional<int> configuration = m_replayConfigurations.configurationOf(index);
    if (!configuration || *configuration != m_appliedConfigIndex) {
        // The reset goes ahead of the new configuration, as it would otherwise hit the devices
        // just set up. An unset m_keepDevices counts as false.
        if (!(m_keepDevices && m_keepDevices()))
            emit replayResetDevices();
        if (configuration) {
            emit replayConfiguration(m_replayConfigurations.configuration(*configuration));
            m_appliedConfigIndex = *configuration;
        }
    }
    emit setReplayFileIndexInformation(static_cast<int>(index));
}

// Moves the replay position and tells whether the record is to be handed on. A repeated frame
// number is refused, except 0: m_currentFrame is also 0 before anything has been shown, so
// refusing it would lose the first record.
bool LoggerController::showReplayedFrame(uint frame, double timeStamp)
{
    if (static_cast<int>(frame) == m_currentFrame && m_currentFrame != 0)
        return false;
    m_currentFrame = static_cast<int>(frame);
    emit replayCurrentFrameIndex(m_currentFrame);
    emit replayDateTime(gui::replay::replayDateTime(timeStamp));
    return true;
}

void LoggerController::onReplayFrame(ushort nodeID, uint frame, CTgtImg image, double timeStamp)
{
    if (showReplayedFrame(frame, timeStamp))
        emit sendImage(nodeID, image);
}

void LoggerController::onReplayStatusMessage(ushort, uint frame, VQF::LumoraStatusRecord gStatus, double timeStamp)
{
    if (showReplayedFrame(frame, timeStamp))
        emit sendLumoraStatus(gStatus);
}

// Same rule as in showReplayedFrame, for records whose time comes separately through
// onReplayFrameTime.
void LoggerController::onReplayFrameIndex(int frameIndex)
{
    if (frameIndex == m_currentFrame && m_currentFrame != 0)
        return;
    m_currentFrame = frameIndex;
    emit replayCurrentFrameIndex(frameIndex);
}

void LoggerController::onReplayFrameTime(double frameTime) { emit replayDateTime(gui::replay::replayDateTime(frameTime)); }

void LoggerController::onReplayAltitudeData(uint nodeID, uint deviceID, VQF::AltimeterDataRecord record)
{
    const gui::replay::Target target = gui::replay::altitudeTarget(nodeID, deviceID);
    // The receiver gets the address of this slot's own copy, which ends when the slot returns;
    // whoever needs the record later must copy it. The other sendGenericData calls work the same
    // way.
    emit sendGenericData(target.deviceId, target.typeId, &record);
}

void LoggerController::onReplayAltitudeMk2Data(uint, uint deviceID, VQF::AltimeterDataRecordMk2 record)
{
    emit sendGenericData(deviceID, gui::replay::kTypeAltimeterMk2, &record);
}

void LoggerController::onReplayCompassData(uint nodeID, uint deviceID, VQF::CompassDataRecord record)
{
    // Both callbacks are optional: without m_replayDevices the routing sees an empty device list,
    // and without m_minifiedMode it uses the application's run mode.
    const gui::replay::DeviceSnapshot devices = m_replayDevices ? m_replayDevices() : gui::replay::DeviceSnapshot();
    const bool minified = m_minifiedMode ? m_minifiedMode() : app::isMinifiedMode();
    const gui::replay::CompassRoute route = gui::replay::compassRoute(nodeID, deviceID, devices, minified);
    // The route can name the navigation hub, a number of listed devices, or both, so one record
    // may be sent several times.
    if (route.navigationHub)
        emit sendZephalNavCompassData(record);
    for (const gui::replay::Target& target : route.generic)
        emit sendGenericData(target.deviceId, target.typeId, &record);
}

void LoggerController::onReplayGpsData(uint, uint deviceID, VQF::GpsDataRecord record)
{
    emit sendZephalNavGpsData(record);
    // The navigation hub's own GPS input is the positioning system's alone,
    // as its compass is: live it is no GPS of the device list, and taken for
    // one it would put the sonars and vehicles that follow a GPS at the hub.
    if (deviceID == gui::replay::kNavigationHubId)
        return;
    emit sendGenericData(deviceID, gui::replay::kTypeGps, &record);
}

// A vehicle's record goes to the listed vehicle of type 52 when there is one, else to a type-49 vehicle.
void LoggerController::onReplayVehicleData(uint, uint deviceID, VQF::VLBVControlsRecord record)
{
    const gui::replay::DeviceSnapshot devices = m_replayDevices ? m_replayDevices() : gui::replay::DeviceSnapshot();
    const bool listedVehicle = std::any_of(devices.begin(), devices.end(), [](const gui::replay::ListedDevice& d) {
        return d.typeId == gui::replay::kTypeVehicle;
    });
    emit sendGenericData(deviceID, listedVehicle ? gui::replay::kTypeVehicle : gui::replay::kTypeVlbv, &record);
}

void LoggerController::onReplayVideoFrame(uint deviceID, cv::Mat image) { emit sendVideoFrame(deviceID, image); }

void LoggerController::onReplayDepthData(uint, uint deviceID, VQF::DepthDataRecord record)
{
    emit sendGenericData(deviceID, gui::replay::kTypeDepth, &record);
}

void LoggerController::onReplayBathyData(uint, uint deviceID, VQF::DuskfinBathyRec record)
{
    emit sendBathyData(deviceID, record);
}

void LoggerController::onReplayASCIIString(uint nodeID, uint deviceID, QString text)
{
    // A text for which asciiTarget names no device is dropped.
    if (const auto target = gui::replay::asciiTarget(nodeID, deviceID))
        emit sendASCIIString(target->deviceId, target->typeId, text);
}

void LoggerController::onReplayAHRSRawData(uint deviceID, VQF::AHRSRawDataRecord record)
{
    emit sendAhrsRawData(deviceID, record);
}

void LoggerController::onReplayNavDataMsg(positioning::ZeRavQXNavDataMsg message) { emit sendNavDataMsg(message); }

void LoggerController::onReplayDiverStatusRec(uint deviceID, positioning::USBLDiverStatusRec record)
{
    emit sendDiverStatusRec(deviceID, record);
}

void LoggerController::onReplayRawV4Reply(uint deviceID, gui::RawV4Reply reply) { emit sendRawV4Reply(deviceID, reply); }
