// The bathymetric settings panel over the real back end with bathysim as a
// V7 sensor, under Xvfb with real events: a DQ coefficient typed into its
// field lights Apply, whose "Make Changes?" question answered Yes sends the
// edited block to the sensor. The user-block files through the panel, their
// refusals with their texts, and the texts the panel derives from blocks. A
// data output switched to "UDP" and on in the IO tab sends its lines to a
// display host on the network.
#include "gui/tests/ClientFixture.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/node/DeviceBathyNode.h"
#include "devices/bathy/panel/BathyPanelTexts.h"
#include "devices/bathy/panel/BathyUserConfigFile.h"
#include "devices/bathy/panel/DeviceBathyProps.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"

#include "framework/base/tests/ScopedRunMode.h"
#include "framework/base/tests/SerialSensorBackEnd.h"

#include "BathySim.h"
#include "support/Eventually.h"
#include "support/NetnsPeer.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "application/testsupport/TypeInto.h"
#include "application/threading/DiskWork.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <sstream>

using namespace gui;

namespace {

// Used twice by the fixture, to map this port number to the pseudo terminal and to offer the port
// to the device. Both must take the same number, or the name the device opens does not lead to the
// simulated sensor.
constexpr std::int32_t kLinePort = 12;

// Answers the next modal message box with `button`, noting its title and text.
struct BoxAnswer {
    QString title;
    QString text;
    // Stays false, with title and text empty, until a box has been answered, so the tests assert
    // it before they look at the texts.
    bool answered = false;
};

// A modal box runs its own event loop inside the click that opens it, so nothing after that click
// runs until the box closes. The answer is therefore armed before the click, as a timer that fires
// within the box's loop and looks for it every 10 ms. The timer writes through the reference, so
// `answer` must live until the box has been answered, and the next action must be one that opens a
// box.
void answerNextBox(BoxAnswer& answer, QMessageBox::StandardButton button)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &answer, button] {
        // Without a modal widget, or with one that is no message box, the cast gives null and the
        // timer tries again at its next tick.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.title = box->windowTitle();
        answer.text = box->text();
        answer.answered = true;
        // Stopped before the click, so that one call answers one box and a later box is left to
        // its own call. The timer is deleted later because this code runs inside its own signal,
        // where a direct delete would destroy the running lambda with it.
        timer->stop();
        timer->deleteLater();
        // `button` must be one the box offers, since QMessageBox::button() returns null for the
        // others.
        QTest::mouseClick(box->button(button), Qt::LeftButton);
    });
    timer->start();
}

