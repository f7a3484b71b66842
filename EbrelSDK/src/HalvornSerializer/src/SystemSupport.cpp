/*
 * Supplies the clock and the disk space figures from the operating system.
 */
#include "DiskSpace.h"
#include "WriterClock.h"

#include <sys/statvfs.h>

#include <chrono>

namespace VQF {
namespace {

class SystemWriterClock : public WriterClock {
public:
    int64_t nowTicks() const override
    {
        using namespace std::chrono;
        // Counts in units of 100 ns, so one second is 10,000,000 ticks.
        return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    }
    std::tm localCalendar(int64_t seconds) const override
    {
        std::time_t t = static_cast<std::time_t>(seconds);
        std::tm out{};
        localtime_r(&t, &out);
        return out;
    }
};

} // namespace

std::shared_ptr<WriterClock> systemWriterClock() { return std::make_shared<SystemWriterClock>(); }

bool queryDiskSpace(const std::string& folder, DiskSpace& out)
{
    struct statvfs st {};
    if (statvfs(folder.c_str(), &st) != 0)
        return false;
    // f_bavail is what unprivileged users may still take, in units of f_frsize: 1000 blocks of
    // 4096 bytes give 4,096,000.
    out.available = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    out.capacity = static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
    return true;
}

} // namespace VQF
