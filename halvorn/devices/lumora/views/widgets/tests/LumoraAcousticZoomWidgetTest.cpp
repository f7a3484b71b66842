// The acoustic zoom view over a sonar model: it shows itself only while the
// sonar's zoom is on, its buttons (real clicks) zoom its camera and the
// rectangle the camera shows becomes the model's zoom area and sector; a
// replayed sonar cannot be steered; its layout entry names the view and
// its sonar.

#include "devices/lumora/views/widgets/LumoraAcousticZoomWidget.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/overlays/DeviceLumoraTrackingRenderer.h"
#include "opengl/render/ViewProperties.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <boost/property_tree/ptree.hpp>

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace widgets {
namespace {

constexpr int kZoomEnabled = 13;
constexpr int kZoomIn = 31;
constexpr int kAddRenderer = 78;

std::shared_ptr<gui::DeviceLumora> sonarOfType(int type)
{
    return std::make_shared<gui::DeviceLumora>(gui::DeviceCatalogue().findType(type));
}

int fanRenderers(opengl::GLWidget& gl)
{
    int count = 0;
    for (opengl::GLRendererBase* r : gl.getRenderers().renderers())
        count += qobject_cast<opengl::DeviceLumoraRenderer*>(r) != nullptr;
    return count;
}

class OneDevice : public views::ViewDeviceList {
public:
    explicit OneDevice(views::ViewDevicePtr device) : m_device(std::move(device)) {}
    views::ViewDevicePtr findDevice(int type, unsigned id) const override
    {
        return m_device && m_device->deviceType() == type && m_device->deviceId() == id ? m_device : nullptr;
    }

private:
    views::ViewDevicePtr m_device;
};

TEST(LumoraAcousticZoomView, ItShowsItselfOnlyWhileTheSonarsZoomIsOn)
{
    auto sonar = sonarOfType(14);
    LumoraAcousticZoomWidget view;
    QSignalSpy visibility(&view, &views::ViewWidget::visibilityChanged);
    view.addDevice(sonar);
    EXPECT_TRUE(view.isHidden());
    EXPECT_EQ(fanRenderers(*view.glWidget()), 1);

    sonar->onSetProperty(kZoomEnabled, true);
    EXPECT_FALSE(view.isHidden());
    sonar->onSetProperty(kZoomEnabled, false);
    EXPECT_TRUE(view.isHidden());
    ASSERT_EQ(visibility.size(), 3);
    EXPECT_FALSE(visibility.at(0).at(0).toBool());
    EXPECT_TRUE(visibility.at(1).at(0).toBool());
    EXPECT_FALSE(visibility.at(2).at(0).toBool());
}

TEST(LumoraAcousticZoomView, ASonarWithoutTheZoomGetsNoPictureAndLeavesTheViewHidden)
{
    auto sonar = sonarOfType(11);
    LumoraAcousticZoomWidget view;
    EXPECT_FALSE(view.acceptsDevice(sonar));
    view.addDevice(sonar);
    EXPECT_TRUE(view.isHidden());
    EXPECT_EQ(fanRenderers(*view.glWidget()), 0);
    EXPECT_TRUE(view.devices().isEmpty());
}

TEST(LumoraAcousticZoomView, TheLayoutEntryNamesTheViewAndItsSonarAndAMissingSonarLeavesItHidden)
{
    auto sonar = sonarOfType(14);
    sonar->changeAcousticZoomEnabled(true);
    boost::property_tree::ptree node;
    {
        LumoraAcousticZoomWidget view;
        view.addDevice(sonar);
        view.saveSettings(node);
    }
    EXPECT_EQ(node.get<std::string>("type"), "lumora_az_widget");
    EXPECT_EQ(node.get<int>("device.type"), 14);

    LumoraAcousticZoomWidget restored;
    restored.loadSettings(node, OneDevice(sonar));
    EXPECT_EQ(restored.devices().size(), 1);
    EXPECT_FALSE(restored.isHidden());

    LumoraAcousticZoomWidget orphan;
    orphan.show();
    orphan.loadSettings(node, OneDevice(sonarOfType(16)));
    EXPECT_TRUE(orphan.devices().isEmpty());
    EXPECT_TRUE(orphan.isHidden());
}

TEST(LumoraAcousticZoomView, AReplayedSonarsZoomViewHasNoButtonsAndFollowsTheRecording)
{
    auto sonar = sonarOfType(14);
    sonar->setReplayMode(true);
    LumoraAcousticZoomWidget view;
    view.addDevice(sonar);
    EXPECT_TRUE(view.buttons()->isHidden());
    EXPECT_TRUE(view.glWidget()->fixedView());
}

// The zoom view's picture is the fan view's renderer: it follows the sonar's
// tracker as the fan view's does, so the tracked targets are ringed there in
// the tracking colour.
TEST(LumoraAcousticZoomView, ItsPictureFollowsTheSonarsTrackingAsTheFanViewDoes)
{
    auto sonar = sonarOfType(14);
    LumoraAcousticZoomWidget view;
    view.addDevice(sonar);
    opengl::DeviceLumoraRenderer* fan = nullptr;
    for (opengl::GLRendererBase* r : view.glWidget()->getRenderers().renderers())
        if (auto* found = qobject_cast<opengl::DeviceLumoraRenderer*>(r))
            fan = found;
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(fan->trackingRenderer(), nullptr);
    EXPECT_FALSE(fan->trackingRenderer()->isEnabled());

    sonar->onSetTargetTrackingState(true);
    EXPECT_TRUE(fan->trackingRenderer()->isEnabled());
    sonar->onSetPipeDetectionTargetColour(Qt::magenta);
    EXPECT_EQ(fan->trackingRenderer()->colour(), QColor(Qt::magenta));
    sonar->onSetTargetTrackingState(false);
    EXPECT_FALSE(fan->trackingRenderer()->isEnabled());
}

TEST(LumoraAcousticZoomView, TheZoomButtonsNarrowTheSectorTheModelSendsAndTheMarkerKeysStayOut)
{
    auto sonar = sonarOfType(14);
    sonar->changeRange(20.0);
    sonar->changeAcousticZoomEnabled(true);
    std::vector<LmrAcousticZoomConfig> sent;
    QObject::connect(sonar.get(), &gui::DeviceLumora::acousticZoomChanged,
                     [&sent](LmrAcousticZoomConfig record) { sent.push_back(record); });
    LumoraAcousticZoomWidget view;
    view.resize(442, 354);
    view.addDevice(sonar);
    ASSERT_TRUE(opengl::test::showAndWait(view));
    // The picture shows the whole fan until the user zooms.
    opengl::SonarGLWidget& gl = *view.glWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gl.getRenderers().boundingBox().isValid(); }, 10000));

    QTest::mouseClick(view.zoomInButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sonar->zoomArea().isValid(); }, 10000));
    const QRectF first = sonar->zoomArea();
    QTest::mouseClick(view.zoomInButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sonar->zoomArea() != first; }, 10000));
    const QRectF second = sonar->zoomArea();
    EXPECT_LT(second.width(), first.width());
    EXPECT_LT(second.height(), first.height());

    // The last record sent is the sector of the rectangle shown, its bearings negated for the sonar.
    ASSERT_FALSE(sent.empty());
    const LmrAcousticZoomConfig record = sent.back();
    const ::lumora::AcousticZoomConfig& chosen = sonar->imageFlow().zoom().settings().config();
    EXPECT_EQ(record.zoomOn, 1);
    EXPECT_DOUBLE_EQ(record.rangeStart, chosen.startRange);
    EXPECT_DOUBLE_EQ(record.rangeEnd, chosen.endRange);
    EXPECT_DOUBLE_EQ(record.angleStart, -chosen.startBearing);
    EXPECT_LT(chosen.startRange, chosen.endRange);
    EXPECT_LE(chosen.endRange, 20.0);

    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    view.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora-acoustic-zoom-view.png"));

    // Zoom keys of the view controls reach the camera; the marker key does not add a renderer here.
    const float before = gl.getCamera().translation().z();
    view.onPropertyChanged(kZoomIn, true);
    EXPECT_LT(gl.getCamera().translation().z(), before);
    const int renderers = gl.getRenderers().renderers().size();
    view.onPropertyChanged(kAddRenderer, QVariant());
    EXPECT_EQ(gl.getRenderers().renderers().size(), renderers);
}

