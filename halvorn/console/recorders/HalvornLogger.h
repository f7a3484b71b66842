#pragma once
// The log-set recorder at node 242: hands recordable bus messages to the
// log-set library's writer, describes each data file in a .cfg file beside
// it, and replays log sets through the library's file list as bus messages
// (images as type 33, status as 34, device data as 10). It can record while
// it replays, writing the replayed data into a new log set.
//
// Threads: properties on the console thread; process(), the replay and
// starting and stopping on the back-end worker; onMessage on any sending
// thread; the library's reports on its writer and reader threads.
// Locks, in the order they may be taken: m_writerMutex (the writer table)
// alone, never while the library is asked to create or close a handler;
// m_descriptionMutex (the recording description) before m_settingsMutex
// (folder, settings tree, application text, replay request); the replay
// counts' own lock is taken alone. No lock is held
// while a message is sent or a description file is written. A recording
// whose writer stops on a full disk ends as a stop does, on the worker; its
// images are counted as the writer wrote them, not as they were handed over.
// The replay's
// position and settings are the shared recorder's (ReplayingRecorder):
// m_current, m_last and m_total count records.

#include "console/ConsoleMessages.h"
#include "console/recorders/ReplayedRecordCounts.h"
#include "console/recorders/ReplayingRecorder.h"
#include "console/recorders/video/PendingVideoFrame.h"
#include "console/recorders/video/VideoFrameCodec.h"

#include <boost/property_tree/ptree.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace console {

class HalvornLogConfig;
class SonarImageInput;

class HalvornLogger : public ReplayingRecorder {
public:
    static constexpr int32_t kDeviceType = 22;
    static constexpr uint32_t kMaxReplayFiles = 255;
    static constexpr int kVideoCompression = kDefaultVideoCompression;

    HalvornLogger();
    ~HalvornLogger() override;

    void process() override;
    void onMessage(uint32_t node, uint32_t type, int32_t length, const uint8_t* data) override;

    // Reader of the sonar image message (type 32); without it those messages are not recorded.
    void setSonarImageInput(std::shared_ptr<const SonarImageInput> input);
    // Seconds since 1970 for the descriptions' times (tests drive it).
    void setDescriptionClock(std::function<double()> clock);

    // True once a started recording has its writer, until it stops.
    bool writing() const { return m_haveWriters.load(); }

protected:
    uint32_t setRecorderProperty(uint32_t id, uint32_t size, const void* data) override;

private:
    void startRecording(uint16_t node);
    void stopRecording(uint16_t node, bool everyNode = false);
    void writePendingVideoFrame();
    void logRecord(uint32_t type, uint32_t length, const uint8_t* data, void* writer);
    // The new description, to be written (saveOpen) once the lock is released; null when one exists.
    std::shared_ptr<HalvornLogConfig> createRecordingDescriptionLocked(const std::string& dataPath);
    // On the writer's thread: writer `generation` found its file system full
    // and takes no more records.
    void writerStoppedForFullDisk(uint64_t generation);
    // On the worker, in any state: a recording whose writer stopped on a full
    // disk ends as a stop ends it, its files closed and its set finished; a
    // replay it recorded goes on (or stays paused) unrecorded.
    void endRecordingStoppedByFullDisk();
    void onOutputFile(const VQF::SOutputFileInfo& info);
    void leaveRecordingState();

    void openReplay(std::vector<std::string> paths);
    // Closing puts the pace (speed, repeat, pause) back to its start, except
    // for the close that opens the next replay: the pace was put back when the
    // replay was asked for, and what was set since belongs to the new replay.
    enum class Pace { Reset, Keep };
    void closeReplay(Pace pace = Pace::Reset);
    uint32_t replayingState() const;
    void resetPace();
    void advanceReplay();
    void stepOnce();
    bool showRecord(uint32_t index);
    void replayRecord(const VQF::VqfRecord& record, uint32_t index);

    void sendError(int kind, const std::string& text);
    void sendFileList(const VQF::SInputFileListInfo& info);
    void sendFinished(const std::string& descriptionPath, const std::vector<std::string>& paths);

    std::atomic<uint32_t> m_maxFileSizeMiB { 300 };
    PendingVideoFrame m_video;

    // Under m_settingsMutex.
    boost::property_tree::ptree m_settings;
    std::string m_application = "0.0.0.0";
    std::vector<std::string> m_replayRequest;
    bool m_replayRequested = false;
    std::shared_ptr<const SonarImageInput> m_images;
    std::function<double()> m_descriptionClock;

    std::mutex m_writerMutex;
    std::map<uint16_t, void*> m_writers;
    std::atomic<bool> m_haveWriters { false };
    std::atomic<bool> m_logFailing { false };
    std::atomic<bool> m_writerStopped { false };   // the writer stopped for a full disk
    // Writers are numbered as they are made: the one in the table (0: none)
    // and one that stopped on a full disk (0: none), so that a report from a
    // writer already closed never ends the recording that followed it.
    std::atomic<uint64_t> m_writersMade { 0 };
    std::atomic<uint64_t> m_activeWriter { 0 };
    std::atomic<uint64_t> m_fullDiskWriter { 0 };
    std::atomic<bool> m_unsupportedNoted { false };

    std::mutex m_descriptionMutex;
    std::shared_ptr<HalvornLogConfig> m_description;

    // Replay: the reader handle and the step time are the worker's alone.
    void* m_reader = nullptr;
    // What the open replay sent out, written to the log when it reaches the
    // end of the set or closes; the set is fully indexed once m_indexed is set.
    ReplayedRecordCounts m_replayed;
    std::atomic<bool> m_indexed { false };
    void reportReplayed();
};

} // namespace console
