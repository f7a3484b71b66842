// The sonar view opens the fan renderer for an imaging sonar's head and
// draws the frame the head is given, through the head's palette.

#include "devices/lumora/views/DeviceSonarWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/LumoraFamily.h"

#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "devices/lumora/render/tests/FakeFanSource.h"
#include "opengl/palettes/Palettes.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace views {
namespace test {
namespace {

int distance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

TEST(SonarViewFan, TheViewDrawsTheFrameItsHeadIsGiven)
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
    view.addDevice(device);
    ASSERT_EQ(view.devices().size(), 1);
    ASSERT_TRUE(opengl::test::showAndWait(view));

    // Every pixel of the frame at 200: one grey wherever the fan lies.
    CTgtImg frame = opengl::test::rampFrame(128, 256, 60, 20);
    std::fill(frame.m_pixels.begin(), frame.m_pixels.end(), 200);
    head->onSetImage(frame);
    view.glWidget()->onZoomReset();
    QImage shot;
    int grey = 0;
    // Waits for the painted frame itself (bounded generously for a loaded machine).
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            view.glWidget()->update();
            QCoreApplication::processEvents();
            shot = view.glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
            grey = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    grey += distance(QColor(shot.pixel(x, y)), QColor(200, 200, 200)) <= 2;
            return grey >= 1000;
        },
        20000))
        << "no paint showed the frame's grey";
    const QString folder = QStringLiteral(HALVORN_TEST_ARTEFACTS "/views");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/sonar_view_fan.png"));
    EXPECT_GE(grey, 1000) << "the frame's grey is not on the screen";

    // The view's renderer is the fan view renderer, and it uploaded the frame.
    opengl::DeviceLumoraRenderer* fan = nullptr;
    for (opengl::GLRendererBase* renderer : view.glWidget()->getRenderers().renderers())
        if (!fan)
            fan = qobject_cast<opengl::DeviceLumoraRenderer*>(renderer);
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(fan->imageRenderer(), nullptr);
    EXPECT_GE(fan->imageRenderer()->uploadCount(), 1);
    EXPECT_EQ(fan->imageRenderer()->fanState().bearings.size(), 128u);
}

} // namespace
} // namespace test
} // namespace views
