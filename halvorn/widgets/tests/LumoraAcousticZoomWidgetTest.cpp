// The acoustic zoom view over a sonar model: it shows itself only while the
// sonar's zoom is on, its buttons (real clicks) zoom its camera and the
// rectangle the camera shows becomes the model's zoom area and sector; a
// replayed sonar cannot be steered; its layout entry names the view and
// its sonar.

#include "widgets/LumoraAcousticZoomWidget.h"

#include "devices/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "opengl/lumora/DeviceLumoraRenderer.h"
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

// Property numbers as the model and the view receive them: the first is sent to the sonar, the
// other two go straight to the view.
constexpr int kZoomEnabled = 13;
constexpr int kZoomIn = 31;
constexpr int kAddRenderer = 78;

std::shared_ptr<gui::DeviceLumora> sonarOfType(int type)
{
    return std::make_shared<gui::DeviceLumora>(gui::DeviceCatalogue().findType(type));
}

// Counts the renderers that draw a sonar fan. The cast gives null for another kind of renderer, so
// the comparison adds 0 or 1.
int fanRenderers(opengl::GLWidget& gl)
{
    int count = 0;
    for (opengl::GLRendererBase* r : gl.getRenderers().renderers())
        count += qobject_cast<opengl::DeviceLumoraRenderer*>(r) != nullptr;
    return count;
}

// A device list that knows one device at most. A lookup has to match both type and id, otherwise
// it gives null, which is how a layout entry meets a sonar that is not there.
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
    // Attached before the sonar is added, because the first of the three signals expected below is
    // the hiding that addDevice itself causes while the zoom is off.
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
    // Adds the sonar although acceptsDevice has just refused it: addDevice must make the same
    // check itself and leave the device list and the renderers empty.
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
        // The saving view is destroyed at the end of this block, so what the restored view knows
        // can come only from the node and the device list.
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
    // Shown first, so that being hidden afterwards is the work of loadSettings and not the state a
    // new widget starts in.
    orphan.show();
    // The node asks for type 14 and the list holds a type 16, so the lookup finds nothing.
    orphan.loadSettings(node, OneDevice(sonarOfType(16)));
    EXPECT_TRUE(orphan.devices().isEmpty());
    EXPECT_TRUE(orphan.isHidden());
}

TEST(LumoraAcousticZoomView, AReplayedSonarsZoomViewHasNoButtonsAndFollowsTheRecording)
{
    auto sonar = sonarOfType(14);
    // Replay mode is set before the sonar is added, so the view has to take it from the model's
    // present state and not from a later change.
    sonar->setReplayMode(true);
    LumoraAcousticZoomWidget view;
    view.addDevice(sonar);
    EXPECT_TRUE(view.buttons()->isHidden());
    EXPECT_TRUE(view.glWidget()->fixedView());
}

TEST(LumoraAcousticZoomView, TheZoomButtonsNarrowTheSectorTheModelSendsAndTheMarkerKeysStayOut)
{
    auto sonar = sonarOfType(14);
    // The range set here is the upper bound for the end of the zoom sector checked further down.
    sonar->changeRange(20.0);
    sonar->changeAcousticZoomEnabled(true);
    std::vector<LmrAcousticZoomConfig> sent;
    // Connected after the range and the zoom are set but before the view exists, so the list holds
    // what is sent from the view's arrival on and not the records of the set-up.
    QObject::connect(sonar.get(), &gui::DeviceLumora::acousticZoomChanged,
                     [&sent](LmrAcousticZoomConfig record) { sent.push_back(record); });
    LumoraAcousticZoomWidget view;
    view.resize(442, 354);
    view.addDevice(sonar);
    ASSERT_TRUE(opengl::test::showAndWait(view));
    // The picture shows the whole fan until the user zooms.
    opengl::SonarGLWidget& gl = *view.glWidget();
    // The fan's extent is ready some time after the window appears. The clicks wait for it, so
    // that they zoom a picture that has a size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gl.getRenderers().boundingBox().isValid(); }, 10000));

    QTest::mouseClick(view.zoomInButton(), Qt::LeftButton);
    // The rectangle reaches the model some time after the click, so the test polls for it instead
    // of reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sonar->zoomArea().isValid(); }, 10000));
    const QRectF first = sonar->zoomArea();
    QTest::mouseClick(view.zoomInButton(), Qt::LeftButton);
    // The area is already valid from the first click, so validity would not show that the second
    // has arrived. Waiting for a different rectangle does, and only then are the two sizes
    // compared.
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
    // The sign is the one difference between the two records: a chosen start bearing of -20 goes
    // out as 20, while the ranges are sent unchanged.
    EXPECT_DOUBLE_EQ(record.angleStart, -chosen.startBearing);
    EXPECT_LT(chosen.startRange, chosen.endRange);
    EXPECT_LE(chosen.endRange, 20.0);

    // Saving an image does not create missing folders, so the folder is made first. The result of
    // the save is not checked: the picture is there to be looked at and does not decide the test.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    view.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora-acoustic-zoom-view.png"));

    // Zoom keys of the view controls reach the camera; the marker key does not add a renderer here.
    const float before = gl.getCamera().translation().z();
    // Zooming in moves the camera towards the picture, which lowers its z. The call changes it at
    // once, so no wait is needed.
    view.onPropertyChanged(kZoomIn, true);
    EXPECT_LT(gl.getCamera().translation().z(), before);
    const int renderers = gl.getRenderers().renderers().size();
    // The count is compared with the one taken just before, since the view already has renderers
    // of its own.
    view.onPropertyChanged(kAddRenderer, QVariant());
    EXPECT_EQ(gl.getRenderers().renderers().size(), renderers);
}

} // namespace
} // namespace widgets
