// The depth sensor's model and node over the GUI client, the real back end
// and its depth processing, with the depth simulator on a pseudo-terminal:
// the sensor's lines come back as readings, and the configuration the model
// sends (sentence, name, the project's surface pressure and water density)
// is the one the processing decodes with.
#include "gui/tests/ClientFixture.h"
#include "application/testsupport/WidgetChanges.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/depth/node/DeviceDepthNode.h"
#include "devices/depth/panel/DeviceDepthProps.h"
#include "devices/depth/views/DeviceDepthWidget.h"

#include "application/units/AppUnits.h"

#include "framework/base/tests/ManualTimers.h"
#include "framework/base/tests/SerialSensorBackEnd.h"

#include "application/project/ProjectSettings.h"

#include "DepthSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 9;   // the one port number of this test program

class DepthPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        project.environment.atmosphericPressure = 1013.75;
        project.environment.density = 1.029;
        project.environment.localGravity = 9.81;
        const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
        depth = std::make_shared<DeviceDepth>(DeviceCatalogue().findType(DeviceDepth::kTypeId));
        depth->setLabel("Pressure/Depth - Tank");
        depth->onSetConnectionPort(portName);
        backEndNode = devicestest::openSerialSensor(DeviceDepthNode::kConnectionKind, portName, depth->getDeviceID(),
                                                    DeviceDepthNode::kStatusCode);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceDepthNode>(depth, backEndNode);
        QObject::connect(depth.get(), &DeviceDepth::processDepthRec,
                         [this](VQF::DepthDataRecord record) { readings.push_back(record); });
        QObject::connect(depth.get(), &DeviceDepth::configureDepth,
                         [this](Processor::DepthConfig config) { sent.push_back(config); });
        QObject::connect(depth.get(), &DeviceDepth::displayDiagnosticsString,
                         [this](QString line) { diagnostics.push_back(line); });
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }

    // Waits on the GUI thread, which keeps delivering the model's queued signals.
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    bool readingNamed(const char* name, std::size_t from = 0) const
    {
        return std::any_of(readings.begin() + static_cast<std::ptrdiff_t>(std::min(from, readings.size())),
                           readings.end(), [&](const VQF::DepthDataRecord& r) { return std::strcmp(r.name, name) == 0; });
    }

    app::ProjectSettings project;
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    depthsim::DepthSim sensor{line.masterFd()};
    std::shared_ptr<DeviceDepth> depth;
    std::shared_ptr<DeviceDepthNode> node;
    std::uint16_t backEndNode = 0;
    std::vector<VQF::DepthDataRecord> readings;
    std::vector<Processor::DepthConfig> sent;
    std::vector<QString> diagnostics;
};

TEST_F(DepthPath, ADbsLineIsReadAsItsDepthAndTheHeldConfigurationFollowsTheFirstReading)
{
    addNode(backEndNode, node);
    // Connected but not yet heard: the configuration waits.
    ASSERT_TRUE(arrives([&] { return depth->configurationPending(); }));
    EXPECT_TRUE(sent.empty());

    sensor.play(depthsim::Form::Dbs, 12.3, std::chrono::milliseconds(50));
    ASSERT_TRUE(arrives([&] { return !readings.empty(); }));
    EXPECT_EQ(readings[0].valid, 1);
    EXPECT_NEAR(readings[0].depthM, 12.3, 1e-9);
    ASSERT_FALSE(diagnostics.empty());
    EXPECT_EQ(diagnostics[0], "<< Data Reply, Depth(m) = 12.3");
    EXPECT_TRUE(depth->getStatus().isAlive());
    EXPECT_TRUE(depth->getStatus().isValid());

    // The first reading sent the held block; the processing names its readings from it.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(depth->configurationPending());
    EXPECT_EQ(sent[0].messageSelection, Processor::DepthMsgAuto);
    EXPECT_STREQ(sent[0].name, "Tank");
    ASSERT_TRUE(arrives([&] { return readingNamed("Tank"); }));
    EXPECT_NEAR(readings.back().depthM, 12.3, 1e-9);
}

