// A survey vehicle's attitude and altitude instruments and its positioning
// hub in the window, end to end. The compass, the first- and second-generation
// altimeters and the altimeter with attitude, each at the far end of a
// pseudo-terminal (on its simulator; the first-generation altimeter has none,
// and the test writes its depth lines), are added from the window's add-device table and
// given their port by typing its path into their panel; the positioning
// system, added from the same table with the chart that comes with it, is
// bound to the simulated hub of the program's simulator navigation mode. All
// with real mouse and key events. The record and replay tool bar records them,
// and the recording, opened from the same tool bar, is replayed at 1x and at
// 4x. The records each replay hands on equal, one by one, the records an
// independent reader finds in the recorded file; they reach the family's
// model, and its views show after the replay what they showed when the
// recording ended (not a reading sent after it). A screenshot of every step is kept.
#include "WindowSession.h"

#include "QuickWarmUp.h"

#include "ChartCellSteps.h"
#include "DeviceManagerSteps.h"
#include "ReplaySteps.h"

#include "console/recorders/RecorderMessages.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/views/DeviceAltimeterToolBar.h"
#include "devices/altimeter/views/DeviceAltimeterWidget.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/renderers/DeviceChartS57Renderer.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/views/DeviceCompassWidget.h"
#include "devices/depth/model/DeviceDepth.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/render/DeviceGpsRenderer.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/views/DeviceKestrelAHRSWidget.h"
#include "devices/kestrelahrs/views/DeviceKestrelToolbar.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/navigation/UtmGrid.h"
#include "devices/lumora/render/chart/DeviceLumoraChartRenderer.h"
#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"
#include "devices/lumora/views/toolbar/LumoraToolBar.h"
#include "framework/manager/DeviceDragData.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/render/DeviceZephalNavUnitRenderer.h"
#include "devices/positioning/render/HeadingRenderer.h"
#include "devices/positioning/views/DeviceZephalNavWidget.h"
#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/panel/DeviceSceneProps.h"
#include "devices/scene/render/DeviceSceneRenderer.h"
#include "devices/scene/render/FreeCamera.h"
#include "devices/scene/views/DeviceSceneWidget.h"
#include "application/geodesy/GeoPosition.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/DeviceVehicleModelRenderer.h"
#include "gui/RunState.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"
#include "opengl/widget/GLWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "application/testsupport/AnswerFileDialog.h"
#include "application/testsupport/TypeInto.h"
#include "charts/s57/S57Cell.h"
#include "charts/s57/testsupport/OgrinfoSummary.h"
#include "application/theme/AppThemes.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"

#include "AhrsSim.h"
#include "AltimeterSim.h"
#include "DepthSim.h"
#include "KestrelSim.h"
#include "NavHubSim.h"
#include "NmeaSim.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QQuickWidget>
#include <QSlider>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr unsigned kGpsKind = 1;
constexpr unsigned kCompassKind = 2;
constexpr unsigned kNavigationFixKind = 4;
constexpr unsigned kAltimeterKind = 9;
constexpr unsigned kDepthKind = 10;
constexpr unsigned kDiverStatusKind = 16;
constexpr unsigned kAltimeterMk2Kind = 18;
constexpr unsigned kKestrelNode = kestrelsim::KestrelSim::kNode;
constexpr unsigned kHubNode = 90;
// The back end files the hub's headings under a node of their own.
constexpr unsigned kHubHeadingNode = 228;
// However slow the machine, each family's share of the recording.
constexpr int kMinRecordedEach = 8;
constexpr int kMinRecordMs = 5000;
constexpr int kTickMs = 100;
// A second-generation reading is stored as its leading fields and then as much of its scan as it holds.
constexpr std::size_t kMk2LeadingBytes = offsetof(VQF::AltimeterDataRecordMk2, scan);

std::string keyText(const RecordKey& key) { return std::to_string(key.first) + ":" + std::to_string(key.second); }

namespace pt = boost::property_tree;

// The XML part of a project file (binary blocks may follow it).
pt::ptree projectXmlOf(const QString& file)
{
    pt::ptree project;
    QFile whole(file);
    if (!whole.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << file.toStdString() << " cannot be read";
        return project;
    }
    const QByteArray bytes = whole.readAll();
    const int end = bytes.indexOf("</project>");
    if (end < 0) {
        ADD_FAILURE() << file.toStdString() << " holds no whole project";
        return project;
    }
    std::istringstream xml(bytes.left(end + int(sizeof "</project>") - 1).toStdString());
    try {
        pt::read_xml(xml, project, pt::xml_parser::trim_whitespace);
    } catch (const pt::xml_parser_error& error) {
        ADD_FAILURE() << file.toStdString() << ": " << error.what();
    }
    return project;
}

// A project's entry of the device of that type (and id, unless 0 picks the first); null when none.
const pt::ptree* projectDevice(const pt::ptree& project, int type, unsigned id = 0)
{
    const auto list = project.get_child_optional("project.devices");
    if (!list)
        return nullptr;
    for (const auto& entry : *list)
        if (entry.first == "device" && entry.second.get<int>("type", -1) == type &&
            (id == 0 || entry.second.get<unsigned>("id", 0) == id))
            return &entry.second;
    return nullptr;
}

// The devices a view of a project's layout shows, as "type/id".
std::set<std::string> devicesOfView(const pt::ptree& view)
{
    std::set<std::string> shown;
    for (const auto& child : view)
        if (child.first == "device")
            shown.insert(child.second.get<std::string>("type", "?") + "/" + child.second.get<std::string>("id", "?"));
    return shown;
}

// The view of that type in a project's layout that shows the device "type/id"; null when none does.
const pt::ptree* projectViewShowing(const pt::ptree& project, const std::string& viewType, const std::string& device)
{
    const pt::ptree* found = nullptr;
    std::function<void(const pt::ptree&)> walk = [&](const pt::ptree& node) {
        for (const auto& child : node) {
            if (found)
                return;
            if (child.first == "widget" && child.second.get<std::string>("type", "") == viewType &&
                devicesOfView(child.second).count(device))
                found = &child.second;
            else
                walk(child.second);
        }
    };
    if (const auto gui = project.get_child_optional("project.gui"))
        walk(*gui);
    return found;
}

// Every key path below a node, a repeated key once.
std::set<std::string> keyPathsOf(const pt::ptree& node, const std::string& prefix = {})
{
    std::set<std::string> paths;
    for (const auto& child : node) {
        const std::string path = prefix.empty() ? child.first : prefix + "." + child.first;
        paths.insert(path);
        const std::set<std::string> below = keyPathsOf(child.second, path);
        paths.insert(below.begin(), below.end());
    }
    return paths;
}

std::string joined(const std::set<std::string>& words)
{
    std::string text;
    for (const std::string& word : words)
        text += " " + word;
    return text;
}

// Which of one set's words the other lacks, and the other way round, for a failure's message.
std::string differenceOf(const std::set<std::string>& expected, const std::set<std::string>& actual)
{
    std::set<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                        std::inserter(extra, extra.end()));
    return "missing:" + joined(missing) + "; not written by the window:" + joined(extra);
}

// The window with a day's devices: the look the program gives itself, its
// recording folder, the device manager's steps, recording and replay from the
// tool bars, and the replayed records as the window's log-set node hands them on.
class DaySession : public WindowSession {
protected:
    void SetUp() override
    {
        warmUpQuick();
        m_palette = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        app::AppThemes::setDefaultPalette(QApplication::style()->standardPalette());
        app::AppThemes::apply(app::AppThemes().currentPalette());
        WindowSession::SetUp();
        // Some of the day's types are offered to a developer's start only.
        enterDeveloperMode();
    }
    void TearDown() override
    {
        ticker.stop();
        WindowSession::TearDown();
        leaveDeveloperMode();
        QApplication::setPalette(m_palette);
    }

    void showWindow(std::uint32_t runMode)
    {
        ASSERT_TRUE(logFolder.isValid());
        window->getAppSettings()->dataFolders.logging.logFolder = logFolder.path().toStdString();
        window->getAppSettings()->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
        window->resize(1600, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // As main does with the run mode its command line chose.
        client->setRunMode(runMode);
    }
    void openDeviceManager()
    {
        QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
        ASSERT_NE(devices, nullptr);
        QTest::mouseClick(devices, Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    }
    void closeDeviceManager()
    {
        auto* closeBox = window->deviceManager()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox_Close"));
        ASSERT_NE(closeBox, nullptr);
        QTest::mouseClick(closeBox->button(QDialogButtonBox::Close), Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return !window->deviceManager() || !window->deviceManager()->isVisible(); }));
    }
    gui::DeviceBasePtr addFromTable(int type, const char* step)
    {
        gui::DeviceBasePtr added;
        EXPECT_TRUE(endtoend::addFromTable(*window, type, added, [&] { screenshot(QStringLiteral("%1-table").arg(step)); }));
        return added;
    }
    gui::DeviceBasePtr deviceOfType(int type) const { return endtoend::deviceOfType(*window, type); }
    unsigned nodeOf(const gui::DeviceBasePtr& device) const
    {
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(device);
        return node ? node->nodeID() : gui::kUnboundNode;
    }
    bool bound(const gui::DeviceBasePtr& device) const
    {
        const gui::ClientNodePtr node = window->deviceController()->getClientNode(device);
        return node && node->nodeID() != gui::kUnboundNode;
    }

