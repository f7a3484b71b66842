// The 3-D sonar view on a real X server (software OpenGL): a known point set
// fed through the store's append calls is drawn in each display mode, the
// measuring tool picks two points with real mouse events, the camera
// entries of the grid's context menu switch the renderer's camera, the help
// strip follows the camera and the sonar's model shows outside the sonar.
#include "devices/sonar3d/model/Device3DSonar.h"
#include "devices/sonar3d/model/Sonar3DFamily.h"
#include "devices/sonar3d/panel/Device3DSonarProps.h"
#include "devices/sonar3d/render/Device3DSonarRenderer.h"
#include "devices/sonar3d/render/LocalFrame.h"
#include "devices/sonar3d/render/camera/BaseCamera.h"
#include "devices/sonar3d/render/camera/FlyCamera.h"
#include "devices/sonar3d/views/Device3DSonarWidget.h"
#include "devices/sonar3d/views/SeabedTestFeed.h"

#include "application/geodesy/Geodesy.h"
#include "application/geodesy/GeoPosition.h"
#include "framework/base/DeviceFactory.h"
#include "opengl/palettes/Palettes.h"
#include "opengl/scene/ModelArrays.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "views/StatusLineFormat.h"

#include "ShownFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

using namespace sonar3d;

namespace {

// Pixel positions in the tests rest on this size. A point 0.5 m up at 2 m ahead shows 85 pixels
// above the centre, so one unit of height over distance is 85 / 0.25 = 340 pixels. Another size
// needs those offsets worked out again.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The middle of palette entry 200, so the nearest texel is that entry.
constexpr float kIntensity = (200.0f + 0.5f) / 256.0f;

// The table is a flat run of red, green and blue values, so entry 200 starts at index 600. The
// entry has to lie within the palette, as nothing is checked here.
QColor paletteColour(const QString& name, int entry)
{
    const opengl::PaletteTable& table = opengl::Palettes().getPalette(name);
    return QColor(table[std::size_t(entry) * 3], table[std::size_t(entry) * 3 + 1], table[std::size_t(entry) * 3 + 2]);
}

// Compares channel by channel with the tolerance included, so a difference of exactly 3 still
// counts as near. Alpha takes no part. Callers pass 10 where they want a colour to be clearly
// different.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

void keepScreenshot(const QImage& image, const char* name)
{
    // HALVORN_TEST_ARTEFACTS has to be a string literal macro, because it is joined to the folder
    // name at compile time. The pictures are for people to look at; no test reads them back.
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/sonar3d");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

// A box of side `side` around the model's origin in one vertex colour,
// its faces wound counter-clockwise seen from outside.
opengl::ModelArrays colouredBox(float side, const QColor& colour)
{
    // n is the outward normal and u and v span the face. The winding comes out right only while u
    // x v equals n, as in y x z = x for the first face.
    struct Face {
        QVector3D n, u, v;
    };
    const QVector3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // For the opposite face of a pair the two spanning axes are swapped, which turns the cross
    // product round: z x y = -x. Swapping u and v in one entry alone would turn that face inside
    // out.
    const Face faces[] = {{x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x}};
    opengl::ModelArrays box;
    const float h = side / 2.0f;
    for (const Face& face : faces) {
        // Taken before the face's corners are added, so the indices below count from the face's
        // own first vertex. Corners are not shared between faces since their normals differ: 6
        // faces give 24 vertices and 36 indices.
        const auto first = std::uint32_t(box.vertexCount());
        for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)}) {
            // With side 0.3, h is 0.15, and the first corner of the +x face is (1, -1, -1) * 0.15
            // = (0.15, -0.15, -0.15). Each vertex is then nine floats: position, normal, colour.
            const QVector3D p = (face.n + face.u * float(corner.x()) + face.v * float(corner.y())) * h;
            for (float value : {p.x(), p.y(), p.z(), face.n.x(), face.n.y(), face.n.z(), float(colour.redF()),
                                float(colour.greenF()), float(colour.blueF())})
                box.vertices.push_back(value);
        }
        // Two triangles share the diagonal from corner 0 to corner 2. For the second face first is
        // 4, which gives 4, 5, 6 and 4, 6, 7.
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            box.indices.push_back(first + i);
    }
    return box;
}

// Holds one sonar, a shown view of it and the refresh tick that drives the view. A test changes
// settings or appends points, advances the tick and reads the frame that follows, so time passes
// for the view in steps the test chooses. Points are given in metres around the sonar's origin
// through local().
class Sonar3DView : public ::testing::Test {
protected:
    void SetUp() override { makeView(QString()); }

    // modelFile: the sonar's model file; the renderer's own choice when empty.
    void makeView(const QString& modelFile)
    {
        // The family is registered ahead of the two factory calls below, which ask for the device
        // by its type id and for the view by its layout name.
        gui::registerSonar3DFamily();
        sonar = std::dynamic_pointer_cast<gui::Device3DSonar>(gui::createDevice(gui::Device3DSonar::kTypeId));
        ASSERT_TRUE(sonar);
        // The factory's widget is made just to check its type and is deleted at once. The view
        // under test is constructed directly, because that lets it take the fixture's tick. A null
        // result fails the cast and so the assertion.
        QWidget* made = gui::createViewWidget(QStringLiteral("3D_sonar_widget"), nullptr);
        ASSERT_TRUE(dynamic_cast<Device3DSonarWidget*>(made)) << "the layout name makes the view";
        delete made;
        view = std::make_unique<Device3DSonarWidget>(nullptr, &tick);
        view->resize(kWidth, kHeight);
        // The renderer is asked for after the device has been added, and a model file is handed
        // over before the view is first shown.
        view->addDevice(sonar);
        ASSERT_TRUE(view->renderer());
        if (!modelFile.isEmpty())
            view->renderer()->setModelFile(modelFile);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        renderer = view->renderer();
        // The frame is fixed at the origin the sonar has now. A test that moved the sonar would
        // have to take it again before using local().
        frame = LocalFrame::at(sonar->origin().position());
    }

