// The positioning system's panel over its model: building it calls no slot;
// each Hub and IO control writes its byte of the pending 153-byte hub block
// (a table of byte differences); Apply asks, sends exactly the pending block
// and applies the UART rule; a hub's revision decides which hub controls
// show; hub files are written with their 250 bytes and loaded with their
// size, format and identity rules; the zone check; the data outputs' table;
// unit selection and the offsets in both unit systems; the Engineering tab
// (engineering mode only) with the receivers' calibration, positions and
// fitted receivers, and its buttons reaching the model.
#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"
#include "devices/positioning/panel/nav/NavPanelRules.h"
#include "devices/positioning/panel/PanelTexts.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavMetaTypes.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/tests/ScopedRunMode.h"

#include "application/cmdline/RunModes.h"
#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "charts/geodesy/UTMZone.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include "application/testsupport/TypeInto.h"
#include "application/threading/DiskWork.h"

namespace {

using gui::DeviceZephalNav;
using gui::DeviceZephalNavProps;
using positioning::WayholdUserCfg;
using Bytes = std::vector<std::uint8_t>;

// A hub of the 200 series, revision 6, head version 138: every hub control applies.
WayholdUserCfg hubBlock(std::uint8_t model = 0x30, std::uint8_t revision = 6, std::uint16_t head = 138)
{
    WayholdUserCfg c;
    // The head version takes two bytes from offset 4. The other offsets set here are the ones the
    // edit table below checks: 52 brightness, 134 bit rate, 135 duty cycle, and through the
    // setters 36 for the auxiliary baud code, 14 for ArcNet and the serial number from 138.
    positioning::putAt(c.bytes.data(), 4, head);
    c.bytes[46] = model;
    c.bytes[64] = revision;
    c.bytes[52] = 15;
    c.bytes[134] = 1;
    c.bytes[135] = 4;
    c.setAuxBaud(3);
    c.setArcnetBaud(4);
    c.setSerialNumber(777);
    return c;
}

// Wraps a block as the hub's answer: an 8-byte prefix with the hub's node, 90, in byte 7, then the
// block itself. Byte 52 of the block is therefore byte 60 of the message.
positioning::WayholdBBUserMsg replyOf(const WayholdUserCfg& c)
{
    positioning::WayholdBBUserMsg m;
    m.bytes[5] = 6;
    m.bytes[7] = 90;
    std::copy(c.bytes.begin(), c.bytes.end(), m.bytes.begin() + 8);
    return m;
}

// Maps the index of each byte that differs to its new value, so {47, 1} means that byte 47 became
// 1. Comparing the whole map also catches a control that touches a byte it should leave alone, and
// an empty map means equal blocks.
std::map<int, int> differences(const WayholdUserCfg& before, const WayholdUserCfg& after)
{
    std::map<int, int> d;
    for (std::size_t i = 0; i < before.bytes.size(); ++i)
        if (before.bytes[i] != after.bytes[i])
            d[static_cast<int>(i)] = after.bytes[i];
    return d;
}

// Keeps each block the model sends towards the hub in sentHub and each question in asked, so a
// test can check both what was sent and that nothing was. The panel is not built in SetUp.
class NavPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        model = std::make_shared<DeviceZephalNav>(gui::DeviceCatalogue().findType(24));
        QObject::connect(model.get(), &DeviceZephalNav::setWayholdUserConfig,
                         [this](WayholdUserCfg c) { sentHub.push_back(c); });
    }
    void TearDown() override
    {
        panel.reset();
        // The unit system belongs to one object shared by the whole program, so a test that
        // switches to imperial would change the next ones. The panel is destroyed first and does
        // not see the switch back.
        gui::AppUnits::instance()->onSetUnitSystem(units::metric);
    }
    // Left to the test so that it can prepare the model, the run mode or the device list before
    // the panel is built. A second call replaces the panel and shows what a new one takes from the
    // same model.
    void makePanel()
    {
        panel = std::make_unique<DeviceZephalNavProps>(model);
        panel->setConfirm([this](QWidget*, const QString& title, const QString& text) {
            asked << title + "|" + text;
            return answerYes;
        });
        panel->show();
    }
    // Plays a hub coming online: its status, then its version, then its configuration block. Tests
    // call it after makePanel(), so the panel takes the block over as its pending copy.
    void hubAnswers(const WayholdUserCfg& block)
    {
        model->onSetV4Status({90, 90, 0x66, QByteArray(20, '\0')});
        positioning::VersionMsg version;
        version.bytes[8] = 3;
        version.bytes[18] = 90;
        model->onProcessNavVersionMsg(version);
        model->onProcessWayholdBBUserMsg(replyOf(block));
    }
    template <typename W>
    W* child(const char* name) const
    {
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Files live in the fixture's temporary folder, which is removed with it, so no test finds
    // files left by another.
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

    app::ProjectSettings project;
    QTemporaryDir folder;
    std::shared_ptr<DeviceZephalNav> model;
    std::unique_ptr<DeviceZephalNavProps> panel;
    std::vector<WayholdUserCfg> sentHub;
    QStringList asked;
    bool answerYes = true;
};

