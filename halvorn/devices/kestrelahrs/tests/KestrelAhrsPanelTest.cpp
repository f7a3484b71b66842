// The unit's settings panel under Xvfb. Over the real back end with the
// simulator on a pseudo-terminal: the unit's replies bring "Online", node 45
// and its version; a period of 200 typed and applied reaches the unit only
// once "Make Changes?" is answered Yes; Find Device reaches the unit at 9600
// baud and the line is then set back to its rate; the unit Find Device restarts
// is heard again at its high rate, and after Reboot at its low rate; in
// pass-through only its attitude comes, until a power cycle. On its own: the period entries,
// the run-time texts, the .UserBBCfg file, the tabs, a change of units, the version
// text's rule, the ports the controller flags and the diagnostic-record line.
// The back end's headers first: one of its classes has a member Qt's keywords would rename.
#include "gui/tests/ClientFixture.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/base/tests/SerialSensorBackEnd.h"
#include "framework/controller/DeviceController.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"
#include "devices/kestrelahrs/panel/DeviceKestrelAHRSProps.h"
#include "widgets/ColourButton.h"

#include "application/testsupport/FileSizeLimit.h"
#include "application/testsupport/TypeInto.h"
#include "application/threading/DiskWork.h"
#include "application/units/AppUnits.h"

#include "KestrelSim.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 10;

template <typename Condition>
bool processUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

QString artefact(const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/kestrelahrs"));
    return QStringLiteral(HALVORN_TEST_ARTEFACTS "/kestrelahrs/") + name;
}

std::shared_ptr<DeviceKestrelAHRS> makeUnit()
{
    auto unit = std::make_shared<DeviceKestrelAHRS>(DeviceCatalogue().findType(TypeKestrelAhrs));
    unit->getStatus().onSetEnabled(true);
    return unit;
}

// Answers the next modal box that opens: its title is kept and the button of `answer` clicked.
void answerNextBox(QMessageBox::StandardButton answer, QString* title, std::function<void()> before = {})
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, title, before] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        *title = box->windowTitle();
        if (before)
            before();
        QTest::mouseClick(box->button(answer), Qt::LeftButton);
    });
    poll->start(10);
}

class KestrelAhrsPanelPath : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        unit.setProgramSide(line.slavePath());
        portName = devicestest::offerSerialSensorPort(kLinePort);
        model = makeUnit();
        // The settle steps of Find Device and pass-through are run by the test, once the line has the rate.
        model->setStepScheduler([this](int ms, std::function<void()> step) {
            stepDelays.push_back(ms);
            steps.push_back(std::move(step));
        });
        // Each alive status before the first block has come asks again, and
        // each answer refills the panel's fields.
        QObject::connect(model.get(), &DeviceKestrelAHRS::queryUserCfg, [this](uchar) { ++blockQueries; });
        QObject::connect(model.get(), &DeviceKestrelAHRS::processKestrelAHRSUserConfig, [this] { ++blockReplies; });
        node = std::make_shared<DeviceKestrelAHRSNode>(model, 255);
        addNode(255, node);
        model->onPortsUpdated({QString::fromStdString(portName)});
        ASSERT_TRUE(processUntil([&] { return node->nodeID() == 45; }));
    }
    void TearDown() override
    {
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }
    // The unit's back end takes a rate change on its worker's turn; the fixture runs no worker,
    // so the test takes the turns itself.
    void workerTurn()
    {
        if (const console::DevicePtr backEnd = console::DeviceController::instance().nodeTable().at(45))
            backEnd->process();
    }
    // Every request made so far has reached the back end (the node runs on the console thread), and
    // the last rate asked for has reached the line.
    bool lineAt(int rate)
    {
        onConsole([] {});
        return processUntil([&] {
            workerTurn();
            return unit.lineBaud() == rate;
        });
    }
    // Runs the model's next settle step.
    void nextStep()
    {
        ASSERT_FALSE(steps.empty());
        const std::function<void()> step = std::move(steps.front());
        steps.erase(steps.begin());
        step();
    }
    // Counts the altitude records that reach the model stamped after the unit's last restart
    // (the unit stamps them with its time of day; a day later counts as earlier).
    void countRecordsAfterRestart()
    {
        QObject::connect(model.get(), &DeviceKestrelAHRS::processAltimeterRec, [this](VQF::AltimeterDataRecord r) {
            const std::uint32_t mark = unit.restartedAtMs();
            const std::uint32_t since = (r.timeOfDayMs + 86400000u - mark) % 86400000u;
            if (unit.restarts() > 0 && since < 43200000u)
                ++recordsAfterRestart;
        });
    }
    // Waits for the unit to stream with Find Device enabled again.
    void waitForStreaming(DeviceKestrelAHRSProps& panel)
    {
        ASSERT_TRUE(processUntil([&] {
            return panel.lineEdit_FirmwareVersionKestrelAHRS->text() == "S3" && panel.toolButton_FindDevice->isEnabled();
        }));
    }
    std::vector<kestrelsim::Command> taken(std::uint8_t type) const
    {
        std::vector<kestrelsim::Command> out;
        for (const auto& c : unit.commands())
            if (c.type == type)
                out.push_back(c);
        return out;
    }

    devicestest::ScopedRunMode engineering{app::RunMode::engineering, true};
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    kestrelsim::KestrelSim unit{line.masterFd()};
    std::shared_ptr<DeviceKestrelAHRS> model;
    std::shared_ptr<DeviceKestrelAHRSNode> node;
    std::string portName;
    int recordsAfterRestart = 0;
    int blockQueries = 0;
    int blockReplies = 0;
    std::vector<std::function<void()>> steps;
    std::vector<int> stepDelays;
};