    views::ViewFrame* frameOf(const gui::DeviceBasePtr& device, const char* viewClass) const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (frame->isVisible() && frame->viewWidget() && frame->viewWidget()->devices().contains(device) &&
                frame->viewWidget()->inherits(viewClass))
                return frame;
        return nullptr;
    }
    template <typename View>
    View* viewOf(const gui::DeviceBasePtr& device) const
    {
        views::ViewFrame* frame = frameOf(device, View::staticMetaObject.className());
        return frame ? qobject_cast<View*>(frame->viewWidget()) : nullptr;
    }
    // An overlay of the device's view, such as its read-out strip.
    template <typename Overlay>
    Overlay* overlayOf(const gui::DeviceBasePtr& device, const char* viewClass) const
    {
        views::ViewFrame* frame = frameOf(device, viewClass);
        if (!frame)
            return nullptr;
        for (Overlay* overlay : frame->findChildren<Overlay*>())
            if (overlay->isVisible())
                return overlay;
        return nullptr;
    }

    // Records with the tool bar's Record button while the ticker runs the
    // sensors, until `recorded` answers true; once the ticker has stopped and
    // `allShown` answers true, `atEnd` notes what the views show and the
    // button stops the recording. Gives the archive. `atStarted` runs once
    // the recording is in progress: what was shown before it is not in the file.
    QString record(const std::function<bool()>& recorded, const std::function<bool()>& allShown,
                   const std::function<void()>& atEnd, const char* step,
                   const std::function<void()>& atStarted = {})
    {
        loggerControls = window->findChild<LoggerControls*>();
        EXPECT_NE(loggerControls, nullptr);
        if (!loggerControls)
            return {};
        QToolButton* button = toolButtonOf(loggerControls, "actionRecord");
        EXPECT_TRUE(button && button->isVisible());
        auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
        EXPECT_NE(logger, nullptr);
        if (!button || !logger)
            return {};
        std::vector<std::string> archives;
        QObject scope;
        QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, &scope,
                         [&](std::string name, bool success) {
                             if (success)
                                 archives.push_back(name);
                         });
        EXPECT_TRUE(processUntil([&] { return button->isEnabled(); }));
        QElapsedTimer clock;
        clock.start();
        ticker.start(kTickMs);
        QTest::mouseClick(button, Qt::LeftButton);
        const bool started = processUntil([&] { return logger->recordingInProgress(); });
        EXPECT_TRUE(started) << "checked " << button->isChecked();
        if (!started)
            return {};
        if (atStarted)
            atStarted();
        const bool enough = processUntil([&] { return clock.elapsed() >= kMinRecordMs && recorded(); }, 120s);
        EXPECT_TRUE(enough);
        screenshot(QStringLiteral("%1-recording").arg(step));
        // The sensors fall silent; every line they sent is shown before the recording stops.
        ticker.stop();
        const bool caughtUp = processUntil(allShown);
        EXPECT_TRUE(caughtUp) << "not every record sent was shown";
        atEnd();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(processUntil([&] { return !archives.empty(); }, 60s));
        if (!enough || !caughtUp || archives.empty())
            return {};
        const QString archive = QString::fromStdString(archives.front());
        const QString kept = artefacts() + QStringLiteral("/%1-recording.vqf").arg(step);
        QFile::remove(kept);
        QFile::copy(archive, kept);
        std::cout << "archive " << archive.toStdString() << std::endl;
        return archive;
    }

    // The records the replay hands on, as the recorder's node in the window receives them.
    void watchReplayedRecords()
    {
        std::shared_ptr<gui::HalvornLoggerNode> node;
        for (const std::weak_ptr<gui::ClientNode>& candidate : clientNodes)
            if (auto own = std::dynamic_pointer_cast<gui::HalvornLoggerNode>(candidate.lock()))
                node = own;
        ASSERT_NE(node, nullptr);
        QObject::connect(node.get(), &gui::LoggerNode::replayCompassData, window.get(),
                         [this](uint n, uint, VQF::CompassDataRecord r) {
                             replayed[{n, kCompassKind}].push_back(fnv1a(&r, sizeof r));
                         });
        QObject::connect(node.get(), &gui::LoggerNode::replayAltitudeData, window.get(),
                         [this](uint n, uint, VQF::AltimeterDataRecord r) {
                             replayed[{n, kAltimeterKind}].push_back(fnv1a(&r, sizeof r));
                             if (r.channel == 'A')
                                 lastReplayedChannelA[n] = r;
                         });
        QObject::connect(node.get(), &gui::LoggerNode::replayAltitudeMk2Data, window.get(),
                         [this](uint n, uint, VQF::AltimeterDataRecordMk2 r) {
                             const std::size_t stored = kMk2LeadingBytes + std::min<std::size_t>(r.scanLength, sizeof r.scan);
                             replayed[{n, kAltimeterMk2Kind}].push_back(fnv1a(&r, stored));
                         });
        QObject::connect(node.get(), &gui::LoggerNode::replayGpsData, window.get(),
                         [this](uint n, uint, VQF::GpsDataRecord r) { replayed[{n, kGpsKind}].push_back(fnv1a(&r, sizeof r)); });
        QObject::connect(node.get(), &gui::HalvornLoggerNode::replayDepthData, window.get(),
                         [this](uint n, uint, VQF::DepthDataRecord r) { replayed[{n, kDepthKind}].push_back(fnv1a(&r, sizeof r)); });
        QObject::connect(node.get(), &gui::HalvornLoggerNode::replayNavDataMsg, window.get(),
                         [this](positioning::ZeRavQXNavDataMsg m) {
                             replayed[{kHubNode, kNavigationFixKind}].push_back(fnv1a(m.bytes.data(), m.bytes.size()));
                         });
        QObject::connect(node.get(), &gui::HalvornLoggerNode::replayDiverStatusRec, window.get(),
                         [this](uint, positioning::USBLDiverStatusRec s) {
                             replayed[{kHubNode, kDiverStatusKind}].push_back(fnv1a(s.bytes.data(), s.bytes.size()));
                         });
    }

    // The reader's view of the file: each key's records are there, at least kMinRecordedEach of them.
    void readBack(const QString& archive, const std::vector<RecordKey>& keys)
    {
        recorded = readRecordedArchive(archive);
        std::string found;
        for (const auto& [key, sums] : recorded)
            found += " " + keyText(key) + "=" + std::to_string(sums.size());
        for (const RecordKey& key : keys) {
            const auto stream = recorded.find(key);
            ASSERT_NE(stream, recorded.end()) << "no records of " << keyText(key) << " in the file:" << found;
            EXPECT_GE(stream->second.size(), std::size_t(kMinRecordedEach)) << keyText(key);
        }
        streams = keys;
    }
    std::string counts()
    {
        std::string text;
        for (const RecordKey& key : streams)
            text += " " + keyText(key) + " " + std::to_string(replayed[key].size()) + "/" +
                    std::to_string(recorded[key].size());
        return text;
    }

    // Opened with the tool bar's Open button and its dialog and played at 1x:
    // every key's records come back as the file holds them, each once.
    void replayAtOneX(const char* step)
    {
        QToolButton* open = toolButtonOf(loggerControls, "actionOpen");
        ASSERT_TRUE(open && open->isEnabled());
        // The replay plays from its opening: its pass starts with the click on Open.
        replayed.clear();
        QElapsedTimer pass;
        pass.start();
        answerNextFileDialog(window.get(), archive, artefacts() + QStringLiteral("/%1-open-dialog.png").arg(step));
        QTest::mouseClick(open, Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return (replay = window->findChild<ReplayControls*>()) && replay->isVisible(); }));
        slider = replay->findChild<QSlider*>("slider_Frames");
        ASSERT_NE(slider, nullptr);
        play = toolButtonOf(replay, "actionPlay");
        ASSERT_NE(play, nullptr);
        pauseAndPlayOnceLoaded(play, slider);
        screenshot(QStringLiteral("%1-replay-open").arg(step));
        ASSERT_TRUE(processUntil([&] {
            for (const RecordKey& key : streams)
                if (replayed[key].size() < recorded[key].size())
                    return false;
            return true;
        }, 180s)) << counts();
        oneX = pass.elapsed();
        // Records of which the file keeps more than the program's record: their count is the reader's,
        // their bytes the ones the model showed live, in the same order.
        for (const RecordKey& key : comparedWithShown) {
            const std::vector<std::uint64_t>& live = shownLive[key];
            EXPECT_EQ(replayed[key].size(), recorded[key].size()) << keyText(key);
            EXPECT_NE(std::search(live.begin(), live.end(), replayed[key].begin(), replayed[key].end()), live.end())
                << keyText(key) << ": the replayed records are not a run of the " << live.size() << " shown live";
            recorded[key] = replayed[key];
        }
        ASSERT_TRUE(processUntil([&] { return slider->value() >= slider->maximum(); }))
            << slider->value() << " of " << slider->maximum();
        screenshot(QStringLiteral("%1-replayed-1x").arg(step));
        for (const RecordKey& key : streams)
            EXPECT_TRUE(replayed[key] == recorded[key]) << keyText(key) << ": " << replayedAgainst(replayed[key], recorded[key]);
        std::cout << "1x pass " << oneX << " ms:" << counts() << std::endl;
    }

    // Stop, 4x, play again: the same records, faster. Stop goes back to the
    // first record and shows it; Play goes on from the one after it.
    void replayAtFourX(const char* step)
    {
        replayed.clear();
        QTest::mouseClick(toolButtonOf(replay, "actionStop"), Qt::LeftButton);
        EXPECT_FALSE(play->isChecked());
        ASSERT_TRUE(processUntil([&] { return slider->value() <= 1; })) << slider->value();
        QToolButton* speed = toolButtonOf(replay, "actionSpeed");
        ASSERT_NE(speed, nullptr);
        QTest::mouseClick(speed, Qt::LeftButton);
        QTest::mouseClick(speed, Qt::LeftButton);
        EXPECT_EQ(replay->speed(), 4.0);
        const auto recorderSpeed = [] {
            double value = 0;
            console::DeviceController::instance().nodeTable().at(console::kLogSetRecorderNode)->getProperty(
                console::recorder::Speed, sizeof value, &value);
            return value;
        };
        ASSERT_TRUE(processUntil([&] { return recorderSpeed() == 4.0; })) << recorderSpeed();
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(play->isChecked());
        QElapsedTimer pass;
        pass.start();
        ASSERT_TRUE(processUntil([&] {
            for (const RecordKey& key : streams)
                if (replayed[key].empty() || replayed[key].back() != recorded[key].back())
                    return false;
            return slider->value() >= slider->maximum();
        }, 180s)) << counts();
        const qint64 fourX = pass.elapsed();
        screenshot(QStringLiteral("%1-replayed-4x").arg(step));
        std::cout << "4x pass " << fourX << " ms:" << counts() << std::endl;
        for (const RecordKey& key : streams)
            EXPECT_TRUE(replayed[key] == recorded[key]) << keyText(key) << ": " << replayedAgainst(replayed[key], recorded[key]);
        EXPECT_LT(fourX, oneX) << "1x " << oneX << " ms, 4x " << fourX << " ms";
    }

    void closeReplay(const char* step)
    {
        QTest::mouseClick(replay->findChild<QToolButton*>("toolButton_Exit"), Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return window->deviceController()->liveData(); }));
        screenshot(QStringLiteral("%1-replay-closed").arg(step));
    }

    views::DeviceChartWidget* chartView() const
    {
        for (auto* chart : window->findChildren<views::DeviceChartWidget*>())
            if (chart->isVisible())
                return chart;
        return nullptr;
    }
    template <typename Renderer>
    Renderer* chartRenderer(views::DeviceChartWidget* chart, const gui::DeviceBasePtr& device) const
    {
        for (opengl::GLRendererBase* r : chart->renderersOf(device))
            if (auto* wanted = qobject_cast<Renderer*>(r))
                return wanted;
        return nullptr;
    }

    QTemporaryDir logFolder;
    QTimer ticker;
    LoggerControls* loggerControls = nullptr;
    QString archive;
    RecordStreams recorded;
    RecordStreams replayed;
    std::map<unsigned, VQF::AltimeterDataRecord> lastReplayedChannelA;
    std::vector<RecordKey> streams;
    std::set<RecordKey> comparedWithShown;
    std::map<RecordKey, std::vector<std::uint64_t>> shownLive;
    ReplayControls* replay = nullptr;
    QSlider* slider = nullptr;
    QToolButton* play = nullptr;
    qint64 oneX = 0;

private:
    QPalette m_palette;
};

// The compass, both altimeters and the altimeter with attitude.
class InstrumentDay : public DaySession {
protected:
    void TearDown() override
    {
        ticker.stop();
        kestrel.reset();
        DaySession::TearDown();
    }
    void sendDbt(double metres)
    {
        char body[48];
        std::snprintf(body, sizeof body, "SDDBT,,f,%.2f,M,,F", metres);
        const std::string line = depthsim::framed(body);
        altimeterLine.writeToSlave(std::vector<std::uint8_t>(line.begin(), line.end()));
    }

    testsupport::PseudoTerminal compassLine;
    ahrssim::AhrsSim compassSensor{compassLine.masterFd()};
    testsupport::PseudoTerminal altimeterLine;
    testsupport::PseudoTerminal mk2Line;
    altimetersim::AltimeterSim mk2{mk2Line.masterFd(), {{0, 12.345}, {1000, 8.5}, {2000, 30.25}}};
    testsupport::PseudoTerminal kestrelLine;
    std::unique_ptr<kestrelsim::KestrelSim> kestrel = std::make_unique<kestrelsim::KestrelSim>(kestrelLine.masterFd());
};

