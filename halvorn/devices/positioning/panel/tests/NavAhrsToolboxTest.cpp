// The AHRS tab's toolboxes over the positioning model, on a clock the test
// moves: the magnetic calibration from its mode through the start, the
// progress thresholds, stop, write and the device's notices to the success
// or failure boxes; the heading records' calibration angles counted by the
// 3-D view into the progress bars; zeroing with its stored second request;
// and the gyro bias estimation with its motion check.
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"

#include "devices/compass/model/DeviceCompass.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavMetaTypes.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/compass/render/Compass3DRenderer.h"
#include "vqf/SensorDataRecords.h"

#include "application/project/ProjectSettings.h"

#include "ManualTimers.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using gui::DeviceZephalNav;
using gui::DeviceZephalNavProps;

// The bits a test puts into a record's statusFlags to play the device's side. notice() sends one
// of them alone, while the calibration angles bit is also sent together with the mark for the AHRS
// and real attitude data.
constexpr std::uint32_t kConfigAck = 0x10;
constexpr std::uint32_t kMeasurementAck = 0x20;
constexpr std::uint32_t kMfmSuccess = 0x40;
constexpr std::uint32_t kResetMfmAck = 0x200000;
constexpr std::uint32_t kCalibrationAngles = 0x80;

// Joins both ends of the panel and model: what the model asks of the device is written to log,
// what the panel would say in a box goes to notices, and records fed into the model stand in for
// the device.
class NavAhrsToolbox : public ::testing::Test {
protected:
    void SetUp() override
    {
        positioning::registerNavMetaTypes();
        model = std::make_shared<DeviceZephalNav>(gui::DeviceCatalogue().findType(24));
        using M = DeviceZephalNav;
        // All these requests share one list, so a test can compare their order across signals and
        // not just whether each was sent.
        QObject::connect(model.get(), &M::gotoConfigAHRSDevice, [this] { log << "goto config"; });
        QObject::connect(model.get(), &M::resetMFMResults, [this] { log << "reset MFM"; });
        QObject::connect(model.get(), &M::setHubEOn, [this](bool on) { log << (on ? "hub E on" : "hub E off"); });
        // The entry holds the manual clock's time and the baud rate, and drops the first argument.
        // A scan 1200 ms into a test therefore reads "scan 1200 at 57600".
        QObject::connect(model.get(), &M::scanForAHRSDevice,
                         [this](uint, int baud) { log << QStringLiteral("scan %1 at %2").arg(timers.now()).arg(baud); });
        QObject::connect(model.get(), &M::stopAHRSCalibration, [this] { log << "stop"; });
        QObject::connect(model.get(), &M::writeAHRSResults, [this] { log << "write"; });
        QObject::connect(model.get(), &M::abortAHRSCalibration, [this] { log << "abort"; });
        // The storing flag tells the two requests of one zeroing apart: "reset" for the first and
        // "stored" for the repeat, with the clock time showing the gap between them.
        QObject::connect(model.get(), &M::resetAHRSOrientation, [this](bool storing) {
            log << QStringLiteral("orientation %1 at %2").arg(storing ? "stored" : "reset").arg(timers.now());
        });
        QObject::connect(model.get(), &M::resetAHRSHeading, [this](bool storing) {
            log << QStringLiteral("heading %1 at %2").arg(storing ? "stored" : "reset").arg(timers.now());
        });
        QObject::connect(model.get(), &M::undoResetAHRSOrientation, [this] { log << "undo"; });
        QObject::connect(model.get(), &M::setAHRSNoRotation, [this] { log << "no rotation"; });
        panel = std::make_unique<DeviceZephalNavProps>(model);
        // Replaces the question box, so a test neither blocks nor needs a user. The title and text
        // are kept as one "question title|text" entry for exact comparison.
        panel->setConfirm([this](QWidget*, const QString& title, const QString& text) {
            notices << "question " + title + "|" + text;
            return answerYes;
        });
        panel->setNotice([this](QWidget*, bool warning, const QString& title, const QString& text) {
            notices << QString(warning ? "warning " : "information ") + title + "|" + text;
            // A modal box runs the event loop: a timer still running would tick on beneath it.
            timerRunningUnderNotice = timerRunningUnderNotice || panel->toolboxTimerActive();
            return true;
        });
        // The panel already exists here, so these replies reach it as changes in a running model
        // and not as the state it was built from.
        ahrsAnswers();
        model->onProcessNavPingID(1);   // the hub is transmitting: status good
        panel->show();
        // isVisible() is true just for widgets whose parents are visible too, so shown() can give
        // a useful answer for the toolboxes when their tab is the current one.
        panel->tabWidget()->setCurrentWidget(child<QWidget>("tabAHRS"));
    }
    // The panel must go before the members are destroyed. Its callbacks write to notices and the
    // timer flag, which are declared after it and would otherwise be destroyed first.
    void TearDown() override { panel.reset(); }
    void ahrsAnswers()
    {
        model->onSetV4Status({90, 90, 0x66, QByteArray(20, '\0')});
        positioning::NavAHRSBBUserMsg m;
        m.prefix[5] = 6;
        m.prefix[7] = positioning::kAhrsNode;
        m.config.modelName = "MTi-300";
        m.config.rateDivider = 1152;
        m.config.ratePrescaler = 9;
        model->onProcessNavAHRSBBUserMsg(m);
    }
    // Angles are in degrees. The AHRS mark is added here, so a caller passes just the remaining
    // flags, such as 0x7 | 0x80000 for a report of an orientation reset.
    void record(double heading, double pitch, double roll, std::uint32_t flags = 0x7)
    {
        VQF::CompassDataRecord r;
        r.heading = heading;
        r.pitch = pitch;
        r.roll = roll;
        r.statusFlags = flags | 0x800000;   // from the AHRS
        model->onProcessNavCompassRecord(r);
    }
    // The record carries one flag and default values elsewhere, without the AHRS mark that
    // record() adds, so what follows comes from the flag and not from a change of angle.
    void notice(std::uint32_t flag)
    {
        VQF::CompassDataRecord r;
        r.statusFlags = flag;
        model->onProcessNavCompassRecord(r);
    }
    // The sensor's Z axis turned `degrees` about the vertical.
    void calibrationAngle(double degrees)
    {
        VQF::CompassDataRecord r;
        r.heading = 1.0;
        // A quaternion holds half the turn, and dividing by 360 instead of 180 does the halving
        // along with the change to radians. For 90 degrees half is 0.785, so elements 0 and 3 are
        // both 0.707 and the length stays 1.
        const double half = degrees * M_PI / 360.0;
        r.attitudeQuaternion[0] = std::cos(half);
        r.attitudeQuaternion[3] = std::sin(half);
        r.statusFlags = kCalibrationAngles | 0x800000;
        model->onProcessNavCompassRecord(r);
    }
    // Goes through real mouse events, so a disabled button does not react. Tests must bring a
    // button to its enabled state first, which makes a click a check of that state too.
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }
    template <typename W>
    W* child(const char* name) const
    {
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        // EXPECT is used because ASSERT cannot stand in a function that returns a value. A
        // misspelt name is reported here, but the null pointer still goes back to the caller.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    bool shown(const char* name) const { return child<QWidget>(name)->isVisible(); }
    const Processor::CompassConfig& view() const { return panel->calibrationCompass()->configuration(); }
    void enterCalibrationMode(bool threeD)
    {
        // The tilt has to be reported before the click, because the calibration kind is chosen on
        // entering the mode: 20 degrees of pitch gives 3D, 1 degree gives the other kind. An
        // ASSERT that fails below leaves this helper but not the calling test.
        record(100.0, threeD ? 20.0 : 1.0, 0.5);
        click("pushButton_MagneticCalibration");
        ASSERT_TRUE(model->calibrationMode());
        ASSERT_EQ(child<QComboBox>("comboBox_calMode")->currentIndex(), threeD ? 1 : 0);
    }

    // Declared first, so the manual clock is in place before the model and panel are made and is
    // destroyed after them.
    devicestest::ManualTimers timers;
    app::ProjectSettings project;
    std::shared_ptr<DeviceZephalNav> model;
    std::unique_ptr<DeviceZephalNavProps> panel;
    QStringList log;
    QStringList notices;
    // Stays true once set, so one box shown over a running timer is still seen at the end of a
    // test with several cases.
    bool timerRunningUnderNotice = false;
    bool answerYes = true;
};

