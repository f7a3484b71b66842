// The sonar control overlay over a real imaging-sonar model: a click or a
// typed range on the overlay goes through the model and its client node to
// the back end's imaging-sonar device, which talks to the simulated sonar on
// loopback (in a private network namespace). A replayed sonar is only shown.
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"
#include "TestFamilies.h"

#include "views/OverlayCatalogue.h"
#include "views/overlays/LumoraControls.h"
#include "widgets/SonarControls.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/tests/BusClient.h"
#include "devices/lumora/LumoraDevice.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "gui/RunState.h"
#include "sonarsim/SonarSimulator.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cstdint>
#include <memory>

namespace views {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr std::uint16_t kSonarId = 0x0321;
constexpr std::uint8_t kModelCode = 29;   // known to the program as type 41, at most 150 m
constexpr int kSonarType = 41;
constexpr std::uint16_t kSonarNode = 100;
// The back end's sonar properties.
constexpr std::uint32_t kBackEndRange = 1;
constexpr std::uint32_t kBackEndGain = 2;

QPushButton* button(QWidget* overlay, const char* name) { return overlay->findChild<QPushButton*>(name); }
QDoubleSpinBox* rangeField(QWidget* overlay) { return overlay->findChild<QDoubleSpinBox*>("doubleSpinBox_Range"); }
QSlider* rangeSlider(QWidget* overlay) { return overlay->findChild<QSlider*>("rangeSlider"); }
QSlider* gainSlider(QWidget* overlay) { return overlay->findChild<QSlider*>("gainSlider"); }

// The range and gain controls the program opens over the device's view.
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

class OverlayOverRealSonar : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        controller = std::make_unique<gui::DeviceController>();
        devicestest::wireShell(*controller, *client);
        devicestest::handNodeToClient(*client, gui::kUnboundNode,
                                      std::make_shared<gui::DeviceControllerNode>(controller.get()));
    }
    void TearDown() override
    {
        backEnd.reset();
        client->stop();
        if (simulator) {
            // The back end lets go of the status node once the client has stopped it.
            processUntil([] { return !console::DeviceController::instance().nodeTable().at(console::kStatusNode); });
            simulator->stop();
        }
        ClientFixture::TearDown();
        controller.reset();
    }

    // Starts the back end with its imaging-sonar device and the simulated
    // sonar; answers the model the sonar's status made, bound to its node.
    gui::DeviceBasePtr liveSonar()
    {
        console::installLumoraDevices();
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = kSonarId;
        sonar.modelCode = kModelCode;
        config.sonars.push_back(sonar);
        config.statusInterval = 100ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        client->setRunMode(gui::runstate::Standard);
        gui::DeviceBasePtr model;
        const bool bound = processUntil([&] {
            model = controller->findDevice(kSonarType, kSonarId);
            const gui::ClientNodePtr node = model ? controller->getClientNode(model) : nullptr;
            return node && node->nodeID() == kSonarNode;
        });
        if (!bound)
            return {};
        // Read through the status node, which the program's client holds by
        // now: the sonar's node stays the program's to control.
        backEnd = std::make_unique<consoletest::BusClient>(console::kStatusNode,
                                                           [](std::int32_t, std::int32_t, std::int32_t, const std::uint8_t*) {});
        return backEnd->status() == 0 ? model : nullptr;
    }

    // The back end device's own value of a property.
    template <typename T>
    T backEndProperty(std::uint32_t id)
    {
        T value {};
        console::getProperty(backEnd->get(), kSonarNode, id, sizeof value, &value);
        return value;
    }

    devicestest::RegisteredFamilies families;
    std::unique_ptr<gui::DeviceController> controller;
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::unique_ptr<consoletest::BusClient> backEnd;
};

