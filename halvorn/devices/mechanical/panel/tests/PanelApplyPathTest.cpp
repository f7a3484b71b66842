// The settings panel's Apply reaches the head: with the model and its node
// over the GUI client and the real back end, and the simulated head on a
// pseudo-terminal, the head's user block fills the panel; a value typed into
// the Setup page (engineering mode) and applied arrives at the head as its
// whole user block with that one field changed.
// The back end's headers before the panel's Qt headers: they name a member emit.
#include "gui/tests/ClientFixture.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/StatusDevice.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/mechanical/ScanningSonarDevice.h"
#include "console/devices/mechanical/ScanningSonarFactory.h"

#include "devices/mechanical/panel/DeviceMechanicalSonarProps.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/node/DeviceMechanicalSonarNode.h"
#include "console/devices/mechanical/records/HeadCommands.h"

#include "ScanHeadSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedComPort.h"
#include "application/testsupport/TypeInto.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace devset {
namespace {

constexpr std::int32_t kLinePort = 11;
constexpr std::uint16_t kHeadNode = 2;
constexpr std::size_t kThreshold = 71;   // channel 1

class PanelApplyPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The sonar's line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installScanningSonarDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(kLinePort);
        port.portNumber = kLinePort;
        backEnd.handleLumoraStatus(0, {port});

        // The back end's device as the node's open request makes it, and the node bound to it.
        model = std::make_shared<gui::DeviceMechanicalSonar>(gui::DeviceCatalogue().findType(8));
        console::CustomDeviceRequest request;
        request.kind = 2;
        request.baudRate = 115200;
        request.portName = "COM" + std::to_string(kLinePort);
        request.deviceId = kHeadNode;
        request.familyBase = 2;
        ASSERT_EQ(backEnd.statusDevice()->setProperty(1, sizeof(request), &request), 0u);
        const std::uint16_t backEndNode =
            backEnd.nodeTable().findNode(console::ScanningSonarDevice::kDeviceType, kHeadNode);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<gui::DeviceMechanicalSonarNode>(model, backEndNode);
        addNode(backEndNode, node);

        DeviceMechanicalSonarProps::Asks asks;
        asks.confirmation = [this](QWidget*, const QString& title, const QString&) {
            confirmations << title;
            return true;
        };
        DeviceMechanicalSonarProps::setAsks(asks);
    }
    void TearDown() override
    {
        panel.reset();
        DeviceMechanicalSonarProps::setAsks({});
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    scanheadsim::Command lastUserBlock() const
    {
        scanheadsim::Command found;
        for (const scanheadsim::Command& c : head.received())
            if (c.type == mechsonar::CmdUserConfig)
                found = c;
        return found;
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    scanheadsim::ScanHeadSim head{line.masterFd(), kHeadNode};
    std::shared_ptr<gui::DeviceMechanicalSonar> model;
    std::shared_ptr<gui::DeviceMechanicalSonarNode> node;
    std::unique_ptr<DeviceMechanicalSonarProps> panel;
    QStringList confirmations;
};

} // namespace

TEST_F(PanelApplyPath, AValueTypedOnTheSetupPageAndAppliedReachesTheHeadInItsWholeBlock)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    head.sendAlive();
    ASSERT_TRUE(arrives([&] { return head.parametersReceived(); }));
    head.sendUserBlock();
    ASSERT_TRUE(arrives([&] { return model->digSonUserReceived(); }));
    const mechsonar::DigSonUserCfg reported = model->digSonUserConfig();

    panel = std::make_unique<DeviceMechanicalSonarProps>(model);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    panel->control<QTabWidget>("tabWidget")->setCurrentWidget(panel->control<QWidget>("tabSetup"));
    QApplication::processEvents();
    auto* threshold = panel->control<QSpinBox>("spinBox_Threshold");
    ASSERT_FALSE(threshold->isReadOnly()) << "editable in engineering mode";
    EXPECT_EQ(threshold->value(), reported.bytes[kThreshold]);

    EXPECT_TRUE(apptest::focusForKeys(threshold));
    QTest::keyClick(threshold, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(apptest::typeInto(threshold, "42"));
    QTest::keyClick(threshold, Qt::Key_Return);
    ASSERT_EQ(threshold->value(), 42);
    const std::size_t before = head.received().size();
    QTest::mouseClick(panel->control<QPushButton>("pushButton_ApplyChanges"), Qt::LeftButton);
    ASSERT_EQ(confirmations, QStringList{"Make Changes?"});

    ASSERT_TRUE(arrives([&] { return head.received().size() > before && lastUserBlock().payload.size() == 238; }));
    const scanheadsim::Command sent = lastUserBlock();
    EXPECT_EQ(sent.node, kHeadNode);
    for (std::size_t i = 0; i < mechsonar::DigSonUserCfg::kSize; ++i)
        EXPECT_EQ(int(sent.payload[i]), i == kThreshold ? 42 : int(reported.bytes[i])) << "byte " << i;
}

