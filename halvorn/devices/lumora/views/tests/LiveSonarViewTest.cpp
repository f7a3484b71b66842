// The program's road for a live imaging sonar, in a private network namespace
// under an X server: the device controller with the program's device families
// makes the imaging-sonar model for the simulated sonar's status, the sonar's
// pings reach the model through the real back end and node, and the sonar
// view draws them with the fan renderer over that model.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "devices/lumora/views/DeviceSonarWidget.h"

#include "devices/lumora/model/DeviceLumora.h"
#include "gui/RunState.h"
#include "devices/lumora/render/DeviceLumoraGridRenderer.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "opengl/sonar/GridImageState.h"
#include "devices/lumora/render/LumoraFrame.h"
#include "application/units/AppUnits.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "devices/lumora/views/widgets/LumoraCriticalAlert.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"
#include "views/OverlayCatalogue.h"
#include "views/overlays/LumoraControls.h"
#include "application/testsupport/TypeInto.h"

#include <QDoubleSpinBox>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace views {
namespace test {
namespace {

using devicestest::processUntil;

constexpr std::uint16_t kLiveSonarId = 0x0215;

class LiveSonarView : public lumoratest::LumoraSimulatorFixture {
protected:
    LiveSonarView() : LumoraSimulatorFixture(kLiveSonarId) {}

    void SetUp() override
    {
        LumoraSimulatorFixture::SetUp();
        // Only what the program registers: the fixture's own registration is undone.
        gui::clearDeviceFamilies();
        gui::registerFrameworkFamilies();
    }

    // Starts the simulated sonar and the back end's run; the model the controller made for it, or null.
    gui::DeviceLumora* startLiveSonar()
    {
        simulator.start();
        client->setRunMode(gui::runstate::Standard);
        m_device = waitForSonarDevice();
        return dynamic_cast<gui::DeviceLumora*>(m_device.get());
    }

    static sonarsim::PingScript noisePing(std::uint16_t beams, std::uint16_t endLine, std::uint8_t pingId,
                                          unsigned seed)
    {
        sonarsim::PingScript script;
        script.beamCount = beams;
        script.firstLine = 0;
        script.endLine = endLine;
        script.transducerBit = false;
        script.pingId = pingId;
        script.samples = sonarsim::samplepattern::noise(seed);
        return script;
    }

    // As a pinging sonar does, the simulator pings on until one is imaged: a ping the back end takes
    // while it is still setting up the sonar's reception is not, on a loaded machine.
    bool pingUntilImaged(gui::DeviceLumora& model, sonarsim::PingScript& script)
    {
        auto nextPing = std::chrono::steady_clock::now();
        return processUntil([&] {
            if (std::chrono::steady_clock::now() >= nextPing) {
                simulator.sendPing(kLiveSonarId, script);
                script.pingId = static_cast<std::uint8_t>((script.pingId + 1) % 255);
                nextPing = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
            }
            return model.imageCount() >= 1;
        });
    }

    gui::DeviceBasePtr m_device;
};

opengl::DeviceLumoraRenderer* liveFanRendererOf(const DeviceSonarWidget& view)
{
    for (opengl::GLRendererBase* renderer : view.glWidget()->getRenderers().renderers())
        if (auto* fan = qobject_cast<opengl::DeviceLumoraRenderer*>(renderer))
            return fan;
    return nullptr;
}

TEST_F(LiveSonarView, ASimulatedSonarsPingsAreDrawnByTheModelsFanRenderer)
{
    gui::DeviceLumora* model = startLiveSonar();
    ASSERT_NE(model, nullptr);

    opengl::RefreshTick tick;
    DeviceSonarWidget view(nullptr, &tick);
    view.addDevice(m_device);
    ASSERT_TRUE(opengl::test::showAndWait(view));
    opengl::DeviceLumoraRenderer* fan = liveFanRendererOf(view);
    ASSERT_NE(fan, nullptr) << "the sonar view has no fan renderer for the model";
    ASSERT_NE(fan->imageRenderer(), nullptr);

    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] { return !simulator.pingConfigs(kLiveSonarId).empty(); }));
    sonarsim::PingScript script = noisePing(256, 120, 20, 7);
    ASSERT_TRUE(pingUntilImaged(*model, script));

    // The view paints the model's frame: the fan renderer uploads it with the ping's beams.
    const bool drawn = QTest::qWaitFor(
        [&] {
            view.glWidget()->update();
            QCoreApplication::processEvents();
            return fan->imageRenderer()->uploadCount() >= 1;
        },
        20000);
    ASSERT_TRUE(drawn) << "the ping's frame was never drawn";
    EXPECT_EQ(fan->imageRenderer()->fanState().bearings.size(), 256u);
    EXPECT_EQ(model->imageToShow()->m_beamCount, 256u);
    // The view's GL start made the sonar's critical-alert box, over the view.
    EXPECT_NE(qobject_cast<gui::LumoraCriticalAlert*>(fan->criticalAlert()), nullptr);
}

