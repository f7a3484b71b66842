#pragma once
// What the two logger client nodes share: each stands between the recording
// control and one back-end recorder, acts only on the commands of its own
// data format (tracked apart for recording and for replay), turns them into
// node properties, and turns the recorder's messages into signals. The nodes
// live on the console thread; onMessage runs on the publishing thread.

#include "gui/ClientNode.h"

#include "application/settings/DataFolderSettings.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "vqf/SensorDataRecords.h"
#include "devices/vehicle/records/VehicleRecords.h"

#include <opencv2/core/mat.hpp>

#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class LoggerController;

namespace gui {

class LoggerNode : public ClientNode {
    Q_OBJECT
public:
    using EDataFormat = app::LoggerDataSettings::EDataFormat;

    EDataFormat recordFormat() const { return m_recordFormat; }
    EDataFormat playbackFormat() const { return m_playbackFormat; }

signals:
    void recordStatus(QString filename, uint numberOfRecords, qlonglong fileSizeBytes, qlonglong diskSpaceFreeBytes,
                      double percentDiskSpaceFree, qlonglong recordingTimeLeftSecs);
    void setStatusInfo(QString statusInfo);
    // The recorder's writer found its disk full and stopped: the recorder's own line.
    void recordingStoppedOnFullDisk(QString statusInfo);
    void replayStatus(uint records, uint loadProgress, uint fileCount);
    void replayFileIndex(uint index);
    void replayFilesOpened(std::vector<std::string> filenames);
    void replayFrame(ushort nodeID, uint frame, CTgtImg image, double timeStamp);
    // Sensor records: the node index and device id they were recorded with.
    void replayAltitudeData(uint nodeID, uint deviceID, VQF::AltimeterDataRecord record);
    void replayAltitudeMk2Data(uint nodeID, uint deviceID, VQF::AltimeterDataRecordMk2 record);
    void replayVehicleData(uint nodeID, uint deviceID, VQF::VLBVControlsRecord record);
    void replayCompassData(uint nodeID, uint deviceID, VQF::CompassDataRecord record);
    void replayGpsData(uint nodeID, uint deviceID, VQF::GpsDataRecord record);
    // A recorded camera frame: the camera's device ID and the image (its own reference to the pixels).
    void replayVideoFrame(uint deviceID, cv::Mat image);

public slots:
    void onSetRecordDirectory(QString directory);
    virtual void onSetRecordStart(ushort nodeID, uint maxFileSize) = 0;
    void onSetRecordStop(ushort nodeID);
    void onSetDataLoggingFormat(app::LoggerDataSettings::EDataFormat dataFormat, bool playback);
    virtual void onSetDataLoggingMaxFileSize(uint maxFileSize) = 0;
    void onSetReplayStop(bool stop);
    void onSetReplaySpeed(double speed);
    void onSetReplayRepeat(bool repeat);
    void onSetFileIndex(uint fileIndex);
    void onSetPlayStart(std::vector<std::string> fileList);
    void onSetPlayPaused(bool pause);
    void onSetFrame(uint frame);

protected:
    LoggerNode(rdx::UInt16 nodeID, EDataFormat ownFormat, std::shared_ptr<LoggerController> controller);

    // Connects the signals and slots both nodes share with the controller.
    void connectCommon();
    bool ownRecordFormat() const { return m_recordFormat == m_ownFormat; }
    bool ownPlaybackFormat() const { return m_playbackFormat == m_ownFormat; }
    // The file-list check of a replay status: announces a list that differs
    // from the one last reported.
    void reportOpenedFiles(std::vector<std::string> files);
    // A replayed sensor record (message 9) as the .ecd recorder sends it.
    void decodeSensorMessage(rdx::UInt32 size, const char* value);
    void decodeVideoFrame(rdx::UInt32 size, const char* value);

    std::shared_ptr<LoggerController> m_loggerControllerPtr;

private:
    const EDataFormat m_ownFormat;
    // Emptied on the console thread, compared on the publishing thread.
    std::mutex m_openedFilesMutex;
    std::vector<std::string> m_openedFiles;
    EDataFormat m_playbackFormat = app::LoggerDataSettings::logSets;
    EDataFormat m_recordFormat = app::LoggerDataSettings::logSets;
};

// A header-led message of `size` bytes viewed as T: only when the byte count is T's.
template <typename T>
const T* messageAs(rdx::UInt32 size, const char* value)
{
    return value && size == sizeof(T) ? reinterpret_cast<const T*>(value) : nullptr;
}

} // namespace gui
