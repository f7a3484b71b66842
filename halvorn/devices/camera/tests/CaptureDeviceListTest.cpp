// The capture devices by name, over the V4L2 calls answered from a table, and
// the opt-in run against the machine's own devices.
#include "devices/camera/model/CaptureDeviceList.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cstring>
#include <map>
#include <set>

using gui::CaptureDeviceList;

namespace {

// Runs CaptureDeviceList over a table of nodes and checks which names it lists and which number it
// finds for a name. A test fills TableIo's map and hands it to the list, whose calls for node
// numbers, opening, querying and closing are then answered from those rows. A row can refuse to
// open, stay silent when queried or report something other than capture. The last test goes
// through system() to the machine's own devices instead.
struct FakeNode {
    std::string card;
    std::uint32_t capabilities = V4L2_CAP_VIDEO_CAPTURE;
    std::uint32_t deviceCaps = 0;   // used when capabilities has V4L2_CAP_DEVICE_CAPS
    bool opens = true;
    bool answers = true;
};

class TableIo : public gui::V4l2Io {
public:
    // Keyed by node number: the ordered map makes nodeNumbers() ascend, and the expected order of
    // names relies on that.
    std::map<int, FakeNode> nodes;
    std::set<int> openFds;
    int opened = 0;

    std::vector<int> nodeNumbers() const override
    {
        std::vector<int> numbers;
        for (const auto& entry : nodes)
            numbers.push_back(entry.first);
        return numbers;
    }
    int open(int n) override
    {
        const auto found = nodes.find(n);
        if (found == nodes.end() || !found->second.opens)
            return -1;
        ++opened;
        // The descriptor is the node number plus 100, so node 3 gets 103 and ioctl() finds its row
        // by subtracting. Keeping it here until close() lets a test see one left open.
        openFds.insert(100 + n);
        return 100 + n;
    }
    int ioctl(int fd, unsigned long request, void* argument) override
    {
        const auto found = nodes.find(fd - 100);
        // A descriptor already closed is refused just as a silent node is, so a query made after
        // close() gets no answer.
        if (request != VIDIOC_QUERYCAP || found == nodes.end() || !found->second.answers || !openFds.count(fd))
            return -1;
        // Only the name's own bytes are copied, so a shorter name ends properly only if the caller
        // zeroed the structure first.
        auto* caps = static_cast<v4l2_capability*>(argument);
        // A card name that fills its field has no terminator.
        std::memcpy(caps->card, found->second.card.data(), std::min(found->second.card.size(), sizeof caps->card));
        caps->capabilities = found->second.capabilities;
        caps->device_caps = found->second.deviceCaps;
        return 0;
    }
    void close(int fd) override { openFds.erase(fd); }
};

} // namespace

TEST(CaptureDeviceList, CaptureNodesAreListedByCardNameAndFoundByTheirNumber)
{
    auto io = std::make_shared<TableIo>();
    const std::string longName(40, 'C');   // longer than the 32-byte field
    // Node 1 reports capture for the device as a whole but only metadata for itself; with
    // V4L2_CAP_DEVICE_CAPS set, the node's own value decides, so it adds no second "Integrated
    // Camera".
    io->nodes = {
        {0, {"Integrated Camera"}},
        {1, {"Integrated Camera", V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE, V4L2_CAP_META_CAPTURE}},   // its metadata node
        {2, {"USB Grabber"}},
        {3, {"USB Grabber"}},
        {4, {"HDMI Output", V4L2_CAP_VIDEO_OUTPUT}},
        {5, {"Broken", V4L2_CAP_VIDEO_CAPTURE, 0, false}},
        {6, {"Silent", V4L2_CAP_VIDEO_CAPTURE, 0, true, false}},
        {7, {longName}},
        {9, {"Multi-plane", V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE_MPLANE, V4L2_CAP_VIDEO_CAPTURE_MPLANE}},
    };
    CaptureDeviceList list(io);
    std::vector<std::string> names;
    EXPECT_TRUE(list.listVideoInputDevices(names));
    EXPECT_EQ(names, (std::vector<std::string>{"Integrated Camera", "USB Grabber", "USB Grabber", std::string(32, 'C'),
                                               "Multi-plane"}));
    struct Case {
        std::string name;
        int index;
    };
    // Of the two nodes named "USB Grabber" the lower number, 2, is expected.
    for (const Case& c : std::vector<Case>{{"Integrated Camera", 0}, {"USB Grabber", 2}, {"Multi-plane", 9},
                                           {"HDMI Output", -1}, {"Broken", -1}, {"Silent", -1}, {"", -1},
                                           {"Nothing", -1}})
        EXPECT_EQ(list.findVideoInputDevice(c.name), c.index) << c.name;
    EXPECT_TRUE(io->openFds.empty());   // every descriptor is closed again
}

TEST(CaptureDeviceList, ANodeWithoutANameMakesTheListingIncompleteButListsTheOthers)
{
    auto io = std::make_shared<TableIo>();
    io->nodes = {{0, {""}}, {1, {"Deck Camera"}}};
    CaptureDeviceList list(io);
    std::vector<std::string> names;
    EXPECT_FALSE(list.listVideoInputDevices(names));
    EXPECT_EQ(names, std::vector<std::string>{"Deck Camera"});
    EXPECT_EQ(list.findVideoInputDevice("Deck Camera"), 1);
}

TEST(CaptureDeviceListOnThisMachine, ListsAndFindsTheRealCaptureDevices)
{
    std::vector<std::string> names;
    CaptureDeviceList::system().listVideoInputDevices(names);
    if (names.empty())
        GTEST_SKIP() << "no V4L2 capture device on this machine: load v4l2loopback or plug in a UVC camera to run it";
    // Real names may repeat, so any node number will do; -1 would mean a listed name that cannot
    // be found.
    for (const std::string& name : names)
        EXPECT_GE(CaptureDeviceList::system().findVideoInputDevice(name), 0) << name;
}