TEST_F(NavAhrsToolbox, TheToolboxesLiveInTheAhrsTabAndItsOwnTabIsGone)
{
    QWidget* ahrs = child<QWidget>("tabAHRS");
    for (const char* group : {"groupBox_MagneticCalibration", "groupBox_3D", "groupBox_Zero"}) {
        // The toolboxes must be inside the tab even while hidden. They appear when their mode is
        // entered, so none is visible on a freshly opened panel.
        EXPECT_TRUE(ahrs->isAncestorOf(child<QWidget>(group))) << group;
        EXPECT_FALSE(shown(group)) << group;
    }
    EXPECT_TRUE(ahrs->isAncestorOf(child<QWidget>("openGLWidget")));
    for (int i = 0; i < panel->tabWidget()->count(); ++i)
        EXPECT_NE(panel->tabWidget()->tabText(i), "AHRS MFM");
    EXPECT_EQ(child<QPushButton>("pushButton_MagneticCalibration")->text(), "Go to Magnetic Calibration mode");
    EXPECT_TRUE(child<QPushButton>("pushButton_MagneticCalibration")->isEnabled()) << "status good";
    EXPECT_FALSE(child<QPushButton>("pushButton_StopCalibration")->isEnabled());
    // The bars count seconds, so their maxima are the lengths of the two phases: 20 for the start
    // of a calibration and 10 for the gyro bias estimation.
    EXPECT_EQ(child<QProgressBar>("progressBar_StartCalibration")->maximum(), 20);
    EXPECT_EQ(child<QProgressBar>("progressBar_NoRotation")->maximum(), 10);
    EXPECT_EQ(child<QComboBox>("comboBox_calMode")->itemText(1), "3D Calibration");
}

