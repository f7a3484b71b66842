/*
 * Drives a ViewController in a real window with views that each paint a single colour, so a frame
 * can be recognised by colour in the grid, in a saved layout and in a screenshot. The colour name
 * is also the saved view type: a view writes it when the layout is saved, and the factory turns it
 * back into a view on loading. Factory and device list must therefore be set before a layout is
 * loaded. Removed frames are deleted later by the event loop, so tests that depend on the deletion
 * watch a QPointer or deliver the pending events first.
 */
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace views {
namespace {

struct TestDevice : ViewDevice {
    TestDevice(int t, unsigned i) : type(t), id(i) {}
    int deviceType() const override { return type; }
    unsigned deviceId() const override { return id; }
    int type;
    unsigned id;
};

struct TestDeviceList : ViewDeviceList {
    // Gives the first device whose type and id both match, or an empty pointer. The empty result
    // is what a saved device that has left the list comes back as.
    ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        for (const auto& d : devices)
            if (d->deviceType() == type && d->deviceId() == id)
                return d;
        return {};
    }
    std::vector<ViewDevicePtr> devices;
};

// A view that paints itself in one colour and saves its type and devices.
class ColourView : public ViewWidget {
public:
    explicit ColourView(QColor colour, QWidget* parent = nullptr) : ViewWidget(parent), m_colour(colour)
    {
        // Keeps a view from being squeezed to nothing, so each one has some area to paint.
        setMinimumSize(20, 20);
    }
    // Any device will do, so a test can attach whatever type and id it needs.
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    // QColor::name() gives lower case "#rrggbb", so a view made from "#ff0000" saves exactly that
    // text as its type, and the factory can read it back.
    void saveSettings(boost::property_tree::ptree& node) override
    {
        node.put("type", m_colour.name().toStdString());
        saveDevices(node);
    }
    // The colour is not read here: the factory has already set it from the saved type, and only
    // the devices are left to restore.
    void loadSettings(const boost::property_tree::ptree& node, const ViewDeviceList& devices) override
    {
        loadDevices(node, devices);
    }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// A type that does not parse as a colour gives null instead of a view; "#00ff00" gives a green
// one.
ViewWidget* colourFactory(const std::string& type, QWidget* parent)
{
    const QColor colour(QString::fromStdString(type));
    return colour.isValid() ? new ColourView(colour, parent) : nullptr;
}

// Empty for a null frame and for a view of another class, so empty cells in two grids compare as
// equal.
QString colourOf(ViewFrame* frame)
{
    auto* view = frame ? dynamic_cast<ColourView*>(frame->viewWidget()) : nullptr;
    return view ? view->colour().name() : QString();
}

// Delivers the event directly and at once, without moving the real pointer. The button is the one
// that changed and held lists those down afterwards: a left press passes left for both, a drag
// passes no button with left held, and a release passes left with nothing held.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller.setViewFactory(colourFactory);
        controller.resize(600, 400);
        controller.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    }

    // With an anchor the frame goes beside it on the given side; without one it goes to that edge
    // of the whole grid.
    ViewFrame* add(const char* colour, ViewFrame* anchor = nullptr, Side side = SideRight)
    {
        ViewFrame* frame = controller.createFrame(new ColourView(QColor(colour)));
        if (anchor)
            controller.insertFrameBeside(frame, anchor, side);
        else
            controller.insertFrameAtEdge(frame, side);
        return frame;
    }

    ViewController controller;
};