TEST_F(DepthPath, TheSentenceDqAppliedDecodesPressureWithTheProjectsSurfacePressureAndDensity)
{
    addNode(backEndNode, node);
    sensor.play(depthsim::Form::Dbs, 12.3, std::chrono::milliseconds(50));
    ASSERT_TRUE(arrives([&] { return readingNamed("Tank"); }));

    // The sentence chosen in the panel goes straight to the model, which sends it.
    DeviceDepthProps panel(depth, nullptr);
    auto* sentence = panel.findChild<QComboBox*>(QStringLiteral("comboBox_MsgSel"));
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->currentText(), "Auto");
    EXPECT_EQ(depth->displayName(false), "Depth - Tank") << "opening the panel names the device by its name";
    const std::size_t sends = sent.size();
    sentence->setCurrentIndex(sentence->findText(QStringLiteral("DQ")));
    ASSERT_EQ(sent.size(), sends + 1);
    const Processor::DepthConfig dq = sent.back();
    EXPECT_EQ(dq.messageSelection, Processor::DepthMsgDq);
    EXPECT_EQ(dq.atmosphericPressureMbar, 1013.0);
    EXPECT_EQ(dq.density, 1.0290000438690186);
    EXPECT_EQ(dq.localGravity, 9.81);
    // A second name, finished in the panel, marks the readings decoded after the DQ block was taken.
    auto* name = panel.findChild<QLineEdit*>(QStringLiteral("lineEdit_Name"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Tank DQ"));
    emit name->editingFinished();
    EXPECT_EQ(depth->displayName(false), "Pressure/Depth - Tank DQ");
    EXPECT_STREQ(sent.back().name, "Tank DQ");
    EXPECT_EQ(sent.back().messageSelection, Processor::DepthMsgDq);

    // Pressure lines and depth lines by turns: under DQ only the pressure is read.
    sensor.silence();
    const std::size_t from = readings.size();
    const double pressure = 1139.5;
    const double expected = (pressure - 1013.0) * 100.0 / (1.0290000438690186 * 1000.0 * 9.81);
    for (int i = 0; i < 40 && std::count_if(readings.begin() + static_cast<std::ptrdiff_t>(from), readings.end(),
                                            [](const VQF::DepthDataRecord& r) {
                                                return std::strcmp(r.name, "Tank DQ") == 0;
                                            }) < 5;
         ++i) {
        sensor.sendLine(depthsim::bodyOf(depthsim::Form::Dq, pressure));
        sensor.sendLine(depthsim::bodyOf(depthsim::Form::Dbs, 7.0));
        arrives([&] { return readings.size() > from + static_cast<std::size_t>(i); });
    }
    std::vector<VQF::DepthDataRecord> marked;
    std::copy_if(readings.begin() + static_cast<std::ptrdiff_t>(from), readings.end(), std::back_inserter(marked),
                 [](const VQF::DepthDataRecord& r) { return std::strcmp(r.name, "Tank DQ") == 0; });
    ASSERT_GE(marked.size(), 5u);
    for (const VQF::DepthDataRecord& r : marked)
        EXPECT_NEAR(r.depthM, expected, 1e-9) << "only the pressure lines are read under DQ";
    // 1013.75 or a rounded 1.029 would give another depth.
    EXPECT_GT(std::abs(expected - (pressure - 1013.75) * 100.0 / (1029.0 * 9.81)), 1e-6);

    // The readings' lines, the last twenty kept; "Clear" empties them, "Pause" drops new ones.
    auto* raw = panel.findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit_RawDepth"));
    ASSERT_NE(raw, nullptr);
    EXPECT_GE(raw->blockCount(), 2);
    EXPECT_LE(raw->blockCount(), DeviceDepthProps::kDiagnosticLines);
    EXPECT_TRUE(raw->toPlainText().contains(QStringLiteral("<< Data Reply, Depth(m) = ")));
    panel.findChild<QPushButton*>(QStringLiteral("clearButton"))->click();
    EXPECT_TRUE(raw->toPlainText().isEmpty());
    panel.findChild<QCheckBox*>(QStringLiteral("pauseDisplayCheckBox"))->setChecked(true);
    panel.onDisplayDiagnosticsString(QStringLiteral("dropped"));
    EXPECT_TRUE(raw->toPlainText().isEmpty());
}

TEST_F(DepthPath, WhilePassiveLiveReadingsAreDropped)
{
    addNode(backEndNode, node);
    sensor.play(depthsim::Form::Ysi, 4.25, std::chrono::milliseconds(50));
    ASSERT_TRUE(arrives([&] { return !readings.empty(); }));
    EXPECT_NEAR(readings.back().depthM, 4.25, 1e-9);

    std::atomic<int> delivered{0};
    QObject::connect(node.get(), &DeviceDepthNode::processDepthRecord, node.get(),
                     [&](VQF::DepthDataRecord) { ++delivered; }, Qt::DirectConnection);
    depth->setReplayMode(true);
    QCoreApplication::processEvents();
    const std::size_t before = readings.size();
    // Readings still reach the node, and through its queue the model, which drops them.
    ASSERT_TRUE(testsupport::eventually([&] { return delivered.load() >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(readings.size(), before);
}

TEST_F(DepthPath, TheReadOutShowsADbsLineInTheUnitsOfTheMomentAndGreysWhenTheReadingsStop)
{
    AppUnits::instance()->onSetUnitSystem(units::metric);
    devicestest::ManualTimers timers;   // the read-out's staleness on the test's clock
    DeviceDepthWidget widget;
    ASSERT_TRUE(widget.acceptsDevice(depth));
    widget.addDevice(depth);
    auto other = std::make_shared<DeviceDepth>(DeviceCatalogue().findType(DeviceDepth::kTypeId));
    EXPECT_FALSE(widget.acceptsDevice(other)) << "one sensor per read-out";
    EXPECT_EQ(widget.getDevice(), depth);
    QLineEdit* shown = widget.depthEdit();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), "lineEdit_Depth");

    addNode(backEndNode, node);
    sensor.play(depthsim::Form::Dbs, 12.345, std::chrono::milliseconds(50));
    ASSERT_TRUE(arrives([&] { return shown->text() == "12.3m"; })) << shown->text().toStdString();
    EXPECT_EQ(shown->styleSheet(), "color: white;");
    EXPECT_TRUE(widget.staleTimer().isActive());

    // The last reading, after which the sensor stays silent.
    sensor.silence();
    sensor.sendLine(depthsim::bodyOf(depthsim::Form::Dbs, 12.5));
    ASSERT_TRUE(arrives([&] { return shown->text() == "12.5m"; })) << shown->text().toStdString();
    // A change of units redraws the last depth with two decimals and a blank.
    AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(shown->text(), "41.01 ft");
    // Three seconds after the last reading the value turns grey.
    timers.advance(DeviceDepthWidget::kStaleMs - 1);
    EXPECT_EQ(shown->styleSheet(), "color: white;");
    ASSERT_TRUE(widget.staleTimer().isActive());
    timers.advance(1);
    EXPECT_EQ(shown->styleSheet(), "color: grey;");
    EXPECT_FALSE(widget.staleTimer().isActive());
    AppUnits::instance()->onSetUnitSystem(units::metric);

    // An invalid reading changes nothing.
    VQF::DepthDataRecord invalid;
    invalid.depthM = 99.0;
    widget.onProcessDepthRec(invalid);
    EXPECT_EQ(shown->styleSheet(), "color: grey;");
    EXPECT_FALSE(widget.staleTimer().isActive());

    boost::property_tree::ptree layout;
    widget.saveSettings(layout);
    EXPECT_EQ(layout.get<std::string>("type"), "depth_widget");
    EXPECT_EQ(layout.get<int>("device.type"), DeviceDepth::kTypeId);
}

TEST_F(DepthPath, TheSameDepthAgainLeavesTheReadOutAsItIsAndANewOneStillShows)
{
    AppUnits::instance()->onSetUnitSystem(units::metric);
    devicestest::ManualTimers timers;
    DeviceDepthWidget widget;
    widget.addDevice(depth);
    QLineEdit* shown = widget.depthEdit();
    addNode(backEndNode, node);
    const std::string same = depthsim::bodyOf(depthsim::Form::Dbs, 12.345);
    sensor.sendLine(same);
    ASSERT_TRUE(arrives([&] { return shown->text() == "12.3m"; })) << shown->text().toStdString();
    EXPECT_EQ(shown->styleSheet(), "color: white;");

    apptest::WidgetChanges styles({shown});
    shown->setCursorPosition(0);   // a set text would put it back at the end
    const std::size_t before = readings.size();
    sensor.sendLine(same);
    sensor.sendLine(same);
    ASSERT_TRUE(arrives([&] { return readings.size() >= before + 2; }));
    EXPECT_EQ(styles.take(), 0);
    EXPECT_EQ(shown->cursorPosition(), 0);
    EXPECT_EQ(shown->text(), "12.3m");
    EXPECT_TRUE(widget.staleTimer().isActive()) << "each reading still keeps the value fresh";

    sensor.sendLine(depthsim::bodyOf(depthsim::Form::Dbs, 12.5));
    ASSERT_TRUE(arrives([&] { return shown->text() == "12.5m"; })) << shown->text().toStdString();
    EXPECT_EQ(styles.take(), 0);

    // Grey once stale, and white again with the next reading, even the same depth.
    timers.advance(DeviceDepthWidget::kStaleMs);
    EXPECT_EQ(shown->styleSheet(), "color: grey;");
    EXPECT_EQ(styles.take(), 1);
    const std::size_t stale = readings.size();
    sensor.sendLine(depthsim::bodyOf(depthsim::Form::Dbs, 12.5));
    ASSERT_TRUE(arrives([&] { return readings.size() > stale; }));
    EXPECT_EQ(shown->styleSheet(), "color: white;");
    EXPECT_EQ(styles.take(), 1);
    EXPECT_EQ(shown->text(), "12.5m");
}

} // namespace
