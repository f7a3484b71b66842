// The capture device's controls and analog standard through V4L2 calls
// answered from tables: control rows, automatic pairs, clamping, the
// standards, the flip probe, one descriptor per device, a camera unplugged
// and plugged back, and the failures reported.
#include "devices/camera/model/CaptureDeviceControl.h"
#include "devices/camera/tests/FakeV4l2Device.h"

#include "support/LoggedText.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstring>
#include <map>

using gui::CaptureDeviceControl;

namespace {

struct Control {
    std::int32_t min = 0, max = 0, step = 1, defaultValue = 0, value = 0;
    bool readBackSticks = true;   // false: a write reads back unchanged (a flip the sensor ignores)
};

class ControlTable : public gui::V4l2Io {
public:
    std::map<std::uint32_t, Control> controls;
    std::vector<v4l2_std_id> standards;
    v4l2_std_id currentStandard = 0;
    std::vector<v4l2_std_id> written;
    int opens = 0;

    std::vector<int> nodeNumbers() const override { return {0}; }
    int open(int) override { return ++opens, 7; }
    void close(int) override {}
    int ioctl(int fd, unsigned long request, void* argument) override
    {
        if (fd != 7)
            return -1;
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* caps = static_cast<v4l2_capability*>(argument);
            std::strcpy(reinterpret_cast<char*>(caps->card), "Deck Camera");
            caps->capabilities = V4L2_CAP_VIDEO_CAPTURE;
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
            if (request == VIDIOC_G_CTRL)
                control->value = found->second.value;
            else if (found->second.readBackSticks)
                found->second.value = control->value;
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
            *static_cast<v4l2_std_id*>(argument) = currentStandard;
            return 0;
        case VIDIOC_S_STD:
            written.push_back(*static_cast<v4l2_std_id*>(argument));
            return 0;
        default:
            return -1;
        }
    }
};

} // namespace

TEST(CaptureDeviceControl, ControlRowsGiveRangesAutomaticPairsAndClampedValues)
{
    auto io = std::make_shared<ControlTable>();
    io->controls[V4L2_CID_BRIGHTNESS] = {-64, 64, 1, 0, 10};
    io->controls[V4L2_CID_GAIN] = {0, 100, 1, 50, 20};
    io->controls[V4L2_CID_AUTOGAIN] = {0, 1, 1, 1, 1};
    io->controls[V4L2_CID_EXPOSURE_ABSOLUTE] = {3, 2047, 1, 250, 250};
    io->controls[V4L2_CID_EXPOSURE_AUTO] = {0, 3, 1, 3, V4L2_EXPOSURE_APERTURE_PRIORITY};
    CaptureDeviceControl control(io);

    struct Row {
        const char* what;
        int property;
        bool supported;
        std::int32_t min, max;
        bool canAuto;
        bool isAuto;
    };
    for (const Row& r : std::vector<Row>{{"brightness", 10, true, -64, 64, false, false},
                                         {"gain", 14, true, 0, 100, true, true},
                                         {"exposure", 15, true, 3, 2047, true, true},
                                         {"contrast (not offered)", 11, false, 0, 0, false, false},
                                         {"an unknown id", 99, false, 0, 0, false, false}}) {
        const gui::PropertyRange range = control.range("Deck Camera", r.property);
        EXPECT_EQ(range.supported, r.supported) << r.what;
        EXPECT_EQ(range.min, r.min) << r.what;
        EXPECT_EQ(range.max, r.max) << r.what;
        EXPECT_EQ(range.canAuto, r.canAuto) << r.what;
        EXPECT_EQ(control.getPropertyAuto("Deck Camera", r.property), r.isAuto) << r.what;
    }
    // A manual value switches automatic off first; one out of range is brought into it.
    control.setPropertyValue("Deck Camera", 14, 250);
    EXPECT_EQ(io->controls[V4L2_CID_AUTOGAIN].value, 0);
    EXPECT_EQ(io->controls[V4L2_CID_GAIN].value, 100);
    control.setPropertyValue("Deck Camera", 10, -1000);
    EXPECT_EQ(io->controls[V4L2_CID_BRIGHTNESS].value, -64);
    control.setPropertyAuto("Deck Camera", 15);
    EXPECT_EQ(io->controls[V4L2_CID_EXPOSURE_AUTO].value, V4L2_EXPOSURE_APERTURE_PRIORITY);
    // Setting auto for brightness, which has no automatic control here, touches nothing else.
    control.setPropertyAuto("Deck Camera", 10);
    EXPECT_EQ(io->controls[V4L2_CID_BRIGHTNESS].value, -64);
    // Everything above went through one kept descriptor: one open to find the
    // device by name, one that stays open.
    EXPECT_EQ(io->opens, 2);
    EXPECT_EQ(control.range("Other Camera", 10).supported, false);
}