    // Earth-centred offset of a local (east, up, north) point from the origin.
    app::Vec3 local(double east, double up, double north) const
    {
        // The order is east, up, north, not east, north, up. The result is an offset, so callers
        // add the origin's xyz() where a full Earth-centred position is wanted.
        return frame.toEarthCentred({east, up, north});
    }

    // The points of a raw-point chunk and a sprite cloud, 2 m ahead of the eye camera.
    void feedAhead()
    {
        // Fills the raw-point, sprite and voxel stores, so one call serves every display mode. The
        // live points are a separate stream and stay empty, which keeps the inset out of the
        // frames.
        auto chunk = renderer->addPointCloudChunk(sonar->origin().xyz(), 64);
        ASSERT_TRUE(chunk);
        const app::Vec3 p = local(0.0, 0.0, 2.0);
        // Offsets from the origin are small enough for float. Full Earth-centred coordinates reach
        // about 6.4 million metres, where neighbouring floats are half a metre apart and the point
        // would land visibly off.
        const GpuPoint point{float(p.x), float(p.y), float(p.z), kIntensity};
        EXPECT_EQ(chunk->ring.append(&point, 1), 1u);
        auto cloud = renderer->addSpriteCloud(1, sonar->origin().xyz() + p, sonar->origin(), 64);
        ASSERT_TRUE(cloud);
        EXPECT_EQ(cloud->ring.append(&point, 1), 1u);
        // Voxel points are given in the sonar's own axes, with y up and z ahead, and the origin
        // passed along places them. The second one, 0.5 m higher, is the cell looked for 85 pixels
        // above the centre and the measuring tool's second target.
        SourcePoint source;
        source.value = kIntensity;
        source.z = 2.0f;
        EXPECT_TRUE(renderer->addVoxelPoint(source, sonar->origin()));
        source.y = 0.5f;
        EXPECT_TRUE(renderer->addVoxelPoint(source, sonar->origin()));
    }

    void switchCamera(int type)
    {
        // Types are 0 for the eye camera, 1 for the follow camera and 2 for the free camera. The
        // setting is stored before the signal goes out, so a receiver that reads the settings
        // finds the new type.
        const auto camera = devset::Device3DSonarSettings::ECameraType(type);
        sonar->settings().cameraType = camera;
        emit sonar->cameraTypeUpdated(camera);
    }

    // The view's next refreshes until one asks for a frame (the renderer's
    // camera step asks after the view's own tick has passed: two at most),
    // and that frame on the screen; false when no refresh asked for one.
    bool drawnAtNextRefresh()
    {
        // Works by comparing the count of repaints asked for before and after each tick. The spy
        // is created before the first tick so that a swap happening during the tick is counted
        // too.
        opengl::GLWidget* gl = view->glWidget();
        QSignalSpy swapped(gl, &QOpenGLWidget::frameSwapped);
        const int asked = gl->scheduledRepaints();
        for (int i = 0; i < 2 && gl->scheduledRepaints() == asked; ++i)
            tick.advance(opengl::GLWidget::kRepaintIntervalMs);
        if (gl->scheduledRepaints() == asked)
            return false;
        // The swap may already have happened, and then waiting for another would run into the
        // timeout. The minute allowed is for slow software drawing, not an expected delay.
        return swapped.count() > 0 || swapped.wait(60000);
    }
    // What the view shows, read without drawing it for the reading.
    QImage shown() { return gltest::shownFrame(*view->glWidget()); }

    // The display settings changed as the panel changes them, and the frame
    // the view then shows.
    QImage frameWith(int displayType, bool transparent = false)
    {
        // Both settings are written on each call, so leaving out the second argument turns
        // transparency off again. The signal has to follow the writes. A frame is expected even
        // when the values are the ones already set.
        sonar->settings().pointDisplayType = displayType;
        sonar->settings().pointSpriteTransparencies = transparent;
        emit sonar->updated();
        EXPECT_TRUE(drawnAtNextRefresh()) << "a changed setting is drawn";
        return shown();
    }

    // Declared before the view, which holds its address: members are destroyed in reverse order,
    // so the tick outlives the view.
    opengl::RefreshTick tick;
    std::shared_ptr<gui::Device3DSonar> sonar;
    std::unique_ptr<Device3DSonarWidget> view;
    Device3DSonarRenderer* renderer = nullptr;
    LocalFrame frame;
};

