// The camera's settings panel from the user's side: a camera added from the
// device manager's add-device table, its panel opened by clicking it in the
// device list, the pages offered by what the capture device reports (a webcam
// on V4L2 calls answered from a table: no decoder, so no "Video Decoder" page
// and no decoder timer), and changes made with real keys and clicks reaching
// the camera model and, through the view's apply step, the device's controls.
// Opening the panel leaves the stored position source alone. With the
// program's own test pattern asked for, the panel over the system's devices
// offers it and the view's own opener captures it.
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"

#include "framework/base/DeviceFactory.h"
#include "devices/camera/CameraFamily.h"
#include "devices/camera/model/CaptureDeviceControl.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/model/TestPatternSource.h"
#include "devices/camera/panel/DeviceCameraProps.h"
#include "devices/camera/tests/FakeV4l2Device.h"
#include "devices/camera/views/DeviceCameraWidget.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "mainwindow/startup/MetaTypes.h"
#include "support/LoggedText.h"
#include "support/ScopedEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <sstream>

namespace {

using devicestest::processUntil;

QStringList tabTitles(const QTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

class CameraPanelInWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        gui::registerFrameworkFamilies();
        // The panel over the table's device instead of the kernel's.
        gui::registerCameraPanel(&control);
        controller = std::make_unique<gui::DeviceController>();
        devicestest::wireShell(*controller, *client);
        devicestest::handNodeToClient(*client, gui::kUnboundNode,
                                      std::make_shared<gui::DeviceControllerNode>(controller.get()));
        manager = std::make_unique<gui::DeviceManagerWidget>(controller.get());
        manager->show();
        manager->selectFirstDevice();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }
    void TearDown() override
    {
        view.reset();
        manager.reset();
        client->stop();
        ClientFixture::TearDown();
        controller.reset();
        gui::clearDeviceFamilies();
    }

    // The camera added by a double click in the add-device table.
    std::shared_ptr<gui::DeviceCamera> addCamera()
    {
        auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
        EXPECT_NE(table, nullptr);
        if (!table)
            return nullptr;
        gui::DeviceTableItem* item = nullptr;
        for (gui::DeviceTableItem* i : table->items())
            if (i->deviceType().id() == gui::DeviceCamera::kTypeId)
                item = i;
        EXPECT_NE(item, nullptr) << "the camera is offered";
        if (!item || !processUntil([&] { return item->button()->isVisible(); }))
            return nullptr;
        QTest::mouseDClick(item->button(), Qt::LeftButton);
        std::shared_ptr<gui::DeviceCamera> camera;
        processUntil([&] {
            for (const gui::DeviceBasePtr& d : controller->deviceList().devices())
                if (auto c = std::dynamic_pointer_cast<gui::DeviceCamera>(d))
                    camera = c;
            return camera != nullptr;
        });
        return camera;
    }

    // The camera's panel, opened by clicking the camera in the device list.
    gui::DeviceCameraProps* openPanel(const std::shared_ptr<gui::DeviceCamera>& camera)
    {
        auto* tree = manager->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Devices"));
        EXPECT_NE(tree, nullptr);
        if (!tree)
            return nullptr;
        QTreeWidgetItem* entry = nullptr;
        processUntil([&] {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (gui::DeviceManagerWidget::deviceOfItem(tree->topLevelItem(i)) == camera)
                    entry = tree->topLevelItem(i);
            return entry != nullptr;
        });
        if (!entry)
            return nullptr;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
        gui::DeviceCameraProps* panel = nullptr;
        processUntil([&] {
            panel = nullptr;
            for (auto* shown : manager->findChildren<gui::DeviceCameraProps*>())
                if (shown->isVisible())
                    panel = shown;
            return panel != nullptr;
        });
        return panel;
    }

    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::shared_ptr<cameratest::FakeV4l2Device> device = cameratest::FakeV4l2Device::webcam();
    gui::CaptureDeviceControl control{device};
    std::unique_ptr<gui::DeviceController> controller;
    std::unique_ptr<gui::DeviceManagerWidget> manager;
    std::unique_ptr<views::DeviceCameraWidget> view;
};

