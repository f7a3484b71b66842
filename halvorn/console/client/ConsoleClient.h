#pragma once
// A console client of the back end: starts it, listens on the status node
// and on every sonar's node as the sonar appears, brings the sonars online
// when asked to, and writes one line per received message to its sink.
// It can have a recorder record everything into a folder while it runs, or
// replay a recorded file, whose messages it then prints like live ones. A
// log-set recording that the recorder stopped on a full disk starts again in
// the same folder once there is room.

#include "client/MessageLine.h"

#include "console/IClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace consoleclient {

// Where the lines go; called from the back end's threads, one line at a time.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void writeLine(const std::string& line) = 0;
};

enum class RecordingFormat { Ecd, LogSet };

struct ClientOptions {
    uint32_t runState = 2;           // the back end's standard run
    bool bringOnline = true;         // ask every sonar that appears to ping
    int performanceLevel = -1;       // 0..3 sent to each sonar; -1 leaves its own
    std::string recordFolder;        // record every node's messages into this folder; empty: no recording
    RecordingFormat recordingFormat = RecordingFormat::Ecd;
    std::string replayFile;          // an .ecd file, or a log set's .cfg or .dat file; empty: no replay
};

// What a run amounted to, for its closing line.
struct RunSummary {
    uint64_t images = 0;            // sonar images printed, live and replayed
    int worstLostLinePercent = 0;   // the highest lost-line share a sonar reported
    uint64_t recorded = 0;          // sonar images the recorder wrote, over every recording of the run
};

// "summary: images=51 lost-lines=0% recorded=51 duration=5.0s"
std::string summaryLine(const RunSummary& summary, std::chrono::duration<double> duration);

class ConsoleClient {
public:
    ConsoleClient(LineSink& sink, ClientOptions options);
    ~ConsoleClient();
    ConsoleClient(const ConsoleClient&) = delete;
    ConsoleClient& operator=(const ConsoleClient&) = delete;

    // Installs the device kinds, registers on the status node, starts the back
    // end, and starts the recording or the replay the options ask for. False
    // when any of that is refused; failure() says why.
    bool start();
    // Replays an .ecd file, or a log set given by its .cfg or .dat file (start()
    // does so for the options' file). False when refused; failure() says why.
    bool startReplay(const std::string& path);
    // Registers on the nodes of sonars that appeared since; waits at most `timeout` for one.
    void serviceNewNodes(std::chrono::milliseconds timeout);
    // After a recording stopped on a full disk: looks for room at most once
    // a second, and records again in the same folder once there is enough.
    void serviceRecording();
    // Free bytes a stopped recording waits for before it starts again.
    static constexpr uint64_t kRoomToRecordAgain = uint64_t(4) << 20;
    // Ends the recording and waits at most `timeout` for its files to be
    // closed; true when they were (or nothing was recorded).
    bool finishRecording(std::chrono::milliseconds timeout);
    // True once every record of the replayed file has been replayed; waits at most `timeout`.
    bool waitForReplayEnd(std::chrono::milliseconds timeout);
    // Ends a recording and a replay, stops the back end, waits for its worker to end and unregisters.
    void stop();

    std::set<uint16_t> listenedNodes() const;

    // The first thing that went wrong: a refused request, a file that cannot be
    // replayed, a recorder's error while recording, a sonar network that could
    // not start. Empty while all is well.
    std::string failure() const;
    // True once the run cannot go on: any failure but a recorder's report
    // while recording, which the recording survives.
    bool mustEnd() const;
    RunSummary summary() const;

private:
    void fail(const std::string& reason, bool fatal = true);
    void failLocked(const std::string& reason, bool fatal);   // m_mutex held
    bool listen(uint16_t node);
    bool startRecording();
    bool recordingClosed() const;
    void onMessage(int32_t node, int32_t type, int32_t length, const uint8_t* data);
    void noteRecorderReport(int32_t node, int32_t type, int32_t length, const uint8_t* data);
    ImageCount countImage(int32_t node, double pingTime);

    LineSink& m_sink;
    const ClientOptions m_options;
    bool m_started = false;     // the caller's thread only
    std::atomic<bool> m_recording { false };   // set by the caller's thread, read by the back end's

    mutable std::mutex m_mutex;   // everything below
    std::condition_variable m_changed;
    std::vector<uint16_t> m_appeared;
    std::map<uint16_t, console::IClient*> m_clients;
    struct ImageClock {
        uint64_t count = 0;
        std::deque<double> recentPingTimes;   // the last few, oldest first
    };
    std::map<int32_t, ImageClock> m_imageClocks;
    bool m_filesFinished = false;     // the log-set recorder closed its set
    bool m_waitingForRoom = false;    // the recorder stopped on a full disk
    std::chrono::steady_clock::time_point m_nextRoomCheck {};
    uint64_t m_recordedBefore = 0;    // images of the run's earlier recordings
    std::string m_replayPath;         // empty: no replay
    uint32_t m_replayTotal = 0;       // records or frames in the replayed file, once indexed
    bool m_replayLoaded = false;
    int64_t m_lastReplayed = -1;      // the index of the last record or frame replayed
    std::string m_failure;
    bool m_mustEnd = false;
    RunSummary m_summary;
};

} // namespace consoleclient
