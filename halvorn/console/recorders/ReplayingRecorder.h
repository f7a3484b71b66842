#pragma once
// What the two recorders share: the data folder, the recording node, the
// state number, and the replay's position, pace and settings with the
// properties that set and read them, the timed step and the file-index
// report. Each recorder adds its own writer and reader.
//
// Threads: properties on the console thread; the replay on the back-end
// worker. m_settingsMutex guards the data folder (and what a recorder adds
// under it); every other member here is an atomic value or the worker's own.
// No lock of this class is held while a message is sent.

#include "console/MonotonicTime.h"
#include "console/RecorderDevice.h"
#include "console/recorders/RecorderMessages.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace console {

class ReplayingRecorder : public RecorderDevice {
public:
    // When a replay step is due: once the milliseconds since the last step
    // reach the step interval divided by the speed, or only once they exceed it.
    enum class StepRule { AtInterval, AfterInterval };

    ReplayingRecorder(uint32_t node, int32_t deviceType, StepRule rule);

    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;

    uint32_t state() const { return m_state.load(); }
    std::optional<std::chrono::milliseconds> replayStepIn() const override;

protected:
    // The properties whose handling differs between the recorders: recording
    // start and stop, the replay list, seeking a record, pausing and id 12.
    virtual uint32_t setRecorderProperty(uint32_t id, uint32_t size, const void* data) = 0;
    // Read-back of ids this class does not answer.
    virtual uint32_t getRecorderProperty(uint32_t id, uint32_t size, void* output);

    // True, and the step time moved to now, when the replay's next step is due.
    bool replayStepDue();
    // Position and step time back to their start after a replay closes.
    void resetReplayPosition();
    void sendFileIndex(unsigned index);

    std::atomic<uint32_t> m_state { recorder::Idle };
    std::atomic<uint16_t> m_recordNode { recorder::kNoRecordNode };

    std::mutex m_settingsMutex;
    std::string m_folder;

    std::atomic<bool> m_replayOpen { false };
    std::atomic<uint32_t> m_current { 0 };   // frame or record shown next
    std::atomic<uint32_t> m_last { 0 };
    std::atomic<uint32_t> m_total { 0 };
    std::atomic<uint32_t> m_fileCount { 0 };
    std::atomic<uint32_t> m_seekIndex { 0 };
    std::atomic<uint32_t> m_stepMs { 100 };
    std::atomic<double> m_speed { 1.0 };
    std::atomic<bool> m_repeat { false };
    std::atomic<bool> m_paused { false };
    MonotonicTime m_lastStep;

private:
    const StepRule m_stepRule;
};

} // namespace console
