// A serial port another device of the window holds, chosen in a new device's
// panel: a GPS from the add-device table opens COM21 (a pseudo-terminal with
// the NMEA simulator behind the real back end); a compass added next finds
// COM21 greyed in its port list, and a click on it says that the GPS holds
// it, over the panel, instead of leaving the box at "<None>" without a word.
// The GPS keeps its port. Real mouse and key events; screenshots are kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"

#include "devices/compass/model/DeviceCompass.h"
#include "devices/gps/model/DeviceGps.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/ShellWiring.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"

#include "application/testsupport/AnswerMessageBox.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include "NmeaSim.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolButton>

namespace endtoend {
// Named: the unity build puts these files together.
namespace portinuse {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kGpsType = 34;
constexpr int kCompassType = 33;
const QString kHeldPort = QStringLiteral("COM21");

class PortInUse : public WindowSession {
protected:
    void TearDown() override
    {
        gps.stop();
        WindowSession::TearDown();
    }

    testsupport::PseudoTerminal gpsLine;
    testsupport::ScopedComPort gpsPort{21, gpsLine.slavePath()};
    nmeasim::NmeaSim gps{gpsLine.masterFd()};
};

TEST_F(PortInUse, APortAnotherDeviceHoldsSaysWhichDeviceHoldsIt)
{
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    ASSERT_TRUE(processUntil([&] { return window->deviceController()->comPorts().contains(kHeldPort); }, 60s))
        << "the back end lists the test's port";

    // The GPS on COM21, its fixes in the window.
    gui::DeviceBasePtr gpsModel;
    ASSERT_TRUE(addFromTable(*window, kGpsType, gpsModel, [&] { screenshot(QStringLiteral("port-in-use-01-table")); }));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_ConnPort", kHeldPort));
    auto* gpsLive = dynamic_cast<gui::DeviceGps*>(gpsModel.get());
    ASSERT_NE(gpsLive, nullptr);
    int fixes = 0;
    QObject::connect(gpsLive, &gui::DeviceGps::processGpsRec, window.get(), [&](VQF::GpsDataRecord) { ++fixes; });
    ASSERT_TRUE(processUntil([&] {
        gps.writeEpoch();
        return fixes > 0;
    }, 60s)) << "the GPS's fixes reach the window";

    // A compass next: COM21 is greyed in its port list.
    gui::DeviceBasePtr compassModel;
    ASSERT_TRUE(addFromTable(*window, kCompassType, compassModel, [] {}));
    auto* compass = dynamic_cast<gui::DeviceCompass*>(compassModel.get());
    ASSERT_NE(compass, nullptr);
    ASSERT_TRUE(processUntil([&] { return window->deviceController()->secondPorts().contains(kHeldPort); }, 60s))
        << "the back end reports the GPS's port in use";
    QComboBox* box = nullptr;
    int held = -1;
    ASSERT_TRUE(processUntil([&] {
        box = shownBox(*window, "comboBox_ConnPort");
        held = box ? box->findText(kHeldPort) : -1;
        return held >= 0 && !(box->model()->index(held, 0).flags() & Qt::ItemIsEnabled);
    })) << "COM21 greyed in the compass's port list";

    // The user opens the list with the box's arrow (the box also takes typed paths) and clicks COM21.
    const auto notice = apptest::clickInNextMessageBox(QMessageBox::Ok);
    QStyleOptionComboBox arrow;
    arrow.initFrom(box);
    arrow.editable = box->isEditable();
    arrow.subControls = QStyle::SC_All;
    QTest::mouseClick(box, Qt::LeftButton, {},
                      box->style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, box).center());
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(processUntil([&] { return list->isVisible(); })) << "the port list opens";
    screenshot(QStringLiteral("port-in-use-02-list"));
    const QModelIndex entry = box->model()->index(held, box->modelColumn(), box->rootModelIndex());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
    ASSERT_TRUE(processUntil([&] { return notice->answered; })) << "a message says why the port cannot be chosen";
    EXPECT_EQ(notice->text, "COM21 is in use by GPS.");
    EXPECT_EQ(notice->over, box->window());
    EXPECT_FALSE(list->isVisible()) << "the list closed";
    EXPECT_EQ(box->currentText(), "<None>");
    EXPECT_NE(compass->settings().port, kHeldPort.toStdString());
    screenshot(QStringLiteral("port-in-use-03-told"));

    // The GPS keeps its port and its fixes.
    EXPECT_EQ(gpsLive->settings().port, kHeldPort.toStdString());
    const int before = fixes;
    EXPECT_TRUE(processUntil([&] {
        gps.writeEpoch();
        return fixes > before;
    }, 60s));
}

} // namespace
} // namespace portinuse
} // namespace endtoend
