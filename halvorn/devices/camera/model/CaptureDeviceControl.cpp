/*
 * Reads and writes capture-device settings through V4L2, addressing devices by name. Descriptors
 * are opened on first use and cached by name together with their node number, and every request
 * passes through one retrying call that drops a dead descriptor and opens the device again.
 * Callers use numeric capture properties, which one table translates into V4L2 controls; a
 * property without a control is reported as unsupported. Values are clamped to the range the
 * driver gives. An unreachable device is logged once and not again until it has answered.
 */
#include "devices/camera/model/CaptureDeviceControl.h"

#include "logger/Log.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gui {

CaptureDeviceControl::CaptureDeviceControl(std::shared_ptr<V4l2Io> io, bool offersTestPattern)
    : m_io(io), m_list(io, offersTestPattern)
{
}

// The cache owns its descriptors, so whatever release has not closed by now is closed here.
CaptureDeviceControl::~CaptureDeviceControl()
{
    for (const auto& handle : m_handles)
        m_io->close(handle.second.fd);
}

// Pairs the names used in the settings with V4L2 standard bits. The order carries meaning:
// getAvailableTVFormats lists names in this order, and getTVFormat returns the last entry that
// matches.
const std::vector<std::pair<const char*, std::uint64_t>>& CaptureDeviceControl::standards()
{
    static const std::vector<std::pair<const char*, std::uint64_t>> table = {
        {"NTSC_M", V4L2_STD_NTSC_M},       {"NTSC_M_J", V4L2_STD_NTSC_M_JP}, {"NTSC_433", V4L2_STD_NTSC_443},
        {"PAL_B", V4L2_STD_PAL_B},         {"PAL_D", V4L2_STD_PAL_D},        {"PAL_G", V4L2_STD_PAL_G},
        {"PAL_H", V4L2_STD_PAL_H},         {"PAL_I", V4L2_STD_PAL_I},        {"PAL_M", V4L2_STD_PAL_M},
        {"PAL_N", V4L2_STD_PAL_N},         {"PAL_60", V4L2_STD_PAL_60},      {"SECAM_B", V4L2_STD_SECAM_B},
        {"SECAM_D", V4L2_STD_SECAM_D},     {"SECAM_G", V4L2_STD_SECAM_G},    {"SECAM_H", V4L2_STD_SECAM_H},
        {"SECAM_K", V4L2_STD_SECAM_K},     {"SECAM_K1", V4L2_STD_SECAM_K1},  {"SECAM_L", V4L2_STD_SECAM_L},
        {"SECAM_L1", V4L2_STD_SECAM_LC},   {"PAL_N_COMBO", V4L2_STD_PAL_Nc},
    };
    return table;
}

// Gives the control for a property's value and the one for its automatic mode, where 0 means there
// is none. Exposure names its own on and off values because its mode is a menu and not a switch.
// These numbers must agree with the property tables of the settings applier.
CaptureDeviceControl::ControlIds CaptureDeviceControl::controlOf(int captureProperty)
{
    switch (captureProperty) {
    case 10: return {V4L2_CID_BRIGHTNESS, V4L2_CID_AUTOBRIGHTNESS};
    case 11: return {V4L2_CID_CONTRAST, 0};
    case 12: return {V4L2_CID_SATURATION, 0};
    case 13: return {V4L2_CID_HUE, V4L2_CID_HUE_AUTO};
    case 14: return {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN};
    case 15: return {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY,
                     V4L2_EXPOSURE_MANUAL};
    case 17: return {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE};
    case 19: return {V4L2_CID_COLOR_KILLER, 0};
    case 20: return {V4L2_CID_SHARPNESS, 0};
    case 22: return {V4L2_CID_GAMMA, 0};
    case 27: return {V4L2_CID_ZOOM_ABSOLUTE, 0};
    case 28: return {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO};
    case 32: return {V4L2_CID_BACKLIGHT_COMPENSATION, 0};
    case 33: return {V4L2_CID_PAN_ABSOLUTE, 0};
    case 34: return {V4L2_CID_TILT_ABSOLUTE, 0};
    case 36: return {V4L2_CID_IRIS_ABSOLUTE, 0};
    default: return {};   // roll and any other id: no V4L2 control
    }
}

