// The AHRS tab of the positioning system's panel over its model: the tab
// comes with the AHRS's configuration and shows it; each control writes its
// fields of the pending configuration, which Apply sends after the question;
// the output rate's divider and prescaler; which fields the Apply button watches.
#include "devices/positioning/panel/nav/AhrsRules.h"
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavMetaTypes.h"

#include "framework/base/DeviceCatalogue.h"
#include "vqf/SensorDataRecords.h"
#include "widgets/ColourButton.h"

#include "application/project/ProjectSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using gui::DeviceZephalNav;
using gui::DeviceZephalNavProps;
using positioning::NavAHRSUserCfg;

// An AHRS at 10 Hz with "NMEA (HDM/TRO)" output, filter "Low_mag_dep", raw
// calculation on, heading stabilisation on and every self test passed but the gyro's Y axis.
NavAHRSUserCfg ahrsBlock()
{
    // The fields left unset keep their defaults, so a test that names a changed byte relies on the
    // values here. The rate follows from 115200 / divider / (prescaler + 1): 115200 / 1152 / (9 +
    // 1) = 10 Hz.
    NavAHRSUserCfg c;
    c.serialHigh = 0x00AB;
    c.serialLow = 0x12CD;
    c.rateDivider = 1152;
    c.ratePrescaler = 9;
    c.modelName = "MTi-300";
    c.fwMajor = 4;
    c.fwMinor = 7;
    c.fwPatch = 1;
    c.fwBuild = 88;
    c.fwRevision = 1234;
    // Nine self test bits are in use, bits 0 to 8. Clearing bit 4 leaves 0x01EF, so exactly one
    // lamp must come out red and a wrong bit order shows up.
    c.selfTest = 0x01FF & ~(1u << 4);
    c.ahrsOptions = positioning::kAhrsActiveHeadingStabilisation;
    c.outputFormat = 9;
    c.filterSelect = 42;
    c.calculateFromRaw = 1;
    return c;
}

// Maps each wire byte that differs to its value in the later configuration. Comparing the whole
// map with an expected one fails on a missing change and equally on an extra one, so a control
// that touches a neighbouring field is caught.
std::map<int, int> wireDifferences(const NavAHRSUserCfg& before, const NavAHRSUserCfg& after)
{
    const auto a = before.toWire();
    const auto b = after.toWire();
    std::map<int, int> d;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            d[static_cast<int>(i)] = b[i];
    return d;
}

// Fixture with a real model and a real panel on top of it. Tests feed the model the messages a
// device would send, work the panel's widgets, and read the outcome from the widgets, from sent
// and from asked.
class NavAhrsTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        positioning::registerNavMetaTypes();
        model = std::make_shared<DeviceZephalNav>(gui::DeviceCatalogue().findType(24));
        // Connected without a context object, so the lambda runs directly inside the emit and sent
        // is already up to date when the click or call that caused it returns.
        QObject::connect(model.get(), &DeviceZephalNav::setNavAHRSUserConfig,
                         [this](NavAHRSUserCfg c) { sent.push_back(c); });
        panel = std::make_unique<DeviceZephalNavProps>(model);
        // Takes the place of the question to the user: the title and text are recorded joined by
        // "|", and the answer is whatever answerYes holds at that moment, so a test can change it
        // between clicks.
        panel->setConfirm([this](QWidget*, const QString& title, const QString& text) {
            asked << title + "|" + text;
            return answerYes;
        });
        panel->show();
    }
    // The panel goes first, while the model and the members that its callbacks write to (sent,
    // asked) still exist.
    void TearDown() override { panel.reset(); }
    // Plays an AHRS answering: a status, then its configuration block. Calling it again replaces
    // the pending configuration with c and so drops unsent edits, which the Apply test uses to
    // start each case afresh.
    void ahrsAnswers(const NavAHRSUserCfg& c)
    {
        model->onSetV4Status({90, 90, 0x66, QByteArray(20, '\0')});
        positioning::NavAHRSBBUserMsg m;
        m.prefix[5] = 6;
        m.prefix[7] = positioning::kAhrsNode;
        m.config = c;
        model->onProcessNavAHRSBBUserMsg(m);
    }
    // The hub reports a ping: the system is transmitting, its status good.
    void hubPings() { model->onProcessNavPingID(1); }
    template <typename W>
    W* child(const char* name) const
    {
        // The lookup goes by object name through all descendants. An ASSERT cannot be used in a
        // function that returns a value, so a wrong name is reported here and null is returned to
        // the caller.
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The page is found as a child of the panel even while it is not in the tab widget, so tests
    // ask indexOf whether it is shown: negative means it is not a tab.
    QWidget* ahrsPage() const { return child<QWidget>("tabAHRS"); }

    // Not passed to the model or the panel, yet the flag set on it in the Apply test changes what
    // the panel asks. Being declared before them, it is destroyed after them.
    app::ProjectSettings project;
    std::shared_ptr<DeviceZephalNav> model;
    std::unique_ptr<DeviceZephalNavProps> panel;
    std::vector<NavAHRSUserCfg> sent;
    QStringList asked;
    bool answerYes = true;
};