TEST_F(CameraPanelInWindow, PagesFollowTheDeviceAndChangesReachIt)
{
    // The device's filter is at 60 Hz; a fresh camera takes the device's values.
    device->controls[V4L2_CID_POWER_LINE_FREQUENCY].value = 2;
    const std::shared_ptr<gui::DeviceCamera> camera = addCamera();
    ASSERT_NE(camera, nullptr);
    // A position source stored with the project, and the view the grid would show, applying the settings.
    camera->onSetGpsSource("7");
    view = std::make_unique<views::DeviceCameraWidget>(nullptr, [](std::unique_ptr<cv::VideoCapture>&, const std::string&, int) {
        return false;
    }, &control);
    view->addDevice(camera);

    gui::DeviceCameraProps* panel = openPanel(camera);
    ASSERT_NE(panel, nullptr) << "its panel in the device manager";
    auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    ASSERT_NE(tabs, nullptr);
    auto* input = panel->findChild<QComboBox*>(QStringLiteral("videoInputComboBox"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(camera->settings().gpsSource, "7") << "opening the panel leaves the position source as stored";

    // The input the table's device names, chosen with the keyboard.
    if (input->currentText() != QLatin1String("Deck Camera")) {
        EXPECT_EQ(tabTitles(tabs), QStringList{QStringLiteral("Display")}) << "no device named: the Display page only";
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Down);
    }
    ASSERT_EQ(camera->settings().videoInput, "Deck Camera");
    EXPECT_EQ(tabTitles(tabs), (QStringList{QStringLiteral("Processor Amplifier"), QStringLiteral("Camera Control"),
                                            QStringLiteral("Video Image"), QStringLiteral("Display")}));
    EXPECT_FALSE(panel->decoderTimerRunning());
    EXPECT_EQ(camera->settings().gpsSource, "7");

    // Rows by capability: brightness manual only, gain manual and automatic, hue not offered.
    auto slider = [&](const char* name) { return panel->findChild<QSlider*>(QLatin1String(name)); };
    auto box = [&](const char* name) { return panel->findChild<QCheckBox*>(QLatin1String(name)); };
    auto edit = [&](const char* name) { return panel->findChild<QLineEdit*>(QLatin1String(name)); };
    ASSERT_NE(slider("brightnessSlider"), nullptr);
    EXPECT_TRUE(slider("brightnessSlider")->isEnabled());
    EXPECT_EQ(slider("brightnessSlider")->minimum(), -64);
    EXPECT_EQ(slider("brightnessSlider")->maximum(), 64);
    EXPECT_FALSE(box("autoBrightnessCheckBox")->isEnabled());
    EXPECT_TRUE(box("autoGainCheckBox")->isEnabled());
    EXPECT_FALSE(slider("hueSlider")->isEnabled());
    EXPECT_FALSE(box("autoHueCheckBox")->isEnabled());
    EXPECT_TRUE(edit("hueLineEdit")->text().isEmpty());

    // Brightness up one step with the keyboard: the model and then the device get it.
    const int brightness = slider("brightnessSlider")->value();
    EXPECT_EQ(brightness, device->controls[V4L2_CID_BRIGHTNESS].value) << "the device's own brightness, read back";
    slider("brightnessSlider")->setFocus();
    QTest::keyClick(slider("brightnessSlider"), Qt::Key_Right);
    EXPECT_EQ(camera->settings().videoProperties[0].value, brightness + 1);
    EXPECT_FALSE(camera->settings().videoProperties[0].automatic);
    EXPECT_EQ(edit("brightnessLineEdit")->text(), QString::number(brightness + 1));
    EXPECT_EQ(device->controls[V4L2_CID_BRIGHTNESS].value, brightness + 1);

    // Automatic gain by the space bar: the slider's value with the new state; the device switches to automatic.
    box("autoGainCheckBox")->setFocus();
    QTest::keyClick(box("autoGainCheckBox"), Qt::Key_Space);
    EXPECT_TRUE(camera->settings().videoProperties[7].automatic);
    EXPECT_EQ(camera->settings().videoProperties[7].value, slider("gainSlider")->value());
    ASSERT_FALSE(device->writesOf(V4L2_CID_AUTOGAIN).empty());
    EXPECT_EQ(device->writesOf(V4L2_CID_AUTOGAIN).back(), 1);

    // "50 Hz", then "60 Hz" by the keyboard on the Processor Amplifier page.
    auto* powerLine = panel->findChild<QComboBox*>(QStringLiteral("powerLineFreqComboBox"));
    EXPECT_EQ(powerLine->currentText(), QStringLiteral("60 Hz")) << "the device's 2, read back";
    powerLine->setFocus();
    QTest::keyClick(powerLine, Qt::Key_Up);
    EXPECT_EQ(camera->settings().powerLineFrequency, 1);
    EXPECT_EQ(device->controls[V4L2_CID_POWER_LINE_FREQUENCY].value, 1);
    QTest::keyClick(powerLine, Qt::Key_Down);
    EXPECT_EQ(camera->settings().powerLineFrequency, 2);
    EXPECT_EQ(device->controls[V4L2_CID_POWER_LINE_FREQUENCY].value, 2);

    // The vertical flip on its page by a click.
    tabs->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("tabVideoImage")));
    QTest::mouseClick(box("flipVerticalCheckBox"), Qt::LeftButton);
    EXPECT_TRUE(camera->settings().flipVertical);
    EXPECT_EQ(device->controls[V4L2_CID_VFLIP].value, 1);

    // "Defaults": brightness goes back to the device's default.
    tabs->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("tabProcAmp")));
    QTest::mouseClick(panel->findChild<QWidget*>(QStringLiteral("defaultsButton")), Qt::LeftButton);
    EXPECT_EQ(camera->settings().videoProperties[0].value, 0);
    EXPECT_EQ(device->controls[V4L2_CID_BRIGHTNESS].value, 0);
    EXPECT_FALSE(panel->decoderTimerRunning());
    EXPECT_EQ(camera->settings().gpsSource, "7");
}