namespace {

// What a descriptor reports once its device has gone: unplugged (ENODEV), or
// a node that no longer answers.
bool deviceGone(int error) { return error == ENODEV || error == ENXIO || error == EIO || error == EBADF; }

// Wording for the warning in setControl; an id missing here is logged simply as "control".
const char* controlName(std::uint32_t id)
{
    switch (id) {
    case V4L2_CID_BRIGHTNESS: return "brightness";
    case V4L2_CID_AUTOBRIGHTNESS: return "automatic brightness";
    case V4L2_CID_CONTRAST: return "contrast";
    case V4L2_CID_SATURATION: return "saturation";
    case V4L2_CID_HUE: return "hue";
    case V4L2_CID_HUE_AUTO: return "automatic hue";
    case V4L2_CID_GAIN: return "gain";
    case V4L2_CID_AUTOGAIN: return "automatic gain";
    case V4L2_CID_EXPOSURE_ABSOLUTE: return "exposure";
    case V4L2_CID_EXPOSURE_AUTO: return "automatic exposure";
    case V4L2_CID_EXPOSURE_AUTO_PRIORITY: return "low-light compensation";
    case V4L2_CID_WHITE_BALANCE_TEMPERATURE: return "white balance";
    case V4L2_CID_AUTO_WHITE_BALANCE: return "automatic white balance";
    case V4L2_CID_COLOR_KILLER: return "colour enable";
    case V4L2_CID_SHARPNESS: return "sharpness";
    case V4L2_CID_GAMMA: return "gamma";
    case V4L2_CID_ZOOM_ABSOLUTE: return "zoom";
    case V4L2_CID_FOCUS_ABSOLUTE: return "focus";
    case V4L2_CID_FOCUS_AUTO: return "automatic focus";
    case V4L2_CID_BACKLIGHT_COMPENSATION: return "backlight compensation";
    case V4L2_CID_PAN_ABSOLUTE: return "pan";
    case V4L2_CID_TILT_ABSOLUTE: return "tilt";
    case V4L2_CID_IRIS_ABSOLUTE: return "iris";
    case V4L2_CID_HFLIP: return "horizontal flip";
    case V4L2_CID_VFLIP: return "vertical flip";
    case V4L2_CID_POWER_LINE_FREQUENCY: return "power-line frequency";
    default: return "control";
    }
}

} // namespace

// Returns the cached descriptor, or finds the node by name and opens it. Failures are not cached,
// so each later call looks again and a device plugged in afterwards is picked up. The node number
// is kept so that releaseAbsent can tell whether the device has moved.
int CaptureDeviceControl::handleOf(const std::string& device)
{
    const auto found = m_handles.find(device);
    if (found != m_handles.end())
        return found->second.fd;
    const int node = m_list.findVideoInputDevice(device);
    const int fd = node < 0 ? -1 : m_io->open(node);
    if (fd < 0) {
        reportAbsent(device);
        return -1;
    }
    m_handles[device] = {fd, node};
    return fd;
}

void CaptureDeviceControl::release(const std::string& device)
{
    const auto found = m_handles.find(device);
    if (found == m_handles.end())
        return;
    m_io->close(found->second.fd);
    m_handles.erase(found);
}

// Lets go of devices that have disappeared or come back under another node. If a name was opened
// on node 0 and is now found on node 2, the old descriptor is closed and the next use opens node
// 2. Names are collected first because release erases from the map being walked.
void CaptureDeviceControl::releaseAbsent()
{
    std::vector<std::string> gone;
    for (const auto& [device, handle] : m_handles)
        if (m_list.findVideoInputDevice(device) != handle.node)
            gone.push_back(device);
    for (const std::string& device : gone)
        release(device);
}

// A new map entry starts as false, so the first failure logs and later ones stay quiet. The entry
// is erased when the device answers in `call`, which arms the warning again.
void CaptureDeviceControl::reportAbsent(const std::string& device)
{
    bool& reported = m_absentReported[device];
    if (!reported) {
        SYS_LOG(warning) << "Camera control: the capture device \"" << device
                         << "\" cannot be reached; its settings are not applied until it is";
    }
    reported = true;
}

// Runs one request and returns 0, or -1 with the reason in errno, which setControl and setTVFormat
// read. Only errors that mean a lost device lead to a second attempt; a refusal such as EINVAL
// returns at once, since a new descriptor would not change it.
int CaptureDeviceControl::call(const std::string& device, unsigned long request, void* argument)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = handleOf(device);
        // ENODEV makes a device that could not be opened look the same to callers as one lost
        // during a request.
        if (fd < 0) {
            errno = ENODEV;
            return -1;
        }
        errno = 0;
        if (m_io->ioctl(fd, request, argument) == 0) {
            if (m_absentReported.erase(device)) {
                SYS_LOG(info) << "Camera control: the capture device \"" << device << "\" answers again";
            }
            return 0;
        }
        // Saved at once because closing the descriptor in `release` may overwrite errno.
        const int error = errno;
        if (!deviceGone(error))
            return -1;
        // The descriptor outlived its device: let it go, and open the
        // device afresh if it is back.
        release(device);
        errno = error;
    }
    reportAbsent(device);
    return -1;
}