// The refresh tick here never fires: each ping must reach the screen on its
// own, as soon as the model has its image.
TEST_F(LiveSonarView, EachPingIsPaintedOnceTheModelHasItsImageWithoutWaitingForTheRefreshTick)
{
    gui::DeviceLumora* model = startLiveSonar();
    ASSERT_NE(model, nullptr);

    opengl::RefreshTick tick;
    DeviceSonarWidget view(nullptr, &tick);
    view.addDevice(m_device);
    ASSERT_TRUE(opengl::test::showAndWait(view));
    opengl::DeviceLumoraRenderer* fan = liveFanRendererOf(view);
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(fan->imageRenderer(), nullptr);
    QSignalSpy swaps(view.glWidget(), &QOpenGLWidget::frameSwapped);

    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(processUntil([&] { return !simulator.pingConfigs(kLiveSonarId).empty(); }));
    sonarsim::PingScript script = noisePing(128, 100, 40, 3);
    const auto shownPing = [&] { return fan->imageRenderer()->fanState().pingTime; };
    const auto modelPing = [&] {
        const CTgtImg* image = model->imageToShow();
        return image ? image->m_header.m_pingTime : 0.0;
    };
    ASSERT_TRUE(pingUntilImaged(*model, script));
    ASSERT_TRUE(processUntil([&] { return modelPing() != 0.0 && shownPing() == modelPing(); }))
        << "the first imaged ping was never painted";

    for (int ping = 0; ping < 4; ++ping) {
        const std::uint64_t serial = model->imageSerial();
        const int swapped = swaps.count();
        simulator.sendPing(kLiveSonarId, script);
        script.pingId = static_cast<std::uint8_t>((script.pingId + 1) % 255);
        ASSERT_TRUE(processUntil([&] { return model->imageSerial() > serial; })) << "ping " << ping;
        ASSERT_TRUE(processUntil([&] { return shownPing() == modelPing() && swaps.count() > swapped; }))
            << "ping " << ping << " reached the model but was not painted";
    }
    EXPECT_EQ(view.glWidget()->scheduledRepaints(), 0) << "every paint came from the images, none from the tick";
}

// The range and gain controls the program opens over the sonar's view.
std::unique_ptr<LumoraControls> controlsFor(const gui::DeviceBasePtr& device)
{
    std::vector<DeviceOverlaySpec> specs;
    createDeviceOverlays(device->typeId(), specs, true);
    std::unique_ptr<LumoraControls> controls;
    for (const DeviceOverlaySpec& spec : specs) {
        if (auto* found = qobject_cast<LumoraControls*>(spec.widget))
            controls.reset(found);
        else
            delete spec.widget;
    }
    if (controls) {
        controls->addDevice(device);
        controls->show();
    }
    return controls;
}

// The simulated sonar pings, as a sonar does, at the range lines of each ping
// configuration it receives: a range typed on the view's controls reaches it
// and comes back in the pings, and the fan's rings are drawn for that range.
TEST_F(LiveSonarView, TheFansRangeRingsFollowARangeTypedOnTheViewsControls)
{
    simulator.modifySonar(kLiveSonarId, [](sonarsim::SimulatedSonar& sonar) { sonar.pingOnConfig = noisePing(256, 120, 60, 5); });
    gui::DeviceLumora* model = startLiveSonar();
    ASSERT_NE(model, nullptr);

    opengl::RefreshTick tick;
    DeviceSonarWidget view(nullptr, &tick);
    view.addDevice(m_device);
    ASSERT_TRUE(opengl::test::showAndWait(view));
    opengl::DeviceLumoraRenderer* fan = liveFanRendererOf(view);
    ASSERT_NE(fan, nullptr);
    ASSERT_NE(fan->gridRenderer(), nullptr);
    const std::unique_ptr<LumoraControls> controls = controlsFor(m_device);
    ASSERT_NE(controls, nullptr);
    auto* field = controls->findChild<QDoubleSpinBox*>("doubleSpinBox_Range");
    ASSERT_NE(field, nullptr);

    // The rings drawn from the pings shown, and the range those pings carry.
    const opengl::GridImageState& grid = fan->gridRenderer()->state();
    const auto imagedRange = [&] {
        const CTgtImg* image = model->imageToShow();
        return image ? opengl::lumora_frame::range(*image) : 0.0;
    };
    // Drawn from a ping that carried about `metres` (a ping holds whole range lines).
    const auto ringsDrawnFor = [&](double metres) {
        return processUntil([&] {
            view.glWidget()->update();
            const double shown = imagedRange();
            return grid.built && shown > 0.0 && std::fabs(shown - metres) <= 0.05 * metres &&
                   std::fabs(grid.range - shown) < 1e-6;
        });
    };

    model->getStatus().setTransmitting(true);
    const double first = model->range();
    ASSERT_GT(first, 0.0);
    ASSERT_TRUE(ringsDrawnFor(first)) << "rings for " << grid.range << " m, pings of " << imagedRange() << " m";
    const double firstSpacing = grid.spacing;
    const std::size_t firstRings = grid.rings.size();

    const double wanted = std::min(2.0 * first + 3.0, field->maximum());
    ASSERT_GT(wanted, 1.5 * first) << "the sonar's range allows a change that shows";
    EXPECT_TRUE(apptest::focusForKeys(field));
    field->selectAll();
    EXPECT_TRUE(apptest::typeInto(field, QString::number(wanted, 'f', 1)));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_NEAR(model->range(), wanted, 0.05);
    ASSERT_TRUE(ringsDrawnFor(model->range())) << "rings for " << grid.range << " m, pings of " << imagedRange()
                                               << " m after choosing " << model->range() << " m";
    EXPECT_GT(grid.spacing, firstSpacing) << "the rings spread out with the range";
    EXPECT_DOUBLE_EQ(grid.spacing, opengl::rangeRingSpacing(grid.range, gui::AppUnits::instance()->system()));
    EXPECT_GE(grid.rings.size(), 1u);
    EXPECT_LE(grid.rings.size(), firstRings + 2);
}

} // namespace
} // namespace test
} // namespace views
