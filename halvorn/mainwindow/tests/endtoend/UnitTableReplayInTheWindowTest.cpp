// The positioning system's unit table in the window during a replay: added
// from the add-device table, its plan view brings the table, which follows
// the window's replay clock, so that a unit whose ping was lost tells in its
// tool tip when the replay last heard it.
#include "WindowSession.h"
#include <QToolButton>

#include "DeviceManagerSteps.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/views/ZephalNavUnitTable.h"
#include "gui/RunState.h"
#include "logger/LoggerController.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace endtoend {
namespace {

using devicestest::processUntil;

constexpr int kNavType = 24;

class UnitTableReplayInTheWindow : public WindowSession {
protected:
    void SetUp() override
    {
        WindowSession::SetUp();
        window->resize(1600, 1000);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        client->setRunMode(gui::runstate::Standard);
    }
};

TEST_F(UnitTableReplayInTheWindow, APingLostTipGivesTheReplayedTimeOfTheLastPing)
{
    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    gui::DeviceBasePtr added;
    ASSERT_TRUE(addFromTable(*window, kNavType, added, [this] { screenshot("unit_table_replay_add"); }));
    auto nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(added);
    ASSERT_NE(nav, nullptr);
    views::ZephalNavUnitTable* table = nullptr;
    ASSERT_TRUE(processUntil([&] {
        const auto tables = window->findChildren<views::ZephalNavUnitTable*>();
        table = tables.isEmpty() ? nullptr : tables.front();
        return table != nullptr;
    })) << "the plan view brings its unit table";

    auto* replay = dynamic_cast<LoggerController*>(window->loggerController().get());
    ASSERT_NE(replay, nullptr);
    nav->setReplayMode(true);
    const QDateTime replayed(QDate(2025, 3, 4), QTime(5, 6, 7));
    emit replay->replayDateTime(replayed);
    emit nav->processNavDiverRec(positioning::USBLDiverStatusRec::of(1, positioning::USBLDiverStatusRec::PingOk));
    emit nav->processNavDiverRec(positioning::USBLDiverStatusRec::of(1, positioning::USBLDiverStatusRec::PingLost));
    QPushButton* button = nullptr;
    ASSERT_TRUE(processUntil([&] {
        button = table->statusButton(1);
        return button && table->unitStatus(1) == positioning::USBLDiverStatusRec::PingLost;
    }));
    EXPECT_EQ(button->toolTip(), "WARNING: Ping Lost at " + replayed.toString(Qt::TextDate));
    screenshot("unit_table_replay_ping_lost");
}

} // namespace
} // namespace endtoend
