// Node messages through the .V4LOG logger into a folder, beside `dd` of the
// same bytes into the same folder: messages per second, MB/s and the ratio.
// The free-space query is the real one (statvfs), asked at most once a
// second by the logger.
//
//   nav_logger_bench FOLDER [messages] [message bytes] [rounds]

#include "logging/V4Logger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class NoSettings : public navlog::LoggerSettingsStore {
public:
    explicit NoSettings(std::string folder) : m_folder(std::move(folder)) {}
    void load(navlog::LoggerSettings& s) override { s.logPath = m_folder; }
    void save(const navlog::LoggerSettings&) override {}
    std::optional<std::string> exportSections(const std::vector<std::string>&) override { return std::string("REGEDIT4\r\n"); }

private:
    std::string m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: nav_logger_bench FOLDER [messages] [message bytes] [rounds]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const size_t messages = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 500000;
    const size_t size = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 500;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    std::vector<uint8_t> msg(size, 0x5A);
    msg[0] = uint8_t(size);
    msg[1] = uint8_t(size >> 8);
    msg[10] = 20;
    msg[12] = 2;

    // The reference's input: the same bytes, written once and then read from the page cache.
    const std::string source = folder + "/dd-source.bin";
    {
        std::ofstream out(source, std::ios::binary);
        for (size_t i = 0; i < messages; ++i)
            out.write(reinterpret_cast<const char*>(msg.data()), std::streamsize(msg.size()));
    }
    const double mb = double(messages) * double(size) / 1e6;
    std::printf("%zu messages of %zu bytes (%.0f MB), %d rounds, into %s\n", messages, size, mb, rounds, folder.c_str());
    double bestLogged = 1e9, bestCopied = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // Which goes first alternates, so that neither always meets the
        // other's dirty pages being written back.
        double logged = 0, copied = 0;
        auto runLogger = [&] {
            NoSettings settings(folder);
            navlog::V4Logger logger(&settings);
            logger.loaded();
            logger.setFileName("bench.V4LOG");
            const auto start = Clock::now();
            logger.startLogging();
            for (size_t i = 0; i < messages; ++i)
                logger.writeRecord(msg.data(), msg.size());
            logger.stopLogging();
            logged = std::chrono::duration<double>(Clock::now() - start).count();
            if (logger.isLogging() || logger.recordCount() != messages)
                std::fprintf(stderr, "logger stopped early\n");
        };
        auto runDd = [&] {
            const std::string command = "dd if=" + source + " of=" + folder + "/dd-target.bin bs=64K status=none";
            const auto start = Clock::now();
            if (std::system(command.c_str()) != 0)
                std::exit(3);
            copied = std::chrono::duration<double>(Clock::now() - start).count();
        };
        if (round % 2 == 0) {
            runLogger();
            runDd();
        } else {
            runDd();
            runLogger();
        }
        std::printf("round %d: logger %.0f messages/s %.1f MB/s | dd %.1f MB/s | ratio %.2f\n", round + 1,
                    double(messages) / logged, mb / logged, mb / copied, copied / logged);
        std::fflush(stdout);
        bestLogged = std::min(bestLogged, logged);
        bestCopied = std::min(bestCopied, copied);
        unlink((folder + "/bench.V4LOG").c_str());
        unlink((folder + "/dd-target.bin").c_str());
    }
    unlink(source.c_str());
    std::printf("best of %d rounds: logger %.0f messages/s %.1f MB/s | dd %.1f MB/s | ratio %.2f (goal >= 0.7)\n",
                rounds, double(messages) / bestLogged, mb / bestLogged, mb / bestCopied, bestCopied / bestLogged);
    return 0;
}
