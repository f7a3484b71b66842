// The vehicle's 3-D view under Xvfb: pixels probed where the scene's points
// project (the box with green edges, the grid's axis, a translucent model by
// both transparency paths), real mouse drags and wheel steps moving the orbit
// camera, the camera chosen by real clicks in the context menu, the cameras
// kept in the layout and the position readout. Screenshots kept.
// Mouse input goes through the window system layer, as the server's would.
#define QTEST_QPA_MOUSE_HANDLING
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/DeviceVehicleMarkerRenderer.h"
#include "devices/vehicle/render/DeviceVehicleModelRenderer.h"
#include "devices/vehicle/render/DeviceVehicleRenderer.h"
#include "devices/vehicle/views/DeviceVehicleWidget.h"

#include "application/geodesy/GeoPosition.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "opengl/format/OpenGLFormat.h"
#include "opengl/scene/Solids.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include <boost/property_tree/ptree.hpp>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVector2D>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace vehicle;

namespace {

// The macro is joined to "/vehicle" by literal concatenation, so the build has to define it as a
// quoted string.
QString artefacts() { return QStringLiteral(HALVORN_TEST_ARTEFACTS "/vehicle"); }

// Handed to the view as its source of camera input. A sensitivity of 1 leaves mouse travel
// unscaled, so the drag test can predict the azimuth from pixels and seconds alone.
CameraInput fullSensitivity()
{
    CameraInput in;
    in.sensitivity = 1.0f;
    return in;
}

// A cube of side `side` around the origin, one colour per vertex.
devset::VellmoraModelPtr cube(float side, QColor colour)
{
    auto m = std::make_shared<devset::VellmoraModel>();
    m->name = "cube";
    m->colour = colour;
    const float h = side / 2.0f;
    const QVector3D normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Corners are not shared between faces because each face needs its own normal: 6 faces of 4
    // give 24 vertices and 36 indices.
    for (const QVector3D& n : normals) {
        // Two axes across the face, ordered so the face winds anticlockwise seen from outside.
        const QVector3D u = std::abs(n.x()) > 0 ? QVector3D(0, 1, 0) : QVector3D(1, 0, 0);
        // This order makes u x w equal n. For n = (1, 0, 0), u is (0, 1, 0) and w is (0, 0, 1), so
        // the corners listed below run anticlockwise about the normal.
        const QVector3D w = QVector3D::crossProduct(n, u);
        // A vertex takes nine floats: position, normal and colour. The count is read before the
        // face's corners go in, so the second face starts at 36 / 9 = 4.
        const std::uint32_t base = std::uint32_t(m->vertices.size() / 9);
        for (const auto& c : {-u - w, u - w, u + w, -u + w}) {
            // n and c have components of 0 or 1 in size, so their sum is a corner of a cube
            // reaching from -1 to 1. A side of 0.6 scales it to corners at 0.3.
            const QVector3D p = (n + c) * h;
            // The vertex colour is white, leaving the tint to the model's own colour.
            for (float f : {p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), 1.0f, 1.0f, 1.0f})
                m->vertices.push_back(f);
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2; for the second face the
        // indices are 4, 5, 6 and 4, 6, 7.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            m->indices.push_back(base + i);
    }
    return m;
}

// Gives each test a new vehicle, a refresh tick and a clock that moves only when frame advances
// it, so motion per frame is exact. Views keep the address of the tick and a closure over the
// fixture, so they must be destroyed before it; the tests hold them in local pointers.
class VehicleView : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(artefacts());
        // The program asks for the best context at start-up; so does the test.
        static const bool probed = [] {
            // The static initialiser runs once in the process although SetUp runs for each test,
            // and it runs before the test opens a view.
            opengl::OpenGLFormat::getBestSurfaceFormat();
            return true;
        }();
        (void)probed;
        vehicle = std::make_shared<gui::DeviceVehicle>(
            gui::DeviceCatalogue().findType(gui::DeviceVehicle::kTypeVehicle), gui::VehicleSurroundings{});
    }

    // The device is added before the view is shown. A window that is not exposed within ten
    // seconds is reported with EXPECT, because ASSERT cannot be used in a function that returns a
    // value, so the test then carries on.
    std::unique_ptr<DeviceVehicleWidget> open(int width = 480, int height = 360)
    {
        auto view = std::make_unique<DeviceVehicleWidget>(nullptr, &tick, [this] { return now; }, &fullSensitivity);
        view->addDevice(vehicle);
        view->resize(width, height);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get(), 10000));
        return view;
    }

    // One frame 16 ms after the last.
    QImage frame(DeviceVehicleWidget& view)
    {
        // The clock moves before the grab, so the painting that grabFramebuffer does at once sees
        // 0.016 s of elapsed time.
        now += 16;
        return view.glWidget()->grabFramebuffer();
    }

    // Where a scene point lands in the frame, through the current camera.
    QPoint project(DeviceVehicleWidget& view, const QVector3D& p)
    {
        QMatrix4x4 v;
        QMatrix4x4 proj;
        // The grabbed image is in device pixels, so the widget's size is scaled by the pixel ratio
        // before it is used.
        const QSize size = view.glWidget()->size() * view.glWidget()->devicePixelRatioF();
        view.renderer()->currentCamera()->getMatrices(v, proj, size);
        const QVector4D clip = proj * v * QVector4D(p, 1.0f);
        // The affine conversion divides by w, which is meaningful for points in front of the eye.
        const QVector3D ndc = clip.toVector3DAffine();
        // Normalised y points up and image rows run down, hence the flip. In a 480 by 360 frame
        // (0, 0) lands on pixel (240, 180), and y = 1 on row 0.
        return QPoint(int((ndc.x() + 1.0f) / 2.0f * size.width()), int((1.0f - ndc.y()) / 2.0f * size.height()));
    }

    template <typename Test>
    bool near(const QImage& image, QPoint at, int radius, Test test)
    {
        // Searches a square of 2 * radius + 1 pixels a side: radius 2 looks at 25 pixels, radius 0
        // at one. Thin lines need the slack because the projected point is cut to whole pixels.
        // Pixels outside the image are skipped, so a point off the frame gives false.
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (image.rect().contains(p) && test(QColor(image.pixel(p))))
                    return true;
            }
        return false;
    }

    opengl::RefreshTick tick;
    qint64 now = 1000000;
    std::shared_ptr<gui::DeviceVehicle> vehicle;
};

