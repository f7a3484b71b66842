// Recording from the window's record control, end to end in a private
// network namespace: the simulated imaging sonar on loopback, the real back
// end with its recorders, the GUI client with the two logger nodes and the
// logger controller, and the sonar toolbar's Record button pressed with the
// mouse. The log set the back end writes is read back with the log-set reader.

#include "devices/lumora/node/tests/LumoraSimulatorFixture.h"

#include "console/recorders/HalvornLogger.h"
#include "console/recorders/LumoraImageInput.h"

#include "logger/DiverRecording.h"
#include "logger/ECDLoggerNode.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"

#include "mainwindow/startup/MetaTypes.h"
#include "application/settings/AppSettings.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "devices/lumora/views/toolbar/LumoraToolBarRegistration.h"
#include "gui/RunState.h"

#include "HalvornSerializer/VqfLoggerCommonInterface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <QAction>

#include <set>

using namespace gui;
using devicestest::processUntil;

namespace {

constexpr std::uint16_t kSonarId = 0x0412;

class RecordFromToolBar : public lumoratest::LumoraSimulatorFixture {
protected:
    RecordFromToolBar() : LumoraSimulatorFixture(kSonarId) {}
    void SetUp() override
    {
        LumoraSimulatorFixture::SetUp();
        app::registerMetaTypes();
        // As the program's device installation does: the recorder reads the imaging sonar's images.
        auto logSet = std::dynamic_pointer_cast<console::HalvornLogger>(
            console::DeviceController::instance().nodeTable().at(console::kLogSetRecorderNode));
        ASSERT_NE(logSet, nullptr);
        logSet->setSonarImageInput(std::make_shared<const console::LumoraImageInput>());
        ASSERT_TRUE(folder.isValid());
        settings->dataFolders.logging.logFolder = folder.path().toStdString();
        settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
        logger = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
        addNode(console::kEcdRecorderNode, std::make_shared<ECDLoggerNode>(logger));
        addNode(console::kLogSetRecorderNode, std::make_shared<HalvornLoggerNode>(logger));
        setLumoraRecorderSource([this]() -> QObject* { return logger.get(); });
        connectDiverRecording(logger);
    }
    void TearDown() override
    {
        setLumoraRecorderSource({});
        disconnectDiverRecording();
        LumoraSimulatorFixture::TearDown();
        logger.reset();
    }

    QTemporaryDir folder;
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::shared_ptr<LoggerController> logger;
};

// The records of one data file, by record type.
std::multiset<int> recordTypes(const std::string& dataFile, std::set<int>& deviceIds)
{
    std::multiset<int> types;
    void* reader = nullptr;
    if (VQF::CreateSingleFileLogReader(&reader, dataFile.c_str()) != 0)
        return types;
    VQF::VqfRecord record;
    while (VQF::GetNextRecord(reader, record) == 0 && record.header()) {
        types.insert(record.header()->type);
        deviceIds.insert(record.header()->deviceId);
    }
    VQF::CloseLogFileHandler(reader);
    return types;
}

TEST_F(RecordFromToolBar, TheRecordButtonRecordsTheSimulatedSonarIntoALogSet)
{
    devicestest::ScopedRunMode untethered(app::RunMode::untethered, true);
    simulator.start();
    client->setRunMode(runstate::Standard);
    const DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    auto sonar = std::dynamic_pointer_cast<DeviceLumora>(device);
    ASSERT_NE(sonar, nullptr);

    LumoraToolBar toolbar;
    toolbar.addDevice(sonar);
    toolbar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toolbar));
    auto* record = toolbar.findChild<QToolButton*>(QStringLiteral("toolButton_Record"));
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->isVisible());

    QSignalSpy statuses(logger.get(), &LoggerController::recordStatus);
    std::vector<std::pair<std::string, bool>> finished;
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete,
                     [&](std::string name, bool success) { finished.emplace_back(name, success); });
    QTest::mouseClick(record, Qt::LeftButton);
    EXPECT_TRUE(record->isChecked());
    ASSERT_TRUE(processUntil([&] { return logger->recordingInProgress(); }));
    const QString dataFile = logger->currentLogFile();
    // The recorder writes into the day's folder inside the chosen one.
    const QDir setFolder = QFileInfo(dataFile).absoluteDir();
    EXPECT_TRUE(setFolder.absolutePath().startsWith(QDir(folder.path()).absolutePath() + "/"));

    // The sonar pings while the recording runs; the recorder counts what it wrote.
    sonar->getStatus().setTransmitting(true);
    sonarsim::PingScript script;
    script.beamCount = 256;
    script.firstLine = 0;
    script.endLine = 100;
    script.transducerBit = false;
    script.samples = sonarsim::samplepattern::noise(3);
    for (int ping = 0; ping < 4; ++ping) {
        script.pingId = static_cast<std::uint8_t>(20 + ping);
        const int before = sonar->imageCount();
        simulator.sendPing(kSonarId, script);
        ASSERT_TRUE(processUntil([&] { return sonar->imageCount() > before; })) << ping;
    }
    ASSERT_TRUE(processUntil([&] {
        return !statuses.isEmpty() && statuses.last().at(1).toUInt() >= 4;
    }));

    QTest::mouseClick(record, Qt::LeftButton);
    EXPECT_FALSE(record->isChecked());
    EXPECT_FALSE(logger->recordingInProgress());
    ASSERT_TRUE(processUntil([&] { return !finished.empty(); }));

    // The finished set was archived into log_<n>.vqf beside its files, which
    // independent tools accept; its sources went once the archive held them.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished.front().second);
    const QString archive = QString::fromStdString(finished.front().first);
    EXPECT_EQ(QFileInfo(archive).absoluteDir(), setFolder);
    EXPECT_EQ("log_" + QFileInfo(dataFile).completeBaseName().mid(5) + ".vqf", QFileInfo(archive).fileName());
    QProcess unzip;
    unzip.start("unzip", {"-t", archive});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    EXPECT_EQ(setFolder.entryList({"*.dat", "*.cfg", "settings_*.xml"}, QDir::Files), QStringList());

    // Read back through the log-set reader: the sonar's frames under its own id.
    std::set<int> deviceIds;
    const auto types = recordTypes(archive.toStdString(), deviceIds);
    std::string seen;
    for (int t : types)
        seen += std::to_string(t) + " ";
    EXPECT_GE(types.count(VQF::kTypeTargetImage), 4u) << seen;
    EXPECT_TRUE(deviceIds.count(kSonarId));
}

