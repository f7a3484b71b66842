// The SEG-Y export end to end: the simulated profiler head on a
// pseudo-terminal is recorded through the real back end into a log set; the
// log set is then converted through the Logging menu's "Convert VQF to SEG-Y"
// with its two file dialogs answered, and the file written is read back by
// the independent reader written from the SEG-Y byte layout (segy_reader.py).

#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"
#include "logger/ECDLoggerNode.h"
#include "logger/HalvornLoggerNode.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/VQFtoSEGYFileDialog.h"
#include "mainwindow/startup/MetaTypes.h"

#include "application/project/Notification.h"
#include "gui/RunState.h"
#include "application/settings/AppSettings.h"

#include "console/DeviceController.h"
#include "console/NodeTable.h"
#include "console/devices/generic/GenericFactory.h"
#include "console/devices/mechanical/ScanningSonarFactory.h"

#include "ScanHeadSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 14;
constexpr std::uint16_t kHeadNode = 15;
// Fewer than the log-set writer's pool of device records: a burst larger than
// the pool may be refused while a loaded machine keeps the writer's thread waiting.
constexpr int kPings = 8;
constexpr std::size_t kSamples = 300;
// A level scale on which the background and the reflector export as different levels.
constexpr std::uint8_t kLevelSpan = 60;

// The sample index of each ping's reflector, a different one per ping.
std::size_t reflectorOf(int ping) { return 40 + 10 * std::size_t(ping); }

// Keeps the notifications the window would show.
class NotificationLog : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != NotificationEvent::eventType())
            return QObject::event(e);
        texts << static_cast<NotificationEvent*>(e)->text;
        return true;
    }
    QStringList texts;
};

class ProfilerSegyFromWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        app::registerMetaTypes();
        QSettings().remove(QStringLiteral("logger"));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installScanningSonarDevice(factories);
        auto& backEnd = console::DeviceController::instance();
        backEnd.setFactories(factories);
        rdx::CommPortEntry port;
        port.name = "COM" + std::to_string(kLinePort);
        port.portNumber = kLinePort;
        backEnd.handleLumoraStatus(0, {port});
        ASSERT_TRUE(folder.isValid());
        settings->dataFolders.logging.logFolder = folder.path().toStdString();
        settings->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
        logger = std::make_shared<LoggerController>(nullptr, [this] { return settings; });
        addNode(console::kEcdRecorderNode, std::make_shared<ECDLoggerNode>(logger));
        addNode(console::kLogSetRecorderNode, std::make_shared<HalvornLoggerNode>(logger));
        setNotificationReceiver(&notifications);

        model = std::make_shared<DeviceSubBottomProfiler>(DeviceCatalogue().findType(25));
        model->setDeviceID(kHeadNode);
        head = std::make_unique<scanheadsim::ScanHeadSim>(line.masterFd(), static_cast<std::uint8_t>(kHeadNode),
                                                           scanheadsim::HeadKind::ProfilerDigital);
        node = std::make_shared<DeviceSubBottomProfilerNode>(model, kUnboundNode);
        addNode(kUnboundNode, node);
        model->onPortsUpdated({QString("COM%1").arg(kLinePort)});
        ASSERT_TRUE(arrives([&] { return node->isBound(); }));
        model->getStatus().setTransmitting(true);
        head->sendAliveFlags(0x80);
        ASSERT_TRUE(arrives([&] { return model->digSonUserReceived() && head->parameters().adInterval != 0; }));
        // The recorders work while the back end runs, as the program starts it.
        onConsole([&] { client->setRunMode(runstate::Standard); });
    }
    void TearDown() override
    {
        unregisterNotificationReceiver(&notifications);
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
        logger.reset();
    }
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    // Records kPings pings, each with its reflector; the finished log set's path.
    QString recordLogSet()
    {
        std::vector<std::string> finished;
        QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete,
                         [&](std::string name, bool success) {
                             if (success)
                                 finished.push_back(name);
                         });
        // The pings go out once the recorder reports that it writes. It reports
        // what it has written, a second after its file opened: until then the
        // head names itself now and then, which is recorded but is no scan.
        QSignalSpy opened(logger.get(), &LoggerController::recordStatus);
        QTimer naming;
        naming.setInterval(100);
        QObject::connect(&naming, &QTimer::timeout, [&] { head->sendVersion(); });
        logger->onRecord(true);
        naming.start();
        EXPECT_TRUE(arrives([&] { return logger->recordingInProgress() && !opened.isEmpty(); }));
        naming.stop();
        QSignalSpy traces(model.get(), &DeviceSubBottomProfiler::processSonarDataReplyMsg);
        for (int ping = 0; ping < kPings; ++ping) {
            scanheadsim::ProfilerPing p;
            p.levelSpan = kLevelSpan;
            p.samples.assign(kSamples, 10);
            p.samples[reflectorOf(ping)] = 250;
            head->sendProfilerPing(p);
            EXPECT_TRUE(arrives([&] { return traces.size() > ping; })) << ping;
            const auto trace = model->trace();
            livePeaks << QString::number(std::max_element(trace.begin(), trace.end()) - trace.begin()) + "/" +
                             QString::number(traces.size());
        }
        logger->onRecord(false);
        EXPECT_TRUE(arrives([&] { return !finished.empty(); }));
        return finished.empty() ? QString() : QString::fromStdString(finished.front());
    }

    QStringList livePeaks;
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::unique_ptr<scanheadsim::ScanHeadSim> head;
    std::shared_ptr<DeviceSubBottomProfiler> model;
    std::shared_ptr<DeviceSubBottomProfilerNode> node;
    QTemporaryDir folder;
    std::shared_ptr<app::AppSettings> settings = std::make_shared<app::AppSettings>(std::string("/tmp"));
    std::shared_ptr<LoggerController> logger;
    NotificationLog notifications;
};