bool green(QColor c) { return c.green() > 150 && c.red() < 110 && c.blue() < 110; }
bool black(QColor c) { return c.red() < 30 && c.green() < 30 && c.blue() < 30; }
bool red(QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; }
// Compares the channels with each other instead of with fixed limits. Translucent red over a light
// background lifts green and blue too: (200, 120, 120) passes here and fails red.
bool reddish(QColor c) { return c.red() > c.green() + 40 && c.red() > c.blue() + 40; }

} // namespace

TEST_F(VehicleView, WithoutModelsTheVehicleIsABlackBoxWithGreenEdgesOverTheGrid)
{
    auto view = open();
    ASSERT_NE(view->glWidget(), nullptr);
    EXPECT_EQ(view->glWidget()->objectName(), "Vehicle_glWidget");
    EXPECT_EQ(view->glWidget()->focusPolicy(), Qt::StrongFocus);
    frame(*view);
    const QImage image = frame(*view);
    image.save(artefacts() + "/vehicle-view-box.png");
    // The probed points imply a box 0.39 wide and high and 0.625 long, centred on the origin. The
    // eye looks from negative z, so this is the near top edge at its middle.
    EXPECT_TRUE(near(image, project(*view, {0.0f, 0.195f, -0.3125f}), 2, green)) << "the top edge facing the eye";
    EXPECT_TRUE(near(image, project(*view, {0.195f, 0.195f, 0.0f}), 2, green)) << "a long edge";
    EXPECT_TRUE(near(image, project(*view, {0.0f, 0.195f, 0.05f}), 0, black)) << "the top face";
    // The grid lies 1.5 below the vehicle's origin, and the point 2 to the side is clear of the
    // box.
    EXPECT_TRUE(near(image, project(*view, {2.0f, -1.5f, 0.0f}), 2, red)) << "the grid's x axis below the vehicle";
    const QPoint background = project(*view, {0.0f, 3.0f, 4.0f});
    EXPECT_FALSE(near(image, background, 0, green) || near(image, background, 0, black));
}