TEST_F(Sonar3DView, AKnownPointSetShowsInEveryDisplayModeAndNothingShowsWithoutIt)
{
    const QColor expected = paletteColour(QStringLiteral("Spectrum"), 200);
    const QPoint centre(kWidth / 2, kHeight / 2);
    EXPECT_FALSE(view->testFeed()) << "no synthetic points unless the environment asks for them";
    // The frame without points gives the background to compare with. If the background were close
    // to the palette colour, the checks below would pass with nothing drawn.
    const QImage empty = frameWith(0);
    const QColor background = empty.pixelColor(centre);
    EXPECT_FALSE(near(background, expected, 10));

    feedAhead();
    const QImage raw = frameWith(0);
    keepScreenshot(raw, "raw_points");
    EXPECT_TRUE(near(raw.pixelColor(centre), expected)) << raw.pixelColor(centre).name().toStdString();
    EXPECT_TRUE(near(raw.pixelColor(centre + QPoint(40, 0)), background)) << "a raw point is a few pixels wide";

    // The points fed before stay in their stores; changing the kind selects which store is drawn,
    // so nothing is fed again here.
    const QImage voxels = frameWith(1);
    keepScreenshot(voxels, "voxels");
    ASSERT_TRUE(renderer->advancedDisplay());
    const QColor lit = voxels.pixelColor(centre);
    EXPECT_FALSE(near(lit, background, 10));
    // Lit, the cube keeps the palette colour's hue: each channel the same share of it.
    const double share = lit.redF() / expected.redF();
    // Lighting scales the three channels alike. If the palette colour were (200, 100, 50) and the
    // lit red 100, the share would be 0.5 and green and blue should be near 50 and 25. The
    // tolerance of 0.03 is about 8 of 255 levels.
    EXPECT_GT(share, 0.15);
    EXPECT_LT(share, 1.0);
    EXPECT_NEAR(lit.greenF(), expected.greenF() * share, 0.03);
    EXPECT_NEAR(lit.blueF(), expected.blueF() * share, 0.03);
    EXPECT_FALSE(near(voxels.pixelColor(centre - QPoint(0, 85)), background, 10)) << "the cell 0.5 m above";

    const QImage sprites = frameWith(2);
    keepScreenshot(sprites, "sprites");
    EXPECT_TRUE(near(sprites.pixelColor(centre), expected)) << sprites.pixelColor(centre).name().toStdString();
    // At 2 m a 0.1 m disc is 0.05 * 340 = 17 pixels across, so 4 pixels beside the centre is well
    // inside its radius of 8.5.
    EXPECT_TRUE(near(sprites.pixelColor(centre + QPoint(4, 0)), expected)) << "a sprite is a 0.1 m disc";

    const QImage blended = frameWith(2, true);
    keepScreenshot(blended, "sprites_weighted");
    EXPECT_TRUE(near(blended.pixelColor(centre), expected, 4)) << blended.pixelColor(centre).name().toStdString();

    // All the frames so far had one size, through four changes of display, so a second build would
    // mean the target is made anew without need.
    EXPECT_EQ(renderer->frameTargetBuilds(), 1) << "the frame target is kept across frames";

    // The live inset: a 320 x 240 panel 20 pixels from the top left, drawn once live points came.
    const QPoint corner(30, 30);
    // This pixel lies inside the panel's area, and the frame was taken before live points came, so
    // it shows that an empty stream draws no panel.
    EXPECT_TRUE(near(raw.pixelColor(corner), background));
    // Live points are in the sonar's own axes, with z ahead, and need no conversion by local().
    const GpuPoint live{0.0f, 0.0f, 2.0f, kIntensity};
    EXPECT_EQ(renderer->appendLivePoints(&live, 1), 1u);
    const QImage withInset = frameWith(0);
    keepScreenshot(withInset, "live_inset");
    EXPECT_EQ(renderer->liveCount(), 1);
    EXPECT_FALSE(near(withInset.pixelColor(corner), background, 10));
    // The help strip, drawn after the inset, covers the panel's top right corner in a view this narrow.
    const int helpLeft = int(renderer->helpStrip(QRect(0, 0, kWidth, kHeight)).left());
    // The eye camera's strip is 42.7 pixels wide and centred, so it starts at column 298. The
    // count below stops there; otherwise the strip's white drawing would pass for live points.
    // Column 180 is the panel's middle.
    ASSERT_GT(helpLeft, 180) << "the panel's middle stays clear";
    int shown = 0;
    for (int y = 20; y < 260; ++y)
        for (int x = 20; x < qMin(340, helpLeft); ++x)
            if (qMax(withInset.pixelColor(x, y).red(), withInset.pixelColor(x, y).green()) > 20)
                ++shown;
    EXPECT_GT(shown, 0) << "the live point shows in the panel";
    // One point covers a few pixels. The upper bound catches a panel whose own background is
    // brighter than the threshold, since that would add thousands.
    EXPECT_LT(shown, 100);
}

