// A writer process for the kill and full-disk tests: logs sample records of
// every kind and, after each flush, tells its parent on standard output how
// many records are on disk. Usage:
//   vqf_writer_child <folder> <records per flush> [largest file in bytes]
// With a largest file, the process may write no more than that (as on a full
// disk); once the writer reports an error it sends kErrorMark, the length and
// the text of the error, and ends normally, closing the writer.
#include "TestSupport.h"

#include "VqfWriter.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr uint32_t kErrorMark = 0xFFFFFFFFu;

bool logSample(VQF::VqfWriter& writer, uint32_t i)
{
    switch (i % 4) {
    case 0: return writer.LogImage(vqftest::sampleImage(i, uint16_t(i % 8 == 0 ? 0 : 1), 64, 32));
    case 1: return writer.LogV4Reply(vqftest::sampleV4(i));
    case 2: return writer.LogVideo(vqftest::sampleVideo(i));
    default: return writer.LogStatus(vqftest::sampleStatus(i));
    }
}

int g_reports = STDOUT_FILENO;

bool sendAll(const void* data, size_t n) { return write(g_reports, data, n) == static_cast<ssize_t>(n); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    // The reports keep the standard output's pipe to themselves; diagnostics
    // printed there by the library go to standard error.
    g_reports = dup(STDOUT_FILENO);
    if (g_reports < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 4;
    if (argc == 4) {
        // A write past the limit then fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t largest = static_cast<rlim_t>(std::strtoull(argv[3], nullptr, 10));
        const rlimit limit{largest, largest};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 3;
    }
    std::mutex errorLock;
    std::string firstError;
    std::atomic<bool> failed{false};
    const auto onError = [&](VQF::ErrorType, const char* text) {
        std::lock_guard<std::mutex> lock(errorLock);
        if (!failed.exchange(true))
            firstError = text ? text : "";
    };
    const char* current = nullptr;
    VQF::VqfWriter writer(argv[1], nullptr, onError, 1000, &current);
    uint32_t perFlush = static_cast<uint32_t>(std::atoi(argv[2]));
    for (uint32_t i = 0;; ++i) {
        while (!logSample(writer, i) && !failed)
            writer.flush();   // pool full: let the writer catch up
        if ((i + 1) % perFlush == 0 || failed) {
            writer.flush();
            if (failed) {
                std::lock_guard<std::mutex> lock(errorLock);
                const uint32_t length = static_cast<uint32_t>(firstError.size());
                if (!sendAll(&kErrorMark, sizeof kErrorMark) || !sendAll(&length, sizeof length) ||
                    !sendAll(firstError.data(), length))
                    return 1;
                return 0;
            }
            const uint32_t done = i + 1;
            if (!sendAll(&done, sizeof done))
                return 1;
        }
    }
}