TEST_F(VehicleView, TheSonarsReportedGeometryReshapesItsFieldOfViewAndZeroesKeepIt)
{
    // The field of view is switched on before the view opens, so the view has to take it from the
    // vehicle's configuration. One frame is drawn before the volume is looked at.
    devset::VehicleGuiConfig config;
    config.displayLumoraFov = true;
    vehicle->onConfigureVehicleGui(config);
    auto view = open();
    DeviceVehicleRenderer* renderer = view->renderer();
    frame(*view);
    ASSERT_NE(renderer->sonarVolume(), nullptr);
    EXPECT_DOUBLE_EQ(renderer->sonarVolume()->getRadius(), 5.0) << "the default volume";
    EXPECT_DOUBLE_EQ(renderer->sonarVolume()->getHorizontalAperture(), 120.0);
    EXPECT_DOUBLE_EQ(renderer->sonarVolume()->getVerticalAperture(), 20.0);
    // In order: each row starts from the volume the rows above left.
    const struct {
        // The first line of numbers below is the report that is sent; the second is the volume
        // expected after it.
        const char* what;
        double range, start, end, vertical;
        double radius, horizontal, verticalAfter;
        bool rebuilt;
    } reports[] = {
        {"every field new", 50.0, -65.0, 65.0, 25.0, 50.0, 130.0, 25.0, true},
        {"zeroes are no report", 0.0, 0.0, 0.0, 0.0, 50.0, 130.0, 25.0, false},
        {"the same again", 50.0, 65.0, -65.0, 25.0, 50.0, 130.0, 25.0, false},
        {"the range alone", 30.0, 0.0, 0.0, 0.0, 30.0, 130.0, 25.0, true},
        {"an uneven sector counts both sides", 0.0, -10.0, 30.0, 0.0, 30.0, 40.0, 25.0, true},
        {"the vertical aperture alone", 0.0, 0.0, 0.0, 12.5, 30.0, 40.0, 12.5, true},
    };
    for (const auto& r : reports) {
        SCOPED_TRACE(r.what);
        // The horizontal aperture is the distance between the two ends whatever their order: -65
        // to 65 and 65 to -65 both give 130, which is why the swapped row needs no rebuild. From
        // -10 to 30 gives 40, where doubling one side would give 20 or 60.
        emit vehicle->setLumoraParams(r.range, r.start, r.end, r.vertical, 7);
        // Read before the frame is drawn, because drawing rebuilds the volume and clears the flag.
        EXPECT_EQ(renderer->sonarVolumeDirty(), r.rebuilt);
        EXPECT_DOUBLE_EQ(renderer->sonarVolume()->getRadius(), r.radius);
        EXPECT_DOUBLE_EQ(renderer->sonarVolume()->getHorizontalAperture(), r.horizontal);
        EXPECT_DOUBLE_EQ(renderer->sonarVolume()->getVerticalAperture(), r.verticalAfter);
        frame(*view);
        EXPECT_FALSE(renderer->sonarVolumeDirty()) << "rebuilt in the frame that draws it";
    }
}

TEST_F(VehicleView, ATranslucentModelIsDrawnThroughTheFragmentListsOrBlended)
{
    // An alpha of 200 out of 255 makes the model translucent. The list and its signal come before
    // any view exists, so the view must read the models from the vehicle when it opens.
    vehicle->models().push_back(cube(0.6f, QColor(255, 0, 0, 200)));
    emit vehicle->modelListUpdated();
    auto view = open();
    frame(*view);
    const QImage withLists = frame(*view);
    withLists.save(artefacts() + "/vehicle-view-translucent.png");
    // The cube has side 0.6, so its top face is at y = 0.3.
    const QPoint centre = project(*view, {0.05f, 0.3f, 0.0f});   // the top face, off the grid's axis
    EXPECT_TRUE(view->renderer()->lastFrameUsedTransparency()) << "OpenGL 4.2 or later under Xvfb";
    EXPECT_TRUE(near(withLists, centre, 0, reddish));
    // The box's near edge is at z = -0.3125, just in front of the cube's face at -0.3. If the box
    // were still drawn, the cube would not hide this edge.
    EXPECT_FALSE(near(withLists, project(*view, {0.0f, 0.195f, -0.3125f}), 1, green)) << "models replace the box";

    // Forbids the fragment lists, so the same model must come out reddish at the same point by
    // blending.
    view->renderer()->setTransparencyAllowed(false);
    const QImage blended = frame(*view);
    blended.save(artefacts() + "/vehicle-view-blended.png");
    EXPECT_FALSE(view->renderer()->lastFrameUsedTransparency());
    EXPECT_TRUE(near(blended, centre, 0, reddish));

    // Opaque models take the blended path.
    view->renderer()->setTransparencyAllowed(true);
    // The colour is changed in the shared model with no signal sent, so the choice of path has to
    // be made afresh from the models when a frame is drawn.
    vehicle->models().front()->colour = QColor(255, 0, 0, 255);
    frame(*view);
    EXPECT_FALSE(view->renderer()->lastFrameUsedTransparency());
}

