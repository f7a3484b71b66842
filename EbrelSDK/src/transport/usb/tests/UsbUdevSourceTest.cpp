/*
 * Checks how udev's subsystem, devtype and action strings are turned into device events, and that
 * a real udev source opens and can be read without blocking. The mapping is tested with plain
 * strings and needs no device; the second part opens an actual source on the running system.
 */
#include "usb/UdevEventSource.h"

#include <gtest/gtest.h>

#include <poll.h>

namespace {

struct ClassifyCase {
    const char* name;
    const char* subsystem;
    const char* devtype;
    const char* action;
    // Empty if the event is to be ignored.
    std::optional<rdx::DeviceEvent> expected;
};

void PrintTo(const ClassifyCase& c, std::ostream* out)
{
    *out << c.name;
}

class UsbUdevClassifyTest : public ::testing::TestWithParam<ClassifyCase> {
};

TEST_P(UsbUdevClassifyTest, MapsTtyAndUsbDeviceArrivalsAndRemovals)
{
    const ClassifyCase& c = GetParam();
    const auto event = rdx::classifyUdevEvent(c.subsystem, c.devtype, c.action);
    // Stops here on a mismatch, so expected is read below only when it holds a value.
    ASSERT_EQ(event.has_value(), c.expected.has_value());
    if (event) {
        EXPECT_EQ(event->type, c.expected->type);
        EXPECT_EQ(event->status, c.expected->status);
    }
}

// The null entries matter because libudev returns null for a property a device or event lacks; the
// mapping has to take that for each of the three strings.
INSTANTIATE_TEST_SUITE_P(
    Events, UsbUdevClassifyTest,
    ::testing::Values(ClassifyCase { "TtyAdded", "tty", nullptr, "add", rdx::DeviceEvent { ComPort, Arrival } },
                      ClassifyCase { "TtyRemoved", "tty", nullptr, "remove", rdx::DeviceEvent { ComPort, Removal } },
                      ClassifyCase { "UsbDeviceAdded", "usb", "usb_device", "add", rdx::DeviceEvent { UsbDevice, Arrival } },
                      ClassifyCase { "UsbDeviceRemoved", "usb", "usb_device", "remove",
                                     rdx::DeviceEvent { UsbDevice, Removal } },
                      ClassifyCase { "UsbInterfaceAdded", "usb", "usb_interface", "add", std::nullopt },
                      ClassifyCase { "UsbWithoutDevtype", "usb", nullptr, "remove", std::nullopt },
                      ClassifyCase { "TtyChanged", "tty", nullptr, "change", std::nullopt },
                      ClassifyCase { "UsbDeviceBound", "usb", "usb_device", "bind", std::nullopt },
                      ClassifyCase { "NetworkAdded", "net", nullptr, "add", std::nullopt },
                      ClassifyCase { "NoAction", "tty", nullptr, nullptr, std::nullopt },
                      ClassifyCase { "NoSubsystem", nullptr, nullptr, "add", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UsbUdevSourceTest, OpensWithNothingPendingAndTakesWithoutBlocking)
{
    const auto source = rdx::UdevEventSource::create();
    ASSERT_NE(source, nullptr) << "errno " << errno;
    ASSERT_GE(source->descriptor(), 0);
    // A poll result of 0 means that 100 ms passed with nothing to read.
    pollfd watched { source->descriptor(), POLLIN, 0 };
    EXPECT_EQ(::poll(&watched, 1, 100), 0);
    // Called with nothing pending, so it has to return an empty list instead of waiting for an
    // event.
    EXPECT_TRUE(source->takeEvents().empty());
}

} // namespace
