// The sub-bottom profiler in the GUI's device controller: added as the
// add-device table adds it, with its own unbound node, and its replies
// replayed from a log set reaching its model; the view the grid opens for it
// and the overlays it places over that view.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "framework/controller/DeviceController.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"
#include "devices/profiler/panel/DeviceSubBottomProfilerProps.h"
#include "devices/profiler/render/DeviceSubBottomRenderer.h"
#include "devices/profiler/views/DeviceSubBottomProfilerWidget.h"
#include "devices/profiler/views/PSBPSignalIndicator.h"
#include "devices/profiler/views/SubBottomProfilerToolBar.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "views/OverlayCatalogue.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <memory>
#include <vector>

using namespace gui;

namespace {

// Each test gets a fresh DeviceController, because gtest builds a new fixture object per test. The
// controller is constructed before SetUp registers the device families and destroyed after
// TearDown clears them, so the tests add devices only between those two calls. Replies go in
// through OnSetRawV4Reply, the results are read from the model or from the widgets attached to it,
// and no head or back end is involved.
class ProfilerController : public ::testing::Test {
protected:
    void SetUp() override { registerFrameworkFamilies(); }
    void TearDown() override { clearDeviceFamilies(); }

    // Null when nothing was added or when type 25 produced some other class, so callers assert the
    // pointer before using it.
    std::shared_ptr<DeviceSubBottomProfiler> add() { return std::dynamic_pointer_cast<DeviceSubBottomProfiler>(addOf(25)); }
    // Finds the new device by comparing the list before and after the call, so it works whatever
    // position the controller gives the device.
    DeviceBasePtr addOf(int typeId)
    {
        // Has to be a copy: with a reference to the live list, the new device would be found in it
        // too and the search would return null.
        const auto before = controller.deviceList().devices();
        controller.OnAddDevice(static_cast<EDeviceTypeID>(typeId));
        for (const DeviceBasePtr& device : controller.deviceList().devices())
            if (std::find(before.begin(), before.end(), device) == before.end())
                return device;
        return nullptr;
    }
    // The node goes into the reply itself; the tests pass the same number to OnSetRawV4Reply as
    // well, so the two agree.
    static RawV4Reply recorded(std::uint16_t node, std::vector<std::uint8_t> bytes)
    {
        RawV4Reply reply;
        reply.nodeId = node;
        reply.bytes = std::move(bytes);
        return reply;
    }
    // A user block whose bytes are zero apart from the reply type, the head's node and byte 12. It
    // has the full kSize of the digital block.
    static std::vector<std::uint8_t> userBlock(std::uint8_t headNode)
    {
        std::vector<std::uint8_t> record(sbp::DigSonarPsbpBBUserMsg::kSize, 0);
        record[mechsonar::kReplyTypeOffset] = mechsonar::ReplyUserBlock;
        record[mechsonar::kReplyNodeOffset] = headNode;
        record[12] = 216;
        return record;
    }
    // Builds a scan with the range in decimetres at byte 15, the sample count at byte 37 and the
    // samples from byte 39. Eight samples make a record of 47 bytes. The count is derived from the
    // vector, so a scan that contradicts its own count has to be cut afterwards.
    static std::vector<std::uint8_t> ping(std::uint16_t rangeDm, std::vector<std::uint8_t> samples)
    {
        // As a log set stores a scan: its first 39 bytes, then the samples.
        // Made at its whole size: GCC 12 at -O3 warns falsely of an insert
        // that grows the vector past its first 39 bytes.
        std::vector<std::uint8_t> record(39 + samples.size(), 0);
        record[mechsonar::kReplyTypeOffset] = mechsonar::ReplyScanData;
        mechsonar::putAt<std::uint16_t>(record.data(), 15, rangeDm);
        mechsonar::putAt<std::uint16_t>(record.data(), 37, static_cast<std::uint16_t>(samples.size()));
        std::copy(samples.begin(), samples.end(), record.begin() + 39);
        return record;
    }

    DeviceController controller;
};

} // namespace

TEST_F(ProfilerController, TheDeviceManagerOpensTheProfilersOwnSettingsPanel)
{
    const auto model = add();
    ASSERT_TRUE(model);
    // No parent is given, so the unique_ptr is the panel's only owner.
    std::unique_ptr<QWidget> panel(createPropertiesPanel(model, nullptr));
    ASSERT_TRUE(panel);
    EXPECT_TRUE(dynamic_cast<DeviceSubBottomProfilerProps*>(panel.get()));
}

TEST_F(ProfilerController, TheProfilerIsOfferedAndAddedWithAnUnboundNodeOfItsFamily)
{
    const DeviceType record = DeviceCatalogue().findType(25);
    EXPECT_EQ(record.id(), 25);
    EXPECT_EQ(record.name(), "Sub Bottom Profiler");
    const auto profiler = add();
    ASSERT_TRUE(profiler);
    // The node is looked up through the controller, which shows that adding the device created a
    // node and tied it to this very model. It stays at kUnboundNode because no status has been
    // delivered.
    const ClientNodePtr node = controller.getClientNode(profiler);
    ASSERT_TRUE(node);
    EXPECT_TRUE(dynamic_cast<DeviceSubBottomProfilerNode*>(node.get()));
    EXPECT_EQ(node->nodeID(), kUnboundNode);
}