// Joins the whole path for each test: the simulator sits on the master end of a pseudo terminal,
// the back end opens the slave end as a COM port, the node stands between back end and model, and
// the panel is opened on the model when a test asks for it.
class BathyPanel : public guitest::ClientFixture {
protected:
    // Returns only when the model reports the sensor alive and holds both its V7 user block and
    // its version, so a test may compare the panel with the model at once. A failed wait is fatal
    // and keeps the test body from running.
    void SetUp() override
    {
        ClientFixture::SetUp();
        portName = devicestest::offerSerialSensorPort(kLinePort);
        bathy = std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId));
        node = std::make_shared<DeviceBathyNode>(bathy, kUnboundNode);
        // The simulated sensor starts at node 40, the number the node test expects in the spin box
        // before it types another.
        sensor = std::make_unique<bathysim::BathySim>(line.masterFd(), 40, bathysim::Generation::V7);
        addNode(kUnboundNode, node);
        bathy->onPortsUpdated({QString::fromStdString(portName)});
        bathy->onSetConnectionPort(DeviceBathy::Serial);
        ASSERT_TRUE(arrives([&] { return bathy->getStatus().isAlive(); }));
        sensor->sendDataReply({1020.0, 12.0, 40.0, 30.0});
        ASSERT_TRUE(arrives([&] { return bathy->v7UserBlockReceived() && bathy->versionValid(); }));
    }
    // Also runs after a SetUp that stopped early. The panel goes while its model still exists, and
    // the simulator goes before the terminal whose descriptor it was given.
    void TearDown() override
    {
        // The asks are set on the class, not on one panel, and the tests' lambdas capture locals
        // that are gone by now, so they are cleared before anything else.
        bathy::DeviceBathyProps::setFileAsks({});
        panel.reset();
        sensor.reset();
        // Empty when SetUp ended before the node was made.
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }
    // Runs the event loop before each look at the condition, because what the back end reports
    // reaches the model and the panel as events on this thread; waiting without it would see no
    // change. The condition is called repeatedly, so it must bear that.
    template <typename Condition>
    bool arrives(Condition condition)
    {
        return testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
    // Called after SetUp, so the panel is built on a model that already has the sensor's block.
    // The wait for exposure comes before any real mouse or key event is sent to the window.
    void openPanel()
    {
        panel = std::make_unique<bathy::DeviceBathyProps>(bathy);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    // Searches the whole widget tree by object name. A name that is missing, or that belongs to a
    // widget of another type, gives null.
    template <typename W>
    W* child(const char* name)
    {
        return panel->findChild<W*>(QString::fromLatin1(name));
    }
    // With no waiting time this only tells whether the command has come already. Tests either poll
    // it through arrives() or use it to show that nothing was sent.
    bool sensorGot(std::uint8_t command) const { return sensor->waitForCommand(command, std::chrono::milliseconds(0)); }

    devicestest::ScopedRunMode engineering{app::RunMode::engineering, true};
    // Declared before comPort, which takes its slave path while being constructed; members are
    // built in the order of declaration.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::string portName;
    std::unique_ptr<bathysim::BathySim> sensor;
    std::shared_ptr<DeviceBathy> bathy;
    std::shared_ptr<DeviceBathyNode> node;
    std::unique_ptr<bathy::DeviceBathyProps> panel;
};

// Follows one edit through all its stations: field, panel copy, question, sensor block, and the
// sensor's report back into the model. In the 219-byte block U0 is the double at offset 96 and Y1
// the next one, at 104.
TEST_F(BathyPanel, ATypedCoefficientIsSentWholeAfterItsConfirmation)
{
    openPanel();
    EXPECT_FALSE(panel->editsV3());
    auto* u0 = child<QTextEdit>("textEdit_U0");
    ASSERT_NE(u0, nullptr);
    // The field shows seven significant digits, so the expected text is formatted the same way
    // instead of comparing numbers.
    EXPECT_EQ(u0->toPlainText(), QString::number(bathysim::defaultDqCoefficient(0), 'g', 7));
    EXPECT_EQ(child<QLineEdit>("lineEdit_Status")->text(), "Online");
    EXPECT_EQ(child<QLineEdit>("lineEdit_FirmwareVersionBathy")->text(), "S3 F12[A]");
    EXPECT_EQ(child<QLineEdit>("lineEdit_RunTime")->text(), "200000s (2d7h)");
    auto* apply = child<QPushButton>("pushButton_ApplyChanges");
    EXPECT_FALSE(apply->isEnabled());

    auto* tabs = child<QTabWidget>("tabWidget");
    tabs->setCurrentWidget(child<QWidget>("tabSetup"));
    QTest::mouseClick(u0->viewport(), Qt::LeftButton);
    EXPECT_TRUE(apptest::focusForKeys(u0));
    // Selects the old text, so that the typed digits replace it and are not inserted into it.
    QTest::keyClick(u0, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(apptest::typeInto(u0, "27.125"));
    // The copy follows the typing, before Apply is pressed. 27.125 is 27 + 1/8 and has an exact
    // binary form, so it can be compared for equality here and again in the sent block.
    EXPECT_EQ(panel->editV7Copy().f64(96), 27.125);
    ASSERT_TRUE(apply->isEnabled()) << "the copy differs from the sensor's block";
    // Visits Y1 with a key that changes no text. Its field shows a rounded number, and the check
    // on y1Sent below proves that passing through it does not put the rounded value into the copy.
    QTest::keyClick(child<QTextEdit>("textEdit_Y1"), Qt::Key_End);

    BoxAnswer answer;
    answerNextBox(answer, QMessageBox::Yes);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(answer.title, "Make Changes?");
    EXPECT_TRUE(answer.text.startsWith("Are you sure you want to make these changes to "));

    ASSERT_TRUE(arrives([&] { return sensorGot(bathysim::BathySim::kUserBlockCommand); }));
    const bathysim::Bytes block = sensor->userBlock();
    ASSERT_EQ(block.size(), 219u);
    double u0Sent = 0.0;
    // Copied out byte by byte, since the block is a plain byte array and a double read in place
    // could be misaligned.
    std::memcpy(&u0Sent, block.data() + 96, sizeof u0Sent);
    EXPECT_EQ(u0Sent, 27.125);
    double y1Sent = 0.0;
    std::memcpy(&y1Sent, block.data() + 104, sizeof y1Sent);
    EXPECT_EQ(y1Sent, bathysim::defaultDqCoefficient(1)) << "the other coefficients as the sensor reported them";
    // The sensor's report of its new block becomes the copy; Apply goes out again.
    ASSERT_TRUE(arrives([&] { return bathy->v7UserBlock().f64(96) == 27.125; }));
    EXPECT_FALSE(apply->isEnabled());
}

TEST_F(BathyPanel, DecliningTheQuestionPutsTheSensorsBlockBack)
{
    openPanel();
    auto* u0 = child<QTextEdit>("textEdit_U0");
    QTest::mouseClick(u0->viewport(), Qt::LeftButton);
    EXPECT_TRUE(apptest::focusForKeys(u0));
    QTest::keyClick(u0, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(apptest::typeInto(u0, "1.5"));
    BoxAnswer answer;
    answerNextBox(answer, QMessageBox::No);
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges"), Qt::LeftButton);
    ASSERT_TRUE(answer.answered);
    EXPECT_EQ(panel->editV7Copy(), bathy->v7UserBlock());
    EXPECT_EQ(u0->toPlainText(), QString::number(bathysim::defaultDqCoefficient(0), 'g', 7));
    // A check straight after the click could pass while a command was still on its way, so the
    // console and the event loop each get a turn before its absence is tested.
    onConsole([] {});
    QCoreApplication::processEvents();
    EXPECT_FALSE(sensorGot(bathysim::BathySim::kUserBlockCommand));
}

// A saved file is the 219-byte block as it stands, followed by 31 zero bytes, 250 in all. Loading
// is tested with one file of a wrong size and one of the right size with wrong content.
TEST_F(BathyPanel, UserBlockFilesAreSavedWholeAndRefusedWithTheirReason)
{
    openPanel();
    QTemporaryDir folder;
    const QString saved = folder.filePath("sensor.UserBBCfg");
    // The three functions stand in for the file dialogs, in the order save, load and profile
    // folder. A test fills in the one it needs and leaves the others empty.
    bathy::DeviceBathyProps::setFileAsks({[&](const QString&) { return saved; }, {}, {}});
    QTest::mouseClick(child<QToolButton>("toolButton_SaveConfig"), Qt::LeftButton);
    // The click only hands the job over, so the worker must be finished before the file is opened.
    app::diskwork::finish();   // written on the disk worker
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 250);
    EXPECT_EQ(0, std::memcmp(bytes.constData(), bathy->v7UserBlock().bytes.data(), 219));
    EXPECT_EQ(bytes.mid(219), QByteArray(31, '\0'));

    struct Case {
        const char* what;
        QByteArray content;
        const char* reason;
    };
    // Each file is meant to meet one refusal: the first is a single byte over the 250 expected,
    // the second has the right size but holds nothing except zeros.
    const Case cases[] = {{"251 bytes", QByteArray(251, '\xFF'), "Unexpected file size"},
                          {"no marker", QByteArray(250, '\0'), "Invalid UserBBCfg format"}};
    for (const Case& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.what));
        QFile bad(path);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(c.content);
        bad.close();
        bathy::DeviceBathyProps::setFileAsks({{}, [&](const QString&) { return path; }, {}});
        BoxAnswer answer;
        answerNextBox(answer, QMessageBox::Ok);
        QTest::mouseClick(child<QToolButton>("toolButton_LoadConfig"), Qt::LeftButton);
        app::diskwork::finish();   // read on the disk worker
        // Looked at after the read has finished and not right after the click, because the reason
        // for a refusal is known only once the content is there.
        ASSERT_TRUE(answer.answered) << c.what;
        EXPECT_EQ(answer.title, "Config Load Failed");
        EXPECT_EQ(answer.text, c.reason) << c.what;
        // A refused file must leave the panel's copy as it was.
        EXPECT_EQ(panel->editV7Copy(), bathy->v7UserBlock());
    }
}