TEST_F(VehicleView, ModelsThatAreEachOthersParentsAreDrawnOnceAndTheViewKeepsPainting)
{
    auto first = cube(0.4f, QColor(255, 0, 0));
    auto second = cube(0.4f, QColor(255, 0, 0));
    // Parents are indices into the vehicle's list. The first model is entry 0 and names entry 1,
    // which names entry 0 again, so a walk up the parents has to stop when it comes back to where
    // it began.
    first->parent = 1;
    second->parent = 0;
    // The offsets cancel: a model at its own -0.5 under a parent at 0.5 ends up at 0.
    first->offset = QVector3D(-0.5f, 0.0f, 0.0f);
    second->offset = QVector3D(0.5f, 0.0f, 0.0f);
    vehicle->models() = {first, second};
    emit vehicle->modelListUpdated();
    auto view = open();
    frame(*view);
    const QImage image = frame(*view);
    image.save(artefacts() + "/vehicle-view-parent-cycle.png");
    EXPECT_EQ(view->renderer()->modelRenderer()->meshCount(), 2u);
    // Each is drawn under the other's transform once, its own not again:
    // both land on the vehicle's origin.
    EXPECT_TRUE(near(image, project(*view, {0.0f, 0.0f, 0.0f}), 0, red));
    // The cubes reach 0.2 to either side of the origin, so red at 0.5 or -0.5 would mean that a
    // model was drawn without its parent's offset.
    for (float x : {-0.5f, 0.5f})
        EXPECT_FALSE(near(image, project(*view, {x, 0.0f, 0.0f}), 0, red)) << x;
    // The parents' transform of the first model holds the second's offset alone, 0.5. A walk that
    // took in the first model as well would give 0. The difference is tested against zero because
    // qFuzzyIsNull is made for values near zero.
    EXPECT_TRUE(qFuzzyIsNull(parentTransforms(vehicle->models(), *first).map(QVector3D()).x() - 0.5f));
}