TEST_F(Sonar3DView, TheMeasuringToolPicksTwoPointsWithTheMouseAndShowsTheirDistance)
{
    feedAhead();
    // The cubes are drawn first, so the picks below have something on the screen to hit.
    frameWith(1);
    sonar->onSetProperty(gui::Device3DSonar::kPropertyToolType, Device3DSonarRenderer::kMeasuringTool);
    EXPECT_EQ(renderer->tool(), Device3DSonarRenderer::kMeasuringTool);
    opengl::GLWidget* gl = view->glWidget();
    const QPoint centre(kWidth / 2, kHeight / 2);
    QTest::mousePress(gl, Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_EQ(renderer->pickPoints().size(), 1u);
    // The pick lands on the cube's near face, 0.0625 m in front of the 2 m point, so at 1.9375 m.
    // The tolerance of 0.03 is under half that gap and tells the face from the cube's middle.
    const app::Vec3 ahead = local(0.0, 0.0, 2.0 - 0.0625);
    EXPECT_NEAR(renderer->pickPoints()[0].distanceToPoint(QVector3D(float(ahead.x), float(ahead.y), float(ahead.z))),
                0.0f, 0.03f);
    // The button is still down, so this is a drag: the press set the first point and the move sets
    // the second on the cube 0.5 m above.
    QTest::mouseMove(gl, centre - QPoint(0, 85));
    ASSERT_EQ(renderer->pickPoints().size(), 2u);
    const QString label = renderer->measurementText();
    ASSERT_TRUE(label.endsWith(QLatin1String("m")));
    // For "0.50m" the size is 5 and the point is at index 1 = 5 - 4. The check holds for any
    // number of digits before the point.
    EXPECT_EQ(label.indexOf(QLatin1Char('.')), label.size() - 4) << label.toStdString() << ": two decimals";
    EXPECT_NEAR(label.chopped(1).toDouble(), 0.5, 0.03) << label.toStdString();
    QSignalSpy swapped(gl, &QOpenGLWidget::frameSwapped);
    // No tick is advanced here, so the frame has to come from the picking itself.
    ASSERT_TRUE(swapped.wait(60000)) << "the picks are drawn";
    keepScreenshot(shown(), "measurement");

    // Column 5, row 5 is clear of the cubes and the help strip, so the ray hits nothing. The
    // second point stays where it was rather than being dropped.
    QTest::mouseMove(gl, QPoint(5, 5));
    EXPECT_EQ(renderer->pickPoints().size(), 2u) << "empty background changes no pick point";
    QTest::mouseRelease(gl, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(renderer->pickPoints().empty());

    QTest::mousePress(gl, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(renderer->pickPoints().size(), 1u);
    // The tool is changed while the button is held and a pick exists. The release afterwards
    // leaves the mouse buttons as they were before the test.
    sonar->onSetProperty(gui::Device3DSonar::kPropertyToolType, 0);
    EXPECT_TRUE(renderer->pickPoints().empty()) << "another tool drops the picks";
    QTest::mouseRelease(gl, Qt::LeftButton, Qt::NoModifier, centre);
}

TEST_F(Sonar3DView, TheContextMenuSwitchesToTheFreeCameraAtThePreviousCamerasPosition)
{
    QMenu menu;
    // The view fills a menu that is never opened, so no popup blocks the test. The position is
    // global and has to lie over the view for entries to be added.
    view->onContextMenuRequested(&menu, view->glWidget()->mapToGlobal(QPoint(10, 10)));
    QMenu* cameras = nullptr;
    for (QAction* a : menu.actions())
        if (a->menu() && a->text() == QStringLiteral("Camera Type"))
            cameras = a->menu();
    ASSERT_TRUE(cameras);
    ASSERT_EQ(cameras->actions().size(), 3);
    EXPECT_TRUE(cameras->actions()[0]->isChecked());
    QSignalSpy switched(sonar.get(), &gui::Device3DSonar::cameraTypeUpdated);
    // The entries stand in the order of the camera types, so index 2 is the free camera.
    // Triggering it has to store the setting, send the signal once and change the renderer's
    // camera, and each of these is checked.
    cameras->actions()[2]->trigger();
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(sonar->settings().cameraType, devset::Device3DSonarSettings::eFreeCamera);
    auto* fly = dynamic_cast<Device3DSonarCamera::FlyCamera*>(renderer->currentCamera());
    ASSERT_TRUE(fly);
    EXPECT_DOUBLE_EQ(fly->home().latitude(), 1e-10);

    QMenu outside;
    // The point is 50 pixels outside the view's corner, and the menu has to come back empty.
    view->onContextMenuRequested(&outside, view->glWidget()->mapToGlobal(QPoint(-50, -50)));
    EXPECT_TRUE(outside.actions().isEmpty());

    // The free camera flies with the arrow keys on the refresh tick.
    view->glWidget()->setFocus();
    QTest::keyPress(view->glWidget(), Qt::Key_Up);
    tick.advance(5);
    tick.advance(4);
    EXPECT_FLOAT_EQ(fly->forwardSpeed(), 0.009f) << "5 ms and 4 ms make one step of 0.009 s";
    QTest::keyRelease(view->glWidget(), Qt::Key_Up);

    // With the mouse over the view the status texts follow the camera; leaving clears them.
    QSignalSpy texts(view.get(), &views::ViewWidget::propertyChanged);
    tick.advance(20);
    EXPECT_EQ(texts.count(), 0) << "the mouse is not over the view";
    // QWidget::underMouse() reads this attribute, so setting it stands for the pointer being over
    // the view without moving the real one.
    view->setAttribute(Qt::WA_UnderMouse, true);
    tick.advance(20);
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toInt(), Device3DSonarWidget::kStatusTextsKey);
    const auto shown = texts.at(0).at(1).value<std::vector<QString>>();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Camera @ "))) << shown[0].toStdString();
    EXPECT_FALSE(shown[1].isEmpty());
    QEvent leave(QEvent::Leave);
    // The event goes to the inner OpenGL widget, where the pointer really leaves, and the view has
    // to answer for it.
    QApplication::sendEvent(view->glWidget(), &leave);
    ASSERT_EQ(texts.count(), 2);
    // Clearing sends two empty strings, not an empty list, so both texts of the status line are
    // overwritten.
    EXPECT_EQ(texts.at(1).at(1).value<std::vector<QString>>(), (std::vector<QString>{QString(), QString()}));
    view->setAttribute(Qt::WA_UnderMouse, false);

    boost::property_tree::ptree node;
    view->saveSettings(node);
    EXPECT_EQ(node.get<std::string>("type"), "3D_sonar_widget");
    EXPECT_TRUE(node.get_child_optional("3dsonar_fly_camera"));
}

// The view is drawn again when what it shows changed: its camera moved,
// points came (on the GUI thread or another), or the panel changed a
// setting. A still view with nothing new is not drawn at all.
TEST_F(Sonar3DView, TheViewRepaintsWhenItsCameraPointsOrSettingsChangeAndNotWhenIdle)
{
    opengl::GLWidget* gl = view->glWidget();
    gui::Device3DSonarProps panel(sonar);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* display = panel.findChild<QComboBox*>(QStringLiteral("comboBox_PointDisplay"));
    auto* survey = panel.findChild<QCheckBox*>(QStringLiteral("checkBox_SurveyMode"));
    ASSERT_TRUE(display && survey);
    // Frames drawn over `ticks` refreshes, each on the screen before the next refresh.
    const auto framesOver = [&](int ticks) {
        // Each refresh gives at most one frame, and that frame is waited for before the next tick.
        // Ticks sent without waiting could merge several requests into one frame and make the
        // count too low.
        int frames = 0;
        for (int i = 0; i < ticks; ++i) {
            QSignalSpy swapped(gl, &QOpenGLWidget::frameSwapped);
            const int asked = gl->scheduledRepaints();
            tick.advance(opengl::GLWidget::kRepaintIntervalMs);
            if (gl->scheduledRepaints() == asked)
                continue;
            EXPECT_TRUE(swapped.count() > 0 || swapped.wait(60000)) << "a frame asked for is drawn";
            ++frames;
        }
        return frames;
    };
    // The show and the set-up leave requests pending. Without using them up first, the idle check
    // below would count their frames.
    framesOver(3);   // what the view's set-up asked for
    ASSERT_EQ(framesOver(10), 0) << "a still view with nothing new";

    auto chunk = renderer->addPointCloudChunk(sonar->origin().xyz(), 64);
    const app::Vec3 p = local(0.0, 0.0, 2.0);
    auto cloud = renderer->addSpriteCloud(1, sonar->origin().xyz() + p, sonar->origin(), 64);
    ASSERT_TRUE(chunk && cloud);
    const GpuPoint point{float(p.x), float(p.y), float(p.z), kIntensity};
    const GpuPoint live{0.0f, 0.0f, 2.0f, kIntensity};
    QStyleOptionButton option;
    option.initFrom(survey);
    // The click goes to the indicator's centre, because the middle of a wide check box without
    // text can lie outside the part that reacts.
    const QPoint surveyBox = survey->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, survey).center();
    // The entries run in this order on the same view, and each starts from the state the ones
    // before it left. The lambdas capture by reference, so the table has to stay within this
    // function.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"raw points", [&] { chunk->ring.append(&point, 1); }},
        {"sprite points", [&] { cloud->ring.append(&point, 1); }},
        {"live points", [&] { renderer->appendLivePoints(&live, 1); }},
        {"a voxel point",
         [&] {
             SourcePoint source;
             source.value = kIntensity;
             source.z = 2.0f;
             renderer->addVoxelPoint(source, sonar->origin());
         }},
        {"points from another thread", [&] { std::thread([&] { chunk->ring.append(&point, 1); }).join(); }},
        {"the display kind chosen in the panel",
         [&] {
             // One press of Down moves the list on by one entry, which is the kindBefore + 1
             // expected after the loop.
             display->setFocus();
             QTest::keyClick(display, Qt::Key_Down);
         }},
        {"survey mode set in the panel", [&] { QTest::mouseClick(survey, Qt::LeftButton, Qt::NoModifier, surveyBox); }},
        {"another camera", [&] { switchCamera(devset::Device3DSonarSettings::eFreeCamera); }},
    };
    const int kindBefore = sonar->settings().pointDisplayType;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        // Two refreshes are allowed because a camera change may ask for its frame after the view's
        // own tick has passed, and then it shows one refresh later.
        EXPECT_GE(framesOver(2), 1);
        EXPECT_EQ(framesOver(10), 0) << "still again once it is drawn";
    }
    EXPECT_EQ(sonar->settings().pointDisplayType, kindBefore + 1);
    EXPECT_TRUE(sonar->settings().surveyMode);

    // The panel's widgets took the focus in the loop, so it is given back before the key is
    // pressed.
    gl->setFocus();
    QTest::keyPress(gl, Qt::Key_Up);
    // The key stays down over all six refreshes. One may pass without a frame while the flight
    // starts.
    EXPECT_GE(framesOver(6), 5) << "the free camera flying: a frame each refresh";
    QTest::keyRelease(gl, Qt::Key_Up);
    // Frames still owed to the flight are used up here, so that the frame counted next belongs to
    // the reset.
    framesOver(2);
    renderer->onResetCamera();
    EXPECT_GE(framesOver(2), 1) << "the camera reset";
    EXPECT_EQ(framesOver(10), 0);
}