// A GPS renamed in the device list stays the profiler's position source, whether it was
// listed before the profiler or after it, and the head is given the new name.
TEST_F(ProfilerController, ARenamedGpsStaysTheSourceTheHeadIsGiven)
{
    // Both devices are removed at the end of a pass, so the second order starts from an empty list
    // and not from the first pass's GPS.
    for (const bool gpsFirst : {true, false}) {
        SCOPED_TRACE(gpsFirst ? "GPS listed first" : "profiler listed first");
        DeviceBasePtr gps = gpsFirst ? addOf(34) : nullptr;
        const auto profiler = add();
        if (!gpsFirst)
            gps = addOf(34);
        ASSERT_TRUE(gps);
        ASSERT_TRUE(profiler);
        profiler->setReplayMode(true);   // passive: the configuration goes out at once
        // The source is known by the label without its "GPS - " prefix: the device is labelled
        // "GPS - Bow" and the profiler is given "Bow".
        gps->setLabel("GPS - Bow");
        profiler->onSetGpsSource("Bow");
        // Created only after the source is set, so that the count of one below belongs to the
        // rename alone.
        QSignalSpy sent(profiler.get(), &DeviceSubBottomProfiler::setSonarConfig);

        gps->setLabel("GPS - Mast");
        EXPECT_EQ(profiler->settings().gpsSource, "Mast");
        EXPECT_EQ(sent.count(), 1);

        controller.OnRemoveDevice(profiler);
        controller.OnRemoveDevice(gps);
    }
}