TEST_F(NavAhrsToolbox, TheSensorsTiltPicksTheCalibrationKind)
{
    // Item 1 is 3D. The limit is 15 degrees on either axis, in either direction and with the limit
    // itself included: a roll of -20 or a pitch of exactly 15.0 gives 3D, while 14.9 and -14.9
    // together do not.
    struct Case {
        double pitch, roll;
        int item;
    } cases[] = {{20.0, 0.0, 1}, {0.0, -20.0, 1}, {14.9, -14.9, 0}, {15.0, 0.0, 1}, {1.0, 2.0, 0}};
    for (const Case& c : cases) {
        record(90.0, c.pitch, c.roll);
        click("pushButton_MagneticCalibration");
        EXPECT_EQ(child<QComboBox>("comboBox_calMode")->currentIndex(), c.item) << c.pitch << " " << c.roll;
        EXPECT_EQ(panel->calibrationCompass()->settings().calibrationMode3D, c.item == 1);
        EXPECT_TRUE(view().magneticCalibrationMode);
        EXPECT_TRUE(shown("groupBox_MagneticCalibration"));
        EXPECT_FALSE(shown("groupBox_AHRSConfigData"));
        EXPECT_FALSE(shown("pushButton_RebootAHRS"));
        EXPECT_EQ(child<QPushButton>("pushButton_MagneticCalibration")->text(), "Return to Measurement mode");
        // The same button leaves the mode again, which both checks the way back and lets the next
        // case enter from measurement mode with its own tilt.
        click("pushButton_MagneticCalibration");
        EXPECT_FALSE(model->calibrationMode());
        EXPECT_FALSE(view().magneticCalibrationMode);
        EXPECT_FALSE(shown("groupBox_MagneticCalibration"));
        EXPECT_TRUE(shown("groupBox_AHRSConfigData"));
    }
}

TEST_F(NavAhrsToolbox, StopIsOfferedFromTheKindsThreshold)
{
    // Stop needs more than 80 % for the flat kind and more than 30 % for 3D, so 80 and 30 do not
    // offer it but 81 and 31 do. Values above 100 are ignored: after 70, a report of 101 leaves 70
    // shown and stop disabled.
    struct Case {
        bool threeD;
        std::vector<unsigned> progress;
        bool stopOffered;
        int shownValue;
    } cases[] = {
        {false, {79, 80}, false, 80}, {false, {80, 81}, true, 81}, {false, {30, 60}, false, 60},
        {true, {29, 30}, false, 30},  {true, {30, 31}, true, 31},  {true, {50, 150}, true, 50},
        {false, {70, 101}, false, 70},
    };
    for (const Case& c : cases) {
        enterCalibrationMode(c.threeD);
        click("pushButton_StartCalibration");
        for (unsigned p : c.progress)
            panel->onShowCalibrationProgress(p);
        EXPECT_EQ(child<QPushButton>("pushButton_StopCalibration")->isEnabled(), c.stopOffered) << c.threeD;
        EXPECT_EQ(child<QProgressBar>("progressBar_Calibration")->value(), c.shownValue);
        EXPECT_EQ(child<QLabel>("label_ValueProgress")->text(), QString::number(c.shownValue) + "%");
        // The mode must be left before the next case. enterCalibrationMode() clicks a button that
        // toggles, so from within the mode its click would go back to measurement instead.
        click("pushButton_StartCalibration");   // abort
        notice(kMeasurementAck);
        ASSERT_FALSE(model->calibrationMode());
    }
}