TEST_F(Sonar3DView, TheHelpStripShowsTheMouseHelpAndWithTheFreeCameraTheArrowKeys)
{
    const QColor background = frameWith(0).pixelColor(kWidth / 2, kHeight / 2);
    // Image rows count from the top: the strip's middle row is 12 + 25 pixels down.
    const int row = Device3DSonarRenderer::kHelpTop + Device3DSonarRenderer::kHelpHeight / 2;
    // Counts pixels in the strip's 50 rows, from left up to but not including right. Asking for
    // the smaller of red and blue to pass 245 leaves out the grey view and the darkened plate.
    const auto whiteIn = [](const QImage& image, int left, int right) {
        int white = 0;
        for (int y = Device3DSonarRenderer::kHelpTop; y < Device3DSonarRenderer::kHelpTop + 50; ++y)
            for (int x = left; x < right; ++x)
                if (qMin(image.pixelColor(x, y).red(), image.pixelColor(x, y).blue()) > 245)
                    ++white;
        return white;
    };
    const struct {
        int camera;
        float width;
    } cases[] = {{0, 42.69311f}, {1, 42.69311f}, {2, 123.49956f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.camera);
        switchCamera(c.camera);
        ASSERT_EQ(renderer->currentCamera(), renderer->camera(c.camera));
        const QImage image = frameWith(0);
        keepScreenshot(image, c.camera == 2 ? "help_free_camera" : "help");
        // Rounded inwards so that both columns lie within the strip. A width of 42.69 spans 298.65
        // to 341.35 and gives 299 and 341; the free camera's 123.50 gives 259 and 381. Three
        // pixels further out is then surely outside.
        const int left = int(std::ceil((kWidth - c.width) / 2.0f));
        const int right = int((kWidth + c.width) / 2.0f);
        // The plate darkens the view under the strip's edges and leaves the view beside it.
        const QColor plate = image.pixelColor(left + 1, row);
        // The two bounds together show a see-through plate: it darkens the view clearly, but an
        // opaque black one would fail the second check.
        EXPECT_LT(plate.lightness(), background.lightness() - 60) << plate.name().toStdString();
        EXPECT_GT(plate.lightness(), 60) << "the plate is drawn at 0.6";
        EXPECT_TRUE(near(image.pixelColor(left - 3, row), background));
        EXPECT_TRUE(near(image.pixelColor(right + 3, row), background));
        EXPECT_TRUE(near(image.pixelColor(kWidth / 2, row + 40), background)) << "the strip is 50 pixels high";
        // White drawing: the mouse in the first 42.7 pixels, the arrow keys after it.
        EXPECT_GT(whiteIn(image, left, left + 42), 40);
        const int arrows = whiteIn(image, left + 48, right);
        if (c.camera == 2)
            EXPECT_GT(arrows, 40);
        else
            EXPECT_EQ(arrows, 0);
    }
}

