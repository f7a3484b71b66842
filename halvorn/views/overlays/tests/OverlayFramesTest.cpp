/*
 * Checks the size an overlay frame takes from the controls inside it, depending on the view it
 * floats over, the bound device and the diver mode. OverlaidView nests the two frames and lays
 * them out at once, so a test can read sizes as soon as it is built. DiverMode is created before
 * the overlay, so it is destroyed after it and the mode holds for the overlay's whole life. The
 * later tests take an overlay out of its frame and grab a picture of both overlays over a painted
 * backdrop.
 */
#include "views/overlays/Lumora3DControls.h"
#include "views/overlays/LumoraControls.h"

#include "OverlayTestSupport.h"

#include "application/cmdline/RunModes.h"
#include "views/ViewFrame.h"
#include "widgets/PaletteWidget.h"
#include "widgets/SonarControls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLayout>
#include <QPainter>
#include <QTest>

namespace views {
namespace {

using namespace views::testing;

// Sets the diver mode for one test and clears it again.
struct DiverMode {
    // The previous value is read in the initialiser list, before the body overwrites the flag. The
    // destructor puts that value back, also when an ASSERT returns early from the test.
    explicit DiverMode(bool on) : m_was(app::getDiverMode()) { app::runmodes_detail::setFlag(app::RunMode::diver, on); }
    ~DiverMode() { app::runmodes_detail::setFlag(app::RunMode::diver, m_was); }
    bool m_was;
};

// A device view in its frame with an overlay frame anchored at its top right.
struct OverlaidView {
    // Callers allocate the overlay with new and do not delete it, because a parented widget goes
    // with its parent. A null device is skipped, which gives an overlay with nothing bound.
    OverlaidView(ControlsOverlay* overlay, const ViewDevicePtr& device, QSize area)
    {
        view.resize(area);
        overlayFrame = new ViewFrame;
        if (device)
            overlay->addDevice(device);
        overlayFrame->setViewWidget(overlay);
        overlayFrame->setOverlay(true);
        view.onAddOverlay(overlayFrame, SideRight, SideTop, SideRight);
        view.show();
        // The overlay floats over the frame's centre: give the centre the area.
        const QWidget* centre = view.findChild<QWidget*>("widget_Centre");
        // The layout has to run first, otherwise centre->size() is not yet the size the centre
        // really gets.
        view.layout()->activate();
        // The difference between frame and centre is what the frame needs around its centre. If an
        // 800x500 frame left a 790x470 centre, the frame would grow to 810x530 and the centre to
        // exactly 800x500.
        view.resize(area + (view.size() - centre->size()));
        view.layout()->activate();
        this->overlay = overlay;
    }
    // The room the overlay gets inside its frame once the frame has laid it out.
    QSize overlayRoom() const
    {
        // Applies a pending layout now instead of waiting for the event loop, so the size returned
        // is the current one.
        overlayFrame->layout()->activate();
        return overlay->size();
    }
    ViewFrame view;
    ViewFrame* overlayFrame = nullptr;
    ControlsOverlay* overlay = nullptr;
};

// One row of the fitting table: the size of the centre, the device and mode, and whether the
// controls should get their maximum size or the small one.
struct FitCase {
    const char* name;
    int areaWidth;
    int areaHeight;
    int deviceType;   // 0: no device
    bool diver;
    bool fitsMaximum;
};

TEST(OverlayFrames, TheFrameFitsTheControlsToTheViewItFloatsOver)
{
    // The rows sit on both sides of each limit. Width 800 is enough by itself and 799 is not.
    // Below that, type 11 also gets the maximum when height / width exceeds 0.8: 600 / 700 is
    // about 0.86, while 560 / 700 is exactly 0.8 and stays small. Type 7 or no device stays small
    // at the same shape, and diver mode overrides even a width of 1200.
    const FitCase cases[] = {
        {"narrow view", 799, 500, 11, false, false},
        {"wide view", 800, 500, 11, false, true},
        {"tall imaging-sonar view", 700, 600, 11, false, true},
        {"tall but no more than 0.8", 700, 560, 11, false, false},
        {"tall scanning-sonar view", 700, 600, 7, false, false},
        {"tall view without a device", 700, 600, 0, false, false},
        {"diver mode over a wide view", 1200, 500, 11, true, false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        DiverMode diver(c.diver);
        auto* controls = new LumoraControls;
        OverlaidView v(controls, c.deviceType ? sonar(c.deviceType) : nullptr, QSize(c.areaWidth, c.areaHeight));
        // An ASSERT leaves the whole test, so the rows after a failing one are not run.
        ASSERT_EQ(controls->watchedFrame(), v.overlayFrame);
        const QSize expected = c.fitsMaximum ? QSize(300, 75) : QSize(180, 52);
        EXPECT_EQ(v.overlayRoom(), expected);
        // The frame is larger than the controls by its border, so the border is added to the
        // expected inner size.
        EXPECT_EQ(v.overlayFrame->size(), expected + frameBorderSize(v.overlayFrame));
        EXPECT_EQ(v.overlayFrame->minimumSize(), v.overlayFrame->maximumSize());   // held fixed
    }
}

TEST(OverlayFrames, TheFrameFollowsTheViewWhenItIsResized)
{
    DiverMode diver(false);
    auto* controls = new LumoraControls;
    OverlaidView v(controls, sonar(11), QSize(600, 400));
    EXPECT_EQ(v.overlayRoom(), QSize(180, 52));
    // This sets the outer frame, not the centre as the constructor does, so the widths are chosen
    // well away from the 800 limit.
    v.view.resize(900, 400);
    ASSERT_TRUE(widgets::testing::waitUntil([&] { return v.view.width() == 900; }));
    EXPECT_EQ(v.overlayRoom(), QSize(300, 75));
    v.view.resize(500, 400);
    ASSERT_TRUE(widgets::testing::waitUntil([&] { return v.view.width() == 500; }));
    EXPECT_EQ(v.overlayRoom(), QSize(180, 52));
}

TEST(OverlayFrames, ThreeDControlsInDiverModeAreNarrowerThanTheirMinimum)
{
    DiverMode diver(true);
    auto* controls = new Lumora3DControls;
    OverlaidView v(controls, sonar(62), QSize(1000, 600));
    // The width is 20 below the controls' minimum with no border added, while the height is the
    // full minimum plus the border. Controls with a minimum width of 200 would sit in a frame 180
    // wide.
    EXPECT_EQ(v.overlayFrame->width(), controls->minimumWidth() - 20);
    EXPECT_EQ(v.overlayFrame->height(), controls->minimumHeight() + frameBorderSize(v.overlayFrame).height());
}

TEST(OverlayFrames, OverlaysOutsideAFrameOrInADeletedFrameFitNothing)
{
    // An overlay that was never put in a frame has no frame to watch and keeps the size it was
    // given.
    LumoraControls loose;
    loose.resize(250, 70);
    loose.show();
    EXPECT_EQ(loose.watchedFrame(), nullptr);
    EXPECT_EQ(loose.size(), QSize(250, 70));

    ViewFrame view;
    view.resize(900, 500);
    auto* frame = new ViewFrame;
    auto* controls = new LumoraControls;
    frame->setViewWidget(controls);
    view.onAddOverlay(frame, SideRight, SideTop, SideRight);
    ASSERT_EQ(controls->watchedFrame(), frame);
    // Taking the overlay out of its frame forgets the frame.
    controls->setParent(nullptr);
    EXPECT_EQ(controls->watchedFrame(), nullptr);
    frame->deleteLater();
    // deleteLater only posts an event. Sending the deferred deletes here destroys the frame before
    // the resize below, which is the situation under test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view.resize(600, 500);   // no frame to fit: nothing breaks
    // With its parent cleared, the overlay no longer goes with a frame, so the test deletes it.
    delete controls;
}

// A stand-in for the sonar image under the overlays.
class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(10, 20, 60));
        g.setColorAt(1, QColor(0, 0, 0));
        p.fillRect(rect(), g);
    }
};

