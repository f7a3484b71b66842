// A second-generation altimeter added from the window's add-device table, its
// port typed into its panel, with the altimeter simulator at the far end of a
// pseudo-terminal behind the real back end: the window asks the unit for its
// configuration before it sends any, and what it sends keeps the unit's own
// setup (scan data and inclination on), so the echo waterfall fills. A change
// the user makes in the panel still reaches the unit. Real mouse and key
// events; a screenshot of every step is kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "devices/altimeter/views/DeviceAltimeterToolBar.h"
#include "devices/altimeter/views/DeviceAltimeterWidget.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/ShellWiring.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"
#include "application/units/AppUnits.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/testsupport/AnswerMessageBox.h"
#include "application/testsupport/TypeInto.h"
#include "support/PseudoTerminal.h"

#include "AltimeterSim.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

namespace endtoend {
// Named: the unity build puts these files together.
namespace altimetersetup {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

class AltimeterOwnSetup : public WindowSession {
protected:
    void TearDown() override
    {
        unit.pause();
        WindowSession::TearDown();
    }

    template <typename View>
    View* viewOf(const gui::DeviceBasePtr& device) const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (frame->viewWidget() && frame->viewWidget()->devices().contains(device))
                if (auto* view = qobject_cast<View*>(frame->viewWidget()))
                    return view;
        return nullptr;
    }

    testsupport::PseudoTerminal line;
    // The unit as it leaves the factory: scan data and inclination on.
    altimetersim::AltimeterSim unit{line.masterFd(), {{0, 12.345}, {1000, 12.345}}};
};

TEST_F(AltimeterOwnSetup, TheUnitIsAskedFirstAndKeepsItsScanDataAndInclination)
{
    ASSERT_EQ(unit.setting("scan"), "1");
    ASSERT_EQ(unit.setting("incl"), "1");
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);

    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    gui::DeviceBasePtr added;
    ASSERT_TRUE(addFromTable(*window, gui::DeviceAltimeter::kMk2TypeId, added,
                             [&] { screenshot(QStringLiteral("altimeter-setup-01-table")); }));
    auto* altimeter = dynamic_cast<gui::DeviceAltimeter*>(added.get());
    ASSERT_NE(altimeter, nullptr);
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", line.slavePath()));

    // The unit answers with its own configuration, and its scans come.
    ASSERT_TRUE(processUntil([&] { return altimeter->configReceived(); }, 60s)) << "the unit's configuration came";
    ASSERT_TRUE(processUntil([&] { return !altimeter->scanData().empty(); }, 60s)) << "scans reach the window";
    screenshot(QStringLiteral("altimeter-setup-02-connected"));

    // Nothing was set before the unit was asked for its own; nothing set scan data or inclination off.
    const std::vector<std::string> taken = unit.received();
    const auto asked = std::find_if(taken.begin(), taken.end(), [](const std::string& l) {
        return l == "HVCMD,QUERY" || l == "HVCMD,RESET";
    });
    const auto firstSet = std::find_if(taken.begin(), taken.end(), [](const std::string& l) { return startsWith(l, "HVSET,"); });
    ASSERT_NE(asked, taken.end()) << "the window asked the unit";
    EXPECT_TRUE(firstSet == taken.end() || asked < firstSet) << "a configuration went out before the unit was asked: "
                                                              << *firstSet;
    for (const std::string& l : taken)
        if (startsWith(l, "HVSET,")) {
            EXPECT_NE(l.find(",scan=1,"), std::string::npos) << l;
            EXPECT_NE(l.find(",incl=1,"), std::string::npos) << l;
        }
    EXPECT_EQ(unit.setting("scan"), "1");
    EXPECT_EQ(unit.setting("incl"), "1");
    EXPECT_TRUE(altimeter->settings().config.mk2.scanDataEnabled);
    EXPECT_TRUE(altimeter->settings().config.mk2.inclinationEnabled);