TEST_F(ProfilerController, ReplayedRepliesOfItsNodeReachTheListedProfiler)
{
    const auto profiler = add();
    ASSERT_TRUE(profiler);
    // Device id 16 ties the profiler to the recorded replies of node 16. Its client node is never
    // bound in this test, so the replies must find the model by this id.
    profiler->setDeviceID(16);
    controller.setKeepDevicesForPlaybackSource([] { return true; });
    controller.OnReplayModeChanged(true);
    ASSERT_TRUE(profiler->isPassive());

    // The user block is checked before any scan is sent, so a failure here points to the delivery
    // of replies and not to the handling of samples.
    controller.OnSetRawV4Reply(16, recorded(16, userBlock(16)));
    ASSERT_TRUE(profiler->digSonUserReceived());
    controller.OnSetRawV4Reply(16, recorded(16, ping(450, {1, 2, 3, 4, 5, 6, 7, 8})));
    EXPECT_EQ(profiler->trace(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(profiler->rangeDm(), 450) << "a replayed profiler follows the head's range";

    // Announces three samples but carries two, 41 bytes in place of 42. Its range of 500 differs
    // from the 450 already held, so accepting it would show in rangeDm.
    std::vector<std::uint8_t> cut = ping(500, {9, 9, 9});
    cut.pop_back();
    controller.OnSetRawV4Reply(16, recorded(16, cut));   // fewer samples than it announces: dropped
    EXPECT_EQ(profiler->rangeDm(), 450);

    // Another profiler's replies take nothing of it.
    controller.OnSetRawV4Reply(18, recorded(18, ping(600, {5, 5, 5, 5})));
    EXPECT_EQ(profiler->rangeDm(), 450);
}

TEST_F(ProfilerController, TheGridOpensTheProfilersViewWithItsIndicatorAndToolbar)
{
    const auto profiler = add();
    ASSERT_NE(profiler, nullptr);
    std::unique_ptr<QWidget> made(createDeviceWidget(DeviceSubBottomProfiler::kTypeId, nullptr));
    auto* view = dynamic_cast<DeviceSubBottomProfilerWidget*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->acceptsDevice(profiler));
    std::vector<views::DeviceOverlaySpec> specs;
    ASSERT_TRUE(views::createDeviceOverlays(DeviceSubBottomProfiler::kTypeId, specs, views::OverlayConditions{}));
    bool indicator = false;
    bool toolbar = false;
    // The specs hand over raw widget pointers. Each is put in a unique_ptr before it is examined,
    // so overlays of other kinds are freed as well; a widget must not be used after its pass of
    // the loop.
    for (const views::DeviceOverlaySpec& spec : specs) {
        std::unique_ptr<QWidget> owned(spec.widget);
        if (dynamic_cast<PSBPSignalIndicator*>(spec.widget)) {
            indicator = true;
            EXPECT_EQ(std::make_tuple(spec.horizontal, spec.vertical, spec.edge), std::make_tuple(2, 3, 2));
            EXPECT_TRUE(spec.widget->acceptsDevice(profiler));
        }
        if (dynamic_cast<SubBottomProfilerToolBar*>(spec.widget)) {
            toolbar = true;
            EXPECT_EQ(std::make_tuple(spec.horizontal, spec.vertical, spec.edge), std::make_tuple(0, 3, 5));
        }
    }
    EXPECT_TRUE(indicator);
    EXPECT_TRUE(toolbar);
}

// The view the grid opens for a listed profiler takes its replayed scans.
TEST_F(ProfilerController, ReplayedScansReachTheViewOfTheListedProfiler)
{
    const auto profiler = add();
    ASSERT_TRUE(profiler);
    profiler->setDeviceID(16);
    std::unique_ptr<QWidget> made(createDeviceWidget(DeviceSubBottomProfiler::kTypeId, nullptr));
    auto* view = dynamic_cast<DeviceSubBottomProfilerWidget*>(made.get());
    ASSERT_NE(view, nullptr);
    // The view is attached before the first reply, since the ring count below depends on it seeing
    // all six scans.
    view->addDevice(profiler);
    ASSERT_NE(view->renderer(), nullptr);
    controller.setKeepDevicesForPlaybackSource([] { return true; });
    controller.OnReplayModeChanged(true);
    controller.OnSetRawV4Reply(16, recorded(16, userBlock(16)));
    // The six scans are identical, and five of them end up in the ring: equal scans are not
    // merged.
    for (int i = 0; i < 6; ++i)
        controller.OnSetRawV4Reply(16, recorded(16, ping(450, {1, 2, 3, 4, 5, 6, 7, 8})));
    EXPECT_EQ(view->renderer()->ring().count(), 5u) << "the first scan only starts the view's clock";
}

// A replayed profiler's head never connects, and so never announces its
// dynamic range: the indicator the grid places over its view offers the
// slider as the model holds the range, and the replayed scans fill its bars.
TEST_F(ProfilerController, TheIndicatorOfAReplayedProfilerOffersTheDynamicRangeTheModelHolds)
{
    struct Case {
        bool on;
        bool automatic;
    };
    // The three states that matter to the slider: usable, shown but locked by automatic mode, and
    // hidden.
    const Case cases[] = {{true, false}, {true, true}, {false, false}};
    std::vector<std::shared_ptr<DeviceSubBottomProfiler>> profilers;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        profilers.push_back(add());
        ASSERT_TRUE(profilers.back());
        // Ids 15, 16 and 17, one per case, so that a reply for one profiler cannot change the
        // indicator of another.
        profilers.back()->setDeviceID(static_cast<std::uint16_t>(15 + i));
        // As the settings panel and a loaded project leave it.
        profilers.back()->dynamicRange().setEnabled(cases[i].on);
        profilers.back()->dynamicRange().setAuto(cases[i].automatic);
    }
    controller.setKeepDevicesForPlaybackSource([] { return true; });
    controller.OnReplayModeChanged(true);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "dynamic range " << (cases[i].on ? "on" : "off")
                                        << (cases[i].automatic ? ", automatic" : ""));
        std::vector<views::DeviceOverlaySpec> specs;
        ASSERT_TRUE(views::createDeviceOverlays(DeviceSubBottomProfiler::kTypeId, specs, views::OverlayConditions{}));
        // Keeps the overlays alive for the whole pass, because the indicator is still used after
        // the search loop. They are destroyed before the profilers, which live outside the loop.
        std::vector<std::unique_ptr<QWidget>> owned;
        PSBPSignalIndicator* indicator = nullptr;
        for (const views::DeviceOverlaySpec& spec : specs) {
            owned.emplace_back(spec.widget);
            if (auto* made = dynamic_cast<PSBPSignalIndicator*>(spec.widget))
                indicator = made;
        }
        ASSERT_NE(indicator, nullptr);
        // Must come before the replies, as the bars are expected to be filled by the scan that
        // follows.
        indicator->addDevice(profilers[i]);
        const auto node = static_cast<std::uint16_t>(15 + i);
        controller.OnSetRawV4Reply(node, recorded(node, userBlock(static_cast<std::uint8_t>(node))));
        // The first five samples do not count towards the average. The other four are 204, and 204
        // of 255 is 80 percent; with the zeros included, the average would be about 91, or 36
        // percent.
        controller.OnSetRawV4Reply(node, recorded(node, ping(450, {0, 0, 0, 0, 0, 204, 204, 204, 204})));
        EXPECT_EQ(indicator->average()->value(), 80) << "the replayed scan did not reach the bars";
        // isHidden is used because the indicator is never shown: isVisible would be false in all
        // three cases, while isHidden tells whether the slider itself was hidden.
        EXPECT_EQ(indicator->slider()->isHidden(), !cases[i].on);
        // Expected true for the first case only: automatic mode locks the slider in the second,
        // and the range is off in the third.
        EXPECT_EQ(indicator->slider()->isEnabled(), cases[i].on && !cases[i].automatic);
        EXPECT_EQ(indicator->toolTip().contains(QStringLiteral("Sensitivity (LMB) / Contrast (Ctrl+LMB)")), cases[i].on);
    }
}