TEST_F(BathyPanel, DiagnosticsKeepTwentyLinesUnlessPausedAndTheProfileFolderIsChosen)
{
    openPanel();
    auto* raw = child<QPlainTextEdit>("plainTextEdit_RawData");
    raw->clear();
    for (int i = 0; i < 25; ++i)
        emit bathy->displayDiagnosticsString(QStringLiteral("  line   %1 ").arg(i));
    EXPECT_EQ(raw->blockCount(), 20);
    EXPECT_TRUE(raw->toPlainText().endsWith(" line 24"));
    child<QCheckBox>("pauseDisplayCheckBox")->setChecked(true);
    emit bathy->displayDiagnosticsString(QStringLiteral("dropped"));
    EXPECT_FALSE(raw->toPlainText().contains("dropped"));

    QTemporaryDir folder;
    // The ask receives the current profile folder as its starting point. The folder it returns
    // must land both in the settings and in the field.
    bathy::DeviceBathyProps::setFileAsks({{}, {}, [&](const QString& start) {
                                              EXPECT_EQ(start.toStdString(), bathy->settings().profileFolder);
                                              return folder.path();
                                          }});
    QTest::mouseClick(child<QPushButton>("pushButton_BPBrowser"), Qt::LeftButton);
    EXPECT_EQ(bathy->settings().profileFolder, folder.path().toStdString());
    EXPECT_EQ(child<QLineEdit>("lineEdit_BPBrowser")->text(), folder.path());
}

