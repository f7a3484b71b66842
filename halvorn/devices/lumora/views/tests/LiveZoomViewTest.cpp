// The acoustic zoom of a live imaging sonar, in a private network namespace
// under an X server: the program's overlay catalogue makes the zoom view for
// the sonar's view, the sonar view's fan renderer draws the zoom outline and
// the area tool over the model, and dragging the outline with the mouse
// pans the zoom view's camera, whose rectangle becomes the sector that
// reaches the simulated sonar through the node and the real back end.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "views/OverlayCatalogue.h"
#include "devices/lumora/views/DeviceSonarWidget.h"
#include "devices/lumora/views/widgets/LumoraAcousticZoomWidget.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "gui/RunState.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/overlays/AcousticZoomOverlayRenderer.h"
#include "opengl/tools/AreaDefinitionToolRenderer.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace views {
namespace test {
namespace {

using devicestest::processUntil;

constexpr std::uint16_t kSonarId = 0x0216;
constexpr int kZoomSonarType = 14;
constexpr int kZoomEnabled = 13;
constexpr uint8_t kZoomMessage = 0xC9;
constexpr std::size_t kZoomMessageSize = 28;
constexpr std::size_t kRowWordOffset = 8;
constexpr std::size_t kCentreRangeOffset = 22;
constexpr std::size_t kCentreAngleOffset = 24;

class LiveZoomView : public lumoratest::LumoraSimulatorFixture {
protected:
    LiveZoomView() : LumoraSimulatorFixture(kSonarId) {}

    void SetUp() override
    {
        LumoraSimulatorFixture::SetUp();
        // Only what the program registers: the fixture's own registration is undone.
        gui::clearDeviceFamilies();
        gui::registerFrameworkFamilies();
    }