TEST_F(NavPanel, BuildingItCallsNoSlotAndStartsAsTheFormSays)
{
    // The counters are connected before the panel is built. Filling a widget with the model's
    // value can fire the same signal as a user's edit, and such an echo during building would send
    // settings nobody changed.
    int configs = 0, outputs = 0, gui = 0;
    QObject::connect(model.get(), &DeviceZephalNav::setNavConfig, [&](Processor::NavConfig) { ++configs; });
    QObject::connect(model.get(), &DeviceZephalNav::setRemV4Config, [&](devset::OutputRouting) { ++outputs; });
    QObject::connect(model.get(), &DeviceZephalNav::guiConfigUpdated, [&](devset::NavGUIConfig) { ++gui; });
    const auto before = model->settings().unitIds;
    makePanel();
    EXPECT_EQ(configs, 0);
    EXPECT_EQ(outputs, 0);
    EXPECT_EQ(gui, 0);
    EXPECT_TRUE(sentHub.empty());
    EXPECT_EQ(model->settings().unitIds, before);

    // The tabs a hub without AHRS shows outside engineering mode.
    QStringList tabs;
    for (int i = 0; i < panel->tabWidget()->count(); ++i)
        tabs << panel->tabWidget()->tabText(i);
    // The list is compared whole, so an AHRS or Engineering tab appearing without its condition
    // fails here as well.
    EXPECT_EQ(tabs, QStringList({"General", "Configuration", "Hub", "IO", "Display", "Diagnostics"}));
    EXPECT_EQ(child<QLineEdit>("lineEdit_Status")->text(), "Offline");
    // There is no block to edit until a hub has answered, so the hub controls start disabled.
    EXPECT_FALSE(child<QGroupBox>("groupBox_HubSettings")->isEnabled());
    auto* easting = child<QDoubleSpinBox>("doubleSpinBox_Easting");
    EXPECT_DOUBLE_EQ(easting->singleStep(), 500000.0);
    EXPECT_EQ(easting->buttonSymbols(), QAbstractSpinBox::NoButtons);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("doubleSpinBox_Northing")->maximum(), 10000000.0);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("doubleSpinBox_ROffset")->maximum(), 359.9);
    EXPECT_EQ(child<QSpinBox>("spinBox_GridLines")->singleStep(), 2);
    // Without keyboard tracking the box reports a value when the entry is finished, not at each
    // digit, so typing 250 does not pass through 2 and 25.
    EXPECT_FALSE(child<QSpinBox>("spinBox_TrailPoints")->keyboardTracking());
    EXPECT_EQ(child<QComboBox>("comboBox_UnitID")->itemText(0), "R0");
    EXPECT_EQ(child<QComboBox>("comboBox_ControlBrightness")->currentText(), "15");
    EXPECT_EQ(child<QComboBox>("comboBox_ArcNetBaud")->currentText(), "156");
    EXPECT_EQ(child<QComboBox>("comboBox_AuxBaudRate")->currentText(), "9600");
    EXPECT_TRUE(child<QRadioButton>("radioButton_RespSonAuxD")->isChecked());
    EXPECT_EQ(child<QPlainTextEdit>("plainTextEdit_UDPPort")->toPlainText(),
              QString::number(model->outputs().entries[0].udpPort));
    // Three characters hold the longest valid zone, two digits and a band letter, such as 30V.
    EXPECT_EQ(child<QLineEdit>("lineEdit_MGRSZone")->maxLength(), 3);
}

TEST_F(NavPanel, EachListedDeviceIsOfferedOnceAsAHeadingSource)
{
    const gui::DeviceCatalogue catalogue;
    auto both = std::make_shared<gui::DeviceBase>(catalogue.findType(33));
    both->setLabel(QStringLiteral("Compass + GPS"));
    auto compass = std::make_shared<gui::DeviceBase>(catalogue.findType(33));
    compass->setDeviceID(2);
    auto gps = std::make_shared<gui::DeviceBase>(catalogue.findType(34));
    // Set before the panel is built, so its lists are filled from these three devices from the
    // start.
    model->setDeviceSource([=] { return std::vector<gui::DeviceBasePtr>{both, compass, gps}; });
    makePanel();
    const auto items = [this](const char* name) {
        QStringList texts;
        auto* box = child<QComboBox>(name);
        // child() returns null for an unknown name after reporting it, so the check on box turns
        // that into an empty list instead of a crash.
        for (int i = 0; box && i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    const QString compassName = compass->displayName(true), gpsName = gps->displayName(true);
    // The labelled device belongs to both groups, and joining the two lists simply would show it
    // twice. It keeps its place among the receivers and is skipped when the compasses are added.
    EXPECT_EQ(items("comboBox_UseHeading"), (QStringList{"None", "Internal", "Compass + GPS", gpsName, compassName}))
        << "the receivers first, then the compasses not listed among them";
    EXPECT_EQ(items("comboBox_UseGPS"), (QStringList{"None", "Default", "Compass + GPS", gpsName}));
    EXPECT_EQ(items("comboBox_UseAttitude"), (QStringList{"Internal", "Compass + GPS", compassName}));
}

TEST_F(NavPanel, TabWalksTheConfigurationFieldsInTheirFillingOrder)
{
    model->onSetIsFixedPlatform(true);   // the fixed position's fields take part
    makePanel();
    panel->tabWidget()->setCurrentWidget(child<QWidget>("tabConfiguration"));
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get())) << "focus moves need the active window";
    QStringList expected;
    // The walk starts on checkBox_R0, so the first Tab must land on T1. The boxes up to T15 are
    // expected, then the fields from the platform type onwards.
    for (int unit = 1; unit <= 15; ++unit)
        expected << QStringLiteral("checkBox_T%1").arg(unit);
    expected << "comboBox_PlatformType" << "lineEdit_Lat" << "lineEdit_Lon" << "doubleSpinBox_XOffset"
             << "doubleSpinBox_YOffset" << "doubleSpinBox_ZOffset" << "checkBox_FilterOn" << "comboBox_UseFixed";
    // A spin box's own line edit takes the focus: it is named by its box.
    const auto focusedName = [] {
        // Inner widgets may have no name of their own, so the search climbs to the first name with
        // an underscore. A spin box's editor is called qt_spinbox_lineedit, which also has one, so
        // it is caught separately and its parent's name is used.
        QWidget* w = QApplication::focusWidget();
        while (w && !w->objectName().contains('_'))
            w = w->parentWidget();
        return w && w->objectName() == "qt_spinbox_lineedit" ? w->parentWidget()->objectName()
                                                              : w ? w->objectName() : QString();
    };
    auto* first = child<QCheckBox>("checkBox_R0");
    first->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }, 5000));
    QStringList walked;
    for (int i = 0; i < expected.size(); ++i) {
        // The key goes to whatever has the focus at that moment, as it would for a user. A field
        // that swallows Tab or leads elsewhere shows up in the recorded walk.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << focusedName();
    }
    // Joined into one string, so a failure prints the full route and shows where it left the
    // expected one.
    EXPECT_EQ(walked.join(" ").toStdString(), expected.join(" ").toStdString())
        << "the sixteenth transponder is not on the way";
}