TEST_F(BathyPanel, ProgrammingProgressShowsBesideEachApplyButton)
{
    openPanel();
    const char* const pairs[][2] = {{"progressBar_ProgramStatus", "label_ProgramStatus"},
                                    {"progressBar_ProgramStatus_2", "label_ProgramStatus_2"},
                                    {"progressBar_ProgramStatus_3", "label_ProgramStatus_3"}};
    // isHidden() looks at the widget's own state, so it also gives the right answer for a pair on
    // a tab that is not in front, where isVisible() would be false in any case.
    for (const auto& pair : pairs)
        EXPECT_TRUE(child<QProgressBar>(pair[0])->isHidden()) << pair[0] << " hidden until programming starts";
    struct Case {
        std::int32_t state;
        std::uint32_t percentage;
        const char* label;   // the text after the status, as it stands
        bool barShown;
        int barValue;
    };
    // The cases run in this order on one panel. A failure hides the bar but leaves its value at
    // 60, whereas a success hides it and sets it back to 0 although the status says 100.
    const Case cases[] = {{1, 10, "Programming...", true, 10}, {9, 30, "Programming...", true, 30},
                          {4, 100, "Rebooting...", true, 100},  {5, 40, "Programming...", true, 40},
                          {3, 60, "Failed!", false, 60},        {2, 100, "Success", false, 0}};
    for (const Case& c : cases) {
        console::FirmwareUpgradeStatus status;
        // In the status message the percentage lies at offset 48 and the state at offset 52.
        status.set<std::uint32_t>(48, c.percentage);
        status.set<std::int32_t>(52, c.state);
        // As the node hands it over: a copy queued to the model's slot.
        bathy->onProcessBatProgStatusMsg(status);
        for (const auto& pair : pairs) {
            const auto* bar = child<QProgressBar>(pair[0]);
            const auto* label = child<QLabel>(pair[1]);
            EXPECT_EQ(!bar->isHidden(), c.barShown) << pair[0] << " state " << c.state;
            EXPECT_EQ(bar->value(), c.barValue) << pair[0] << " state " << c.state;
            EXPECT_FALSE(label->isHidden()) << pair[1];
            EXPECT_EQ(label->text().toStdString(), c.label) << pair[1] << " state " << c.state;
        }
    }

    auto* raw = child<QPlainTextEdit>("plainTextEdit_RawData");
    raw->clear();
    // Without a record the panel still writes the heading of the reply, and nothing after it.
    panel->setBatDiagRecord(nullptr);
    EXPECT_TRUE(raw->toPlainText().endsWith(" << Diagnostic Record Reply"));
}