TEST_F(VehicleView, RealDragsAndWheelStepsMoveTheOrbitCamera)
{
    auto view = open();
    frame(*view);
    OrbitCamera* orbit = view->renderer()->orbitCamera();
    ASSERT_EQ(view->renderer()->currentCamera(), orbit);
    const float azimuth = orbit->azimuth();
    opengl::GLWidget* gl = view->glWidget();
    // The frame is drawn while the button is still down: the drag is turned into motion when a
    // frame is painted, in proportion to the time since the last one. Fifty pixels times 0.016 s
    // takes 0.8 off the azimuth.
    QTest::mousePress(gl, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    QTest::mouseMove(gl, QPoint(250, 150));
    frame(*view);
    QTest::mouseRelease(gl, Qt::LeftButton, Qt::NoModifier, QPoint(250, 150));
    EXPECT_NEAR(orbit->azimuth(), azimuth - 50.0f * 0.016f, 1e-4f) << "50 px left-to-right over one 16 ms frame";

    const QPoint centre(200, 150);
    // An angle delta of 360 is three notches of 120, which bring the camera from its default
    // distance of 4 to 1. The distance is checked before the next frame, so the wheel acts at
    // once, unlike the drag.
    QWheelEvent notches(centre, gl->mapToGlobal(centre), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(gl, &notches);
    EXPECT_NEAR(orbit->distance(), 1.0f, 1e-5f);
    const QImage close = frame(*view);
    close.save(artefacts() + "/vehicle-view-zoomed.png");
    // The camera circles the origin, so the length of its position is its distance.
    EXPECT_NEAR(orbit->getPosition().length(), 1.0f, 1e-4f);

    // A double click puts it back.
    QTest::mouseDClick(gl, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_FLOAT_EQ(orbit->distance(), 4.0f);
}

TEST_F(VehicleView, TheContextMenuChoosesTheCameraByRealClicks)
{
    auto view = open();
    frame(*view);
    opengl::GLWidget* gl = view->glWidget();
    // The view adds its entries to a menu the caller owns. A new one is filled for each look, so
    // the check marks reflect the camera at that moment.
    const auto entries = [&](QPoint global) {
        auto menu = std::make_unique<QMenu>();
        view->onContextMenuRequested(menu.get(), global);
        return menu;
    };
    EXPECT_TRUE(entries(gl->mapToGlobal(QPoint(-20, -20)))->actions().isEmpty()) << "outside the GL widget";

    // Opens the menu at a point inside the GL widget and clicks the named entry. The lambda
    // returns nothing, which lets it use ASSERT, but a failure there leaves the lambda and not the
    // test.
    const auto choose = [&](const QString& text) {
        auto menu = entries(gl->mapToGlobal(QPoint(100, 100)));
        QAction* chosen = nullptr;
        QStringList texts;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator())
                texts << a->text();
            if (a->text() == text)
                chosen = a;
        }
        EXPECT_EQ(texts, (QStringList{"Reset Camera", "Follow Camera", "Marker Camera", "Free Camera"}));
        if (!chosen)
            return;
        // popup returns at once and leaves the test free to send the mouse events; exec would
        // block until the menu closed.
        menu->popup(gl->mapToGlobal(QPoint(100, 100)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        // Taken after the menu is exposed, when its entries have been laid out. The point is in
        // the menu's own coordinates, as the mouse calls expect.
        const QPoint at = menu->actionGeometry(chosen).center();
        // The pointer is moved onto the entry first, so the menu makes it the active one before
        // the click.
        QTest::mouseMove(menu.get(), at);
        QTest::mouseClick(menu.get(), Qt::LeftButton, Qt::NoModifier, at);
    };
    choose("Marker Camera");
    EXPECT_EQ(view->renderer()->currentCameraType(), VehicleCamera::Marker);
    // The choice is written to the vehicle's configuration as well as to the renderer.
    EXPECT_EQ(vehicle->guiConfig().cameraType, VehicleCamera::Marker);
    auto check = entries(gl->mapToGlobal(QPoint(100, 100)));
    for (QAction* a : check->actions())
        if (a->isCheckable()) {
            // Compared in both directions: Marker Camera must be ticked and the other checkable
            // entries must not be.
            EXPECT_EQ(a->isChecked(), a->text() == "Marker Camera") << a->text().toStdString();
        }
    frame(*view).save(artefacts() + "/vehicle-view-marker-camera.png");

    choose("Free Camera");
    EXPECT_EQ(view->renderer()->currentCameraType(), VehicleCamera::Free);
    // The free camera flies with the keys while the view has focus.
    gl->setFocus();
    // The key is held over one frame, so the free camera has 16 ms in which to gain speed; it is
    // released only after the speed has been read.
    QTest::keyPress(gl, Qt::Key_W);
    frame(*view);
    EXPECT_GT(view->renderer()->freeCamera()->forwardSpeed(), 0.0f);
    QTest::keyRelease(gl, Qt::Key_W);
    EXPECT_EQ(vehicle->guiConfig().cameraType, VehicleCamera::Free);
    choose("Follow Camera");
    EXPECT_EQ(view->renderer()->currentCameraType(), VehicleCamera::Orbit);
}

TEST_F(VehicleView, TheCamerasComeBackWithTheLayout)
{
    boost::property_tree::ptree saved;
    QVector3D eye;
    {
        // The block destroys the first view before the second is made, leaving the saved tree and
        // the vehicle as the only links between them.
        auto view = open();
        QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // One notch moves the eye off its default place, so a newly made orbit camera could not
        // pass the comparison at the end.
        QApplication::sendEvent(view->glWidget(), &notch);
        frame(*view);
        eye = view->renderer()->orbitCamera()->getPosition();
        // The marker camera is chosen after the orbit camera has moved, so the layout must keep
        // the orbit camera's place even while another camera is in use.
        view->onSelectMarkerCamera();
        view->saveSettings(saved);
    }
    EXPECT_EQ(saved.get<std::string>("type"), DeviceVehicleWidget::kLayoutType);
    EXPECT_EQ(saved.get<int>("vehicle_camera_type"), 1);
    // Clears what the first view left in the vehicle, so the marker camera can come back from the
    // layout alone.
    vehicle->guiConfig().cameraType = 0;
    // Restored from the layout: the view finds its device there and then its cameras.
    struct OneDevice : views::ViewDeviceList {
        views::ViewDevicePtr device;
        views::ViewDevicePtr findDevice(int type, unsigned id) const override
        {
            // Both parts of the saved identity must match; otherwise the view gets no device.
            return type == device->deviceType() && id == device->deviceId() ? device : nullptr;
        }
    } devices;
    devices.device = vehicle;
    auto view = std::make_unique<DeviceVehicleWidget>(nullptr, &tick, [this] { return now; }, &fullSensitivity);
    // The view is not shown in this part, so the renderer and its cameras have to exist once the
    // layout is loaded, with no frame drawn.
    view->loadSettings(saved, devices);
    ASSERT_NE(view->renderer(), nullptr);
    EXPECT_EQ(view->renderer()->currentCameraType(), VehicleCamera::Marker);
    EXPECT_EQ(vehicle->guiConfig().cameraType, 1);
    const QVector3D loaded = view->renderer()->orbitCamera()->getPosition();
    EXPECT_NEAR((loaded - eye).length(), 0.0f, 1e-4f);
    // The free camera is saved although it was not chosen here.
    EXPECT_TRUE(saved.get_child_optional("vehicle_free_camera"));
}

TEST_F(VehicleView, ThePositionReadoutFollowsTheVehicleAndClearsWhenTheMouseLeaves)
{
    auto view = open();
    // The readout travels as the views' general property signal, so the spy listens to that and
    // takes the newest emission.
    QSignalSpy info(view.get(), &views::ViewWidget::propertyChanged);
    emit vehicle->updated();
    ASSERT_GE(info.count(), 1);
    EXPECT_EQ(info.last().at(0).toInt(), 37);
    const QStringList texts = info.last().at(1).toStringList();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith("Vehicle @ ")) << texts[0].toStdString();
    EXPECT_FALSE(texts[1].isEmpty());
    // The leave event goes straight to the GL widget. Clearing sends two empty strings, not an
    // empty list, so both parts of the readout are overwritten.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view->glWidget(), &leave);
    EXPECT_EQ(info.last().at(1).toStringList(), (QStringList{QString(), QString()}));
}

TEST_F(VehicleView, InUtmModeThePositionReadoutIsTheGridPositionOfTheVehicle)
{
    // The settings are not passed to the view or the vehicle; the mode takes effect while this
    // object lives. It is declared before the view and so outlives it.
    app::ProjectSettings project;
    project.coordinates.coordType = app::coordUtm;
    // The fixes below carry the same source name, which ties them to the source chosen for this
    // vehicle.
    vehicle->onSetGPSSource("G1");
    auto view = open();
    QSignalSpy info(view.get(), &views::ViewWidget::propertyChanged);
    // Sends one valid fix to the vehicle, announces the update and returns the text that the view
    // sent in answer. With no signal it returns an empty list, so callers check for two entries
    // before they index it.
    const auto readoutAt = [&](double latitude, double longitude) {
        VQF::GpsDataRecord fix;
        fix.latitudeDeg = latitude;
        fix.longitudeDeg = longitude;
        fix.flags = VQF::GpsDataRecord::PositionValid;
        std::memcpy(fix.sourceName, "G1", 2);
        vehicle->onProcessGPSRecord(fix);
        emit vehicle->updated();
        EXPECT_FALSE(info.isEmpty());
        return info.isEmpty() ? QStringList() : info.last().at(1).toStringList();
    };
    // On the equator at a zone's central meridian the grid position is exact.
    for (const double centralMeridian : {3.0, 129.0, -177.0})
        EXPECT_EQ(readoutAt(0.0, centralMeridian), (QStringList{"Vehicle @ 500000.00E", "0.00N"})) << centralMeridian;
    // Checks the text around the number and cuts it off, so "Vehicle @ 500000.00E" gives 500000.
    const auto metres = [](const QString& text, const char* prefix, const char* suffix) {
        EXPECT_TRUE(text.startsWith(QLatin1String(prefix)) && text.endsWith(QLatin1String(suffix))) << text.toStdString();
        return text.mid(int(std::strlen(prefix))).chopped(int(std::strlen(suffix))).toDouble();
    };
    // A zone is symmetric about its central meridian and about the equator,
    // where the southern grid counts from 10,000 km.
    const QStringList north = readoutAt(10.0, 10.0);
    // 10 E and 8 E lie one degree either side of zone 32's meridian at 9 E. Their eastings are
    // 500,000 plus and minus the same distance and add up to 1,000,000. Each text is rounded to
    // 0.01 m and may be out by 0.005, so the tolerance is just over 0.01.
    const QStringList west = readoutAt(10.0, 8.0);
    const QStringList south = readoutAt(-10.0, 10.0);
    ASSERT_EQ(north.size(), 2);
    ASSERT_EQ(west.size(), 2);
    ASSERT_EQ(south.size(), 2);
    const double eastOfMeridian = metres(north[0], "Vehicle @ ", "E");
    EXPECT_GT(eastOfMeridian, 500000.0);
    EXPECT_NEAR(eastOfMeridian + metres(west[0], "Vehicle @ ", "E"), 1000000.0, 0.011);
    EXPECT_EQ(south[0], north[0]);
    const double northing = metres(north[1], "", "N");
    EXPECT_GT(northing, 1000000.0) << "ten degrees are some 1,100 km";
    // The southern northing is 10,000,000 less the distance from the equator, so the two readings
    // add up to that figure.
    EXPECT_NEAR(northing + metres(south[1], "", "N"), 10000000.0, 0.011);

    // Southern Norway and Svalbard keep their zones: 4.5 E at 60 N lies in
    // zone 32, west of its meridian at 9 E; 10 E at 75 N in zone 33, west of 15 E.
    for (const auto& place : {std::pair<double, double>(60.0, 4.5), std::pair<double, double>(75.0, 10.0)}) {
        const QStringList grid = readoutAt(place.first, place.second);
        ASSERT_EQ(grid.size(), 2);
        // By the regular six-degree zones these places would lie east of their meridians, 4.5 E of
        // 3 E and 10 E of 9 E, and read more than 500,000. A value below 450,000 shows that the
        // wider zones were used.
        EXPECT_LT(metres(grid[0], "Vehicle @ ", "E"), 450000.0) << place.first << ", " << place.second;
    }
}

TEST(VehicleMarkers, TheBadgesSpinThirtyDegreesASecondByElapsedTime)
{
    // The renderer reads this variable through the lambda, so time passes when the test adds to
    // it. The timeout slot is called by hand and no event loop is needed.
    qint64 now = 0;
    DeviceVehicleMarkerRenderer markers(nullptr, [&now] { return now; });
    EXPECT_FALSE(markers.animating()) << "no timer until markers are shown";
    markers.setAnimating(true);
    // Thirteen seconds pass in a single timeout: 13 * 30 = 390 degrees, which wraps to 30. Had the
    // angle grown by a fixed step per timeout, one call could not reach it. The half second that
    // follows adds 15.
    now += 13000;
    markers.onAnimationTimeout();
    EXPECT_NEAR(markers.spinAngle(), 30.0f, 1e-4f) << "390 reduced by 360";
    now += 500;
    markers.onAnimationTimeout();
    EXPECT_NEAR(markers.spinAngle(), 45.0f, 1e-4f);
    markers.setAnimating(false);
    EXPECT_FALSE(markers.animating());
}

TEST(VehicleMarkers, BadgeShapesHaveTheirSidesAndHole)
{
    const opengl::MeshArrays square = buildBadge(1, 0.2f, 70, 0.08f, 0.2f, true);
    // A square ring has 4 corners, each with an inner and an outer point on the front and on the
    // back: 4 * 2 * 2 = 16. A side takes 8 triangles, or 24 indices, for front, back, outer wall
    // and inner wall.
    EXPECT_EQ(square.vertexCount(), 16u);
    EXPECT_EQ(square.triangles.size(), 4u * 24u);
    EXPECT_EQ(square.lines.size(), 4u * 8u);
    EXPECT_TRUE(square.indicesInRange());
    const QVector3D corner = square.position(1);   // the first outer corner, at 45 degrees
    EXPECT_NEAR(corner.x(), 0.2f * std::cos(3.14159265f / 4.0f), 1e-6f);
    EXPECT_NEAR(corner.y(), 0.2f * std::sin(3.14159265f / 4.0f) + 0.2f, 1e-6f);
    // Half the thickness of 0.08, as the badge is centred on z = 0.
    EXPECT_NEAR(corner.z(), 0.04f, 1e-6f);
    // Vertex 0 is the inner partner of vertex 1. The hole's radius is 70 percent of 0.2, which is
    // 0.14, measured from a centre raised by 0.2.
    EXPECT_NEAR(QVector2D(square.position(0).x(), square.position(0).y() - 0.2f).length(), 0.14f, 1e-6f);
    const opengl::MeshArrays triangle = buildBadge(2, 0.2f, 70, 0.08f, 0.2f, false);
    // Without the ring it is a flat fan: a centre and three corners. The last triangle returns to
    // vertex 1 to close the shape.
    EXPECT_EQ(triangle.vertexCount(), 4u);
    EXPECT_EQ(triangle.triangles, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 1}));
    // The flat shape has the hole's radius, 0.14, so it fills the ring instead of covering it.
    EXPECT_NEAR(triangle.position(1).y(), 0.14f + 0.2f, 1e-6f) << "a corner on top";
    // A centre and 64 points round the rim.
    EXPECT_EQ(buildBadge(9, 0.2f, 70, 0.08f, 0.2f, false).vertexCount(), 65u) << "unknown shapes are circles";
}