// Answers the file dialogs as they open: the log set to convert, then the
// SEG-Y output with return time ticked; any message box is noted and closed.
struct DialogAnswers {
    QString logSet, output;
    QStringList boxes;
    int dialogs = 0;
    QWidget* answered = nullptr;   // the dialog whose answer is on its way
};

void answerDialogs(QTimer& timer, DialogAnswers& answers)
{
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&answers] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == answers.answered)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            answers.boxes << box->text();
            box->reject();
        } else if (auto* segy = qobject_cast<VQFtoSEGYFileDialog*>(modal)) {
            segy->m_sampleIntervalCheckBox->setChecked(true);
            segy->selectFile(answers.output);
            ++answers.dialogs;
            answers.answered = segy;
            QMetaObject::invokeMethod(segy, "accept", Qt::QueuedConnection);
        } else if (auto* open = qobject_cast<QFileDialog*>(modal)) {
            open->selectFile(answers.logSet);
            ++answers.dialogs;
            answers.answered = open;
            QMetaObject::invokeMethod(open, "accept", Qt::QueuedConnection);
        }
    });
    timer.start();
}

QJsonObject readSegy(const QString& path)
{
    QProcess python;
    python.start("python3", {QStringLiteral(HALVORN_SEGY_READER), path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

// Each ping's samples as the head sent them reach the trace, from its first
// sample on: a level of 10 everywhere but the reflector's 250.
TEST_F(ProfilerSegyFromWindow, ARecordingOfTheSimulatedHeadIsExportedThroughTheConversionDialogs)
{
    const QString logSet = recordLogSet();
    ASSERT_FALSE(logSet.isEmpty());

    LoggerControls controls(logger);
    auto* convert = controls.findChild<QAction*>(QStringLiteral("actionConvert_VQF_SEG_Y"));
    ASSERT_NE(convert, nullptr);
    // The desktop's file browser is not started here: the folder asked for is kept.
    QList<QUrl> opened;
    QList<QThread*> openedOn;
    controls.setFolderOpener([&](const QUrl& url) {
        opened << url;
        openedOn << QThread::currentThread();
    });
    DialogAnswers answers;
    answers.logSet = logSet;
    QDir(folder.path()).mkdir("exports");
    answers.output = folder.filePath("exports/export.sgy");
    QTimer timer;
    answerDialogs(timer, answers);
    convert->trigger();
    ASSERT_TRUE(arrives([&] { return notifications.texts.contains("Complete") || !answers.boxes.isEmpty(); }))
        << notifications.texts.join(" | ").toStdString();
    ASSERT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join(" | ").toStdString();
    EXPECT_EQ(answers.dialogs, 2);

    // Once the export has ended its folder is shown, by the GUI thread: the
    // folder alone, as a local file URL, not the file in it.
    ASSERT_TRUE(arrives([&] { return !opened.isEmpty(); }));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.front().isLocalFile()) << opened.front().toString().toStdString();
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(folder.path() + "/exports"));
    EXPECT_EQ(openedOn.front(), qApp->thread());

    const QJsonObject file = readSegy(answers.output);
    const QJsonObject binary = file["binary"].toObject();
    EXPECT_EQ(binary["samples"].toInt(), int(kSamples));
    // The head's sampling interval, in units of 640 ns, doubled as return time.
    EXPECT_EQ(binary["sample_interval"].toInt(), int(head->parameters().adInterval * 0.64 * 2 + 0.5));
    const QJsonArray traces = file["traces"].toArray();
    QStringList peaks;
    for (const auto& trace : traces) {
        const QJsonArray data = trace.toObject()["data"].toArray();
        int at = 0;
        for (int k = 1; k < data.size(); ++k)
            if (data[k].toInt() > data[at].toInt())
                at = k;
        peaks << QString::number(at);
    }
    ASSERT_EQ(traces.size(), kPings) << "reflectors at " << peaks.join(' ').toStdString() << "; live " << livePeaks.join(' ').toStdString();
    for (int t = 0; t < kPings; ++t) {
        SCOPED_TRACE(t);
        const QJsonObject trace = traces[t].toObject();
        EXPECT_EQ(trace["sequence_in_line"].toInt(), t);
        const QJsonArray data = trace["data"].toArray();
        ASSERT_EQ(data.size(), int(kSamples));
        std::vector<int> values;
        for (const auto& v : data)
            values.push_back(v.toInt());
        const auto peak = std::max_element(values.begin(), values.end());
        EXPECT_EQ(std::size_t(peak - values.begin()), reflectorOf(t)) << "each trace keeps its own ping's reflector";
        EXPECT_EQ(std::count(values.begin(), values.end(), *peak), 1);
        const int background = values[reflectorOf(t) == 0 ? 1 : 0];
        EXPECT_LT(background, *peak);
        for (std::size_t k = 0; k < values.size(); ++k)
            EXPECT_EQ(values[k], k == reflectorOf(t) ? *peak : background) << "sample " << k;
    }
}