TEST_F(BathyPanel, ANodeTypedAndAppliedIsProgrammedIntoTheSensorWhichTheModelFollows)
{
    // The device controller's node hears the back end's notice of the move; the
    // controller hands it to the device with the old ID (tested with the controller).
    auto controllerNode = std::make_shared<DeviceControllerNode>(nullptr);
    // The notice carries the device's old ID, so it is compared with the model's present one and a
    // notice for another device is passed over. With the model as context object the connection
    // ends when the model does.
    QObject::connect(controllerNode.get(), &DeviceControllerNode::setV4DeviceNodeChange, bathy.get(),
                     [this](ushort deviceID, rdx::UInt16 newNode) {
                         if (deviceID == bathy->getDeviceID())
                             bathy->onNodeChangeRequest(newNode);
                     });
    addNode(kUnboundNode, controllerNode);
    openPanel();
    child<QTabWidget>("tabWidget")->setCurrentIndex(0);
    auto* spin = child<QSpinBox>("spinBox_DeviceNode");
    auto* apply = child<QPushButton>("pushButton_ApplyChanges_4");
    // The spin box becomes usable with the sensor's node in it, which may take a few events after
    // the panel opens.
    ASSERT_TRUE(arrives([&] { return spin->isEnabled() && spin->value() == 40; }));
    EXPECT_FALSE(apply->isEnabled());

    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(apptest::typeInto(spin, "42"));
    ASSERT_EQ(spin->value(), 42);
    ASSERT_TRUE(apply->isEnabled()) << "a node other than the sensor's";
    BoxAnswer answer;
    answerNextBox(answer, QMessageBox::Yes);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(answer.answered);
    EXPECT_TRUE(answer.text.startsWith("This will program a new node number into the Bathy."));
    // Apply goes out with the confirmation, before the sensor has been seen to take the number.
    EXPECT_FALSE(apply->isEnabled());

    ASSERT_TRUE(arrives([&] { return sensorGot(bathysim::BathySim::kNodeChangeCommand); }));
    EXPECT_EQ(sensor->node(), 42);
    // The sensor moves first and the client follows: the node and the model take the new ID from
    // the back end's notice, and after that a version carrying node 42 must arrive.
    ASSERT_TRUE(arrives([&] { return node->nodeID() == 42 && bathy->getDeviceID() == 42; }));
    ASSERT_TRUE(arrives([&] { return bathy->versionNodeId() == 42; }));
    // TearDown takes out only the fixture's own node, so this one is removed here.
    removeNode(controllerNode);
}

// Runs without panel or sensor. Byte 6 is the mark that loading compares between file and copy,
// and byte 46 holds the board, 40 for the case in the name. The fields at offsets 4, 47 and 59
// must survive the load, while the coefficient at 96 must come from the file.
TEST(BathyUserConfigFile, AV7FileIntoAComBoardCopyKeepsTheCopysIdentity)
{
    BatV7UserCfg working;
    working.bytes[0] = 0xFF;
    working.bytes[6] = 15;
    working.bytes[46] = 40;
    working.set<std::uint32_t>(47, 7001);
    working.set<std::uint32_t>(59, 500);
    working.set<std::uint16_t>(4, 219);
    // The file's block differs from the copy in the three kept fields and in one coefficient, so
    // the result shows for each where it came from.
    BatV7UserCfg other = working;
    other.set<std::uint32_t>(47, 9999);
    other.set<std::uint32_t>(59, 1);
    other.set<std::uint16_t>(4, 200);
    other.set<double>(96, 4.25);
    const QByteArray file = bathy::encodeUserConfigFile(other);
    ASSERT_EQ(file.size(), 250);
    EXPECT_EQ(bathy::loadUserConfigFile(file, working), mechsonar::UserConfigLoad::Replaced);
    EXPECT_EQ(working.f64(96), 4.25);
    EXPECT_EQ(working.u32(47), 7001u);
    EXPECT_EQ(working.u32(59), 500u);
    EXPECT_EQ(working.u16(4), 219u);

    // Another board keeps its copy for a file of its own mark; another mark is taken whole.
    working.bytes[46] = 39;
    // The same file as before, mark 15 against mark 15, is now left alone because the copy's board
    // is no longer 40.
    EXPECT_EQ(bathy::loadUserConfigFile(file, working), mechsonar::UserConfigLoad::Unchanged);
    BatUserCfg older;
    older.bytes[0] = 0xFF;
    older.bytes[6] = 3;
    // Here the marks differ, 15 in the file and 3 in the copy, so the whole block is taken over
    // and the copy ends with mark 15.
    EXPECT_EQ(bathy::loadUserConfigFile(file, older), mechsonar::UserConfigLoad::Replaced);
    EXPECT_EQ(older.bytes[6], 15);
    QByteArray same = bathy::encodeUserConfigFile(older);
    EXPECT_EQ(bathy::loadUserConfigFile(same, older), mechsonar::UserConfigLoad::Unchanged);
    // The file keeps the block's own offsets, so its mark can be changed in place. File and copy
    // now both have mark 2, which would otherwise count as the same mark and change nothing.
    same[6] = 2;
    older.bytes[6] = 2;
    EXPECT_EQ(bathy::loadUserConfigFile(same, older), mechsonar::UserConfigLoad::Replaced) << "marks 2 and 4 always";
}