TEST_F(NavAhrsTab, TheTabComesWithTheAhrsConfigurationAndShowsIt)
{
    EXPECT_LT(panel->tabWidget()->indexOf(ahrsPage()), 0) << "no AHRS has answered";
    EXPECT_FALSE(child<QPushButton>("pushButton_RebootAHRS")->isEnabled());
    ahrsAnswers(ahrsBlock());
    // Two conditions meet here: the configuration has arrived, but the button also waits for the
    // hub's ping, and so do the self test lamps, which stay gray until then.
    EXPECT_FALSE(child<QPushButton>("pushButton_RebootAHRS")->isEnabled()) << "not pinging yet";
    EXPECT_EQ(child<widgets::ColourButton>("widget_MagX")->colour(), QColor(Qt::gray)) << "self test not shown yet";
    hubPings();
    ASSERT_EQ(panel->tabWidget()->indexOf(ahrsPage()), 2);
    EXPECT_EQ(panel->tabWidget()->tabText(2), "AHRS");
    EXPECT_TRUE(sent.empty()) << "showing it sends nothing";
    // Filling in the controls must not count as editing them. If a setter wrote a rounded or
    // default value back, the pending configuration would no longer equal the model's.
    EXPECT_EQ(panel->pendingAhrsConfig(), model->ahrsConfig());

    EXPECT_EQ(child<QLineEdit>("lineEdit_AHRSModel")->text(), "MTi-300");
    // High word first, four hex digits each with leading zeros kept: 0x00AB and 0x12CD give
    // 00AB12CD. The same text appears in a second, read-only place.
    EXPECT_EQ(child<QLineEdit>("lineEdit_AHRSSerialNumber")->text(), "00AB12CD");
    EXPECT_EQ(child<QLineEdit>("lineEdit_AttSerialNumber")->text(), "00AB12CD");
    EXPECT_FALSE(child<QLineEdit>("lineEdit_AttSerialNumber")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("lineEdit_AHRSFirmwareRev")->text(), "4.7.1 (b88 rev1234)");
    EXPECT_EQ(child<QLineEdit>("lineEdit_FirmwareVersionAtt")->text(), "4.7.1 (b88 rev1234)");
    EXPECT_EQ(child<QSpinBox>("spinBox_AHRSUpdateRate")->value(), 10);
    EXPECT_EQ(child<QComboBox>("comboBox_AHRSOutputFormat")->currentText(), "NMEA (HDM/TRO)");
    EXPECT_EQ(child<QComboBox>("comboBox_AHRSFilterSelect")->currentText(), "Low_mag_dep");
    EXPECT_TRUE(child<QCheckBox>("checkBox_AHRSActiveHdgStab")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("checkBox_AHRSCompassCal")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("checkBox_AHRSCalculateFromRaw")->isChecked());
    EXPECT_TRUE(child<QGroupBox>("groupBox_AHRSConfigData")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("pushButton_RebootAHRS")->isEnabled()) << "the hub is online";
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyChanges_3")->isEnabled());
    // Outside engineering mode the format and filter are only shown.
    EXPECT_FALSE(child<QComboBox>("comboBox_AHRSOutputFormat")->isEnabled());
    EXPECT_FALSE(child<QComboBox>("comboBox_AHRSFilterSelect")->isEnabled());

    // Self test: bit set is passed (green), clear failed (red); measurements not yet known.
    const char* const lamps[] = {"widget_AccelX", "widget_AccelY", "widget_AccelZ", "widget_GyroX", "widget_GyroY",
                                 "widget_GyroZ",  "widget_MagX",   "widget_MagY",   "widget_MagZ"};
    // The lamp order in the array is the bit order of selfTest, so index 4 is widget_GyroY, the
    // one cleared in ahrsBlock.
    for (int bit = 0; bit < 9; ++bit)
        EXPECT_EQ(child<widgets::ColourButton>(lamps[bit])->colour(), bit == 4 ? QColor(143, 0, 0) : QColor(0, 143, 0))
            << lamps[bit];
    EXPECT_EQ(child<QLabel>("label_GyroQuality")->text(), "N/A");
    EXPECT_EQ(child<widgets::ColourButton>("widget_AHRSFilter")->colour(), QColor(Qt::gray));
}