TEST_F(NavPanel, EachHubControlWritesItsBytesOfThePendingBlock)
{
    makePanel();
    hubAnswers(hubBlock());
    ASSERT_TRUE(child<QGroupBox>("groupBox_HubSettings")->isEnabled());
    const WayholdUserCfg before = panel->pendingHubConfig();
    ASSERT_EQ(before, model->wayholdConfig());
    // Many controls write a code and not their index: brightness item 4 writes 5 and ArcNet item 2
    // writes 5. Byte 54 is shared, with the auxiliary function, the operating mode and the two
    // 8-bit boxes each setting their own bits, so their rows also show that the neighbours' bits
    // stay.
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::map<int, int> changed;
    } cases[] = {
        {"port A", [&] { child<QComboBox>("comboBox_PortAMode")->setCurrentIndex(1); }, {{47, 1}}},
        {"port B", [&] { child<QComboBox>("comboBox_PortBMode")->setCurrentIndex(2); }, {{48, 2}}},
        {"port C ArcNet", [&] { child<QComboBox>("comboBox_PortCMode")->setCurrentIndex(2); }, {{49, 2}}},
        {"brightness", [&] { child<QComboBox>("comboBox_ControlBrightness")->setCurrentIndex(4); }, {{52, 5}}},
        {"LEDs", [&] { child<QCheckBox>("checkBox_PanelLedsOn")->click(); }, {{69, 1}}},
        {"ArcNet baud", [&] { child<QComboBox>("comboBox_ArcNetBaud")->setCurrentIndex(2); }, {{14, 5}}},
        {"analog", [&] { child<QRadioButton>("radioButton_NormalAnalog")->click(); }, {{53, 1}}},
        {"bit rate", [&] { child<QComboBox>("comboBox_BitRate")->setCurrentIndex(1); }, {{134, 2}}},
        {"duty cycle", [&] { child<QSpinBox>("spinBox_DutyCycle")->setValue(9); }, {{135, 9}}},
        {"direct port B", [&] { child<QRadioButton>("radioButton_RespDirPortB")->click(); }, {{48, 0x10}}},
        {"sonar aux D", [&] { child<QRadioButton>("radioButton_RespSonAuxD")->setChecked(true); }, {{50, 0x80}}},
        {"direct port D", [&] { child<QRadioButton>("radioButton_RespDirPortD")->click(); }, {{50, 0x10}}},
        {"port trigger", [&] { child<QComboBox>("comboBox_PortTrigger")->setCurrentIndex(1); }, {{136, 1}}},
        {"mixed protocol", [&] { child<QRadioButton>("radioButton_AcousticProtocol_Mixed")->click(); }, {{137, 1}}},
        {"UART AUX-USB", [&] { child<QComboBox>("comboBox_UARTMode")->setCurrentIndex(1); }, {{51, 37}}},
        {"aux function", [&] { child<QComboBox>("comboBox_AuxFunction")->setCurrentIndex(1); }, {{54, 0x08}}},
        {"unit operating mode", [&] { child<QComboBox>("comboBox_UnitOpMode")->setCurrentIndex(2); }, {{54, 0x40}}},
        {"8-bit up", [&] { child<QCheckBox>("checkBox_8bitUp")->click(); }, {{54, 0x04}}},
        {"8-bit down", [&] { child<QCheckBox>("checkBox_8bitDown")->click(); }, {{54, 0x02}}},
        {"aux baud", [&] { child<QComboBox>("comboBox_AuxBaudRate")->setCurrentIndex(4); }, {{36, 6}}},
        {"serial number", [&] { child<QLineEdit>("lineEdit_SerialNumber")->setText("778"); }, {{138, 0x0A}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reply throws the last case's edit away and makes the hub's block the pending one
        // again. Without it the differences would add up from case to case.
        model->onProcessWayholdBBUserMsg(replyOf(before));
        ASSERT_EQ(panel->pendingHubConfig(), before) << "taken over again";
        c.edit();
        // The comparison is with the block before the edit, so the expected map must name each
        // changed byte. Serial 778 differs from 777 in its low byte alone, 0x0A instead of 0x09,
        // so one entry is enough.
        EXPECT_EQ(differences(before, panel->pendingHubConfig()), c.changed);
        EXPECT_TRUE(child<QPushButton>("pushButton_ApplyChanges")->isEnabled());
        EXPECT_EQ(child<QPushButton>("pushButton_ApplyChanges_2")->styleSheet(),
                  "QPushButton{border:2px solid #00ff00;}");
    }
    // A letter in the serial number changes nothing.
    model->onProcessWayholdBBUserMsg(replyOf(before));
    // The text is refused as a whole. Its leading 77 is not taken as a number, so the block keeps
    // 777 and there is nothing to apply.
    child<QLineEdit>("lineEdit_SerialNumber")->setText("77a");
    EXPECT_EQ(panel->pendingHubConfig(), before);
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyChanges")->isEnabled());
}

TEST_F(NavPanel, ApplyAsksThenSendsThePendingBlockAndTheUartRule)
{
    // Starts with the UART on and an auxiliary baud code other than 3, so that the change to 3
    // made when the UART goes off can be seen.
    WayholdUserCfg block = hubBlock();
    block.bytes[51] = 37;   // AUX-USB
    block.setAuxBaud(6);
    makePanel();
    hubAnswers(block);
    child<QComboBox>("comboBox_ControlBrightness")->setCurrentIndex(2);
    answerYes = false;
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges"), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Make Changes?|Are you sure you want to make these changes to ZephalNav 200?");
    EXPECT_TRUE(sentHub.empty());
    // Saying no disables the button but keeps the edit. It takes another change, here the UART
    // mode, to make the button available again, and that later Apply then sends the brightness
    // too.
    EXPECT_FALSE(child<QPushButton>("pushButton_ApplyChanges")->isEnabled());
    EXPECT_EQ(panel->pendingHubConfig().bytes[52], 3) << "the pending copy stays";

    answerYes = true;
    child<QComboBox>("comboBox_UARTMode")->setCurrentIndex(0);   // UART off
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges"), Qt::LeftButton);
    // One block is sent for both edits. Brightness item 2 gives 3 in byte 52, the UART mode gives
    // 0 in byte 51, and byte 36 goes from 6 to 3 though no one touched the baud box.
    ASSERT_EQ(sentHub.size(), 1u);
    EXPECT_EQ(differences(block, sentHub[0]), (std::map<int, int>{{36, 3}, {51, 0}, {52, 3}}))
        << "the auxiliary baud code goes to 3 with the UART off";

    project.display.disableChangeConfirmations = true;
    asked.clear();
    // Takes the hub's original block over again, so the UART is back at 37 and the earlier edits
    // are gone.
    model->onProcessWayholdBBUserMsg(replyOf(block));
    child<QSpinBox>("spinBox_DutyCycle")->setValue(12);
    QTest::mouseClick(child<QPushButton>("pushButton_ApplyChanges_2"), Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    ASSERT_EQ(sentHub.size(), 2u);
    // The UART is on in this block, so the rule does not apply and the auxiliary baud code stays
    // at 6. Only the duty cycle differs, which also shows that the second Apply button sends the
    // same way as the first.
    EXPECT_EQ(differences(block, sentHub[1]), (std::map<int, int>{{135, 12}}));
}

TEST_F(NavPanel, TheHubsRevisionDecidesWhichControlsShow)
{
    makePanel();
    hubAnswers(hubBlock(0x13, 5, 138));
    // isHidden() is asked because the Hub tab need not be the current one. It tells whether the
    // widget itself was hidden, whereas isVisible() would be false on a tab in the background.
    EXPECT_TRUE(child<QGroupBox>("groupBox_Protocol")->isHidden());
    EXPECT_TRUE(child<QComboBox>("comboBox_AuxFunction")->isHidden());
    EXPECT_FALSE(child<QComboBox>("comboBox_UARTMode")->isEnabled()) << "outside engineering mode";
    // The flag alone does not redraw the panel, so the same reply is fed again to make it decide
    // anew. The flag is put back afterwards, as it is shared with the other tests.
    app::runmodes_detail::setFlag(app::RunMode::engineering, true);
    model->onProcessWayholdBBUserMsg(replyOf(hubBlock(0x13, 5, 138)));
    EXPECT_TRUE(child<QComboBox>("comboBox_UARTMode")->isEnabled()) << "in engineering mode";
    app::runmodes_detail::setFlag(app::RunMode::engineering, false);

    // 48 is the same model number as the 0x30 that hubBlock() uses by default. Byte 54 has its
    // auxiliary function bit set.
    WayholdUserCfg model48 = hubBlock(48, 6, 138);
    model48.bytes[54] = 0x08;
    model->onProcessWayholdBBUserMsg(replyOf(model48));
    EXPECT_FALSE(child<QGroupBox>("groupBox_Protocol")->isHidden());
    EXPECT_FALSE(child<QComboBox>("comboBox_UnitOpMode")->isHidden());
    EXPECT_EQ(child<QComboBox>("comboBox_UnitOpMode")->itemText(0), "Marlock200 Hub");
    EXPECT_TRUE(child<QComboBox>("comboBox_ArcNetBaud")->isHidden()) << "no ArcNet port";
    // Item 2 of a port's mode is ArcNet. With one port set to it the ArcNet rate has a use, so its
    // box appears at once, before anything is applied to the hub.
    child<QComboBox>("comboBox_PortDMode")->setCurrentIndex(2);
    EXPECT_FALSE(child<QComboBox>("comboBox_ArcNetBaud")->isHidden());
}

TEST_F(NavPanel, HubFilesHoldTheBlockAndZerosAndLoadedOnesAreChecked)
{
    makePanel();
    hubAnswers(hubBlock());
    // An edit that has not been applied, so that the saved file can be seen to hold the pending
    // block and not the one the hub sent.
    child<QComboBox>("comboBox_PortAMode")->setCurrentIndex(1);
    QString toOpen;
    // The opening chooser returns toOpen by reference, so assigning a new path later changes what
    // the next click on the load button reads.
    panel->setFileChoosers([&](QWidget*, const QString&, const QString&) { return toOpen; },
                           [&](QWidget*, const QString&, const QString&) { return path("hub.UserBBCfg"); });
    QTest::mouseClick(child<QToolButton>("toolButton_SaveConfig"), Qt::LeftButton);
    app::diskwork::finish();   // written on the disk worker
    std::ifstream in(path("hub.UserBBCfg").toStdString(), std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is 250 bytes long: the 153 of the block and 97 zeros after it.
    ASSERT_EQ(file.size(), 250u);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 153, panel->pendingHubConfig().bytes.begin()));
    EXPECT_TRUE(std::all_of(file.begin() + 153, file.end(), [](std::uint8_t b) { return b == 0; }));

    const auto write = [&](const char* name, const Bytes& bytes) {
        std::ofstream out(path(name).toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    };
    // Each entry fails a different check. 251 bytes is one too many whatever they contain, while
    // 250 zeros have the right size and are refused for their content.
    struct Refused {
        Bytes bytes;
        const char* text;
    } refused[] = {{Bytes(251, 0xFF), "Unexpected file size"}, {Bytes(250, 0x00), "Invalid UserBBCfg format"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.text);
        toOpen = write("bad.UserBBCfg", r.bytes);
        const WayholdUserCfg kept = panel->pendingHubConfig();
        QString text;
        // The box is modal, so its text has to be read and the box closed from the event loop that
        // runs beneath it. The call is queued before the click because nothing after the box would
        // run until it is closed.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->windowTitle() + "|" + box->text();
            box->close();
        });
        QTest::mouseClick(child<QToolButton>("toolButton_LoadConfig"), Qt::LeftButton);
        app::diskwork::finish();   // read on the disk worker
        EXPECT_EQ(text, QString("Config Load Failed|") + r.text);
        // A refused file must leave the pending block as it was, without a part of the new bytes
        // in it.
        EXPECT_EQ(panel->pendingHubConfig(), kept);
    }
    // Same unit kind (byte 6 = 15) and a known hub model: the hub's serial and head version stay.
    WayholdUserCfg other = hubBlock(0x30, 6, 200);
    // The loaded file differs in three ways, serial 4242, head version 200 and duty cycle 7. The
    // first two identify a particular hub and stay at 777 and 138; the duty cycle is a setting and
    // is taken over.
    other.setSerialNumber(4242);
    other.bytes[135] = 7;
    const QByteArray otherBytes = positioning::hubFileBytes(other);
    toOpen = write("other.UserBBCfg", Bytes(otherBytes.begin(), otherBytes.end()));
    QTest::mouseClick(child<QToolButton>("toolButton_LoadConfig"), Qt::LeftButton);
    app::diskwork::finish();   // read on the disk worker
    EXPECT_EQ(panel->pendingHubConfig().serialNumber(), 777u);
    EXPECT_EQ(panel->pendingHubConfig().headVersion(), 138);
    EXPECT_EQ(panel->pendingHubConfig().bytes[135], 7);
    EXPECT_TRUE(child<QPushButton>("pushButton_ApplyChanges")->isEnabled());
}

