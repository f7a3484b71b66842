#pragma once
// The picture and camera controls and the analog standard of a capture
// device named as CaptureDeviceList names it, through V4L2. One descriptor
// is kept open per device while the device is there; every call goes
// through the V4l2Io seam. A descriptor whose device went (a USB camera
// unplugged, perhaps back under another node) is let go at the first call
// that meets it, which then opens the device afresh and tries once more, or
// at releaseAbsent. Values written outside the range the device reports are
// brought into it. A device that cannot be reached and a write the device
// refuses are reported through the logging facility (an absent device once,
// until it answers again). GUI thread only.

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

// The picture properties in the panel's order; `queried` when the device was reached.
struct VideoProcAmpRanges {
    bool queried = false;
    PropertyRange brightness, contrast, hue, saturation, sharpness, gamma, whiteBalance, gain, colourEnable,
        backlightCompensation, powerLineFrequency;
};

struct CameraControlRanges {
    bool queried = false;
    PropertyRange zoom, focus, exposure, aperture, pan, tilt, roll;
};

class CaptureDeviceControl {
public:
    // `offersTestPattern` as for CaptureDeviceList: the program's own source among the names.
    explicit CaptureDeviceControl(std::shared_ptr<V4l2Io> io, bool offersTestPattern = false);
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

    // The capture devices by name, as CaptureDeviceList lists them.
    bool listVideoInputDevices(std::vector<std::string>& names) const;

    PropertyRange range(const std::string& device, int captureProperty);
    void getVideoProcAmpRanges(const std::string& device, VideoProcAmpRanges& ranges);
    void getCameraControlRanges(const std::string& device, CameraControlRanges& ranges);
    bool getPropertyAuto(const std::string& device, int captureProperty);
    void setPropertyValue(const std::string& device, int captureProperty, std::int32_t value);
    void setPropertyAuto(const std::string& device, int captureProperty);
    bool getPropertyValue(const std::string& device, int captureProperty, std::int32_t& value);

    void getAvailableTVFormats(const std::string& device, TVFormatList& list);
    void getTVFormat(const std::string& device, std::string& format);
    void setTVFormat(const std::string& device, const std::string& format);

    // Both flips can be set and read back.
    bool getFlipSupported(const std::string& device);
    void setFlipHorizontal(const std::string& device, bool on);
    void setFlipVertical(const std::string& device, bool on);
    // The getters leave `on` or `value` as it was and return false when the device does not answer.
    bool getFlipHorizontal(const std::string& device, bool& on);
    bool getFlipVertical(const std::string& device, bool& on);

    // Power-line filter: 1 = 50 Hz, 2 = 60 Hz (V4L2's own menu values).
    void setPowerLineFrequency(const std::string& device, std::int32_t value);
    bool getPowerLineFrequency(const std::string& device, std::int32_t& value);
    void setLowLightCompensation(const std::string& device, bool on);
    bool getLowLightCompensation(const std::string& device, bool& on);

    // A decoder's VCR input: its current input reports the VCR time constant. V4L2 has no
    // control that switches it, so this is read only.
    bool getVCRInput(const std::string& device, bool& on);

    // The decoder's signal state on the current input: 1 when it holds horizontal lock, else 0;
    // the lines per frame of the current standard (525 or 625), 0 when unknown.
    void getHorizontalLocked(const std::string& device, std::int32_t& locked);
    void getNumberOfLines(const std::string& device, std::int32_t& lines);

    // Lets go of the descriptors of devices no longer where they were
    // opened: the program calls it when a USB device comes or goes.
    void releaseAbsent();

    // The control over the kernel's devices, for the GUI thread.
    static CaptureDeviceControl& system();

private:
    struct Handle {
        int fd = -1;
        int node = -1;
    };
    int handleOf(const std::string& device);
    void release(const std::string& device);
    // One request on the device's descriptor: 0, or -1 with errno set.
    int call(const std::string& device, unsigned long request, void* argument);
    bool present(const std::string& device);
    bool queryControl(const std::string& device, std::uint32_t id, PropertyRange& range);
    bool getControl(const std::string& device, std::uint32_t id, std::int32_t& value);
    // A refused write is reported unless `report` is false.
    bool setControl(const std::string& device, std::uint32_t id, std::int32_t value, bool report = true);
    bool getSwitch(const std::string& device, std::uint32_t id, bool& on);
    void reportAbsent(const std::string& device);

    std::shared_ptr<V4l2Io> m_io;
    CaptureDeviceList m_list;
    std::map<std::string, Handle> m_handles;
    std::map<std::string, bool> m_absentReported;   // by device: its absence was reported
};

} // namespace gui