TEST_F(NavAhrsTab, AHub200BringsTheTabAndAPlainAttitudeSensorTakesItAway)
{
    positioning::WayholdBBUserMsg hub;
    hub.bytes[5] = 6;
    hub.bytes[7] = positioning::kHubNode;
    // The model byte alone is set in an otherwise default block; together with the hub's version
    // message it brings the tab without any AHRS block or ping.
    hub.bytes[8 + 46] = 0x30;   // the 200 model
    model->onProcessWayholdBBUserMsg(hub);
    positioning::VersionMsg version;
    version.bytes[8] = 3;
    version.bytes[18] = positioning::kHubNode;
    model->onProcessNavVersionMsg(version);
    ASSERT_EQ(panel->tabWidget()->indexOf(ahrsPage()), 2) << "the 200 model carries an AHRS";

    // A plain attitude sensor answers: its version names it 'K', its block follows.
    model->onSetV4Status({90, 90, 0x66, QByteArray(20, '\0')});
    // The same version message is sent again with only the node byte changed, so it is the node
    // that switches the AHRS groups off.
    version.bytes[18] = positioning::kAttitudeNode;
    model->onProcessNavVersionMsg(version);
    for (const char* group : {"groupBox_AHRSInfo", "groupBox_AHRSConfigData", "groupBox_AHRSSelfTest",
                              "groupBox_AHRSDataQuality", "groupBox_AHRSFilterStatus"})
        EXPECT_FALSE(child<QGroupBox>(group)->isEnabled()) << group;
    EXPECT_EQ(child<QLabel>("label_MagQuality")->text(), "N/A");
    positioning::NavPipitSenBBUserMsg attitude;
    attitude.bytes[5] = 6;
    attitude.bytes[7] = positioning::kAttitudeNode;
    model->onProcessNavPipitSenBBUserMsg(attitude);
    EXPECT_LT(panel->tabWidget()->indexOf(ahrsPage()), 0) << "no AHRS page for a plain attitude sensor";
    // isHidden tells whether the button itself was hidden; isVisible would also be false just
    // because its page is not the current tab.
    EXPECT_FALSE(child<QPushButton>("pushButton_UpdateFirmware_2")->isHidden());
}

TEST_F(NavAhrsTab, TheHeadingDiagnosticsBoxShowsWhatTheModelSends)
{
    EXPECT_FALSE(child<QCheckBox>("disableHeadingDiagCheckBox")->isChecked());
    // The box reads the other way round from the model: checked means the model does not send the
    // diagnostics.
    child<QCheckBox>("disableHeadingDiagCheckBox")->click();
    EXPECT_FALSE(model->sendsHeadingDiagnostics());
    // The new panel is built before the old one is destroyed, and both use the same model. It has
    // no confirm callback, which is fine here as nothing is asked.
    panel = std::make_unique<DeviceZephalNavProps>(model);
    EXPECT_TRUE(child<QCheckBox>("disableHeadingDiagCheckBox")->isChecked()) << "a new panel shows the model's choice";
}