TEST_F(NavPanel, AnAttitudeSerialIsTakenOnlyInItsShownForm)
{
    std::vector<std::int32_t> serials;
    QObject::connect(model.get(), &DeviceZephalNav::setNavPipitSenUserConfig,
                     [&](positioning::PipitSenUserCfg c) { serials.push_back(c.serialNumber()); });
    makePanel();
    auto* edit = child<QLineEdit>("lineEdit_AttSerialNumber");
    // The shown form is digits, a dash or a point, then exactly two digits, and the number is both
    // parts run together: 12345-67 becomes 1234567. 21474836-47 is the largest value a signed
    // 32-bit number holds, so -48 at the end must be refused and not wrap round.
    struct Case {
        const char* text;
        std::int64_t sent;   // -1: refused, the current serial shown again
    } cases[] = {
        {"12345-67", 1234567}, {"12345.68", 1234568}, {"21474836-47", 2147483647}, {"21474836-48", -1},
        {"12345", -1},         {"1e5", -1},           {"-5.00", -1},             {"12-34-56", -1},
        {"12345-6", -1},       {"12345-678", -1},     {"", -1},                  {" 12345-69", -1},
    };
    for (const Case& c : cases) {
        const std::size_t before = serials.size();
        edit->setText(QString::fromLatin1(c.text));
        // The slot is called directly, so the rule is tested without a pipit reply or an enabled
        // button.
        panel->on_pushButton_ApplyChanges_4_clicked();
        // A refusal sends nothing and puts the current serial back into the field, so the text on
        // the screen does not differ from the value in the model.
        if (c.sent < 0) {
            EXPECT_EQ(serials.size(), before) << c.text;
            EXPECT_EQ(edit->text(), positioning::attitudeSerialText(static_cast<std::uint32_t>(
                                        model->pipitConfig().serialNumber())))
                << c.text;
        } else {
            ASSERT_EQ(serials.size(), before + 1) << c.text;
            EXPECT_EQ(serials.back(), c.sent) << c.text;
        }
    }
}