TEST_F(InstrumentDay, EachInstrumentAddedFromTheTableIsRecordedAndReplayedAt1xAnd4xIntoItsView)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(gui::runstate::Standard));
    screenshot("instruments-01-started");
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());

    // Each instrument from the add-device table, its port typed into its panel.
    const gui::DeviceBasePtr compassModel = addFromTable(gui::TypeCompass, "instruments-02-compass");
    ASSERT_TRUE(compassModel);
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", compassLine.slavePath()));
    const gui::DeviceBasePtr altimeterModel = addFromTable(gui::DeviceAltimeter::kTypeId, "instruments-03-altimeter");
    ASSERT_TRUE(altimeterModel);
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", altimeterLine.slavePath()));
    const gui::DeviceBasePtr mk2Model = addFromTable(gui::DeviceAltimeter::kMk2TypeId, "instruments-04-altimeter-mk2");
    ASSERT_TRUE(mk2Model);
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", mk2Line.slavePath()));
    const gui::DeviceBasePtr kestrelModel = addFromTable(gui::DeviceKestrelAHRS::kTypeId, "instruments-05-altimeter-attitude");
    ASSERT_TRUE(kestrelModel);
    ASSERT_TRUE(typePort(*window, "comboBox_Port", kestrelLine.slavePath()));
    screenshot("instruments-05-all-added");
    auto* compassLive = dynamic_cast<gui::DeviceCompass*>(compassModel.get());
    auto* altimeterLive = dynamic_cast<gui::DeviceAltimeter*>(altimeterModel.get());
    auto* mk2Live = dynamic_cast<gui::DeviceAltimeter*>(mk2Model.get());
    auto* kestrelLive = dynamic_cast<gui::DeviceKestrelAHRS*>(kestrelModel.get());
    ASSERT_TRUE(compassLive && altimeterLive && mk2Live && kestrelLive);

    // The live records each model shows.
    std::array<int, 4> shown{};
    QObject::connect(compassLive, &gui::DeviceCompass::processCompassRec, window.get(),
                     [&](VQF::CompassDataRecord) { ++shown[0]; });
    QObject::connect(altimeterLive, &gui::DeviceAltimeter::processAltimeterRecord, window.get(),
                     [&](VQF::AltimeterDataRecord) { ++shown[1]; });
    QObject::connect(mk2Live, &gui::DeviceAltimeter::processAltimeterRecordMk2, window.get(),
                     [&](VQF::AltimeterDataRecordMk2) { ++shown[2]; });
    QObject::connect(kestrelLive, &gui::DeviceKestrelAHRS::processAltimeterRec, window.get(),
                     [&](VQF::AltimeterDataRecord) { ++shown[3]; });

    // Each instrument heard. The second-generation unit, once configured, pings when this test says.
    ASSERT_TRUE(processUntil([&] { return bound(compassModel) && bound(altimeterModel) && bound(mk2Model); }, 60s));
    // A line every fifth of a second until each is shown: the port may open after the first.
    auto nextLine = std::chrono::steady_clock::now();
    ASSERT_TRUE(processUntil([&] {
        if (std::chrono::steady_clock::now() >= nextLine) {
            compassSensor.sendHeading(ahrssim::Sentence::Hdt, 10.0);
            sendDbt(7.5);
            nextLine = std::chrono::steady_clock::now() + 200ms;
        }
        return shown[0] > 0 && shown[1] > 0;
    }, 60s)) << "compass " << shown[0] << ", altimeter " << shown[1];
    ASSERT_TRUE(processUntil([&] { return mk2Live->configReceived() && shown[2] > 0; }, 60s)) << "pings " << shown[2];
    mk2.pause();
    ASSERT_TRUE(processUntil([&] { return kestrelLive->getStatus().isAlive() && shown[3] > 0; }, 60s))
        << "altitudes " << shown[3];
    const unsigned compassNode = nodeOf(compassModel);
    const unsigned altimeterNode = nodeOf(altimeterModel);
    const unsigned mk2Node = nodeOf(mk2Model);
    EXPECT_EQ(nodeOf(kestrelModel), kKestrelNode);
    ASSERT_NO_FATAL_FAILURE(closeDeviceManager());

    // Their views in the grid, with their read-outs.
    auto* compassView = viewOf<compass::DeviceCompassWidget>(compassModel);
    auto* altimeterView = viewOf<gui::DeviceAltimeterWidget>(altimeterModel);
    auto* mk2View = viewOf<gui::DeviceAltimeterWidget>(mk2Model);
    auto* kestrelView = viewOf<gui::DeviceKestrelAHRSWidget>(kestrelModel);
    ASSERT_TRUE(compassView && altimeterView && mk2View && kestrelView)
        << "views: compass " << bool(compassView) << ", altimeter " << bool(altimeterView) << ", second generation "
        << bool(mk2View) << ", with attitude " << bool(kestrelView);
    const auto altitudeOf = [&](const gui::DeviceBasePtr& device) -> QLineEdit* {
        auto* bar = overlayOf<gui::DeviceAltimeterToolBar>(device, "gui::DeviceAltimeterWidget");
        return bar ? bar->altitude() : nullptr;
    };
    const auto compassHeading = [&] { return compassView->findChild<QLineEdit*>(QStringLiteral("lineEdit_Heading")); };
    // The 200 kHz channel's range to the seabed (its attitude read-outs are hidden unless chosen).
    const auto kestrelRange = [&](const gui::DeviceBasePtr& device) -> QLineEdit* {
        auto* bar = overlayOf<gui::DeviceKestrelToolbar>(device, "gui::DeviceKestrelAHRSWidget");
        return bar ? bar->findChild<QLineEdit*>(QStringLiteral("lineEdit_Altitude200")) : nullptr;
    };
    ASSERT_TRUE(compassHeading() && altitudeOf(altimeterModel) && altitudeOf(mk2Model) && kestrelRange(kestrelModel))
        << "read-outs: compass " << bool(compassHeading()) << ", altimeter " << bool(altitudeOf(altimeterModel))
        << ", second generation " << bool(altitudeOf(mk2Model)) << ", with attitude " << bool(kestrelRange(kestrelModel));
    screenshot("instruments-06-heard");

    // Recorded while each sends: a heading and a depth below the keel every other tick, a ping every tick;
    // the altimeter with attitude streams at its own period.
    int ticks = 0, headings = 0, depths = 0, pings = 0;
    const std::array<int, 4> atStart = shown;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks % 2 == 0) {
            compassSensor.sendHeading(ticks % 4 ? ahrssim::Sentence::Hdt : ahrssim::Sentence::Hdm,
                                      std::fmod(0.5 + 7.25 * ticks, 360.0));
            ++headings;
            sendDbt(2.0 + 0.25 * ticks);
            ++depths;
        }
        if (ticks % 10 == 0)
            mk2.sendAlive();
        mk2.ping();
        ++pings;
    });
    // What the views show at the end of the recording.
    QString liveHeading, liveAltitude, liveMk2Altitude;
    // The ticker runs from before the click on Record: what is shown before
    // the recording is in progress is not in the file, so enough recorded is
    // counted from there.
    std::array<int, 4> atRecording = atStart;
    archive = record(
        [&] {
            for (std::size_t i = 0; i < shown.size(); ++i)
                if (shown[i] - atRecording[i] < kMinRecordedEach)
                    return false;
            return true;
        },
        [&] {
            return shown[0] - atStart[0] >= headings && shown[1] - atStart[1] >= depths &&
                   shown[2] - atStart[2] >= pings;
        },
        [&] {
            liveHeading = compassHeading()->text();
            liveAltitude = altitudeOf(altimeterModel)->text();
            liveMk2Altitude = altitudeOf(mk2Model)->text();
            EXPECT_GT(inkShare(compassHeading()), 0.01);
            EXPECT_GT(inkShare(altitudeOf(altimeterModel)), 0.01);
            EXPECT_GT(inkShare(altitudeOf(mk2Model)), 0.01);
            EXPECT_GT(inkShare(kestrelRange(kestrelModel)), 0.01);
        },
        "instruments-07", [&] { atRecording = shown; });
    ASSERT_FALSE(archive.isEmpty()) << "compass " << shown[0] - atStart[0] << " of " << headings << ", altimeter "
                                    << shown[1] - atStart[1] << " of " << depths << ", second generation "
                                    << shown[2] - atStart[2] << " of " << pings << ", with attitude "
                                    << shown[3] - atStart[3];
    // The altimeter with attitude falls silent once its records are in the file.
    kestrel.reset();

    EXPECT_FALSE(liveHeading.isEmpty());
    EXPECT_FALSE(liveAltitude.isEmpty());
    EXPECT_FALSE(liveMk2Altitude.isEmpty());
    for (const auto& [name, view] : std::map<QString, QWidget*>{{"compass", compassView},
                                                                {"altimeter", altimeterView},
                                                                {"altimeter-mk2", mk2View},
                                                                {"altimeter-attitude", kestrelView}})
        view->window()->grab(QRect(view->mapTo(view->window(), QPoint()), view->size()))
            .save(artefacts() + QStringLiteral("/instruments-08-%1-view.png").arg(name));
    // Then a heading, a depth and a ping that are not recorded.
    const int compassBefore = shown[0], altimeterBefore = shown[1];
    compassSensor.sendHeading(ahrssim::Sentence::Hdt, 321.0);
    sendDbt(99.75);
    ASSERT_TRUE(processUntil([&] { return shown[0] > compassBefore && shown[1] > altimeterBefore; }));
    ASSERT_TRUE(processUntil([&] { return compassHeading()->text() != liveHeading; }));
    ASSERT_NE(altitudeOf(altimeterModel)->text(), liveAltitude);
    // The second-generation unit's seabed moves on: a ping or two later its altitude reads otherwise.
    int pingsShown = shown[2];
    mk2.ping();
    ASSERT_TRUE(processUntil([&] {
        if (shown[2] == pingsShown)
            return false;
        pingsShown = shown[2];
        if (altitudeOf(mk2Model)->text() != liveMk2Altitude)
            return true;
        mk2.ping();
        return false;
    }));
    screenshot("instruments-08-after-recording");

    // The file as the independent reader reads it: each family's records are there.
    const RecordKey compassKey{compassNode, kCompassKind};
    const RecordKey altimeterKey{altimeterNode, kAltimeterKind};
    const RecordKey mk2Key{mk2Node, kAltimeterMk2Kind};
    const RecordKey kestrelAltitudes{kKestrelNode, kAltimeterKind};
    const RecordKey kestrelAttitudes{kKestrelNode, kCompassKind};
    ASSERT_NO_FATAL_FAILURE(readBack(archive, {compassKey, altimeterKey, mk2Key, kestrelAltitudes, kestrelAttitudes}));
    ASSERT_NO_FATAL_FAILURE(watchReplayedRecords());

    ASSERT_NO_FATAL_FAILURE(replayAtOneX("instruments-09"));
    // The records reach the families' models: the views show the recording's end again.
    const gui::DeviceBasePtr compassShown = deviceOfType(gui::TypeCompass);
    const gui::DeviceBasePtr altimeterShown = deviceOfType(gui::DeviceAltimeter::kTypeId);
    const gui::DeviceBasePtr mk2Shown = deviceOfType(gui::DeviceAltimeter::kMk2TypeId);
    const gui::DeviceBasePtr kestrelShown = deviceOfType(gui::DeviceKestrelAHRS::kTypeId);
    compassView = viewOf<compass::DeviceCompassWidget>(compassShown);
    QLineEdit* altitudeAfter = altitudeOf(altimeterShown);
    QLineEdit* mk2AltitudeAfter = altitudeOf(mk2Shown);
    QLineEdit* kestrelRangeAfter = kestrelRange(kestrelShown);
    ASSERT_TRUE(compassView && altitudeAfter && mk2AltitudeAfter && kestrelRangeAfter)
        << "views: compass " << bool(compassView) << ", altimeter " << bool(altitudeAfter) << ", second generation "
        << bool(mk2AltitudeAfter) << ", with attitude " << bool(kestrelRangeAfter);
    EXPECT_TRUE(processUntil([&] { return compassHeading()->text() == liveHeading; }))
        << compassHeading()->text().toStdString() << " instead of " << liveHeading.toStdString();
    EXPECT_TRUE(processUntil([&] { return altitudeAfter->text() == liveAltitude; }))
        << altitudeAfter->text().toStdString() << " instead of " << liveAltitude.toStdString();
    EXPECT_TRUE(processUntil([&] { return mk2AltitudeAfter->text() == liveMk2Altitude; }))
        << mk2AltitudeAfter->text().toStdString() << " instead of " << liveMk2Altitude.toStdString();
    // The unit streamed on after the recording: its read-out shows the last replayed range again.
    ASSERT_EQ(lastReplayedChannelA.count(kKestrelNode), 1u);
    const VQF::AltimeterDataRecord& range = lastReplayedChannelA[kKestrelNode];
    ASSERT_TRUE(range.valid);
    const QString replayedRange = QString::number(range.rangeM, 'g', 6);
    EXPECT_TRUE(processUntil([&] { return kestrelRangeAfter->text().startsWith(replayedRange); }))
        << kestrelRangeAfter->text().toStdString() << " instead of " << replayedRange.toStdString();
    EXPECT_GT(inkShare(compassHeading()), 0.01);
    EXPECT_GT(inkShare(altitudeAfter), 0.01);
    EXPECT_GT(inkShare(mk2AltitudeAfter), 0.01);
    EXPECT_GT(inkShare(kestrelRangeAfter), 0.01);

    ASSERT_NO_FATAL_FAILURE(replayAtFourX("instruments-10"));
    EXPECT_EQ(compassHeading()->text(), liveHeading);
    EXPECT_EQ(altitudeAfter->text(), liveAltitude);
    EXPECT_EQ(mk2AltitudeAfter->text(), liveMk2Altitude);
    ASSERT_NO_FATAL_FAILURE(closeReplay("instruments-11"));
}

// The positioning system on the simulated hub, with the chart that comes with it.
class NavigationDay : public DaySession {
protected:
    void SetUp() override
    {
        DaySession::SetUp();
        hub = std::make_unique<navhubsim::NavHubSim>(runtime.path() + "/halvorn");
    }
    void TearDown() override
    {
        ticker.stop();
        DaySession::TearDown();
        hub.reset();
    }
    // Set before the console thread starts: the back end finds the hub's sockets there.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::unique_ptr<navhubsim::NavHubSim> hub;
};

