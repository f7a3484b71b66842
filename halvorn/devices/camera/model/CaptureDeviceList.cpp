/*
 * Each listing or lookup probes the video nodes afresh: a node is opened, asked for its
 * capabilities and closed again before the next one, so no result is cached between calls. Both
 * public calls run the same enumeration, one collecting the names, the other taking the first
 * match in node order. KernelV4l2Io puts the real directory scan and system calls behind the seam.
 */
#include "devices/camera/model/CaptureDeviceList.h"

#include "devices/camera/model/TestPatternSource.h"

#include <linux/videodev2.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace gui {

namespace {

class KernelV4l2Io : public V4l2Io {
public:
    std::vector<int> nodeNumbers() const override
    {
        std::vector<int> numbers;
        if (DIR* dev = opendir("/dev")) {
            while (const dirent* entry = readdir(dev)) {
                const char* name = entry->d_name;
                // A bare "video" has to be skipped here: strtol would find no digits, stop at the
                // terminator and return 0, which would list a node 0 nobody saw.
                if (std::strncmp(name, "video", 5) != 0 || name[5] == '\0')
                    continue;
                char* end = nullptr;
                const long n = std::strtol(name + 5, &end, 10);
                // The whole remainder must be a number: "video12" gives 12, while "video1a" leaves
                // end on the "a" and is dropped.
                if (end && *end == '\0' && n >= 0 && n < 4096)
                    numbers.push_back(static_cast<int>(n));
            }
            closedir(dev);
        }
        // readdir promises no order; sorting by number puts 2 before 10 and makes the first match
        // of a name the lowest node.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
    int open(int nodeNumber) override
    {
        const std::string path = "/dev/video" + std::to_string(nodeNumber);
        return ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    int ioctl(int fd, unsigned long request, void* argument) override
    {
        int result = 0;
        // A signal can interrupt the call before it has done its work, so EINTR is retried; any
        // other failure returns with errno intact.
        do {
            result = ::ioctl(fd, request, argument);
        } while (result == -1 && errno == EINTR);
        return result;
    }
    void close(int fd) override { ::close(fd); }
};

} // namespace

std::shared_ptr<V4l2Io> V4l2Io::kernel() { return std::make_shared<KernelV4l2Io>(); }

CaptureDeviceList::CaptureDeviceList(std::shared_ptr<V4l2Io> io, bool offersTestPattern)
    : m_io(std::move(io)), m_offersTestPattern(offersTestPattern)
{
}

const CaptureDeviceList& CaptureDeviceList::system()
{
    static const CaptureDeviceList list(V4l2Io::kernel(), true);
    return list;
}

std::vector<CaptureDeviceList::Entry> CaptureDeviceList::enumerate(bool& allNamed) const
{
    allNamed = true;
    std::vector<Entry> entries;
    if (!m_io)
        return entries;
    for (int n : m_io->nodeNumbers()) {
        const int fd = m_io->open(n);
        // A node that cannot be opened or queried is left out without clearing allNamed, which
        // reports only an empty card name.
        if (fd < 0)
            continue;
        v4l2_capability caps {};
        const bool queried = m_io->ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
        // Closed before the result is looked at, so that no skip below leaks the descriptor.
        m_io->close(fd);
        if (!queried)
            continue;
        // A node of a device with several functions says what it does itself.
        const std::uint32_t nodeCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        if (!(nodeCaps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)))
            continue;
        // The card name need not be terminated within its field.
        const auto* card = reinterpret_cast<const char*>(caps.card);
        std::string name(card, strnlen(card, sizeof caps.card));
        if (name.empty()) {
            allNamed = false;
            continue;
        }
        entries.push_back({n, std::move(name)});
    }
    return entries;
}

bool CaptureDeviceList::listVideoInputDevices(std::vector<std::string>& names) const
{
    // The names are appended; what the caller's vector already holds stays in front.
    bool allNamed = true;
    for (Entry& entry : enumerate(allNamed))
        names.push_back(std::move(entry.name));
    // Asked for at each listing: the environment is the program's switch.
    if (m_offersTestPattern && TestPatternSource::requested())
        names.push_back(TestPatternSource::kName);
    return allNamed;
}

int CaptureDeviceList::findVideoInputDevice(const std::string& name) const
{
    bool allNamed = true;
    for (const Entry& entry : enumerate(allNamed))
        if (entry.name == name)
            return entry.index;
    return -1;
}

} // namespace gui
