#pragma once
// The system's video capture devices by name: the /dev/videoN nodes that
// capture video, named by their card name. findVideoInputDevice gives the N
// of the first node of a name, the index OpenCV opens. The device calls pass
// through one seam (V4l2Io), so tests answer them from tables. The system's
// list also names the program's own test pattern, last, while it is asked
// for (TestPatternSource); it has no node.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class V4l2Io {
public:
    virtual ~V4l2Io() = default;
    // The N of each /dev/videoN present, in rising order.
    virtual std::vector<int> nodeNumbers() const = 0;
    virtual int open(int nodeNumber) = 0;   // a descriptor, or -1
    virtual int ioctl(int fd, unsigned long request, void* argument) = 0;   // 0, or -1 with errno set
    virtual void close(int fd) = 0;

    // The kernel's own: /dev/videoN and the real system calls.
    static std::shared_ptr<V4l2Io> kernel();
};

class CaptureDeviceList {
public:
    struct Entry {
        int index = -1;
        std::string name;
    };

    explicit CaptureDeviceList(std::shared_ptr<V4l2Io> io, bool offersTestPattern = false);

    // The capture devices; false when one of them could not be named (the others are listed).
    bool listVideoInputDevices(std::vector<std::string>& names) const;
    // N of the first /dev/videoN whose card name is `name`; -1 when none.
    int findVideoInputDevice(const std::string& name) const;

    // The list over the kernel's devices, with the test pattern.
    static const CaptureDeviceList& system();

private:
    std::vector<Entry> enumerate(bool& allNamed) const;

    std::shared_ptr<V4l2Io> m_io;
    bool m_offersTestPattern = false;
};

} // namespace gui
