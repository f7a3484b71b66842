// The panel of a compass on a sonar's auxiliary port, with real sonar models
// as parents: it shows the parent's device ID (and "Sonar Node" for a
// scanning sonar) and the port's baud rate; an imaging sonar parent stops
// pinging for the calibration, is given its settling time on the panel's
// timer before the calibration goes on, and pings again when it is aborted;
// a scanning sonar is not stopped; a removed parent reads "N/A".
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/tests/ManualTimers.h"
#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/compass/panel/DeviceCompassProps.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace gui;

namespace {

constexpr int kImagingSonarType = 41;
constexpr int kScanningSonarType = 8;

// A test makes a parent sonar, hands it to makeCompass and then works the panel as a user would,
// finding widgets by object name and clicking them. Time on the timers passes only through
// timers.advance, so the settling delay is tested without waiting.
class AuxCompassPanel : public ::testing::Test {
protected:
    // An AHRS on the port, so that the panel has its AHRS page.
    void makeCompass(const std::shared_ptr<DeviceBase>& parent, int port)
    {
        compass = std::make_shared<DeviceAuxCompass>(DeviceCatalogue().findType(DeviceAuxCompass::kTypeId), parent);
        compass->setPortIndex(static_cast<std::uint32_t>(port));
        // Sent before the panel is built, since this line is what makes the compass count as an
        // AHRS.
        compass->onProcessAsciiString(QStringLiteral("ahrs_info,Wrenlet,SN9,2.1.0,511"));
        ASSERT_TRUE(compass->ahrsActive());
        VQF::CompassDataRecord measuring;
        measuring.heading = 12.0;
        measuring.statusFlags = 0x20007 | DeviceCompass::FromAhrs;
        compass->onProcessCompassRecord(measuring);
        ASSERT_EQ(compass->getStatus().statusCode(), 0) << "the sensor reports";
        panel = std::make_unique<DeviceCompassProps>(compass);
        panel->show();
        // The clicks below need widgets that are really on screen, so the panel must be exposed
        // first; the wait gives up after 10 seconds.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get(), 10000));
    }
    template <typename T>
    T* child(const char* name)
    {
        // findChild searches the whole widget tree and gives null when no widget has both this
        // type and this name. The failure is recorded here with the name, and null is still
        // returned, so a caller has to check before using it.
        T* found = panel->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name)
    {
        auto* button = child<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        // Qt does not deliver a click to a disabled button and reports no error, so the state is
        // checked first; otherwise the test would fail later, far from the cause.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void toCalibrationMode()
    {
        auto* tabs = child<QTabWidget>("tabWidget");
        // indexOf gives -1 for a page that is not in the tab widget, which the next check turns
        // into a failure.
        const int page = tabs->indexOf(child<QWidget>("tabAHRS"));
        ASSERT_GE(page, 0);
        // Clicking the middle of the tab brings its page to the front; until then the calibration
        // button on it is not visible and click would refuse it.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
        click("pushButton_MagneticCalibration");
        ASSERT_TRUE(compass->configuration().magneticCalibrationMode);
    }
    // The panel goes first, while the compass it shows and the timers are still there.
    void TearDown() override { panel.reset(); }

    // Declared first, so it is in place before the compass and the panel are made and is destroyed
    // after both.
    devicestest::ManualTimers timers;
    std::shared_ptr<DeviceAuxCompass> compass;
    std::unique_ptr<DeviceCompassProps> panel;
};

TEST_F(AuxCompassPanel, AnImagingSonarParentIsShownAndStopsPingingWhileItsCompassCalibrates)
{
    auto sonar = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(kImagingSonarType));
    sonar->changeAuxPortBaudRate(1, 38400);
    // A mode other than 0, so that stopping shows as 0 and resuming must bring back this very
    // mode.
    sonar->changePingRunMode(2);
    makeCompass(sonar, 1);
    EXPECT_EQ(child<QLabel>("label_LumoraDeviceID")->text(), QString::number(sonar->getDeviceID()));
    EXPECT_NE(child<QLabel>("label_LumoraDevice")->text(), "Sonar Node");
    EXPECT_EQ(child<QComboBox>("comboBox_ConnBaudRate")->currentText(), "38400");

    toCalibrationMode();
    // The spies are connected before the click, so a signal sent too early, during the click
    // itself, would be counted as well.
    QSignalSpy resets(compass.get(), &DeviceCompass::resetMFMResults);
    QSignalSpy aborts(compass.get(), &DeviceCompass::abortAHRSCalibration);
    click("pushButton_StartCalibration");
    EXPECT_EQ(sonar->pingRunMode(), 0) << "pinging stopped";
    EXPECT_EQ(resets.size(), 0) << "the sonar is given its time first";
    EXPECT_FALSE(child<QPushButton>("pushButton_StartCalibration")->isEnabled());
    // One millisecond short of the delay nothing may happen, and the next one must bring the
    // reset: the two steps pin the wait to exactly kParentSettleMs.
    timers.advance(DeviceCompassProps::kParentSettleMs - 1);
    EXPECT_EQ(resets.size(), 0);
    timers.advance(1);
    EXPECT_EQ(resets.size(), 1);

    // The sensor reports the calibration running; the user aborts it.
    VQF::CompassDataRecord running;
    running.statusFlags = 0x80 | DeviceCompass::FromAhrs;
    compass->onProcessCompassRecord(running);
    // The same button starts and aborts; its text is checked first so that the next click is known
    // to be an abort.
    ASSERT_EQ(child<QPushButton>("pushButton_StartCalibration")->text(), "Abort Calibration");
    click("pushButton_StartCalibration");
    // Pinging is back at once, within the click, while the abort itself goes to the sensor only
    // after a second settling time.
    EXPECT_EQ(sonar->pingRunMode(), 2) << "pinging resumed in its mode";
    EXPECT_EQ(aborts.size(), 0);
    timers.advance(DeviceCompassProps::kParentSettleMs);
    EXPECT_EQ(aborts.size(), 1);

    sonar->emitDeviceRemoved();
    EXPECT_EQ(child<QLabel>("label_LumoraDeviceID")->text(), "N/A");
}

TEST_F(AuxCompassPanel, AScanningSonarParentIsNamedAndNotStopped)
{
    auto sonar = std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(kScanningSonarType));
    makeCompass(sonar, 0);
    EXPECT_EQ(child<QLabel>("label_LumoraDevice")->text(), "Sonar Node");
    EXPECT_EQ(child<QLabel>("label_LumoraDeviceID")->text(), QString::number(sonar->getDeviceID()));
    // Compared with the sonar's own setting for port 0, as this test sets no rate itself.
    EXPECT_EQ(child<QComboBox>("comboBox_ConnBaudRate")->currentText(),
              QString::number(sonar->auxPortBaudRate(0)));

    toCalibrationMode();
    QSignalSpy resets(compass.get(), &DeviceCompass::resetMFMResults);
    click("pushButton_StartCalibration");
    // The timers are not advanced here, so the reset must have come within the click.
    EXPECT_EQ(resets.size(), 1) << "no wait for a sonar that is not stopped";
}

TEST_F(AuxCompassPanel, WithoutAKnownPortTheParentReadsNotAvailable)
{
    auto sonar = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(kImagingSonarType));
    // The parent is a real sonar with an ID; only the port is unknown, so the "N/A" comes from the
    // port alone.
    makeCompass(sonar, DeviceAuxCompass::kUnknownPort);
    EXPECT_EQ(child<QLabel>("label_LumoraDeviceID")->text(), "N/A");
}

} // namespace