TEST_F(KestrelAhrsPanelPath, OnlineThenAnAppliedPeriodAfterConfirmationAndFindAt9600)
{
    DeviceKestrelAHRSProps panel(model);
    panel.resize(520, 640);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_TRUE(processUntil([&] {
        return panel.lineEdit_Status->text() == "Online" && panel.lineEdit_DeviceNode->text() == "45" &&
               panel.lineEdit_FirmwareVersionKestrelAHRS->text() == "S3" && panel.groupBox_Configuration->isEnabled();
    }));
    // No later answer refills the field while it is typed into.
    ASSERT_TRUE(processUntil([&] { return blockReplies == blockQueries; }))
        << blockReplies << " answers to " << blockQueries << " block queries";
    EXPECT_EQ(panel.lineEdit_Period->text(), "100");
    EXPECT_FALSE(panel.pushButton_ApplyChanges->isEnabled());

    panel.tabWidget->setCurrentWidget(panel.tabWidget->findChild<QWidget*>(QStringLiteral("tabConfiguration")));
    panel.lineEdit_Period->selectAll();
    ASSERT_TRUE(apptest::typeInto(panel.lineEdit_Period, QStringLiteral("200")));
    ASSERT_TRUE(apptest::pressKey(panel.lineEdit_Period, Qt::Key_Return));
    EXPECT_EQ(panel.workingBlock().ahrsPeriodMs, 200);
    ASSERT_TRUE(panel.pushButton_ApplyChanges->isEnabled());
    EXPECT_EQ(panel.pushButton_ApplyChanges->styleSheet(), "QPushButton{border:2px solid #00ff00;}");
    QString title;
    std::size_t blocksWhileAsked = 99;
    answerNextBox(QMessageBox::Yes, &title, [&] { blocksWhileAsked = taken(4).size(); });
    QTest::mouseClick(panel.pushButton_ApplyChanges, Qt::LeftButton);
    EXPECT_EQ(title, "Make Changes?");
    EXPECT_EQ(blocksWhileAsked, 0u) << "nothing is sent before the question is answered";
    ASSERT_TRUE(processUntil([&] { return !taken(4).empty(); }));
    const auto block = taken(4).front();
    ASSERT_EQ(block.payload.size(), 61u);
    EXPECT_EQ(block.payload[58] | (block.payload[59] << 8), 200);
    ASSERT_TRUE(processUntil([&] { return model->reportedUserConfig().ahrsPeriodMs == 200; }));
    EXPECT_FALSE(panel.pushButton_ApplyChanges->isEnabled()) << "the unit's answer matches the working copy";
    panel.grab().save(artefact(QStringLiteral("panel-configuration.png")));

    // Find Device, enabled again while the unit streams: at 9600 baud, then back at the panel's 115200.
    panel.tabWidget->setCurrentWidget(panel.tabWidget->findChild<QWidget*>(QStringLiteral("tabGeneral")));
    ASSERT_TRUE(processUntil([&] { return panel.toolButton_FindDevice->isEnabled(); }));
    const std::size_t before = taken(20).size();
    std::vector<int> rates;
    QObject::connect(model.get(), &DeviceKestrelAHRS::setBaudRate, [&](int rate) { rates.push_back(rate); });
    QTest::mouseClick(panel.toolButton_FindDevice, Qt::LeftButton);
    EXPECT_EQ(panel.comboBox_BaudRate->currentText(), "115200");
    ASSERT_TRUE(lineAt(9600));
    nextStep();
    ASSERT_TRUE(processUntil([&] { return taken(20).size() > before; }));
    EXPECT_EQ(taken(20).back().baud, 9600);
    // Then the line is asked back to the panel's rate.
    nextStep();
    EXPECT_EQ(rates, (std::vector<int>{115200, 9600, 115200}));
    EXPECT_EQ(stepDelays, (std::vector<int>{200, 200})) << "each step 200 ms after the one before";
    EXPECT_TRUE(lineAt(115200)) << "line at " << unit.lineBaud();
    panel.grab().save(artefact(QStringLiteral("panel-general.png")));
}