TEST_F(NavAhrsToolbox, TheCalibrationRunsFromTheDevicesNoticesToTheSuccessBox)
{
    enterCalibrationMode(false);
    EXPECT_EQ(child<QPushButton>("pushButton_StartCalibration")->text(), "Start Calibration");
    click("pushButton_StartCalibration");
    EXPECT_EQ(child<QPushButton>("pushButton_StartCalibration")->text(), "Abort Calibration");
    EXPECT_TRUE(view().calibrationInProgress);
    EXPECT_FALSE(child<QPushButton>("pushButton_MagneticCalibration")->isEnabled());
    EXPECT_TRUE(shown("progressBar_StartCalibration"));
    EXPECT_TRUE(shown("label_Initialising"));
    notice(kConfigAck);
    notice(kResetMfmAck);
    // Three requests stand after the click and two acknowledgements. Hub E goes off last, before
    // the scan, and the AHRS has not been looked for yet.
    EXPECT_EQ(log, QStringList({"goto config", "reset MFM", "hub E off"}));
    // The AHRS is looked for 1200 ms later, with the window running meanwhile.
    timers.advance(1199);
    EXPECT_EQ(log.size(), 3);
    timers.advance(1);
    EXPECT_EQ(log.last(), "scan 1200 at 57600");
    // The start bar ticks once a second, so at 1200 ms it has counted the tick at 1000 ms. This
    // shows that it does not wait for the scan.
    EXPECT_EQ(child<QProgressBar>("progressBar_StartCalibration")->value(), 1) << "one start tick by now";
    // The first calibration angles end the start phase.
    record(100.0, 1.0, 0.5, kCalibrationAngles);
    EXPECT_FALSE(shown("progressBar_StartCalibration"));
    EXPECT_FALSE(panel->toolboxTimerActive());
    // The sensor turned round its vertical: each new sector of the ring counts 100/48 %.
    for (int step = 0; step <= 48; ++step)
        calibrationAngle(3.75 + step * 7.5);
    // The 49 angles lie in the middle of 7.5 degree sectors: 3.75, 11.25 and so on to 356.25, then
    // 363.75, which is the first direction again. 39 of 48 sectors make 81.25 %, already enough to
    // offer stop, so the check leaves room for a few sectors not counted.
    EXPECT_GE(child<QProgressBar>("progressBar_Calibration")->value(), 80);
    EXPECT_TRUE(child<QPushButton>("pushButton_StopCalibration")->isEnabled());
    click("pushButton_StopCalibration");
    EXPECT_FALSE(view().calibrationInProgress);
    EXPECT_FALSE(child<QPushButton>("pushButton_StartCalibration")->isEnabled());
    // The same notice has two meanings, told apart by what the model is waiting for. The first
    // answers the stop and leads to the write; the second answers the write, and just then comes
    // the success box.
    notice(kMfmSuccess);
    EXPECT_TRUE(notices.isEmpty());
    notice(kMfmSuccess);
    // The first four entries are the three requests of the start and the scan, so the list from
    // index 4 holds what followed the click on stop.
    EXPECT_EQ(log.mid(4), QStringList({"stop", "write", "abort"}));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], "information Successful Calibration|Results of successful calibration have been written to device.");
    EXPECT_FALSE(model->calibrationMode());
    EXPECT_FALSE(shown("groupBox_MagneticCalibration"));
    EXPECT_TRUE(child<QPushButton>("pushButton_MagneticCalibration")->isEnabled());
    // The measurement acknowledgement then switches hub E on again.
    notice(kMeasurementAck);
    EXPECT_EQ(log.last(), "hub E on");
    // Once the results are written, the acknowledgement is the expected end and adds no box.
    // Arriving earlier, the same notice means a failure, as the later test on warnings shows.
    EXPECT_EQ(notices.size(), 1);
}

