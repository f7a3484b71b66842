/*
 * Answers the properties both recorders share and times the replay's steps. A setter only stores a
 * value or a requested state, leaving the work to the worker; ids that differ go to the derived
 * recorder. replayStepDue decides whether a step happens now and restarts the interval, while
 * replayStepIn only estimates the wait and changes nothing.
 */
#include "console/recorders/ReplayingRecorder.h"

#include "console/recorders/PropertyValues.h"
#include "console/recorders/RecorderFolders.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace console {

using namespace recorder;

ReplayingRecorder::ReplayingRecorder(uint32_t node, int32_t deviceType, StepRule rule)
    : RecorderDevice(node, deviceType), m_folder(defaultRecordingFolder()), m_lastStep(monotonicNow()),
      m_stepRule(rule)
{
}

uint32_t ReplayingRecorder::setProperty(uint32_t id, uint32_t size, const void* data)
{
    switch (id) {
    case DataFolder: {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        m_folder = textOf(size, data);
        return 0;
    }
    case SeekFile: {
        uint32_t index = 0;
        if (!readValue(size, data, index))
            return kWrongSize;
        // With no files counted, every index is refused, including 0.
        if (index >= m_fileCount.load())
            return kIndexOutOfRange;
        // The index is stored before the state, so a worker that sees SeekToFile already finds the
        // index meant for it.
        m_seekIndex = index;
        m_state = SeekToFile;
        return 0;
    }
    case Speed: {
        double speed = 0.0;
        if (!readValue(size, data, speed))
            return kWrongSize;
        // Zero is accepted and holds the replay, since no step is due at that speed. NaN and
        // infinity must not reach the interval division.
        if (!std::isfinite(speed) || speed < 0.0)
            return kIndexOutOfRange;
        m_speed = speed;
        return 0;
    }
    case Repeat: {
        uint8_t repeat = 0;
        if (!readValue(size, data, repeat))
            return kWrongSize;
        m_repeat = repeat != 0;
        return 0;
    }
    case CloseReplay:
        // During a plain recording the request is dropped, though still answered with 0, because
        // it would overwrite the Recording state.
        if (m_state.load() != Recording)
            m_state = CloseRequested;
        return 0;
    case VideoFrame:
    case StartRecording:
    case StopRecording:
    case ReplayFiles:
    case SeekRecord:
    case Paused:
    case MaxFileSizeOrApplication:
        return setRecorderProperty(id, size, data);
    default:
        return 0;
    }
}

uint32_t ReplayingRecorder::getProperty(uint32_t id, uint32_t size, void* output)
{
    switch (id) {
    case SeekRecord:
        return writeValue(size, output, m_current.load());
    case Paused:
        return writeValue(size, output, uint8_t(m_paused.load() ? 1 : 0));
    case Speed:
        return writeValue(size, output, m_speed.load());
    case Repeat:
        return writeValue(size, output, uint8_t(m_repeat.load() ? 1 : 0));
    case CloseReplay:
        if (size != 1)
            return 0;
        return writeValue(size, output, uint8_t(m_replayOpen.load() ? 0 : 1));
    case DataFolder:
    case StartRecording:
    case StopRecording:
    case ReplayFiles:
        return 0;
    default:
        return getRecorderProperty(id, size, output);
    }
}

uint32_t ReplayingRecorder::getRecorderProperty(uint32_t, uint32_t, void*) { return kUnknownId; }

bool ReplayingRecorder::replayStepDue()
{
    const double speed = m_speed.load();
    if (speed <= 0.0)
        return false;
    const auto now = monotonicNow();
    if (m_stepRule == StepRule::AtInterval) {
        // At 100 ms and speed 3 the wait is 33 ms, and a step is due as soon as 33.0 ms have
        // passed.
        const double waitMs = std::floor(m_stepMs.load() / speed);
        const double elapsedMs = std::chrono::duration<double, std::milli>(now - m_lastStep).count();
        if (elapsedMs < waitMs)
            return false;
    } else {
        // A tiny speed makes a wait beyond any count of milliseconds: it holds.
        const double wait = m_stepMs.load() / speed;
        // The limit keeps the cast within the integer's range. At 100 ms and speed 3 the wait is
        // again 33, but elapsed time is cut to whole milliseconds and must exceed it, so the step
        // comes at 34.
        const int64_t waitMs = wait < 9.0e15 ? static_cast<int64_t>(wait) : std::numeric_limits<int64_t>::max();
        const auto elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastStep).count();
        if (elapsedMs <= waitMs)
            return false;
    }
    // Counting restarts from now, not from when the step fell due, so a late pass is not followed
    // by a burst of catch-up steps. A call that returns false leaves the time alone.
    m_lastStep = now;
    return true;
}

std::optional<std::chrono::milliseconds> ReplayingRecorder::replayStepIn() const
{
    const uint32_t state = m_state.load();
    if (!m_replayOpen.load() || (state != recorder::Replaying && state != recorder::ReplayingAndRecording))
        return std::nullopt;
    const double speed = m_speed.load();
    if (speed <= 0.0)
        return std::nullopt;
    // A wait of minutes is left to the worker's own passes.
    const double waitMs = m_stepMs.load() / speed;
    // Also catches a quotient that overflowed to infinity at a tiny speed, before it could reach
    // the integer cast below.
    if (!(waitMs < 60000.0))
        return std::nullopt;
    const double elapsedMs = std::chrono::duration<double, std::milli>(monotonicNow() - m_lastStep).count();
    // One millisecond more, so that a step that must pass its interval has passed it.
    const double leftMs = std::max(0.0, waitMs - elapsedMs) + 1.0;
    // With 100 ms at speed 1 and 40.2 ms elapsed, 59.8 ms remain; the added millisecond makes
    // 60.8, rounded up to 61.
    return std::chrono::milliseconds(static_cast<int64_t>(std::ceil(leftMs)));
}

void ReplayingRecorder::resetReplayPosition()
{
    m_current = 0;
    m_last = 0;
    m_total = 0;
    // A zero file count makes SeekFile refuse every index until a count is set again. Speed,
    // repeat and pause are not touched here.
    m_fileCount = 0;
    m_seekIndex = 0;
    m_lastStep = monotonicNow();
}

void ReplayingRecorder::sendFileIndex(unsigned index)
{
    ReplayFileIndexMessage message;
    message.fileIndex = index;
    sendMessage(*this, message.header, MsgReplayFileIndex, sizeof message, reinterpret_cast<const uint8_t*>(&message));
}

} // namespace console