// A path typed into the port box moves the unit's device there: a unit on a
// pseudo-terminal that no COM name maps to is heard and takes the model's
// commands, and the listed port's unit gets none after the move.
TEST_F(KestrelAhrsPanelPath, APathTypedIntoThePortBoxMovesTheUnitToThatTerminal)
{
    testsupport::PseudoTerminal unmapped;
    kestrelsim::KestrelSim other{unmapped.masterFd()};
    other.setProgramSide(unmapped.slavePath());
    const QString path = QString::fromStdString(unmapped.slavePath());
    DeviceKestrelAHRSProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    waitForStreaming(panel);
    ASSERT_TRUE(processUntil([&] {
        workerTurn();
        return model->userConfigReceived() && panel.groupBox_Configuration->isEnabled();
    })) << "the listed port's unit has told its block";
    QComboBox* box = panel.comboBox_Port;
    ASSERT_TRUE(box->isEditable()) << "the box takes a typed path";
    ASSERT_EQ(box->currentText(), QString::fromStdString(portName));

    // Text that is no path is refused; a path confirmed with Return is chosen.
    EXPECT_EQ(box->lineEdit()->text(), QString::fromStdString(portName));
    ASSERT_TRUE(apptest::typePortPath(box, path));
    EXPECT_EQ(model->port(), unmapped.slavePath());
    // The block the listed port's unit reported is not the typed path's
    // unit's: none is offered until that unit, asked, has told its own.
    EXPECT_FALSE(panel.groupBox_Configuration->isEnabled()) << "the other unit's block offered";
    EXPECT_FALSE(panel.pushButton_ApplyChanges->isEnabled());
    ASSERT_TRUE(processUntil([&] {
        workerTurn();
        const auto commands = other.commands();
        return std::any_of(commands.begin(), commands.end(),
                           [](const kestrelsim::Command& c) { return c.type == 19 && c.node == 45; });
    })) << "the typed path's unit is asked for its block";
    ASSERT_TRUE(processUntil([&] {
        workerTurn();
        return panel.groupBox_Configuration->isEnabled();
    })) << "its block is offered once it has come";

    // The back end's worker reopens the device on the typed path at the model's rate.
    ASSERT_TRUE(processUntil([&] {
        workerTurn();
        return other.lineBaud() == model->baudRate();
    })) << "line at " << other.lineBaud();
    KESTRELAHRSUserCfg edited = model->reportedUserConfig();
    edited.ahrsPeriodMs = 300;
    model->onKestrelAHRSCfgUpdated(edited);
    ASSERT_TRUE(processUntil([&] {
        const auto commands = other.commands();
        return std::any_of(commands.begin(), commands.end(), [](const kestrelsim::Command& c) {
            return c.type == 4 && c.node == 45 && c.payload.size() == 61u &&
                   (c.payload[58] | (c.payload[59] << 8)) == 300;
        });
    }));
    // The typed path's unit answers with its block, which the model adopts.
    ASSERT_TRUE(processUntil([&] { return model->reportedUserConfig().ahrsPeriodMs == 300; }));
    for (const kestrelsim::Command& c : unit.commands())
        EXPECT_FALSE(c.type == 4 && c.payload.size() == 61u && (c.payload[58] | (c.payload[59] << 8)) == 300)
            << "the listed port's unit got the block sent after the move";

    // A refreshed port list keeps the typed path chosen.
    model->onPortsUpdated({QString::fromStdString(portName), QStringLiteral("COM3")});
    QApplication::processEvents();
    EXPECT_EQ(box->currentText(), path);
    EXPECT_EQ(model->port(), unmapped.slavePath());
}

