// A firmware update of the second-generation altimeter as the operator runs
// it: the program's firmware folder (the "firmware/folder" setting) holds an
// MCU image newer than what the simulated unit reports. The panel's
// Update... button opens the firmware dialog; its OK sends the image through
// the model, the node, the back end and the processing to the unit, whose
// progress the dialog and the panel's pages follow; the dialog then has the
// unit reboot and ends when the unit is back. The unit's image is read back
// from the simulator.
#include "gui/tests/ClientFixture.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "devices/altimeter/panel/DeviceAltimeterProps.h"
#include "devices/altimeter/panel/DeviceAltimeterPropsForm.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/firmware/DeviceFirmware.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "framework/firmware/FirmwareUpdateDialog.h"

#include "framework/base/tests/ManualTimers.h"
#include "framework/base/tests/SerialSensorBackEnd.h"

#include "AltimeterSim.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace gui;

namespace {

constexpr std::int32_t kLinePort = 8;
constexpr std::uint32_t kMk2ConnectionKind = 9;
constexpr std::int32_t kMk2DeviceType = 45;

// Intel HEX records of 16 bytes, then the end record.
std::string hexImage(const std::vector<std::uint8_t>& data)
{
    std::string text;
    char field[8];
    for (std::size_t at = 0; at < data.size(); at += 16) {
        const std::size_t n = std::min<std::size_t>(16, data.size() - at);
        unsigned sum = static_cast<unsigned>(n) + ((at >> 8) & 0xFF) + (at & 0xFF);
        std::snprintf(field, sizeof field, ":%02X", static_cast<unsigned>(n));
        text += field;
        std::snprintf(field, sizeof field, "%04X00", static_cast<unsigned>(at));
        text += field;
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(field, sizeof field, "%02X", data[at + i]);
            text += field;
            sum += data[at + i];
        }
        std::snprintf(field, sizeof field, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += field;
    }
    return text + ":00000001FF\n";
}

// The firmware folder with an MCU image of version 9 (the unit runs 8),
// named before anything asks the registry, which scans it once for the run.
class FirmwareFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        std::vector<std::uint8_t> image(1500);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 13 + 5);
        text = hexImage(image);
        std::ofstream out((m_folder.path() + QStringLiteral("/KA_MCU_v09.hex")).toStdString(), std::ios::binary);
        out << text;
        ASSERT_TRUE(out.good());
        out.close();
        QSettings().setValue(QStringLiteral("firmware/folder"), m_folder.path());
        ASSERT_EQ(FirmwareRegistry::instance().folder(), m_folder.path().toStdString());
    }
    std::string text;

private:
    QTemporaryDir m_folder;
};

FirmwareFolderEnvironment* const g_firmware =
    static_cast<FirmwareFolderEnvironment*>(::testing::AddGlobalTestEnvironment(new FirmwareFolderEnvironment));

// Answers the modal dialog as the operator does, from a timer while it runs:
// OK to start, then OK once it reports the end; `duringUpdate` runs at each
// look between the two.
class DialogOperator : public QObject {
public:
    explicit DialogOperator(std::chrono::seconds limit) : m_deadline(std::chrono::steady_clock::now() + limit)
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogOperator::look);
        m_timer.start(20);
    }
    QString offered;
    QString finalMessage;
    std::function<void()> duringUpdate;
    bool startPressed = false;
    bool timedOut = false;
    int highestProgress = 0;

private:
    void look()
    {
        auto* dialog = qobject_cast<FirmwareUpdateDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        auto* message = dialog->findChild<QLabel*>(QStringLiteral("label_Message"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!message || !buttons)
            return;
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        if (std::chrono::steady_clock::now() > m_deadline) {
            timedOut = true;
            finalMessage = message->text();
            dialog->reject();
            return;
        }
        if (!startPressed) {
            offered = message->text();
            startPressed = true;
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            return;
        }
        if (duringUpdate)
            duringUpdate();
        const QString text = message->text();
        const bool ended = text.contains(QLatin1String("completed successfully")) ||
                           text.contains(QLatin1String("failed")) || text.contains(QLatin1String("did not reboot")) ||
                           text.contains(QLatin1String("timed out"));
        if (ended && ok->isEnabled()) {
            finalMessage = text;
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        }
    }

    QTimer m_timer;
    const std::chrono::steady_clock::time_point m_deadline;
};

class AltimeterFirmwareUpdate : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
        altimeter = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
        altimeter->setLabel("Altimeter MKII - Skid");
        altimeter->onSetConnectionPort(portName);
        backEndNode = devicestest::openSerialSensor(kMk2ConnectionKind, portName, altimeter->getDeviceID(),
                                                    kMk2DeviceType);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceAltimeterNode>(altimeter, backEndNode);
    }
    void TearDown() override
    {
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

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    altimetersim::AltimeterSim unit{line.masterFd(), {{0, 12.345}, {1000, 12.345}}};
    std::shared_ptr<DeviceAltimeter> altimeter;
    std::shared_ptr<DeviceAltimeterNode> node;
    std::uint16_t backEndNode = 0;
};