    // The echo waterfall in the grid draws the scans.
    auto* view = viewOf<gui::DeviceAltimeterWidget>(added);
    ASSERT_NE(view, nullptr) << "the altimeter's view in the grid";
    ASSERT_NE(view->renderer(), nullptr);
    ASSERT_TRUE(processUntil([&] {
        const auto& history = view->renderer()->data().mk2();
        return history.count() > 0 && history.back(0).sampleCount > 0;
    }, 60s)) << "the waterfall holds the unit's scans";

    // The panel shows the unit's own setup; the user turns scan data off and applies it.
    ASSERT_TRUE(showTab(*window, QStringLiteral("Configuration")));
    auto* scan = window->deviceManager()->findChild<QCheckBox*>(QStringLiteral("checkBox_ScanDataEnable"));
    ASSERT_NE(scan, nullptr);
    ASSERT_TRUE(processUntil([&] { return scan->isVisible() && scan->isEnabled() && scan->isChecked(); }))
        << "scan data shown on";
    QTest::mouseClick(scan, Qt::LeftButton, {}, QPoint(6, scan->height() / 2));
    ASSERT_FALSE(scan->isChecked());
    auto* apply = window->deviceManager()->findChild<QPushButton*>(QStringLiteral("pushButton_ApplyChanges_2"));
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(processUntil([&] { return apply->isVisible() && apply->isEnabled(); })) << "Apply lights for the edit";
    screenshot(QStringLiteral("altimeter-setup-03-scan-off"));
    const auto question = apptest::clickInNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return question->answered; })) << "the panel asks before it changes the unit";
    EXPECT_TRUE(processUntil([&] { return unit.setting("scan") == "0"; }, 60s)) << "the user's change reached the unit";
    EXPECT_EQ(unit.setting("incl"), "1") << "and only that";
}