TEST_F(CameraPanelInWindow, AnUnpluggedCameraIsLetGoWhenAUsbDeviceGoesAndReachedAgainWhenItIsBack)
{
    // The camera family as the program registers it, its control the table's device.
    gui::CameraSurroundings surroundings;
    surroundings.captureDevicesChanged = [this] { control.releaseAbsent(); };
    gui::registerCameraFamily(surroundings, {});
    gui::registerCameraPanel(&control);   // the family's registration replaced the panel's
    const std::shared_ptr<gui::DeviceCamera> camera = addCamera();
    ASSERT_NE(camera, nullptr);
    view = std::make_unique<views::DeviceCameraWidget>(nullptr, [](std::unique_ptr<cv::VideoCapture>&, const std::string&, int) {
        return false;
    }, &control);
    view->addDevice(camera);
    gui::DeviceCameraProps* panel = openPanel(camera);
    ASSERT_NE(panel, nullptr);
    auto* input = panel->findChild<QComboBox*>(QStringLiteral("videoInputComboBox"));
    ASSERT_NE(input, nullptr);
    if (input->currentText() != QLatin1String("Deck Camera")) {
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Down);
    }
    ASSERT_EQ(camera->settings().videoInput, "Deck Camera");
    auto* brightness = panel->findChild<QSlider*>(QStringLiteral("brightnessSlider"));
    ASSERT_NE(brightness, nullptr);
    const int start = brightness->value();
    brightness->setFocus();
    QTest::keyClick(brightness, Qt::Key_Right);
    ASSERT_EQ(device->controls[V4L2_CID_BRIGHTNESS].value, start + 1);
    ASSERT_EQ(device->openFds.size(), 1u) << "one descriptor kept for the camera";

    // Unplugged: the back end's report of the USB removal (a new port list)
    // lets the descriptor go.
    testsupport::LoggedText logged;
    device->unplug();
    controller->onUpdateComPortsOnDevices({});
    EXPECT_TRUE(device->openFds.empty()) << "the unplugged camera's descriptor is let go";
    QTest::keyClick(brightness, Qt::Key_Right);
    QTest::keyClick(brightness, Qt::Key_Right);
    const std::string absent = "the capture device \"Deck Camera\" cannot be reached";
    const std::string text = logged.text();
    ASSERT_NE(text.find(absent), std::string::npos) << text;
    EXPECT_EQ(text.find(absent), text.rfind(absent)) << "reported once while it stays away\n" << text;

    // Plugged back, under another node: the next change reaches it.
    device->plugBackAt(2);
    controller->onUpdateComPortsOnDevices({});
    QTest::keyClick(brightness, Qt::Key_Right);
    EXPECT_EQ(camera->settings().videoProperties[0].value, start + 4);
    EXPECT_EQ(device->controls[V4L2_CID_BRIGHTNESS].value, start + 4);
    EXPECT_EQ(device->openFds.size(), 1u);
    EXPECT_EQ(device->openFds.begin()->second, device->generation) << "opened on the camera that came back";
    EXPECT_NE(logged.text().find("the capture device \"Deck Camera\" answers again"), std::string::npos)
        << logged.text();
}

