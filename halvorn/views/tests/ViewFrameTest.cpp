// The frame as a widget: its handles resize an overlay by real mouse drags,
// the anchor layout places overlays by anchor, edge and edge strip, and the
// overlays are shown, hidden and found.
#include "views/AnchorWidget.h"
#include "views/FrameDropTargets.h"
#include "views/ViewFrame.h"
#include "widgets/DepthGauge.h"
#include "views/ViewFrameSizer.h"
#include "views/ViewWidget.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <string>

namespace views {
namespace {

// A view filled with one flat colour that records whom it was attached to and which overlays
// joined it. The colour lets the screenshot test recognise a view by a single pixel.
class ColourView : public ViewWidget {
    Q_OBJECT
public:
    explicit ColourView(QColor colour = Qt::darkCyan) : m_colour(colour) {}
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
    bool reservesEdgeStrip() const override { return strip; }
    void onAttachedToView(ViewWidget* host) override { attachedTo.push_back(host); }
    void onOverlayAttached(ViewWidget* overlay) override { overlaysAttached.push_back(overlay); }

    // Returned by reservesEdgeStrip(). The tests set it before the view's frame is added to the
    // host.
    bool strip = false;
    // Also receives the view itself, when its own frame turns into an overlay.
    std::vector<ViewWidget*> attachedTo;
    std::vector<ViewWidget*> overlaysAttached;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// A frame over a view of its own, shown in a window of its own.
class FrameWindow : public ::testing::Test {
protected:
    // The host frame has no parent, so it is a window of its own and the unique_ptr owns it. The
    // tests need it exposed: mouse events are sent to its native window, and positions are valid
    // only after the layout has run.
    void SetUp() override
    {
        host = std::make_unique<ViewFrame>(hostView = new ColourView(QColor("#204080")), nullptr);
        host->resize(600, 400);
        host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        // Overlays are positioned inside this widget, so the tests measure them in its
        // coordinates.
        centre = host->findChild<AnchorWidget*>("widget_Centre");
        ASSERT_NE(centre, nullptr);
    }

    // Builds an overlay on a view of its own, adds it to the host at the given anchors and edge,
    // and returns once the layout has come to rest. The host then holds the frame; a test that
    // needs the room again deletes it.
    ViewFrame* overlay(int horizontal, int vertical, int edge = SideLeft, QSize size = {200, 150},
                       QColor colour = Qt::darkYellow)
    {
        auto* view = new ColourView(colour);
        auto* frame = new ViewFrame(view, nullptr);
        // Must come before the resize: turning a frame into an overlay gives it a size of 400 by
        // 300, which would overwrite the requested one.
        frame->setOverlay(true);
        frame->resize(size);
        host->onAddOverlay(frame, horizontal, vertical, edge);
        settle();
        return frame;
    }