TEST(KestrelAhrsPanel, PeriodEntriesRunTimesAndTabs)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    auto unit = makeUnit();
    DeviceKestrelAHRSProps panel(unit);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_EQ(panel.tabWidget->count(), 6);
    EXPECT_EQ(panel.tabWidget->tabText(5), "Engineering");
    // The Display tab's four groups sit, top to bottom, in its "Display Options" group.
    auto* options = panel.findChild<QGroupBox*>(QStringLiteral("groupBox_DisplayOptions"));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->title(), "Display Options");
    int previous = -1;
    for (const char* name : {"groupBox_AltitudeOutputs", "groupBox_FrequencySelection", "groupBox_Vertical_Range",
                             "groupBox_Toolbar_Options"}) {
        auto* group = panel.findChild<QGroupBox*>(QString::fromLatin1(name));
        ASSERT_NE(group, nullptr) << name;
        EXPECT_EQ(group->parentWidget(), options) << name;
        ASSERT_NE(options->layout(), nullptr);
        EXPECT_GT(options->layout()->indexOf(group), previous) << name;
        previous = options->layout()->indexOf(group);
    }
    panel.tabWidget->setCurrentIndex(1);
    panel.groupBox_Configuration->setEnabled(true);   // as when the unit has reported itself
    struct Case {
        const char* text;
        int period;         // the working copy's afterwards
        const char* shown;  // the field afterwards
    } cases[] = {{"50", 100, "100"},   {"10001", 100, "100"}, {"0", 0, "0"},        {"", 0, ""},
                 {"250", 250, "250"}, {"2x", 250, "2x"},      {"40000", 250, "250"}, {"10000", 10000, "10000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        panel.lineEdit_Period->selectAll();
        QTest::keyClick(panel.lineEdit_Period, Qt::Key_Backspace);
        if (*c.text) {
            ASSERT_TRUE(apptest::typeInto(panel.lineEdit_Period, QString::fromLatin1(c.text)));
        }
        ASSERT_TRUE(apptest::pressKey(panel.lineEdit_Period, Qt::Key_Return));
        EXPECT_EQ(panel.workingBlock().ahrsPeriodMs, c.period);
        EXPECT_EQ(panel.lineEdit_Period->text(), c.shown);
    }
    EXPECT_EQ(DeviceKestrelAHRSProps::runTimeText(90000), "90000s (1d1h)");
    EXPECT_EQ(DeviceKestrelAHRSProps::runTimeText(1000000), "1000000s (1w4d)");
    EXPECT_EQ(DeviceKestrelAHRSProps::runTimeText(0), "0s (0d0h)");
}

