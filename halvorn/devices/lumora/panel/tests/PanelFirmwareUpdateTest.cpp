// A firmware update as the operator runs it, in a private network namespace:
// the program's firmware folder (the "firmware/folder" setting) holds a
// scrambled ".rqz" image for the simulated sonar, newer than what it runs.
// The sonar's settings panel offers the update; its Update Firmware button
// opens the firmware dialog, whose OK goes through the model, the node and
// the back end to the sonar library, which writes the image into the
// simulated sonar's flash; the dialog then reboots the sonar and reports the
// sonar back. What the flash holds is read back from the simulator.

// The back end's headers first: they use names that Qt's keywords would take.
#include "console/DeviceController.h"
#include "devices/lumora/panel/tests/LivePanelFixture.h"

#include "gui/RunState.h"

#include "devices/lumora/panel/DeviceLumoraProps.h"
#include "framework/firmware/FirmwareFileReader.h"
#include "framework/firmware/FirmwareRegistry.h"
#include "framework/firmware/FirmwareUpdateDialog.h"

#include "sonarsim/DeviceMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace gui;
using devicestest::processUntil;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kFirmwareSonarId = 0x0324;
constexpr std::uint8_t kModelCode = 41;   // a network sonar the program knows as type 64
constexpr int kSonarType = 64;
constexpr std::uint16_t kFileVersion = 0x2105;   // newer than the simulated sonar's 0x2021
constexpr std::uint32_t kMainFlashStart = 0xC00000;
// The test's own key, set before the program or the sonar library reads it.
constexpr const char kFirmwareKey[] = "Firmware key of the panel's update test, not the maker's: 0123456789ABCDEFGHIJKL";
static_assert(sizeof kFirmwareKey == 81, "the firmware key is 80 characters");

std::vector<uint8_t> imagePattern(std::size_t length)
{
    std::vector<uint8_t> bytes(length);
    uint32_t x = 0x2545F491u;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

uint8_t mirrored(uint8_t v)
{
    uint8_t r = 0;
    for (int b = 0; b < 8; ++b)
        if (v & (1u << b))
            r = static_cast<uint8_t>(r | (0x80u >> b));
    return r;
}

// A ".rqz" file as the sonar library reads one: the nine-byte header
// (unused, sonar type code, version high and low, firmware type, four
// unused), then an FPGA bitstream file (a 13-byte preamble, four fields of a
// key byte, a 16-bit big-endian length and that many bytes, a key byte and
// the 32-bit big-endian stream length, then the stream), every byte XORed
// with the key from the file's first byte.
std::vector<uint8_t> rqzFile(const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> file {0x11, kModelCode, kFileVersion >> 8, kFileVersion & 0xFF, 2, 0x22, 0x33, 0x44, 0x55};
    const std::vector<uint8_t> preamble {0x00, 0x09, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x00, 0x00, 0x01};
    file.insert(file.end(), preamble.begin(), preamble.end());
    char key = 'a';
    for (const std::string field : {"main;UserID=0XFFFFFFFF", "7a100tcsg324", "2026/12/19", "06:00:00"}) {
        file.push_back(static_cast<uint8_t>(key++));
        const std::size_t n = field.size() + 1;
        file.push_back(static_cast<uint8_t>(n >> 8));
        file.push_back(static_cast<uint8_t>(n));
        file.insert(file.end(), field.begin(), field.end());
        file.push_back(0);
    }
    file.push_back('e');
    for (int s = 24; s >= 0; s -= 8)
        file.push_back(static_cast<uint8_t>(stream.size() >> s));
    file.insert(file.end(), stream.begin(), stream.end());
    for (std::size_t k = 0; k < file.size(); ++k)
        file[k] ^= static_cast<uint8_t>(kFirmwareKey[k % 80]);
    return file;
}

const std::vector<uint8_t>& firmwareImage()
{
    static const std::vector<uint8_t> image = imagePattern(2500);
    return image;
}

// The program's firmware folder with the image, named before anything asks
// the registry, which scans it once for the whole run.
class FirmwareFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv(kFirmwareKeyVariable, kFirmwareKey, 1);
        ASSERT_TRUE(m_folder.isValid());
        path = m_folder.path() + QStringLiteral("/main.rqz");
        const std::vector<uint8_t> file = rqzFile(firmwareImage());
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        ASSERT_TRUE(out.good());
        out.close();
        QSettings().setValue(QStringLiteral("firmware/folder"), m_folder.path());
        ASSERT_EQ(FirmwareRegistry::instance().folder(), m_folder.path().toStdString());
    }
    QString path;

private:
    QTemporaryDir m_folder;
};

FirmwareFolderEnvironment* const g_firmware =
    static_cast<FirmwareFolderEnvironment*>(::testing::AddGlobalTestEnvironment(new FirmwareFolderEnvironment));