TEST(NavPanelRules, ZoneTexts)
{
    // A zone runs from 1 to 60 with one band letter, in either case. C and X are the outer bands
    // accepted here.
    for (const char* valid : {"31U", "1C", "60X", "30v", "9N"})
        EXPECT_TRUE(positioning::isValidZoneText(valid)) << valid;
    for (const char* invalid : {"31I", "61U", "0U", "3", "31O", "31Y", "U", "31UU", "", "060N", "030v", " 31U"})
        EXPECT_FALSE(positioning::isValidZoneText(invalid)) << invalid;
    // Whatever the check lets through, the parser the panel then uses reads as that zone.
    for (int zone = 0; zone <= 61; ++zone)
        for (char band = 'A'; band <= 'Z'; ++band)
            for (const QString& text : {QStringLiteral("%1%2").arg(zone).arg(QChar(band)),
                                        QStringLiteral("0%1%2").arg(zone).arg(QChar(band).toLower())}) {
                // Texts that are refused are skipped, so the loop tests agreement between the
                // check and the parser. Zones 0 and 61 are included to go past both ends, and the
                // second form adds a leading zero and a small letter, such as 05u.
                if (!positioning::isValidZoneText(text))
                    continue;
                // Turned to capitals first because the check also lets small letters through, and
                // the band is compared with the capital from the loop.
                const CUTMZone parsed(text.toUpper().toStdString(), false);
                EXPECT_EQ(parsed.getZoneNumber(), zone) << text.toStdString();
                EXPECT_EQ(parsed.getBand(), band) << text.toStdString();
            }
}

TEST_F(NavPanel, AnInvalidZoneIsReplacedByTheCurrentOne)
{
    // 57.1 north and 2.1 west lie in zone 30, which spans 6 west to 0, and in band V, from 56 to
    // 64 north. That gives the 30V expected below.
    model->onSetFixedPosition(app::CLatLong(57.1, -2.1, 0.0));
    model->onSetIsFixedPlatform(true);
    makePanel();
    auto* zone = child<QLineEdit>("lineEdit_MGRSZone");
    EXPECT_EQ(zone->text(), "30V");
    zone->setText("61U");
    // setText() does not emit editingFinished, so the signal is sent by hand to run the check that
    // leaving the field would run.
    emit zone->editingFinished();
    EXPECT_EQ(zone->text(), "30V");
    // A valid zone and an easting place the platform in it.
    auto* easting = child<QDoubleSpinBox>("doubleSpinBox_Easting");
    auto* northing = child<QDoubleSpinBox>("doubleSpinBox_Northing");
    const double e = easting->value(), n = northing->value();
    // 100 m further east within the same zone. The longitude must grow, and the northing box must
    // keep its value to within a millionth, though the position has been converted to degrees and
    // back.
    easting->setValue(e + 100.0);
    EXPECT_NEAR(model->settings().fixedPosition.latitude(), 57.1, 0.01);
    EXPECT_GT(model->settings().fixedPosition.longitude(), -2.1) << "moved east";
    EXPECT_NEAR(northing->value(), n, 1e-6);
}

