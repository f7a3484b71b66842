// The bathymetric sensor's view under Xvfb: readings of a descent drawn as
// the depth line over the shaded seabed, kept as a screenshot; the view's
// binding, its OpenGL widget at its own size and its layout name; added as an
// overlay through the view frame, or dragged by its header onto the corner of
// another sensor's view, it turns the host sensor's CT display off.
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/render/DeviceBathyRenderer.h"
#include "devices/bathy/views/DeviceBathyToolbar.h"
#include "devices/bathy/views/DeviceBathyWidget.h"
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "framework/base/DeviceCatalogue.h"

#include "opengl/widget/GLWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "views/tests/FrameDrag.h"

#include <boost/property_tree/ptree.hpp>

#include <QDir>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace gui;

namespace {

// Checks the view and its toolbar by emitting the device's signals directly, with no sensor or
// serial line behind them. Drawing is judged by counting pixels near a colour in the grabbed
// framebuffer, each channel less than 40 away, so that blended edges do not decide the result. The
// overlay tests put the view on a host's frame, once by call and once by a mouse drag, and then
// read the CT setting of both sensors.
int countColour(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            count += std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                     std::abs(c.blue() - colour.blue()) < 40;
        }
    return count;
}

VQF::DuskfinBathyRec reading(double depth, double seabed, std::uint32_t timeMs)
{
    // The record carries height above the seabed, not the seabed's depth, so altitude is the
    // difference: depth 10 over a seabed at 80 gives 70. Both valid flags are set, which a caller
    // can undo afterwards.
    VQF::DuskfinBathyRec r;
    r.depthM = depth;
    r.altitudeM = seabed - depth;
    r.depthValid = 1;
    r.altitudeValid = 1;
    r.timeOfDayMs = timeMs;
    return r;
}

// A view whose sensor was removed draws the sensor added next with a chart
// of its own, and the first sensor's going no longer takes the view.
TEST(BathyView, ASensorAddedAfterARemovalIsTheOneDrawn)
{
    const auto make = [] { return std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId)); };
    const auto first = make();
    const auto second = make();
    auto view = std::make_unique<bathy::DeviceBathyWidget>();
    view->addDevice(first);
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the
    // first sensor's chart has gone.
    QPointer<opengl::GLWidget> oldGl = view->glWidget();
    ASSERT_FALSE(oldGl.isNull());
    view->removeDevice(first);
    ASSERT_TRUE(view->acceptsDevice(second));
    view->addDevice(second);
    EXPECT_TRUE(oldGl.isNull()) << "the removed sensor's chart still draws";
    // Exactly one GL widget may remain: the old one is gone and the second sensor has its own.
    EXPECT_EQ(view->findChildren<opengl::GLWidget*>().size(), 1);
    ASSERT_NE(view->renderer(), nullptr);
    EXPECT_EQ(view->devices().size(), 1);
    QPointer<bathy::DeviceBathyWidget> alive(view.get());
    emit first->deviceRemoved();
    // Delivers pending deleteLater calls now; without it, a view about to be deleted would still
    // look alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive.isNull()) << "the removed sensor's going took the view";
    // A view already destroyed must not be deleted again by the unique_ptr.
    if (alive.isNull())
        view.release();
}

