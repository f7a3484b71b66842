// Ports given by their device path get a connection number: the COM number the
// table maps to the path, else one of their own above every COM port, kept
// for the same path.
#include "rdx/ComPortMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ComPortMapTypedPaths, AMappedPathKeepsItsComNumberAnOtherPathGetsItsOwn)
{
    auto& map = rdx::ComPortMap::instance();
    map.setTable({{7, "/dev/serial/by-id/usb-adapter"}});
    EXPECT_EQ(map.connectionNumberForPath("/dev/serial/by-id/usb-adapter"), 7);

    const auto first = map.connectionNumberForPath("/dev/pts/41");
    const auto second = map.connectionNumberForPath("/dev/pts/42");
    ASSERT_TRUE(first && second);
    EXPECT_GT(*first, rdx::ComPortMap::MaxPort);
    EXPECT_GE(*first, rdx::ComPortMap::FirstTypedPathNumber);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(map.connectionNumberForPath("/dev/pts/41"), first) << "the same path, the same number";
    EXPECT_EQ(map.devicePath("/dev/pts/41"), std::string("/dev/pts/41")) << "opened as it was typed";
    map.setTable(rdx::ComPortMap::builtInTable());
}

TEST(ComPortMapTypedPaths, NamesThatAreNoUsablePathGetNoNumber)
{
    auto& map = rdx::ComPortMap::instance();
    for (const std::string& name : {std::string(), std::string("/"), std::string("COM3"), std::string("dev/ttyS0"),
                                    std::string("/dev/tty\0S0", 11), std::string("/dev/pts/4\n"),
                                    std::string("/dev/\x1b[2Jpts/4"), std::string("/dev/pts/4\x7f"),
                                    "/" + std::string(rdx::ComPortMap::MaxPathLength, 'a')})
        EXPECT_FALSE(map.connectionNumberForPath(name)) << name;
}

} // namespace
