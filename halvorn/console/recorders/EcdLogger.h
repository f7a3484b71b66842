#pragma once
// The .ecd recorder at node 243: writes sonar frames (types 1 and 32) and
// sensor readings (type 9) into .ecd files, one writer per recorded node,
// and replays .ecd files as bus messages (frames as type 4, sensor readings
// as type 9) with its position, speed and repeat driven by properties.
//
// Threads: properties on the console thread, process() and the replay on the
// back-end worker, onMessage on any sending thread, the file list's error
// report on its loader thread. Locks, in the order they may be taken:
// m_writerMutex (writers, the last frame time) before m_pendingMutex
// (statistics waiting to be sent); m_settingsMutex (folder, replay list)
// and m_inputsMutex stand alone. No lock is held while a message is sent.
// The replay's position and settings are the shared recorder's
// (ReplayingRecorder): m_current, m_last and m_total count frames;
// m_current is the frame shown last or sought, m_next the frame shown next.

#include "console/ConsoleMessages.h"
#include "console/recorders/ReplayingRecorder.h"
#include "console/recorders/video/PendingVideoFrame.h"

#include "ECDLogData/EcdOutputFile.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CSensorInfo;
class CSensorClientBinaryData;

namespace ecd {
class EcdInputFileList;
struct InputFileListInfo;
}

namespace console {

class SonarImageInput;
class SensorRecordMapping;

class EcdLogger : public ReplayingRecorder {
public:
    static constexpr int32_t kDeviceType = 23;

    EcdLogger();
    ~EcdLogger() override;

    void process() override;
    void onMessage(uint32_t node, uint32_t type, int32_t length, const uint8_t* data) override;

    // Readers of the sonar image message and of sensor records; without them
    // those messages are not recorded (and sensor records not replayed).
    // The mapping is used from the sending threads and the worker at once.
    void setSonarImageInput(std::shared_ptr<const SonarImageInput> input);
    void setSensorRecordMapping(std::shared_ptr<SensorRecordMapping> mapping);
    // Wall-clock seconds for file names and statistics (tests drive it).
    void setWallClock(ecd::EcdOutputFile::Clock clock);

    // True from the moment a recording has its writer until its files are closed.
    bool writing() const { return m_filesOpen.load(); }

protected:
    uint32_t setRecorderProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getRecorderProperty(uint32_t id, uint32_t size, void* output) override;

private:
    using Writers = std::map<uint16_t, std::unique_ptr<ecd::EcdOutputFile>>;

    void startRecording(uint16_t node);
    void stopRecording(uint16_t node);
    void writeRecord(uint16_t node, uint32_t type, uint32_t length, const uint8_t* data, ecd::EcdOutputFile& writer,
                     std::string& failure);
    void writePendingVideoFrame(ecd::EcdOutputFile& writer);
    void sendPendingStatistics();

    void openReplay();
    void closeReplay();
    void advanceReplay();
    void stepOnce();
    void showFrame(uint32_t frame);
    void replaySensorRecord(const CSensorInfo& record, uint32_t frame);
    void replayVideoFrame(const CSensorClientBinaryData& record, uint32_t frame);

    void sendError(const std::string& text);
    void sendFileList(const ecd::InputFileListInfo& info);

    std::atomic<uint32_t> m_maxFileSizeMiB { 2000 };

    // Under m_settingsMutex.
    std::vector<std::string> m_replayFiles;

    std::mutex m_inputsMutex;
    std::shared_ptr<const SonarImageInput> m_images;
    std::shared_ptr<SensorRecordMapping> m_sensors;
    ecd::EcdOutputFile::Clock m_wallClock;

    std::mutex m_writerMutex;
    Writers m_writers;
    std::atomic<bool> m_haveWriters { false };
    std::atomic<bool> m_filesOpen { false };
    bool m_writeFailing = false;
    double m_lastFrameTime = 0.0;   // the newest written sonar frame's, stamps camera frames
    PendingVideoFrame m_video;
    std::mutex m_pendingMutex;
    std::vector<ecd::SOutputFileInfo> m_pendingStatistics;

    // Replay: the reader and the step time are the worker's alone.
    std::unique_ptr<ecd::EcdInputFileList> m_reader;
    // Set by a seek on the console thread; the worker moves it on past the
    // frame it showed only if no seek came meanwhile (compare and swap).
    std::atomic<uint32_t> m_next { 0 };
};

} // namespace console
