// A bathymetric profile loaded from the window: the sensor added from the
// add-device table and given its port in its panel, on bathysim at the far
// end of a pseudo-terminal; the profile toolbar the view grid shows for it
// loads a ".bp3" file whose data line is longer than the reader's buffer,
// and the processing takes the row from the whole line. A file with a line
// beyond the reader's limit is refused with a warning and leaves the
// processing's profile as it was.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/views/BathyProfileFile.h"
#include "devices/bathy/views/DeviceBathyToolbar.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/threading/DiskWork.h"
#include "support/LoggedText.h"
#include "support/PseudoTerminal.h"

#include "BathySim.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sstream>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr std::uint8_t kBathyNode = 40;

bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

class BathyProfileInWindow : public WindowSession {
protected:
    void TearDown() override
    {
        bathy::DeviceBathyToolbar::setOpenFileAsk({});
        sensor.reset();
        WindowSession::TearDown();
    }

    bathy::DeviceBathyToolbar* toolbarOf(const gui::DeviceBasePtr& device) const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (frame->isVisible() && frame->viewWidget() && frame->viewWidget()->devices().contains(device))
                if (auto* bar = qobject_cast<bathy::DeviceBathyToolbar*>(frame->findOverlayView("DeviceBathyToolbar")))
                    return bar;
        for (auto* bar : window->findChildren<bathy::DeviceBathyToolbar*>())
            if (bar->isVisible())
                return bar;
        return nullptr;
    }

    // Loads `path` with a click on the toolbar's Load button, the file
    // dialog answered with it; returns once the read is back on this thread.
    void load(bathy::DeviceBathyToolbar& toolbar, const QString& path)
    {
        bathy::DeviceBathyToolbar::setOpenFileAsk([path](const QString&) { return path; });
        auto* button = toolbar.findChild<QPushButton*>(QStringLiteral("pushButton_Load"));
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        app::diskwork::finish();
    }

    // The processing's profile, asked for again and answered.
    bool profileHas(gui::DeviceBathy& device, double row7Depth)
    {
        const int before = answers;
        emit device.queryBathyProfile();
        if (!processUntil([&] { return answers > before; }, 60s))
            return false;
        const auto& profile = device.bathyProfile();
        return profile && profile->at(BathyProfile::Depth, 7) == row7Depth &&
               profile->at(BathyProfile::LocalDensity, 0) == 0.0;
    }

    int answers = 0;   // the processing's answers with its profile

    testsupport::PseudoTerminal line;
    std::unique_ptr<bathysim::BathySim> sensor;
    QTemporaryDir folder;
};

TEST_F(BathyProfileInWindow, AProfileLineLongerThanTheReadBufferLoadsWholeAndOneBeyondTheLimitIsRefused)
{
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));

    gui::DeviceBasePtr added;
    ASSERT_TRUE(addFromTable(*window, gui::DeviceBathy::kTypeId, added, [&] { screenshot("bp3-01-table"); }));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_ConnPort", QStringLiteral("Serial")));
    sensor = std::make_unique<bathysim::BathySim>(line.masterFd(), kBathyNode, bathysim::Generation::V7);
    ASSERT_TRUE(typePort(*window, "comboBox_SerPort", line.slavePath()));
    auto* bathyModel = dynamic_cast<gui::DeviceBathy*>(added.get());
    ASSERT_NE(bathyModel, nullptr);
    QObject::connect(bathyModel, &gui::DeviceBathy::bathyProfilePtr, window.get(), [this] { ++answers; });
    ASSERT_TRUE(processUntil([&] { return bathyModel->getStatus().isAlive(); }, 60s));
    sensor->sendDataReply({1013.25 + 1005.4, 12.0, 40.0, 30.0});
    ASSERT_TRUE(processUntil([&] { return bathyModel->v7UserBlockReceived(); }, 60s));

    // A short cast: its readings make the toolbar ask for the profile.
    int readings = 0;
    QObject::connect(bathyModel, &gui::DeviceBathy::processBathyDataRec, window.get(),
                     [&](VQF::DuskfinBathyRec) { ++readings; });
    sensor->startCast(bathysim::descent(20.0, 10, 30.0), 50ms);
    ASSERT_TRUE(processUntil([&] { return sensor->waitForCast(0ms) && readings >= 5; }, 60s));

    bathy::DeviceBathyToolbar* toolbar = nullptr;
    ASSERT_TRUE(processUntil([&] {
        toolbar = toolbarOf(added);
        auto* button = toolbar ? toolbar->findChild<QPushButton*>(QStringLiteral("pushButton_Load")) : nullptr;
        return button && button->isEnabled();
    }, 60s)) << "the profile toolbar in the grid, its buttons enabled by the first profile address";
    screenshot("bp3-02-toolbar");

    // Row 7's numbers 5000 blanks after its row index: past the 4096 bytes
    // a line was once read in, where the rest became a line of row 0.
    const QString longLine = folder.filePath("long-line.bp3");
    ASSERT_TRUE(writeFile(longLine, "BP3\t\t\t10\n# Psi Idx\n7" + QByteArray(5000, ' ') +
                                        "1.5 1.6 20 30 35 1500 1501 12.5\n"));
    load(*toolbar, longLine);
    EXPECT_EQ(toolbar->profilesTitle(), "Bathy Profiles (loaded depth = 12.5m)");
    EXPECT_EQ(toolbar->lamp(), bathy::DeviceBathyToolbar::Lamp::Orange);
    EXPECT_TRUE(profileHas(*bathyModel, 12.5)) << "row 7 from the whole line, row 0 untouched";
    screenshot("bp3-03-long-line-loaded");

    const QString tooLong = folder.filePath("too-long.bp3");
    ASSERT_TRUE(writeFile(tooLong, "BP3\t\t\t10\n7" + QByteArray(bathy::kMaxProfileLineLength, ' ') +
                                       "1.5 1.6 20 30 35 1500 1501 99.5\n"));
    testsupport::LoggedText logged;
    load(*toolbar, tooLong);
    EXPECT_NE(logged.text().find("Bathy profile " + tooLong.toStdString() + " not loaded: Line 2 of the profile is "
                                 "longer than " + std::to_string(bathy::kMaxProfileLineLength) + " bytes"),
              std::string::npos)
        << logged.text();
    EXPECT_EQ(toolbar->profilesTitle(), "Bathy Profiles (loaded depth = 12.5m)");
    EXPECT_TRUE(profileHas(*bathyModel, 12.5)) << "the refused file leaves the profile as it was";
    screenshot("bp3-04-refused");
}

} // namespace
} // namespace endtoend