TEST(CaptureDeviceControl, AnalogStandardsAreNamedByTheirBits)
{
    auto io = std::make_shared<ControlTable>();
    io->standards = {V4L2_STD_PAL_B | V4L2_STD_PAL_G, V4L2_STD_NTSC_M, V4L2_STD_SECAM_L};
    io->currentStandard = V4L2_STD_PAL_B | V4L2_STD_PAL_G;
    CaptureDeviceControl control(io);
    gui::TVFormatList list;
    control.getAvailableTVFormats("Deck Camera", list);
    EXPECT_TRUE(list.queried);
    EXPECT_EQ(list.formats, (std::vector<std::string>{"NTSC_M", "PAL_B", "PAL_G", "SECAM_L"}));
    std::string format = "unchanged";
    control.getTVFormat("Deck Camera", format);
    EXPECT_EQ(format, "PAL_G");   // the highest known bit
    control.setTVFormat("Deck Camera", "PAL_N_COMBO");
    control.setTVFormat("Deck Camera", "PAL-N");
    EXPECT_EQ(io->written, (std::vector<v4l2_std_id>{V4L2_STD_PAL_Nc, 0}));
    // No device of that name: nothing queried, the output untouched.
    gui::TVFormatList none;
    control.getAvailableTVFormats("Missing", none);
    EXPECT_FALSE(none.queried);
    std::string untouched = "x";
    control.getTVFormat("Missing", untouched);
    EXPECT_EQ(untouched, "x");
}

TEST(CaptureDeviceControl, TheFlipProbeRestoresTheModeItFound)
{
    struct Case {
        const char* what;
        bool sticks;
        bool supported;
        std::int32_t after;   // the horizontal flip left behind
    };
    for (const Case& c : std::vector<Case>{{"both flips read back", true, true, 0}, {"a flip that does not stick", false, false, 0}}) {
        auto io = std::make_shared<ControlTable>();
        io->controls[V4L2_CID_HFLIP] = {0, 1, 1, 0, 0, c.sticks};
        io->controls[V4L2_CID_VFLIP] = {0, 1, 1, 0, 0, true};
        CaptureDeviceControl control(io);
        EXPECT_EQ(control.getFlipSupported("Deck Camera"), c.supported) << c.what;
        EXPECT_EQ(io->controls[V4L2_CID_HFLIP].value, c.after) << c.what;
        EXPECT_EQ(io->controls[V4L2_CID_VFLIP].value, c.supported ? 0 : 1) << c.what;
    }
}

TEST(CaptureDeviceControl, ACameraUnpluggedAndPluggedBackIsReachedAgainAndFailuresAreReported)
{
    auto device = cameratest::FakeV4l2Device::webcam();
    CaptureDeviceControl control(device);
    testsupport::LoggedText logged;
    const std::string absent = "the capture device \"Deck Camera\" cannot be reached";
    std::int32_t value = -1;

    control.setPropertyValue("Deck Camera", 10, 12);
    ASSERT_EQ(device->writesOf(V4L2_CID_BRIGHTNESS), std::vector<std::int32_t>{12});
    ASSERT_EQ(device->openFds.size(), 1u);

    // Unplugged: the kept descriptor answers ENODEV; the call lets it go
    // and finds no device to open. Reported once while it stays away.
    device->unplug();
    control.setPropertyValue("Deck Camera", 10, 20);
    EXPECT_FALSE(control.getPropertyValue("Deck Camera", 10, value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(device->openFds.empty());
    std::string text = logged.text();
    ASSERT_NE(text.find(absent), std::string::npos) << text;
    EXPECT_EQ(text.find(absent), text.rfind(absent)) << text;

    // Plugged back under another node: the next calls open it there.
    device->plugBackAt(3);
    control.setPropertyValue("Deck Camera", 10, 30);
    EXPECT_EQ(device->writesOf(V4L2_CID_BRIGHTNESS), (std::vector<std::int32_t>{12, 30}));
    EXPECT_TRUE(control.getPropertyValue("Deck Camera", 10, value));
    EXPECT_EQ(value, 30);
    ASSERT_EQ(device->openFds.size(), 1u);
    EXPECT_EQ(device->openFds.begin()->second, device->generation);
    EXPECT_NE(logged.text().find("the capture device \"Deck Camera\" answers again"), std::string::npos);

    // Unplugged and back while nothing was asked of it: the first call after
    // meets the dead descriptor, opens afresh and is done all the same.
    device->unplug();
    device->plugBackAt(4);
    control.setPropertyValue("Deck Camera", 10, 31);
    EXPECT_EQ(device->controls[V4L2_CID_BRIGHTNESS].value, 31);

    // A write the device refuses is reported with the control, the value and the reason.
    device->writeError = EBUSY;
    control.setPropertyValue("Deck Camera", 10, 40);
    EXPECT_NE(logged.text().find("setting the brightness of \"Deck Camera\" to 40 failed: Device or resource busy"),
              std::string::npos)
        << logged.text();
    EXPECT_EQ(device->controls[V4L2_CID_BRIGHTNESS].value, 31);
}

TEST(CaptureDeviceControl, ReleaseAbsentLetsGoOnlyOfDevicesNoLongerWhereTheyWereOpened)
{
    auto device = cameratest::FakeV4l2Device::webcam();
    CaptureDeviceControl control(device);
    std::int32_t value = 0;
    ASSERT_TRUE(control.getPropertyValue("Deck Camera", 10, value));
    ASSERT_EQ(device->openFds.size(), 1u);
    control.releaseAbsent();
    EXPECT_EQ(device->openFds.size(), 1u) << "still there: kept";
    device->unplug();
    control.releaseAbsent();
    EXPECT_TRUE(device->openFds.empty()) << "gone: let go";
    device->plugBackAt(0);
    ASSERT_TRUE(control.getPropertyValue("Deck Camera", 10, value));
    device->unplug();
    device->plugBackAt(1);
    control.releaseAbsent();
    EXPECT_TRUE(device->openFds.empty()) << "back under another node: the old descriptor let go";
}