TEST_F(ViewControllerTest, FramesTakeTheirCellsAndShowHeadersOnlyWhenSeveral)
{
    ViewFrame* red = add("#ff0000");
    // Checked while red is alone, since the second frame brings the headers out.
    EXPECT_FALSE(red->headerShown());
    ViewFrame* green = add("#00ff00", red, SideRight);
    // Splits only red's cell. The grid becomes two by two, with red over blue on the left and
    // green beside both.
    ViewFrame* blue = add("#0000ff", red, SideBottom);
    EXPECT_TRUE(red->headerShown());
    EXPECT_EQ(controller.frameAt(0, 0), red);
    EXPECT_EQ(controller.frameAt(0, 1), green);
    EXPECT_EQ(controller.frameAt(1, 0), blue);
    // The right frame spans both rows; the bottom one sits under the top left.
    EXPECT_EQ(controller.frameAt(1, 1), green);
    EXPECT_GT(green->geometry().left(), red->geometry().right());
    EXPECT_GT(blue->geometry().top(), red->geometry().bottom());
    // Strictly greater, because green also spans the gap between red and blue.
    EXPECT_GT(green->height(), red->height() + blue->height());
}

TEST_F(ViewControllerTest, DraggingTheGapBetweenColumnsMovesTheBoundary)
{
    ViewFrame* left = add("#ff0000");
    ViewFrame* right = add("#00ff00", left, SideRight);
    const int leftWidth = left->width(), rightWidth = right->width();
    // Halfway between the two frames and about halfway down the window, so the events hit the
    // controller itself and not a view.
    const QPoint gap((left->geometry().right() + right->geometry().left()) / 2, 200);

    // A move without a button comes first: hovering over the gap must already show the split
    // cursor.
    sendMouse(&controller, QEvent::MouseMove, gap, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(controller.cursor().shape(), Qt::SplitHCursor);
    sendMouse(&controller, QEvent::MouseButtonPress, gap, Qt::LeftButton, Qt::LeftButton);
    // Five moves of 10 pixels, ending 50 to the right of the press, where the button is then
    // released.
    for (int step = 1; step <= 5; ++step)
        sendMouse(&controller, QEvent::MouseMove, gap + QPoint(10 * step, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(&controller, QEvent::MouseButtonRelease, gap + QPoint(50, 0), Qt::LeftButton, Qt::NoButton);

    // What one column gains the other loses; the 3 pixels allow for rounding.
    EXPECT_NEAR(left->width(), leftWidth + 50, 3);
    EXPECT_NEAR(right->width(), rightWidth - 50, 3);
    // After a drag the stretch follows the column's width in pixels, so later resizing keeps the
    // new proportions.
    EXPECT_NEAR(controller.grid().columnStretch(0), left->width() - 1, 3);

    // Leaving the window must put the ordinary cursor back, even though the last position was near
    // the gap.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&controller, &leave);
    EXPECT_EQ(controller.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewControllerTest, MaximiseByDoubleClickAndBackKeepsTheProportions)
{
    ViewFrame* left = add("#ff0000");
    ViewFrame* right = add("#00ff00", left, SideRight);
    // A copy, not a reference, so it keeps the stretches from before the double-click.
    const GridModel before = controller.grid();
    QWidget* header = right->findChild<QWidget*>("widget_ToolBar");
    ASSERT_NE(header, nullptr);

    QTest::mouseDClick(header, Qt::LeftButton);
    EXPECT_TRUE(controller.isMaximised());
    EXPECT_TRUE(left->isHidden());
    // The header stays, so the same double-click brings the grid back.
    EXPECT_TRUE(right->headerShown());
    // Lets the layout settle before the width is read. The window is 600 wide, so more than 550
    // means the frame has nearly all of it.
    QApplication::processEvents();
    EXPECT_GT(right->width(), 550);

    QTest::mouseDClick(header, Qt::LeftButton);
    EXPECT_FALSE(controller.isMaximised());
    EXPECT_FALSE(left->isHidden());
    // Compared exactly: hiding the other frames must leave the stored stretches alone, or the
    // columns would come back with other widths.
    EXPECT_EQ(controller.grid().columnStretch(0), before.columnStretch(0));
    EXPECT_EQ(controller.grid().columnStretch(1), before.columnStretch(1));
    EXPECT_EQ(controller.frameAt(0, 1), right);
}

TEST_F(ViewControllerTest, RemovingAMiddleFrameWidensItsLeftNeighbour)
{
    ViewFrame* a = add("#ff0000");
    ViewFrame* b = add("#00ff00", a, SideRight);
    ViewFrame* c = add("#0000ff", b, SideRight);
    // Takes the middle of three columns. The left frame takes over the room and the columns close
    // up, so the right frame moves from column 2 to column 1.
    controller.removeFrame(b);
    EXPECT_EQ(controller.frameAt(0, 0), a);
    EXPECT_EQ(controller.frameAt(0, 1), c);
    EXPECT_EQ(controller.grid().itemCount(), 2);
    // Runs the deferred deletion now, to show that the end of the frame object does not change the
    // grid a second time.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.frames().size(), 2u);
}

TEST_F(ViewControllerTest, SavedGridComesBackInANewController)
{
    TestDeviceList devices;
    devices.devices = {std::make_shared<TestDevice>(11, 1), std::make_shared<TestDevice>(58, 2)};
    ViewFrame* sonar = add("#ff0000");
    sonar->viewWidget()->onDeviceAdded(devices.devices[0]);
    ViewFrame* chart = add("#00ff00", sonar, SideRight);
    add("#0000ff", sonar, SideBottom);
    auto* gaugeFrame = new ViewFrame;
    // The overlay's frame is built by hand, without createFrame(), and handed to its host below.
    gaugeFrame->setViewWidget(new ColourView(QColor("#ffff00")));
    gaugeFrame->viewWidget()->onDeviceAdded(devices.devices[1]);
    gaugeFrame->resize(40, 80);
    gaugeFrame->setOverlay(true);
    sonar->onAddOverlay(gaugeFrame, SideRight, SideBottom, SideRight);
    // The device can be saved but not found again on loading, because the list given to the second
    // controller lacks it.
    chart->viewWidget()->onDeviceAdded(std::make_shared<TestDevice>(48, 9));   // not listed

    boost::property_tree::ptree project;
    controller.saveLayout(project);

    ViewController restored;
    restored.setViewFactory(colourFactory);
    restored.setDeviceList(&devices);
    std::vector<int> progress;
    // Packs kind and value into one number: kind 0 leaves the plain value, while kind 1 with 25
    // would read 1025. A notification of another kind would thus break the expected list.
    QObject::connect(&restored, &ViewController::notification,
                     [&](int kind, QString, int value) { progress.push_back(kind * 1000 + value); });
    restored.loadLayout(project);

    EXPECT_EQ(progress, (std::vector<int>{0, 25, 50, 75, -1}));
    // Goes by cell and not by frame, so the frame that spans two rows is checked in both.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(colourOf(restored.frameAt(r, c)), colourOf(controller.frameAt(r, c))) << r << "," << c;
    EXPECT_EQ(restored.grid().columnStretch(0), controller.grid().columnStretch(0));
    EXPECT_EQ(restored.grid().rowStretch(1), controller.grid().rowStretch(1));

    ViewFrame* restoredSonar = restored.frameAt(0, 0);
    ASSERT_EQ(restoredSonar->overlays().size(), 1u);
    const ViewFrame::Overlay gauge = restoredSonar->overlays()[0];
    // The corner's main widget, reported with edge 0.
    EXPECT_EQ(gauge.anchor, (OverlayAnchor{SideRight, SideBottom, SideLeft}));
    EXPECT_EQ(colourOf(gauge.frame), "#ffff00");
    // Compares pointers: the view must hold the listed device itself, not a new one with the same
    // type and id.
    EXPECT_EQ(gauge.frame->viewWidget()->getDevice(), devices.devices[1]);
    EXPECT_EQ(restoredSonar->viewWidget()->getDevice(), devices.devices[0]);
    // A saved device that is no longer listed leaves its view empty.
    EXPECT_EQ(restored.frameAt(0, 1)->viewWidget()->getDevice(), nullptr);

    // Saving the restored grid gives the same cells and views again.
    boost::property_tree::ptree again;
    restored.saveLayout(again);
    // Reduces each saved cell to one string in saved order: row 0, column 1 and "#00ff00" join to
    // "01#00ff00". Leaves out everything else in the cell, such as overlays and devices.
    auto cellsOf = [](const boost::property_tree::ptree& p) {
        std::vector<std::string> cells;
        for (const auto& c : p.get_child("gui"))
            if (c.first == "cell")
                cells.push_back(c.second.get<std::string>("row") + c.second.get<std::string>("column")
                                + c.second.get<std::string>("widget.type"));
        return cells;
    };
    EXPECT_EQ(cellsOf(again), cellsOf(project));
}

// An overlay a saved layout brought back is removed from its context menu
// like one the running program placed.
TEST_F(ViewControllerTest, RemoveViewOnARestoredOverlayRemovesIt)
{
    TestDeviceList devices;
    devices.devices = {std::make_shared<TestDevice>(11, 1), std::make_shared<TestDevice>(58, 2)};
    ViewFrame* sonar = add("#ff0000");
    sonar->viewWidget()->onDeviceAdded(devices.devices[0]);
    auto* gaugeFrame = new ViewFrame;
    gaugeFrame->setViewWidget(new ColourView(QColor("#ffff00")));
    gaugeFrame->viewWidget()->onDeviceAdded(devices.devices[1]);
    gaugeFrame->resize(40, 80);
    gaugeFrame->setOverlay(true);
    sonar->onAddOverlay(gaugeFrame, SideRight, SideBottom, SideRight);
    boost::property_tree::ptree project;
    controller.saveLayout(project);

    ViewController restored;
    restored.setViewFactory(colourFactory);
    restored.setDeviceList(&devices);
    restored.loadLayout(project);
    ViewFrame* restoredSonar = restored.frameAt(0, 0);
    ASSERT_NE(restoredSonar, nullptr);
    ASSERT_EQ(restoredSonar->overlays().size(), 1u);
    // Watches the overlay's frame, which is deleted only after the menu entry has been triggered.
    QPointer<ViewFrame> gauge = restoredSonar->overlays()[0].frame;

    QMenu* menu = restored.buildViewContextMenu(gauge);
    // Found by object name, not by its visible text.
    QAction* remove = menu->findChild<QAction*>("actionRemoveView");
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&gauge] { return gauge.isNull(); }, 5000)) << "the overlay is still there";
    EXPECT_TRUE(restoredSonar->overlays().empty());
    // Only the overlay goes; its host keeps its view and device.
    EXPECT_EQ(restoredSonar->viewWidget()->getDevice(), devices.devices[0]);
    delete menu;
}

// A frame of fixed size keeps its one cell when cells beside it empty; a
// resizable one in its place grows over them.
TEST_F(ViewControllerTest, AFixedSizeFrameIsNotGrownOverEmptyCells)
{
    for (const bool fixed : {true, false}) {
        ViewFrame* left = add("#ff0000");
        auto* view = new ColourView(QColor("#00ff00"));
        // Size limit and policy are set before the frame is made, so the view has its fixed size
        // when the controller first gets it.
        if (fixed) {
            view->setMaximumSize(60, 60);
            view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        }
        ViewFrame* small = controller.createFrame(view);
        controller.insertFrameBeside(small, left, SideRight);
        // Makes two rows: left spans both, small is at (0, 1) and below at (1, 1). Removing below
        // is what empties the cell under small.
        ViewFrame* below = add("#0000ff", small, SideBottom);
        ASSERT_EQ(controller.frameAt(0, 1), small);
        ASSERT_EQ(controller.frameAt(1, 1), below);

        QPointer<ViewFrame> gone = below;
        controller.removeFrame(below);
        ASSERT_TRUE(QTest::qWaitFor([&gone] { return gone.isNull(); }, 5000));
        // The column of the small frame: all of it, or only the small frame's own cell.
        int covered = 0;
        // Counts the rows in which column 1 belongs to small. Fixed: two rows remain and small
        // covers one, leaving the other empty. Resizable: small grows over the gap, the rows merge
        // into one, and it covers that one.
        for (int row = 0; row < controller.grid().rowCount(); ++row)
            covered += controller.frameAt(row, 1) == small ? 1 : 0;
        EXPECT_EQ(covered, fixed ? 1 : controller.grid().rowCount()) << fixed;
        EXPECT_EQ(controller.grid().rowCount(), fixed ? 2 : 1) << fixed;
        // Empties the grid so the second pass starts from the same state as the first.
        controller.clearGrid();
    }
}

TEST_F(ViewControllerTest, ALayoutThatFailsToLoadFallsBackToTheDefault)
{
    add("#ff0000");
    int defaults = 0;
    std::vector<std::pair<int, QString>> notes;
    // The builder counts its calls and places a frame in a colour used nowhere else in this test,
    // so the default layout can be told from the old grid and from the broken one.
    controller.setDefaultLayoutBuilder([&] {
        ++defaults;
        add("#123456");
    });
    QObject::connect(&controller, &ViewController::notification,
                     [&](int kind, QString text, int) { notes.emplace_back(kind, text); });

    boost::property_tree::ptree broken;
    broken.put("gui.cell.widget.type", "#00ff00");   // a cell, but no "grid"
    controller.loadLayout(broken);
    EXPECT_EQ(defaults, 1);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), std::make_pair(2, QString("Saved layout failed to load.")));
    // Neither the red frame from before nor anything from the broken layout may remain beside the
    // default frame.
    ASSERT_EQ(controller.frames().size(), 1u);
    EXPECT_EQ(colourOf(controller.frames()[0]), "#123456");

    // Drops the failure message of the first load, so the loop below sees only what the second one
    // reports.
    notes.clear();
    controller.loadLayout(boost::property_tree::ptree());   // no layout at all
    // An empty tree also leads to the default layout, but is not a failure: no notification of
    // kind 2 may come with it.
    EXPECT_EQ(defaults, 2);
    for (const auto& n : notes)
        EXPECT_NE(n.first, 2);
}

