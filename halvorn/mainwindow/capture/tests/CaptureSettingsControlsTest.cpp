// The Screenshots and Videos settings groups on a real X server: clicks and
// keys on the controls write the settings at once; loading writes nothing.
#include "mainwindow/capture/CaptureSettingsControls.h"

#include "application/settings/AppSettings.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/testsupport/TypeInto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The test and the controls share one settings object. A test either works a control and reads the
// settings, or changes the settings and calls `loadCaptureTab` to bring them to the controls.
class CaptureSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default folders are built from this path; the image folder, for example, shows as
        // "/data/Screenshots".
        settings = std::make_shared<app::AppSettings>("/data/");
        controls = std::make_unique<capture::CaptureSettingsControls>(settings);
        controls->loadCaptureTab();
        controls->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controls.get()));
        controls->activateWindow();
        // Focus and key handling depend on the window being active, so the tests wait for that and
        // not just for the window to appear.
        ASSERT_TRUE(QTest::qWaitForWindowActive(controls.get()));
    }

    template <typename T>
    T* control(const char* name) const
    {
        // Looks the control up by type and object name. EXPECT is used since ASSERT cannot stand
        // in a function that returns a value; a wrong name is recorded as a failure and null is
        // returned.
        T* found = controls->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Picks an item the way a user does: open the list, then keys.
    void pickWithKeys(QComboBox* box, int index)
    {
        box->setFocus();
        // Home goes to item 0 from wherever the box stood, and each Down moves one further, so
        // `index` presses end on the wanted item. The items between are chosen on the way: going
        // from format 2 to 3 passes through 0, 1 and 2, and each has its effect on the codec list.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(box, Qt::Key_Down);
    }

    // The texts in list order, so comparing them also checks the order of the items.
    QStringList items(QComboBox* box) const
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }

    // Declared first and so destroyed last, after the controls and the settings.
    apptest::SettingsSandbox sandbox;
    std::shared_ptr<app::AppSettings> settings;
    std::unique_ptr<capture::CaptureSettingsControls> controls;
};

TEST_F(CaptureSettings, TheVideoFormatOffersItsCodecsAndChoosesTheFirst)
{
    // The format sits in the automatic-naming group: usable while it is on.
    settings->dataFolders.video.autoFileName = true;
    controls->loadCaptureTab();
    auto* format = control<QComboBox>("comboBox_VideoFormat");
    auto* codec = control<QComboBox>("comboBox_videoCodec");
    EXPECT_EQ(items(codec), QStringList({"XVID MPEG-4", "MPEG-4", "Motion JPEG", "Windows Media Video V7",
                                         "Windows Media Video V8", "Uncompressed Video"}));
    // Not the first codec, so that keeping the choice and falling back to the first can be told
    // apart below.
    pickWithKeys(codec, 2);
    EXPECT_EQ(settings->dataFolders.video.codecName, "Motion JPEG");
    // AVI to WMV keeps the list and its choice.
    pickWithKeys(format, 1);
    // The box stood at 0, so Home changed nothing and a single Down led to 1. The codec list was
    // not refilled on the way.
    EXPECT_EQ(settings->dataFolders.video.captureType, 1);
    EXPECT_EQ(settings->dataFolders.video.codecName, "Motion JPEG");
    pickWithKeys(format, 2);
    EXPECT_EQ(settings->dataFolders.video.captureType, 2);
    EXPECT_EQ(items(codec), QStringList({"MPEG-4(2)"}));
    // The new list does not hold "Motion JPEG", so its first item is chosen and also stored,
    // without the codec box being touched.
    EXPECT_EQ(settings->dataFolders.video.codecName, "MPEG-4(2)");
    pickWithKeys(format, 3);
    EXPECT_EQ(items(codec), QStringList({"MPEG-2"}));
    EXPECT_EQ(settings->dataFolders.video.codecName, "MPEG-2");
    pickWithKeys(format, 0);
    EXPECT_EQ(items(codec).size(), 6);
    // The list is refilled on the return to AVI and its first item chosen; the earlier "Motion
    // JPEG" is not remembered.
    EXPECT_EQ(settings->dataFolders.video.codecName, "XVID MPEG-4");
}

TEST_F(CaptureSettings, TheIntervalBoxSwitchesBetweenRateAndInterval)
{
    auto* interval = control<QCheckBox>("checkBox_Interval");
    auto* rate = control<QSpinBox>("framesPerSecondSpinBox");
    auto* seconds = control<QSpinBox>("framesIntervalSpinBox");
    // The box decides which of the two spin boxes can be used: ticked, the interval in seconds;
    // clear, the frame rate.
    QTest::mouseClick(interval, Qt::LeftButton, {}, interval->rect().center());
    EXPECT_TRUE(settings->dataFolders.video.useFrameInterval);
    EXPECT_FALSE(rate->isEnabled());
    EXPECT_TRUE(seconds->isEnabled());
    EXPECT_TRUE(apptest::focusForKeys(seconds));
    // The typed digit has to replace the number shown; without the selection it would be added to
    // it.
    seconds->selectAll();
    EXPECT_TRUE(apptest::typeInto(seconds, "5"));
    EXPECT_EQ(settings->dataFolders.video.frameIntervalSecs, 5u);
    QTest::mouseClick(interval, Qt::LeftButton, {}, interval->rect().center());
    EXPECT_FALSE(settings->dataFolders.video.useFrameInterval);
    EXPECT_TRUE(rate->isEnabled());
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_Up);
    // Up adds one step to the 10 frames per second the box held.
    EXPECT_EQ(settings->dataFolders.video.framesPerSecond, 11u);
}