TEST_F(Sonar3DView, TheSonarModelShowsOutsideTheSonarAndAMissingFileLeavesItOut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("models")));
    const QString file = folder.filePath(QStringLiteral("models/Lumora R160.vlm"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray bytes = opengl::writeModelFile(colouredBox(0.3f, QColor(230, 20, 20)));
    ASSERT_EQ(out.write(bytes), bytes.size());
    // Closing writes out what is still buffered, so the renderer reads a complete file.
    out.close();

    // The two failing cases differ: in one the folder exists without the file, in the other the
    // folder is absent as well. Both have to leave a working view.
    const struct {
        QString file;
        bool loads;
    } cases[] = {{file, true},
                 {folder.filePath(QStringLiteral("models/none.vlm")), false},
                 {folder.filePath(QStringLiteral("absent/Lumora R160.vlm")), false}};
    const QPoint centre(kWidth / 2, kHeight / 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // The old view goes first, since makeView() replaces the sonar before it replaces the
        // view.
        view.reset();
        makeView(c.file);
        ASSERT_TRUE(renderer);
        EXPECT_EQ(renderer->hasModel(), c.loads);
        // The eye camera is the one a new view starts with. This frame serves both as the
        // background and as the check that the model stays hidden from inside.
        const QColor background = frameWith(0).pixelColor(centre);
        EXPECT_FALSE(renderer->modelDrawn()) << "the eye camera stands inside the sonar";
        // The follow camera looks at the sonar from 0.75 m.
        switchCamera(1);
        const QImage followed = frameWith(0);
        EXPECT_EQ(renderer->modelDrawn(), c.loads);
        const QColor at = followed.pixelColor(centre);
        if (c.loads) {
            keepScreenshot(followed, "sonar_model");
            // Shading changes how bright the box is, so the test asks for red well above the other
            // channels instead of the exact (230, 20, 20).
            EXPECT_GT(at.red(), at.green() + 60) << at.name().toStdString();
            EXPECT_GT(at.red(), at.blue() + 60) << at.name().toStdString();
        } else {
            EXPECT_TRUE(near(at, background)) << at.name().toStdString();
        }
        switchCamera(2);
        // modelDrawn() tells of the last frame, so a frame is drawn after each change of camera
        // before it is asked.
        frameWith(0);
        EXPECT_EQ(renderer->modelDrawn(), c.loads) << "the free camera";
        switchCamera(0);
        frameWith(0);
        EXPECT_FALSE(renderer->modelDrawn());
    }
}

TEST_F(Sonar3DView, SurveyModeSetInThePanelKeepsThePointsWhileLiveModeShowsOnlyTheNewest)
{
    gui::Device3DSonarProps panel(sonar);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* survey = panel.findChild<QCheckBox*>(QStringLiteral("checkBox_SurveyMode"));
    ASSERT_TRUE(survey);
    EXPECT_FALSE(survey->isChecked());
    ASSERT_FALSE(sonar->settings().surveyMode) << "live mode at first";

    auto chunk = renderer->addPointCloudChunk(sonar->origin().xyz(), 64);
    auto cloud = renderer->addSpriteCloud(1, sonar->origin().xyz() + local(0.0, 0.0, 2.0), sonar->origin(), 64);
    ASSERT_TRUE(chunk && cloud);
    // One point 2 m ahead of the eye, `up` metres above its line of sight, into every store.
    const auto feed = [&](double up) {
        // The same place goes to the stores in two forms: an Earth-centred offset for the two
        // rings and the sonar's own axes for the voxels. Both have to use the same height, or the
        // display modes would disagree.
        const app::Vec3 p = local(0.0, up, 2.0);
        const GpuPoint point{float(p.x), float(p.y), float(p.z), kIntensity};
        EXPECT_EQ(chunk->ring.append(&point, 1), 1u);
        EXPECT_EQ(cloud->ring.append(&point, 1), 1u);
        SourcePoint source;
        source.value = kIntensity;
        source.y = float(up);
        source.z = 2.0f;
        EXPECT_TRUE(renderer->addVoxelPoint(source, sonar->origin()));
    };
    const QPoint centre(kWidth / 2, kHeight / 2);
    const QPoint above = centre - QPoint(0, 85); // 0.5 m up at 2 m
    const QColor background = frameWith(0).pixelColor(centre);
    // Whether anything but the background is drawn within 12 pixels of `at`.
    const auto drawnNear = [&](const QImage& image, const QPoint& at) {
        // Searches a square of 25 x 25 pixels, because cubes, sprites and raw points differ in
        // size and edges. The two places looked at are 85 pixels apart, so their squares cannot
        // overlap.
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
                if (!near(image.pixelColor(at + QPoint(dx, dy)), background, 10))
                    return true;
        return false;
    };
    const auto expectShown = [&](const char* stage, bool atCentre, bool atAbove) {
        // Each stage is checked in all three modes without feeding anything between them, so a
        // change of display must neither drop nor bring back points.
        for (int display : {0, 1, 2}) {
            SCOPED_TRACE(std::string(stage) + ", display " + std::to_string(display));
            const QImage image = frameWith(display);
            EXPECT_EQ(drawnNear(image, centre), atCentre);
            EXPECT_EQ(drawnNear(image, above), atAbove);
        }
    };

    // The box has no text: the user clicks its indicator.
    QStyleOptionButton option;
    option.initFrom(survey);
    const QPoint box = survey->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, survey).center();

    feed(0.0);
    expectShown("live, first point", true, false);
    feed(0.5);
    expectShown("live, second point replaces the first", false, true);

    QTest::mouseClick(survey, Qt::LeftButton, Qt::NoModifier, box);
    ASSERT_TRUE(survey->isChecked());
    ASSERT_TRUE(sonar->settings().surveyMode);
    // Turning survey mode on keeps what is shown at that moment. The first point, already replaced
    // in live mode, does not come back.
    expectShown("survey, nothing new", false, true);
    feed(0.0);
    expectShown("survey, the new point joins the kept one", true, true);
    keepScreenshot(frameWith(2), "survey_mode");

    QTest::mouseClick(survey, Qt::LeftButton, Qt::NoModifier, box);
    ASSERT_FALSE(sonar->settings().surveyMode);
    // After the return to live mode the next point replaces all that survey mode had gathered, so
    // the centre is empty again.
    feed(0.5);
    expectShown("live again, only the newest point", false, true);
}

} // namespace

