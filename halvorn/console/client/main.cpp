// halvorn-console: runs the back end and prints every message it publishes,
// one line each; see usageText() for the options and the exit status.

#include "client/ConsoleClient.h"
#include "client/OpenRecordings.h"
#include "client/ProgramOptions.h"

#include <logger/Log.h>
#include <logger/Logger.h>

#include <boost/log/utility/setup/common_attributes.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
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

// Standard output carries the message lines only: the back end's log goes to
// the file asked for, or else its warnings and errors go to standard error.
// False when the log file cannot be written.
bool routeTheLog(const std::string& logFile)
{
    if (logFile.empty()) {
        logger::Logger::init();
        return true;
    }
    if (!std::ofstream(logFile, std::ios::out | std::ios::app))
        return false;
    boost::log::add_common_attributes();
    for (const char* channel : { "SYSLF", "DATALF" })
        logger::addFileSink(logFile, channel, logger::severity_level::info);
    return true;
}

int failed(const std::string& reason)
{
    std::fprintf(stderr, "halvorn-console: %s\n", reason.c_str());
    return consoleclient::kExitFailure;
}

} // namespace

int main(int argc, char** argv)
{
    consoleclient::ProgramOptions program;
    try {
        program = consoleclient::parseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "halvorn-console: %s (see --help)\n", e.what());
        return consoleclient::kExitUsage;
    }
    if (program.help) {
        std::fputs(consoleclient::usageText().c_str(), stdout);
        return 0;
    }
    if (!routeTheLog(program.logFile))
        return failed("cannot write the log file " + program.logFile);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    StdoutSink sink;
    // A recording the previous run left open (it was killed, or the power
    // went) is told of once, here; its files stay as they were left.
    consoleclient::OpenRecordings journal(consoleclient::OpenRecordings::defaultPath());
    for (const std::string& folder : consoleclient::foldersOf(journal.takeLeftOpen())) {
        SYS_LOG(warning) << "Interrupted recording kept in " << folder;
        sink.writeLine("interrupted recording kept in " + folder);
    }
    // Entered before the recording's first byte, taken out once its files are closed.
    const std::string journalEntry = program.client.recordFolder.empty()
                                         ? std::string()
                                         : consoleclient::OpenRecordings::folderEntry(program.client.recordFolder);
    if (!journalEntry.empty())
        journal.opened(journalEntry);

    consoleclient::ConsoleClient client(sink, program.client);
    const auto closeRecording = [&] {
        if (client.finishRecording(std::chrono::seconds(10)) && !journalEntry.empty())
            journal.closed(journalEntry);
    };
    const auto started = std::chrono::steady_clock::now();
    const auto summarise = [&] {
        sink.writeLine(consoleclient::summaryLine(client.summary(), std::chrono::steady_clock::now() - started));
    };
    if (!client.start()) {
        const std::string reason = client.failure();
        closeRecording();
        client.stop();
        summarise();
        return failed(reason);
    }
    const bool replaying = !program.client.replayFile.empty();
    const auto deadline = started + program.seconds;
    while (!g_stop && (program.seconds.count() == 0 || std::chrono::steady_clock::now() < deadline)) {
        client.serviceNewNodes(std::chrono::milliseconds(100));
        client.serviceRecording();
        if (client.mustEnd())
            break;
        if (replaying && client.waitForReplayEnd(std::chrono::milliseconds(0)))
            break;
    }
    closeRecording();
    client.stop();
    summarise();
    const std::string reason = client.failure();
    return reason.empty() ? 0 : failed(reason);
}
