// A frame's context menu: its entries by device, kind of view and run mode,
// what "Show Overlays" and "Remove View" do, and popping it up.
#include "FakeViews.h"

#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/cmdline/RunModes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <utility>
#include <vector>

namespace views {
namespace {

using fakes::View;
using fakes::ViewTraits;

// A surface run is one of the minified modes; the flag is put back afterwards.
class MinifiedMode {
public:
    // The initialiser reads the mode before the body changes it, so each guard restores exactly
    // what it found. Passing the value already in force is harmless: both writes then set the same
    // thing.
    explicit MinifiedMode(bool on) : m_before(app::getSurfaceMode())
    {
        app::runmodes_detail::setFlag(app::RunMode::surface, on);
    }
    ~MinifiedMode() { app::runmodes_detail::setFlag(app::RunMode::surface, m_before); }

private:
    bool m_before;
};

// Flattens the menu in display order, with "|" standing for a separator, so one list comparison
// checks the texts, their order and where the separator sits.
QStringList entries(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Matches the whole text and gives the first hit, or null if no entry has it. The table test uses
// that null to skip its "Remove View" check in the cases that lack the entry.
QAction* entry(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

class FrameMenu : public ::testing::Test {
protected:
    // The device list goes in before any frame is made. A fatal failure here keeps the test body
    // from running, so no test works on a window that never appeared.
    void SetUp() override
    {
        controller.setDeviceList(&devices);
        controller.resize(600, 400);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }

    // The device is attached to the view before the controller sees it, so the frame is created
    // with its device already in place. Without a device the view stays anonymous.
    ViewFrame* place(ViewTraits traits = {}, ViewDevicePtr device = {})
    {
        auto* view = new View(traits);
        if (device)
            view->addDevice(device);
        ViewFrame* frame = controller.createFrame(view);
        controller.insertFrameAtEdge(frame, SideRight);
        return frame;
    }

    // The property is set only when wanted; otherwise it stays undefined on the frame, which must
    // count the same as false.
    ViewFrame* addOverlay(ViewFrame* host, bool controlsOwnVisibility)
    {
        ViewFrame* overlay = controller.createFrame(new View);
        overlay->setOverlay(true);
        host->onAddOverlay(overlay, SideLeft, SideTop, SideBottom);
        if (controlsOwnVisibility)
            overlay->setProperty("controlsOwnVisibility", true);
        return overlay;
    }

    // Declared before the controller because members are destroyed in reverse order: the
    // controller holds this list's address, so the list has to outlive it.
    fakes::DeviceList devices;
    ViewController controller;
};

TEST_F(FrameMenu, EntriesFollowTheDeviceTheKindOfViewAndTheRunMode)
{
    struct Case {
        bool device;
        bool standalone;
        bool minified;
        QStringList expected;
    };
    // Type and id of the device added below, joined as the menu's title entry shows them.
    const QString name = "34 - 2";
    // All eight combinations. A device adds the title and the separator, whatever else holds.
    // "Remove View" needs a standalone view outside the minified mode and does not depend on the
    // device. "Show Overlays" is in each row.
    const Case cases[] = {
        {true, true, false, {name, "|", "Show Overlays", "Remove View"}},
        {true, true, true, {name, "|", "Show Overlays"}},
        {true, false, false, {name, "|", "Show Overlays"}},
        {true, false, true, {name, "|", "Show Overlays"}},
        {false, true, false, {"Show Overlays", "Remove View"}},
        {false, true, true, {"Show Overlays"}},
        {false, false, false, {"Show Overlays"}},
        {false, false, true, {"Show Overlays"}},
    };
    const ViewDevicePtr gps = devices.add(34, 2);
    for (const Case& c : cases) {
        const std::string what = std::string(c.device ? "device" : "no device") +
                                 (c.standalone ? ", standalone" : ", overlay only") +
                                 (c.minified ? ", minified" : "");
        // Lives for one pass of the loop, so the next case starts from the mode that was in force
        // before the test.
        const MinifiedMode mode(c.minified);
        ViewTraits traits;
        traits.standalone = c.standalone;
        ViewFrame* frame = place(traits, c.device ? gps : ViewDevicePtr());
        QMenu* menu = controller.buildViewContextMenu(frame);
        EXPECT_EQ(entries(menu), c.expected) << what;
        EXPECT_EQ(menu->parent(), &controller) << what;
        EXPECT_EQ(!menu->styleSheet().isEmpty(), c.device) << what;
        if (c.device) {
            // The title is a label, not a command, so it must not be clickable.
            EXPECT_FALSE(menu->actions().front()->isEnabled()) << what;
        }
        if (QAction* remove = entry(menu, "Remove View")) {
            // The entry carries its frame as an untyped pointer, so the value has to be read back
            // as void* and compared by address.
            EXPECT_EQ(remove->data().value<void*>(), static_cast<void*>(frame)) << what;
        }
        // The menu is a child of the controller, as checked above, and would otherwise pile up
        // there until the fixture ends.
        delete menu;
        controller.clearGrid();
    }
}

TEST_F(FrameMenu, ShowOverlaysShowsTheirStateAndHidesThoseThatDoNotRuleThemselves)
{
    ViewFrame* frame = place();
    ViewFrame* plain = addOverlay(frame, false);
    ViewFrame* ownRule = addOverlay(frame, true);

    QMenu* menu = controller.buildViewContextMenu(frame);
    QAction* show = entry(menu, "Show Overlays");
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(show->isCheckable());
    EXPECT_TRUE(show->isChecked());
    // toggle() flips the check mark and emits toggled() but not triggered(), so it is the change
    // of state that has to hide the overlays.
    show->toggle();
    // isVisibleTo() asks whether the overlay would show if its frame did, so the answer does not
    // depend on the frame being on screen.
    EXPECT_FALSE(plain->isVisibleTo(frame));
    EXPECT_TRUE(ownRule->isVisibleTo(frame));
    delete menu;

    // A new menu works the state out afresh: plain is now hidden and ownRule still shown, and the
    // entry must come up unchecked. Toggling it then brings plain back.
    menu = controller.buildViewContextMenu(frame);
    show = entry(menu, "Show Overlays");
    EXPECT_FALSE(show->isChecked()) << "an overlay that rules itself does not count";
    show->toggle();
    EXPECT_TRUE(plain->isVisibleTo(frame));
    delete menu;

    ViewFrame* bare = place();
    menu = controller.buildViewContextMenu(bare);
    EXPECT_FALSE(entry(menu, "Show Overlays")->isChecked()) << "a frame without overlays";
    delete menu;
}

TEST_F(FrameMenu, RemoveViewRemovesTheFrameOfTheDevicesView)
{
    // In the minified mode the menu has no "Remove View", and entry() would return null for the
    // calls below.
    const MinifiedMode mode(false);
    ViewFrame* first = place({}, devices.add(34, 1));
    // The frame is deleted some time after the trigger, and the QPointer turns null when that
    // happens.
    QPointer<ViewFrame> second = place({}, devices.add(33, 1));
    ASSERT_EQ(controller.selectedView(), second->viewWidget());

    QMenu* menu = controller.buildViewContextMenu(second);
    entry(menu, "Remove View")->trigger();
    // The selection has to move at once, before the wait for the deletion; the view placed last
    // was the selected one.
    EXPECT_EQ(controller.selectedView(), first->viewWidget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, 30000));
    EXPECT_EQ(controller.frames(), std::vector<ViewFrame*>{first});
    delete menu;

    // A frame that went while its menu was open is not touched.
    menu = controller.buildViewContextMenu(first);
    // A plain pointer cannot tell that its frame is gone, so this one is watched instead. The menu
    // was built while the frame still existed.
    QPointer<ViewFrame> gone = first;
    controller.removeFrame(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, 30000));
    entry(menu, "Remove View")->trigger();
    EXPECT_TRUE(controller.frames().empty());
    delete menu;

    // A view without a device offers the entry, which then does nothing.
    ViewFrame* anonymous = place();
    menu = controller.buildViewContextMenu(anonymous);
    entry(menu, "Remove View")->trigger();
    // Delivers pending deferred deletions now. There is no event to wait for when nothing should
    // happen, and a removal that was merely scheduled would show up in frames() here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.frames(), std::vector<ViewFrame*>{anonymous});
    delete menu;
}

TEST_F(FrameMenu, ARequestPopsTheMenuUpAndAnnouncesItForFramesWithADevice)
{
    const MinifiedMode mode(false);
    ViewFrame* withDevice = place({}, devices.add(34, 1));
    ViewFrame* without = place();
    std::vector<std::pair<QMenu*, QPoint>> launched;
    QObject::connect(&controller, &ViewController::contextMenuLaunch,
            [&launched](QMenu* menu, QPoint at) { launched.emplace_back(menu, at); });

    // Emitting the signal directly takes the place of a right click. The position is in the
    // frame's own coordinates, while the announcement has to give the global one.
    emit withDevice->customContextMenuRequested(QPoint(15, 25));
    ASSERT_EQ(launched.size(), 1u);
    QMenu* menu = launched.front().first;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(launched.front().second, withDevice->mapToGlobal(QPoint(15, 25)));
    EXPECT_EQ(entries(menu).front(), "34 - 1") << "announced with its entries in place";
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 30000));
    // The closed menu must delete itself. It also has to be gone before the search further down,
    // which takes a QMenu child of the controller and could otherwise find this one.
    QPointer<QMenu> closed = menu;
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }, 30000));

    emit without->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(launched.size(), 1u) << "nothing to add entries for without a device";
    QMenu* popped = nullptr;
    // No announcement hands over this menu, so it is looked up among the controller's children on
    // each poll until one exists and is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (popped = controller.findChild<QMenu*>()) && popped->isVisible(); }, 30000));
    EXPECT_EQ(entries(popped), (QStringList{"Show Overlays", "Remove View"}));
    popped->close();
}

} // namespace
} // namespace views
