// halvorn-console: runs the back end and prints every message it publishes,
// one line each.
//
//   halvorn-console [--seconds N] [--performance-level 0..3] [--listen-only]
//                   [--record FOLDER [--record-format ecd|log-set] | --replay FILE]
//
// --seconds 0 (the default) runs until interrupted. --listen-only leaves the
// sonars as they are instead of asking them to ping. --record has the .ecd
// recorder (or the log-set recorder) record every node's messages into
// FOLDER while the client runs. --replay replays an .ecd file, or a log set
// given by its .cfg or .dat file, and ends once every record was replayed
// (or when the seconds are up).

#include "client/ConsoleClient.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

std::atomic<bool> g_stop { false };

void onSignal(int) { g_stop = true; }

class StdoutSink : public consoleclient::LineSink {
public:
    void writeLine(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

private:
    std::mutex m_mutex;
};

int usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--seconds N] [--performance-level 0..3] [--listen-only]\n"
                 "       [--record FOLDER [--record-format ecd|log-set] | --replay FILE]\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long seconds = 0;
    consoleclient::ClientOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (arg == "--seconds" && hasValue) {
            seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds < 0)
                return usage(argv[0]);
        } else if (arg == "--performance-level" && hasValue) {
            options.performanceLevel = static_cast<int>(std::strtol(argv[++i], &end, 10));
            if (*end != '\0' || options.performanceLevel < 0 || options.performanceLevel > 3)
                return usage(argv[0]);
        } else if (arg == "--listen-only") {
            options.bringOnline = false;
        } else if (arg == "--record" && hasValue) {
            options.recordFolder = argv[++i];
        } else if (arg == "--record-format" && hasValue) {
            const std::string format = argv[++i];
            if (format == "ecd")
                options.recordingFormat = consoleclient::RecordingFormat::Ecd;
            else if (format == "log-set")
                options.recordingFormat = consoleclient::RecordingFormat::LogSet;
            else
                return usage(argv[0]);
        } else if (arg == "--replay" && hasValue) {
            options.replayFile = argv[++i];
        } else {
            return usage(argv[0]);
        }
    }
    if (!options.recordFolder.empty() && !options.replayFile.empty())
        return usage(argv[0]);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    StdoutSink sink;
    consoleclient::ConsoleClient client(sink, options);
    if (!client.start()) {
        std::fprintf(stderr, "the back end did not accept the console client or its request\n");
        return 1;
    }
    const bool replaying = !options.replayFile.empty();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!g_stop && (seconds == 0 || std::chrono::steady_clock::now() < deadline)) {
        client.serviceNewNodes(std::chrono::milliseconds(100));
        if (replaying && client.waitForReplayEnd(std::chrono::milliseconds(0)))
            break;
    }
    const bool closed = client.finishRecording(std::chrono::seconds(10));
    client.stop();
    return closed ? 0 : 1;
}