TEST_F(NavigationDay, ThePositioningHubIsRecordedAndReplayedAt1xAnd4xIntoItsPlanViewAndTheChart)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(gui::runstate::SimulatorNavigation));
    screenshot("navigation-01-started");
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    const gui::DeviceBasePtr navModel = addFromTable(gui::DeviceZephalNav::kTypeId, "navigation-02-positioning");
    ASSERT_TRUE(navModel);
    ASSERT_TRUE(processUntil([&] { return deviceOfType(gui::TypeChart) != nullptr; }))
        << "a chart comes with the first positioning system";
    auto* navLive = dynamic_cast<gui::DeviceZephalNav*>(navModel.get());
    ASSERT_NE(navLive, nullptr);

    // The simulator navigation mode makes the hub's device when live data resumes.
    client->resumeLiveData();
    ASSERT_TRUE(hub->waitForConnection(30s));
    ASSERT_TRUE(processUntil([&] { return nodeOf(navModel) == kHubNode; }, 60s)) << "node " << nodeOf(navModel);
    // The hub reports until the program has taken it in: what it sends before
    // the back end has wired its socket to the system's node is not delivered.
    auto next = std::chrono::steady_clock::now();
    ASSERT_TRUE(processUntil([&] {
        if (std::chrono::steady_clock::now() >= next) {
            hub->sendVersion();
            hub->sendAlive();
            next = std::chrono::steady_clock::now() + 500ms;
        }
        return navLive->getStatus().isAlive();
    }, 60s));
    ASSERT_NO_FATAL_FAILURE(closeDeviceManager());

    auto* plan = viewOf<views::DeviceZephalNavWidget>(navModel);
    auto* chart = chartView();
    ASSERT_TRUE(plan && chart) << "plan view " << bool(plan) << ", chart " << bool(chart);
    // The positioning system's icon dropped on the chart puts its renderers there.
    if (!chartRenderer<opengl::DeviceZephalNavUnitRenderer>(chart, navModel)) {
        views::ViewFrame* chartFrame = nullptr;
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (frame->viewWidget() == chart)
                chartFrame = frame;
        ASSERT_NE(chartFrame, nullptr);
        ASSERT_TRUE(dropIconOn(chartFrame, gui::DeviceZephalNav::kTypeId, kHubNode));
    }
    ASSERT_TRUE(processUntil([&] {
        return chartRenderer<opengl::DeviceZephalNavUnitRenderer>(chart, navModel) &&
               chartRenderer<opengl::HeadingRenderer>(chart, navModel);
    }));
    chart->onSetDeviceTarget(gui::EDeviceTypeID(gui::DeviceZephalNav::kTypeId), kHubNode);
    screenshot("navigation-03-heard");

    // The live records the model shows, each kind in turn.
    std::array<int, 4> shown{};
    QObject::connect(navLive, &gui::DeviceZephalNav::processNavDataMsg, window.get(),
                     [&](const positioning::ZeRavQXNavDataMsg*) { ++shown[0]; });
    const RecordKey diverStatuses{kHubNode, kDiverStatusKind};
    QObject::connect(navLive, &gui::DeviceZephalNav::processNavDiverRec, window.get(),
                     [&](positioning::USBLDiverStatusRec s) {
                         ++shown[1];
                         shownLive[diverStatuses].push_back(fnv1a(s.bytes.data(), s.bytes.size()));
                     });
    QObject::connect(navLive, &gui::DeviceZephalNav::processNavCompassRec, window.get(),
                     [&](const VQF::CompassDataRecord*) { ++shown[2]; });
    QObject::connect(navLive, &gui::DeviceZephalNav::processNavGPSRec, window.get(),
                     [&](const VQF::GpsDataRecord*) { ++shown[3]; });
    std::array<int, 4> sent{};
    int ticks = 0;
    double liveHeading = -1.0;
    const std::array<int, 4> atStart = shown;
    // No distress among the statuses: a distress opens the alarm window.
    const std::uint8_t statuses[] = {positioning::USBLDiverStatusRec::PingOk, positioning::USBLDiverStatusRec::PingLost,
                                     positioning::USBLDiverStatusRec::LowBattery};
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const int k = ticks++;
        switch (k % 4) {
        case 0: {
            navhubsim::UnitFix fix;
            fix.unit = 1;
            fix.offsetX = 1.5 * k;
            fix.offsetY = -2.25 * k;
            fix.latitude = 57.1 + 0.0001 * k;
            fix.longitude = -2.1 - 0.0001 * k;
            fix.depth = 10.0 + 0.1 * k;
            hub->sendFix(fix);
            break;
        }
        case 1:
            hub->sendDiverStatus(1, statuses[k % 3]);
            break;
        case 2:
            hub->sendHeading(30.0 + 1.5 * k, 1.0, -2.0);
            break;
        default:
            hub->sendPosition(57.1 + 0.0001 * k, -2.1 + 0.0001 * k);
            break;
        }
        ++sent[static_cast<std::size_t>(k % 4)];
    });
    // Enough recorded is counted from the moment the recording is in progress, as above.
    std::array<int, 4> atRecording = atStart;
    archive = record(
        [&] {
            for (std::size_t i = 0; i < shown.size(); ++i)
                if (shown[i] - atRecording[i] < kMinRecordedEach)
                    return false;
            return true;
        },
        [&] {
            for (std::size_t i = 0; i < shown.size(); ++i)
                if (shown[i] - atStart[i] < sent[i])
                    return false;
            return true;
        },
        [&] {
            liveHeading = plan->heading();
            plan->grab().save(artefacts() + "/navigation-04-plan-view.png");
        },
        "navigation-04", [&] { atRecording = shown; });
    ASSERT_FALSE(archive.isEmpty()) << "fixes " << shown[0] - atStart[0] << ", statuses " << shown[1] - atStart[1]
                                    << ", headings " << shown[2] - atStart[2] << ", positions " << shown[3] - atStart[3];

    // What the views showed at the end of the recording; then a heading that is not recorded.
    auto* units = chartRenderer<opengl::DeviceZephalNavUnitRenderer>(chart, navModel);
    auto* heading = chartRenderer<opengl::HeadingRenderer>(chart, navModel);
    ASSERT_TRUE(units && heading);
    EXPECT_DOUBLE_EQ(heading->heading(), liveHeading);
    EXPECT_FALSE(units->trails()[1].fixes.empty());
    EXPECT_FALSE(plan->unit(1).fixes.empty());
    chart->glWidget()->grabFramebuffer().save(artefacts() + "/navigation-05-chart.png");
    plan->grab().save(artefacts() + "/navigation-05-plan-view.png");
    const int headingsBefore = shown[2];
    hub->sendHeading(271.5, 0.0, 0.0);
    ASSERT_TRUE(processUntil([&] { return shown[2] > headingsBefore && plan->heading() == 271.5; }));
    screenshot("navigation-05-after-recording");

    const RecordKey fixes{kHubNode, kNavigationFixKind};
    // The file keeps three bytes of the hub's report after each diver status.
    comparedWithShown.insert(diverStatuses);
    const RecordKey headings{kHubHeadingNode, kCompassKind};
    const RecordKey positions{kHubNode, kGpsKind};
    ASSERT_NO_FATAL_FAILURE(readBack(archive, {fixes, diverStatuses, headings, positions}));
    ASSERT_NO_FATAL_FAILURE(watchReplayedRecords());

    ASSERT_NO_FATAL_FAILURE(replayAtOneX("navigation-06"));
    // The records reach the system's model: its plan view and the chart show the recording's end again.
    const gui::DeviceBasePtr navShown = deviceOfType(gui::DeviceZephalNav::kTypeId);
    plan = viewOf<views::DeviceZephalNavWidget>(navShown);
    chart = chartView();
    ASSERT_TRUE(plan && chart) << "plan view " << bool(plan) << ", chart " << bool(chart);
    EXPECT_TRUE(processUntil([&] { return plan->heading() == liveHeading; }))
        << plan->heading() << " instead of " << liveHeading;
    heading = chartRenderer<opengl::HeadingRenderer>(chart, navShown);
    units = chartRenderer<opengl::DeviceZephalNavUnitRenderer>(chart, navShown);
    ASSERT_TRUE(heading && units);
    EXPECT_TRUE(processUntil([&] { return heading->heading() == liveHeading; }))
        << heading->heading() << " on the chart instead of " << liveHeading;
    EXPECT_FALSE(units->trails()[1].fixes.empty());
    EXPECT_FALSE(plan->unit(1).fixes.empty());
    chart->glWidget()->grabFramebuffer().save(artefacts() + "/navigation-06-chart-replayed.png");
    plan->grab().save(artefacts() + "/navigation-06-plan-view-replayed.png");

    ASSERT_NO_FATAL_FAILURE(replayAtFourX("navigation-07"));
    EXPECT_EQ(plan->heading(), liveHeading);
    ASSERT_NO_FATAL_FAILURE(closeReplay("navigation-08"));
}

// The imaging sonar in the window takes its position from the positioning
// system: its GPS source and unit chosen on its panel with the keyboard, the
// simulated hub's live fixes of that unit (T2) move it, and another unit's do
// not; each fix converted with the project's ellipsoid. A program start of
// its own: the window takes one positioning system a run.
class NavigationDayWithSonar : public NavigationDay {};

TEST_F(NavigationDayWithSonar, TheImagingSonarStandsWhereTheChosenUnitsLiveFixesPutIt)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(gui::runstate::SimulatorNavigation));
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    window->getProjectSettings()->coordinates.onSetEllipsoid(app::CEllipsoid::Airy);
    const gui::DeviceBasePtr navModel = addFromTable(gui::DeviceZephalNav::kTypeId, "sonar-on-fixes-01-positioning");
    ASSERT_TRUE(navModel);
    auto* navLive = dynamic_cast<gui::DeviceZephalNav*>(navModel.get());
    ASSERT_NE(navLive, nullptr);
    client->resumeLiveData();
    ASSERT_TRUE(hub->waitForConnection(30s));
    ASSERT_TRUE(processUntil([&] { return nodeOf(navModel) == kHubNode; }, 60s)) << "node " << nodeOf(navModel);
    auto next = std::chrono::steady_clock::now();
    ASSERT_TRUE(processUntil([&] {
        if (std::chrono::steady_clock::now() >= next) {
            hub->sendVersion();
            hub->sendAlive();
            next = std::chrono::steady_clock::now() + 500ms;
        }
        return navLive->getStatus().isAlive();
    }, 60s));

    // The simulated sonar on the network, found by the program.
    startSimulatedSonar();
    gui::DeviceBasePtr sonarModel;
    ASSERT_TRUE(processUntil([&] { return (sonarModel = deviceOfType(kSonarType)) && bound(sonarModel); }, 60s));
    auto sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(sonarModel);
    ASSERT_TRUE(sonar);
    std::vector<VQF::GpsDataRecord> positions;
    QObject::connect(sonar.get(), &gui::DeviceLumora::processGPSRec, window.get(),
                     [&](VQF::GpsDataRecord record, TP3S) { positions.push_back(record); });
    ASSERT_TRUE(showPanelOf(*window, sonarModel));
    ASSERT_TRUE(showTab(*window, QStringLiteral("Position")));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_UseGPS", QStringLiteral("ZephalNav")));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_UseModem", QStringLiteral("T2")));
    ASSERT_TRUE(processUntil([&] { return sonar->gpsSource() == "ZephalNav" && sonar->modemSource() == 2; }))
        << sonar->gpsSource() << " T" << sonar->modemSource();
    screenshot("sonar-on-fixes-02-sources");

    // Unit 1's fix, then the chosen unit's, until the sonar has heard one:
    // the sonar's node listens to the system's only once the back end has its request.
    const auto fixOf = [](std::uint16_t unit, double latitude, double longitude, double depth) {
        navhubsim::UnitFix fix;
        fix.unit = unit;
        fix.latitude = latitude;
        fix.longitude = longitude;
        fix.depth = depth;
        return fix;
    };
    const navhubsim::UnitFix chosen = fixOf(2, 57.1, -2.1, 18.0);
    next = std::chrono::steady_clock::now();
    ASSERT_TRUE(processUntil([&] {
        if (std::chrono::steady_clock::now() >= next) {
            hub->sendFix(fixOf(1, 50.0, 1.0, 5.0));
            hub->sendFix(chosen);
            next = std::chrono::steady_clock::now() + 500ms;
        }
        return !positions.empty();
    }, 60s)) << "the sonar heard no fix";
    const app::CLatLong where(chosen.latitude, chosen.longitude, chosen.depth);
    const gui::lumora::UtmPosition airy = gui::lumora::latLongToUTM(where, app::CEllipsoid::Airy);
    ASSERT_GT(std::fabs(airy.northing - gui::lumora::latLongToUTM(where, app::CEllipsoid::WGS84).northing), 1.0);
    for (const VQF::GpsDataRecord& at : positions) {
        EXPECT_DOUBLE_EQ(at.latitudeDeg, chosen.latitude);
        EXPECT_DOUBLE_EQ(at.longitudeDeg, chosen.longitude);
        EXPECT_DOUBLE_EQ(at.heightM, chosen.depth);
        EXPECT_DOUBLE_EQ(at.easting, airy.easting) << "the project's ellipsoid converts the fix";
        EXPECT_DOUBLE_EQ(at.northing, airy.northing);
    }
    ASSERT_NO_FATAL_FAILURE(closeDeviceManager());
}

// The vehicle in the window: added from the add-device table, it takes its
// position from the positioning system's fixes of its transponder (T1, the
// hub's unit 1), chosen on its panel; moved into a 3-D scene from the scene's
// panel, it is drawn there at each fix, and the system's unit moves on the
// chart with it. After the recording the replayed fixes reach it through the
// controller's replay routing and place it where the recording left it.
// A program start of its own: the window takes one positioning system a run.
class VehicleDay : public NavigationDay {};

