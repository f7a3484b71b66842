// The SEG-Y export of a recording made in the window, by a user's mouse and
// keys: a scanning sonar and a sub-bottom profiler, each on its simulated
// head at the far end of a pseudo-terminal, are added from the add-device
// table and recorded; the recording is converted through Tools, Logging,
// "Convert VQF to SEG-Y" and its two file dialogs. The scanning sonar speaks
// the profiler's protocol and its scans are recorded with the same data kind,
// on a node of its own: the file holds the profiler's scans alone, one trace
// for each the recording holds, as the independent SEG-Y reader
// (segy_reader.py) reads them, and the save dialog says whose scans they are.
// A screenshot of every step is kept.
#include "WindowSession.h"

#include "framework/controller/tests/ShellWiring.h"

#include "DeviceManagerSteps.h"
#include "ReplaySteps.h"
#include "ShotLater.h"

#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "framework/controller/DeviceController.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/VQFtoSEGYFileDialog.h"

#include "support/PseudoTerminal.h"

#include "ScanHeadSim.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <memory>
#include <vector>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kSegyScanningSonarType = 8;
constexpr std::uint8_t kSegyHeadNode = 2;
constexpr std::uint8_t kSegyProfilerNode = 15;
constexpr int kSegyScansEach = 6;   // scans of each head recorded, at least
constexpr int kSegyTickMs = 100;