TEST_F(OverlayOverRealSonar, RangeAndGainSetOnTheOverlayReachTheBackEndSonar)
{
    const gui::DeviceBasePtr model = liveSonar();
    ASSERT_TRUE(model);
    auto* head = dynamic_cast<gui::DeviceLumora*>(model.get());
    ASSERT_NE(head, nullptr);
    const auto controls = controlsFor(model);
    ASSERT_TRUE(controls);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controls.get()));

    // The controls start from the device's settings and its range limits.
    EXPECT_DOUBLE_EQ(controls->sonarControls()->getRange(), 20.0);
    EXPECT_EQ(controls->sonarControls()->getGain(), 70);
    EXPECT_DOUBLE_EQ(rangeField(controls.get())->maximum(), 150.0);
    EXPECT_EQ(rangeSlider(controls.get())->maximum(), 150000);
    EXPECT_TRUE(rangeSlider(controls.get())->isEnabled());

    QTest::mouseClick(button(controls.get(), "pushButton_RangeIncrease"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(head->range(), 20.5);
    EXPECT_TRUE(processUntil([&] { return backEndProperty<double>(kBackEndRange) == 20.5; }))
        << backEndProperty<double>(kBackEndRange);

    QTest::mouseClick(button(controls.get(), "pushButton_GainIncrease"), Qt::LeftButton);
    QTest::mouseClick(button(controls.get(), "pushButton_GainIncrease"), Qt::LeftButton);
    EXPECT_EQ(head->gain(), 72);
    EXPECT_TRUE(processUntil([&] { return backEndProperty<std::uint16_t>(kBackEndGain) == 72; }))
        << backEndProperty<std::uint16_t>(kBackEndGain);

    // A range typed into the field.
    QDoubleSpinBox* field = rangeField(controls.get());
    EXPECT_TRUE(apptest::focusForKeys(field));
    field->selectAll();
    EXPECT_TRUE(apptest::typeInto(field, "35"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(head->range(), 35.0);
    EXPECT_TRUE(processUntil([&] { return backEndProperty<double>(kBackEndRange) == 35.0; }))
        << backEndProperty<double>(kBackEndRange);

    // Range steps of the keyboard shortcuts go to the device, which hands them to its controls.
    model->onSetProperty(50, 2);
    EXPECT_DOUBLE_EQ(head->range(), 36.0);
    EXPECT_TRUE(processUntil([&] { return backEndProperty<double>(kBackEndRange) == 36.0; }))
        << backEndProperty<double>(kBackEndRange);

    // The far end of the slider is the sonar's maximum range.
    QSlider* slider = rangeSlider(controls.get());
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_DOUBLE_EQ(head->range(), 150.0);
    EXPECT_TRUE(processUntil([&] { return backEndProperty<double>(kBackEndRange) == 150.0; }))
        << backEndProperty<double>(kBackEndRange);

    // A change of the sonar's own comes back to the controls.
    head->changeGain(40);
    EXPECT_EQ(controls->sonarControls()->getGain(), 40);
    EXPECT_EQ(gainSlider(controls.get())->value(), 40);
    EXPECT_TRUE(processUntil([&] { return backEndProperty<std::uint16_t>(kBackEndGain) == 40; }));
}

TEST_F(OverlayOverRealSonar, AReplayedSonarIsOnlyShown)
{
    const gui::DeviceBasePtr model = controller->findDevice(kSonarType, kSonarId, true, true);
    ASSERT_TRUE(model);
    auto* head = dynamic_cast<gui::DeviceLumora*>(model.get());
    ASSERT_NE(head, nullptr);
    ASSERT_FALSE(model->canControl());
    const auto controls = controlsFor(model);
    ASSERT_TRUE(controls);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controls.get()));

    // The range is the recording's: its controls are off and a click changes nothing.
    for (const char* name : {"pushButton_RangeIncrease", "pushButton_RangeDecrease"})
        EXPECT_FALSE(button(controls.get(), name)->isEnabled()) << name;
    EXPECT_FALSE(rangeSlider(controls.get())->isEnabled());
    EXPECT_FALSE(rangeField(controls.get())->isEnabled());
    QTest::mouseClick(button(controls.get(), "pushButton_RangeIncrease"), Qt::LeftButton);
    QTest::keyClick(rangeField(controls.get()), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(head->range(), 20.0);
    // Asked to keep its range, the replayed sonar still tells the views what it is.
    head->changeRange(20.0);
    EXPECT_DOUBLE_EQ(controls->sonarControls()->getRange(), 20.0);

    // The gain only brightens the display: the sonar's gain stays as recorded.
    QTest::mouseClick(button(controls.get(), "pushButton_GainIncrease"), Qt::LeftButton);
    EXPECT_EQ(controls->sonarControls()->getGain(), 71);
    EXPECT_EQ(head->gain(), 70);
    head->changeGain(30);   // the recording's gain no longer moves the display gain
    EXPECT_EQ(controls->sonarControls()->getGain(), 71);
}

} // namespace
} // namespace views
