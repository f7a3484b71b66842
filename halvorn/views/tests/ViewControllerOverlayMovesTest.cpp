// Overlays dropped beside a grid frame, the OpenGL view lookup that decides
// what becomes of them, and finding the view that stands for a device shown
// only as an overlay.
#include "FakeViews.h"

#include "views/GLWidgetLookup.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "framework/base/DeviceFactory.h"
#include "opengl/widget/GLWidget.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>

#include <algorithm>
#include <memory>

namespace views {
namespace {

using fakes::View;

constexpr int altimeterType = 28;
constexpr int gpsType = 34;
constexpr int sonarType = 15;

// What the device framework opens as an altimeter's full view.
class FullView : public View {};

// An overlay that plots with OpenGL one level below its own children. The
// OpenGL view stays hidden: nothing here needs it to draw.
class PlotOverlay : public View {
public:
    // Both widgets have a parent, so they go with the overlay. The plot is a grandchild: a lookup
    // that stopped at direct children would take this for an ordinary overlay.
    PlotOverlay()
    {
        auto* panel = new QWidget(this);
        auto* plot = new opengl::GLWidget(panel);
        plot->hide();
    }
};

TEST(FindGLWidget, FindsTheWidgetItselfOrTheFirstDescendantDepthFirst)
{
    opengl::GLWidget alone;
    EXPECT_EQ(findGLWidget(&alone), &alone);

    QWidget root;
    auto* first = new QWidget(&root);
    auto* nested = new QWidget(first);
    // Depth first visits first, nested and then deep before it comes to shallow. A search level by
    // level would return shallow, although it sits nearer the root, so the two orders give
    // different answers here.
    auto* deep = new opengl::GLWidget(nested);
    auto* shallow = new opengl::GLWidget(&root);
    EXPECT_EQ(findGLWidget(&root), deep) << "a deeper view under an earlier child comes first";
    EXPECT_EQ(findGLWidget(shallow), shallow);

    QWidget plain;
    // Gives the search a child to walk through before it reports that there is nothing.
    new QWidget(&plain);
    EXPECT_EQ(findGLWidget(&plain), nullptr);
    EXPECT_EQ(findGLWidget(nullptr), nullptr);
}

class OverlayMoves : public ::testing::Test {
protected:
    // Registers a family whose default view is a FullView, a class used for nothing else, so a
    // replacement can be told from the original overlay by its type. The family must be known
    // before a test moves an overlay.
    void SetUp() override
    {
        gui::DeviceFamily family;
        family.makeDefaultView = [](QWidget*) { return new FullView; };
        gui::registerDeviceFamily({altimeterType}, family);
        controller.setDeviceList(&devices);
        controller.resize(800, 500);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }
    // The registered families are global, not part of the fixture, and would otherwise leak into
    // later tests.
    void TearDown() override { gui::clearDeviceFamilies(); }

    ViewFrame* place()
    {
        ViewFrame* frame = controller.createFrame(new View);
        controller.insertFrameAtEdge(frame, SideRight);
        return frame;
    }

    // Makes a sized overlay frame for the view and hangs it in a corner of the host, top left
    // unless told otherwise. The frame is marked as an overlay before the host receives it.
    ViewFrame* overlay(ViewFrame* host, View* view, int horizontal = SideLeft, int vertical = SideTop)
    {
        ViewFrame* frame = controller.createFrame(view);
        frame->resize(120, 80);
        frame->setOverlay(true);
        host->onAddOverlay(frame, horizontal, vertical, SideBottom);
        return frame;
    }