TEST(KestrelAhrsPanel, VersionTextFollowsTheFpgaVersionAndTheFormatCharacter)
{
    struct Case {
        const char* what;
        bool fpga;
        char format;
        std::uint8_t version;
        const char* shown;
        bool fpgaLast = false;   // the FPGA version after the user block
    } cases[] = {{"FPGA told, '-' format", true, '-', 7, "S7"},
                 {"FPGA told last, '-' format", true, '-', 7, "S7", true},
                 {"FPGA told, another format", true, 'x', 7, ""},
                 {"FPGA told, another format, version 0", true, 'x', 0, ""},
                 {"no FPGA, version 0", false, '-', 0, "S0"},
                 {"no FPGA, another version", false, '-', 7, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto unit = makeUnit();
        unit->getStatus().onSetAlive(true);
        DeviceKestrelAHRSProps panel(unit);
        gui::kestrel::VersionMsg version;
        version.bytes[5] = 1;
        version.bytes[8] = c.version;
        version.bytes[9] = static_cast<std::uint8_t>(c.format);
        version.bytes[18] = 45;
        unit->onProcessKestrelAHRSVersionMsg(version);
        if (c.fpga && !c.fpgaLast)
            unit->onProcessKestrelAHRSFpgaVersionMsg(gui::kestrel::FpgaVersionMsg {});
        KESTRELAHRSBBUserMsg block;
        unit->onProcessKestrelAHRSBBUserMsg(block);
        if (c.fpga && c.fpgaLast)
            unit->onProcessKestrelAHRSFpgaVersionMsg(gui::kestrel::FpgaVersionMsg {});
        EXPECT_EQ(panel.lineEdit_FirmwareVersionKestrelAHRS->text(), c.shown);
        EXPECT_TRUE(panel.groupBox_Configuration->isEnabled());
    }
}

TEST(KestrelAhrsPanel, PortsTheControllerFlagsAreGreyedAndTheUnitsOwnStaysChoosable)
{
    gui::DeviceController controller;
    const auto entry = [](const char* name, std::uint16_t number, std::uint8_t busy) {
        rdx::CommPortEntry e;
        e.name = name;
        e.portNumber = number;
        e.busy = busy;
        return e;
    };
    auto unit = makeUnit();
    unit->onSetSerialPort("/dev/ttyS5");
    DeviceKestrelAHRSProps panel(unit);
    controller.onUpdateComPortsOnDevices({entry("/dev/ttyS3", 3, 1), entry("/dev/ttyS4", 4, 0), entry("/dev/ttyS5", 5, 1)});
    unit->onPortsUpdated(controller.comPorts());   // as the controller hands them to its devices

    QComboBox* ports = panel.comboBox_Port;
    auto* items = qobject_cast<QStandardItemModel*>(ports->model());
    ASSERT_NE(items, nullptr);
    const auto state = [&](const char* name) {
        const int at = ports->findText(QString::fromLatin1(name));
        EXPECT_GE(at, 0) << name;
        return at < 0 ? std::make_pair(false, false)
                      : std::make_pair(items->item(at)->isEnabled(), items->item(at)->isSelectable());
    };
    EXPECT_EQ(state("/dev/ttyS3"), std::make_pair(false, false)) << "held by another device";
    EXPECT_EQ(state("/dev/ttyS4"), std::make_pair(true, true));
    EXPECT_EQ(state("/dev/ttyS5"), std::make_pair(true, true)) << "the unit's own port";
    EXPECT_EQ(ports->currentText(), "/dev/ttyS5");
    EXPECT_EQ(unit->port(), "/dev/ttyS5") << "filling the list chose nothing";
}

TEST(KestrelAhrsPanel, TheDiagnosticRecordLineIsStampedAndHeldBackWhilePaused)
{
    DeviceKestrelAHRSProps panel(makeUnit());
    panel.plainTextEdit_RawData->clear();
    panel.setKestrelAHRSDiagRecord(nullptr);
    const QStringList lines = panel.plainTextEdit_RawData->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d << Diagnostic Record Reply$"))
                    .match(lines.front())
                    .hasMatch())
        << lines.front().toStdString();
    panel.pauseDisplayCheckBox->setChecked(true);
    panel.setKestrelAHRSDiagRecord(nullptr);
    EXPECT_EQ(panel.plainTextEdit_RawData->toPlainText().split('\n').size(), 1);
}

TEST(KestrelAhrsPanel, WithoutEngineeringModeTheEngineeringTabIsGone)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, false);
    DeviceKestrelAHRSProps panel(makeUnit());
    ASSERT_EQ(panel.tabWidget->count(), 5);
    for (int i = 0; i < panel.tabWidget->count(); ++i)
        EXPECT_NE(panel.tabWidget->tabText(i), "Engineering");
    EXPECT_FALSE(panel.lineEdit_Period->isEnabled());
}

// Loads a file through the disk worker as the Load button does: the error
// the panel told the user in its box ("" when it took the block).
QString loadThroughTheWorker(DeviceKestrelAHRSProps& panel, const QString& path)
{
    QString error = QStringLiteral("<no answer>");
    QString told;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->windowTitle() + ": " + box->text();
            box->close();
        }
    });
    panel.loadUserBlock(path, [&](const QString& e) { error = e; });
    EXPECT_EQ(error, "<no answer>") << "the file is read on the disk worker";
    app::diskwork::finish();
    QApplication::processEvents();   // the box's timer, when no box came
    EXPECT_EQ(told, error.isEmpty() ? QString() : "Config Load Failed: " + error);
    return error;
}