TEST_F(CaptureSettings, ResolutionFormatAndPrinterChoicesReachTheScreenshotSettings)
{
    auto* resolution = control<QComboBox>("comboBox_ImageResolution");
    EXPECT_EQ(items(resolution), QStringList({"Auto", "1920x1080", "1440x900", "1366x768", "1280x800", "1024x768", "640x480"}));
    // Item 5 is "1024x768", whose two numbers are stored as width and height.
    pickWithKeys(resolution, 5);
    EXPECT_EQ(settings->dataFolders.screenshots.imageWidth, 1024);
    EXPECT_EQ(settings->dataFolders.screenshots.imageHeight, 768);
    pickWithKeys(resolution, 0);
    // "Auto" is stored as 0, the value for which the picture is not scaled.
    EXPECT_EQ(settings->dataFolders.screenshots.imageWidth, 0);
    pickWithKeys(control<QComboBox>("comboBox_ImageFormat"), 2);
    // For the format it is the position in the list that is stored, not its text.
    EXPECT_EQ(settings->dataFolders.screenshots.imageType, 2);
    auto* printer = control<QCheckBox>("checkBox_ShowPrinterDialog");
    QTest::mouseClick(printer, Qt::LeftButton, {}, printer->rect().center());
    EXPECT_TRUE(settings->dataFolders.screenshots.showPrinterDialog);
    auto* naming = control<QGroupBox>("groupBox_ScreenShotAutoNaming");
    // The group box's tick is not a widget of its own, and a click in the middle of the group
    // could land on a control inside it. The option describes the box as it is drawn, so that the
    // style can say where the tick lies.
    QStyleOptionGroupBox option;
    option.initFrom(naming);
    option.subControls = QStyle::SC_GroupBoxCheckBox;
    option.features |= QStyleOptionFrame::None;
    option.text = naming->title();
    option.state |= QStyle::State_On;
    const QRect box = naming->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, naming);
    // The group must start ticked, or the click would switch automatic naming on instead of off.
    ASSERT_TRUE(naming->isChecked());
    QTest::mouseClick(naming, Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(naming->isChecked());
    EXPECT_FALSE(settings->dataFolders.screenshots.autoFileName);
}

TEST_F(CaptureSettings, LoadingSetsEveryControlAndWritesNothing)
{
    // The values are put straight into the settings, past the controls, and differ from what the
    // controls showed, so the load has to move them.
    app::VideoSettings& video = settings->dataFolders.video;
    video.captureType = 1;
    video.codecName = "Windows Media Video V8";
    video.useFrameInterval = true;
    video.frameIntervalSecs = 42;
    video.framesPerSecond = 25;
    video.videoWidth = 1366;
    video.videoHeight = 768;
    settings->dataFolders.screenshots.imageWidth = 333;   // no such item: "Auto" is shown
    settings->dataFolders.screenshots.imageHeight = 222;
    settings->dataFolders.screenshots.imageType = 3;
    controls->loadCaptureTab();

    EXPECT_EQ(control<QComboBox>("comboBox_VideoFormat")->currentIndex(), 1);
    // Choosing a format can refill the codec list and pick its first item. The stored codec has to
    // survive that, both in the box and in the settings.
    EXPECT_EQ(control<QComboBox>("comboBox_videoCodec")->currentText(), "Windows Media Video V8");
    EXPECT_EQ(control<QSpinBox>("framesIntervalSpinBox")->value(), 42);
    // The rate is loaded as well although its box is disabled while the interval is in use.
    EXPECT_EQ(control<QSpinBox>("framesPerSecondSpinBox")->value(), 25);
    EXPECT_TRUE(control<QCheckBox>("checkBox_Interval")->isChecked());
    EXPECT_FALSE(control<QSpinBox>("framesPerSecondSpinBox")->isEnabled());
    EXPECT_EQ(control<QComboBox>("comboBox_VideoResolution")->currentText(), "1366x768");
    EXPECT_EQ(control<QComboBox>("comboBox_ImageResolution")->currentText(), "Auto");
    EXPECT_EQ(control<QComboBox>("comboBox_ImageFormat")->currentIndex(), 3);
    EXPECT_EQ(control<QLineEdit>("lineEdit_ImageFolder")->text(), "/data/Screenshots");
    // The stored values are untouched by the load.
    EXPECT_EQ(video.codecName, "Windows Media Video V8");
    // Showing "Auto" for an unlisted size must not write its 0 back: 333 x 222 stays stored until
    // the user picks something.
    EXPECT_EQ(settings->dataFolders.screenshots.imageWidth, 333);
    EXPECT_EQ(settings->dataFolders.screenshots.imageHeight, 222);
}

} // namespace
