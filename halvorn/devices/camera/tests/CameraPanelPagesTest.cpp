// The panel's pages over capture devices answered from tables, and the stored
// settings the view writes to a device: a camera loaded from a project gets
// them at the device, a fresh camera leaves the device's own values alone
// and takes them.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/camera/model/CaptureDeviceControl.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/panel/DeviceCameraProps.h"
#include "devices/camera/tests/FakeV4l2Device.h"
#include "devices/camera/views/DeviceCameraWidget.h"
#include "framework/controller/DeviceList.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/positioning/model/DeviceZephalNav.h"

#include "mainwindow/startup/MetaTypes.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

using namespace gui;

namespace {

// Titles come back in tab order, so comparing the whole list checks the order of the pages as well
// as which ones are there.
QStringList tabTitles(const QTabWidget* tabs)
{
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

// Opener handed to the view in place of a real one: it reports failure and leaves the capture
// pointer untouched, so no video is opened and a test sees just the traffic on the device's
// controls.
bool neverOpens(std::unique_ptr<cv::VideoCapture>&, const std::string&, int) { return false; }

// Gives each test a new table device and a camera already set to the input name "Deck Camera",
// under which the table's webcam is found. Tests that need other starting conditions build their
// own camera or table beside these.
class CameraPanelPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::registerMetaTypes();
        camera = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera));
        camera->onSetVideoInputDevice(QStringLiteral("Deck Camera"));
    }
    // Shared with the CaptureDeviceControl that a test builds on it, so changing a field here
    // changes what the panel reads next, and writes made through the control can be checked here.
    std::shared_ptr<cameratest::FakeV4l2Device> device = cameratest::FakeV4l2Device::webcam();
    std::shared_ptr<DeviceCamera> camera;
};

} // namespace

// The decoder page depends on the device reporting video standards; the plain webcam table has
// none, so the test fills them in before the panel is built.
TEST_F(CameraPanelPages, ADecoderAddsItsPageFirstAndItsTimerRunsOnlyWhileItIsShown)
{
    // Two entries carry three standards: the first combines the PAL_B and PAL_G bits, which the
    // format list has to split into separate names.
    device->standards = {V4L2_STD_PAL_B | V4L2_STD_PAL_G, V4L2_STD_NTSC_M};
    device->currentStandard = V4L2_STD_PAL_G;
    device->inputStatus = 0;   // locked
    camera->onSetTVFormat("PAL_G");
    // Declared before the panel, which works through it, so that it is destroyed after the panel.
    CaptureDeviceControl control(device);
    DeviceCameraProps panel(camera, control, nullptr);
    // The window has to be exposed before the tab clicks further down, and the timer is expected
    // to run with the decoder page in front.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    EXPECT_EQ(tabTitles(tabs), (QStringList{QStringLiteral("Video Decoder"), QStringLiteral("Processor Amplifier"),
                                            QStringLiteral("Camera Control"), QStringLiteral("Video Image"),
                                            QStringLiteral("Display")}));
    auto* formats = panel.findChild<QComboBox*>(QStringLiteral("videoFormatComboBox"));
    EXPECT_EQ(formats->count(), 3);   // NTSC_M, PAL_B, PAL_G in the table's order
    EXPECT_EQ(formats->currentText(), QStringLiteral("PAL_G"));
    EXPECT_TRUE(panel.decoderTimerRunning());
    EXPECT_EQ(panel.decoderTimerInterval(), DeviceCameraProps::kDecoderRefreshMs);

    // Calling the timer's handler directly refreshes the labels at once, without waiting for the
    // interval to pass.
    panel.displayTimerEvent();
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("signalDetectedValueLabel"))->text(), QStringLiteral("1"));
    // 625 is the line count of the PAL_G standard set as current above; NTSC_M would give 525.
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("linesDetectedValueLabel"))->text(), QStringLiteral("625"));
    // One status bit for a missing horizontal lock is enough to turn the detected signal from 1 to
    // 0 at the next refresh.
    device->inputStatus = V4L2_IN_ST_NO_H_LOCK;
    panel.displayTimerEvent();
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("signalDetectedValueLabel"))->text(), QStringLiteral("0"));

    // Leaving the page by a click on another tab stops the timer; coming back starts it again.
    QTabBar* bar = tabs->tabBar();
    // Index 4 is "Display", the last of the five pages, and index 0 is "Video Decoder".
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
    EXPECT_EQ(tabs->currentIndex(), 4);
    EXPECT_FALSE(panel.decoderTimerRunning());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_TRUE(panel.decoderTimerRunning());

    // A standard picked by the keyboard goes to the model.
    formats->setFocus();
    // The list reads NTSC_M, PAL_B, PAL_G with the last one current, so one step up goes from
    // index 2 to index 1, PAL_B.
    QTest::keyClick(formats, Qt::Key_Up);
    EXPECT_EQ(camera->settings().tvFormat, "PAL_B");
}