TEST(KestrelAhrsPanel, UserBlockFilesAreTwoHundredFiftyBytesAndBadOnesChangeNothing)
{
    auto unit = makeUnit();
    DeviceKestrelAHRSProps panel(unit);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("unit.UserBBCfg"));
    panel.setFileChooser([&](bool save) { return save ? saved : saved; });
    QTest::mouseClick(panel.toolButton_SaveConfig, Qt::LeftButton);   // disabled until the unit reports
    app::diskwork::finish();
    EXPECT_FALSE(QFile::exists(saved));
    panel.saveUserBlock(saved);
    app::diskwork::finish();   // written on the disk worker
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 250);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[46]), 45);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[58]) | (static_cast<std::uint8_t>(bytes[59]) << 8), 100);
    EXPECT_EQ(bytes.mid(61), QByteArray(189, '\0'));

    const auto write = [&](const char* name, QByteArray content) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return path;
    };
    const KESTRELAHRSUserCfg before = panel.workingBlock();
    EXPECT_EQ(loadThroughTheWorker(panel, write("short.UserBBCfg", bytes.left(249))), "Unexpected file size");
    QByteArray wrongStart = bytes;
    wrongStart[0] = 0;
    EXPECT_EQ(loadThroughTheWorker(panel, write("zero.UserBBCfg", wrongStart)), "Invalid UserBBCfg format");
    EXPECT_EQ(panel.workingBlock(), before) << "a refused file leaves the working copy";

    QByteArray other = bytes;
    other[58] = static_cast<char>(0xF4);   // 500 ms
    other[59] = 0x01;
    EXPECT_EQ(loadThroughTheWorker(panel, write("other.UserBBCfg", other)), "");
    EXPECT_EQ(panel.workingBlock().ahrsPeriodMs, 500);
    EXPECT_TRUE(panel.pushButton_ApplyChanges->isEnabled()) << "a loaded block waits for Apply";
}

// A save that fails part-way (the file may grow no further, as on a full
// disk) leaves the earlier file whole and says so; one that cannot even start
// (its folder is gone) says so too.
TEST(KestrelAhrsPanel, AFailedUserBlockSaveLeavesTheEarlierFileWholeAndSaysSo)
{
    auto unit = makeUnit();
    DeviceKestrelAHRSProps panel(unit);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("unit.UserBBCfg"));
    panel.saveUserBlock(saved);
    app::diskwork::finish();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray earlier = file.readAll();
    file.close();
    ASSERT_EQ(earlier.size(), 250);

    QStringList told;
    const auto answerTheBox = [&] {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told << box->windowTitle() + ": " + box->text();
                box->close();
            }
        });
    };
    QByteArray changed = earlier;
    changed[58] = static_cast<char>(0xF4);   // 500 ms, so a whole new file would differ
    changed[59] = 0x01;
    ASSERT_EQ(loadThroughTheWorker(panel, [&] {
        const QString path = dir.filePath(QStringLiteral("changed.UserBBCfg"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(changed);
        return path;
    }()), "");
    {
        apptest::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.applied());
        answerTheBox();
        panel.saveUserBlock(saved);
        app::diskwork::finish();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier) << "the earlier file is whole";
    file.close();

    const QString gone = dir.filePath(QStringLiteral("gone/unit.UserBBCfg"));
    answerTheBox();
    panel.saveUserBlock(gone);
    app::diskwork::finish();
    EXPECT_EQ(told, (QStringList{"Config Save Failed: The configuration could not be written to " + saved,
                                 "Config Save Failed: The configuration could not be written to " + gone}));
    EXPECT_FALSE(QFile::exists(gone));
}

TEST(KestrelAhrsPanel, UnitsSwitchedTwiceKeepValuesAndLabelsTogether)
{
    auto unit = makeUnit();
    DeviceKestrelAHRSProps panel(unit);
    VQF::AltimeterDataRecord r;
    r.channel = 'A';
    r.valid = 1;
    r.rangeM = 10.0;
    r.altitudeM = 10.0;
    unit->onProcessAltimeterRecord(r);
    EXPECT_EQ(panel.label_RangeA->text(), "Range 200kHz (m)");
    EXPECT_DOUBLE_EQ(panel.doubleSpinBox_AltitudeA->value(), 10.0);
    AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_EQ(panel.label_RangeA->text(), "Range 200kHz (ft)");
    EXPECT_NEAR(panel.doubleSpinBox_AltitudeA->value(), 32.81, 0.005);
    AppUnits::instance()->onSetUnitSystem(units::metric);
    EXPECT_EQ(panel.label_RangeA->text(), "Range 200kHz (m)");
    EXPECT_DOUBLE_EQ(panel.doubleSpinBox_AltitudeA->value(), 10.0);
    r.channel = 'B';
    r.valid = 0;
    unit->onProcessAltimeterRecord(r);
    EXPECT_DOUBLE_EQ(panel.doubleSpinBox_AltitudeB->value(), 0.0) << "an invalid reading shows 0";
    EXPECT_DOUBLE_EQ(panel.doubleSpinBox_AltitudeA->value(), 10.0);
}