TEST_F(VehicleView, EachMarkerTypeStandsOnItsPoleAroundTheVehicleAndSpinsOnlyWhileShown)
{
    app::ProjectSettings markers;
    const app::GeoPosition here(vehicle->getScenePosition().position());
    const QColor colours[4] = {QColor(255, 0, 0), QColor(0, 200, 0), QColor(0, 0, 255), QColor(255, 0, 255)};
    // Scene x grows to the west and z to the north. A negative distance along bearing 270 goes
    // east, so the marker of type 2 stands 1 m east of the vehicle's line.
    const float across[4] = {3.0f, 1.0f, -1.0f, -3.0f};
    for (int type = 0; type < 4; ++type) {
        auto marker = std::make_shared<ChartMarker>();
        // 6 m north, across[type] m west.
        app::GeoPosition north;
        north.setXYZ(here.pointAtBearing(0.0, 6.0));
        app::GeoPosition place;
        place.setXYZ(north.pointAtBearing(270.0, double(across[type])));
        marker->setPosition(::CLatLong(place.position().latitude(), place.position().longitude(), 0.0));
        marker->setDisplayType(type);
        marker->setDrawColour(colours[type]);
        marker->setIconIndex(-1);   // no picture: the tinted disc
        markers.addChartMarker(marker);
        // The computed place is checked before anything is drawn, so a wrong position can be told
        // from a wrong picture.
        const QVector3D at = DeviceVehicleMarkerRenderer::markerPlace(*marker, here);
        EXPECT_NEAR(at.x(), across[type], 0.01f);
        EXPECT_NEAR(at.z(), 6.0f, 0.01f);
    }
    auto view = open();
    EXPECT_FALSE(view->renderer()->markerRenderer()->animating());
    // A copy goes out with the signal. Markers were off until now, which is why nothing was
    // animating when the view opened.
    devset::VehicleGuiConfig config = vehicle->guiConfig();
    config.displayMarkers = true;
    emit vehicle->configureVehicleGui(config);
    EXPECT_TRUE(view->renderer()->markerRenderer()->animating());
    frame(*view);
    const QImage image = frame(*view);
    image.save(artefacts() + "/vehicle-view-markers.png");
    for (int type = 0; type < 4; ++type) {
        // The margin of 60 allows for shading and blending. Any two of the four colours differ by
        // at least 200 in some channel, so a neighbour's marker cannot pass for this one.
        const auto same = [&](QColor c) {
            return std::abs(c.red() - colours[type].red()) < 60 && std::abs(c.green() - colours[type].green()) < 60 &&
                   std::abs(c.blue() - colours[type].blue()) < 60;
        };
        EXPECT_TRUE(near(image, project(*view, {across[type], -0.4f, 6.0f}), 3, same)) << "the pole of type " << type;
        // A badge's centre is 0.2 above the scene's zero height, as in the shapes built above; the
        // pole is probed lower, at -0.4.
        EXPECT_TRUE(near(image, project(*view, {across[type], 0.2f, 6.0f}), 2, same)) << "the badge of type " << type;
    }
    view->hide();
    // qWaitFor runs the event loop while it waits, so the hide can take effect through events.
    // Changing the setting, further down, must stop the animation at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->renderer()->markerRenderer()->animating(); }, 5000))
        << "a hidden view does not animate";
    view->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->renderer()->markerRenderer()->animating(); }, 5000));
    config.displayMarkers = false;
    emit vehicle->configureVehicleGui(config);
    EXPECT_FALSE(view->renderer()->markerRenderer()->animating());
}

