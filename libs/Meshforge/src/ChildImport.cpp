#include "ChildImport.h"

#include "StepImport.h"

#include <OSD.hxx>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace meshforge {
namespace {

// The child's reports, each [kind][32-bit length, little-endian][bytes]: any
// number of texts and progress values, then the result, then on success the
// index list and the vertex values.
enum Report : uint8_t { kText = 'T', kProgress = 'P', kResult = 'R', kIndices = 'I', kValues = 'V' };
constexpr std::size_t kHeaderSize = 5;
constexpr std::size_t kMaxText = 512;
// The lists of a model whose counts and offsets fit the file's signed 32-bit fields.
constexpr std::size_t kMaxListBytes = INT32_MAX;
constexpr std::size_t kReadChunk = 1 << 20;

// ---- in the child ----

int g_reportFd = -1;   // set in the child only, which has one thread

void writeAll(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(g_reportFd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(1);   // the caller stopped listening
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void report(Report kind, const void* data, std::size_t size)
{
    uint8_t header[kHeaderSize] = {kind};
    for (int i = 0; i < 4; ++i)
        header[1 + i] = static_cast<uint8_t>(size >> (8 * i));
    writeAll(header, sizeof header);
    writeAll(data, size);
}

void reportText(const char* text) { report(kText, text, std::strlen(text)); }
void reportProgress(float percent) { report(kProgress, &percent, sizeof percent); }

// The toolkit ends the process with exit() on a fault it finds no handler
// for. In the child that must not run the caller's exit handlers and static
// destructors (they belong to the caller's process, which goes on): the
// handler registered last runs first and ends the child at once.
void endChildNow() { ::_exit(3); }

[[noreturn]] void runChild(const char* path, double deflection, Clock::time_point start, int reportFd)
{
    std::atexit(&endChildNow);
    g_reportFd = reportFd;
    std::signal(SIGPIPE, SIG_IGN);
    // A fault in the translator becomes one of its exceptions, which the
    // import reports as a failure; the signals that ask a process to stop
    // keep their ordinary meaning.
    OSD::SetSignal(Standard_False);
    for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(stop, SIG_DFL);
    ModelLists lists;
    int32_t result = -2;
    try {
        result = importStep(path, deflection, weldPart, ImportOutput(&reportText, &reportProgress), start, lists);
    }
    catch (...) {
        result = -2;
    }
    report(kResult, &result, sizeof result);
    if (result == 0) {
        report(kIndices, lists.indices.data(), lists.indices.size() * sizeof(uint32_t));
        report(kValues, lists.values.data(), lists.values.size() * sizeof(float));
    }
    // What the toolkit printed reaches the caller's output before the child goes.
    std::fflush(nullptr);
    ::_exit(0);
}

// ---- in the caller ----

// False at the end of the stream or on a read error.
bool readAll(int fd, void* data, std::size_t size)
{
    auto* bytes = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A list read as it arrives, so that a length the bytes do not back
// allocates nothing beyond them.
template <typename T>
bool readList(int fd, std::size_t bytes, std::vector<T>& list)
{
    if (bytes % sizeof(T) != 0 || bytes > kMaxListBytes)
        return false;
    list.clear();
    std::size_t have = 0;
    while (have < bytes) {
        const std::size_t take = std::min(kReadChunk, bytes - have);
        list.resize((have + take) / sizeof(T));
        if (!readAll(fd, reinterpret_cast<uint8_t*>(list.data()) + have, take))
            return false;
        have += take;
    }
    return true;
}

class ChildReports {
public:
    ChildReports(int fd, const ImportOutput& output) : m_fd(fd), m_output(output) {}

    // Relays texts and progress until the stream ends; true when it carried
    // a complete result (and, for 0, both lists).
    bool read(int32_t& result, ModelLists& lists)
    {
        bool haveResult = false, haveIndices = false, haveValues = false;
        uint8_t header[kHeaderSize];
        while (readAll(m_fd, header, sizeof header)) {
            const std::size_t size = static_cast<std::size_t>(header[1]) | (static_cast<std::size_t>(header[2]) << 8) |
                                     (static_cast<std::size_t>(header[3]) << 16) |
                                     (static_cast<std::size_t>(header[4]) << 24);
            switch (header[0]) {
            case kText: {
                char text[kMaxText + 1];
                if (haveResult || size > kMaxText || !readAll(m_fd, text, size))
                    return false;
                text[size] = '\0';
                m_output.say("%s", text);
                break;
            }
            case kProgress: {
                float percent = 0;
                if (haveResult || size != sizeof percent || !readAll(m_fd, &percent, sizeof percent))
                    return false;
                m_output.progress(percent);
                break;
            }
            case kResult:
                if (haveResult || size != sizeof result || !readAll(m_fd, &result, sizeof result))
                    return false;
                haveResult = true;
                break;
            case kIndices:
                if (!haveResult || result != 0 || haveIndices || !readList(m_fd, size, lists.indices))
                    return false;
                haveIndices = true;
                break;
            case kValues:
                if (!haveIndices || haveValues || size % (kValuesPerVertex * sizeof(float)) != 0 ||
                    !readList(m_fd, size, lists.values))
                    return false;
                haveValues = true;
                break;
            default:
                return false;
            }
        }
        if (!haveResult || (result != 0 && result != -1 && result != -2))
            return false;
        return result != 0 || (haveIndices && haveValues);
    }

private:
    int m_fd;
    const ImportOutput& m_output;
};

void reap(pid_t child)
{
    // A host that ignores SIGCHLD has its children reaped for it: ECHILD.
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

int importStepInChild(const char* path, double deflection, const ImportOutput& output, Clock::time_point start,
                      ModelLists& lists)
{
    lists = ModelLists();
    // The child gets copies of the caller's stream buffers: empty ones, so
    // that nothing the caller wrote is written twice.
    std::fflush(nullptr);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        output.say("STEP import failed for %s\n", path);
        return -2;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        runChild(path, deflection, start, fds[1]);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        output.say("STEP import failed for %s\n", path);
        return -2;
    }
    int32_t result = -2;
    // The result counts only when the child sent all of it: whatever its exit
    // status, a child that faulted before the end left its reports short.
    const bool complete = ChildReports(fds[0], output).read(result, lists);
    ::close(fds[0]);
    reap(child);
    if (!complete) {
        lists = ModelLists();
        output.say("STEP import failed for %s\n", path);
        return -2;
    }
    if (result != 0)
        lists = ModelLists();
    return result;
}

} // namespace meshforge