TEST_F(KestrelAhrsPanelPath, FindDeviceRestartsTheUnitAtItsHighRateAndTheLineFollowsIt)
{
    DeviceKestrelAHRSProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.tabWidget->setCurrentWidget(panel.tabWidget->findChild<QWidget*>(QStringLiteral("tabGeneral")));
    waitForStreaming(panel);
    countRecordsAfterRestart();
    QTest::mouseClick(panel.toolButton_FindDevice, Qt::LeftButton);
    ASSERT_TRUE(lineAt(9600));
    nextStep();
    // Heard at 9600, the unit restarts at its main port's high rate (115200 in its block).
    ASSERT_TRUE(processUntil([&] { return !taken(20).empty() && unit.restarts() == 1; }));
    EXPECT_EQ(taken(20).back().baud, 9600);
    EXPECT_EQ(unit.unitBaud(), 115200);
    EXPECT_FALSE(unit.passthrough());
    // The program's side follows to 115200, and the unit's readings after its restart reach the panel.
    nextStep();
    ASSERT_TRUE(lineAt(115200));
    ASSERT_TRUE(processUntil([&] {
        workerTurn();
        return unit.lineBaud() == 115200 && recordsAfterRestart >= 2;
    })) << "line at " << unit.lineBaud() << ", records after the restart " << recordsAfterRestart;
    EXPECT_EQ(panel.comboBox_BaudRate->currentText(), "115200");
    EXPECT_EQ(panel.lineEdit_Status->text(), "Online");
    EXPECT_EQ(model->baudRate(), 115200);

    // Reboot to Operating Mode: heard at 115200, the unit restarts at its main port's low rate, 9600,
    // where the panel sets the line back.
    recordsAfterRestart = 0;
    // While the unit streams, its alive status shows the button and each
    // reading hides it again: the click goes in right after a status has
    // shown it, as a user's would, rather than at a moment polling happens on.
    bool rebootClicked = false;
    const QMetaObject::Connection onStatus =
        QObject::connect(model.get(), &DeviceKestrelAHRS::kestrelahrsStatusChanged, &panel, [&] {
            if (rebootClicked || !panel.toolButton_RebootDevice->isVisible())
                return;
            rebootClicked = true;
            QTest::mouseClick(panel.toolButton_RebootDevice, Qt::LeftButton);
        });
    ASSERT_TRUE(processUntil([&] { return rebootClicked; }));
    QObject::disconnect(onStatus);
    EXPECT_EQ(panel.comboBox_BaudRate->currentText(), "9600");
    // The reboot leaves before the new rate: the worker's turn that sets it comes once the unit
    // has it. (The simulator reads the program's rate when it reads the bytes, so it cannot
    // tell bytes written before a change from bytes written after it.)
    ASSERT_TRUE(processUntil([&] { return !taken(6).empty(); }));
    ASSERT_TRUE(lineAt(9600));
    ASSERT_TRUE(processUntil([&] {
        workerTurn();
        return unit.restarts() == 2 && recordsAfterRestart >= 2;
    })) << "line at " << unit.lineBaud() << ", records after the restart " << recordsAfterRestart;
    EXPECT_EQ(taken(6).back().baud, 115200);
    EXPECT_EQ(unit.unitBaud(), 9600);
}