TEST_F(VehicleDay, TheVehicleTakesItsTransponderFixesIntoTheSceneAndOntoTheChartLiveAndReplayed)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(gui::runstate::SimulatorNavigation));
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    const gui::DeviceBasePtr navModel = addFromTable(gui::DeviceZephalNav::kTypeId, "vehicle-01-positioning");
    ASSERT_TRUE(navModel);
    ASSERT_TRUE(processUntil([&] { return deviceOfType(gui::TypeChart) != nullptr; }));
    auto* navLive = dynamic_cast<gui::DeviceZephalNav*>(navModel.get());
    ASSERT_NE(navLive, nullptr);
    client->resumeLiveData();
    ASSERT_TRUE(hub->waitForConnection(30s));
    ASSERT_TRUE(processUntil([&] { return nodeOf(navModel) == kHubNode; }, 60s)) << "node " << nodeOf(navModel);
    auto next = std::chrono::steady_clock::now();
    ASSERT_TRUE(processUntil([&] {
        if (std::chrono::steady_clock::now() >= next) {
            hub->sendVersion();
            hub->sendAlive();
            next = std::chrono::steady_clock::now() + 500ms;
        }
        return navLive->getStatus().isAlive();
    }, 60s));

    // The vehicle, its position from the system's fixes of T1.
    const gui::DeviceBasePtr vehicleModel = addFromTable(gui::DeviceVehicle::kTypeVehicle, "vehicle-02-vehicle");
    ASSERT_TRUE(vehicleModel);
    auto vehicle = std::dynamic_pointer_cast<gui::DeviceVehicle>(vehicleModel);
    ASSERT_TRUE(vehicle);
    ASSERT_TRUE(showPanelOf(*window, vehicleModel));
    ASSERT_TRUE(showTab(*window, QStringLiteral("Configuration")));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_GPSSel", QStringLiteral("ZephalNav")));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_UseModem", QStringLiteral("T1")));
    ASSERT_TRUE(processUntil([&] {
        return QString::fromStdString(vehicle->settings().gpsSource).contains(QLatin1String("ZephalNav")) &&
               vehicle->settings().modemSource == 1u;
    })) << vehicle->settings().gpsSource << " T" << vehicle->settings().modemSource;
    screenshot("vehicle-03-sources");

    // A 3-D scene, which the table offers to a developer, the vehicle moved
    // into it from the scene's panel.
    enterDeveloperMode();
    struct Leave {
        ~Leave() { leaveDeveloperMode(); }
    } leave;
    const gui::DeviceBasePtr sceneModel = addFromTable(gui::DeviceScene::kTypeId, "vehicle-04-scene");
    ASSERT_TRUE(sceneModel);
    const auto sceneView = [&]() -> views::DeviceSceneWidget* {
        for (auto* view : window->findChildren<views::DeviceSceneWidget*>())
            if (view->isVisible() && view->scene())
                return view;
        return nullptr;
    };
    views::DeviceSceneWidget* scene = nullptr;
    ASSERT_TRUE(processUntil([&] { return (scene = sceneView()) != nullptr; }));
    ASSERT_TRUE(showPanelOf(*window, sceneModel));
    gui::DeviceSceneProps* scenePanel = nullptr;
    ASSERT_TRUE(processUntil([&] {
        return (scenePanel = window->deviceManager()->findChild<gui::DeviceSceneProps*>()) && scenePanel->isVisible();
    }));
    auto* available = scenePanel->findChild<QListWidget*>(QStringLiteral("listWidget_AvailableDevices"));
    ASSERT_NE(available, nullptr);
    QListWidgetItem* vehicleEntry = nullptr;
    for (int i = 0; i < available->count(); ++i)
        if (available->item(i)->text().contains(QLatin1String("Vehicle")))
            vehicleEntry = available->item(i);
    ASSERT_NE(vehicleEntry, nullptr) << available->count() << " devices offered to the scene";
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(vehicleEntry).center());
    QTest::mouseClick(scenePanel->findChild<QPushButton*>(QStringLiteral("pushButton_AddDevice")), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] {
        const auto& in = scene->scene()->sceneDevices();
        return std::find(in.begin(), in.end(), vehicleModel) != in.end();
    }));
    ASSERT_NO_FATAL_FAILURE(closeDeviceManager());
    const auto vehicleRenderer = [&](views::DeviceSceneWidget* view) -> vehicle::DeviceVehicleModelRenderer* {
        for (const auto& object : view->renderer()->layer(0))
            if (auto* drawn = dynamic_cast<vehicle::DeviceVehicleModelRenderer*>(object.get()))
                return drawn;
        return nullptr;
    };
    auto* chart = chartView();
    ASSERT_NE(chart, nullptr);
    // The positioning system's icon dropped on the chart puts its renderers there.
    if (!chartRenderer<opengl::DeviceZephalNavUnitRenderer>(chart, navModel)) {
        views::ViewFrame* chartFrame = nullptr;
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (frame->viewWidget() == chart)
                chartFrame = frame;
        ASSERT_NE(chartFrame, nullptr);
        ASSERT_TRUE(dropIconOn(chartFrame, gui::DeviceZephalNav::kTypeId, kHubNode));
    }
    ASSERT_TRUE(processUntil([&] { return chartRenderer<opengl::DeviceZephalNavUnitRenderer>(chart, navModel); }));
    chart->onSetDeviceTarget(gui::EDeviceTypeID(gui::DeviceZephalNav::kTypeId), kHubNode);

    // Where a frame of the scene drew the vehicle, in the view's pixels.
    const auto drawnPixel = [&](views::DeviceSceneWidget* view, const vehicle::DeviceVehicleModelRenderer& drawn) {
        QMatrix4x4 v;
        QMatrix4x4 p;
        const QSize size = view->glWidget()->size();
        view->renderer()->currentCamera()->matrices(v, p, size);
        const QVector4D clip = p * v * drawn.drawnModel() * QVector4D(0.0f, 0.0f, 0.0f, 1.0f);
        return QPointF((clip.x() / clip.w() + 1.0) / 2.0 * size.width(), (1.0 - clip.y() / clip.w()) / 2.0 * size.height());
    };
    // Two fixes of T1, 30 m north of the scene's free camera (which stands at
    // its starting place), 5 m west and then 5 m east: the vehicle takes each,
    // the scene draws it there (elsewhere in the picture), and the chart's
    // unit moves.
    const app::CLatLong camera = opengl::FreeCamera::defaultPosition();
    ASSERT_EQ(scene->renderer()->currentCamera()->cameraType(), views::DeviceSceneCamera::eFreeCamera);
    struct Seen {
        app::CLatLong drawnAt;
        QPointF pixel;
        QImage scene;
        QImage chart;
    };
    std::vector<Seen> seen;
    for (int k = 0; k < 2; ++k) {
        navhubsim::UnitFix fix;
        fix.unit = 1;
        fix.offsetX = 1.0 + 5.0 * k;
        fix.offsetY = 30.0;
        fix.latitude = camera.latitude() + 0.00027;
        fix.longitude = camera.longitude() + 0.000083 * (2 * k - 1);
        fix.depth = 3.0;
        hub->sendFix(fix);
        ASSERT_TRUE(processUntil([&] {
            return std::abs(vehicle->position().position().longitude() - fix.longitude) < 1e-9;
        })) << "fix " << k << ": the vehicle is at " << vehicle->position().position().longitude();
        vehicle::DeviceVehicleModelRenderer* drawn = nullptr;
        ASSERT_TRUE(processUntil([&] {
            scene->glWidget()->update();
            drawn = vehicleRenderer(scene);
            return drawn && std::abs(drawn->drawnAt().longitude() - fix.longitude) < 1e-9;
        })) << "fix " << k << ": the scene drew the vehicle "
            << (drawn ? std::to_string(drawn->drawnFrames()) + " times, last at " + std::to_string(drawn->drawnAt().longitude())
                      : std::string("never"));
        Seen now{drawn->drawnAt(), drawnPixel(scene, *drawn), scene->glWidget()->grabFramebuffer(), {}};
        auto* units = chartRenderer<opengl::DeviceZephalNavUnitRenderer>(chart, navModel);
        ASSERT_TRUE(processUntil([&] {
            chart->glWidget()->update();
            units = chartRenderer<opengl::DeviceZephalNavUnitRenderer>(chart, navModel);
            return units && !units->trails()[1].fixes.empty() &&
                   std::abs(units->trails()[1].fixes.front().geoPosition().longitude - fix.longitude) < 1e-9;
        })) << "fix " << k << " on the chart";
        now.chart = chart->glWidget()->grabFramebuffer();
        now.scene.save(artefacts() + QStringLiteral("/vehicle-05-scene-fix-%1.png").arg(k));
        now.chart.save(artefacts() + QStringLiteral("/vehicle-05-chart-fix-%1.png").arg(k));
        seen.push_back(now);
    }
    screenshot("vehicle-05-moved");
    for (const Seen& at : seen)
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(at.scene.size())).contains(at.pixel))
            << "the vehicle drawn at " << at.pixel.x() << "," << at.pixel.y() << ", outside the scene's "
            << at.scene.width() << " x " << at.scene.height();
    EXPECT_GT(QLineF(seen[0].pixel, seen[1].pixel).length(), 10.0)
        << "the vehicle drawn at " << seen[0].pixel.x() << "," << seen[0].pixel.y() << " and then at "
        << seen[1].pixel.x() << "," << seen[1].pixel.y();
    EXPECT_GT(changedShare(seen[0].scene, seen[1].scene), 0.0) << "the scene's picture did not change";
    EXPECT_GT(changedShare(seen[0].chart, seen[1].chart), 0.0) << "the chart's picture did not change";

    // Recorded while T1 goes on moving; the replay puts the vehicle where the recording left it.
    int fixesShown = 0;
    QObject::connect(navLive, &gui::DeviceZephalNav::processNavDataMsg, window.get(),
                     [&](const positioning::ZeRavQXNavDataMsg*) { ++fixesShown; });
    int ticks = 0;
    navhubsim::UnitFix lastSent;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const int k = ticks++;
        navhubsim::UnitFix fix;
        fix.unit = 1;
        fix.offsetX = 1.5 * k;
        fix.offsetY = 30.0 + 0.5 * k;
        fix.latitude = camera.latitude() + 0.00027 + 0.000005 * k;
        fix.longitude = camera.longitude() - 0.00001 * k;
        fix.depth = 3.0;
        hub->sendFix(fix);
        lastSent = fix;
    });
    const int shownBefore = fixesShown;
    // Enough recorded is counted from the moment the recording is in progress, as above.
    int atRecording = shownBefore;
    app::CLatLong leftAt;
    // The vehicle takes the hub's fixes through its own node, apart from the
    // positioning system's model: it has every fix sent once it is at the last.
    const auto vehicleAtLastSent = [&] {
        return std::abs(vehicle->position().position().latitude() - lastSent.latitude) < 1e-9 &&
               std::abs(vehicle->position().position().longitude() - lastSent.longitude) < 1e-9;
    };
    archive = record([&] { return fixesShown - atRecording >= kMinRecordedEach; },
                     [&] { return fixesShown - shownBefore >= ticks && vehicleAtLastSent(); },
                     [&] {
                         leftAt = vehicle->position().position();
                         scene->glWidget()->grabFramebuffer().save(artefacts() + "/vehicle-06-scene-recorded.png");
                     },
                     "vehicle-06", [&] { atRecording = fixesShown; });
    ASSERT_FALSE(archive.isEmpty()) << "fixes " << fixesShown - shownBefore;
    const RecordKey fixes{kHubNode, kNavigationFixKind};
    ASSERT_NO_FATAL_FAILURE(readBack(archive, {fixes}));
    ASSERT_NO_FATAL_FAILURE(watchReplayedRecords());
    ASSERT_NO_FATAL_FAILURE(replayAtOneX("vehicle-07"));
    auto replayedVehicle = std::dynamic_pointer_cast<gui::DeviceVehicle>(deviceOfType(gui::DeviceVehicle::kTypeVehicle));
    ASSERT_TRUE(replayedVehicle) << "no vehicle in the replay";
    EXPECT_TRUE(processUntil([&] {
        return std::abs(replayedVehicle->position().position().latitude() - leftAt.latitude()) < 1e-9 &&
               std::abs(replayedVehicle->position().position().longitude() - leftAt.longitude()) < 1e-9;
    })) << "replayed to " << replayedVehicle->position().position().latitude() << ", "
        << replayedVehicle->position().position().longitude() << " instead of " << leftAt.latitude() << ", "
        << leftAt.longitude();
    views::DeviceSceneWidget* replayedScene = nullptr;
    vehicle::DeviceVehicleModelRenderer* drawn = nullptr;
    EXPECT_TRUE(processUntil([&] {
        if (!(replayedScene = sceneView()))
            return false;
        replayedScene->glWidget()->update();
        drawn = vehicleRenderer(replayedScene);
        return drawn && std::abs(drawn->drawnAt().latitude() - leftAt.latitude()) < 1e-9;
    })) << "the replay's scene " << (replayedScene ? "drew the vehicle elsewhere or not at all" : "is not shown");
    if (replayedScene)
        replayedScene->glWidget()->grabFramebuffer().save(artefacts() + "/vehicle-07-scene-replayed.png");
    ASSERT_NO_FATAL_FAILURE(replayAtFourX("vehicle-08"));
    ASSERT_NO_FATAL_FAILURE(closeReplay("vehicle-09"));
}

// The vehicle carrying the imaging sonar, its position from a GPS and its
// depth from a depth sensor, each on a pseudo-terminal: the GPS, the depth
// sensor, the sonar (its device ID and the antenna's offset typed into its
// panel), the vehicle (the GPS, the depth sensor and the sonar chosen on its
// Configuration tab), a chart and a 3-D scene, all from the add-device table.
// The GPS's fixes move the vehicle in the scene and the GPS and the sonar on
// the chart; the scene draws the sonar's fan on the vehicle, at the vehicle's
// place and depth and turned with it, not at the sea surface where the
// sonar's own fixes put it. An S-57 cell written under the chart's view at
// the vehicle is opened from the chart's panel and drawn there. The recording's
// GPS records and images come back through the replay at 1x and 4x as they
// were recorded, and the replayed fixes put the vehicle, with the fan on it,
// where the recording left it.
class VehicleDayWithSonar : public DaySession {
protected:
    static constexpr double kMetresPerDegree = 111120.0;   // the simulator's 60 nautical miles
    static constexpr float kAntennaOffsetY = 1.5f;
    static constexpr double kVehicleDepth = 10.0;
    // The share of the chart's picture the fan of a bright ping covers once zoomed in.
    static constexpr double kFanOnChart = 0.02;

    // 40 m north of the scene's free camera, starting 10 m west of it and
    // running east at 2 m a second with the bow east.
    static nmeasim::TrackStart track()
    {
        const app::CLatLong camera = opengl::FreeCamera::defaultPosition();
        nmeasim::TrackStart start;
        start.latitudeDeg = camera.latitude() + 40.0 / kMetresPerDegree;
        start.longitudeDeg =
            camera.longitude() - 10.0 / (kMetresPerDegree * std::cos(start.latitudeDeg * M_PI / 180.0));
        start.courseDeg = 90.0;
        start.headingDeg = 90.0;
        start.speedKnots = 2.0 * 3600.0 / 1852.0;
        return start;
    }
    void TearDown() override
    {
        ticker.stop();
        gps.stop();
        DaySession::TearDown();
    }