// The view as the demo runs it: the environment asks for the synthetic
// seabed, and the view's refresh tick feeds a swath every 100 ms.
class Sonar3DSeabedFeed : public Sonar3DView {
protected:
    void SetUp() override
    {
        // The switch has to be set before the view is made; the base fixture's views, made without
        // it, have no feed.
        qputenv(SeabedTestFeed::kEnvironmentSwitch, "1");
        makeView(QString());
    }
    // The environment belongs to the whole process, so a switch left on would give later tests a
    // feed they do not expect.
    void TearDown() override { qunsetenv(SeabedTestFeed::kEnvironmentSwitch); }

    // Pixels unlike the background: below the horizon, and above it outside the live inset.
    std::pair<int, int> shownBelowAndAbove(const QImage& image, const QColor& background) const
    {
        int below = 0, above = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (near(image.pixelColor(x, y), background, 10))
                    continue;
                // Row 240 is the horizon and counts as above. Up there the columns up to 345 are
                // left out, which covers the inset and also the eye camera's help strip, whose
                // right edge is near column 341.
                if (y > kHeight / 2)
                    ++below;
                else if (x > 345 || y > 262)
                    ++above;
            }
        return {below, above};
    }
};

TEST_F(Sonar3DSeabedFeed, TheTickFeedsEveryStoreAndTheSeabedShowsBelowTheHorizonInEachDisplayMode)
{
    ASSERT_TRUE(view->testFeed());
    const QImage empty = frameWith(0);
    const QColor background = empty.pixelColor(kWidth / 2, kHeight - 5);
    EXPECT_EQ(shownBelowAndAbove(empty, background).first, 0) << "nothing before the first swath";

    // At one swath every 100 ms, 250 ms gives two swaths and leaves 50 ms. The next 50 ms fill
    // that up to 100 and give the third.
    tick.advance(250);
    EXPECT_EQ(view->testFeed()->swathsFed(), 2);
    tick.advance(50);
    EXPECT_EQ(view->testFeed()->swathsFed(), 3) << "the remainder of a tick is carried";
    // Each beam gives one source point, and the voxel store is fed along with the other stores.
    EXPECT_EQ(renderer->voxels().sourcePointCount(), std::size_t(3 * sonar3d::SeabedTestSource::kBeams));

    const char* names[] = {"seabed_raw_points", "seabed_voxels", "seabed_sprites"};
    for (int kind = 0; kind < 3; ++kind) {
        // Each display kind gets a new swath before its frame, so the picture does not rest on
        // points drawn in the mode before.
        tick.advance(SeabedTestFeed::kSwathIntervalMs);
        const QImage image = frameWith(kind);
        keepScreenshot(image, names[kind]);
        const auto shown = shownBelowAndAbove(image, background);
        EXPECT_GT(shown.first, 100) << "display kind " << kind;
        EXPECT_EQ(shown.second, 0) << "display kind " << kind << ": the seabed is all below the sonar";
    }
    EXPECT_EQ(renderer->liveCount(), sonar3d::SeabedTestSource::kBeams) << "the live stream shows the newest swath";
}