TEST_F(NavPanel, AFixedPositionLeftAsShownKeepsItsPlaceAndHemisphereInEveryQuadrantAndForm)
{
    // More decimals than any form shows.
    const std::pair<double, double> places[] = {
        {57.1234567, -2.0968864}, {57.1234567, 2.0968864}, {-33.8765432, -70.6543219}, {-33.8765432, 151.2098765}};
    model->onSetIsFixedPlatform(true);
    for (const app::ELatLongDisplay form :
         {app::decimalDegrees, app::degreesDecimalMinutes, app::degreesMinutesSeconds}) {
        for (const auto& [lat, lon] : places) {
            SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(lon) + " form " + std::to_string(form));
            // Chosen before the panel is built, so the fields are first filled in this form.
            project.coordinates.latLongDisplay = form;
            model->onSetFixedPosition(app::CLatLong(lat, lon, 0.0));
            makePanel();
            panel->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get())) << "focus changes need the active window";
            auto* latitude = child<QLineEdit>("lineEdit_Lat");
            auto* longitude = child<QLineEdit>("lineEdit_Lon");
            ASSERT_TRUE(latitude && longitude);
            // Each field is entered and left with nothing typed. Reading the shown text back would
            // round 57.1234567 to the decimals on the screen, and in the south or west could lose
            // the sign, which is held in a separate box.
            for (QLineEdit* field : {latitude, longitude}) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Tab);
            }
            // Compared exactly, because an untouched field must not write at all; a tolerance
            // would hide a small rounding.
            EXPECT_EQ(model->settings().fixedPosition.latitude(), lat);
            EXPECT_EQ(model->settings().fixedPosition.longitude(), lon);
            EXPECT_EQ(child<QComboBox>("comboBox_NS")->currentIndex(), lat < 0 ? 1 : 0);
            EXPECT_EQ(child<QComboBox>("comboBox_EW")->currentIndex(), lon < 0 ? 1 : 0);
            // A value typed in the shown form is still taken, in the hemisphere shown.
            QString typed;
            // The typed text is made by the formatter for the same form, so one test covers
            // decimal degrees, minutes and seconds without a table of texts.
            app::formatAngle(typed, 12.5, form);
            longitude->setFocus();
            longitude->selectAll();
            QTest::keyClick(longitude, Qt::Key_Backspace);
            EXPECT_TRUE(apptest::typeInto(longitude, typed));
            QTest::keyClick(longitude, Qt::Key_Return);
            // The typed text has no sign, so the hemisphere box supplies it: 12.5 becomes -12.5
            // for the two western places and stays positive for the others.
            EXPECT_NEAR(model->settings().fixedPosition.longitude(), lon < 0 ? -12.5 : 12.5, 1e-6)
                << typed.toStdString();
            EXPECT_EQ(model->settings().fixedPosition.latitude(), lat);
            panel.reset();
        }
    }
}