// Covers two separate reasons for having no device pages: the control finds no device of the
// camera's input name, or the camera is in replay mode.
TEST_F(CameraPanelPages, APassiveCameraOrNoDeviceOffersTheDisplayPageOnly)
{
    struct Case {
        const char* what;
        bool passive;
        const char* input;
    };
    // Each case changes one condition. The replay case keeps the matching name "Deck Camera", so
    // the missing pages there can come from replay mode alone.
    for (const Case& c : {Case{"a device of another name", false, "Other Camera"}, Case{"replay", true, "Deck Camera"}}) {
        SCOPED_TRACE(c.what);
        auto cam = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera));
        cam->onSetVideoInputDevice(QString::fromLatin1(c.input));
        // Has to come before the panel is built, because the pages are checked straight after its
        // construction.
        cam->setReplayMode(c.passive);
        CaptureDeviceControl control(device);
        DeviceCameraProps panel(cam, control, nullptr);
        auto* tabs = panel.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        EXPECT_EQ(tabTitles(tabs), QStringList{QStringLiteral("Display")});
        EXPECT_FALSE(panel.decoderTimerRunning());
        EXPECT_EQ(cam->settings().gpsSource, "None");
    }
}

// Which way the values travel depends on applyPending(): after loading a project it is set and the
// view writes the stored settings to the device; for a fresh camera the view reads the device's
// values into the camera instead.
TEST_F(CameraPanelPages, StoredSettingsReachTheDeviceAndAFreshCameraLeavesItsValues)
{
    struct Case {
        const char* what;
        bool fromProject;
    };
    for (const Case& c : {Case{"fresh camera", false}, Case{"loaded from a project", true}}) {
        SCOPED_TRACE(c.what);
        // A table of its own per case, so the writes recorded in one case do not count in the
        // other.
        auto table = cameratest::FakeV4l2Device::webcam();
        CaptureDeviceControl control(table);
        auto cam = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera));
        if (c.fromProject) {
            DeviceCamera stored(DeviceCatalogue().findType(TypeCamera));
            stored.onSetVideoInputDevice(QStringLiteral("Deck Camera"));
            stored.onSetBrightness(-20, false);
            stored.onSetBrightness(-20, false);
            stored.onSetGain(70, true);
            stored.onSetZoom(900, false);   // beyond the device's 500
            stored.onSetFlipHorizontal(true);
            // Saving one camera and loading the result into another takes the settings through the
            // real project format, which is what marks them as waiting to be applied.
            boost::property_tree::ptree node;
            stored.saveSettings(node);
            cam->loadSettings(node);
            ASSERT_TRUE(cam->applyPending());
        } else {
            // The device's own values differ from a fresh camera's defaults.
            table->controls[V4L2_CID_AUTOGAIN].value = 1;
            table->controls[V4L2_CID_ZOOM_ABSOLUTE].value = 320;
            table->controls[V4L2_CID_VFLIP].value = 1;
            // With this priority at 0 the exposure may not slow the frame rate, which the camera
            // takes as low light compensation being off.
            table->controls[V4L2_CID_EXPOSURE_AUTO_PRIORITY].value = 0;
            table->inputStatus = V4L2_IN_ST_VTR;
            cam->onSetVideoInputDevice(QStringLiteral("Deck Camera"));
            // The heading source has no counterpart on the device. Setting it shows whether
            // reading the device back replaces the whole settings or just the values the device
            // holds.
            cam->onSetHeadingSource("2");
        }
        views::DeviceCameraWidget view(nullptr, neverOpens, &control);
        view.addDevice(cam);
        view.onUpdate();
        // Holds in both cases: the view has either written the stored settings or had none to
        // write, and a flag left set would mean they could be written again over later changes.
        EXPECT_FALSE(cam->applyPending());
        if (!c.fromProject) {
            // The camera takes what the device holds, and the panel shows it.
            const devset::DeviceCameraSettings& s = cam->settings();
            // The properties are found by position: 0 is brightness, 1 contrast, 2 hue and 7 gain.
            // The 5 here is the table's own brightness.
            EXPECT_EQ(s.videoProperties[0].value, 5) << "brightness";
            EXPECT_EQ(s.videoProperties[1].value, 32) << "contrast";
            EXPECT_EQ(s.videoProperties[7].value, 40) << "gain";
            EXPECT_TRUE(s.videoProperties[7].automatic) << "automatic gain";
            EXPECT_FALSE(s.videoProperties[2].automatic) << "hue, which the device lacks, keeps its default";
            EXPECT_EQ(s.controlProperties[0].value, 320) << "zoom";
            EXPECT_TRUE(s.flipVertical);
            EXPECT_FALSE(s.flipHorizontal);
            EXPECT_FALSE(s.lowLightCompensation);
            EXPECT_EQ(s.powerLineFrequency, 0) << "the filter is off at the device";
            EXPECT_TRUE(s.vcrInput) << "the input reports a VCR's time constant";
            EXPECT_EQ(s.videoInput, "Deck Camera");
            EXPECT_EQ(s.headingSource, "2") << "what is not the device's stays";
            // Taking over the device's values must not echo them back as writes.
            EXPECT_TRUE(table->writes.empty()) << "the device keeps its own values";
            // Built after the view has read the device, so its sliders start from the values now
            // in the model, such as 320 for zoom.
            DeviceCameraProps panel(cam, control, nullptr);
            EXPECT_EQ(panel.findChild<QSlider*>(QStringLiteral("brightnessSlider"))->value(), 5);
            EXPECT_EQ(panel.findChild<QSlider*>(QStringLiteral("zoomSlider"))->value(), 320);
        }
        if (c.fromProject) {
            EXPECT_EQ(table->controls[V4L2_CID_BRIGHTNESS].value, -20);
            EXPECT_EQ(table->controls[V4L2_CID_AUTOGAIN].value, 1);
            EXPECT_EQ(table->controls[V4L2_CID_ZOOM_ABSOLUTE].value, 500) << "clamped into the device's range";
            EXPECT_EQ(table->controls[V4L2_CID_HFLIP].value, 1);
            // The stored camera never had its power line frequency set, so this 2 (60 Hz) is a new
            // camera's default, saved with the project and written over the device's 0.
            EXPECT_EQ(table->controls[V4L2_CID_POWER_LINE_FREQUENCY].value, 2);
        }
        // A later change goes to the device, alone.
        const std::size_t before = table->writes.size();
        // One more write than before means that the changed value went out by itself; applying all
        // the settings again would add several.
        cam->onSetContrast(50, false);
        EXPECT_EQ(table->controls[V4L2_CID_CONTRAST].value, 50);
        EXPECT_EQ(table->writes.size(), before + 1);
    }
}