TEST_F(PanelApplyPath, APathTypedIntoThePortBoxOpensThatPortForTheHead)
{
    // A head on a pseudo-terminal that no COM name maps to.
    testsupport::PseudoTerminal unmapped;
    scanheadsim::ScanHeadSim moved{unmapped.masterFd(), kHeadNode};
    const QString path = QString::fromStdString(unmapped.slavePath());
    // The back end's worker moves a device to its new port, as in the program.
    auto& backEnd = console::DeviceController::instance();
    backEnd.setState(console::runstate::Standard);
    struct StopWorker {
        ~StopWorker() { console::DeviceController::instance().setState(console::runstate::Stop); }
    } stopWorker;

    panel = std::make_unique<DeviceMechanicalSonarProps>(model);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    model->onPortsUpdated({QString("COM%1").arg(kLinePort)});
    auto* box = panel->control<QComboBox>("comboBox_SerPort");
    ASSERT_TRUE(box->isEditable()) << "the box takes a typed path";

    // A COM name cannot be typed; a path can.
    EXPECT_EQ(box->lineEdit()->text(), QString("COM%1").arg(kLinePort));
    EXPECT_TRUE(apptest::typePortPath(box, path));
    EXPECT_EQ(model->settings().port, unmapped.slavePath());

    // The head on the typed path is heard once the back end has moved the
    // device there (an alive sent before is lost, as on a real line); the
    // one on the old port hears nothing.
    int polls = 0;
    ASSERT_TRUE(arrives([&] {
        if (polls++ % 25 == 0)
            moved.sendAlive();
        return moved.parametersReceived();
    }));
    EXPECT_FALSE(head.parametersReceived());

    // A refreshed port list keeps the typed path chosen.
    model->onPortsUpdated({QString("COM%1").arg(kLinePort), QStringLiteral("COM3")});
    EXPECT_EQ(box->currentText(), path);
    EXPECT_EQ(box->count(), 3);
}

// Outside engineering mode the head's Setup values are shown but not taken:
// each field says so in its tool tip and has no spin arrows; keys and the
// wheel change nothing, nothing is marked for Apply and the head gets no
// block. In engineering mode the same fields have their arrows and no such
// tip.
TEST_F(PanelApplyPath, OutsideEngineeringModeTheSetupFieldsSayTheyAreReadOnlyAndTakeNothing)
{
    head.sendAlive();
    ASSERT_TRUE(arrives([&] { return head.parametersReceived(); }));
    head.sendUserBlock();
    ASSERT_TRUE(arrives([&] { return model->digSonUserReceived(); }));
    const char* const fields[] = {"spinBox_StartFreq", "spinBox_PulseLen", "spinBox_Threshold",
                                  "spinBox_RxDetOffset", "doubleSpinBox_FiltAlphaShading"};
    for (const bool engineering : {false, true}) {
        SCOPED_TRACE(engineering ? "engineering mode" : "standard mode");
        devicestest::ScopedRunMode mode(app::RunMode::engineering, engineering);
        panel = std::make_unique<DeviceMechanicalSonarProps>(model);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        auto* tabs = panel->control<QTabWidget>("tabWidget");
        QTabBar* bar = tabs->tabBar();
        const int setup = tabs->indexOf(panel->control<QWidget>("tabSetup"));
        ASSERT_GE(setup, 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(setup).center());
        ASSERT_EQ(tabs->currentIndex(), setup);
        QApplication::processEvents();
        const std::size_t before = head.received().size();
        for (const char* name : fields) {
            SCOPED_TRACE(name);
            auto* field = panel->control<QAbstractSpinBox>(name);
            ASSERT_TRUE(field->isVisible());
            EXPECT_EQ(field->isReadOnly(), !engineering);
            EXPECT_EQ(field->buttonSymbols(),
                      engineering ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
            const QPalette& look = field->palette();
            if (engineering) {
                EXPECT_TRUE(field->toolTip().isEmpty());
                EXPECT_NE(look.color(QPalette::Base), look.color(QPalette::Window)) << "drawn as a field to type in";
                continue;
            }
            EXPECT_EQ(look.color(QPalette::Base), look.color(QPalette::Window)) << "drawn on the page's colour";
            EXPECT_TRUE(field->toolTip().contains(QStringLiteral("engineering mode only")))
                << field->toolTip().toStdString();
            const QString shown = field->text();
            EXPECT_TRUE(apptest::pressKey(field, Qt::Key_Up));
            EXPECT_TRUE(apptest::typeInto(field, QStringLiteral("7")));
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 4, 4));
            EXPECT_EQ(field->text(), shown) << "nothing was taken";
        }
        if (!engineering) {
            EXPECT_FALSE(panel->control<QPushButton>("pushButton_ApplyChanges")->isEnabled()) << "no change to apply";
            onConsole([] {});
            EXPECT_EQ(head.received().size(), before);
        }
        panel->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/mechanical-setup-%1.png")
                               .arg(engineering ? "engineering" : "standard"));
        panel.reset();
    }
}

} // namespace devset