    // A zoom message that went to the sonar with the zoom on and the centre
    // of the sector the model last sent.
    bool sonarReceivedSector(const LmrAcousticZoomConfig& sector)
    {
        const auto centreRange = static_cast<std::int16_t>((sector.rangeStart + sector.rangeEnd) * 0.5 * 64.0);
        const auto centreAngle = static_cast<std::int16_t>((sector.angleStart + sector.angleEnd) * 0.5 * 64.0);
        const auto matches = [&](const sonarsim::ReceivedMessage& m) {
            if (m.type() != kZoomMessage || m.bytes.size() < kZoomMessageSize || m.deviceId() != kSonarId)
                return false;
            const std::uint8_t* d = m.bytes.data();
            return (sonarsim::getU16(d, m.bytes.size(), kRowWordOffset) & 1) != 0 &&
                   static_cast<std::int16_t>(sonarsim::getU16(d, m.bytes.size(), kCentreRangeOffset)) == centreRange &&
                   static_cast<std::int16_t>(sonarsim::getU16(d, m.bytes.size(), kCentreAngleOffset)) == centreAngle;
        };
        return processUntil([&] { return !simulator.received(matches).empty(); });
    }
};

opengl::DeviceLumoraRenderer* fanRendererOf(const DeviceSonarWidget& view)
{
    for (opengl::GLRendererBase* renderer : view.glWidget()->getRenderers().renderers())
        if (auto* fan = qobject_cast<opengl::DeviceLumoraRenderer*>(renderer))
            return fan;
    return nullptr;
}

// The pixel of the view nearest to a world point on the sonar plane.
QPoint pixelNearest(opengl::GLWidget& gl, const QPointF& world)
{
    QPoint best;
    double bestDistance = -1.0;
    for (int y = 0; y < gl.height(); y += 2)
        for (int x = 0; x < gl.width(); x += 2) {
            QVector3D w;
            if (!gl.getWorldCoordinate(float(x), float(y), w))
                continue;
            const double d = std::hypot(double(w.x()) - world.x(), double(w.y()) - world.y());
            if (bestDistance < 0.0 || d < bestDistance) {
                bestDistance = d;
                best = QPoint(x, y);
            }
        }
    return best;
}

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(LiveZoomView, DraggingTheZoomOutlineMovesTheSectorTheSimulatedSonarImages)
{
    simulator.start();
    client->setRunMode(gui::runstate::Standard);
    const gui::DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    auto* model = dynamic_cast<gui::DeviceLumora*>(device.get());
    ASSERT_NE(model, nullptr);

    // The program's overlays of the sonar's view hold the zoom view, top left, kept below.
    std::vector<DeviceOverlaySpec> specs;
    ASSERT_TRUE(createDeviceOverlays(kZoomSonarType, specs, OverlayConditions {}));
    widgets::LumoraAcousticZoomWidget* zoom = nullptr;
    for (const DeviceOverlaySpec& spec : specs) {
        if (auto* made = qobject_cast<widgets::LumoraAcousticZoomWidget*>(spec.widget)) {
            zoom = made;
            EXPECT_EQ(spec.horizontal, 0);
            EXPECT_EQ(spec.vertical, 3);
            EXPECT_EQ(spec.edge, 5);
        } else {
            delete spec.widget;
        }
    }
    ASSERT_NE(zoom, nullptr) << "no acoustic zoom view among the sonar's overlays";

    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] { return !simulator.pingConfigs(kSonarId).empty(); }));
    model->onSetProperty(kZoomEnabled, true);

    opengl::RefreshTick tick;
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* view = new DeviceSonarWidget(&window, &tick);
    layout->addWidget(view, 3);
    layout->addWidget(zoom, 2);
    window.resize(900, 420);
    view->addDevice(device);
    zoom->addDevice(device);
    ASSERT_TRUE(opengl::test::showAndWait(window));
    ASSERT_FALSE(zoom->isHidden());

    opengl::DeviceLumoraRenderer* fan = fanRendererOf(*view);
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(fan->areaRenderer(), nullptr) << "the fan view has no area tool for the sonar";
    const bool outlined = QTest::qWaitFor(
        [&] {
            view->glWidget()->update();
            return fan->zoomOutline() != nullptr;
        },
        20000);
    ASSERT_TRUE(outlined) << "the fan view never made the zoom outline";

    // The zoom view's camera narrows onto part of the fan: the sector reaches the sonar.
    QTest::mouseClick(zoom->zoomInButton(), Qt::LeftButton);
    QTest::mouseClick(zoom->zoomInButton(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return model->imageFlow().zoom().config().enabled != 0; }));
    LmrAcousticZoomConfig sent {};
    QObject::connect(model, &gui::DeviceLumora::acousticZoomChanged,
                     [&sent](LmrAcousticZoomConfig record) { sent = record; });
    QTest::mouseClick(zoom->zoomInButton(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return sent.zoomOn != 0; }));
    ASSERT_TRUE(sonarReceivedSector(sent)) << "the narrowed sector never reached the sonar";
    const QRectF before = model->zoomArea();
    const LmrAcousticZoomConfig first = sent;

    // Drag the outline from its centre towards the far end of the fan.
    opengl::SonarGLWidget* gl = view->glWidget();
    const QPoint from = pixelNearest(*gl, before.center());
    QVector3D grabbed;
    ASSERT_TRUE(gl->getWorldCoordinate(float(from.x()), float(from.y()), grabbed));
    ASSERT_TRUE(before.contains(grabbed.toPointF()));
    const QPoint to = from + QPoint(0, -gl->height() / 8);
    sendMouse(gl, QEvent::MouseButtonPress, from, Qt::LeftButton);
    ASSERT_TRUE(fan->zoomOutline()->isDragging()) << "the press did not take the outline";
    for (int step = 1; step <= 4; ++step)
        sendMouse(gl, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
    sendMouse(gl, QEvent::MouseButtonRelease, to, Qt::NoButton);

    QVector3D dropped;
    ASSERT_TRUE(gl->getWorldCoordinate(float(to.x()), float(to.y()), dropped));
    const QRectF after = model->zoomArea();
    // The zoom view followed the drag: the area moved away from the sonar with the pointer.
    EXPECT_GT(after.center().y(), before.center().y() + 0.5 * double(dropped.y() - grabbed.y()));
    EXPECT_GT(sent.rangeStart + sent.rangeEnd, first.rangeStart + first.rangeEnd);
    EXPECT_TRUE(sonarReceivedSector(sent)) << "the dragged sector never reached the sonar";

    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    window.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora-zoom-outline-dragged.png"));
}

} // namespace
} // namespace test
} // namespace views