TEST_F(KestrelAhrsPanelPath, PassthroughHandsOverTheAttitudeAtItsRateUntilAPowerCycle)
{
    DeviceKestrelAHRSProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    waitForStreaming(panel);
    panel.tabWidget->setCurrentWidget(panel.tabWidget->findChild<QWidget*>(QStringLiteral("tabConfiguration")));
    ASSERT_TRUE(processUntil([&] { return panel.toolButton_Passthrough->isVisible(); }));

    // Declined: nothing is sent.
    QString title;
    answerNextBox(QMessageBox::No, &title);
    QTest::mouseClick(panel.toolButton_Passthrough, Qt::LeftButton);
    EXPECT_EQ(title, "Confirmation");
    EXPECT_EQ(panel.comboBox_BaudRate->currentText(), "9600");
    EXPECT_TRUE(steps.empty()) << "no pass-through under way";

    answerNextBox(QMessageBox::Yes, &title);
    QTest::mouseClick(panel.toolButton_Passthrough, Qt::LeftButton);
    EXPECT_EQ(panel.comboBox_BaudRate->currentText(), "115200");
    EXPECT_FALSE(panel.toolButton_RebootDevice->isHidden());
    ASSERT_TRUE(lineAt(9600));
    nextStep();
    ASSERT_TRUE(processUntil([&] { return unit.passthrough(); }));
    nextStep();
    ASSERT_TRUE(lineAt(115200)) << "line at " << unit.lineBaud();
    ASSERT_EQ(taken(21).size(), 1u) << "only the confirmed pass-through is sent";
    EXPECT_EQ(taken(21).front().baud, 9600);
    EXPECT_EQ(unit.unitBaud(), 115200);
    // Only the attitude goes through: at the program's rate now, without altitudes.
    const int altitudes = unit.altitudeLines();
    const int attitudes = unit.attitudeLines();
    ASSERT_TRUE(processUntil([&] { return unit.attitudeLines() >= attitudes + 3; }));
    EXPECT_EQ(unit.altitudeLines(), altitudes);

    // Nothing the program sends ends it: only a power cycle. The unit is back at 9600 in operating mode,
    // and is heard again once the user sets the panel's rate to 9600.
    panel.tabWidget->setCurrentWidget(panel.tabWidget->findChild<QWidget*>(QStringLiteral("tabGeneral")));
    countRecordsAfterRestart();
    unit.powerCycle();
    ASSERT_TRUE(processUntil([&] { return unit.restarts() == 1; }));
    EXPECT_FALSE(unit.passthrough());
    EXPECT_EQ(unit.unitBaud(), 9600);
    panel.comboBox_BaudRate->setCurrentIndex(panel.comboBox_BaudRate->findText(QStringLiteral("9600")));
    ASSERT_TRUE(lineAt(9600));
    ASSERT_TRUE(processUntil([&] {
        workerTurn();
        return recordsAfterRestart >= 2;
    })) << "records after the restart " << recordsAfterRestart;
    EXPECT_GT(unit.altitudeLines(), altitudes) << "altitudes again in operating mode";
    EXPECT_EQ(model->baudRate(), 9600);
}

// The Display tab of a live unit's panel: each frequency's colour is a
// swatch of its button's own size beside its choice, which a click on any
// part of it opens the colour dialog from.
TEST_F(KestrelAhrsPanelPath, TheFrequencyColoursAreSwatchesOfTheirOwnSizeThatAClickAnywhereOpens)
{
    DeviceKestrelAHRSProps panel(model);
    panel.resize(520, 640);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_TRUE(processUntil([&] { return panel.lineEdit_Status->text() == "Online"; }));
    QTabBar* tabs = panel.tabWidget->tabBar();
    const int display = panel.tabWidget->indexOf(panel.tabWidget->findChild<QWidget*>(QStringLiteral("tabDisplay")));
    ASSERT_GE(display, 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(display).center());
    ASSERT_EQ(panel.tabWidget->currentIndex(), display);
    QApplication::processEvents();
    const QImage shown = panel.grab().toImage();
    shown.save(artefact(QStringLiteral("panel-display-colours.png")));
    for (widgets::ColourButton* button : {panel.colourButton_200kHz, panel.colourButton_500kHz}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_GE(button->width(), 101);
        EXPECT_GE(button->height(), 23);
        // The swatch shows its colour where the user looks for it, a quarter from its right end.
        const QPoint spot = button->mapTo(&panel, QPoint(button->width() * 3 / 4, button->height() / 2));
        EXPECT_EQ(shown.pixelColor(spot * shown.devicePixelRatio()), button->colour())
            << shown.pixelColor(spot).name().toStdString() << " at " << spot.x() << ", " << spot.y();
        // A click there opens the colour dialog, cancelled here.
        bool asked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || asked)
                return;
            asked = true;
            dialog->reject();
        });
        poll.start(10);
        const QColor before = button->colour();
        const QPoint global = button->mapToGlobal(QPoint(button->width() * 3 / 4, button->height() / 2));
        QWidget* under = QApplication::widgetAt(global);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(global));
        EXPECT_TRUE(asked) << "the click opened the colour dialog";
        EXPECT_EQ(button->colour(), before);
    }
}

} // namespace