// Until the unit has told its configuration the panel's configuration
// controls, its Apply buttons and the toolbar's Online are not offered and
// nothing is set on the unit; once it has, one edit applied reaches the unit
// as its own configuration with only that setting changed. A change of the
// unit system shows the toolbar's altitude in feet.
TEST_F(AltimeterOwnSetup, NothingIsOfferedOrSentBeforeTheUnitsConfigurationAndAfterItOnlyTheEditChanges)
{
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    unit.withholdConfiguration(true);   // it pings, but tells its configuration only when the test lets it

    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    gui::DeviceBasePtr added;
    ASSERT_TRUE(addFromTable(*window, gui::DeviceAltimeter::kMk2TypeId, added, [] {}));
    auto* altimeter = dynamic_cast<gui::DeviceAltimeter*>(added.get());
    ASSERT_NE(altimeter, nullptr);
    // The panel opens on the page an altimeter panel last showed.
    ASSERT_TRUE(showTab(*window, QStringLiteral("General")));
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", line.slavePath()));
    // The unit's readings come; the program asks for its configuration, which does not come.
    ASSERT_TRUE(processUntil([&] {
        const std::vector<std::string> taken = unit.received();
        return std::count(taken.begin(), taken.end(), std::string("HVCMD,QUERY")) >= 2;
    }, 60s)) << "the program asks the unit";

    QWidget* manager = window->deviceManager();
    const auto named = [manager](const char* name) { return manager->findChild<QWidget*>(QString::fromLatin1(name)); };
    const char* const recordControls[] = {"groupBox_Parameters", "groupBox_Accelerometer", "frame_IO",
                                          "groupBox_MkIParameters", "groupBox_TTLMode", "groupBox_AnalogOutput",
                                          "groupBox_StringOptions"};
    for (const char* name : recordControls) {
        QWidget* w = named(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isEnabled()) << name << " is offered before the unit's configuration";
    }
    for (const char* name : {"pushButton_ApplyChanges", "pushButton_ApplyChanges_2", "pushButton_ApplyChanges_3",
                             "pushButton_ApplyChanges_4"}) {
        QWidget* w = named(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isEnabled()) << name << " is offered before the unit's configuration";
    }
    ASSERT_TRUE(showTab(*window, QStringLiteral("Configuration")));
    auto* slant = manager->findChild<QCheckBox*>(QStringLiteral("checkBox_SlantCorrection"));
    ASSERT_NE(slant, nullptr);
    const bool slantShown = slant->isChecked();
    QTest::mouseClick(slant, Qt::LeftButton, {}, QPoint(6, slant->height() / 2));
    EXPECT_EQ(slant->isChecked(), slantShown) << "a default setting could be edited";
    gui::DeviceAltimeterToolBar* strip = nullptr;
    ASSERT_TRUE(processUntil([&] {
        for (auto* bar : window->findChildren<gui::DeviceAltimeterToolBar*>())
            if (bar->isVisible())
                strip = bar;
        return strip != nullptr;
    })) << "the altimeter's view has its readout strip";
    EXPECT_FALSE(strip->onlineButton()->isEnabled()) << "Online before the unit's configuration";
    for (const std::string& l : unit.received())
        EXPECT_NE(l.rfind("HVSET,", 0), 0u) << "set before the unit told its own: " << l;

    unit.withholdConfiguration(false);
    unit.sendConfiguration();
    ASSERT_TRUE(processUntil([&] { return altimeter->configReceived(); }, 60s));
    ASSERT_TRUE(processUntil([&] { return slant->isEnabled() && strip->onlineButton()->isEnabled(); }));
    ASSERT_EQ(slant->isChecked(), unit.setting("slant") == "1") << "the unit's own setting is shown";
    for (const char* name : recordControls)
        EXPECT_TRUE(named(name)->isEnabled()) << name << " is not offered after the unit's configuration";
    screenshot(QStringLiteral("altimeter-setup-04-reported"));

    // The unit's settings as they stand, then one edit applied.
    const std::size_t sentBefore = unit.received().size();
    const std::vector<std::string> keys{"chan", "baud", "interval", "start", "end", "bins", "scan", "scanfmt", "peak", "incl"};
    std::vector<std::string> before;
    for (const std::string& key : keys)
        before.push_back(unit.setting(key));
    const std::string slantBefore = unit.setting("slant");
    QTest::mouseClick(slant, Qt::LeftButton, {}, QPoint(6, slant->height() / 2));
    auto* apply = manager->findChild<QPushButton*>(QStringLiteral("pushButton_ApplyChanges_2"));
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(processUntil([&] { return apply->isVisible() && apply->isEnabled(); })) << "Apply lights for the edit";
    const auto question = apptest::clickInNextMessageBox(QMessageBox::Yes);
    QTest::mouseClick(apply, Qt::LeftButton);
    // The unit records a line once it has taken it: waiting for the line, not
    // for its effect, finds the line recorded and its effect made.
    const std::string edited = ",slant=" + std::string(slantBefore == "1" ? "0" : "1") + ",";
    std::string set;
    ASSERT_TRUE(processUntil([&] {
        const std::vector<std::string> taken = unit.received();
        for (std::size_t i = sentBefore; i < taken.size() && set.empty(); ++i)
            if (taken[i].rfind("HVSET,", 0) == 0 && taken[i].find(edited) != std::string::npos)
                set = taken[i];
        return !set.empty();
    }, 60s)) << "a configuration with the edit was sent";
    EXPECT_NE(unit.setting("slant"), slantBefore) << "the edit reached the unit";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(unit.setting(keys[i]), before[i]) << keys[i] << " changed with the edit";
        EXPECT_NE(set.find("," + keys[i] + "=" + before[i] + ","), std::string::npos) << keys[i] << " in " << set;
    }

    // The strip's altitude in the other unit system.
    gui::AppUnits::instance()->onSetUnitSystem(units::imperial);
    EXPECT_TRUE(strip->altitude()->text().endsWith(QLatin1String("ft"))) << strip->altitude()->text().toStdString();
    gui::AppUnits::instance()->onSetUnitSystem(units::metric);
}

} // namespace
} // namespace altimetersetup
} // namespace endtoend