// The short form of a numbered source is the number in its label, so "Compass - 2" and "GPS - 2"
// are both stored as "2". The heading list holds both kinds and has to settle which one a stored
// "2" means.
TEST_F(CameraPanelPages, SourcesAreChosenByTheirShortFormAndTheStoredPositionSourceIsKept)
{
    DeviceList list;
    // The heading list goes by the devices' names; two models named as compasses stand in for them.
    auto compassOne = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCompass));
    compassOne->setLabel(QStringLiteral("Compass - 1"));
    auto compassTwo = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCompass));
    compassTwo->setLabel(QStringLiteral("Compass - 2"));
    auto gps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(TypeGps));
    // Shares its number with the second compass, which makes the stored heading source "2"
    // ambiguous.
    gps->setLabel(QStringLiteral("GPS - 2"));
    // The explicit conversions give the braced list a single element type; the loop would not
    // compile with the two different pointer types.
    for (const DeviceBasePtr& d : {DeviceBasePtr(compassOne), DeviceBasePtr(compassTwo), DeviceBasePtr(gps)})
        list.addDevice(d, false);
    camera->onSetHeadingSource("2");
    camera->onSetGpsSource("9");   // a source not listed now
    CaptureDeviceControl control(device);
    DeviceCameraProps panel(camera, control, &list);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    auto* heading = panel.findChild<QComboBox*>(QStringLiteral("comboBox_UseHeading"));
    QStringList entries;
    for (int i = 0; i < heading->count(); ++i)
        entries << heading->itemText(i);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("None"), QStringLiteral("Compass - 1"), QStringLiteral("Compass - 2"),
                                    QStringLiteral("GPS - 2")}));
    EXPECT_EQ(heading->currentText(), QStringLiteral("Compass - 2")) << "a compass entry wins over a GPS one";
    EXPECT_EQ(camera->settings().headingSource, "2");
    auto* position = panel.findChild<QComboBox*>(QStringLiteral("comboBox_UnitSelection"));
    EXPECT_EQ(position->count(), 1);
    // The stored "9" matches no entry, so nothing is selected although "GPS - 2" is listed.
    // Selecting that entry would have replaced the stored source with "2".
    EXPECT_EQ(position->currentIndex(), -1);
    EXPECT_EQ(camera->settings().gpsSource, "9") << "opening the panel leaves the stored source";

    // The user's choices store the short forms.
    panel.findChild<QTabWidget*>(QStringLiteral("tabWidget"))
        ->setCurrentWidget(panel.findChild<QWidget*>(QStringLiteral("tabDisplay")));
    heading->setFocus();
    // Moves from index 2 to "Compass - 1", which is stored as "1". The next step up reaches
    // "None", which is stored as the whole word.
    QTest::keyClick(heading, Qt::Key_Up);
    EXPECT_EQ(camera->settings().headingSource, "1");
    QTest::keyClick(heading, Qt::Key_Up);
    EXPECT_EQ(camera->settings().headingSource, "None");
    position->setFocus();
    // With no current entry, one step down selects the first one, "GPS - 2", and this time the
    // choice is the user's, so it replaces the stored "9".
    QTest::keyClick(position, Qt::Key_Down);
    EXPECT_EQ(camera->settings().gpsSource, "2");

    // A GPS added later joins the position list; the chosen source stays.
    auto second = std::make_shared<DeviceGps>(DeviceCatalogue().findType(TypeGps));
    second->setLabel(QStringLiteral("GPS - 3"));
    list.addDevice(second, false);
    EXPECT_EQ(position->count(), 2);
    EXPECT_EQ(position->currentText(), QStringLiteral("GPS - 2"));
    EXPECT_EQ(camera->settings().gpsSource, "2");
}