TEST_F(AltimeterFirmwareUpdate, TheImageOfferedInThePanelReachesTheUnitWhichRebootsIntoIt)
{
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived() && altimeter->getStatus().isAlive(); }));

    DeviceAltimeterProps panel(altimeter, nullptr);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QPushButton* update = panel.form().pushButton_UpdateFirmware;
    ASSERT_TRUE(arrives([&] { return update->isVisible() && update->isEnabled(); })) << "the panel offers no update";

    std::vector<int> setupStates;   // the Setup page's label through the update
    QObject::connect(altimeter.get(), &DeviceAltimeter::processAltMk2ProgStatusMsg, &panel,
                     [&](const gui::altimeter::FirmwareUpgradeStatus* s) { setupStates.push_back(s->state); });
    DialogOperator op(std::chrono::seconds(60));
    QTest::mouseClick(update, Qt::LeftButton, {}, update->rect().center());   // runs the dialog until it closes

    EXPECT_FALSE(op.timedOut) << op.finalMessage.toStdString();
    EXPECT_TRUE(op.offered.startsWith(QLatin1String("Would you like to update the firmware for:")))
        << op.offered.toStdString();
    EXPECT_TRUE(op.finalMessage.contains(QLatin1String("completed successfully"))) << op.finalMessage.toStdString();
    const std::vector<std::uint8_t> flashed = unit.flashed(4);
    EXPECT_EQ(std::string(flashed.begin(), flashed.end()), g_firmware->text);
    ASSERT_FALSE(setupStates.empty());
    EXPECT_EQ(setupStates.front(), 1);
    EXPECT_NE(std::find(setupStates.begin(), setupStates.end(), 2), setupStates.end());
    EXPECT_EQ(setupStates.back(), 4);
    EXPECT_FALSE(altimeter->firmwareUpdating());
    EXPECT_FALSE(update->isEnabled()) << "disabled until the next status change or report";
}

// The unit stops asking for lines four lines into the image (its flash
// stuck): the dialog's step watch, on the test's clock, cancels the update,
// and the cancel finds the unit with only those four lines taken.
TEST_F(AltimeterFirmwareUpdate, AUnitStuckMidImageIsCancelledAndIsSentNoMoreOfIt)
{
    addNode(backEndNode, node);
    ASSERT_TRUE(arrives([&] { return altimeter->configReceived() && altimeter->getStatus().isAlive(); }));
    constexpr std::size_t kLinesTaken = 4;
    ASSERT_GT(g_firmware->text.size(), (kLinesTaken + 1) * 256) << "the image must outlast the stall";
    unit.holdFirmwareAt(kLinesTaken * 256);

    DeviceAltimeterProps panel(altimeter, nullptr);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QPushButton* update = panel.form().pushButton_UpdateFirmware;
    ASSERT_TRUE(arrives([&] { return update->isVisible() && update->isEnabled(); })) << "the panel offers no update";

    devicestest::ManualTimers timers;   // the dialog, made from now on, watches its steps on this clock
    DialogOperator op(std::chrono::seconds(60));
    bool stalled = false;
    op.duringUpdate = [&] {
        if (!stalled && unit.holdingFirmware()) {
            stalled = true;
            timers.advance(FirmwareUpdateDialog::kStepTimeoutMs);
        }
    };
    QTest::mouseClick(update, Qt::LeftButton, {}, update->rect().center());   // runs the dialog until it closes

    EXPECT_FALSE(op.timedOut) << op.finalMessage.toStdString();
    ASSERT_TRUE(stalled) << "the unit never held";
    EXPECT_TRUE(op.finalMessage.contains(QLatin1String("timed out")) ||
                op.finalMessage.contains(QLatin1String("failed")))
        << op.finalMessage.toStdString();
    ASSERT_TRUE(unit.waitFor([](const std::string& line) { return line == "HVCMD,FWCANCEL"; },
                             std::chrono::seconds(10)))
        << "the cancel never reached the unit";

    // Lines arrive in the order they were sent: everything before the cancel
    // is what the program sent before it.
    std::vector<std::string> dataOffsets;
    bool ended = false;
    for (const std::string& line : unit.received()) {
        if (line == "HVCMD,FWCANCEL")
            break;
        if (line.rfind("HVFWD,", 0) == 0)
            dataOffsets.push_back(line.substr(6, line.find(',', 6) - 6));
        ended = ended || line == "HVCMD,FWEND";
    }
    EXPECT_EQ(dataOffsets, (std::vector<std::string>{"0", "256", "512", "768"}));
    EXPECT_FALSE(ended);
    EXPECT_FALSE(unit.programming()) << "the unit still takes the image";
    EXPECT_TRUE(unit.flashed(4).empty());
    EXPECT_EQ(unit.firmwareBytesTaken(), 0u) << "the unit kept part of the image";
    EXPECT_FALSE(altimeter->firmwareUpdating());
}

} // namespace