TEST_F(NavAhrsTab, EachControlWritesItsFieldsAndApplySendsThePendingConfiguration)
{
    ahrsAnswers(ahrsBlock());
    const NavAHRSUserCfg before = panel->pendingAhrsConfig();
    // The map in each case gives wire byte index to new value. At 30 Hz the divider 960 is 0x03C0,
    // low byte first: 192 at 51 and 3 at 52, with the prescaler 3 at 53. At 1 Hz the divider stays
    // 1152, so only the prescaler changes, to 99.
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::map<int, int> changed;
    } cases[] = {
        {"30 Hz", [&] { child<QSpinBox>("spinBox_AHRSUpdateRate")->setValue(30); }, {{51, 960 & 0xFF}, {52, 960 >> 8}, {53, 3}}},
        {"1 Hz", [&] { child<QSpinBox>("spinBox_AHRSUpdateRate")->setValue(1); }, {{53, 99}}},
        {"MTData2", [&] { child<QComboBox>("comboBox_AHRSOutputFormat")->setCurrentIndex(0); }, {{234, 1}}},
        {"NMEA DID", [&] { child<QComboBox>("comboBox_AHRSOutputFormat")->setCurrentIndex(1); }, {{210, 16}}},
        {"General filter", [&] { child<QComboBox>("comboBox_AHRSFilterSelect")->setCurrentIndex(0); }, {{211, 39}}},
        {"compass calibration", [&] { child<QCheckBox>("checkBox_AHRSCompassCal")->click(); }, {{202, 0x10 | 0x80}}},
        {"no stabilisation", [&] { child<QCheckBox>("checkBox_AHRSActiveHdgStab")->click(); }, {{202, 0}}},
        {"no raw calculation", [&] { child<QCheckBox>("checkBox_AHRSCalculateFromRaw")->click(); }, {{235, 0}}},
    };
    // (Check boxes hidden outside engineering mode still write when clicked.)
    for (const Case& c : cases) {
        // Each case starts from the same block, so its differences are measured against the one
        // baseline and not on top of the previous edit. The button must also go off again here, or
        // the later check that it is on would prove nothing.
        ahrsAnswers(ahrsBlock());
        ASSERT_FALSE(child<QPushButton>("pushButton_ApplyChanges_3")->isEnabled()) << c.what;
        c.edit();
        EXPECT_EQ(wireDifferences(before, panel->pendingAhrsConfig()), c.changed) << c.what;
        auto* apply = child<QPushButton>("pushButton_ApplyChanges_3");
        EXPECT_TRUE(apply->isEnabled()) << c.what;
        EXPECT_EQ(apply->styleSheet(), "QPushButton{border:2px solid #00ff00;}") << c.what;
    }

    // Declined: nothing sent, the button off. Accepted: exactly the pending configuration.
    ahrsAnswers(ahrsBlock());
    child<QSpinBox>("spinBox_AHRSUpdateRate")->setValue(25);
    // Copied before the question is answered, so that the accepted send can be compared with what
    // was pending at 25 Hz.
    const NavAHRSUserCfg pending = panel->pendingAhrsConfig();
    answerYes = false;
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges_3"), Qt::LeftButton);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyChanges_3")->isEnabled());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Make Changes?|Are you sure you want to make these changes to " +
                            model->displayName(false) + "?");
    answerYes = true;
    // QSpinBox signals only a changed value. Going through 26 makes a real edit whether or not the
    // box still shows 25 after the refusal, which turns the button on again.
    child<QSpinBox>("spinBox_AHRSUpdateRate")->setValue(26);
    child<QSpinBox>("spinBox_AHRSUpdateRate")->setValue(25);
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges_3"), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], pending);

    // With confirmations off it is sent without a question.
    project.display.disableChangeConfirmations = true;
    child<QSpinBox>("spinBox_AHRSUpdateRate")->setValue(5);
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges_3"), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 2u);
    // 5 Hz keeps the divider at 1152: 115200 / 1152 / (19 + 1) = 5. The count of questions stays
    // at two, one refused and one accepted.
    EXPECT_EQ(sent[1].ratePrescaler, 19);
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(NavAhrsTab, RebootAndFactoryDefaultsGoToTheModel)
{
    int reboots = 0, restores = 0;
    QObject::connect(model.get(), &DeviceZephalNav::rebootAHRS, [&] { ++reboots; });
    QObject::connect(model.get(), &DeviceZephalNav::restoreAHRS, [&] { ++restores; });
    ahrsAnswers(ahrsBlock());
    hubPings();
    // The click needs the page in front and the button enabled, so the configuration and the ping
    // come first; a mouse click on a disabled button does nothing.
    panel->tabWidget()->setCurrentWidget(ahrsPage());
    QTest::mouseClick(child<QPushButton>("pushButton_RebootAHRS"), Qt::LeftButton);
    EXPECT_EQ(reboots, 1);
    // Hidden outside engineering mode; its slot still passes the request on.
    panel->on_pushButton_RestoreAHRS_clicked();
    EXPECT_EQ(restores, 1);
}