    template <typename Widget>
    Widget* shownOnPanel(const char* name) const
    {
        for (Widget* widget : window->deviceManager()->findChildren<Widget*>(name ? QLatin1String(name) : QString()))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }
    // Replaces the text of the shown panel's box with `text`, confirmed with Return.
    ::testing::AssertionResult retype(QWidget* box, const QString& text)
    {
        if (!box)
            return ::testing::AssertionFailure() << "no such box on the shown panel";
        QTest::mouseDClick(box, Qt::LeftButton);
        ::testing::AssertionResult focused = apptest::focusForKeys(box);
        if (!focused)
            return focused;
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        return ::testing::AssertionSuccess();
    }
    // Moves the device listed under `text` into the scene with its panel's "->" button.
    ::testing::AssertionResult moveIntoScene(gui::DeviceSceneProps* panel, const std::shared_ptr<gui::DeviceScene>& scene,
                                             const QString& text, const gui::DeviceBasePtr& device)
    {
        auto* available = panel->findChild<QListWidget*>(QStringLiteral("listWidget_AvailableDevices"));
        QListWidgetItem* entry = nullptr;
        for (int i = 0; available && i < available->count(); ++i)
            if (available->item(i)->text().contains(text))
                entry = available->item(i);
        if (!entry)
            return ::testing::AssertionFailure() << "no " << text.toStdString() << " among the "
                                                 << (available ? available->count() : 0) << " devices offered";
        QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(entry).center());
        QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("pushButton_AddDevice")), Qt::LeftButton);
        if (!processUntil([&] {
                const auto& in = scene->sceneDevices();
                return std::find(in.begin(), in.end(), device) != in.end();
            }))
            return ::testing::AssertionFailure() << text.toStdString() << " did not go into the scene";
        return ::testing::AssertionSuccess();
    }
    views::DeviceSceneWidget* sceneView() const
    {
        for (auto* view : window->findChildren<views::DeviceSceneWidget*>())
            if (view->isVisible() && view->scene())
                return view;
        return nullptr;
    }
    template <typename Renderer>
    static Renderer* sceneRenderer(views::DeviceSceneWidget* view)
    {
        for (const auto& object : view->renderer()->layer(0))
            if (auto* drawn = dynamic_cast<Renderer*>(object.get()))
                return drawn;
        return nullptr;
    }
    // Where a point of the scene (in the scene's frame, about its origin) is in the view's pixels.
    static QPointF pixelOf(views::DeviceSceneWidget* view, const QVector3D& point)
    {
        QMatrix4x4 v;
        QMatrix4x4 p;
        const QSize size = view->glWidget()->size();
        view->renderer()->currentCamera()->matrices(v, p, size);
        const QVector4D clip = p * v * QVector4D(point, 1.0f);
        return QPointF((clip.x() / clip.w() + 1.0) / 2.0 * size.width(), (1.0 - clip.y() / clip.w()) / 2.0 * size.height());
    }

    // How the scene drew the vehicle and the fan in one frame.
    struct Drawn {
        vehicle::DeviceVehicleModelRenderer* vehicle = nullptr;
        opengl::DeviceLumoraSceneRenderer* fan = nullptr;
        QVector3D vehicleAt;   // the vehicle's reference point
        QVector3D apex;        // the fan's apex
        QVector3D vehicleAhead;
        QVector3D fanAhead;    // straight down the fan's middle
        double apexFromVehicle() const { return double((apex - vehicleAt).length()); }
        double degreesApart() const
        {
            const double c = double(QVector3D::dotProduct(vehicleAhead.normalized(), fanAhead.normalized()));
            return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI;
        }
    };
    // Repaints the scene until it drew the vehicle at `at` and the fan
    // mounted on it: its apex the antenna offset away from the vehicle's
    // reference point, looking where the vehicle's bow looks.
    ::testing::AssertionResult drawnOnTheVehicle(views::DeviceSceneWidget* view, const app::CLatLong& at, Drawn& drawn)
    {
        const bool shown = processUntil([&] {
            view->glWidget()->update();
            drawn.vehicle = sceneRenderer<vehicle::DeviceVehicleModelRenderer>(view);
            drawn.fan = sceneRenderer<opengl::DeviceLumoraSceneRenderer>(view);
            if (!drawn.vehicle || !drawn.fan || drawn.vehicle->drawnFrames() == 0)
                return false;
            const QMatrix4x4& vehicleModel = drawn.vehicle->drawnModel();
            const QMatrix4x4& fanModel = drawn.fan->modelMatrix();
            drawn.vehicleAt = vehicleModel.map(QVector3D());
            drawn.apex = fanModel.map(QVector3D());
            drawn.vehicleAhead = vehicleModel.mapVector(QVector3D(0.0f, 0.0f, 1.0f));
            drawn.fanAhead = fanModel.mapVector(QVector3D(0.0f, 1.0f, 0.0f));
            return std::abs(drawn.vehicle->drawnAt().latitude() - at.latitude()) < 1e-9 &&
                   std::abs(drawn.vehicle->drawnAt().longitude() - at.longitude()) < 1e-9 &&
                   std::abs(drawn.apexFromVehicle() - double(kAntennaOffsetY)) < 0.01 && drawn.degreesApart() < 0.5;
        });
        if (shown)
            return ::testing::AssertionSuccess();
        if (!drawn.vehicle || !drawn.fan)
            return ::testing::AssertionFailure() << "the scene holds " << (drawn.vehicle ? "" : "no vehicle ")
                                                 << (drawn.fan ? "" : "no fan");
        return ::testing::AssertionFailure()
               << "the vehicle drawn at " << drawn.vehicle->drawnAt().latitude() << ", "
               << drawn.vehicle->drawnAt().longitude() << " (fix " << at.latitude() << ", " << at.longitude()
               << "); the fan's apex " << drawn.apexFromVehicle() << " m from it (antenna offset " << kAntennaOffsetY
               << " m), looking " << drawn.degreesApart() << " degrees away from the vehicle's bow";
    }

    // The share of a picture in the palette's colour of a bright ping (orange-red).
    static double fanShare(const QImage& picture)
    {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        int lit = 0, seen = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2) {
                const QColor c(image.pixel(x, y));
                ++seen;
                lit += c.red() > 200 && c.green() < 140 && c.blue() < 80;
            }
        return seen ? double(lit) / seen : 0.0;
    }
    // Writes a cell about `at` under the chart's view and opens it as a user
    // does: the chart's panel from the device manager, its S-57 tab, the
    // import button clicked and the file dialog answered with the cell's
    // catalogue. The chart's S-57 layer then holds the cell, every feature GDAL
    // reads from it, and the view draws its depth areas and land where they lie.
    void openCellFromThePanel(views::DeviceChartWidget* view, const gui::DeviceBasePtr& chartModel,
                              const app::CLatLong& at)
    {
        auto* chart = dynamic_cast<gui::DeviceChart*>(chartModel.get());
        ASSERT_NE(chart, nullptr);
        opengl::GLWidget* gl = view->glWidget();
        const chartstest::SyntheticCellLayout layout = cellAbout(at, degreesShown(*view, *chart), "CARRIED1");
        ASSERT_TRUE(cellFolder.isValid());
        const chartstest::SyntheticExchangeSet set =
            chartstest::writeSyntheticExchangeSet(cellFolder.path().toStdString(), layout);
        ASSERT_FALSE(set.catalogue.empty()) << set.error;
        const std::size_t features = layout.featureCount();
        if (const std::optional<chartstest::OgrinfoSummary> read = chartstest::summariseWithOgrinfo(set.cell)) {
            ASSERT_TRUE(read->error.empty()) << read->error;
            const std::map<std::string, std::size_t> expected{{"DEPARE", std::size_t(layout.squares)},
                                                              {"LNDARE", 1},
                                                              {"COALNE", 1},
                                                              {"SOUNDG", std::size_t(layout.soundingSets)}};
            std::map<std::string, std::size_t> found = read->featureCounts;
            found.erase("DSID");   // the data set's own record, no feature
            EXPECT_EQ(found, expected) << "ogrinfo reads " << found.size() << " feature layers from " << set.cell;
        } else {
            std::cout << "ogrinfo (GDAL, package gdal-bin) is not installed: the written cell is not read back by it"
                      << std::endl;
        }

        gl->update();
        const QImage before = gl->grabFramebuffer();
        // The panel offers its S-57 tab to a developer, and the saved
        // project's title ended that mode on this certified machine; it ends
        // again with the step.
        enterDeveloperMode();
        struct Leave {
            ~Leave() { leaveDeveloperMode(); }
        } leave;
        ASSERT_NO_FATAL_FAILURE(openDeviceManager());
        ASSERT_TRUE(showPanelOf(*window, chartModel));
        ASSERT_TRUE(showTab(*window, QStringLiteral("S-57 Chart")));
        QPushButton* import = shownOnPanel<QPushButton>("pushButton_ImportCatalogFile");
        ASSERT_NE(import, nullptr) << "no import button on the chart's S-57 tab";
        views::DeviceChartS57Renderer* s57 = chartRenderer<views::DeviceChartS57Renderer>(view, chartModel);
        ASSERT_NE(s57, nullptr) << "the chart's view has no S-57 layer";
        ASSERT_EQ(s57->featureCount(), 0u) << "the chart held an S-57 set before one was opened";
        apptest::answerFileDialog(QString::fromStdString(set.catalogue));
        QTest::mouseClick(import, Qt::LeftButton);
        ASSERT_TRUE(processUntil([&] { return !s57->cells().empty(); })) << "no cell reached the chart's S-57 layer";
        QLineEdit* named = shownOnPanel<QLineEdit>("lineEdit_CatalogFile");
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->text().toStdString(), set.catalogue);
        screenshot("carried-07-s57-panel");
        ASSERT_NO_FATAL_FAILURE(closeDeviceManager());

        // The layer holds the one cell, its features as written (and as GDAL reads them).
        ASSERT_EQ(s57->cells().size(), 1u);
        const S57Cell* cell = s57->cells().front();
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(QFileInfo(QString::fromStdString(cell->fileName())).fileName().toStdString(), layout.name + ".000");
        EXPECT_EQ(cell->getFeatureList().size(), features);
        EXPECT_EQ(s57->featureCount(), features);
        EXPECT_EQ(s57->maxDepth(), float(layout.deepDepth(layout.squares - 1)));

        // Each depth area and the land in their colours where they lie, seen
        // wherever the fan, the GPS's marker and trail and the grid's lines
        // leave them open; south of the cell the chart is as it was.
        QImage after;
        ASSERT_TRUE(processUntil([&] {
            gl->update();
            after = gl->grabFramebuffer();
            return s57->drawnInLastFrame() > 0;
        })) << "the S-57 layer drew nothing";
        before.save(artefacts() + "/carried-07-chart-before-s57.png");
        after.save(artefacts() + "/carried-07-chart-s57.png");
        ASSERT_EQ(after.size(), before.size());
        struct Area {
            std::string what;
            chartstest::CellBox box;
            QColor colour;
        };
        std::vector<Area> areas;
        for (int q = 0; q < layout.squares; ++q)
            areas.push_back({"depth area " + std::to_string(q), layout.depthArea(q), depthAreaColour(layout, q)});
        areas.push_back({"land", layout.landArea(), landColour()});
        int samples = 0, changed = 0;
        for (const Area& area : areas) {
            const QRectF pixels = pixelsOf(*view, *chart, area.box);
            EXPECT_TRUE(QRectF(after.rect()).contains(pixels)) << area.what << " lies outside the view";
            const BoxSamples seen = sampleBox(before, after, pixels, area.colour);
            // The fan may cover most of the area it stands in, not all of it.
            EXPECT_GE(seen.changed, 9) << area.what << ": " << seen.changed << " of " << seen.samples
                                       << " samples changed (" << seen.open << " open)";
            EXPECT_EQ(seen.inColour, seen.changed) << area.what << ": " << seen.inColour << " of the " << seen.changed
                                                   << " changed samples in " << area.colour.name().toStdString();
            samples += seen.samples;
            changed += seen.changed;
        }
        EXPECT_GE(changed * 2, samples) << changed << " of the cell's " << samples << " samples changed";
        const chartstest::CellBox southOfCell{layout.west, layout.south - 0.5 * layout.spacingLat, layout.east(),
                                              layout.south - 0.1 * layout.spacingLat};
        const BoxSamples open = sampleBox(before, after, pixelsOf(*view, *chart, southOfCell), QColor());
        EXPECT_GT(open.samples, 0);
        EXPECT_LE(open.changed * 20, open.samples) << open.changed << " of " << open.samples
                                                   << " samples south of the cell changed";
    }
    void followFrames(const std::shared_ptr<gui::DeviceLumora>& sonar)
    {
        QObject::connect(sonar.get(), QOverload<const CTgtImg&>::of(&gui::DeviceLumora::imageReceived), window.get(),
                         [this](const CTgtImg& image) { frames.push_back(digestOf(image)); });
    }

    testsupport::PseudoTerminal gpsLine;
    nmeasim::NmeaSim gps{gpsLine.masterFd(),
                         [] {
                             nmeasim::Options options;
                             options.sentences = {nmeasim::Sentence::Gga, nmeasim::Sentence::Rmc, nmeasim::Sentence::Hdt};
                             return options;
                         }(),
                         track()};
    testsupport::PseudoTerminal depthLine;
    depthsim::DepthSim depthSensor{depthLine.masterFd()};
    std::vector<FrameDigest> frames;
    QTemporaryDir cellFolder;
};