// Seen from 30 m behind the sonar, the whole seabed lies farther than 30 m
// from the eye: sprites fade only near it, so they show there as raw points do.
TEST_F(Sonar3DSeabedFeed, SpritesBeyondThirtyMetresShowAsRawPointsDo)
{
    ASSERT_TRUE(view->testFeed());
    tick.advance(10 * SeabedTestFeed::kSwathIntervalMs);
    // Only the value is stored here; the signal that the settings changed follows in frameWith().
    sonar->settings().pointSpriteSize = 0.5f;
    QMenu menu;
    view->onContextMenuRequested(&menu, view->glWidget()->mapToGlobal(QPoint(10, 10)));
    QMenu* cameras = nullptr;
    for (QAction* a : menu.actions())
        if (a->menu() && a->text() == QStringLiteral("Camera Type"))
            cameras = a->menu();
    ASSERT_TRUE(cameras);
    // The free camera has to be the current one before it is placed, since the cast below takes
    // whatever camera the renderer has now.
    cameras->actions()[2]->trigger();
    auto* fly = dynamic_cast<Device3DSonarCamera::FlyCamera*>(renderer->currentCamera());
    ASSERT_TRUE(fly);
    // 30 m behind, 15 m west and 10 m above the sonar: the seabed shows right of the live inset.
    app::CLatLong behind = app::xyzToLatLong(sonar->origin().pointAtBearing(180.0 + std::atan2(15.0, 30.0) * 180.0 / M_PI,
                                                                         std::hypot(15.0, 30.0)));
    // Bearing 180 + 26.6 degrees over 33.5 m comes to 30 m south and 15 m west. The position is
    // then set again with the same latitude and longitude to give it the height of 10 m.
    behind.set(behind.latitude(), behind.longitude(), 10.0);
    fly->setPosition(behind);
    const app::Vec3 nearest = frame.toEarthCentred(
        {0.0, double(SeabedTestSource::seabedUp(0.0f, SeabedTestSource::kNearestNorth)), SeabedTestSource::kNearestNorth});
    ASSERT_GT((nearest - app::GeoPosition(fly->position()).xyz()).length(), 35.0);

    // Coloured pixels below the horizon, outside the live inset: the seabed's
    // palette colours, where every background is grey.
    const auto shownBelow = [&](const QImage& image) {
        int below = 0;
        for (int y = kHeight / 2; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (x > 345 || y > 262) {
                    const QColor c = image.pixelColor(x, y);
                    // The spread between the largest and smallest channel is 0 for grey, whatever
                    // its brightness, and 160 for (200, 120, 40). The comparison gives 0 or 1,
                    // which is added to the count.
                    below += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40;
                }
        return below;
    };
    const QImage raw = frameWith(0);
    // The raw points are the yardstick: once they show, the seabed is known to be in view, and
    // missing sprites can only come from how sprites are drawn.
    ASSERT_GT(shownBelow(raw), 100) << "the raw points show the far seabed";
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "weighted" : "solid");
        const QImage sprites = frameWith(2, transparent);
        keepScreenshot(sprites, transparent ? "seabed_far_sprites_weighted" : "seabed_far_sprites");
        EXPECT_GT(shownBelow(sprites), 100) << "the sprites show it too";
    }
}

// A swath every 100 ms from the feed, the camera standing still: each new
// swath is on the screen at the next refresh after it came.
TEST_F(Sonar3DSeabedFeed, EachNewSwathIsShownWhileTheCameraStandsStill)
{
    ASSERT_TRUE(view->testFeed());
    QImage before = frameWith(0);
    keepScreenshot(before, "seabed_feed_first");
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        // Read anew in each round, because the refreshes that draw a frame also move the feed's
        // clock on.
        const long long fed = view->testFeed()->swathsFed();
        // Stops at the first refresh that brings a swath. The limit of ten keeps a feed that has
        // stopped from looping for ever; the assertion below then fails.
        for (int ticks = 0; view->testFeed()->swathsFed() == fed && ticks < 10; ++ticks)
            tick.advance(opengl::GLWidget::kRepaintIntervalMs);
        ASSERT_EQ(view->testFeed()->swathsFed(), fed + 1);
        ASSERT_TRUE(drawnAtNextRefresh()) << "the new swath asks for a frame";
        const QImage after = shown();
        int changed = 0;
        // Every second pixel in both directions is enough here: 320 x 240 samples instead of 640 x
        // 480. Both images come from the same view at an unchanged size, so the positions match.
        for (int y = 0; y < after.height(); y += 2)
            for (int x = 0; x < after.width(); x += 2)
                changed += after.pixel(x, y) != before.pixel(x, y);
        EXPECT_GT(changed, 50) << "the view shows the new swath";
        // The next round compares with this frame, not with the first one, so each swath has to
        // change the picture by itself.
        before = after;
    }
    keepScreenshot(before, "seabed_feed_later");
}