    fakes::DeviceList devices;
    ViewController controller;
};

// Two conditions decide: the overlay must contain an OpenGL widget and its device must be in the
// list. If either fails, the very same frame moves into the grid, with its view.
TEST_F(OverlayMoves, AnOpenGLOverlayGivesWayToAFullViewAnyOtherBecomesAGridFrame)
{
    struct Case {
        const char* what;
        bool drawsWithOpenGL;
        bool listed;
        bool replaced;
    };
    const Case cases[] = {
        {"an OpenGL overlay of a listed device", true, true, true},
        {"an OpenGL overlay of a device no longer listed", true, false, false},
        {"a toolbar overlay", false, true, false},
    };
    for (const Case& c : cases) {
        controller.clearGrid();
        devices.devices.clear();
        // The unlisted device has the same type and id as the listed one. Only its absence from
        // the device list makes the difference.
        const ViewDevicePtr altimeter = c.listed ? devices.add(altimeterType, 3)
                                                 : std::make_shared<fakes::Device>(altimeterType, 3);
        ViewFrame* host = place();
        ViewFrame* anchor = place();
        View* view = c.drawsWithOpenGL ? new PlotOverlay : new View;
        view->addDevice(altimeter);
        // Watches the old frame through both outcomes: it turns null when the frame is replaced
        // and stays valid when the frame itself moves.
        QPointer<ViewFrame> moved = overlay(host, view);

        controller.onMoveView(moved, anchor, SideRight);

        EXPECT_TRUE(host->overlays().empty()) << c.what;
        const std::vector<ViewFrame*> frames = controller.frames();
        // Host, anchor and the newcomer. Whether the overlay was replaced or moved, the grid gains
        // exactly one frame, and it comes last in item order because it was dropped to the right
        // of the last one.
        ASSERT_EQ(frames.size(), 3u) << c.what;
        ViewFrame* added = frames.back();
        EXPECT_GT(added->geometry().left(), anchor->geometry().right()) << c.what;
        EXPECT_FALSE(added->isOverlay()) << c.what;
        if (c.replaced) {
            EXPECT_NE(added, moved.data()) << c.what;
            EXPECT_NE(dynamic_cast<FullView*>(added->viewWidget()), nullptr) << c.what;
            EXPECT_EQ(added->viewWidget()->getDevice(), altimeter) << c.what;
            // The old overlay frame leaves its host at once but is deleted later, so its end has
            // to be waited for.
            ASSERT_TRUE(QTest::qWaitFor([&] { return moved.isNull(); }, 30000)) << c.what;
        } else {
            EXPECT_EQ(added, moved.data()) << c.what;
            // The view is the original object, not one made anew from the device.
            EXPECT_EQ(added->viewWidget(), view) << c.what;
        }
    }
}

// Same fixture, under a suite name of its own for the lookup tests.
class DeviceViewLookup : public OverlayMoves {};

TEST_F(DeviceViewLookup, AnImagingSonarIsFoundInItsOwnViewOrTheLastSonarOverlayDrawingIt)
{
    const ViewDevicePtr sonar = devices.add(sonarType, 1);
    const ViewDevicePtr other = devices.add(sonarType, 2);
    struct Case {
        const char* what;
        // per frame: 'o' a sonar overlay drawing it, 'x' one drawing another sonar, 'v' its own view, '-' neither
        const char* frames;
        int expected;         // index of the frame whose view or sonar overlay answers; -1 none
    };
    // In "o-o" both outer frames qualify and index 2 wins as the later one. In "ovo" the view at
    // index 1 wins although overlays stand on both sides of it, so the order of frames matters
    // only among overlays.
    const Case cases[] = {
        {"no view and no overlay", "--", -1},
        {"the later of two overlays", "o-o", 2},
        {"its own view at once", "ovo", 1},
        {"its own view before overlays", "vo", 0},
        {"only another sonar's overlay", "x-x", -1},
        {"its overlay, not a later one of another sonar", "ox", 0},
    };
    for (const Case& c : cases) {
        controller.clearGrid();
        std::vector<ViewWidget*> answers;
        // Builds one grid frame per letter and notes one candidate widget for each: the sonar
        // overlay if the letter asks for one, otherwise the frame's own view. The expected index
        // then works for both kinds. For "ox" the candidates are the overlay drawing sonar and the
        // one drawing other, and index 0 is the answer.
        for (const char* kind = c.frames; *kind; ++kind) {
            auto* view = new View;
            if (*kind == 'v')
                view->addDevice(sonar);
            ViewFrame* frame = controller.createFrame(view);
            controller.insertFrameAtEdge(frame, SideRight);
            ViewWidget* answer = view;
            if (*kind == 'o' || *kind == 'x') {
                auto* sonarView = new fakes::DeviceSonarWidget;
                sonarView->addDevice(*kind == 'o' ? sonar : other);
                overlay(frame, sonarView);
                answer = sonarView;
            }
            answers.push_back(answer);
        }
        EXPECT_EQ(controller.findDeviceView(sonar), c.expected < 0 ? nullptr : answers[c.expected]) << c.what;
    }
}

TEST_F(DeviceViewLookup, ASensorOverlayUnderThePointerAnswersBeforeTheFirstOne)
{
    const ViewDevicePtr gps = devices.add(gpsType, 1);
    ViewFrame* left = place();
    ViewFrame* right = place();
    auto* first = new View;
    first->addDevice(gps);
    auto* second = new View;
    second->addDevice(gps);
    overlay(left, first);
    // Bottom right of the right frame, far from the first overlay at the top left of the left
    // frame, so the pointer can be over one without touching the other.
    overlay(right, second, SideRight, SideBottom);

    // The middle of the top edge, clear of both overlays, so the pointer picks neither and the
    // first in order has to answer.
    const QPoint away = controller.mapToGlobal(QPoint(controller.width() / 2, 2));
    QCursor::setPos(away);
    // The window system may move the pointer with a delay, so the lookup waits until the new
    // position reads back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == away; }, 30000));
    EXPECT_EQ(controller.findDeviceView(gps), first);

    const QPoint over = second->mapToGlobal(second->rect().center());
    QCursor::setPos(over);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QCursor::pos() == over; }, 30000));
    // Nothing but the pointer has changed since the last lookup.
    EXPECT_EQ(controller.findDeviceView(gps), second);

    // Another device's overlay under the pointer is no answer.
    const ViewDevicePtr compass = devices.add(33, 1);
    EXPECT_EQ(controller.findDeviceView(compass), nullptr);
}

} // namespace
} // namespace views