TEST(BathyView, ADescentIsDrawnAsTheDepthLineOverTheShadedSeabed)
{
    auto bathy = std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId));
    bathy::DeviceBathyWidget view;
    EXPECT_TRUE(view.acceptsDevice(bathy));
    view.addDevice(bathy);
    EXPECT_FALSE(view.acceptsDevice(bathy)) << "one sensor a view";
    ASSERT_NE(view.glWidget(), nullptr);
    EXPECT_EQ(view.glWidget()->objectName(), "GLWidget_Bathy");
    // The spy is in place before the view is resized and shown, so size signals sent during either
    // are recorded.
    QSignalSpy small(bathy.get(), &DeviceBathy::setSize4Display);
    view.resize(800, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10000));
    EXPECT_EQ(view.glWidget()->size(), QSize(800, 400));

    // Noon in milliseconds of the day, 43,200,000. The readings then run 100 ms apart to 12:01:00,
    // well away from midnight.
    const std::uint32_t start = 12u * 3600u * 1000u;
    // Sends 601 readings over a level seabed at 80 m, the depth going from 10 to 50 m; at i = 300
    // it is 30 m. The first reading starts the chart without being stored, hence the count of 600
    // below.
    for (int i = 0; i <= 600; ++i)
        emit bathy->processBathyDataRec(reading(10.0 + 40.0 * i / 600.0, 80.0, start + 100u * static_cast<unsigned>(i)));
    EXPECT_EQ(view.renderer()->chart().count(), 600u);
    EXPECT_EQ(view.renderer()->chart().verticalOffset(), 0) << "80 m within the 100 m window";
    // Grabbing renders the widget there and then, so the image does not depend on a repaint having
    // been scheduled.
    const QImage image = view.glWidget()->grabFramebuffer();
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/bathy-strip-chart.png"));
    // The pixel counts are lower bounds, since exact numbers would vary with the rasteriser.
    EXPECT_GT(countColour(image, QColor(0, 255, 0)), 300) << "the depth line in the depth colour";
    EXPECT_GT(countColour(image, QColor(128, 128, 128)), 200) << "the grid and the frame";
    ASSERT_GE(small.count(), 1);
    // The last signal is the one that counts, as layout may pass through other sizes before the
    // view reaches 800 pixels.
    EXPECT_TRUE(small.last().at(0).toBool()) << "narrower than 900 pixels";

    // Without the seabed area the seabed is a line in the altitude colour.
    emit bathy->setShowBathyArea(false);
    // No new readings are fed: the same chart is drawn again, so the change in the picture comes
    // from the switched setting.
    const QImage lines = view.glWidget()->grabFramebuffer();
    lines.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/bathy-strip-chart-lines.png"));
    EXPECT_GT(countColour(lines, QColor(255, 255, 0)), 300);

    boost::property_tree::ptree saved;
    view.saveSettings(saved);
    EXPECT_EQ(saved.get<std::string>("type"), "bathy_widget");
}

TEST(BathyView, TheToolbarShowsTheNewestReadingAndFitsItsSize)
{
    auto bathy = std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId));
    // The setter takes an unsigned 16-bit value, so -1500 is passed as 64036, the same bits.
    bathy->onSetAltOffset(static_cast<ushort>(-1500));
    bathy->onSetDepthOffset(1500);
    bathy::DeviceBathyToolbar toolbar;
    // Has to exist before the device is added, because adding it is what sends the query.
    QSignalSpy queries(bathy.get(), &DeviceBathy::queryBathyProfile);
    toolbar.addDevice(bathy);
    EXPECT_EQ(queries.count(), 1) << "no profile yet: it is asked for";
    VQF::DuskfinBathyRec r = reading(20.0, 30.0, 1000);
    r.sosValid = 0;
    emit bathy->processBathyDataRec(r);
    // The offsets are in millimetres and act in opposite directions: the depth offset is
    // subtracted, 20.0 - 1.5 = 18.50, while the altitude offset is added, 10.0 + (-1.5) = 8.500.
    EXPECT_EQ(toolbar.readout("lineEdit_Depth"), "18.50 m");
    EXPECT_EQ(toolbar.readout("lineEdit_Altitude"), "8.500 m");
    EXPECT_EQ(toolbar.readout("lineEdit_LocalSOS"), "NOT VALID");
    EXPECT_EQ(toolbar.lamp(), bathy::DeviceBathyToolbar::Lamp::Red);
    // Listed in the order the loops below visit them: small with CT, small without, large with CT,
    // large without. Reordering either loop needs the same change here.
    const QSize sizes[] = {QSize(200, 340), QSize(200, 180), QSize(220, 400), QSize(220, 180)};
    int i = 0;
    for (bool smallDisplay : {true, false})
        for (bool ct : {true, false}) {
            toolbar.onAdjustSize4Display(smallDisplay);
            toolbar.onDisplayCTData(ct);
            EXPECT_EQ(toolbar.size(), sizes[i++]) << smallDisplay << ct;
        }
}

// A view of any one device, as the frame's host.
class HostView : public views::ViewWidget {
public:
    bool acceptsDevice(const views::ViewDevicePtr&) override { return true; }
    // Only records the device, so the host adds no reaction of its own to the overlay.
    void addDevice(const views::ViewDevicePtr& device) override { m_devices.append(device); }
    void saveSettings(boost::property_tree::ptree&) override {}
    void loadSettings(const boost::property_tree::ptree&, const views::ViewDeviceList&) override {}
};