TEST_F(CameraPanelInWindow, TheTestPatternIsOfferedChosenAndItsFramesReachTheViewAndTheCamera)
{
    app::registerMetaTypes();   // the frames cross threads as the program's do
    testsupport::ScopedEnv pattern{gui::TestPatternSource::kEnvironmentSwitch, "ball"};
    gui::registerCameraPanel(nullptr);   // the program's: over the system's capture devices
    const std::shared_ptr<gui::DeviceCamera> camera = addCamera();
    ASSERT_NE(camera, nullptr);
    gui::DeviceCameraProps* panel = openPanel(camera);
    ASSERT_NE(panel, nullptr);
    auto* input = panel->findChild<QComboBox*>(QStringLiteral("videoInputComboBox"));
    ASSERT_NE(input, nullptr);
    const int offered = input->findText(QString::fromLatin1(gui::TestPatternSource::kName));
    ASSERT_GE(offered, 0) << "offered among the capture devices";
    EXPECT_EQ(offered, input->count() - 1) << "after the machine's own devices";
    // Chosen with the keyboard where the machine has a device of its own listed first.
    input->setFocus();
    for (int step = 0; input->currentIndex() != offered && step < input->count(); ++step)
        QTest::keyClick(input, Qt::Key_Down);
    ASSERT_EQ(camera->settings().videoInput, gui::TestPatternSource::kName);

    int frames = 0;
    cv::Mat last;
    QObject::connect(camera.get(), &gui::DeviceCamera::setCurrentImage, [&](const cv::Mat& frame) {
        ++frames;
        last = frame;
    });
    view = std::make_unique<views::DeviceCameraWidget>();   // the program's opener and control
    view->resize(320, 240);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->addDevice(camera);
    ASSERT_TRUE(processUntil([&] { return frames >= 5 && view->showingImage(); }));
    EXPECT_EQ(last.cols, gui::TestPatternSource::kWidth);
    EXPECT_EQ(last.rows, gui::TestPatternSource::kHeight);
    EXPECT_EQ(last.type(), CV_8UC3);
    EXPECT_EQ(view->capture()->intervalMs(), gui::CameraCapture::kFrameIntervalMs);
    EXPECT_TRUE(camera->getStatus().isReceiving());

    // "Maximum Resolution" on the panel's Display page: the frames come at the
    // largest size the pattern takes, in the camera and in the view; the
    // default size again with the other choice.
    auto* tabs = panel->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    tabs->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("tabDisplay")));
    const auto framesAt = [&](QSize size) {
        const int before = frames;
        return processUntil([&] {
            return frames > before && QSize(last.cols, last.rows) == size && view->shownFrameSize() == size;
        });
    };
    EXPECT_EQ(view->largestFrameSize(), QSize(1280, 720));
    QTest::mouseClick(panel->findChild<QRadioButton*>(QStringLiteral("radioButton_Max")), Qt::LeftButton);
    EXPECT_TRUE(camera->settings().maxResolution);
    EXPECT_TRUE(framesAt(QSize(1280, 720))) << last.cols << " x " << last.rows;
    QTest::mouseClick(panel->findChild<QRadioButton*>(QStringLiteral("radioButton_SD")), Qt::LeftButton);
    EXPECT_FALSE(camera->settings().maxResolution);
    EXPECT_TRUE(framesAt(QSize(gui::TestPatternSource::kWidth, gui::TestPatternSource::kHeight)))
        << last.cols << " x " << last.rows;
}

} // namespace