TEST(BathyPanelTexts, RunTimesBoardsAndFirmware)
{
    // The two largest units are shown and the rest is dropped: 200000 s are 2 days and 27200 s, of
    // which 7 full hours are shown. 1000000 s are 11 full days, hence 1w4d.
    EXPECT_EQ(bathy::runTimeText(200000), "200000s (2d7h)");
    EXPECT_EQ(bathy::runTimeText(1000000), "1000000s (1w4d)");
    // The border between the two forms: exactly seven days, 604800 s, still reads as days and
    // hours, while one hour more already reads as weeks and days.
    EXPECT_EQ(bathy::runTimeText(604800), "604800s (7d0h)");
    EXPECT_EQ(bathy::runTimeText(608400), "608400s (1w0d)");
    EXPECT_EQ(bathy::boardLabel(0x1C6C), "COM");
    EXPECT_EQ(bathy::boardRevision(0x1C6C), "3 / 12");
    EXPECT_EQ(bathy::boardLabel(0x0E21), "SOAP");
    // A word that matches no known board gives dashes.
    EXPECT_EQ(bathy::boardLabel(0x4000), "---");
    // The last number appears in upper-case hex without a leading zero, 0x0A as A, and zero leaves
    // the brackets empty.
    EXPECT_EQ(bathy::v7FirmwareText(3, 12, 0x0A), "S3 F12[A]");
    EXPECT_EQ(bathy::v7FirmwareText(3, 12, 0), "S3 F12[]");
    EXPECT_EQ(bathy::v7FirmwareText(3, 12, 0xB5), "S3 F12[B5]");
}

} // namespace

