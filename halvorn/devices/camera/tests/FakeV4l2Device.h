#pragma once
// One capture device, "Deck Camera" at /dev/video0, whose V4L2 calls are
// answered from tables: controls with their ranges and values, the analog
// standards (none: no decoder) and the input's status. Every control write
// is kept in order, so tests read what reached the device. It can be
// unplugged, and plugged back under another node: a descriptor opened
// before then answers ENODEV, as the kernel's do.
#include "devices/camera/model/CaptureDeviceList.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <map>
#include <utility>
#include <vector>

namespace cameratest {

struct FakeControl {
    std::int32_t min = 0, max = 0, step = 1, defaultValue = 0, value = 0;
};

class FakeV4l2Device : public gui::V4l2Io {
public:
    static constexpr int kFd = 7;
    std::map<std::uint32_t, FakeControl> controls;
    std::vector<v4l2_std_id> standards;
    v4l2_std_id currentStandard = 0;
    std::uint32_t inputStatus = 0;
    std::vector<std::pair<std::uint32_t, std::int32_t>> writes;   // control id, value
    std::vector<v4l2_std_id> standardWrites;

    bool plugged = true;
    int node = 0;
    int generation = 0;              // one more at each plugging back
    std::map<int, int> openFds;      // descriptor, the generation it was opened in
    int nextFd = kFd;
    int opens = 0;
    int writeError = 0;              // non-zero: every control write fails with it

    void unplug() { plugged = false; }
    void plugBackAt(int newNode)
    {
        plugged = true;
        node = newNode;
        ++generation;
    }

    std::vector<int> nodeNumbers() const override
    {
        if (!plugged)
            return {};
        return {node};
    }
    int open(int n) override
    {
        if (!plugged || n != node) {
            errno = ENOENT;
            return -1;
        }
        ++opens;
        openFds[nextFd] = generation;
        return nextFd++;
    }
    void close(int fd) override { openFds.erase(fd); }
    int ioctl(int fd, unsigned long request, void* argument) override
    {
        const auto open = openFds.find(fd);
        if (open == openFds.end()) {
            errno = EBADF;
            return -1;
        }
        if (!plugged || open->second != generation) {
            errno = ENODEV;
            return -1;
        }
        errno = EINVAL;   // for every refusal below
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* caps = static_cast<v4l2_capability*>(argument);
            std::strcpy(reinterpret_cast<char*>(caps->card), "Deck Camera");
            caps->capabilities = V4L2_CAP_VIDEO_CAPTURE;
            caps->device_caps = V4L2_CAP_VIDEO_CAPTURE;
            return 0;
        }
        case VIDIOC_QUERYCTRL: {
            auto* query = static_cast<v4l2_queryctrl*>(argument);
            const auto found = controls.find(query->id);
            if (found == controls.end())
                return -1;
            query->minimum = found->second.min;
            query->maximum = found->second.max;
            query->step = found->second.step;
            query->default_value = found->second.defaultValue;
            return 0;
        }
        case VIDIOC_G_CTRL:
        case VIDIOC_S_CTRL: {
            auto* control = static_cast<v4l2_control*>(argument);
            const auto found = controls.find(control->id);
            if (found == controls.end())
                return -1;
            if (request == VIDIOC_G_CTRL) {
                control->value = found->second.value;
            } else if (writeError != 0) {
                errno = writeError;
                return -1;
            } else {
                found->second.value = control->value;
                writes.emplace_back(control->id, control->value);
            }
            return 0;
        }
        case VIDIOC_ENUMSTD: {
            auto* standard = static_cast<v4l2_standard*>(argument);
            if (standard->index >= standards.size())
                return -1;
            standard->id = standards[standard->index];
            return 0;
        }
        case VIDIOC_G_STD:
            if (standards.empty())
                return -1;
            *static_cast<v4l2_std_id*>(argument) = currentStandard;
            return 0;
        case VIDIOC_S_STD:
            if (standards.empty())
                return -1;
            standardWrites.push_back(*static_cast<v4l2_std_id*>(argument));
            return 0;
        case VIDIOC_G_INPUT:
            *static_cast<int*>(argument) = 0;
            return 0;
        case VIDIOC_ENUMINPUT: {
            auto* input = static_cast<v4l2_input*>(argument);
            if (input->index != 0)
                return -1;
            input->status = inputStatus;
            return 0;
        }
        default:
            return -1;
        }
    }

    // The values written to one control, in order.
    std::vector<std::int32_t> writesOf(std::uint32_t id) const
    {
        std::vector<std::int32_t> values;
        for (const auto& write : writes)
            if (write.first == id)
                values.push_back(write.second);
        return values;
    }

    // A webcam: picture controls, gain with automatic gain, the flips, the power-line filter; no decoder.
    static std::shared_ptr<FakeV4l2Device> webcam()
    {
        auto device = std::make_shared<FakeV4l2Device>();
        device->controls[V4L2_CID_BRIGHTNESS] = {-64, 64, 1, 0, 5};
        device->controls[V4L2_CID_CONTRAST] = {0, 95, 1, 32, 32};
        device->controls[V4L2_CID_GAIN] = {0, 100, 1, 40, 40};
        device->controls[V4L2_CID_AUTOGAIN] = {0, 1, 1, 0, 0};
        device->controls[V4L2_CID_ZOOM_ABSOLUTE] = {100, 500, 1, 100, 100};
        device->controls[V4L2_CID_HFLIP] = {0, 1, 1, 0, 0};
        device->controls[V4L2_CID_VFLIP] = {0, 1, 1, 0, 0};
        device->controls[V4L2_CID_POWER_LINE_FREQUENCY] = {0, 2, 1, 1, 0};
        device->controls[V4L2_CID_EXPOSURE_AUTO_PRIORITY] = {0, 1, 1, 0, 0};
        return device;
    }
};

} // namespace cameratest