TEST_F(VehicleDayWithSonar, TheVehicleCarriesTheImagingSonarOnItsGpsFixesIntoTheSceneAndOntoTheChartLiveAndReplayed)
{
    ASSERT_NO_FATAL_FAILURE(showWindow(gui::runstate::Standard));
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    // The back end names ports by their paths in its log: which line is whose.
    std::cout << "GPS on " << gpsLine.slavePath() << ", depth sensor on " << depthLine.slavePath() << std::endl;

    // The GPS on its pseudo-terminal.
    const gui::DeviceBasePtr gpsModel = addFromTable(gui::TypeGps, "carried-01-gps");
    ASSERT_TRUE(gpsModel);
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", gpsLine.slavePath()));
    auto* gpsLive = dynamic_cast<gui::DeviceGps*>(gpsModel.get());
    ASSERT_NE(gpsLive, nullptr);
    VQF::GpsDataRecord lastFix{};
    int fixesShown = 0;
    QObject::connect(gpsLive, &gui::DeviceGps::processGpsRec, window.get(), [&](VQF::GpsDataRecord r) {
        lastFix = r;
        ++fixesShown;
    });

    // The depth sensor on its own.
    const gui::DeviceBasePtr depthModel = addFromTable(gui::DeviceDepth::kTypeId, "carried-01-depth");
    ASSERT_TRUE(depthModel);
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", depthLine.slavePath()));
    auto* depthLive = dynamic_cast<gui::DeviceDepth*>(depthModel.get());
    ASSERT_NE(depthLive, nullptr);
    int depthsShown = 0;
    QObject::connect(depthLive, &gui::DeviceDepth::processDepthRec, window.get(),
                     [&](VQF::DepthDataRecord) { ++depthsShown; });

    // The imaging sonar from the table: the ID the sonar answers to and the
    // GPS antenna's offset typed into its panel, before the sonar comes on the network.
    const gui::DeviceBasePtr sonarModel = addFromTable(kSonarType, "carried-02-sonar");
    auto sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(sonarModel);
    ASSERT_TRUE(sonar);
    ASSERT_TRUE(showTab(*window, QStringLiteral("General")));
    ASSERT_TRUE(retype(shownOnPanel<QSpinBox>("spinBox_DeviceID"), QString::number(kSonarId)));
    ASSERT_TRUE(processUntil([&] { return sonar->getDeviceID() == kSonarId; })) << sonar->getDeviceID();
    ASSERT_TRUE(showTab(*window, QStringLiteral("Position")));
    ASSERT_TRUE(retype(shownOnPanel<QLineEdit>("lineEdit_GpsY"), QString::number(double(kAntennaOffsetY))));
    ASSERT_TRUE(processUntil([&] { return sonar->gpsOffsets().y == kAntennaOffsetY; })) << sonar->gpsOffsets().y;
    screenshot("carried-02-sonar-panel");
    startSimulatedSonar();
    ASSERT_TRUE(processUntil([&] { return bound(sonarModel); }, 60s));
    int sonars = 0;
    for (const gui::DeviceBasePtr& d : window->deviceController()->deviceList().devices())
        sonars += d->typeId() == kSonarType;
    EXPECT_EQ(sonars, 1) << "the sonar on the network took the one added from the table";
    const QString sonarKey = sonar->labelSuffix(sonar->displayName(false));
    ASSERT_FALSE(sonarKey.isEmpty()) << sonar->displayName(false).toStdString();

    // The vehicle: its position from the GPS, the sonar its imaging sonar.
    const gui::DeviceBasePtr vehicleModel = addFromTable(gui::DeviceVehicle::kTypeVehicle, "carried-03-vehicle");
    auto vehicle = std::dynamic_pointer_cast<gui::DeviceVehicle>(vehicleModel);
    ASSERT_TRUE(vehicle);
    // The sonar's field of view the vehicle's views draw, live and then replayed.
    struct FieldOfView {
        double range = 0, start = 0, end = 0;
    };
    std::vector<FieldOfView> liveFov, replayedFov;
    QObject fovWatch;   // its connections end with the vectors they fill
    const auto followFov = [&](gui::DeviceVehicle* model, std::vector<FieldOfView>& into) {
        QObject::connect(model, &gui::DeviceVehicle::setLumoraParams, &fovWatch,
                         [&into](double range, double start, double end, double, rdx::UInt16) {
                             into.push_back({range, start, end});
                         });
    };
    followFov(vehicle.get(), liveFov);
    ASSERT_TRUE(showPanelOf(*window, vehicleModel));
    ASSERT_TRUE(showTab(*window, QStringLiteral("Configuration")));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_GPSSel", QStringLiteral("GPS")));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_DepthSel", depthModel->displayName(false)));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_LumoraSel", sonar->displayName(false)));
    ASSERT_TRUE(processUntil([&] {
        return vehicle->settings().gpsSource == "GPS" && vehicle->settings().depthSource == "Pressure/Depth" &&
               vehicle->settings().lumoraSource == sonarKey.toStdString();
    })) << vehicle->settings().gpsSource << ", " << vehicle->settings().depthSource << ", "
        << vehicle->settings().lumoraSource;
    screenshot("carried-03-vehicle-sources");

    // A chart, and a 3-D scene with the sonar moved into it (the vehicle follows once it is heard).
    const gui::DeviceBasePtr chartModel = addFromTable(gui::TypeChart, "carried-04-chart");
    ASSERT_TRUE(chartModel);
    const gui::DeviceBasePtr sceneModel = addFromTable(gui::DeviceScene::kTypeId, "carried-05-scene");
    ASSERT_TRUE(sceneModel);
    views::DeviceSceneWidget* scene = nullptr;
    ASSERT_TRUE(processUntil([&] { return (scene = sceneView()) != nullptr; }));
    ASSERT_TRUE(showPanelOf(*window, sceneModel));
    gui::DeviceSceneProps* scenePanel = nullptr;
    ASSERT_TRUE(processUntil([&] {
        return (scenePanel = window->deviceManager()->findChild<gui::DeviceSceneProps*>()) && scenePanel->isVisible();
    }));
    ASSERT_TRUE(moveIntoScene(scenePanel, scene->scene(), sonar->getDeviceType().name(), sonarModel));
    ASSERT_NO_FATAL_FAILURE(closeDeviceManager());
    ASSERT_EQ(scene->renderer()->currentCamera()->cameraType(), views::DeviceSceneCamera::eFreeCamera);

    // The GPS's and the sonar's icons dropped on the chart, which centres on the GPS.
    auto* chart = chartView();
    ASSERT_NE(chart, nullptr);
    views::ViewFrame* chartFrame = nullptr;
    for (views::ViewFrame* frame : window->viewController()->frames())
        if (frame->viewWidget() == chart)
            chartFrame = frame;
    ASSERT_NE(chartFrame, nullptr);
    for (const gui::DeviceBasePtr& device : {gpsModel, sonarModel}) {
        if (chart->renderersOf(device).empty()) {
            ASSERT_TRUE(dropIconOn(chartFrame, device->typeId(), int(device->getDeviceID()))) << device->typeId();
        }
    }
    ASSERT_TRUE(processUntil([&] {
        return chartRenderer<gpsrender::DeviceGpsRenderer>(chart, gpsModel) &&
               chartRenderer<opengl::DeviceLumoraChartRenderer>(chart, sonarModel);
    }));
    chart->onSetDeviceTarget(gui::EDeviceTypeID(gui::TypeGps), int(gpsModel->getDeviceID()));

    // Online from its toolbar, a bright ping: the fan has an image to lay
    // down. A ping is sent again every half second until one shows: on a
    // loaded machine the first was seen lost (no frame within 30 s).
    auto* online = sonarToolBar(sonar)->findChild<QToolButton*>(QStringLiteral("toolButton_Online"));
    ASSERT_TRUE(online && online->isVisible());
    QTest::mouseClick(online, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return sonar->getStatus().isTransmitting(); }));
    ASSERT_TRUE(simulator->waitForPingConfig(kSonarId, 30s));
    followFrames(sonar);
    auto nextPing = std::chrono::steady_clock::now();
    int brightPings = 0;
    ASSERT_TRUE(processUntil([&] {
        if (frames.empty() && std::chrono::steady_clock::now() >= nextPing) {
            sendPaced(pingByLatestConfig(sonarsim::samplepattern::constant(240)));
            ++brightPings;
            nextPing = std::chrono::steady_clock::now() + 500ms;
        }
        return !frames.empty();
    })) << brightPings << " pings sent, none shown";
    // The chart selected with a click and zoomed in with the window's Zoom In button until the fan shows on it.
    QTest::mouseClick(chart->glWidget(), Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->viewController()->selectedView() == chart; }));
    QToolButton* zoomIn = toolButtonOf(window.get(), "actionZoomIn");
    ASSERT_TRUE(zoomIn && zoomIn->isEnabled());
    int zoomClicks = 0;
    ASSERT_TRUE(processUntil([&] {
        if (fanShare(chart->glWidget()->grabFramebuffer()) >= kFanOnChart)
            return true;
        if (zoomClicks < 60) {
            QTest::mouseClick(zoomIn, Qt::LeftButton);
            ++zoomClicks;
        }
        return false;
    })) << "after " << zoomClicks << " clicks the fan covers " << fanShare(chart->glWidget()->grabFramebuffer())
        << " of the chart";

    // The GPS and the depth sensor heard: a fix and a depth every 300 ms until
    // each shows (the port may open after the first), and the vehicle takes them.
    auto next = std::chrono::steady_clock::now();
    ASSERT_TRUE(processUntil([&] {
        if (std::chrono::steady_clock::now() >= next) {
            gps.writeEpoch();
            depthSensor.sendLine(depthsim::bodyOf(depthsim::Form::Dbs, kVehicleDepth));
            next = std::chrono::steady_clock::now() + 300ms;
        }
        return fixesShown > 0 && depthsShown > 0 &&
               std::abs(vehicle->position().position().latitude() - lastFix.latitudeDeg) < 1e-12 &&
               std::abs(double(vehicle->depth()) - kVehicleDepth) < 1e-3;
    }, 60s)) << "fixes " << fixesShown << ", depths " << depthsShown << ", the vehicle at depth " << vehicle->depth();
    screenshot("carried-06-heard");

    // While the vehicle is not in the scene it carries nothing there: the fan
    // lies at the sonar's own fix, at the sea surface, not at the vehicle's depth.
    {
        opengl::DeviceLumoraSceneRenderer* fan = nullptr;
        double fromOwnFix = 0.0, fromVehicle = 0.0;
        const bool alone = processUntil([&] {
            scene->glWidget()->update();
            fan = sceneRenderer<opengl::DeviceLumoraSceneRenderer>(scene);
            if (!fan || std::abs(fan->position().longitude() - lastFix.longitudeDeg) > 1e-12)
                return false;
            const app::Vec3 origin = app::GeoPosition(scene->renderer()->currentCamera()->position()).xyz();
            const auto local = [&](const app::Vec3& p) {
                const app::Vec3 d = p - origin;
                return QVector3D(float(d.x), float(d.y), float(d.z));
            };
            const QVector3D apex = fan->modelMatrix().map(QVector3D());
            fromOwnFix = double((apex - local(app::GeoPosition(fan->position()).xyz())).length());
            fromVehicle = double((apex - local(vehicle->getScenePosition().xyz())).length());
            return std::abs(fromOwnFix - double(kAntennaOffsetY)) < 0.01;
        });
        EXPECT_TRUE(alone) << "the fan's apex " << fromOwnFix << " m from the sonar's own fix";
        EXPECT_GT(fromVehicle, 5.0) << "the fan on a vehicle outside the scene";
        scene->glWidget()->grabFramebuffer().save(artefacts() + "/carried-06-scene-without-the-vehicle.png");
    }
    ASSERT_NO_FATAL_FAILURE(openDeviceManager());
    ASSERT_TRUE(showPanelOf(*window, sceneModel));
    ASSERT_TRUE(processUntil([&] { return (scenePanel = shownOnPanel<gui::DeviceSceneProps>(nullptr)) != nullptr; }));
    ASSERT_TRUE(moveIntoScene(scenePanel, scene->scene(), QStringLiteral("Vehicle"), vehicleModel));
    ASSERT_NO_FATAL_FAILURE(closeDeviceManager());

    // The project as the window saves it from its Projects menu: the vehicle
    // names its sources, the scene's view the sonar and the vehicle, and the
    // chart's view the GPS and the sonar whose icons were dropped on it.
    const QString savedProject = artefacts() + QStringLiteral("/carried-06-project.nrp");
    ASSERT_TRUE(saveProjectAs(*window, savedProject, artefacts() + QStringLiteral("/carried-06-save-dialog.png")));
    const pt::ptree saved = projectXmlOf(savedProject);
    const pt::ptree* savedVehicle = projectDevice(saved, gui::DeviceVehicle::kTypeVehicle, vehicle->getDeviceID());
    ASSERT_NE(savedVehicle, nullptr) << "no vehicle in " << savedProject.toStdString();
    EXPECT_EQ(savedVehicle->get("device_seabotix_vlbv_settings.gps_source", std::string()), "GPS");
    EXPECT_EQ(savedVehicle->get("device_seabotix_vlbv_settings.depth_source", std::string()), "Pressure/Depth");
    EXPECT_EQ(savedVehicle->get("device_seabotix_vlbv_settings.lumora_source", std::string()), sonarKey.toStdString());
    const auto keyOf = [](const gui::DeviceBasePtr& device) {
        return std::to_string(device->typeId()) + "/" + std::to_string(device->getDeviceID());
    };
    const pt::ptree* savedScene = projectViewShowing(saved, "3D_scene_widget", keyOf(sceneModel));
    ASSERT_NE(savedScene, nullptr) << "no view of the scene in " << savedProject.toStdString();
    const std::set<std::string> inSavedScene = devicesOfView(*savedScene);
    EXPECT_EQ(inSavedScene.count(keyOf(sonarModel)) + inSavedScene.count(keyOf(vehicleModel)), 2u)
        << "the scene's view shows" << joined(inSavedScene);
    const pt::ptree* savedChart = projectViewShowing(saved, "chart_widget", keyOf(chartModel));
    ASSERT_NE(savedChart, nullptr) << "no view of the chart in " << savedProject.toStdString();
    const std::set<std::string> onSavedChart = devicesOfView(*savedChart);
    EXPECT_EQ(onSavedChart.count(keyOf(gpsModel)) + onSavedChart.count(keyOf(sonarModel)), 2u)
        << "the chart's view shows" << joined(onSavedChart);

    // The main job's suite run opens a project of this form: its vehicle, its
    // scene's view and its chart's views hold the keys the window writes for
    // them, its vehicle names its GPS, its depth sensor and its sonar as the
    // window names them, its scene's view shows the sonar and the vehicle,
    // and a chart's view the GPS and the sonar.
    const QString suiteFile = QStringLiteral(HALVORN_SUITE_PROJECT);
    const pt::ptree suite = projectXmlOf(suiteFile);
    const pt::ptree* suiteVehicle = projectDevice(suite, gui::DeviceVehicle::kTypeVehicle);
    const pt::ptree* suiteSonar = projectDevice(suite, kSonarType);
    const pt::ptree* suiteScene = projectDevice(suite, gui::DeviceScene::kTypeId);
    ASSERT_TRUE(suiteVehicle && suiteSonar && suiteScene)
        << suiteFile.toStdString() << ": vehicle " << bool(suiteVehicle) << ", sonar " << bool(suiteSonar)
        << ", scene " << bool(suiteScene);
    EXPECT_EQ(keyPathsOf(*suiteVehicle), keyPathsOf(*savedVehicle))
        << "the suite's vehicle, " << differenceOf(keyPathsOf(*savedVehicle), keyPathsOf(*suiteVehicle));
    EXPECT_EQ(suiteVehicle->get("device_seabotix_vlbv_settings.gps_source", std::string()), "GPS");
    EXPECT_EQ(suiteVehicle->get("device_seabotix_vlbv_settings.depth_source", std::string()), "Pressure/Depth");
    const QString suiteSonarLabel = QString::fromStdString(suiteSonar->get("label", std::string()));
    EXPECT_FALSE(sonar->labelSuffix(suiteSonarLabel).isEmpty())
        << "the suite's sonar, labelled " << suiteSonarLabel.toStdString() << ", cannot be named as a vehicle's sonar";
    EXPECT_EQ(suiteVehicle->get("device_seabotix_vlbv_settings.lumora_source", std::string()),
              sonar->labelSuffix(suiteSonarLabel).toStdString());
    const auto suiteKeyOf = [](const pt::ptree& device) {
        return device.get<std::string>("type", "?") + "/" + device.get<std::string>("id", "?");
    };
    const pt::ptree* suiteSceneView = projectViewShowing(suite, "3D_scene_widget", suiteKeyOf(*suiteScene));
    ASSERT_NE(suiteSceneView, nullptr) << "no view of the scene in " << suiteFile.toStdString();
    EXPECT_EQ(keyPathsOf(*suiteSceneView), keyPathsOf(*savedScene))
        << "the suite's scene view, " << differenceOf(keyPathsOf(*savedScene), keyPathsOf(*suiteSceneView));
    const std::set<std::string> inSuiteScene = devicesOfView(*suiteSceneView);
    EXPECT_EQ(inSuiteScene.count(suiteKeyOf(*suiteSonar)) + inSuiteScene.count(suiteKeyOf(*suiteVehicle)), 2u)
        << "the suite's scene view shows" << joined(inSuiteScene);
    const pt::ptree* suiteGps = projectDevice(suite, gui::TypeGps);
    const pt::ptree* suiteChart = projectDevice(suite, gui::TypeChart);
    ASSERT_TRUE(suiteGps && suiteChart) << suiteFile.toStdString() << ": GPS " << bool(suiteGps) << ", chart "
                                        << bool(suiteChart);
    const pt::ptree* suiteChartView = projectViewShowing(suite, "chart_widget", suiteKeyOf(*suiteGps));
    ASSERT_NE(suiteChartView, nullptr) << "no view of the chart shows the GPS in " << suiteFile.toStdString();
    EXPECT_EQ(keyPathsOf(*suiteChartView), keyPathsOf(*savedChart))
        << "the suite's chart view, " << differenceOf(keyPathsOf(*savedChart), keyPathsOf(*suiteChartView));
    const std::set<std::string> onSuiteChart = devicesOfView(*suiteChartView);
    EXPECT_EQ(onSuiteChart.count(suiteKeyOf(*suiteChart)) + onSuiteChart.count(suiteKeyOf(*suiteSonar)), 2u)
        << "the suite's chart view shows" << joined(onSuiteChart);

    // Two fixes, 8 m apart: the vehicle takes each; the scene draws it and the
    // fan on it there (elsewhere in the picture); the GPS and the sonar move on the chart.
    struct Seen {
        app::CLatLong fix;
        Drawn drawn;
        QPointF vehiclePixel;
        QPointF apexPixel;
        QImage scene;
        QImage chart;
    };
    std::vector<Seen> seen;
    for (int k = 0; k < 2; ++k) {
        const int before = fixesShown;
        for (int epoch = 0; epoch < (k == 0 ? 1 : 4); ++epoch)
            ASSERT_TRUE(gps.writeEpoch());
        const nmeasim::Epoch sent = gps.lastEpoch();
        ASSERT_TRUE(processUntil([&] { return fixesShown > before && std::abs(lastFix.longitudeDeg - sent.longitudeDeg) < 1e-5; }))
            << "fix " << k << ": the GPS shows " << lastFix.longitudeDeg << " for " << sent.longitudeDeg;
        const app::CLatLong fix(lastFix.latitudeDeg, lastFix.longitudeDeg, lastFix.heightM);
        ASSERT_TRUE(processUntil([&] {
            return std::abs(vehicle->position().position().latitude() - fix.latitude()) < 1e-12 &&
                   std::abs(vehicle->position().position().longitude() - fix.longitude()) < 1e-12;
        })) << "fix " << k << ": the vehicle is at " << vehicle->position().position().longitude();
        Seen now{fix, {}, {}, {}, {}, {}};
        ASSERT_TRUE(drawnOnTheVehicle(scene, fix, now.drawn)) << "fix " << k;
        // The sonar took the fix itself too, at the sea surface: far from the vehicle's depth, where the fan is drawn.
        EXPECT_NEAR(now.drawn.fan->position().latitude(), fix.latitude(), 1e-12);
        EXPECT_GT(std::abs(now.drawn.fan->position().altitude() + kVehicleDepth), 5.0)
            << "the sonar's own fix is at " << now.drawn.fan->position().altitude() << " m";
        now.vehiclePixel = pixelOf(scene, now.drawn.vehicleAt);
        now.apexPixel = pixelOf(scene, now.drawn.apex);
        now.scene = scene->glWidget()->grabFramebuffer();
        gpsrender::DeviceGpsRenderer* marker = nullptr;
        opengl::DeviceLumoraChartRenderer* fanOnChart = nullptr;
        ASSERT_TRUE(processUntil([&] {
            chart->glWidget()->update();
            marker = chartRenderer<gpsrender::DeviceGpsRenderer>(chart, gpsModel);
            fanOnChart = chartRenderer<opengl::DeviceLumoraChartRenderer>(chart, sonarModel);
            return marker && fanOnChart && std::abs(marker->currentPosition().longitude() - fix.longitude()) < 1e-12 &&
                   std::abs(fanOnChart->position().longitude() - fix.longitude()) < 1e-12;
        })) << "fix " << k << " on the chart: the GPS at " << (marker ? marker->currentPosition().longitude() : 0.0)
            << ", the sonar at " << (fanOnChart ? fanOnChart->position().longitude() : 0.0);
        now.chart = chart->glWidget()->grabFramebuffer();
        EXPECT_GE(fanShare(now.chart), kFanOnChart) << "fix " << k << ": the fan on the chart";
        now.scene.save(artefacts() + QStringLiteral("/carried-07-scene-fix-%1.png").arg(k));
        now.chart.save(artefacts() + QStringLiteral("/carried-07-chart-fix-%1.png").arg(k));
        seen.push_back(now);
    }
    screenshot("carried-07-moved");
    for (const Seen& at : seen) {
        const QRectF picture(QPointF(0, 0), QSizeF(at.scene.size()));
        EXPECT_TRUE(picture.contains(at.vehiclePixel) && picture.contains(at.apexPixel))
            << "the vehicle drawn at " << at.vehiclePixel.x() << "," << at.vehiclePixel.y() << ", the fan at "
            << at.apexPixel.x() << "," << at.apexPixel.y() << ", in the scene's " << at.scene.width() << " x "
            << at.scene.height();
    }
    EXPECT_GT(QLineF(seen[0].vehiclePixel, seen[1].vehiclePixel).length(), 10.0);
    EXPECT_GT(QLineF(seen[0].apexPixel, seen[1].apexPixel).length(), 10.0);
    EXPECT_GT(changedShare(seen[0].scene, seen[1].scene), 0.0) << "the scene's picture did not change";
    EXPECT_GT(changedShare(seen[0].chart, seen[1].chart), 0.0) << "the chart's picture did not change";

    // An S-57 cell under the chart's view at the vehicle, opened from the chart's panel.
    ASSERT_NO_FATAL_FAILURE(openCellFromThePanel(chart, chartModel, seen.back().fix));

    // Recorded while the sonar pings every tick, the depth sensor reports every
    // other tick (the vehicle rising by 5 cm each time) and the GPS every fifth.
    frames.clear();
    int ticks = 0, pings = 0, depthLines = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const int k = ticks++;
        if (k % 5 == 0)
            gps.writeEpoch();
        if (k % 2 == 0) {
            ++depthLines;
            depthSensor.sendLine(depthsim::bodyOf(depthsim::Form::Dbs, kVehicleDepth - 0.05 * depthLines));
        }
        sendPaced(pingByLatestConfig(sonarsim::samplepattern::noise(std::uint32_t(300 + pings))));
        ++pings;
    });
    const int fixesBefore = fixesShown;
    const int depthsBefore = depthsShown;
    // The ticker runs from before the click on Record: what is shown before
    // the recording is in progress is not in the file, so enough recorded is
    // counted from there.
    std::array<int, 3> atRecording {};
    app::CLatLong leftAt;
    float leftAtDepth = 0.0f;
    std::vector<FrameDigest> shownLiveFrames;
    archive = record(
        [&] {
            return int(frames.size()) - atRecording[0] >= kMinRecordedEach &&
                   fixesShown - atRecording[1] >= kMinRecordedEach &&
                   depthsShown - atRecording[2] >= kMinRecordedEach;
        },
        [&] {
            return int(frames.size()) >= pings && lastFix.fixTime == gps.lastEpoch().utcSeconds &&
                   depthsShown - depthsBefore >= depthLines;
        },
        [&] {
            leftAt = vehicle->position().position();
            leftAtDepth = vehicle->depth();
            shownLiveFrames = frames;
            scene->glWidget()->grabFramebuffer().save(artefacts() + "/carried-08-scene-recorded.png");
        },
        "carried-08", [&] { atRecording = {int(frames.size()), fixesShown, depthsShown}; });
    ASSERT_FALSE(archive.isEmpty()) << "fixes " << fixesShown - fixesBefore << ", depths " << depthsShown - depthsBefore
                                    << " of " << depthLines << ", frames " << frames.size() << " of " << pings;
    const unsigned sonarNode = nodeOf(sonarModel);
    const RecordKey fixes{nodeOf(gpsModel), kGpsKind};
    const RecordKey depths{nodeOf(depthModel), kDepthKind};
    ASSERT_NO_FATAL_FAILURE(readBack(archive, {fixes, depths}));
    const std::map<unsigned, std::size_t> images = recordedImageCounts(archive);
    ASSERT_EQ(images.count(sonarNode), 1u) << "no images of node " << sonarNode << " in the file";
    const std::size_t imagesRecorded = images.at(sonarNode);
    EXPECT_GE(imagesRecorded, std::size_t(kMinRecordedEach));
    ASSERT_NO_FATAL_FAILURE(watchReplayedRecords());
    // The replay's own sonar model, which the recorded configuration brings.
    QObject::connect(&window->deviceController()->deviceList(), &gui::DeviceList::DeviceAdded, window.get(),
                     [&](gui::DeviceBasePtr device) {
                         if (auto model = std::dynamic_pointer_cast<gui::DeviceLumora>(device); model && model != sonar)
                             followFrames(model);
                         if (auto model = std::dynamic_pointer_cast<gui::DeviceVehicle>(device); model && model != vehicle)
                             followFov(model.get(), replayedFov);
                     });

    // At 1x: every recorded image, each once, is a run of the images shown live.
    frames.clear();
    ASSERT_NO_FATAL_FAILURE(replayAtOneX("carried-09"));
    EXPECT_TRUE(processUntil([&] { return frames.size() >= imagesRecorded; })) << frames.size() << " of " << imagesRecorded;
    const std::vector<FrameDigest> oneXFrames = frames;
    EXPECT_EQ(oneXFrames.size(), imagesRecorded);
    EXPECT_NE(std::search(shownLiveFrames.begin(), shownLiveFrames.end(), oneXFrames.begin(), oneXFrames.end()),
              shownLiveFrames.end())
        << "the " << oneXFrames.size() << " replayed images are not a run of the " << shownLiveFrames.size() << " shown live";
    // The replayed fixes put the vehicle, with the fan on it, where the recording left it.
    auto replayedVehicle = std::dynamic_pointer_cast<gui::DeviceVehicle>(deviceOfType(gui::DeviceVehicle::kTypeVehicle));
    ASSERT_TRUE(replayedVehicle) << "no vehicle in the replay";
    EXPECT_EQ(replayedVehicle->settings().lumoraSource, sonarKey.toStdString());
    // The replayed frames of the sonar it carries give it the field of view the live ones gave.
    ASSERT_FALSE(liveFov.empty()) << "no field of view from the live sonar";
    ASSERT_FALSE(replayedFov.empty()) << "no field of view from the replayed sonar";
    EXPECT_GT(replayedFov.back().range, 0.0);
    EXPECT_DOUBLE_EQ(replayedFov.back().range, liveFov.back().range);
    EXPECT_DOUBLE_EQ(replayedFov.back().start, liveFov.back().start);
    EXPECT_DOUBLE_EQ(replayedFov.back().end, liveFov.back().end);
    EXPECT_TRUE(processUntil([&] {
        return std::abs(replayedVehicle->position().position().latitude() - leftAt.latitude()) < 1e-12 &&
               std::abs(replayedVehicle->position().position().longitude() - leftAt.longitude()) < 1e-12;
    })) << "replayed to " << replayedVehicle->position().position().latitude() << ", "
        << replayedVehicle->position().position().longitude() << " instead of " << leftAt.latitude() << ", "
        << leftAt.longitude();
    EXPECT_TRUE(processUntil([&] { return replayedVehicle->depth() == leftAtDepth; }))
        << "replayed to depth " << replayedVehicle->depth() << " instead of " << leftAtDepth;
    views::DeviceSceneWidget* replayedScene = nullptr;
    ASSERT_TRUE(processUntil([&] { return (replayedScene = sceneView()) != nullptr; })) << "no scene in the replay";
    Drawn replayedDrawn;
    EXPECT_TRUE(drawnOnTheVehicle(replayedScene, leftAt, replayedDrawn)) << "in the replay's scene";
    replayedScene->glWidget()->grabFramebuffer().save(artefacts() + "/carried-09-scene-replayed.png");

    // At 4x, from the first image or the one after it (Stop shows the first), every one in order.
    frames.clear();
    ASSERT_NO_FATAL_FAILURE(replayAtFourX("carried-10"));
    ASSERT_FALSE(oneXFrames.empty());
    EXPECT_TRUE(processUntil([&] { return !frames.empty() && frames.back() == oneXFrames.back(); }))
        << frames.size() << " of " << oneXFrames.size();
    const auto from = std::find(oneXFrames.begin(), oneXFrames.end(), frames.front());
    ASSERT_NE(from, oneXFrames.end());
    EXPECT_LE(from - oneXFrames.begin(), 1);
    EXPECT_TRUE(std::equal(from, oneXFrames.end(), frames.begin(), frames.end()))
        << frames.size() << " images from replayed image " << (from - oneXFrames.begin());
    ASSERT_NO_FATAL_FAILURE(closeReplay("carried-11"));
}

} // namespace
} // namespace endtoend