TEST_F(BathyPanel, ADataOutputChosenAsUdpAndSwitchedOnSendsItsLinesToTheDisplay)
{
    constexpr unsigned kDisplayPort = 52905;   // the output sends from this port to the same port
    // The first address is the one the datagram must come from, the second belongs to the display
    // host, to which the routing below sends.
    testsupport::NetnsPeer display(kDisplayPort, {{"bpo0", "198.18.8.1/24", "bpp0", "198.18.8.2/24"}}, true);
    // Where the network output sends is kept with the model's routing (its first entry).
    bathy::RemV4Routing routing = bathy->outputRouting();
    // inet_addr() gives the address in network byte order; the port beside it is set as an
    // ordinary number.
    routing.entries[0].udpHost = inet_addr("198.18.8.2");
    routing.entries[0].secondUdpPort = kDisplayPort;
    routing.entries[0].outputMode = 0;     // ASCII
    routing.entries[0].outputFormat = 2;   // Duskfin Short
    // The routing was read from the model, changed in one entry and is written back whole, so the
    // other entries keep their values.
    bathy->onSetRemV4Output(routing);

    openPanel();
    child<QTabWidget>("tabWidget")->setCurrentIndex(3);
    auto* port = child<QComboBox>("comboBoxPort1");
    auto* enable = child<QComboBox>("comboBoxEnable1");
    ASSERT_TRUE(port && enable);
    EXPECT_GE(port->findText("UDP"), 0) << "the data outputs are offered the network output";
    EXPECT_LT(child<QComboBox>("comboBoxInputPort1")->findText("UDP"), 0) << "the barometer input is not";
    QTest::keyClick(port, Qt::Key_End);   // the network output is the last port offered
    ASSERT_EQ(port->currentText(), "UDP");
    ASSERT_EQ(enable->currentText(), "Off");
    // The Down key moves the closed box from Off to On. The choice reaches the model's settings at
    // once, with no Apply in between.
    QTest::keyClick(enable, Qt::Key_Down);
    ASSERT_EQ(enable->currentText(), "On");
    EXPECT_EQ(bathy->settings().outputs.entries[0].port, "UDP");
    onConsole([] {});

    std::string line;
    // The output may not be ready for the first reading, so each round sends a fresh one and waits
    // up to 100 ms for a datagram; an empty arrival means none came.
    const bool got = testsupport::eventually([&] {
        // The first number is a pressure in millibars: a standard atmosphere of 1013.25 plus 1016
        // of water, about 10.1 m of sea water at roughly 100 mbar a metre. The last is the
        // altitude of 8 m.
        sensor->sendDataReply({1013.25 + 1016.0, 11.0, 40.0, 8.0});
        QCoreApplication::processEvents();
        const std::string arrival = display.nextReceived(std::chrono::milliseconds(100));
        if (arrival.empty())
            return false;
        std::istringstream words(arrival);   // "recv SOURCE PORT LENGTH HEX"
        std::string recv, source, sourcePort, length, hex;
        words >> recv >> source >> sourcePort >> length >> hex;
        EXPECT_EQ(source, "198.18.8.1");
        // Two hex digits make one character, so 24 becomes the dollar sign that starts the line.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            line += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return true;
    });
    ASSERT_TRUE(got);
    // A Duskfin short line: tag, depth and altitude.
    ASSERT_EQ(line.rfind("$DFS ", 0), 0u) << line;
    // The tag check above has already shown that the line is longer than two characters, so size()
    // - 2 cannot wrap around. The line end is cut off before splitting, or it would stick to the
    // altitude.
    ASSERT_EQ(line.substr(line.size() - 2), "\r\n") << line;
    const QStringList fields = QString::fromStdString(line.substr(0, line.size() - 2)).split(' ');
    ASSERT_EQ(fields.size(), 3) << line;
    EXPECT_NEAR(fields[1].toDouble(), 10.1, 0.4) << "depth";
    EXPECT_EQ(fields[2], "8.000") << "altitude";
}

