// What the controller hands on: tracking settings to every view (a later one
// included), the views' own signals to the main window, and the room kept
// free around the grid.
#include "FakeViews.h"

#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "mainwindow/tests/support/GuiWaitCheck.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>

namespace views {
namespace {

using fakes::View;

class ControllerRelays : public guitest::GuiWaitCheckedTest {
protected:
    void SetUp() override
    {
        controller.resize(600, 400);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }

    // Returns the view rather than its frame, because the view records what it receives. The frame
    // can be had through getViewFrame().
    View* place()
    {
        auto* view = new View;
        controller.insertFrameAtEdge(controller.createFrame(view), SideRight);
        return view;
    }

    ViewController controller;
};

// Sets a type, a colour and a size, so the tests can see that the settings arrive as a whole and
// not just the type.
tracking::TargetTrackingSettings automaticInBlue()
{
    tracking::TargetTrackingSettings settings;
    settings.trackingType = tracking::eAutomaticTracking;
    settings.automaticColour = Qt::blue;
    settings.automaticFrameSize = 640.0;
    return settings;
}

TEST_F(ControllerRelays, TrackingSettingsReachEveryViewAndViewsPlacedLaterStartWithThem)
{
    View* early = place();
    ASSERT_EQ(early->receivedSettings.size(), 1u) << "a new view hears the settings kept so far";
    EXPECT_EQ(early->receivedSettings.back().trackingType, 0);

    controller.onSetTargetTrackingSettings(automaticInBlue());
    // Exactly one more than before: a change reaches each view once.
    ASSERT_EQ(early->receivedSettings.size(), 2u);
    EXPECT_EQ(early->receivedSettings.back().trackingType, tracking::eAutomaticTracking);
    EXPECT_EQ(early->receivedSettings.back().automaticColour, QColor(Qt::blue));
    EXPECT_EQ(controller.targetTrackingSettings().automaticFrameSize, 640.0);

    View* late = place();
    ASSERT_FALSE(late->receivedSettings.empty());
    // front(), not back(): the very first settings the late view hears must be the current ones.
    // Defaults followed by a correction would pass with back().
    EXPECT_EQ(late->receivedSettings.front().trackingType, tracking::eAutomaticTracking);
    EXPECT_EQ(late->receivedSettings.front().automaticFrameSize, 640.0);
    EXPECT_EQ(early->receivedSettings.back().automaticColour, QColor(Qt::blue));
}

TEST_F(ControllerRelays, AViewAnnouncesItselfOnceItsSignalsAreConnected)
{
    // The spy has to exist before the view is placed, since the announcement is made during
    // placement.
    QSignalSpy relayed(&controller, &ViewController::propertyChanged);
    View* view = place();
    EXPECT_EQ(view->connectedCalls, 1);
    // A view that announced itself before the controller had connected to it would leave this
    // count at 0.
    ASSERT_EQ(relayed.count(), 1);
    EXPECT_EQ(relayed.at(0).at(0).toInt(), 78);
    EXPECT_EQ(relayed.at(0).at(1).toString(), "announced");
}

TEST_F(ControllerRelays, ViewSignalsReachTheMainWindow)
{
    View* view = place();
    QSignalSpy targets(&controller, &ViewController::setTargetsInView);

    // Two different values, so swapped arguments would be noticed.
    emit view->setTargetsInView(true, false);

    ASSERT_EQ(targets.count(), 1);
    EXPECT_TRUE(targets.at(0).at(0).toBool());
    EXPECT_FALSE(targets.at(0).at(1).toBool());
}

TEST_F(ControllerRelays, OverlayMarginsKeepRoomAroundTheGridAndOutliveChangesToIt)
{
    View* first = place();
    // Four different values, so a margin applied to the wrong side shows up.
    const QMargins margins(10, 20, 30, 40);
    controller.onSetOverlayMargins(margins);
    EXPECT_EQ(controller.layout()->contentsMargins(), margins);
    // Makes the layout set the geometry now instead of on a later pass of the event loop; the
    // frame's rectangle is read straight after.
    controller.layout()->activate();
    auto* firstFrame = ViewWidget::getViewFrame(first);
    // With the controller at 600 by 400, the single frame starts at (10, 20) and is 560 by 340.
    EXPECT_EQ(firstFrame->geometry(), controller.rect().marginsRemoved(margins));

    View* second = place();
    EXPECT_EQ(controller.layout()->contentsMargins(), margins);
    controller.layout()->activate();
    // The union also takes in the gap between the two frames, so together they must span the same
    // rectangle that one frame filled alone.
    const QRect covered = firstFrame->geometry().united(ViewWidget::getViewFrame(second)->geometry());
    EXPECT_EQ(covered, controller.rect().marginsRemoved(margins));
}

} // namespace
} // namespace views