// Not a mere lookup: it opens the device if needed, and logs its absence if that fails.
bool CaptureDeviceControl::present(const std::string& device) { return handleOf(device) >= 0; }

// Fills `range` only if the driver has the control and has not disabled it. Whether an automatic
// mode exists is not decided here; `range` does that with a second query.
bool CaptureDeviceControl::queryControl(const std::string& device, std::uint32_t id, PropertyRange& range)
{
    v4l2_queryctrl query {};
    query.id = id;
    if (call(device, VIDIOC_QUERYCTRL, &query) != 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED))
        return false;
    range.supported = true;
    range.min = query.minimum;
    // std::clamp needs its lower bound not above its upper one. A driver reporting 10 to 5 gives
    // the range 10 to 10, so the clamps here and in the setters stay defined.
    range.max = std::max(query.minimum, query.maximum);
    range.step = query.step;
    range.defaultValue = std::clamp(query.default_value, range.min, range.max);
    range.canManual = !(query.flags & V4L2_CTRL_FLAG_READ_ONLY);
    return true;
}

bool CaptureDeviceControl::getControl(const std::string& device, std::uint32_t id, std::int32_t& value)
{
    v4l2_control control {};
    control.id = id;
    if (call(device, VIDIOC_G_CTRL, &control) != 0)
        return false;
    value = control.value;
    return true;
}

// With `report` false a refusal stays out of the log, which suits probing. A lost device is not
// logged here either, as `call` has already reported it.
bool CaptureDeviceControl::setControl(const std::string& device, std::uint32_t id, std::int32_t value, bool report)
{
    v4l2_control control {};
    control.id = id;
    control.value = value;
    if (call(device, VIDIOC_S_CTRL, &control) == 0)
        return true;
    // Copied before logging, which may change errno.
    const int error = errno;
    if (report && !deviceGone(error)) {
        SYS_LOG(warning) << "Camera control: setting the " << controlName(id) << " of \"" << device << "\" to " << value
                         << " failed: " << std::strerror(error);
    }
    return false;
}

// One shared instance, created on first use, so everything that goes through it shares the same
// open descriptors.
CaptureDeviceControl& CaptureDeviceControl::system()
{
    static CaptureDeviceControl control(V4l2Io::kernel(), true);
    return control;
}

bool CaptureDeviceControl::listVideoInputDevices(std::vector<std::string>& names) const
{
    return m_list.listVideoInputDevices(names);
}

// `queried` says only that the device could be opened; each property carries its own `supported`
// flag. The reset first keeps ranges of an earlier device from surviving when this one is absent.
void CaptureDeviceControl::getVideoProcAmpRanges(const std::string& device, VideoProcAmpRanges& ranges)
{
    ranges = VideoProcAmpRanges();
    if (!present(device))
        return;
    ranges.queried = true;
    ranges.brightness = range(device, 10);
    ranges.contrast = range(device, 11);
    ranges.hue = range(device, 13);
    ranges.saturation = range(device, 12);
    ranges.sharpness = range(device, 20);
    ranges.gamma = range(device, 22);
    ranges.whiteBalance = range(device, 17);
    ranges.gain = range(device, 14);
    ranges.colourEnable = range(device, 19);
    ranges.backlightCompensation = range(device, 32);
    queryControl(device, V4L2_CID_POWER_LINE_FREQUENCY, ranges.powerLineFrequency);
}

void CaptureDeviceControl::getCameraControlRanges(const std::string& device, CameraControlRanges& ranges)
{
    ranges = CameraControlRanges();
    if (!present(device))
        return;
    ranges.queried = true;
    ranges.zoom = range(device, 27);
    ranges.focus = range(device, 28);
    ranges.exposure = range(device, 15);
    ranges.aperture = range(device, 36);
    ranges.pan = range(device, 33);
    ranges.tilt = range(device, 34);
    // No V4L2 control is mapped to this property, so its range always comes back unsupported.
    ranges.roll = range(device, 35);
}

void CaptureDeviceControl::setFlipHorizontal(const std::string& device, bool on)
{
    if (present(device))
        setControl(device, V4L2_CID_HFLIP, on ? 1 : 0);
}

void CaptureDeviceControl::setFlipVertical(const std::string& device, bool on)
{
    if (present(device))
        setControl(device, V4L2_CID_VFLIP, on ? 1 : 0);
}