TEST_F(VehicleView, AUnitSystemChangeRepaintsTheViewAtTheNextTick)
{
    auto view = open();
    frame(*view);
    opengl::GLWidget* gl = view->glWidget();
    // The first interval uses up a repaint still pending from opening. The second must leave the
    // count alone, which gives a steady number to compare with.
    tick.advance(opengl::GLWidget::kRepaintIntervalMs);   // whatever the opening asked for
    ASSERT_FALSE(gl->updateRequested());
    const int before = gl->scheduledRepaints();
    tick.advance(opengl::GLWidget::kRepaintIntervalMs);
    ASSERT_EQ(gl->scheduledRepaints(), before) << "an idle view does not repaint";

    gui::AppUnits* units = gui::AppUnits::instance();
    const units::UnitSystem was = units->system();
    // Switches to whichever system is not in use, so there is a real change wherever the tests
    // start.
    units->onSetUnitSystem(was == units::metric ? units::imperial : units::metric);
    // The change asks for a repaint at once, but it is counted when the next tick comes, and as
    // one.
    EXPECT_TRUE(gl->updateRequested());
    tick.advance(opengl::GLWidget::kRepaintIntervalMs);
    EXPECT_EQ(gl->scheduledRepaints(), before + 1);
    // The unit system is shared with other tests. The ASSERT checks stand before the switch, so
    // leaving early cannot skip this line.
    units->onSetUnitSystem(was);
}