TEST_F(NavAhrsTab, HeadingRecordsShowTheMeasurementAndFilterStatus)
{
    ahrsAnswers(ahrsBlock());
    hubPings();
    // The flags are tested in pairs, so the table fixes their joint effect: 0x10000 with 0x20000
    // turns the magnetometer to Clipped and the filter to Okay, 0x4000 with 0x8000 clips gyro and
    // accelerometer.
    struct Case {
        std::uint32_t flags;
        const char* mag;
        const char* gyro;
        const char* accel;
        const char* filter;
    } cases[] = {
        {0x7, "Okay", "Okay", "Okay", "Invalid"},
        {0x7 | 0x10000 | 0x20000, "Clipped", "Okay", "Okay", "Okay"},
        {0x7 | 0x4000 | 0x8000, "Okay", "Clipped", "Clipped", "Invalid"},
    };
    const QColor okay(0, 143, 0), failed(143, 0, 0);
    for (const Case& c : cases) {
        VQF::CompassDataRecord r;
        r.heading = 120.0;
        r.statusFlags = c.flags;
        // The records follow one another on the same panel, so the third also shows that the
        // magnetometer returns to Okay and the filter to Invalid: nothing sticks from the record
        // before.
        model->onProcessNavCompassRecord(r);
        const std::pair<const char*, const char*> shown[] = {{"MagQuality", c.mag},
                                                             {"GyroQuality", c.gyro},
                                                             {"AccelQuality", c.accel},
                                                             {"AHRSFilter", c.filter}};
        // Each name is the common ending of a label and its lamp, such as label_MagQuality and
        // widget_MagQuality. Only "Okay" is green; "Clipped" and "Invalid" are both red.
        for (const auto& [name, text] : shown) {
            const QString label = QStringLiteral("label_") + name;
            const QString lamp = QStringLiteral("widget_") + name;
            EXPECT_EQ(panel->findChild<QLabel*>(label)->text(), text) << name << " " << c.flags;
            EXPECT_EQ(panel->findChild<widgets::ColourButton*>(lamp)->colour(),
                      std::string(text) == "Okay" ? okay : failed)
                << name << " " << c.flags;
        }
    }
}

TEST(AhrsRules, TheRateIsWrittenAsPrescalerAndDivider)
{
    // Most rates divide evenly, as 20 Hz: 115200 / 1152 / 5. For 7 Hz, 115200 / (7 * 15) = 1097.14
    // is stored as 1097. A rate of 9.6 gives the fields of 10 Hz, and 0 gives those of 1 Hz.
    struct Case {
        double rate;
        int prescaler;
        int divider;
    } cases[] = {{10, 9, 1152}, {30, 3, 960}, {1, 99, 1152}, {7, 14, 1097}, {20, 4, 1152}, {9.6, 9, 1152}, {0, 99, 1152}};
    for (const Case& c : cases) {
        const positioning::AhrsRateFields f = positioning::ahrsRateFields(c.rate);
        EXPECT_EQ(f.prescaler, c.prescaler) << c.rate;
        EXPECT_EQ(f.divider, c.divider) << c.rate;
    }
    // Every rate the box offers comes back as itself, so showing a rate rewrites nothing.
    for (int rate = 1; rate <= 30; ++rate) {
        NavAHRSUserCfg c;
        const positioning::AhrsRateFields f = positioning::ahrsRateFields(rate);
        c.ratePrescaler = f.prescaler;
        c.rateDivider = f.divider;
        EXPECT_EQ(positioning::ahrsShownRate(c), rate);
    }
    // A zero divider would mean dividing by zero when the rate is worked out; it must be shown as
    // 0 instead.
    NavAHRSUserCfg none;
    none.rateDivider = 0;
    EXPECT_EQ(positioning::ahrsShownRate(none), 0);
}

TEST(AhrsRules, TheApplyButtonWatchesTheSettingsNotTheIdentity)
{
    const auto wire = ahrsBlock().toWire();
    // The reference is itself read back from the wire, like each changed copy, so the two can
    // differ only through the flipped byte.
    const auto current = NavAHRSUserCfg::fromWire(wire.data(), wire.size());
    ASSERT_TRUE(current);
    // Half-open ranges of watched wire bytes. Left out are 8 to 11, 46, 165 to 201, 206 to 209 and
    // 229 to 233. All bytes that the controls write (51 to 53, 202, 210, 211, 234, 235) lie
    // inside, or an edit would not turn Apply on.
    const auto watched = [](std::size_t at) {
        return at < 8 || (at >= 12 && at < 46) || (at >= 47 && at < 165) || (at >= 202 && at < 206) ||
               (at >= 210 && at < 229) || at >= 234;
    };
    for (std::size_t at = 0; at < wire.size(); ++at) {
        auto changed = wire;
        // Flipping one bit always changes the byte whatever its value, and working on a fresh copy
        // keeps each round to a single difference. A field added to the wire or to the comparison
        // shows up here by its byte number.
        changed[at] ^= 0x01;
        const auto pending = NavAHRSUserCfg::fromWire(changed.data(), changed.size());
        ASSERT_TRUE(pending);
        EXPECT_EQ(positioning::ahrsSettingsDiffer(*pending, *current), watched(at)) << "byte " << at;
    }
}

} // namespace