    // Lets the layouts run what the last change asked for.
    void settle()
    {
        // One layout pass can post requests for another, so the events are processed several
        // times.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    // The overlay's rectangle in the centre's coordinates.
    QRect inCentre(const QWidget* w) const { return QRect(w->mapTo(centre, QPoint(0, 0)), w->size()); }

    std::unique_ptr<ViewFrame> host;
    ColourView* hostView = nullptr;
    AnchorWidget* centre = nullptr;
};

// One drag of one handle, with the anchors that hold the overlay in place meanwhile.
struct SizerCase {
    const char* what;
    Qt::Alignment direction;
    int horizontal;   // the overlay's anchors
    int vertical;
    // How far the mouse travels, in pixels; right and down are positive.
    QPoint movement;
    // The expected growth of the frame, which has the opposite sign to the movement on the left
    // and top handles.
    QSize change;
};

// Drags every handle through the host's window. The side facing the anchor has to stay put, so the
// frame grows or shrinks on the dragged side alone.
TEST_F(FrameWindow, EachHandleResizesAnOverlayAwayFromItsAnchorAndLetsGoOnRelease)
{
    // For the left handle with a right anchor, a movement of -40 makes the 200 pixel wide frame
    // 240 wide. For the right handle with a left anchor, a movement of -50 makes it 150 wide.
    const SizerCase cases[] = {
        {"top, anchored bottom", Qt::AlignTop, SideLeft, SideBottom, {0, -30}, {0, 30}},
        {"bottom, anchored top", Qt::AlignBottom, SideLeft, SideTop, {0, 30}, {0, 30}},
        {"left, anchored right: grows when dragged left", Qt::AlignLeft, SideRight, SideTop, {-40, 0}, {40, 0}},
        {"right, anchored left", Qt::AlignRight, SideLeft, SideTop, {40, 0}, {40, 0}},
        {"right, dragged inwards shrinks", Qt::AlignRight, SideLeft, SideTop, {-50, 0}, {-50, 0}},
        {"top left, anchored bottom right", Qt::AlignTop | Qt::AlignLeft, SideRight, SideBottom, {-40, -30}, {40, 30}},
        {"top right, anchored bottom left", Qt::AlignTop | Qt::AlignRight, SideLeft, SideBottom, {40, -30}, {40, 30}},
        {"bottom left, anchored top right", Qt::AlignBottom | Qt::AlignLeft, SideRight, SideTop, {-40, 30}, {40, 30}},
        {"bottom right, anchored top left", Qt::AlignBottom | Qt::AlignRight, SideLeft, SideTop, {40, 30}, {40, 30}},
        {"bottom right, centred: both ways", Qt::AlignBottom | Qt::AlignRight, SideHCentre, SideVCentre, {20, 24}, {20, 24}},
    };
    for (const SizerCase& c : cases) {
        SCOPED_TRACE(c.what);
        ViewFrame* frame = overlay(c.horizontal, c.vertical);
        ViewFrameSizer* sizer = frame->sizer(c.direction);
        ASSERT_NE(sizer, nullptr);
        // The anchors decide which handles are enabled, so this also confirms that each case pairs
        // a handle with a fitting anchor.
        ASSERT_TRUE(sizer->isEnabled());
        const QSize before = frame->size();
        const QRect placed = inCentre(frame);
        QSignalSpy done(sizer, &ViewFrameSizer::resizeFrameDone);

        // The events go to the window rather than to the handle, so Qt finds the widget under the
        // mouse and keeps sending to it during the drag, as it does for a real mouse.
        QWindow* window = host->windowHandle();
        // Taken once before the drag. The handle moves along with the frame, so working out its
        // position again later would give a different point.
        const QPoint start = sizer->mapTo(host.get(), sizer->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Past the drag distance in the first step, the rest in a second one.
        QTest::mouseMove(window, start + c.movement / 2);
        settle();
        // The total offset from the start is the full movement, so the result must match it
        // exactly and not add up the two steps.
        QTest::mouseMove(window, start + c.movement);
        settle();
        EXPECT_EQ(frame->size(), before + c.change);
        // Equal minimum and maximum mean that the size is fixed, which keeps the layout from
        // changing it during the drag.
        EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "held while dragged";
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + c.movement);
        settle();

        EXPECT_EQ(done.count(), 1);
        // The release lifts the fixed size, yet the layout must keep the size that was reached,
        // which the next check covers.
        EXPECT_NE(frame->minimumSize(), frame->maximumSize()) << "let go on a plain release";
        EXPECT_EQ(frame->size(), before + c.change) << "the size stays after the release";
        // The anchored sides stay where they were.
        const QRect now = inCentre(frame);
        // Each check applies only to a side that is anchored. In the centred case none of the four
        // does, and only the size counts.
        if (c.horizontal == SideLeft) {
            EXPECT_EQ(now.left(), placed.left());
        }
        if (c.horizontal == SideRight) {
            EXPECT_EQ(now.right(), placed.right());
        }
        if (c.vertical == SideTop) {
            EXPECT_EQ(now.top(), placed.top());
        }
        if (c.vertical == SideBottom) {
            EXPECT_EQ(now.bottom(), placed.bottom());
        }
        // Overlays that share a corner are stacked, so a frame left behind would shift the one in
        // the next case.
        delete frame;
    }
}

// Both dimensions must stay above 10 pixels, otherwise the whole resize is refused, including the
// dimension that would have been fine.
TEST_F(FrameWindow, AResizeThatLeavesTenPixelsOrLessIsDropped)
{
    ViewFrame* frame = overlay(SideLeft, SideTop, SideLeft, {100, 80});
    struct Case {
        QSize offset;
        bool applied;
    };
    // The cases build on each other. From 100 by 80, -90 would leave a width of 10 and -70 a
    // height of 10, so both are refused. The pair -89 and -69 leaves 11 by 11 and is applied. From
    // there -200 is refused along with its +10 in height, and the last case gives 16 by 16.
    const Case cases[] = {
        {{-90, 0}, false}, {{0, -70}, false}, {{-89, -69}, true}, {{-200, 10}, false}, {{5, 5}, true},
    };
    for (const Case& c : cases) {
        const QSize before = frame->size();
        frame->onResizeFrame(Qt::AlignBottom | Qt::AlignRight, c.offset);
        EXPECT_EQ(frame->size(), c.applied ? before + c.offset : before)
            << c.offset.width() << "," << c.offset.height();
        // Ends the resize as a mouse release would, so that the next case starts without a fixed
        // size.
        frame->onResizeFrameDone();
    }
}

// The end of a resize is announced on every release, even if no resize was ever sent, so a
// receiver of that signal must cope with an end that had no change before it.
TEST_F(FrameWindow, APressOnAHandleWithoutMovingStillEndsTheResize)
{
    ViewFrame* frame = overlay(SideLeft, SideTop);
    ViewFrameSizer* sizer = frame->sizer(Qt::AlignRight);
    QSignalSpy resized(sizer, &ViewFrameSizer::resizeFrame);
    QSignalSpy done(sizer, &ViewFrameSizer::resizeFrameDone);
    QWindow* window = host->windowHandle();
    const QPoint start = sizer->mapTo(host.get(), sizer->rect().center());
    // The press alone must not resize; that needs the mouse to travel at least Qt's drag distance,
    // and the move below covers only half of it.
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // Below the drag distance: no resize yet.
    QTest::mouseMove(window, start + QPoint(QApplication::startDragDistance() / 2, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start);
    EXPECT_EQ(resized.count(), 0);
    EXPECT_EQ(done.count(), 1);
}

// Style sheets and lookups address these widgets by object name. Renaming one breaks them without
// any compile error, so the names, the parents and the classes are pinned here.
TEST(ViewFrameForm, TheStyleSheetsFindTheWidgetsTheyAddress)
{
    ViewFrame frame;
    EXPECT_EQ(frame.objectName(), "ViewFrame");
    struct Sizer {
        const char* name;
        Qt::Alignment direction;
        Qt::CursorShape cursor;
        const char* column;
    };
    // Opposite corners share a cursor: top left and bottom right use the falling diagonal, the
    // other two the rising one. The two columns hold three handles each, the middle holds the top
    // and bottom ones.
    const Sizer sizers[] = {
        {"widget_TopLeft", Qt::AlignTop | Qt::AlignLeft, Qt::SizeFDiagCursor, "widget_LeftColumn"},
        {"widget_Left", Qt::AlignLeft, Qt::SizeHorCursor, "widget_LeftColumn"},
        {"widget_BottomLeft", Qt::AlignBottom | Qt::AlignLeft, Qt::SizeBDiagCursor, "widget_LeftColumn"},
        {"widget_Top", Qt::AlignTop, Qt::SizeVerCursor, "widget_Vertical"},
        {"widget_Bottom", Qt::AlignBottom, Qt::SizeVerCursor, "widget_Vertical"},
        {"widget_TopRight", Qt::AlignTop | Qt::AlignRight, Qt::SizeBDiagCursor, "widget_RightColumn"},
        {"widget_Right", Qt::AlignRight, Qt::SizeHorCursor, "widget_RightColumn"},
        {"widget_BottomRight", Qt::AlignBottom | Qt::AlignRight, Qt::SizeFDiagCursor, "widget_RightColumn"},
    };
    for (const Sizer& s : sizers) {
        auto* sizer = frame.findChild<ViewFrameSizer*>(s.name);
        ASSERT_NE(sizer, nullptr) << s.name;
        EXPECT_EQ(sizer->direction(), s.direction) << s.name;
        EXPECT_EQ(sizer->cursor().shape(), s.cursor) << s.name;
        EXPECT_EQ(sizer->parentWidget()->objectName(), s.column) << s.name;
        // Looking a handle up by direction must give the same widget as looking it up by name.
        EXPECT_EQ(frame.sizer(s.direction), sizer);
    }
    auto* border = frame.findChild<QWidget*>("widget_ViewFrameBorder");
    ASSERT_NE(border, nullptr);
    EXPECT_TRUE(border->styleSheet().contains("QWidget#widget_ViewFrameBorder"));
    auto* header = frame.findChild<QWidget*>("widget_ToolBar");
    auto* centrePage = frame.findChild<QWidget*>("widget_CentrePage");
    ASSERT_TRUE(header && centrePage);
    // The class name comes from the meta-object and includes the namespace, which shows that the
    // form created the frame's own mover class and not a plain QWidget.
    EXPECT_STREQ(header->metaObject()->className(), "views::ViewFrameMover");
    EXPECT_STREQ(centrePage->metaObject()->className(), "views::ViewFrameMover");
    // Header and centre page are both movers, but only the header shows the drag cursor.
    EXPECT_EQ(header->cursor().shape(), Qt::DragMoveCursor);
    EXPECT_EQ(centrePage->cursor().shape(), Qt::ArrowCursor);
    auto* stack = frame.findChild<QStackedWidget*>("stackedWidget_Centre");
    ASSERT_NE(stack, nullptr);
    // The centre page is shown at first. The page with the drop buttons is the second one in the
    // stack and stays behind it.
    EXPECT_EQ(stack->currentWidget(), centrePage);
    EXPECT_EQ(stack->widget(1)->objectName(), "widget_DragOverlay");
    // The frame-wide search must end at the anchor widget inside the centre page.
    EXPECT_EQ(centrePage->findChild<AnchorWidget*>("widget_Centre"), frame.findChild<AnchorWidget*>());
    for (const char* name : {"toolButton_Add", "toolButton_Top", "toolButton_Left", "toolButton_Right", "toolButton_Bottom"})
        EXPECT_NE(stack->widget(1)->findChild<QWidget*>(name), nullptr) << name;
}

// How many pixels of an image carry ink.
int inkOf(const QImage& image)
{
    // Brings every image to one format with an alpha channel before the pixels are read.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    // A pixel counts when its alpha is above 128, so faint edges from smoothing are left out and a
    // fully transparent image gives 0.
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            ink += qAlpha(argb.pixel(x, y)) > 128 ? 1 : 0;
    return ink;
}

TEST(ViewFrameForm, TheCloseActionAndTheDropButtonsShowPicturesNotDots)
{
    ViewFrame frame;
    auto* close = frame.findChild<QAction*>("actionClose");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->icon().isNull());
    // An icon can be non-null and still draw nothing. Asking for more than 20 visible pixels
    // catches an empty picture.
    EXPECT_GT(inkOf(close->icon().pixmap(24).toImage()), 20);
    // A tool button without an icon falls back to its text, the three dots.
    QToolButton dotsOnly;
    // The reference picture: a button that has the text only. Each drop button below has to look
    // different from it.
    dotsOnly.setText(QStringLiteral("..."));
    for (const char* name : {"toolButton_Add", "toolButton_Top", "toolButton_Left", "toolButton_Right", "toolButton_Bottom"}) {
        auto* button = frame.dropTargets()->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_GT(inkOf(button->icon().pixmap(button->iconSize()).toImage()), 20) << name;
        // Both buttons get the same size and the same enabled state, so a difference between the
        // two pictures can only come from what they display.
        button->resize(32, 32);
        dotsOnly.resize(32, 32);
        dotsOnly.setEnabled(button->isEnabled());
        EXPECT_NE(button->grab().toImage(), dotsOnly.grab().toImage()) << name;
    }
}

// Whichever way a frame ends, it hides at once and is deleted later, so code still running inside
// it can finish.
TEST(ViewFrameForm, TheCloseActionAndALostViewEndTheFrame)
{
    struct Case {
        const char* what;
        std::function<void(ViewFrame&)> end;
        // Expected from isClosing(), which is true only when the view was destroyed. The other two
        // ways hide the frame and schedule its deletion without setting it.
        bool closing;
    };
    const Case cases[] = {
        {"close action", [](ViewFrame& f) { f.findChild<QAction*>("actionClose")->trigger(); }, false},
        {"asked to close", [](ViewFrame& f) { f.onCloseViewFrame(); }, false},
        {"its view goes", [](ViewFrame& f) { delete f.viewWidget(); }, true},
    };
    for (const Case& c : cases) {
        // The QPointer turns null when the frame is destroyed, so the test can tell a hidden frame
        // from a deleted one.
        QPointer<ViewFrame> frame = new ViewFrame(new ColourView, nullptr);
        frame->show();
        c.end(*frame);
        ASSERT_FALSE(frame.isNull()) << c.what << ": deleted later, not at once";
        EXPECT_TRUE(frame->isHidden()) << c.what;
        EXPECT_EQ(frame->isClosing(), c.closing) << c.what;
        // Deferred deletions wait for an event loop, which this test does not run, so they are
        // carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull()) << c.what;
    }
}

// Follows a frame from grid cell to overlay and back. Nothing that held the overlay's size may
// remain, or the cell could not stretch with the grid.
TEST(ViewFrameForm, ACellTurnedOverlayAndBackDropsItsSizes)
{
    auto* view = new ColourView;
    ViewFrame frame(view, nullptr);
    frame.resize(250, 180);
    QSignalSpy became(&frame, &ViewFrame::hasBecomeOverlay);
    frame.setOverlay(true);
    // The earlier size of 250 by 180 is replaced by the overlay's starting size.
    EXPECT_EQ(frame.size(), QSize(400, 300));
    EXPECT_FALSE(frame.acceptDrops());
    EXPECT_EQ(became.count(), 1);
    ASSERT_EQ(view->attachedTo.size(), 1u);
    // With no host involved yet, the view is told that it is attached to itself.
    EXPECT_EQ(view->attachedTo[0], view);
    frame.setOverlay(true);
    EXPECT_EQ(became.count(), 1) << "only a change is announced";

    // Leaves the frame at a fixed size, since the end of the resize is deliberately not signalled
    // here. Turning it back into a cell must undo that by itself.
    frame.onResizeFrame(Qt::AlignRight, QSize(20, 0));
    ASSERT_EQ(frame.minimumSize(), frame.maximumSize());
    frame.setOverlay(false);
    EXPECT_TRUE(frame.acceptDrops());
    // The signal announces becoming an overlay only, not the way back.
    EXPECT_EQ(became.count(), 1);
    EXPECT_EQ(view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(frame.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_NE(frame.minimumSize(), frame.maximumSize()) << "the fixed size of the overlay is gone";
}

// An anchor with the frame's size policy, and the handles that should be enabled as a result.
struct AnchorEnableCase {
    const char* what;
    Qt::AnchorPoint horizontal;
    Qt::AnchorPoint vertical;
    bool fixedWidth;
    bool fixedHeight;
    // Names separated by single spaces in the order used by enabledHandles(), because the two
    // strings are compared as they are.
    const char* enabled;   // the enabled handles, in the order below
};

// Lists the enabled handles as text, sides first and corners after, such as "B R BR" for an
// overlay anchored left and top. With no handle enabled the string is empty.
std::string enabledHandles(const ViewFrame& frame)
{
    const std::pair<Qt::Alignment, const char*> handles[] = {
        {Qt::AlignTop, "T"},
        {Qt::AlignBottom, "B"},
        {Qt::AlignLeft, "L"},
        {Qt::AlignRight, "R"},
        {Qt::AlignTop | Qt::AlignLeft, "TL"},
        {Qt::AlignBottom | Qt::AlignLeft, "BL"},
        {Qt::AlignTop | Qt::AlignRight, "TR"},
        {Qt::AlignBottom | Qt::AlignRight, "BR"},
    };
    std::string text;
    for (const auto& [direction, name] : handles)
        if (frame.sizer(direction)->isEnabled())
            text += std::string(text.empty() ? "" : " ") + name;
    return text;
}

TEST(ViewFrameHandles, TheAnchorEnablesTheHandlesThatFaceAwayFromIt)
{
    // A handle works if the side it moves is not the anchored one. Left and top leave B, R and BR.
    // A fixed width also rules out every handle that changes the width, so R and the corner BR go
    // and only B remains. A centred frame has no anchored side and keeps all eight.
    const AnchorEnableCase cases[] = {
        {"left top", Qt::AnchorLeft, Qt::AnchorTop, false, false, "B R BR"},
        {"right bottom", Qt::AnchorRight, Qt::AnchorBottom, false, false, "T L TL"},
        {"left bottom", Qt::AnchorLeft, Qt::AnchorBottom, false, false, "T R TR"},
        {"right top", Qt::AnchorRight, Qt::AnchorTop, false, false, "B L BL"},
        {"centre", Qt::AnchorHorizontalCenter, Qt::AnchorVerticalCenter, false, false, "T B L R TL BL TR BR"},
        {"left top, fixed width", Qt::AnchorLeft, Qt::AnchorTop, true, false, "B"},
        {"right bottom, fixed height", Qt::AnchorRight, Qt::AnchorBottom, false, true, "L"},
        {"centre, fixed both ways", Qt::AnchorHorizontalCenter, Qt::AnchorVerticalCenter, true, true, ""},
    };
    for (const AnchorEnableCase& c : cases) {
        ViewFrame frame;
        EXPECT_EQ(enabledHandles(frame), "") << "disabled until asked";
        // Set before the anchor call, because that call enables the handles and has to take the
        // fixed dimensions into account.
        frame.setSizePolicy(c.fixedWidth ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                            c.fixedHeight ? QSizePolicy::Fixed : QSizePolicy::Preferred);
        frame.onSetLayoutAnchor(c.horizontal, c.vertical);
        EXPECT_EQ(enabledHandles(frame), c.enabled) << c.what;
        frame.onResizeEnabled(false);
        EXPECT_EQ(enabledHandles(frame), "") << c.what;
    }
}

// The size of a frame around a fixed-size view includes its border, so taking the decoration away
// would no longer match. Such a frame keeps it when asked to drop it; an expanding view lets it
// go.
TEST(ViewFrameHandles, AViewOfFixedSizeKeepsTheDecorationItsSizeCountsOn)
{
    struct Case {
        const char* what;
        QSizePolicy::Policy policy;
        bool decorated;
    };
    const Case cases[] = {
        {"fixed both ways", QSizePolicy::Fixed, true},
        {"expanding", QSizePolicy::Expanding, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* view = new ColourView;
        view->setMaximumSize(120, 80);
        view->setSizePolicy(c.policy, c.policy);
        ViewFrame frame(view, nullptr);
        frame.onFrameEnabled(false);
        EXPECT_EQ(frame.headerShown(), c.decorated);
        EXPECT_EQ(frame.sizer(Qt::AlignLeft)->isHidden(), !c.decorated);
        EXPECT_EQ(frame.borderSize().isEmpty(), !c.decorated);
        if (c.decorated) {
            EXPECT_EQ(frame.maximumSize(), frame.minimumSize());
            // The frame is fixed at the view's 120 by 80 plus the border on both axes.
            EXPECT_EQ(frame.maximumSize(), frame.borderSize() + QSize(120, 80));
        }
        frame.onFrameEnabled(true);
        EXPECT_TRUE(frame.headerShown());
        EXPECT_FALSE(frame.borderSize().isEmpty());
    }
}

// Overlays whose view carries the property decide for themselves when to be visible. Showing or
// hiding the overlays passes them by, and they do not count when the host reports whether overlays
// are shown.
TEST_F(FrameWindow, ShowingOverlaysLeavesThoseThatControlTheirOwnVisibility)
{
    EXPECT_FALSE(host->overlaysShown()) << "no overlays at all";
    ViewFrame* plain = overlay(SideLeft, SideTop);
    auto* ownView = new ColourView;
    // Set before the frame is built around the view, so that the frame can take the property over.
    ownView->setProperty("controlsOwnVisibility", true);
    auto* own = new ViewFrame(ownView, nullptr);
    own->setOverlay(true);
    host->onAddOverlay(own, SideRight, SideTop, SideLeft);
    EXPECT_TRUE(own->property("controlsOwnVisibility").toBool()) << "the frame carries its view's property";

    struct Step {
        const char* what;
        std::function<void()> act;
        bool plainVisible;
        bool ownVisible;
        bool shown;
    };
    // The steps build on each other. After "hidden" the own one is still visible, yet the host
    // reports false. In the last step the own one has hidden itself, stays hidden when the
    // overlays are shown, and the host reports true because of the plain one.
    const Step steps[] = {
        {"both visible", [] {}, true, true, true},
        {"hidden", [&] { host->onShowOverlays(false); }, false, true, false},
        {"shown again", [&] { host->onShowOverlays(true); }, true, true, true},
        {"only the own one visible", [&] { plain->hide(); }, false, true, false},
        {"own one hidden by itself, shown", [&] { own->hide(); host->onShowOverlays(true); }, true, false, true},
    };
    for (const Step& s : steps) {
        s.act();
        // isHidden() tells whether the widget itself was hidden, regardless of the state of its
        // parents.
        EXPECT_EQ(!plain->isHidden(), s.plainVisible) << s.what;
        EXPECT_EQ(!own->isHidden(), s.ownVisible) << s.what;
        EXPECT_EQ(host->overlaysShown(), s.shown) << s.what;
    }
}

struct StripCase {
    const char* what;
    int stripHorizontal;
    bool reserves;
    bool stripVisible;
    int otherHorizontal;
    // Positive is to the right: 1 means moved right by one strip width, -1 moved left by one, 0
    // not moved.
    int expectedShift;   // in strip widths
};

// A strip takes room only if its view reserves it, its frame is visible, and the other overlay is
// anchored to the same side.
TEST_F(FrameWindow, AnEdgeStripNarrowsTheRoomOfTheOtherOverlays)
{
    const StripCase cases[] = {
        {"left strip pushes a left overlay right", SideLeft, true, true, SideLeft, 1},
        {"right strip pushes a right overlay left", SideRight, true, true, SideRight, -1},
        {"left strip leaves a right overlay", SideLeft, true, true, SideRight, 0},
        {"a hidden strip takes no room", SideLeft, true, false, SideLeft, 0},
        {"an overlay that reserves nothing", SideLeft, false, true, SideLeft, 0},
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.what);
        ViewFrame* other = overlay(c.otherHorizontal, SideBottom, SideTop, {120, 60});
        // The position without a strip, against which both the shift and the return are measured.
        const QRect alone = inCentre(other);
        auto* stripView = new ColourView(Qt::darkRed);
        stripView->strip = c.reserves;
        auto* strip = new ViewFrame(stripView, nullptr);
        strip->setOverlay(true);
        strip->resize(40, 200);
        host->onAddOverlay(strip, c.stripHorizontal, SideTop, SideBottom);
        // Visibility is set after adding, so a strip that is already part of the layout has to
        // give up its room when hidden.
        strip->setVisible(c.stripVisible);
        settle();
        const QRect beside = inCentre(other);
        // Uses the strip's actual width, not the 40 pixels asked for, because the layout may give
        // it another one.
        EXPECT_EQ(beside.left() - alone.left(), c.expectedShift * strip->width());
        EXPECT_EQ(beside.top(), alone.top());
        // Gone, the strip gives its room back.
        delete strip;
        // The room comes back only after the layout has run again.
        settle();
        EXPECT_EQ(inCentre(other), alone);
        delete other;
    }
}

// The depth gauge with its bar takes a strip along its edge: an overlay on
// the same side moves beside it; as text only it takes none.
TEST_F(FrameWindow, TheDepthGaugeTakesAStripUnlessItShowsTextOnly)
{
    ViewFrame* other = overlay(SideLeft, SideBottom, SideTop, {120, 60});
    const QRect alone = inCentre(other);
    auto* gauge = new widgets::DepthGauge(false);
    auto* gaugeFrame = new ViewFrame(gauge, nullptr);
    gaugeFrame->setOverlay(true);
    gaugeFrame->resize(52, 200);
    host->onAddOverlay(gaugeFrame, SideLeft, SideTop, SideBottom);
    settle();
    // A frame that had no parent when it took the gauge (as a layout brings
    // it back) is followed into the view: it spans the view's height.
    ASSERT_NE(gaugeFrame->parentWidget(), nullptr);
    // The edge strip is stretched over the full height, whatever height the frame was given
    // before.
    EXPECT_EQ(gaugeFrame->height(), gaugeFrame->parentWidget()->height());
    EXPECT_EQ(gauge->width(), 52);
    EXPECT_EQ(inCentre(other).left() - alone.left(), gaugeFrame->width()) << "with its bar";
    // The property changes the gauge while it is in place, so the layout must notice it and move
    // the other overlay back without anything being added or removed.
    gauge->onPropertyChanged(widgets::keyDepthTextOnly, true);
    settle();
    EXPECT_EQ(inCentre(other).left(), alone.left()) << "text only";
    delete gaugeFrame;
    delete other;
}

// Checks who is told when an overlay joins, and that an overlay whose view is gone can no longer
// be found even though its frame still exists for a moment.
TEST_F(FrameWindow, AddingAnOverlayTellsBothViewsAndLookupsSkipAClosingOverlay)
{
    ViewFrame* frame = overlay(SideRight, SideTop);
    auto* view = static_cast<ColourView*>(frame->viewWidget());
    // Once as its own frame became an overlay, once on joining the host.
    ASSERT_EQ(view->attachedTo.size(), 2u);
    EXPECT_EQ(view->attachedTo[0], view);
    EXPECT_EQ(view->attachedTo[1], hostView);
    ASSERT_EQ(hostView->overlaysAttached.size(), 1u);
    EXPECT_EQ(hostView->overlaysAttached[0], view);

    EXPECT_EQ(host->findOverlayFrame("ColourView"), frame);
    // The lookups accept the bare class name as well as the one from the meta-object.
    EXPECT_EQ(host->findOverlayView(view->metaObject()->className()), view);
    EXPECT_EQ(host->findOverlayFrame("colourview"), nullptr) << "class names match exactly";
    ASSERT_EQ(host->getOverlays().size(), 1u);

    QPointer<ViewFrame> closing = frame;
    // Destroying the view marks its frame as closing. From here until the deferred deletion the
    // frame is alive but must not be handed out, as its view is gone.
    delete view;
    EXPECT_TRUE(closing->isClosing());
    EXPECT_EQ(host->findOverlayFrame("ColourView"), nullptr);
    EXPECT_TRUE(host->getOverlays().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    // The host's own list is empty once the frame has really been destroyed.
    EXPECT_TRUE(host->overlays().empty());
}

// Puts a strip and five corner overlays on a host, saves the picture, and checks colours and
// positions in it.
TEST_F(FrameWindow, ScreenshotOfAFrameWithOverlaysIsKept)
{
    host->onFrameEnabled(true);
    // Shrinks the area the overlays are laid out in by 4 pixels on each side.
    host->setOverlayMargins(QMargins(4, 4, 4, 4));
    auto* stripView = new ColourView(QColor("#c03030"));
    stripView->strip = true;
    auto* strip = new ViewFrame(stripView, nullptr);
    strip->setOverlay(true);
    // Wide enough for the frame's decoration, which does not shrink below 100 pixels.
    strip->resize(120, 300);
    host->onAddOverlay(strip, SideLeft, SideVCentre, SideBottom);
    // The last two share a corner, so the second of them has to be placed above the first. The
    // colours are in lower case because QColor::name() returns them that way.
    const struct {
        int horizontal;
        int vertical;
        int edge;
        const char* colour;
    } corners[] = {
        {SideLeft, SideTop, SideBottom, "#30a030"},
        {SideRight, SideTop, SideBottom, "#e0e030"},
        {SideLeft, SideBottom, SideTop, "#30c0c0"},
        {SideRight, SideBottom, SideTop, "#c030c0"},
        {SideRight, SideBottom, SideTop, "#ffffff"},   // stacked above the previous one
    };
    // Kept in the order of the corners, so that one index serves both.
    std::vector<ViewFrame*> frames;
    for (const auto& c : corners)
        frames.push_back(overlay(c.horizontal, c.vertical, c.edge, {110, 70}, QColor(c.colour)));
    settle();

    const QImage shot = host->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    QDir().mkpath(HALVORN_TEST_ARTEFACTS);
    EXPECT_TRUE(shot.save(QString(HALVORN_TEST_ARTEFACTS) + "/view-frame-overlays.png"));
    // Reads the pixel at the widget's centre. A view that was covered, misplaced or not painted
    // shows another colour there.
    auto colourAt = [&](const QWidget* w) {
        const QPoint p = w->mapTo(host.get(), w->rect().center());
        return shot.pixelColor(p).name().toStdString();
    };
    EXPECT_EQ(colourAt(stripView), "#c03030");
    for (std::size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(colourAt(frames[i]->viewWidget()), corners[i].colour) << i;
    // The middle of the host's view must stay free of overlays for this to hold.
    EXPECT_EQ(colourAt(hostView), "#204080");
    // Overlays keep the margins from the edge; the left one stands beside the strip.
    const QRect area = centre->contentsRect();
    EXPECT_EQ(inCentre(strip).left(), area.left());
    // The strip is centred vertically between the margins. Each half is rounded down separately,
    // as whole pixels are used.
    EXPECT_EQ(inCentre(strip).top(), area.top() + area.height() / 2 - strip->height() / 2);
    // The strip stands on the left, so the left overlays begin after its width, while the right
    // ones reach the edge of the area.
    EXPECT_EQ(inCentre(frames[0]).left(), area.left() + strip->width());
    EXPECT_EQ(inCentre(frames[3]).bottomRight(), area.bottomRight());
    // QRect::bottom() is the last row inside the rectangle, so touching overlays would differ by
    // 1. A difference of 3 leaves two free rows between them.
    EXPECT_EQ(inCentre(frames[4]).bottom(), inCentre(frames[3]).top() - 3);
}

} // namespace
} // namespace views

#include "ViewFrameTest.moc"