TEST_F(RecordFromToolBar, TheLoggingBarsRecordButtonRecordsAndShowsTheRecordingInItsToolTip)
{
    // The simulated sonar pings as in the test above; the logging bar is the same in every mode.
    devicestest::ScopedRunMode untethered(app::RunMode::untethered, true);
    simulator.start();
    client->setRunMode(runstate::Standard);
    const auto sonar = std::dynamic_pointer_cast<DeviceLumora>(waitForSonarDevice());
    ASSERT_NE(sonar, nullptr);

    LoggerControls controls(logger);
    controls.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controls));
    auto* bar = controls.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    auto* record = qobject_cast<QToolButton*>(bar->widgetForAction(controls.recordAction()));
    ASSERT_NE(record, nullptr);
    std::vector<bool> finished;
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete,
                     [&](std::string, bool success) { finished.push_back(success); });

    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return logger->recordingInProgress(); }));
    EXPECT_TRUE(controls.recordAction()->isChecked());
    EXPECT_FALSE(controls.openAction()->isEnabled());
    sonar->getStatus().setTransmitting(true);
    sonarsim::PingScript script;
    script.beamCount = 256;
    script.firstLine = 0;
    script.endLine = 100;
    script.transducerBit = false;
    script.samples = sonarsim::samplepattern::noise(5);
    for (int ping = 0; ping < 3; ++ping) {
        script.pingId = static_cast<std::uint8_t>(40 + ping);
        const int before = sonar->imageCount();
        simulator.sendPing(kSonarId, script);
        ASSERT_TRUE(processUntil([&] { return sonar->imageCount() > before; })) << ping;
    }
    // The recorder's statistics reach the button's tool tip.
    QSignalSpy statuses(logger.get(), &LoggerController::recordStatus);
    const QString name = QFileInfo(logger->currentLogFile()).fileName();
    ASSERT_TRUE(processUntil([&] { return statuses.size() >= 2; }));
    const QString tip = controls.recordAction()->toolTip();
    const QRegularExpression form(
        "^Record Log File\n\nFile: " + QRegularExpression::escape(name) +
        "\nSize: \\d+\\.\\d\\dMB, Records: (\\d+)\nDisk: \\d+\\.\\d\\dMB\\(\\d+\\.\\d\\d%\\) free\n"
        "Time: \\d+\\.\\d\\dh remaining\n$");
    const QRegularExpressionMatch match = form.match(tip);
    ASSERT_TRUE(match.hasMatch()) << tip.toStdString();
    EXPECT_EQ(match.captured(1).toUInt(), statuses.last().at(1).toUInt());

    QTest::mouseClick(record, Qt::LeftButton);
    EXPECT_FALSE(logger->recordingInProgress());
    EXPECT_FALSE(controls.recordAction()->isChecked());
    EXPECT_TRUE(controls.openAction()->isEnabled());
    EXPECT_EQ(controls.recordAction()->toolTip(), "Record Log File");
    ASSERT_TRUE(processUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<bool> {true});
}

} // namespace

// The diver's three buttons: RECORD with plus records the simulated sonar;
// confirming the shutdown while it records stops the recording, and the
// subsea computer is told to shut down only once the recording is archived.
TEST_F(RecordFromToolBar, TheDiverMenuRecordsAndItsShutdownStopsAndArchivesFirst)
{
    devicestest::ScopedRunMode diver(app::RunMode::diver, true);
    simulator.start();
    client->setRunMode(runstate::Standard);
    const auto sonar = std::dynamic_pointer_cast<DeviceLumora>(waitForSonarDevice());
    ASSERT_NE(sonar, nullptr);
    QSignalSpy shutdowns(sonar.get(), &DeviceLumora::shutdownSubSeaComputer);
    std::vector<bool> finished;
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete,
                     [&](std::string, bool success) { finished.push_back(success); });
    const auto press = [&sonar](int key, int times = 1) {
        for (int i = 0; i < times; ++i)
            sonar->onSetProperty(key, true);
    };
    constexpr int kMenu = 97, kPlus = 98;

    press(kMenu, 3);   // RANGE, GAIN, RECORD
    press(kPlus);
    ASSERT_TRUE(processUntil([&] { return logger->recordingInProgress(); }));

    press(kMenu, 3);   // PALETTE, LORGNET BRIGHTNESS, SHUTDOWN
    press(kPlus);      // PRESS + TO CONFIRM ...
    EXPECT_TRUE(logger->recordingInProgress());
    press(kPlus);      // SHUTTING DOWN ...
    EXPECT_FALSE(logger->recordingInProgress());
    EXPECT_EQ(shutdowns.size(), 0) << "not before the archive holds the recording";
    ASSERT_TRUE(processUntil([&] { return !finished.empty(); }));
    EXPECT_TRUE(finished.front());
    EXPECT_EQ(shutdowns.size(), 1);
}
