// What the fan view sets up with its GL: the sonar's critical-alert box as a
// child of the view's widget, made once however often GL is set up again.

#include "opengl/lumora/DeviceLumoraRenderer.h"
#include "opengl/lumora/tests/FakeFanSource.h"
#include "opengl/testsupport/OffscreenGL.h"
#include "widgets/LumoraCriticalAlert.h"
#include "widgets/tests/FakePropertyDevice.h"

#include <QTest>

#include <gtest/gtest.h>

namespace opengl {
namespace {

class FanViewSetup : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.valid());
        m_view.resize(800, 400);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        m_renderer.setCriticalAlertMaker([this](QWidget* parent) -> QWidget* {
            ++m_made;
            return new gui::LumoraCriticalAlert(m_device, parent);
        });
    }
    void TearDown() override { m_renderer.cleanup(m_gl.gl()); }

    test::OffscreenGL m_gl;
    std::shared_ptr<widgets::testing::FakePropertyDevice> m_device =
        std::make_shared<widgets::testing::FakePropertyDevice>(60);
    QWidget m_view;
    DeviceLumoraRenderer m_renderer{std::make_shared<test::FakeFanSource>(), nullptr};
    int m_made = 0;
};

TEST_F(FanViewSetup, TheCriticalAlertBoxIsAChildOfTheViewMadeOnce)
{
    m_renderer.setParentWidget(&m_view);
    m_renderer.initialiseGL(m_gl.gl());
    auto* alert = qobject_cast<gui::LumoraCriticalAlert*>(m_renderer.criticalAlert());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->parentWidget(), &m_view);
    EXPECT_EQ(m_view.findChildren<gui::LumoraCriticalAlert*>().size(), 1);
    // GL set up again (a new context): the box stays the one made.
    m_renderer.cleanup(m_gl.gl());
    m_renderer.initialiseGL(m_gl.gl());
    EXPECT_EQ(m_renderer.criticalAlert(), alert);
    EXPECT_EQ(m_made, 1);
    // The view owns it: once the view let it go, the next set-up makes another.
    delete alert;
    EXPECT_EQ(m_renderer.criticalAlert(), nullptr);
    m_renderer.initialiseGL(m_gl.gl());
    EXPECT_EQ(m_made, 2);
    EXPECT_EQ(m_view.findChildren<gui::LumoraCriticalAlert*>().size(), 1);
}

TEST_F(FanViewSetup, WithoutAViewWidgetNoBoxIsMade)
{
    m_renderer.initialiseGL(m_gl.gl());
    EXPECT_EQ(m_renderer.criticalAlert(), nullptr);
    EXPECT_EQ(m_made, 0);
    EXPECT_NE(m_renderer.imageRenderer(), nullptr) << "the fan is set up all the same";
}

} // namespace
} // namespace opengl