// A data output's port typed as a path in the IO tab and switched on gets a
// line of every reading at that terminal, which no COM name maps to.
TEST_F(BathyPanel, ADataOutputTypedAsAPathGetsItsLinesAtThatTerminal)
{
    testsupport::PseudoTerminal outputLine;
    const QString path = QString::fromStdString(outputLine.slavePath());
    bathy::RemV4Routing routing = bathy->outputRouting();
    // The second row of the tab, whose widget names end in 2, is entry 1 of the routing and of the
    // settings.
    routing.entries[1].baudRate = 9600;
    routing.entries[1].outputMode = 3;     // CSV
    routing.entries[1].outputFormat = 5;   // UK90 ALT
    bathy->onSetRemV4Output(routing);

    openPanel();
    child<QTabWidget>("tabWidget")->setCurrentIndex(3);
    auto* port = child<QComboBox>("comboBoxPort2");
    auto* enable = child<QComboBox>("comboBoxEnable2");
    ASSERT_TRUE(port && enable);
    ASSERT_TRUE(port->isEditable()) << "the port cell takes a typed path";
    EXPECT_FALSE(child<QComboBox>("comboBoxInputPort1")->isEditable()) << "the barometer input takes listed ports";
    ASSERT_TRUE(apptest::typePortPath(port, path));
    EXPECT_EQ(bathy->settings().outputs.entries[1].port, outputLine.slavePath());
    ASSERT_EQ(enable->currentText(), "Off");
    QTest::keyClick(enable, Qt::Key_Down);
    ASSERT_EQ(enable->currentText(), "On");
    EXPECT_TRUE(bathy->settings().outputs.entries[1].enabled);
    onConsole([] {});

    // The port opens asynchronously: readings are sent until lines arrive on it.
    std::string received;
    // Serial bytes arrive in pieces, so they are collected over all rounds. The search wants a
    // line end in front of the tag and another after it, which rules out a line whose beginning or
    // end is not there yet.
    const bool got = testsupport::eventually([&] {
        // 502.7 mbar of water above the atmosphere is about 5.0 m of depth.
        sensor->sendDataReply({1013.25 + 502.7, 11.0, 40.0, 8.0});
        QCoreApplication::processEvents();
        const std::vector<std::uint8_t> bytes = outputLine.readFromSlave(64, std::chrono::milliseconds(50));
        received.append(bytes.begin(), bytes.end());
        const std::size_t line = received.find("\r\nUKA,");
        return line != std::string::npos && received.find("\r\n", line + 2) != std::string::npos;
    });
    ASSERT_TRUE(got) << received;
    // Steps over the leading line end to the tag itself; otherwise the search for the closing line
    // end would find the leading one and the line would be empty.
    const std::size_t at = received.find("\r\nUKA,") + 2;
    const QStringList fields = QString::fromStdString(received.substr(at, received.find("\r\n", at) - at)).split(',');
    ASSERT_EQ(fields.size(), 3) << received;
    EXPECT_NEAR(fields[1].toDouble(), 5.0, 0.2) << "depth";
    EXPECT_EQ(fields[2], "8.000") << "altitude";

    // A refreshed port list keeps the typed path in the cell.
    bathy->onPortsUpdated({QString::fromStdString(portName), QStringLiteral("COM3")});
    QApplication::processEvents();
    EXPECT_EQ(port->currentText(), path);
    EXPECT_GE(port->findText("UDP"), 0) << "the network output stays offered";
    EXPECT_EQ(bathy->settings().outputs.entries[1].port, outputLine.slavePath());
}

namespace {

// Also false when the text is not in the box or the box has another kind of model. A caller that
// expects a greyed entry should first make sure that the entry is there.
bool offeredEnabled(const QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    const auto* model = qobject_cast<const QStandardItemModel*>(box->model());
    return index >= 0 && model && model->item(index)->isEnabled();
}

} // namespace

TEST_F(BathyPanel, PortsOtherDevicesHoldAreGreyedInThePortBoxAndTheRoutingCells)
{
    // The back end lists the sensor's own port and a port another device holds, both busy.
    DeviceController controller;
    rdx::CommPortEntry own;
    own.name = portName;
    own.busy = 1;
    rdx::CommPortEntry held;
    held.name = "COM3";
    held.busy = 1;
    controller.onUpdateComPortsOnDevices({own, held});
    // This list carries names only; which of them are busy was told to the controller just before.
    bathy->onPortsUpdated({QString::fromStdString(portName), QStringLiteral("COM3")});
    openPanel();

    auto* serial = child<QComboBox>("comboBox_SerPort");
    auto* output = child<QComboBox>("comboBoxPort2");
    auto* input = child<QComboBox>("comboBoxInputPort1");
    ASSERT_TRUE(serial && output && input);
    for (QComboBox* box : {serial, output, input}) {
        ASSERT_GE(box->findText("COM3"), 0) << box->objectName().toStdString();
        EXPECT_FALSE(offeredEnabled(box, "COM3")) << box->objectName().toStdString() << ": another device's port";
    }
    // Marked busy like COM3, but held by this very sensor, so it must not be greyed.
    EXPECT_TRUE(offeredEnabled(serial, QString::fromStdString(portName))) << "the sensor's own port stays choosable";

    // A later port list greys them again.
    bathy->onPortsUpdated({QString::fromStdString(portName), QStringLiteral("COM3"), QStringLiteral("COM4")});
    QApplication::processEvents();
    EXPECT_FALSE(offeredEnabled(serial, "COM3"));
    EXPECT_FALSE(offeredEnabled(output, "COM3"));
    // COM4 was not among the busy entries, so a newly listed port is offered as free while COM3
    // keeps its earlier mark.
    EXPECT_TRUE(offeredEnabled(output, "COM4"));
}