TEST_F(NavPanel, TheOutputTableFollowsFormatsRowsAndUdp)
{
    model->onPortsUpdated({"COM1", "COM2"});
    makePanel();
    panel->onPortsUpdated(model->ports());
    // The second argument is the column: 0 port, 1 rate, 2 mode, 3 format and 4 on or off.
    QComboBox* format = panel->outputCombo(0, 3);
    QComboBox* mode = panel->outputCombo(0, 2);
    format->setCurrentIndex(format->findText("HPR 410"));
    EXPECT_EQ(mode->count(), 1);
    EXPECT_EQ(mode->itemText(0), "Binary");
    // This format has binary alone, so the mode follows to 2 without being chosen. The stored code
    // is 2 although the item is the first in its list, so code and list position must not be mixed
    // up.
    EXPECT_EQ(panel->outputCopy().entries[0].outputMode, 2);
    EXPECT_EQ(model->outputs().entries[0].outputFormat, 4) << "sent to the model";
    format->setCurrentIndex(format->findText("Proc XYZ"));
    EXPECT_EQ(mode->count(), 2);
    EXPECT_EQ(mode->currentText(), "Binary") << "the route is still binary";
    // Every output numbers its modes ASCII 0 and Binary 2, whichever way the mode was chosen.
    mode->setCurrentIndex(mode->findText("ASCII"));
    EXPECT_EQ(model->outputs().entries[0].outputMode, 0);
    mode->setCurrentIndex(mode->findText("Binary"));
    EXPECT_EQ(model->outputs().entries[0].outputMode, 2);
    // A stored 1 is still shown as Binary, the second item. Where the format does not offer the
    // stored mode, as with 2 in a list of ASCII alone, the first item is used so that the box is
    // not left without a choice.
    EXPECT_EQ(positioning::outputModeItemIndex({"ASCII", "Binary"}, 1), 1) << "binary as once stored";
    EXPECT_EQ(positioning::outputModeItemIndex({"ASCII"}, 2), 0);

    // A UDP route shows the UDP settings, disabled while it is enabled.
    QComboBox* port = panel->outputCombo(1, 0);
    port->setCurrentIndex(port->findText("UDP"));
    EXPECT_EQ(panel->outputCombo(1, 1)->count(), 0) << "no rates for UDP";
    EXPECT_EQ(panel->outputCopy().entries[1].commsMode, 1);
    auto* udp = child<QGroupBox>("groupBox_UDPSettings");
    EXPECT_FALSE(udp->isHidden());
    // The settings are locked while a UDP route is on, so address and port cannot change under a
    // running output. Switching the route off opens them again.
    panel->outputCombo(1, 4)->setCurrentIndex(1);
    EXPECT_FALSE(udp->isEnabled());
    panel->outputCombo(1, 4)->setCurrentIndex(0);
    EXPECT_TRUE(udp->isEnabled());

    auto* portText = child<QPlainTextEdit>("plainTextEdit_UDPPort");
    const QString current = portText->toPlainText();
    // 70000 is above 65535, the largest port number, so the field goes back to the port it had.
    portText->setPlainText("70000");
    EXPECT_EQ(portText->toPlainText(), current);
    portText->setPlainText("50001");
    // There is one UDP port for the table, so a valid entry is written to each of the outputs,
    // whether it is routed to UDP or not.
    for (const auto& e : model->outputs().entries)
        EXPECT_EQ(e.udpPort, 50001u);

    // Rows are shown and hidden, not created. Deleting takes the last one shown, so row 3 goes and
    // row 2 stays.
    QTest::mouseClick(child<QToolButton>("toolButton_AddRow"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("toolButton_AddRow"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("toolButton_AddRow"), Qt::LeftButton);
    auto* table = panel->findChild<QTableWidget*>("tableWidget_DataOutput");
    EXPECT_FALSE(table->isRowHidden(2));
    EXPECT_FALSE(table->isRowHidden(3));
    QTest::mouseClick(child<QToolButton>("toolButton_DeleteRow"), Qt::LeftButton);
    EXPECT_TRUE(table->isRowHidden(3));
    EXPECT_FALSE(table->isRowHidden(2));
}

TEST_F(NavPanel, UnitsAndOffsetsGoToTheModelAtOnce)
{
    makePanel();
    child<QCheckBox>("checkBox_T3")->click();
    EXPECT_TRUE(model->settings().unitIds.count(3));
    QTest::mouseClick(child<QPushButton>("pushButton_SelectNone"), Qt::LeftButton);
    EXPECT_TRUE(model->settings().unitIds.empty());
    EXPECT_FALSE(child<QCheckBox>("checkBox_T3")->isChecked());
    // The other direction: the model changes first and the box must follow. The list of focused
    // units holds the selected ones, so after the earlier clearing it has one entry.
    model->onUnitCheckBoxToggled(12, true);
    EXPECT_TRUE(child<QCheckBox>("checkBox_T12")->isChecked()) << "a selection made elsewhere";
    EXPECT_EQ(child<QComboBox>("comboBox_FocusedUnitID")->count(), 1);

    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    auto* x = child<QDoubleSpinBox>("doubleSpinBox_XOffset");
    EXPECT_EQ(x->suffix(), "ft");
    // The box keeps one decimal: 3.28083 ft is 3.3 ft, sent as metres.
    x->setValue(3.28083);
    // The model keeps metres whatever the display shows. The rounded 3.3 ft gives 1.00584 m, while
    // the unrounded 3.28083 ft would give 1.00000 and fail at this tolerance.
    EXPECT_NEAR(model->settings().transducerXOffset, 3.3 * 0.30480091927957254, 1e-5);
    child<QDoubleSpinBox>("doubleSpinBox_ROffset")->setValue(45.0);
    EXPECT_FLOAT_EQ(static_cast<float>(model->settings().transducerROffset), 45.0f);
}

TEST_F(NavPanel, TheLastTabOutlivesThePanel)
{
    makePanel();
    panel->tabWidget()->setCurrentIndex(2);
    panel.reset();
    // The index is asked of the class after the panel is gone, so it does not depend on an object
    // that has been destroyed.
    EXPECT_EQ(DeviceZephalNavProps::lastTabIndex(), 2);
    makePanel();
    EXPECT_EQ(panel->tabWidget()->currentIndex(), 2);
    // The remembered tab is shared by the panels of the whole run, so it is put back to the first
    // for the tests that follow.
    panel->tabWidget()->setCurrentIndex(0);
}

positioning::FpgaCalibrationMsg calibrationReply(bool calibrated, std::uint8_t count, std::int16_t first)
{
    positioning::FpgaCalibrationMsg m;
    m.bytes[8] = calibrated ? 1 : 0;
    m.bytes[9] = count;
    // All 16 entries are filled whatever the count says, so a panel that read past the count would
    // show their values. Values are 16-bit from byte 10 and fall by 10, qualities start 32 bytes
    // later at 42 and rise from 90.
    for (std::size_t i = 0; i < 16; ++i) {
        positioning::putAt(m.bytes.data(), 10 + 2 * i, static_cast<std::int16_t>(first - 10 * static_cast<int>(i)));
        positioning::putAt(m.bytes.data(), 42 + 2 * i, static_cast<std::int16_t>(90 + i));
    }
    return m;
}

TEST_F(NavPanel, TheEngineeringTabComesInEngineeringModeOnly)
{
    makePanel();
    // The page exists as a child of the panel in both modes, so it can be found by name. Outside
    // engineering mode it is not added to the tabs, hence the -1.
    EXPECT_EQ(panel->tabWidget()->indexOf(child<QWidget>("tabEngineering")), -1);
    panel.reset();
    // Set after the first panel is gone and before the second is made, so the two checks compare
    // panels built in different modes.
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    makePanel();
    QTabWidget* tabs = panel->tabWidget();
    EXPECT_EQ(tabs->indexOf(child<QWidget>("tabEngineering")), tabs->count() - 1);
    EXPECT_EQ(tabs->tabText(tabs->count() - 1), "Engineering");
    // These need a reply from the receivers or the hub first. The AHRS recovery does not, and is
    // available at once.
    for (const char* name : {"pushButton_FpgaCalibrate", "pushButton_ZeroFpgaCalibrate", "lineEdit_CalibrationStatus",
                             "checkBox_Rx0", "checkBox_Rx3"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QPushButton>("pushButton_RecoverAHRS")->isEnabled());
    auto* calibration = child<QTableWidget>("tableWidget_Calibration");
    EXPECT_EQ(calibration->horizontalHeaderItem(0)->text(), "Adc Channel");
    EXPECT_EQ(calibration->item(3, 2)->text(), "0");
    EXPECT_EQ(calibration->item(3, 0), nullptr) << "the first column starts empty";
    EXPECT_TRUE(calibration->verticalHeader()->isHidden());
}

TEST_F(NavPanel, TheEngineeringTabShowsTheReceiversCalibrationAsEachReplyGivesIt)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    makePanel();
    auto* table = child<QTableWidget>("tableWidget_Calibration");
    auto* status = child<QLineEdit>("lineEdit_CalibrationStatus");
    const auto column = [&](int c) {
        QStringList texts;
        // The first column has no items before the first reply, so a missing one is read as empty
        // text.
        for (int r = 0; r < table->rowCount(); ++r)
            texts << (table->item(r, c) ? table->item(r, c)->text() : QString());
        return texts;
    };
    // The cases build on each other and must run in this order. The second reply gives two
    // entries, so rows 2 and 3 still show 392 and 382 from the first; the third names nine but the
    // table has four rows.
    struct Case {
        const char* what;
        bool calibrated;
        std::uint8_t count;
        std::int16_t first;
        QStringList entries, values, qualities;
        const char* status;
    } cases[] = {
        {"four entries", true, 4, 412, {"0", "1", "2", "3"}, {"412", "402", "392", "382"}, {"90", "91", "92", "93"},
         "Calibrated"},
        {"two entries: the rest keep theirs", false, 2, -5, {"0", "1", "2", "3"}, {"-5", "-15", "392", "382"},
         {"90", "91", "92", "93"}, "NOT Calibrated"},
        {"more entries than rows", true, 9, 1000, {"0", "1", "2", "3"}, {"1000", "990", "980", "970"},
         {"90", "91", "92", "93"}, "Calibrated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model->onProcessNavFpgaCalibrationMsg(calibrationReply(c.calibrated, c.count, c.first));
        EXPECT_EQ(column(0), c.entries);
        EXPECT_EQ(column(1), c.values);
        EXPECT_EQ(column(2), c.qualities);
        EXPECT_EQ(status->text(), c.status);
        EXPECT_TRUE(child<QPushButton>("pushButton_FpgaCalibrate")->isEnabled());
    }
    // A panel opened later shows the last reply at once.
    makePanel();
    // The new panel has received no reply itself. The 1000 comes from the last one kept by the
    // model.
    EXPECT_EQ(child<QTableWidget>("tableWidget_Calibration")->item(0, 1)->text(), "1000");
}

TEST_F(NavPanel, TheEngineeringTabShowsTheTransducerPositionsAndFittedReceiversOfTheHubBlock)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    makePanel();
    WayholdUserCfg block = hubBlock();
    // The values test the text as well as the place: 1.2345678 is shown with six significant
    // digits as 1.23457, 1e-7 in exponent form, and whole numbers without a decimal point.
    const float positions[5][3] = {
        {0.0f, 0.0f, 0.0f}, {0.125f, -0.25f, 1.5f}, {1.2345678f, 2.0f, -3.0f}, {-0.001f, 100.5f, 7.0f}, {9.0f, 8.0f, 1e-7f}};
    for (std::size_t row = 0; row < 5; ++row)
        for (std::size_t axis = 0; axis < 3; ++axis)
            positioning::putAt(block.bytes.data(), 74 + 12 * row + 4 * axis, positions[row][axis]);
    // The bits run downwards from 0x10 for Rx0 to 0x02 for Rx3, so the missing 0x08 is Rx1.
    // Leaving out one in the middle shows a reversed order, which four set bits would not.
    block.bytes[73] = 0x10 | 0x04 | 0x02;   // Rx0, Rx2, Rx3
    // The positions are floats from byte 74, 12 bytes to a row and 4 to an axis. Row 3, axis 1 is
    // at 74 + 36 + 4 = 114, and the last one ends at byte 133, just before the bit rate.
    hubAnswers(block);
    auto* table = child<QTableWidget>("tableWidget_TransducerPositions");
    const QStringList expected[5] = {{"0 Tx", "0", "0", "0"},
                                     {"1 Rx0", "0.125", "-0.25", "1.5"},
                                     {"2 Rx1", "1.23457", "2", "-3"},
                                     {"3 Rx2", "-0.001", "100.5", "7"},
                                     {"4 Rx3", "9", "8", "1e-07"}};
    for (int row = 0; row < 5; ++row) {
        QStringList texts;
        for (int c = 0; c < 4; ++c)
            texts << table->item(row, c)->text();
        EXPECT_EQ(texts, expected[row]) << "row " << row;
    }
    EXPECT_TRUE(table->isEnabled());
    const bool fitted[4] = {true, false, true, true};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(child<QCheckBox>(QStringLiteral("checkBox_Rx%1").arg(i).toLatin1().constData())->isChecked(), fitted[i])
            << i;
}

TEST_F(NavPanel, TheEngineeringButtonsStartTheCalibrationsAndTheAhrsRecovery)
{
    devicestest::ScopedRunMode engineering(app::RunMode::engineering, true);
    makePanel();
    // The calibration buttons stay disabled until a reply has come, and the clicks below would do
    // nothing without it.
    model->onProcessNavFpgaCalibrationMsg(calibrationReply(false, 4, 0));
    QSignalSpy calibrate(model.get(), &DeviceZephalNav::fpgaCalibrate);
    QSignalSpy zero(model.get(), &DeviceZephalNav::fpgaZeroCalibrate);
    QSignalSpy hubRate(model.get(), &DeviceZephalNav::setHubEBaudRate);
    panel->tabWidget()->setCurrentWidget(child<QWidget>("tabEngineering"));
    QTest::mouseClick(child<QPushButton>("pushButton_FpgaCalibrate"), Qt::LeftButton);
    EXPECT_EQ(calibrate.size(), 1);
    EXPECT_TRUE(model->isOffline()) << "pinging stops for the calibration";
    QTest::mouseClick(child<QPushButton>("pushButton_ZeroFpgaCalibrate"), Qt::LeftButton);
    EXPECT_EQ(zero.size(), 1);
    QTest::mouseClick(child<QPushButton>("pushButton_RecoverAHRS"), Qt::LeftButton);
    // One rate request goes out at the click. ASSERT is needed here because the next line reads
    // the first entry.
    ASSERT_EQ(hubRate.size(), 1);
    EXPECT_EQ(hubRate[0][0].toInt(), 115200);
    EXPECT_TRUE(model->stepsPending()) << "the rest of the recovery follows on the clock";
}

} // namespace