TEST_F(NavAhrsToolbox, ASuccessNoticeWithoutStopOrWrittenResultsDoesNothing)
{
    enterCalibrationMode(true);
    click("pushButton_StartCalibration");
    // Starting has already logged its own requests, so the list is emptied to leave what the
    // notices cause. Two are sent because that number completes a calibration once stop has been
    // pressed.
    log.clear();
    notice(kMfmSuccess);
    notice(kMfmSuccess);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(model->calibrationMode());
}

TEST_F(NavAhrsToolbox, AMeasurementAcknowledgementInsteadOfSuccessWarnsAndReturnsToMeasurement)
{
    // The number of success notices before the acknowledgement decides the warning. With none, the
    // stop was not confirmed; with one, the stop succeeded and the write was under way.
    struct Case {
        const char* what;
        int successesFirst;
        const char* title;
    } cases[] = {{"stopping", 0, "Failure to stop Magnetic Calibration!"},
                 {"writing", 1, "Magnetic Calibration failed!"}};
    for (const Case& c : cases) {
        notices.clear();
        enterCalibrationMode(true);
        click("pushButton_StartCalibration");
        // 41 is above the 3D threshold of 30, so the stop button is enabled and the click below
        // takes effect.
        panel->onShowCalibrationProgress(40);
        panel->onShowCalibrationProgress(41);
        click("pushButton_StopCalibration");
        for (int i = 0; i < c.successesFirst; ++i)
            notice(kMfmSuccess);
        log.clear();
        notice(kMeasurementAck);
        ASSERT_EQ(notices.size(), 1) << c.what;
        EXPECT_TRUE(notices[0].startsWith(QStringLiteral("warning ") + c.title + "|")) << notices[0].toStdString();
        EXPECT_EQ(log.first(), "abort") << c.what;
        EXPECT_FALSE(model->calibrationMode()) << c.what;
        EXPECT_TRUE(child<QPushButton>("pushButton_MagneticCalibration")->isEnabled());
    }
    // The list is cleared at the start of each case, so this looks at the warning of the last one,
    // the failed write.
    EXPECT_TRUE(notices[0].contains("* Limited rotation \n"));
}

TEST_F(NavAhrsToolbox, TheStartBarRunsTwentySeconds)
{
    enterCalibrationMode(true);
    click("pushButton_StartCalibration");
    // No notice from the device is given here, so the bar runs on the clock alone. At 19 s it
    // shows 19 and is still visible; the twentieth tick hides it and ends the timer.
    timers.advance(19000);
    EXPECT_EQ(child<QProgressBar>("progressBar_StartCalibration")->value(), 19);
    EXPECT_TRUE(shown("progressBar_StartCalibration"));
    timers.advance(1000);
    EXPECT_FALSE(shown("progressBar_StartCalibration"));
    EXPECT_FALSE(shown("label_Initialising"));
    EXPECT_FALSE(panel->toolboxTimerActive());
}

TEST_F(NavAhrsToolbox, ZeroingAsksAgainToStoreAfterTwoSeconds)
{
    click("pushButton_ZeroMode");
    EXPECT_TRUE(shown("groupBox_Zero"));
    EXPECT_FALSE(shown("groupBox_AHRSSelfTest"));
    EXPECT_FALSE(child<QPushButton>("pushButton_MagneticCalibration")->isEnabled());
    click("pushButton_ApplyZero");
    EXPECT_TRUE(view().resetOrientation);
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyZero")->isEnabled());
    timers.advance(2000);
    // Heading zero with a transducer rotation: asked, and zeroed through the model.
    child<QDoubleSpinBox>("doubleSpinBox_ROffset")->setValue(12.5);
    // A rotation other than zero is what gives the question below its reason and its number, so it
    // must have reached the model before the heading is zeroed.
    ASSERT_EQ(model->settings().transducerROffset, 12.5);
    int navConfigs = 0;
    // Connected after the spin box was set, so the counter holds just the configurations sent by
    // the zeroing and not the one for 12.5.
    QObject::connect(model.get(), &DeviceZephalNav::setNavConfig, [&](Processor::NavConfig) { ++navConfigs; });
    click("pushButton_ZeroHeading");
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], QString::fromUtf8("question Zero Transducer Rotation?|Transducer Rotation is 12.5\u00b0. Zero this too?"));
    EXPECT_EQ(model->settings().transducerROffset, 0.0);
    EXPECT_GE(navConfigs, 1) << "the processing hears of the zeroed rotation";
    EXPECT_EQ(child<QDoubleSpinBox>("doubleSpinBox_ROffset")->value(), 0.0);
    EXPECT_TRUE(view().resetHeading);
    timers.advance(2000);
    click("pushButton_UndoZero");
    EXPECT_FALSE(view().resetOrientation);
    EXPECT_FALSE(view().resetHeading);
    EXPECT_TRUE(child<QPushButton>("pushButton_ApplyZero")->isEnabled());
    // The times show both pairs 2000 ms apart. The stored orientation comes before the heading
    // reset at the same time, because the clock was advanced before the heading button was
    // clicked.
    EXPECT_EQ(log, QStringList({"orientation reset at 0", "orientation stored at 2000", "heading reset at 2000",
                                "heading stored at 4000", "undo"}));
    // The AHRS's own report of an orientation reset takes the button back.
    record(10.0, 0.0, 0.0, 0x7 | 0x80000);
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyZero")->isEnabled());
    EXPECT_TRUE(view().resetOrientation);
    click("pushButton_ZeroMode");
    EXPECT_TRUE(shown("groupBox_AHRSSelfTest"));
}

