// The camera's compass overlay turned by a GPS's heading in the window: a
// project with a GPS labelled as the suite's ("Simulated GPS", no "X - name"
// form, so the GPS has no name of its own) and a camera on the program's test
// pattern, opened from the Projects menu. The GPS simulator sends its fixes
// and true headings (HDT) over a pseudo-terminal to the real back end; in the
// camera's panel the user picks the GPS as the heading source and ticks the
// overlay, and the tape shows each heading the simulator sends. Real mouse
// and key events; a screenshot of every step is kept.
#include "WindowSession.h"

#include "DeviceManagerSteps.h"

#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/model/TestPatternSource.h"
#include "devices/camera/views/DeviceCameraWidget.h"
#include "devices/gps/model/DeviceGps.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/ShellWiring.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "gui/RunState.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "support/PseudoTerminal.h"
#include "support/ScopedEnv.h"

#include "NmeaSim.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QGraphicsTextItem>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace endtoend {
// Named: the unity build puts these files together.
namespace cameraheading {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kGpsType = 34;
constexpr double kHeading = 123.4;

QStringList overlayTexts(const views::DeviceCameraWidget& view)
{
    QStringList texts;
    if (const QGraphicsItem* overlay = view.overlay())
        for (QGraphicsItem* item : overlay->childItems())
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item))
                texts << text->toPlainText();
    return texts;
}

nmeasim::TrackStart track()
{
    nmeasim::TrackStart start;
    start.headingDeg = kHeading;
    start.speedKnots = 0.0;   // the heading stays as it is
    return start;
}

class CameraHeadingFromGps : public WindowSession {
protected:
    void TearDown() override
    {
        gps.stop();
        WindowSession::TearDown();
    }

    views::DeviceCameraWidget* cameraView() const
    {
        for (views::ViewFrame* frame : window->viewController()->frames())
            if (auto* view = qobject_cast<views::DeviceCameraWidget*>(frame->viewWidget()))
                return view;
        return nullptr;
    }
    // The project: the GPS on the test's line, the camera on the test pattern, no heading source yet.
    QString writeProject(const QTemporaryDir& folder) const
    {
        const QString path = folder.filePath(QStringLiteral("heading.nrp"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>
<project>
    <application><version>1</version></application>
    <devices>
        <device>
            <type>34</type><id>1</id><label>Simulated GPS</label><enabled>true</enabled><online>true</online>
            <device_gps_settings><port>%1</port><baud_rate>4800</baud_rate></device_gps_settings>
        </device>
        <device>
            <type>36</type><id>1</id><label>Camera</label><enabled>true</enabled><online>true</online>
            <device_camera_settings>
                <video_input>Test Pattern</video_input>
                <heading_source>None</heading_source>
                <compass_overlay_enabled>false</compass_overlay_enabled>
            </device_camera_settings>
        </device>
    </devices>
</project>
)")
                       .arg(QString::fromStdString(gpsLine.slavePath()))
                       .toUtf8());
        return path;
    }

    testsupport::ScopedEnv pattern{gui::TestPatternSource::kEnvironmentSwitch, "smpte"};
    testsupport::PseudoTerminal gpsLine;
    nmeasim::NmeaSim gps{gpsLine.masterFd(),
                         [] {
                             nmeasim::Options options;
                             options.sentences = {nmeasim::Sentence::Gga, nmeasim::Sentence::Rmc,
                                                  nmeasim::Sentence::Hdt};
                             return options;
                         }(),
                         track()};
};

TEST_F(CameraHeadingFromGps, AGpsWithoutANameTurnsTheCamerasCompassTape)
{
    window->resize(1400, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    client->setRunMode(gui::runstate::Standard);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(openProject(*window, writeProject(folder), artefacts() + "/camera-heading-01-open.png"));
    gui::DeviceBasePtr gpsModel, camera;
    ASSERT_TRUE(processUntil([&] {
        gpsModel = deviceOfType(*window, kGpsType);
        camera = deviceOfType(*window, gui::DeviceCamera::kTypeId);
        return gpsModel && camera;
    }, 60s)) << "the project's GPS and camera are listed";
    EXPECT_EQ(gpsModel->displayName(false), "Simulated GPS");
    auto* gpsLive = dynamic_cast<gui::DeviceGps*>(gpsModel.get());
    ASSERT_NE(gpsLive, nullptr);
    int fixes = 0;
    QObject::connect(gpsLive, &gui::DeviceGps::processGpsRec, window.get(), [&](VQF::GpsDataRecord) { ++fixes; });
    ASSERT_TRUE(processUntil([&] {
        gps.writeEpoch();
        return fixes > 0;
    }, 60s)) << "the GPS's fixes reach the window";
    views::DeviceCameraWidget* view = nullptr;
    ASSERT_TRUE(processUntil([&] { return (view = cameraView()) != nullptr && view->showingImage(); }, 60s))
        << "the camera's view shows the test pattern";
    screenshot(QStringLiteral("camera-heading-02-opened"));

    // In the camera's panel: the GPS as the heading source, and the overlay on.
    QToolButton* devices = toolButtonOf(window.get(), "actionDevices");
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return window->deviceManager() && window->deviceManager()->isVisible(); }));
    ASSERT_TRUE(showPanelOf(*window, camera));
    ASSERT_TRUE(showTab(*window, QStringLiteral("Display")));
    ASSERT_TRUE(chooseEntry(*window, "comboBox_UseHeading", QStringLiteral("Simulated GPS")));
    auto* overlay = window->deviceManager()->findChild<QCheckBox*>(QStringLiteral("checkBox_DisplayCompass"));
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(processUntil([&] { return overlay->isVisible(); }));
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(6, overlay->height() / 2));
    ASSERT_TRUE(overlay->isChecked());
    screenshot(QStringLiteral("camera-heading-03-panel"));
    auto* close = window->deviceManager()->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox_Close"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close->button(QDialogButtonBox::Close), Qt::LeftButton);

    // The simulator's heading on the tape.
    const QString readout = QString::number(kHeading, 'f', 1) + QChar(0x00B0);
    EXPECT_TRUE(processUntil([&] {
        gps.writeEpoch();
        return processUntil([&] { return overlayTexts(*view).contains(readout); }, 1s);
    }, 60s)) << "the overlay shows " << overlayTexts(*view).join(' ').toStdString();
    screenshot(QStringLiteral("camera-heading-04-tape"));
}

} // namespace
} // namespace cameraheading
} // namespace endtoend