// On first showing, the zoom view shows the middle of the fan as near as it
// is allowed to come, and that rectangle becomes the sector the sonar gets;
// a zoom area kept from before is shown as it was.
TEST(LumoraAcousticZoomView, ItFirstShowsTheMiddleOfTheFanOrTheAreaKeptAndTellsTheSonar)
{
    struct Case {
        const char* name;
        QRectF kept;
    };
    for (const Case c : {Case{"no area yet", QRectF()}, Case{"area kept", QRectF(-3.0, 9.0, 4.0, 3.0)}}) {
        SCOPED_TRACE(c.name);
        auto sonar = sonarOfType(14);
        sonar->changeRange(20.0);
        sonar->changeAcousticZoomEnabled(true);
        if (c.kept.isValid())
            sonar->onSetAcousticZoomArea(c.kept);
        std::vector<LmrAcousticZoomConfig> sent;
        QObject::connect(sonar.get(), &gui::DeviceLumora::acousticZoomChanged,
                         [&sent](LmrAcousticZoomConfig record) { sent.push_back(record); });
        const std::size_t sentBefore = sent.size();
        LumoraAcousticZoomWidget view;
        view.resize(442, 354);
        view.addDevice(sonar);
        ASSERT_TRUE(opengl::test::showAndWait(view));
        opengl::SonarGLWidget& gl = *view.glWidget();
        const QRectF widest = sonar->getZoomRect();
        QSignalSpy painted(&gl, &QOpenGLWidget::frameSwapped);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                gl.update();
                return painted.count() >= 2;
            },
            10000));

        if (!c.kept.isValid()) {
            // Reported without any input: the first paint fitted the camera.
            ASSERT_TRUE(sonar->zoomArea().isValid()) << "the zoom view never reported what it shows";
            const QRectF area = sonar->zoomArea();
            EXPECT_NEAR(area.center().x(), widest.center().x(), 0.05 * widest.width());
            EXPECT_NEAR(area.center().y(), widest.center().y(), 0.05 * widest.height());
            // As near as a quarter of the whole fan's distance: about a quarter of its size.
            EXPECT_LT(area.width(), 0.4 * widest.width());
            EXPECT_GT(area.width(), 0.1 * widest.width());
            EXPECT_EQ(gl.getVisibleArea(), area);
            ASSERT_GT(sent.size(), sentBefore);
            EXPECT_EQ(sent.back().zoomOn, 1);
            EXPECT_GT(sent.back().rangeStart, 0.0);
            EXPECT_LT(sent.back().rangeEnd, 20.0);
        } else {
            // Paints keep the area kept in the middle of the view (its margins
            // follow the view's final size), and the sonar gets what is shown.
            const QRectF shown = gl.getVisibleArea();
            EXPECT_NEAR(shown.center().x(), c.kept.center().x(), 0.05 * c.kept.width());
            EXPECT_NEAR(shown.center().y(), c.kept.center().y(), 0.05 * c.kept.height());
            EXPECT_LT(shown.width(), 2.0 * c.kept.width());
            EXPECT_EQ(sonar->zoomArea(), shown);
        }
    }
}

} // namespace
} // namespace widgets