TEST(BathyView, AsAnOverlayOnABathymetricSensorsViewItTurnsThatSensorsCtDisplayOff)
{
    const DeviceCatalogue catalogue;
    auto shown = std::make_shared<DeviceBathy>(catalogue.findType(DeviceBathy::kTypeId));
    auto host = std::make_shared<DeviceBathy>(catalogue.findType(DeviceBathy::kTypeId));
    auto altimeter = std::make_shared<DeviceAltimeter>(catalogue.findType(DeviceAltimeter::kTypeId));
    host->onSetDisplayCTData(true);
    shown->onSetDisplayCTData(true);

    struct Case {
        std::shared_ptr<DeviceBase> hostDevice;
        bool hostCtAfter;
    };
    // The altimeter case must run first. The host's CT setting is not restored between rounds, and
    // that case leaves it on, which the second case needs as its starting point.
    for (const Case& c : {Case {altimeter, true}, Case {host, false}}) {
        auto* hostView = new HostView;
        hostView->addDevice(c.hostDevice);
        views::ViewFrame hostFrame(hostView, nullptr);
        auto* overlayView = new bathy::DeviceBathyWidget;
        overlayView->addDevice(shown);
        auto* overlayFrame = new views::ViewFrame(overlayView, nullptr);
        // Made anew in each round, so its count covers this overlay alone: no signal with the
        // altimeter as host, one with the bathymetric sensor.
        QSignalSpy hostCt(host.get(), &DeviceBathy::displayCTData);
        // As the view controller places an overlay: the frame becomes one, then joins its host.
        overlayFrame->setOverlay(true);
        hostFrame.onAddOverlay(overlayFrame, 0, 0);
        EXPECT_EQ(host->settings().displayCt, c.hostCtAfter);
        EXPECT_EQ(hostCt.size(), c.hostCtAfter ? 0 : 1);
        EXPECT_TRUE(shown->settings().displayCt) << "the overlay's own sensor is left alone";
    }
}

TEST(BathyView, DraggedOntoTheCornerOfAnotherSensorsViewItTurnsThatSensorsCtDisplayOff)
{
    const DeviceCatalogue catalogue;
    auto shown = std::make_shared<DeviceBathy>(catalogue.findType(DeviceBathy::kTypeId));
    auto host = std::make_shared<DeviceBathy>(catalogue.findType(DeviceBathy::kTypeId));
    auto altimeter = std::make_shared<DeviceAltimeter>(catalogue.findType(DeviceAltimeter::kTypeId));

    struct Case {
        std::shared_ptr<DeviceBase> hostDevice;
        bool hostCtAfter;
    };
    for (const Case& c : {Case {altimeter, true}, Case {host, false}}) {
        // Set again in each round, so the cases do not depend on their order.
        host->onSetDisplayCTData(true);
        shown->onSetDisplayCTData(true);
        views::ViewController controller;
        controller.resize(800, 400);
        auto* hostView = new HostView;
        hostView->addDevice(c.hostDevice);
        views::ViewFrame* hostFrame = controller.createFrame(hostView);
        controller.insertFrameAtEdge(hostFrame, views::SideRight);
        auto* bathyView = new bathy::DeviceBathyWidget;
        bathyView->addDevice(shown);
        views::ViewFrame* bathyFrame = controller.createFrame(bathyView);
        // Both frames are placed side by side first, which gives the drag a visible start and a
        // separate target.
        controller.insertFrameBeside(bathyFrame, hostFrame, views::SideRight);
        controller.show();
        // The window must be on screen before positions are mapped, since the layout settles the
        // frames' places when shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller, 10000));

        QWidget* header = bathyFrame->findChild<QWidget*>("widget_ToolBar");
        ASSERT_NE(header, nullptr);
        // Start and target are both mapped to the controller's coordinates, the widget the drag is
        // played on.
        const QPoint start = header->mapTo(&controller, header->rect().center());
        const QPoint corner =
            hostFrame->mapTo(&controller, views::test::regionPoint(hostFrame, views::DropRegion::TopLeft));
        ASSERT_TRUE(views::test::dragFrame(&controller, bathyFrame, start, corner));
        // Checked before the CT setting: in the altimeter case nothing is expected to change, so a
        // drag that failed to land would otherwise pass unnoticed.
        ASSERT_TRUE(bathyFrame->isOverlay());
        // Asked of the overlaid frame, the lookup gives the frame around it, which must be the one
        // it was dropped on.
        EXPECT_EQ(views::ViewWidget::getViewFrame(bathyFrame), hostFrame);
        EXPECT_EQ(host->settings().displayCt, c.hostCtAfter);
        EXPECT_TRUE(shown->settings().displayCt) << "the dragged view's own sensor is left alone";
    }
}

} // namespace