// Opening the panel and refilling an open panel's list follow different rules: the first keeps a
// stored source that is not listed, the second makes the camera's source follow the list.
TEST_F(CameraPanelPages, ARefilledPositionListIsTheCamerasSourceAndAnEmptyOneClearsIt)
{
    DeviceList list;
    camera->onSetGpsSource("9");
    CaptureDeviceControl control(device);
    DeviceCameraProps panel(camera, control, &list);
    auto* position = panel.findChild<QComboBox*>(QStringLiteral("comboBox_UnitSelection"));
    ASSERT_EQ(position->count(), 0);
    EXPECT_EQ(camera->settings().gpsSource, "9") << "opening the panel leaves the stored source";

    // A positioning system with no unit selected joins: the list is still empty, and so is the source.
    auto nav = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(DeviceZephalNav::kTypeId));
    // With no unit selected the positioning system adds no entries, so its joining triggers a
    // refill that yields nothing.
    nav->onClearUnitsSelected();
    list.addDevice(nav, false);
    EXPECT_EQ(position->count(), 0);
    // The refill drops the "9" that opening the panel had left alone.
    EXPECT_EQ(camera->settings().gpsSource, "");

    // Selecting a unit refills the list; with no previous entry its first is the camera's source.
    nav->onSetSubName(5, "Diver Five");
    nav->onSetSubName(3, "Diver Three");
    nav->onUnitCheckBoxToggled(5, true);
    ASSERT_EQ(position->count(), 1);
    EXPECT_EQ(camera->settings().gpsSource, "Diver Five");
    // A refill that keeps the chosen entry keeps the source.
    nav->onUnitCheckBoxToggled(3, true);
    ASSERT_EQ(position->count(), 2);
    EXPECT_EQ(position->itemText(0), QStringLiteral("Diver Three"));
    EXPECT_EQ(position->currentText(), QStringLiteral("Diver Five"));
    EXPECT_EQ(camera->settings().gpsSource, "Diver Five");

    // The chosen unit leaves the list: its first entry is the source.
    position->setCurrentIndex(0);
    ASSERT_EQ(camera->settings().gpsSource, "Diver Three");
    nav->onUnitCheckBoxToggled(3, false);
    EXPECT_EQ(position->currentText(), QStringLiteral("Diver Five"));
    EXPECT_EQ(camera->settings().gpsSource, "Diver Five");

    // The last unit unselected empties the list, and the camera has no position source.
    nav->onClearUnitsSelected();
    EXPECT_EQ(position->count(), 0);
    EXPECT_EQ(camera->settings().gpsSource, "");
}
