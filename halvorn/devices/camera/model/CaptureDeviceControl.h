#pragma once
// The picture and camera controls and the analog standard of a capture
// device named as CaptureDeviceList names it, through V4L2. One descriptor
// is kept open per device for as long as this object lives; every call goes
// through the V4l2Io seam. Values written outside the range the device
// reports are brought into it. GUI thread only.

#include "devices/camera/model/CaptureDeviceList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gui {

struct PropertyRange {
    bool supported = false;
    std::int32_t min = 0, max = 0, step = 0, defaultValue = 0;
    bool canManual = false;
    bool canAuto = false;
};

struct TVFormatList {
    bool queried = false;
    std::vector<std::string> formats;
};

class CaptureDeviceControl {
public:
    explicit CaptureDeviceControl(std::shared_ptr<V4l2Io> io);
    ~CaptureDeviceControl();

    // The analog standards by name, in rising bit order, with their V4L2 bits.
    static const std::vector<std::pair<const char*, std::uint64_t>>& standards();
    // The V4L2 control of an OpenCV capture property id and the one that switches it to automatic (0: none).
    struct ControlIds {
        std::uint32_t value = 0;
        std::uint32_t automatic = 0;
        std::int32_t automaticOn = 1;   // the automatic control's value for "automatic"
        std::int32_t automaticOff = 0;
    };
    static ControlIds controlOf(int captureProperty);

    PropertyRange range(const std::string& device, int captureProperty);
    bool getPropertyAuto(const std::string& device, int captureProperty);
    void setPropertyValue(const std::string& device, int captureProperty, std::int32_t value);
    void setPropertyAuto(const std::string& device, int captureProperty);
    bool getPropertyValue(const std::string& device, int captureProperty, std::int32_t& value);

    void getAvailableTVFormats(const std::string& device, TVFormatList& list);
    void getTVFormat(const std::string& device, std::string& format);
    void setTVFormat(const std::string& device, const std::string& format);

    // Both flips can be set and read back.
    bool getFlipSupported(const std::string& device);

private:
    int handleOf(const std::string& device);
    bool queryControl(int fd, std::uint32_t id, PropertyRange& range);
    bool getControl(int fd, std::uint32_t id, std::int32_t& value);
    bool setControl(int fd, std::uint32_t id, std::int32_t value);

    std::shared_ptr<V4l2Io> m_io;
    CaptureDeviceList m_list;
    std::map<std::string, int> m_handles;
};

} // namespace gui