TEST_F(ViewControllerTest, ScreenshotOfAPopulatedGrid)
{
    ViewFrame* sonar = add("#c03030");
    ViewFrame* chart = add("#30a030", sonar, SideRight);
    // This frame and the next split the left and right columns, giving four frames in two rows and
    // two columns.
    add("#3050c0", sonar, SideBottom);
    add("#c0c030", chart, SideBottom);
    auto* overlay = new ViewFrame;
    overlay->setViewWidget(new ColourView(QColor("#ffffff")));
    overlay->setOverlay(true);
    overlay->resize(60, 40);
    sonar->onAddOverlay(overlay, SideRight, SideTop, SideRight);
    // Gives the layout its geometry before the picture is taken.
    QApplication::processEvents();

    const QImage shot = controller.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // save() does not create folders, so the target has to exist first.
    QDir().mkpath(HALVORN_TEST_ARTEFACTS);
    EXPECT_TRUE(shot.save(QString(HALVORN_TEST_ARTEFACTS) + "/view-grid.png"));
    // Each view paints its own area; the overlay sits in the sonar's top right.
    for (ViewFrame* frame : controller.frames()) {
        // The centre of the view, not of the frame, whose header would shift it, converted to the
        // controller's coordinates because the picture was taken of the controller. The 60 by 40
        // overlay sits in a corner and leaves the sonar's centre free.
        const QPoint centre = frame->viewWidget()->mapTo(&controller, frame->viewWidget()->rect().center());
        EXPECT_EQ(shot.pixelColor(centre).name(), colourOf(frame));
    }
    const QPoint overlayCentre = overlay->mapTo(&controller, overlay->rect().center());
    EXPECT_EQ(shot.pixelColor(overlayCentre).name(), "#ffffff");
    // Right of the sonar's centre and above it, since y grows downwards.
    EXPECT_GT(overlayCentre.x(), sonar->geometry().center().x());
    EXPECT_LT(overlayCentre.y(), sonar->geometry().center().y());
}

} // namespace
} // namespace views