// The layout parents the Backdrop to this view, and zero margins let it reach the edges. Devices
// are accepted but not kept, and no settings are stored.
class BackdropView : public ViewWidget {
public:
    BackdropView()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new Backdrop);
    }
    bool acceptsDevice(const ViewDevicePtr&) override { return true; }
    void addDevice(const ViewDevicePtr&) override {}
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const ViewDeviceList&) override {}
};

TEST(OverlayFrames, ScreenshotOfBothOverlaysIsKept)
{
    DiverMode diver(false);
    ViewFrame view;
    view.setViewWidget(new BackdropView);
    view.resize(900, 480);
    auto* controls = new LumoraControls;
    auto* frame = new ViewFrame;
    controls->addDevice(sonar(11));
    frame->setViewWidget(controls);
    frame->setOverlay(true);
    view.onAddOverlay(frame, SideRight, SideTop, SideRight);
    auto* controls3d = new Lumora3DControls;
    auto* frame3d = new ViewFrame;
    controls3d->addDevice(sonar(62));
    // Gives the 3-D overlay a palette other than the one the first overlay shows, so that the two
    // bars can be told apart in the picture.
    controls3d->paletteWidget()->onSetPalette("Sonar");
    frame3d->setViewWidget(controls3d);
    frame3d->setOverlay(true);
    view.onAddOverlay(frame3d, SideLeft, SideTop, SideLeft);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QImage shot = view.grab().toImage();
    // The palette bars are drawn in their palettes' colours.
    const QPoint bar = controls->paletteWidget()->mapTo(&view, controls->paletteWidget()->rect().center());
    const QColor barColour = shot.pixelColor(bar);
    // Saturation runs from 0 to 255 and is 0 for any grey, so a value above 100 shows that the bar
    // was painted in colour.
    EXPECT_GT(barColour.saturation(), 100) << barColour.name().toStdString();
    const QPoint bar3d = controls3d->paletteWidget()->mapTo(&view, controls3d->paletteWidget()->rect().center());
    EXPECT_NE(shot.pixelColor(bar3d), barColour);   // "Sonar" is not "Spectrum"

    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/sonar-control-overlays.png";
    ASSERT_TRUE(shot.save(path));
    // Reading the file back shows that a complete image was written, not only that save reported
    // success.
    EXPECT_EQ(QImage(path).size(), shot.size());
}

} // namespace
} // namespace views
