// A compass's spirit level in the window reads pitch and roll as its panel
// does: a compass added from the add-device table, its port typed into its
// panel, with the attitude sensor simulator at the far end of a
// pseudo-terminal behind the real back end; the spirit level chosen in the
// panel with the keys, in its full size and its small one. The bubble still runs against the attitude, as a
// level's bubble does. Real mouse and key events; screenshots are kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"
#include "QuickWarmUp.h"

#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/views/DeviceCompassWidget.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/ShellWiring.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "support/PseudoTerminal.h"

#include "AhrsSim.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QToolButton>

#include <ostream>
#include <string>

namespace endtoend {
// Named: the unity build puts these files together.
namespace spiritlevel {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kCompassType = 33;
const QString kDeg = QString(QChar(0x00B0));

// A spirit level the panel offers: its entry there and the scene it shows.
struct LevelForm {
    const char* entry;
    const char* scene;
    const char* shots;
};

const LevelForm kLevels[] = {
    {"Spirit Level", "/spiritlevel.qml", "spirit-level"},
    {"Spirit Level (Small)", "/spiritlevel_Small.qml", "spirit-level-small"},
};

void PrintTo(const LevelForm& form, std::ostream* out) { *out << form.entry; }

class SpiritLevelReadings : public WindowSession, public ::testing::WithParamInterface<LevelForm> {
protected:
    void SetUp() override
    {
        warmUpQuick();
        WindowSession::SetUp();
    }
    compass::DeviceCompassWidget* compassView(const gui::DeviceBasePtr& device) const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (frame->viewWidget() && frame->viewWidget()->devices().contains(device))
                if (auto* view = qobject_cast<compass::DeviceCompassWidget*>(frame->viewWidget()))
                    return view;
        return nullptr;
    }
    static QString sceneLine(compass::DeviceCompassWidget* view, const char* name)
    {
        QQuickItem* root = view->quickWidget()->rootObject();
        auto* line = root ? root->findChild<QQuickItem*>(QLatin1String(name)) : nullptr;
        return line ? line->property("text").toString() : QString();
    }
    static double sceneValue(compass::DeviceCompassWidget* view, const char* name)
    {
        QQuickItem* root = view->quickWidget()->rootObject();
        return root ? root->property(name).toDouble() : 0.0;
    }
    static QString oneDecimal(double degrees) { return QString::number(degrees, 'f', 1) + kDeg; }

    testsupport::PseudoTerminal line;
    ahrssim::AhrsSim sensor{line.masterFd()};
};

TEST_P(SpiritLevelReadings, TheLevelsPitchAndRollAgreeWithThePanel)
{
    const LevelForm form = GetParam();
    const QString shots = QString::fromLatin1(form.shots);
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    gui::DeviceBasePtr compass;
    ASSERT_TRUE(addFromTable(*window, kCompassType, compass, [&] { screenshot(shots + QStringLiteral("-01-table")); }));
    ASSERT_TRUE(typePort(*window, "comboBox_ConnPort", line.slavePath()));
    ASSERT_TRUE(showTab(*window, QStringLiteral("General")));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_displayType", QString::fromLatin1(form.entry)));
    compass::DeviceCompassWidget* view = nullptr;
    ASSERT_TRUE(processUntil([&] {
        view = compassView(compass);
        return view && view->quickWidget()->source().toString().endsWith(QLatin1String(form.scene)) &&
               view->quickWidget()->rootObject();
    })) << "the compass's view shows the spirit level";

    // The attitude of the issue: nose up 3.94 degrees, rolled 6.30 degrees to port.
    const double pitch = 3.94, roll = -6.30;
    auto* panelPitch = window->deviceManager()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_Pitch"));
    auto* panelRoll = window->deviceManager()->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_Roll"));
    ASSERT_TRUE(panelPitch && panelRoll);
    ASSERT_TRUE(processUntil([&] {
        sensor.sendStatus(0x20007, {47.5, pitch, roll});
        return processUntil([&] { return sceneLine(view, "line_p") == "p: " + oneDecimal(pitch); }, 1s);
    }, 60s)) << "the level shows " << sceneLine(view, "line_p").toStdString();
    ASSERT_TRUE(processUntil([&] { return panelPitch->value() == pitch && panelRoll->value() == roll; }))
        << "the panel shows " << panelPitch->value() << " and " << panelRoll->value();
    screenshot(shots + QStringLiteral("-02-attitude"));

    // The numbers read alike; the bubble moves against the attitude.
    EXPECT_EQ(sceneLine(view, "line_p"), "p: " + oneDecimal(panelPitch->value()));
    EXPECT_EQ(sceneLine(view, "line_r"), "r: " + oneDecimal(panelRoll->value()));
    EXPECT_EQ(sceneLine(view, "line_r"), "r: -6.3" + kDeg);
    EXPECT_DOUBLE_EQ(sceneValue(view, "pitchVal"), -pitch);
    EXPECT_DOUBLE_EQ(sceneValue(view, "rollVal"), -roll);
}

INSTANTIATE_TEST_SUITE_P(Levels, SpiritLevelReadings, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<LevelForm>& info) {
                             return std::string(info.param.shots).find("small") != std::string::npos ? "Small"
                                                                                                      : "Full";
                         });

} // namespace
} // namespace spiritlevel
} // namespace endtoend
