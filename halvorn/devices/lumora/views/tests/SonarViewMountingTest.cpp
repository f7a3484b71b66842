// The sonar view draws an imaging sonar's fan where the sonar is mounted:
// its apex at the mounting origin and turned by the mounting heading, read
// back from the screen.

#include "devices/lumora/views/DeviceSonarWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/LumoraFamily.h"

#include "devices/lumora/render/tests/FakeFanSource.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QMatrix4x4>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace views {
namespace test {
namespace {

constexpr int kGrey = 200;
constexpr double kMountedRange = 20.0;

// The pixel a point of the view's plane is drawn at, or none when it lies off the view.
bool pixelOf(opengl::GLWidget& gl, const QPointF& world, QPoint& pixel)
{
    const QVector4D clip = gl.getProjection() * gl.getCamera().toMatrix() *
                           QVector4D(float(world.x()), float(world.y()), 0.0f, 1.0f);
    if (clip.w() <= 0.0f)
        return false;
    const double nx = clip.x() / clip.w();
    const double ny = clip.y() / clip.w();
    pixel = QPoint(int(std::lround((nx + 1.0) * 0.5 * gl.width())), int(std::lround((1.0 - ny) * 0.5 * gl.height())));
    return pixel.x() >= 3 && pixel.y() >= 3 && pixel.x() < gl.width() - 3 && pixel.y() < gl.height() - 3;
}

// Most of the 5 x 5 pixels about `at` show the frame's grey (the grid's
// thin lines may cross some).
bool showsFrame(const QImage& shot, const QPoint& at)
{
    int matching = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c(shot.pixel(at.x() + dx, at.y() + dy));
            matching += std::abs(c.red() - kGrey) <= 3 && std::abs(c.green() - kGrey) <= 3 &&
                        std::abs(c.blue() - kGrey) <= 3;
        }
    return matching >= 13;
}

struct Mounting {
    const char* name;
    QVector3D origin;
    double heading;
};

TEST(SonarViewMounting, TheFanIsDrawnAtTheMountingOriginAndTurnedByTheMountingHeading)
{
    gui::registerLumoraFamily();
    struct Unregister {
        ~Unregister() { gui::clearDeviceFamilies(); }
    } unregister;

    const gui::DeviceBasePtr device = gui::createDevice(11);
    auto head = std::dynamic_pointer_cast<gui::DeviceLumora>(device);
    ASSERT_TRUE(head);
    head->changePalette(QStringLiteral("Grey Scale"));

    opengl::RefreshTick tick;
    DeviceSonarWidget view(nullptr, &tick);
    view.resize(480, 480);
    view.addDevice(device);
    ASSERT_TRUE(opengl::test::showAndWait(view));
    opengl::SonarGLWidget& gl = *view.glWidget();

    CTgtImg frame = opengl::test::rampFrame(128, 256, 60, kMountedRange);
    std::fill(frame.m_pixels.begin(), frame.m_pixels.end(), std::uint8_t(kGrey));
    head->onSetImage(frame);

    // Two points of the sonar's own plane inside its fan, 20 degrees either
    // side of its axis, between the range rings; none of the mountings below
    // leaves either where the unmounted fan could cover it.
    const double r = 12.5;
    const double side = 20.0 * M_PI / 180.0;
    const std::vector<QVector3D> inFan{{float(-r * std::sin(side)), float(r * std::cos(side)), 0.0f},
                                       {float(r * std::sin(side)), float(r * std::cos(side)), 0.0f}};

    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/views");
    QDir().mkpath(folder);
    for (const Mounting m : {Mounting{"turned-180", {}, 180.0}, Mounting{"turned-90", {}, 90.0},
                             Mounting{"moved", {30.0f, 10.0f, 0.0f}, 0.0},
                             Mounting{"moved-and-turned", {-25.0f, 5.0f, 0.0f}, -90.0}}) {
        SCOPED_TRACE(m.name);
        head->devicePosition().OnSetPosition(m.origin);
        head->devicePosition().OnSetHeading(m.heading);
        gl.onZoomReset();
        const QMatrix4x4 placed = head->devicePosition().getTransform();

        QImage shot;
        bool drawn = false;
        // Waits for a paint that shows the mounted fan (bounded generously for a loaded machine).
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                gl.update();
                QCoreApplication::processEvents();
                shot = gl.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
                drawn = true;
                for (const QVector3D& s : inFan) {
                    QPoint at;
                    drawn = drawn && pixelOf(gl, placed.map(s).toPointF(), at) && showsFrame(shot, at);
                }
                return drawn;
            },
            20000))
            << "no paint showed the mounted fan";
        shot.save(folder + QStringLiteral("/sonar_view_mounting_%1.png").arg(QLatin1String(m.name)));

        for (const QVector3D& s : inFan) {
            const QPointF mounted = placed.map(s).toPointF();
            // Unmounted, the fan lies within the range ahead of the view's
            // origin and 60 degrees either side: the mounted point is not there.
            const double bearing = std::atan2(-mounted.x(), mounted.y()) * 180.0 / M_PI;
            ASSERT_TRUE(std::hypot(mounted.x(), mounted.y()) > kMountedRange || std::fabs(bearing) > 60.0);
            QPoint at;
            ASSERT_TRUE(pixelOf(gl, mounted, at)) << "the mounted fan is off the fitted view";
            QVector3D back;
            ASSERT_TRUE(gl.getWorldCoordinate(float(at.x()), float(at.y()), back));
            EXPECT_LT(std::hypot(back.x() - mounted.x(), back.y() - mounted.y()), 0.5);
            EXPECT_TRUE(showsFrame(shot, at)) << "no frame at the mounted point " << mounted.x() << ", "
                                              << mounted.y();
            // Where the unmounted fan would have drawn this point, nothing of the frame is.
            if (pixelOf(gl, s.toPointF(), at)) {
                EXPECT_FALSE(showsFrame(shot, at)) << "the frame is still drawn unmounted";
            }
        }
    }
}

} // namespace
} // namespace test
} // namespace views
