// In a private network namespace: the simulated sonar on loopback, the real
// back end with its imaging-sonar device, the GUI client and controller. A
// setting changed in the sonar's settings panel reaches the simulated sonar
// in the ping configuration it receives.

// The back end's headers first: they use names that Qt's keywords would take.
#include "console/DeviceController.h"
#include "console/devices/remv4/RemV4LumoraDevice.h"
#include "devices/lumora/panel/tests/LivePanelFixture.h"

#include "gui/RunState.h"

#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/panel/DeviceLumoraProps.h"

#include "application/units/DoubleSpinBoxUnits.h"
#include "sonarsim/DeviceMessages.h"
#include "sonarsim/PingScript.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "widgets/ColourButton.h"
#include "widgets/IpAddressWidget.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

using namespace gui;
using devicestest::processUntil;
using namespace std::chrono_literals;

namespace {

// The id under which the simulator keeps this sonar's messages and the back end's node table finds
// its device, so both ends are asked about the same sonar.
constexpr std::uint16_t kSonarId = 0x0322;

class PanelToSonar : public lumoratest::LivePanelFixture {
protected:
    PanelToSonar() : LivePanelFixture(kSonarId) {}
};

} // namespace

// The typed speed is followed through two stages: the model must hold it as soon as the edit ends,
// and the ping configuration must carry it later. The configuration counts in tenths, so 1480
// typed in the panel is looked for as 14800.
TEST_F(PanelToSonar, AFixedSpeedOfSoundTypedInThePanelReachesTheSonar)
{
    const auto model = startLiveSonar();
    ASSERT_NE(model, nullptr);
    model->getStatus().setTransmitting(true);

    // Searches every configuration received so far, not just the latest, so a match stays a match
    // when later pings follow.
    const auto reached = [&] {
        const auto configs = simulator.pingConfigs(kSonarId);
        return std::any_of(configs.begin(), configs.end(),
                           [](const sonarsim::PingConfig& p) { return p.speedOfSound10 == 14800; });
    };
    // Both starting points matter: if the model already held 1480, or a configuration with 14800
    // had already come in, the checks after the typing would pass without the panel having done
    // anything.
    ASSERT_NE(model->fixedSos(), 1480.0f);
    ASSERT_FALSE(reached());

    DeviceLumoraProps panel(model);
    QComboBox* mode = panel.form().comboBox_SosMode;
    // Chosen by the entry's data, not its position, so the order of the list may change. The fixed
    // mode must also enable the speed box, or the keys below would go nowhere.
    mode->setCurrentIndex(mode->findData(0));   // "Use Fixed Value"
    ASSERT_TRUE(panel.form().doubleSpinBox_Sos->isEnabled());
    QDoubleSpinBox* sos = panel.form().doubleSpinBox_Sos;
    panel.show();   // typed into as the operator does, in the shown panel
    ASSERT_TRUE(apptest::focusForKeys(sos));
    // Ctrl+A selects the old text so that the digits replace it instead of joining it; Return then
    // ends the edit. The model is read straight afterwards, with no wait.
    QTest::keyClick(sos, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(apptest::typeInto(sos, "1480"));
    QTest::keyClick(sos, Qt::Key_Return);
    EXPECT_FLOAT_EQ(model->fixedSos(), 1480.0f);

    // The model has the value by now, but the configuration still has to pass through the back end
    // and over the network, so it is polled for.
    ASSERT_TRUE(processUntil(reached));
}

TEST_F(PanelToSonar, TheExternalTriggerClickedInThePanelReachesTheSonarsPingMode)
{
    const auto model = startLiveSonar();
    ASSERT_NE(model, nullptr);
    model->getStatus().setTransmitting(true);

    // Makes a condition for one ping mode, judged on the latest configuration alone, since older
    // ones keep the mode they were sent with. The mode is captured by value because the returned
    // lambda outlives the call that made it. With nothing received yet the answer is false.
    const auto pingModeReached = [&](int mode) {
        return [this, mode] {
            const auto configs = simulator.pingConfigs(kSonarId);
            return !configs.empty() && configs.back().pingMode() == mode;
        };
    };
    // Waiting for mode 0 gives a known start: the 2 seen at the end can then come only after the
    // click.
    ASSERT_TRUE(processUntil(pingModeReached(0))) << "the sonar first pings on its own";

    DeviceLumoraProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.form().tabWidget->setCurrentWidget(panel.form().tabSonar);
    QCheckBox* trigger = panel.form().checkBox_externalTTL;
    ASSERT_TRUE(trigger->isVisible());
    // The click goes 8 pixels in from the left edge, where the indicator sits. The centre of a
    // wide check box can lie beyond its label, where Qt does not take the click.
    QTest::mouseClick(trigger, Qt::LeftButton, {}, QPoint(8, trigger->height() / 2));
    ASSERT_EQ(model->pingRunMode(), 2);

    EXPECT_TRUE(processUntil(pingModeReached(2)));
}

TEST_F(PanelToSonar, TheImageFormatChosenForTheDataOutputsReachesTheBackEndsSonar)
{
    // The program's sonar device kind: the one with the data outputs.
    console::DeviceFactories factories = console::DeviceController::instance().factories();
    // The current set is copied, extended and put back before the sonar is started, so that the
    // device made for it is the RemV4LumoraDevice which the cast below asks for.
    console::installRemV4LumoraDevice(factories);
    console::DeviceController::instance().setFactories(std::move(factories));
    const auto model = startLiveSonar();
    ASSERT_NE(model, nullptr);

    // The cast gives null both while the node is absent and if it is of another kind, so the one
    // null test covers both and the wait goes on until the right device is there.
    std::shared_ptr<console::RemV4LumoraDevice> backEnd;
    ASSERT_TRUE(processUntil([&] {
        backEnd = std::dynamic_pointer_cast<console::RemV4LumoraDevice>(
            console::DeviceController::instance().nodeTable().findById(kSonarId));
        return backEnd != nullptr;
    }));
    // The mode must start away from 2, or the final wait would succeed without the choice in the
    // panel.
    ASSERT_NE(backEnd->imageMode(), 2u);

    // The operator has routed an output over UDP: its settings group is shown.
    model->onSetViewUDP(true);
    DeviceLumoraProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.form().tabWidget->setCurrentWidget(panel.form().tabSerialPorts);
    QComboBox* format = panel.form().comboBox_ImgCompressType;
    ASSERT_TRUE(format->isVisible());
    format->setFocus();
    // End moves to the last entry, which the next check pins to index 2. A key press also makes Qt
    // emit the signals of a user's choice, such as activated, which setCurrentIndex does not.
    QTest::keyClick(format, Qt::Key_End);   // "H.264 Compressed"
    ASSERT_EQ(format->currentIndex(), 2);

    EXPECT_TRUE(processUntil([&] { return backEnd->imageMode() == 2u; }));
}

// The sonar the back end finds is a new one: it starts from the tracking
// record's defaults, which its Tracking tab shows and its project node
// holds. Tracking switched on in the tab selects the trained model, which
// the sonar view runs, so the model makes no tracker while the sonar's
// frames keep coming.
TEST_F(PanelToSonar, ANewSonarShowsAndSavesTheTrackingDefaultsAndTracksWhileItsFramesCome)
{
    const auto model = startLiveSonar();
    ASSERT_NE(model, nullptr);
    model->getStatus().setTransmitting(true);

    // A freshly constructed record supplies the expected values, so the test follows the defaults
    // if they change and repeats few of them as literals.
    const tracking::settings::TargetTrackingSettings defaults;
    boost::property_tree::ptree saved;
    model->saveSettings(saved);
    boost::property_tree::ptree expected;
    defaults.save(expected);
    // The node is asked for as an optional first because get_child throws when the path is
    // missing. The comparison then covers the whole subtree, so a single differing entry fails it.
    ASSERT_TRUE(saved.get_child_optional("target_tracking_settings"));
    EXPECT_EQ(saved.get_child("target_tracking_settings"), expected.get_child("target_tracking_settings"));

    DeviceLumoraProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const LumoraPanelForm& ui = panel.form();
    ui.tabWidget->setCurrentWidget(ui.tabTargetTracking);
    // The list holds the four applications the model runs itself.
    EXPECT_EQ(ui.comboBox_TrackingType->count(), 4);
    // With no application chosen the list has no current entry, which Qt reports as -1, and the
    // stack stays on page 0.
    EXPECT_EQ(ui.comboBox_TrackingType->currentIndex(), -1);
    EXPECT_EQ(ui.stackedWidget_TargetTracking->currentIndex(), 0);
    // These widgets are looked up by object name, and findChild returns null when no child of that
    // type has the name; hence the null check before each one is used.
    auto* colour = panel.findChild<widgets::ColourButton*>(QStringLiteral("widget_TargetsColour"));
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->colour(), QColor(Qt::red));
    auto* sensitivity = panel.findChild<QSpinBox*>(QStringLiteral("spinBox_clickAndTrackSensitivity"));
    ASSERT_NE(sensitivity, nullptr);
    EXPECT_EQ(sensitivity->value(), int(defaults.click_and_track_settings.parameters.sensitivity));
    auto* mode = panel.findChild<QComboBox*>(QStringLiteral("comboBox_targetTrackingMode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentText(), QStringLiteral("KCF"));

    auto* enable = panel.findChild<QCheckBox*>(QStringLiteral("checkBox_enableTargetTracking"));
    ASSERT_NE(enable, nullptr);
    ASSERT_TRUE(enable->isVisible());
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(8, enable->height() / 2));
    ASSERT_TRUE(model->targetTrackingEnabled());
    EXPECT_TRUE(enable->isChecked());

    sonarsim::PingScript script;
    script.beamCount = 256;
    script.firstLine = 0;
    script.endLine = 100;
    script.transducerBit = false;
    script.samples = sonarsim::samplepattern::noise(3);
    // The three pings carry the ids 20, 21 and 22. The image count is read before each is sent, so
    // an image that arrives quickly is not missed, and each ping is seen through to the model
    // before the next goes out.
    for (int ping = 0; ping < 3; ++ping) {
        script.pingId = static_cast<std::uint8_t>(20 + ping);
        const int before = model->imageCount();
        simulator.sendPing(kSonarId, script);
        ASSERT_TRUE(processUntil([&] { return model->imageCount() > before; })) << ping;
    }
    // Checked after the three images and not at the click: a tracker made only when a frame comes
    // in would show up here.
    EXPECT_TRUE(model->targetTrackingEnabled());
    EXPECT_FALSE(model->imageFlow().tracking().hasTracker());
}

TEST_F(PanelToSonar, AnAddressTypedInTheGeneralTabReachesTheSonar)
{
    const auto model = startLiveSonar();
    ASSERT_NE(model, nullptr);
    model->getStatus().setTransmitting(true);
    // Waiting for a ping configuration shows that messages are already flowing, so the empty list
    // of address requests below means that none was sent, not that the sonar is still out of
    // reach.
    ASSERT_TRUE(processUntil([&] { return !simulator.pingConfigs(kSonarId).empty(); })) << "the sonar is talking";

    // Keeps just the messages that decode as an address request. Everything in the returned list
    // therefore decodes again, which is why the results below are dereferenced without a test.
    const auto addressRequests = [&] {
        return simulator.received(
            [](const sonarsim::ReceivedMessage& m) { return sonarsim::decodeAltIpAddress(m.bytes).has_value(); });
    };
    ASSERT_TRUE(addressRequests().empty());

    DeviceLumoraProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.form().tabWidget->setCurrentWidget(panel.form().tabGeneral);
    // Opens one address editor, types its octets and confirms them. A failed ASSERT in here leaves
    // this lambda but not the test, which goes on with the next statement.
    const auto enter = [](widgets::IpAddressWidget* editor, const std::array<const char*, 4>& octets) {
        ASSERT_TRUE(editor->isVisible());
        QTest::mouseClick(editor->findChild<QToolButton*>("toolButtonEdit"), Qt::LeftButton);
        for (int i = 0; i < 4; ++i) {
            auto* box = editor->findChild<QSpinBox*>(QStringLiteral("spinBoxIP%1").arg(i + 1));
            // A disabled box keeps the value it has and its octet from the list is not typed; the
            // check of the full address and mask at the end still covers it.
            if (!box->isEnabled())
                continue;
            EXPECT_TRUE(apptest::focusForKeys(box));
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            EXPECT_TRUE(apptest::typeInto(box, QString::fromLatin1(octets[std::size_t(i)])));
        }
        // The button must be enabled before it is clicked, as a disabled one ignores the mouse; on
        // failure the editor's tooltip is printed with the message.
        QToolButton* ok = editor->findChild<QToolButton*>("toolButtonOk");
        ASSERT_TRUE(ok->isEnabled()) << editor->toolTip().toStdString();
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    // Each editor is confirmed on its own, so more than one request may be sent. The wait below
    // therefore accepts any request with the new address, while address and mask are judged
    // together on the latest.
    enter(panel.form().widget_SubnetIP, {"255", "255", "0", "0"});
    enter(panel.form().widget_DeviceIP, {"10", "20", "30", "40"});

    ASSERT_TRUE(processUntil([&] {
        const auto requests = addressRequests();
        return std::any_of(requests.begin(), requests.end(), [](const sonarsim::ReceivedMessage& m) {
            return sonarsim::decodeAltIpAddress(m.bytes)->address == std::array<std::uint8_t, 4> {10, 20, 30, 40};
        });
    }));
    // Fetched again, as the list inside the wait is gone. It cannot be empty here: the wait ended
    // on a request that was found.
    const auto requests = addressRequests();
    const sonarsim::AltIpAddress last = *sonarsim::decodeAltIpAddress(requests.back().bytes);
    EXPECT_EQ(last.address, (std::array<std::uint8_t, 4> {10, 20, 30, 40}));
    EXPECT_EQ(last.mask, (std::array<std::uint8_t, 4> {255, 255, 0, 0}));
}

// The simulated sonar's status, through the back end, the node and the
// model, is what the open panel shows: its address and mask, the computer
// it reports to, its link and link rates, and its state.
TEST_F(PanelToSonar, TheSonarsStatusIsWhatThePanelShows)
{
    // Set before the simulator starts, so that no status goes out without it. The simulator's
    // addresses have the first octet in the highest byte, unlike the panel's widgets below.
    simulator.setStatusOverride(kSonarId, [](sonarsim::SonarStatus& s) {
        // On this computer's one network (loopback), or the sonar may not ping.
        s.ipAddress = 0x7F141E28;    // 127.20.30.40
        s.subnetMask = 0xFFF00000;   // 255.240.0.0
        s.hostAddress = 0x7F000001;  // this computer, on loopback
    });
    simulator.start();
    client->setRunMode(runstate::Standard);

    // The wait hands back the base type, so the device is cast to the sonar model the panel needs;
    // another kind of device would give null and stop the test.
    const DeviceBasePtr device = waitForSonarDevice();
    ASSERT_NE(device, nullptr);
    auto model = std::dynamic_pointer_cast<DeviceLumora>(device);
    ASSERT_NE(model, nullptr);
    DeviceLumoraProps panel(model);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const LumoraPanelForm& ui = panel.form();
    ui.tabWidget->setCurrentWidget(ui.tabGeneral);
    constexpr std::uint32_t kAddress = 127u | 20u << 8 | 30u << 16 | 40u << 24;   // first octet low
    // Once the address has arrived, a status has gone all the way to the panel, so the other
    // fields are read without a wait of their own.
    ASSERT_TRUE(processUntil([&] { return ui.widget_DeviceIP->address() == kAddress; }))
        << ui.widget_DeviceIP->address();
    EXPECT_EQ(ui.widget_SubnetIP->address(), 255u | 240u << 8);
    EXPECT_EQ(ui.lineEdit_SurfaceIPAddress->text(), "127.0.0.1");
    EXPECT_FALSE(ui.label_SurfaceIPAddressWarning->isVisible()) << "it reports to this computer";
    EXPECT_EQ(ui.comboBox_ConnectionPort->itemText(0), "VDSL");
    // The expected rates are worked out from the status the simulator itself holds, then written
    // with one decimal. Either order of upstream and downstream is accepted.
    const sonarsim::LinkRates rates = sonarsim::linkRatesOf(simulator.statusOf(kSonarId));
    const QString up = QString::number(rates.upstream, 'f', 1);
    const QString down = QString::number(rates.downstream, 'f', 1);
    const QString speed = ui.lineEdit_EthernetSpeed->text();
    EXPECT_TRUE(speed == QStringLiteral("%1 / %2 Mbps").arg(up, down) ||
                speed == QStringLiteral("%1 / %2 Mbps").arg(down, up))
        << speed.toStdString();

    // Transmitting is set by hand after at least two statuses have come in, and the panel's text
    // and button are read at once, with no further wait.
    ASSERT_TRUE(processUntil([&] { return model->statusCount() >= 2; }));
    model->getStatus().setTransmitting(true);
    ASSERT_TRUE(model->getStatus().isTransmitting());
    EXPECT_EQ(ui.lineEdit_OperationalStatus->text(), "Online");
    EXPECT_TRUE(ui.pushButton_RebootSonar->isEnabled());
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(HALVORN_TEST_ARTEFACTS "/lumora");
    EXPECT_TRUE(panel.grab().save(HALVORN_TEST_ARTEFACTS "/lumora/panel-general-live-status.png"));
}