QJsonObject readSegyFile(const QString& path)
{
    QProcess python;
    python.start("python3", {QStringLiteral(HALVORN_SEGY_READER), path});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The menu entry of that text in a menu bar or menu.
QAction* menuEntryOf(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

class ProfilerSegyInTheWindow : public WindowSession {
protected:
    void SetUp() override
    {
        // The Logging menu offers the conversion to a developer's start only,
        // and a certified build leaves that mode as its window is made: the
        // window is built in that mode, as an internal build's, whose machine
        // store says it is not certified.
        ASSERT_TRUE(machineStore.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, machineStore.path());
        QSettings(QSettings::SystemScope, QStringLiteral("Vellmora"), QStringLiteral("Halvorn"))
            .setValue(QStringLiteral("Data/Certified"), QStringLiteral("False"));
        enterDeveloperMode();
        WindowSession::SetUp();
    }
    void TearDown() override
    {
        ticker.stop();
        head.stopRotating();
        profilerHead.stopRotating();
        WindowSession::TearDown();
        leaveDeveloperMode();
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("/etc/xdg"));
    }

    QTemporaryDir machineStore;

    testsupport::PseudoTerminal headLine;
    testsupport::PseudoTerminal profilerLine;
    scanheadsim::ScanHeadSim head{headLine.masterFd(), kSegyHeadNode};
    scanheadsim::ScanHeadSim profilerHead{profilerLine.masterFd(), kSegyProfilerNode, scanheadsim::HeadKind::ProfilerDigital};
    QTimer ticker;
};

TEST_F(ProfilerSegyInTheWindow, TheExportHoldsTheProfilersScansAloneAndItsDialogSaysWhose)
{
    QTemporaryDir logFolder;
    ASSERT_TRUE(logFolder.isValid());
    window->getAppSettings()->dataFolders.logging.logFolder = logFolder.path().toStdString();
    window->getAppSettings()->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);

    // Both heads from the add-device table, their ports typed into their panels.
    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    gui::DeviceBasePtr sonarModel, profilerModel;
    ASSERT_TRUE(addFromTable(*window, kSegyScanningSonarType, sonarModel, [&] { screenshot("segy-01-sonar-table"); }));
    ASSERT_TRUE(typePort(*window, "comboBox_SerPort", headLine.slavePath()));
    ASSERT_TRUE(addFromTable(*window, gui::DeviceSubBottomProfiler::kTypeId, profilerModel,
                             [&] { screenshot("segy-02-profiler-table"); }));
    ASSERT_TRUE(typePort(*window, "comboBox_SerPort", profilerLine.slavePath()));
    auto* sonarLive = dynamic_cast<gui::DeviceMechanicalSonar*>(sonarModel.get());
    auto* profilerLive = dynamic_cast<gui::DeviceSubBottomProfiler*>(profilerModel.get());
    ASSERT_TRUE(sonarLive && profilerLive);
    ASSERT_EQ(profilerModel->getDeviceID(), kSegyProfilerNode) << "the profiler answers on its head's node";

    int sonarScans = 0, profilerScans = 0;
    QObject::connect(sonarLive, &gui::DeviceMechanicalSonar::processSonarDataReplyMsg, window.get(),
                     [&](const mechsonar::SonarDataReplyMsg&) { ++sonarScans; });
    QObject::connect(profilerLive, &gui::DeviceSubBottomProfiler::processSonarDataReplyMsg, window.get(),
                     [&](const sbp::SonarDataReplyMsg&) { ++profilerScans; });
    const auto bound = [&](const gui::DeviceBasePtr& model) {
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(model);
        return node && node->nodeID() != gui::kUnboundNode;
    };
    ASSERT_TRUE(processUntil([&] { return bound(sonarModel); }, 60s));
    head.sendAlive();
    ASSERT_TRUE(processUntil([&] { return head.parametersReceived(); }, 60s));
    head.sendUserBlock();
    ASSERT_TRUE(processUntil([&] { return sonarLive->digSonUserReceived(); }, 60s));
    ASSERT_TRUE(processUntil([&] { return bound(profilerModel); }, 60s));
    profilerHead.sendAliveFlags(0x80);
    ASSERT_TRUE(processUntil([&] {
        return profilerLive->digSonUserReceived() && profilerHead.parametersReceived() &&
               profilerHead.parameters().bins != 0;
    }, 60s));
    auto* closeBox = window->deviceManager()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox_Close"));
    ASSERT_NE(closeBox, nullptr);
    QTest::mouseClick(closeBox->button(QDialogButtonBox::Close), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !window->deviceManager() || !window->deviceManager()->isVisible(); }));
    screenshot("segy-03-heard");

    // A profiler trace with a reflector, and the scanning sonar's sweep, recorded with the Record button.
    scanheadsim::ProfilerPing profilerPing;
    profilerPing.levelSpan = 60;   // a level scale on which the background and the reflector differ
    profilerPing.samples.assign(profilerHead.parameters().bins, 12);
    for (std::size_t i = profilerPing.samples.size() / 3; i < profilerPing.samples.size() / 3 + 20; ++i)
        profilerPing.samples[i] = 230;
    const scanheadsim::HeadParameters params = head.parameters();
    const std::vector<std::uint16_t> steps =
        scanheadsim::ScanHeadSim::sectorSteps(params.leftLimit, params.rightLimit, params.stepSize);
    ASSERT_FALSE(steps.empty());
    auto* loggerControls = window->findChild<LoggerControls*>();
    ASSERT_NE(loggerControls, nullptr);
    QList<QUrl> foldersShown;
    loggerControls->setFolderOpener([&](const QUrl& url) { foldersShown << url; });
    QToolButton* record = toolButtonOf(loggerControls, "actionRecord");
    ASSERT_TRUE(record && record->isVisible());
    auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
    ASSERT_NE(logger, nullptr);
    std::vector<std::string> archives;
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, window.get(),
                     [&](std::string name, bool success) {
                         if (success)
                             archives.push_back(name);
                     });
    ASSERT_TRUE(processUntil([&] { return record->isEnabled(); }));
    int sent = 0, profilerSent = 0;
    const int profilerAtStart = profilerScans, sonarAtStart = sonarScans;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        head.sendPing(steps[static_cast<std::size_t>(sent++) % steps.size()]);
        // A profiler's trace is long: the next once the one before has arrived.
        if (profilerScans - profilerAtStart >= profilerSent) {
            profilerHead.sendProfilerPing(profilerPing);
            ++profilerSent;
        }
    });
    // The heads send from here on; the recorder reports its file once records come.
    ticker.start(kSegyTickMs);
    QTest::mouseClick(record, Qt::LeftButton);
    const bool started = processUntil([&] { return logger->recordingInProgress(); });
    if (!started) {
        screenshot("segy-04-record-clicked");
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->grab().save(artefacts() + "/segy-04-modal.png");
    }
    ASSERT_TRUE(started) << "checked " << record->isChecked();
    // Counted from the moment the recorder reported its file: scans the window took before it are not
    // in the recording. The recorder takes the scans on a path of its own, beside the window's models,
    // so the heads go on one scan past the count before the recording stops.
    const int profilerRecording = profilerScans, sonarRecording = sonarScans;
    ASSERT_TRUE(processUntil([&] {
        return sonarScans - sonarRecording > kSegyScansEach && profilerScans - profilerRecording > kSegyScansEach;
    }, 120s)) << "scanning sonar " << sonarScans - sonarRecording << ", profiler " << profilerScans - profilerRecording;
    ticker.stop();
    ASSERT_TRUE(processUntil([&] { return sonarScans - sonarAtStart >= sent && profilerScans - profilerAtStart >= profilerSent; }));
    head.stopRotating();
    screenshot("segy-04-recorded");
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !archives.empty(); }, 60s));
    const QString archive = QString::fromStdString(archives.front());

    // What the recording holds, as the independent log-set reader lists it: both heads' scans, on their nodes.
    const RecordStreams recorded = readRecordedArchive(archive);
    const auto countOf = [&](unsigned node) {
        const auto found = recorded.find({node, 3});
        return found == recorded.end() ? std::size_t(0) : found->second.size();
    };
    const std::size_t profilerRecorded = countOf(kSegyProfilerNode);
    ASSERT_GE(profilerRecorded, std::size_t(kSegyScansEach));
    ASSERT_GE(countOf(kSegyHeadNode), std::size_t(kSegyScansEach)) << "the scanning sonar's scans are in the recording";

    // Tools, Logging, Convert VQF to SEG-Y; the log set chosen in the first dialog, the output in the second.
    const QString output = logFolder.filePath("export.sgy");
    QString exportedSays;
    QStringList boxes;
    int dialogs = 0;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        // A message box (a failed conversion) is noted and closed, so that it fails the test instead of holding it.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->grab().save(artefacts() + "/segy-06-box.png");
            box->reject();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // A dialog still open long after its answer is closed: the test then fails instead of waiting for good.
        if (dialog->property("answered").toBool()) {
            if (QDateTime::currentMSecsSinceEpoch() - dialog->property("answeredAt").toLongLong() > 60000) {
                boxes << QStringLiteral("the dialog '%1' stayed open after its answer").arg(dialog->windowTitle());
                dialog->reject();
            }
            return;
        }
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QAbstractButton* accept = nullptr;
        for (QAbstractButton* button : buttons ? buttons->buttons() : QList<QAbstractButton*>())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                accept = button;
        if (!accept)
            return;
        dialog->setProperty("answered", true);
        dialog->setProperty("answeredAt", QDateTime::currentMSecsSinceEpoch());
        ++dialogs;
        const bool segy = qobject_cast<VQFtoSEGYFileDialog*>(dialog) != nullptr;
        if (segy) {
            auto* says = dialog->findChild<QLabel*>(QStringLiteral("exportedDeviceLabel"));
            exportedSays = says && says->isVisible() ? says->text() : QStringLiteral("(no word of the device)");
        }
        saveShotLater(dialog, artefacts() + (segy ? "/segy-06-save-dialog.png" : "/segy-05-log-set-dialog.png"));
        dialog->selectFile(segy ? output : archive);
        QTest::mouseClick(accept, Qt::LeftButton);
    });
    answering.start(20);
    QMenuBar* bar = window->fileMenu();
    ASSERT_NE(bar, nullptr);
    QAction* tools = menuEntryOf(bar->actions(), QStringLiteral("Tools"));
    ASSERT_TRUE(tools && tools->menu()) << "no Tools menu in the menu bar";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
    ASSERT_TRUE(processUntil([&] { return tools->menu()->isVisible(); })) << "a click on Tools did not open its menu";
    QAction* logging = menuEntryOf(tools->menu()->actions(), QStringLiteral("Logging"));
    ASSERT_TRUE(logging && logging->menu()) << "no Logging menu in the Tools menu";
    QTest::mouseClick(tools->menu(), Qt::LeftButton, {}, tools->menu()->actionGeometry(logging).center());
    ASSERT_TRUE(processUntil([&] { return logging->menu()->isVisible(); })) << "the Logging menu did not open";
    screenshot("segy-05-logging-menu");
    QAction* convert = logging->menu()->findChild<QAction*>(QStringLiteral("actionConvert_VQF_SEG_Y"));
    if (!convert)
        convert = loggerControls->findChild<QAction*>(QStringLiteral("actionConvert_VQF_SEG_Y"));
    ASSERT_TRUE(convert && !logging->menu()->actionGeometry(convert).isEmpty()) << "no conversion in the Logging menu";
    QTest::mouseClick(logging->menu(), Qt::LeftButton, {}, logging->menu()->actionGeometry(convert).center());
    // The export is whole once its folder is shown.
    ASSERT_TRUE(processUntil([&] { return !foldersShown.isEmpty() || !boxes.isEmpty(); }, 180s))
        << dialogs << " dialogs answered; the dialog said: " << exportedSays.toStdString();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    answering.stop();
    screenshot("segy-07-exported");
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(foldersShown.front(), QUrl::fromLocalFile(logFolder.path()));
    EXPECT_TRUE(exportedSays.contains(QStringLiteral("(id %1)").arg(kSegyProfilerNode))) << exportedSays.toStdString();
    EXPECT_TRUE(exportedSays.contains(profilerModel->displayName(false)) ||
                exportedSays.contains(profilerModel->displayName(true)))
        << exportedSays.toStdString();

    // One trace for each of the profiler's scans the recording holds, none of
    // the scanning sonar's: each with the profiler's reflector, none all zero.
    ASSERT_TRUE(QFileInfo::exists(output));
    const QJsonObject file = readSegyFile(output);
    const QJsonArray traces = file["traces"].toArray();
    EXPECT_EQ(std::size_t(traces.size()), profilerRecorded)
        << "the recording holds " << profilerRecorded << " profiler scans and " << countOf(kSegyHeadNode)
        << " of the scanning sonar";
    int allZero = 0, withReflector = 0;
    for (const auto& value : traces) {
        const QJsonArray data = value.toObject()["data"].toArray();
        int highest = 0, lowest = 0;
        for (const auto& sample : data) {
            highest = std::max(highest, sample.toInt());
            lowest = std::min(lowest, sample.toInt());
        }
        allZero += highest == 0 && lowest == 0;
        withReflector += highest > 0;
    }
    EXPECT_EQ(allZero, 0);
    EXPECT_EQ(withReflector, traces.size());
}

} // namespace
} // namespace endtoend