// The query supplies the limits for the clamp and also drops out quietly when the device has no
// such control, where a direct write would log a warning.
void CaptureDeviceControl::setPowerLineFrequency(const std::string& device, std::int32_t value)
{
    PropertyRange range;
    if (present(device) && queryControl(device, V4L2_CID_POWER_LINE_FREQUENCY, range))
        setControl(device, V4L2_CID_POWER_LINE_FREQUENCY, std::clamp(value, range.min, range.max));
}

void CaptureDeviceControl::setLowLightCompensation(const std::string& device, bool on)
{
    PropertyRange range;
    // Exposure priority set to 1 lets the driver lower the frame rate to gain exposure time; 0
    // asks for a constant rate.
    if (present(device) && queryControl(device, V4L2_CID_EXPOSURE_AUTO_PRIORITY, range))
        setControl(device, V4L2_CID_EXPOSURE_AUTO_PRIORITY, on ? 1 : 0);
}

bool CaptureDeviceControl::getFlipHorizontal(const std::string& device, bool& on)
{
    return getSwitch(device, V4L2_CID_HFLIP, on);
}

bool CaptureDeviceControl::getFlipVertical(const std::string& device, bool& on)
{
    return getSwitch(device, V4L2_CID_VFLIP, on);
}

bool CaptureDeviceControl::getLowLightCompensation(const std::string& device, bool& on)
{
    return getSwitch(device, V4L2_CID_EXPOSURE_AUTO_PRIORITY, on);
}

bool CaptureDeviceControl::getPowerLineFrequency(const std::string& device, std::int32_t& value)
{
    return present(device) && getControl(device, V4L2_CID_POWER_LINE_FREQUENCY, value);
}

// `on` is written only after a successful read, so a caller can set a fallback first and ignore
// the result.
bool CaptureDeviceControl::getSwitch(const std::string& device, std::uint32_t id, bool& on)
{
    std::int32_t value = 0;
    if (!present(device) || !getControl(device, id, value))
        return false;
    on = value != 0;
    return true;
}

// Takes two requests: the index of the current input, then that input's description, whose status
// flags include the VTR one. `on` is cleared first and so reads false after any failure.
bool CaptureDeviceControl::getVCRInput(const std::string& device, bool& on)
{
    on = false;
    int index = 0;
    if (!present(device) || call(device, VIDIOC_G_INPUT, &index) != 0)
        return false;
    v4l2_input input {};
    input.index = static_cast<std::uint32_t>(index);
    if (call(device, VIDIOC_ENUMINPUT, &input) != 0)
        return false;
    on = (input.status & V4L2_IN_ST_VTR) != 0;
    return true;
}

void CaptureDeviceControl::getHorizontalLocked(const std::string& device, std::int32_t& locked)
{
    locked = 0;
    int index = 0;
    if (!present(device) || call(device, VIDIOC_G_INPUT, &index) != 0)
        return;
    v4l2_input input {};
    input.index = static_cast<std::uint32_t>(index);
    // Missing power, signal or horizontal lock each count as unlocked; a failed request leaves the
    // 0 set above.
    if (call(device, VIDIOC_ENUMINPUT, &input) == 0)
        locked = (input.status & (V4L2_IN_ST_NO_POWER | V4L2_IN_ST_NO_SIGNAL | V4L2_IN_ST_NO_H_LOCK)) ? 0 : 1;
}

void CaptureDeviceControl::getNumberOfLines(const std::string& device, std::int32_t& lines)
{
    lines = 0;
    v4l2_std_id current = 0;
    if (!present(device) || call(device, VIDIOC_G_STD, &current) != 0)
        return;
    // Each mask covers a family of standards: PAL_M gives 525 lines and PAL_B gives 625. With
    // neither family set the count stays 0.
    if (current & V4L2_STD_525_60)
        lines = 525;
    else if (current & V4L2_STD_625_50)
        lines = 625;
}

PropertyRange CaptureDeviceControl::range(const std::string& device, int captureProperty)
{
    PropertyRange range;
    const ControlIds ids = controlOf(captureProperty);
    if (!ids.value || !present(device) || !queryControl(device, ids.value, range))
        return PropertyRange();
    // The automatic control is queried into a separate range so that its limits do not replace
    // those of the value.
    PropertyRange automatic;
    range.canAuto = ids.automatic && queryControl(device, ids.automatic, automatic);
    return range;
}

// Compares with the property's own automatic value instead of testing for non-zero, because
// V4L2_EXPOSURE_MANUAL is 1 and would otherwise read as automatic.
bool CaptureDeviceControl::getPropertyAuto(const std::string& device, int captureProperty)
{
    const ControlIds ids = controlOf(captureProperty);
    std::int32_t value = 0;
    return ids.automatic && present(device) && getControl(device, ids.automatic, value) && value == ids.automaticOn;
}