TEST_F(NavAhrsToolbox, BiasEstimationEndsAfterTenStillSecondsOrWarnsOfMotion)
{
    // The motion is measured against the heading of 100 and the level attitude reported before the
    // start. A heading off by 4.9 passes and one off by 6 warns, either way round; pitch or roll
    // of 1.9 passes, while a pitch of 2.0 already warns.
    struct Case {
        double heading, pitch, roll;
        int warnedAtTick;   // 0: no warning
    } cases[] = {{106.0, 0.0, 0.0, 1}, {104.9, 1.9, -1.9, 0}, {100.0, 2.0, 0.0, 1},
                 {94.0, 0.0, 0.0, 1},  {100.0, 0.0, -2.5, 1}};
    auto* button = child<QPushButton>("pushButton_NoRotation");
    record(100.0, 0.0, 0.0);   // the AHRS is reporting (a change of status resets the toolboxes)
    click("pushButton_ZeroMode");
    panel->on_checkBox_UseGyros_clicked(true);
    ASSERT_TRUE(button->isEnabled());
    for (const Case& c : cases) {
        notices.clear();
        // Puts the sensor back at the reference before the button is clicked. Otherwise the last
        // case's angles would be the starting point and its successor would measure the wrong
        // movement.
        record(100.0, 0.0, 0.0);
        click("pushButton_NoRotation");
        EXPECT_TRUE(shown("progressBar_NoRotation")) << log.join(",").toStdString();
        EXPECT_EQ(log.last(), "no rotation");
        // The hub and its AHRS go on reporting every second.
        for (int tick = 1; tick <= 10; ++tick) {
            // The moved angles arrive before the clock does, so the check at the first tick sees
            // them. The status and a new ping number follow, to show that ordinary traffic does
            // not end or restart the estimation.
            record(c.heading, c.pitch, c.roll);
            model->onSetV4Status({90, 90, 0x66, QByteArray(20, '\0')});
            model->onProcessNavPingID(static_cast<uint>(tick + 1));
            timers.advance(1000);
            // A still sensor keeps the button checked for ticks 1 to 9 and releases it at 10. With
            // motion it is already released at tick 1 and must stay so for the rest of the loop.
            EXPECT_EQ(button->isChecked(), c.warnedAtTick == 0 && tick < 10) << c.heading << " tick " << tick;
        }
        EXPECT_FALSE(button->isChecked());
        EXPECT_FALSE(shown("progressBar_NoRotation"));
        EXPECT_EQ(child<QProgressBar>("progressBar_NoRotation")->value(), 0);
        EXPECT_FALSE(panel->toolboxTimerActive());
        if (c.warnedAtTick) {
            EXPECT_EQ(notices, QStringList({"warning Sensor motion warning!|There was too much movement on the "
                                            "Sensor!\nClick OK and retry..."}));
            EXPECT_FALSE(timerRunningUnderNotice) << "the estimation ends before its warning is shown";
        }
        else
            EXPECT_TRUE(notices.isEmpty());
    }
}

} // namespace