TEST(VehicleViewRegistration, BothVehicleTypesOpenTheViewAndTheSceneGetsTheModelRenderer)
{
    registerDeviceVehicleWidget();
    for (int type : {gui::DeviceVehicle::kTypeVlbv, gui::DeviceVehicle::kTypeVehicle}) {
        // The factory returns a plain pointer and the widget has no parent, so the unique_ptr
        // takes ownership; view below merely borrows it.
        std::unique_ptr<QWidget> made(gui::createDeviceWidget(type, nullptr));
        EXPECT_NE(dynamic_cast<DeviceVehicleWidget*>(made.get()), nullptr) << type;
        auto device = std::make_shared<gui::DeviceVehicle>(gui::DeviceCatalogue().findType(type),
                                                           gui::VehicleSurroundings{});
        auto* view = dynamic_cast<DeviceVehicleWidget*>(made.get());
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->acceptsDevice(device)) << type;
        // The scene's renderer is made from the device and needs no view; the cast checks its
        // actual class for both types.
        EXPECT_NE(std::dynamic_pointer_cast<DeviceVehicleModelRenderer>(gui::createSceneRenderer(device)), nullptr);
    }
    // Restoring goes by the name stored in a layout instead of the device type. The name is
    // written out here, so registering the view under another one would fail the test.
    std::unique_ptr<QWidget> restored(gui::createViewWidget("seabotix_vlbv_widget", nullptr));
    EXPECT_NE(dynamic_cast<DeviceVehicleWidget*>(restored.get()), nullptr);
}