bool CaptureDeviceControl::getPropertyValue(const std::string& device, int captureProperty, std::int32_t& value)
{
    const ControlIds ids = controlOf(captureProperty);
    return ids.value && present(device) && getControl(device, ids.value, value);
}

// The range is queried on every write, so the clamp follows the driver's present limits: with a
// range of 0 to 255, a value of 300 is written as 255.
void CaptureDeviceControl::setPropertyValue(const std::string& device, int captureProperty, std::int32_t value)
{
    const ControlIds ids = controlOf(captureProperty);
    PropertyRange range;
    if (!ids.value || !present(device) || !queryControl(device, ids.value, range))
        return;
    // Manual first: a device in automatic mode refuses the value.
    if (ids.automatic)
        setControl(device, ids.automatic, ids.automaticOff);
    setControl(device, ids.value, std::clamp(value, range.min, range.max));
}

// Does nothing for a property without an automatic control, such as contrast; the value control is
// not touched.
void CaptureDeviceControl::setPropertyAuto(const std::string& device, int captureProperty)
{
    const ControlIds ids = controlOf(captureProperty);
    if (ids.automatic && present(device))
        setControl(device, ids.automatic, ids.automaticOn);
}

// Leaves `queried` false for an absent device and for one that enumerates no standards, so callers
// can tell these from a decoder whose standards are not in the table.
void CaptureDeviceControl::getAvailableTVFormats(const std::string& device, TVFormatList& list)
{
    list = TVFormatList();
    if (!present(device))
        return;
    // Only a device with an analog decoder enumerates standards.
    v4l2_standard first {};
    if (call(device, VIDIOC_ENUMSTD, &first) != 0)
        return;
    list.queried = true;
    std::uint64_t available = 0;
    // Bounded: a driver that never says "no more" does not hold the caller.
    for (std::uint32_t index = 0; index < 64; ++index) {
        v4l2_standard standard {};
        standard.index = index;
        if (call(device, VIDIOC_ENUMSTD, &standard) != 0)
            break;
        // One enumerated entry may carry several bits, so they are merged before the names are
        // looked up: an entry for PAL B/G yields both PAL_B and PAL_G.
        available |= standard.id;
    }
    for (const auto& entry : standards())
        if (available & entry.second)
            list.formats.push_back(entry.first);
}

// `format` is left alone when the read fails or no known bit is set. The loop has no break, so
// with the bits of PAL_B and PAL_G both set the result is PAL_G.
void CaptureDeviceControl::getTVFormat(const std::string& device, std::string& format)
{
    v4l2_std_id current = 0;
    if (!present(device) || call(device, VIDIOC_G_STD, &current) != 0)
        return;
    // The highest known standard that is set.
    for (const auto& entry : standards())
        if (current & entry.second)
            format = entry.first;
}

void CaptureDeviceControl::setTVFormat(const std::string& device, const std::string& format)
{
    if (!present(device))
        return;
    v4l2_std_id wanted = 0;
    for (const auto& entry : standards())
        if (format == entry.first)
            wanted = entry.second;
    if (call(device, VIDIOC_S_STD, &wanted) == 0)
        return;
    const int error = errno;
    if (!deviceGone(error)) {
        SYS_LOG(warning) << "Camera control: setting the analog standard of \"" << device << "\" to \"" << format
                         << "\" failed: " << std::strerror(error);
    }
}

// Finds out by trying: both flips must be readable, must accept a 1 and must then read back as 1.
// The picture may therefore turn briefly during the test.
bool CaptureDeviceControl::getFlipSupported(const std::string& device)
{
    std::int32_t horizontal = 0, vertical = 0;
    if (!present(device) || !getControl(device, V4L2_CID_HFLIP, horizontal) ||
        !getControl(device, V4L2_CID_VFLIP, vertical))
        return false;
    // A device that takes no flip refuses the probe's writes: no failure to report.
    if (!setControl(device, V4L2_CID_HFLIP, 1, false) || !setControl(device, V4L2_CID_VFLIP, 1, false))
        return false;
    // The read-back catches a driver that accepts the write without keeping the value.
    std::int32_t h = 0, v = 0;
    const bool kept = getControl(device, V4L2_CID_HFLIP, h) && getControl(device, V4L2_CID_VFLIP, v) && h == 1 && v == 1;
    if (kept) {
        // The mode read first goes back.
        setControl(device, V4L2_CID_HFLIP, horizontal);
        setControl(device, V4L2_CID_VFLIP, vertical);
    }
    return kept;
}

} // namespace gui