// Answers the modal firmware dialog as the operator does, from its own timer
// while the dialog runs: OK to start, then OK once it reports the end.
class DialogOperator : public QObject {
public:
    explicit DialogOperator(std::chrono::seconds limit) : m_deadline(std::chrono::steady_clock::now() + limit)
    {
        connect(&m_timer, &QTimer::timeout, this, &DialogOperator::look);
        m_timer.start(20);
    }
    QString offered;       // the question the dialog opened with
    QString versions;      // its "to" version
    QString finalMessage;  // what it said when it ended
    bool startPressed = false;
    bool timedOut = false;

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
            if (auto* to = dialog->findChild<QLabel*>(QStringLiteral("label_ToVersion")))
                versions = to->text();
            dialog->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora/firmware-dialog-offer.png"));
            startPressed = true;
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
            return;
        }
        const QString text = message->text();
        const bool ended = text.contains(QLatin1String("completed successfully")) ||
                           text.contains(QLatin1String("failed")) || text.contains(QLatin1String("did not reboot")) ||
                           text.contains(QLatin1String("timed out"));
        if (ended && ok->isEnabled()) {
            finalMessage = text;
            dialog->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora/firmware-dialog-end.png"));
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        }
    }

    QTimer m_timer;
    const std::chrono::steady_clock::time_point m_deadline;
};

class PanelFirmwareUpdate : public lumoratest::LivePanelFixture {
protected:
    PanelFirmwareUpdate() : LivePanelFixture(kFirmwareSonarId, kModelCode, kSonarType) {}
};

TEST_F(PanelFirmwareUpdate, TheUpdateChosenInThePanelIsWrittenIntoTheSonarsFlashAndTheSonarReboots)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora"));
    // Both processors report their firmware, which the back end waits for before it programs.
    simulator.modifySonar(kFirmwareSonarId, [](sonarsim::SimulatedSonar& s) {
        s.statusNodes = {sonarsim::node::Node2, sonarsim::node::Node4};
    });
    const auto model = startLiveSonar();
    ASSERT_NE(model, nullptr);

    // The panel's General tab offers the update of the folder's newer image.
    DeviceLumoraProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.form().tabWidget->setCurrentWidget(panel.form().tabGeneral);
    QPushButton* update = panel.form().pushButton_UpdateFirmware;
    ASSERT_TRUE(processUntil([&] { return update->isVisible(); })) << "the panel offers no update";
    EXPECT_FALSE(update->icon().isNull()) << "the update-needed warning";
    EXPECT_TRUE(model->getStatus().alerts().hasAlert(EDeviceAlertType(11))) << "firmware update needed";
    panel.grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/lumora/firmware-panel-offer.png"));

    const auto flashWrites = sonarsim::ofTypeAndId(sonarsim::type::WriteToFlash, kFirmwareSonarId);
    const auto reboots = sonarsim::ofTypeAndId(sonarsim::type::Reboot, kFirmwareSonarId);
    ASSERT_TRUE(simulator.received(flashWrites).empty());
    ASSERT_TRUE(simulator.received(reboots).empty());

    // The states the dialog follows, as the model's firmware record passes them on.
    std::vector<int> states;
    QObject::connect(&model->deviceFirmware(), &DeviceFirmware::firmwareStatus,
                     [&states](std::string, unsigned, int state) {
                         if (states.empty() || states.back() != state)
                             states.push_back(state);
                     });
    DialogOperator operatorAnswers(120s);
    QTest::mouseClick(update, Qt::LeftButton, {}, update->rect().center());   // returns when the dialog ends

    EXPECT_TRUE(operatorAnswers.startPressed);
    EXPECT_FALSE(operatorAnswers.timedOut) << operatorAnswers.finalMessage.toStdString();
    EXPECT_TRUE(operatorAnswers.offered.startsWith(QLatin1String("Would you like to update the firmware for:")))
        << operatorAnswers.offered.toStdString();
    EXPECT_TRUE(operatorAnswers.versions.contains(QLatin1String("21.05"))) << operatorAnswers.versions.toStdString();
    EXPECT_TRUE(operatorAnswers.finalMessage.startsWith(QLatin1String("The firmware update has completed successfully")))
        << operatorAnswers.finalMessage.toStdString();

    // The flash holds the image from the main region's start, bits mirrored, in acknowledged 1024-byte blocks.
    const std::vector<uint8_t>& image = firmwareImage();
    std::vector<uint8_t> expected(image.size());
    std::transform(image.begin(), image.end(), expected.begin(), mirrored);
    EXPECT_EQ(simulator.readFlash(kFirmwareSonarId, kMainFlashStart, image.size()), expected);
    EXPECT_EQ(simulator.received(flashWrites).size(), 3u);
    // Started, written block by block, complete; once the dialog had the sonar rebooted, back in normal mode.
    EXPECT_EQ(states, (std::vector<int> {0, 1, 2, 4}));
    EXPECT_EQ(simulator.received(reboots).size(), 1u);
}

} // namespace
